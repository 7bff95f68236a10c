/*
 * Runs a program on a private virtual X server, with desktop helpers and a controller process
 * beside it, and lets a test watch it. The server has to be up before the desktop helpers and the
 * program, since both are given its display and authority. Starting the program ends with a
 * connection to a local socket named in its environment; after that each question is one line out
 * and one JSON line back. Screen snapshots are parsed from such answers, and waits repeat them
 * until a predicate holds or time runs out. The pid learned from a ping tells the program from a
 * successor it started itself.
 */
#include "ProgramUnderX.h"

#include <VirtualX.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A missing or non-numeric key reads as 0, so an object without geometry gives an empty rectangle
// at the origin.
QRect RectOf(const QJsonObject& o)
{
    return QRect(o["x"].toInt(), o["y"].toInt(), o["w"].toInt(), o["h"].toInt());
}

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
// belongs to someone else. The pid > 0 test matters because kill takes 0 and negative numbers as
// process groups. An ended process still counts as alive until its parent has collected it.
bool Alive(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Reads one line of a process's standard output (bounded); empty when none came.
QByteArray ReadLine(QProcess& process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Waits in short slices so that an ended process is noticed within about 100 ms instead of
    // after the whole timeout.
    while (!process.canReadLine() && clock.elapsed() < timeoutMs && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(100);
    // Asked again after the loop, because a process may print its line and end at once: the line
    // is then still in the buffer.
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

// A process's state letter from /proc (R, S, T, Z, ...); 0 when it is gone.
char SchedulerState(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // "pid (name) S ...": the name may hold spaces and parentheses.
    const int close = line.lastIndexOf(')');
    // The state letter stands two places after the last parenthesis: in "42 (my app) S 1" that is
    // index 10, so the letter is read at 12. The size check covers a line cut short.
    return close > 0 && close + 2 < line.size() ? line[close + 2] : 0;
}

// Whether a blocking connect to 127.0.0.1:port succeeds, or its error.
QString PlainConnect(int port)
{
    // Close-on-exec keeps the descriptor out of processes started meanwhile.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QString("no socket: %1").arg(std::strerror(errno));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    // The kernel completes the handshake for a listening socket by itself, so even a stopped
    // process can give "connected" here. That is why the report shows the scheduler state as well.
    const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The error text is taken before close, which may change errno.
    const QString result = up ? QString("connected") : QString(std::strerror(errno));
    ::close(fd);
    return result;
}

} // namespace

// Compares whole entries of the comma-separated class list, case included: in
// "QPushButton,QWidget" the name "QWidget" matches but "Widget" does not.
bool ShownWidget::Is(const char* className) const
{
    return classes.split(',').contains(QString::fromLatin1(className));
}

ProgramUnderX::ProgramUnderX()
{
    QDir root(m_root.path());
    root.mkpath("data");
    root.mkpath("start");
    // A full path, which QLocalSocket uses as it stands; a bare name would be looked up in the
    // shared temporary directory.
    m_socketName = m_root.filePath("inspector");
}

// Takes things down from the top: the program, the controller, the desktop helpers in reverse
// order of their start, and last the X server they ran on. Each wait is bounded, so a process that
// hangs cannot hold up the test run for good.
ProgramUnderX::~ProgramUnderX()
{
    m_socket.abort();
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(10000);
    }
    // After a restart of its own the program lives on under another pid, which m_program does not
    // know; it has to be ended by that pid.
    if (Alive(m_pid) && m_pid != 0)
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    if (m_controller.state() != QProcess::NotRunning) {
        PauseController(false); // a stopped process hears no terminate
        m_controller.terminate();
        if (!m_controller.waitForFinished(5000)) {
            m_controller.kill();
            m_controller.waitForFinished(5000);
        }
    }
    for (auto it = m_desktop.rbegin(); it != m_desktop.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(5000)) {
            (*it)->kill();
            (*it)->waitForFinished(5000);
        }
    }
    // The input side goes before the server it works on is ended.
    m_hands.reset();
    if (m_server.state() != QProcess::NotRunning) {
        // The holder ends when its input closes; xvfb-run then stops the server.
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

// Returns an empty string once the server runs and m_hands is valid, otherwise the reason. Display
// and authority are kept for the processes started later.
QString ProgramUnderX::StartServer()
{
    const QString unavailable = TestSupport::VirtualXUnavailable();
    if (!unavailable.isEmpty())
        return unavailable;
    QString why;
    // -a picks a free display number; another server starting at the same moment
    // can take it first, so a failed start is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        // The shell prints the display and authority that xvfb-run chose, then becomes a cat that
        // waits on its input. The server thus lives exactly as long as the write channel stays
        // open.
        m_server.start(TestSupport::XvfbRun(), {"-a", "-s", "-screen 0 1280x800x24 -nolisten tcp", "sh", "-c",
                                                "echo \"$DISPLAY $XAUTHORITY\"; exec cat >/dev/null"});
        const QList<QByteArray> line = ReadLine(m_server, 30000).split(' ');
        // With no line at all the split gives a single empty part, so a timeout or an early end
        // also lands in the error branch.
        if (line.size() == 2 && !line[0].isEmpty()) {
            m_display = line[0];
            m_authority = line[1];
            m_hands = std::make_unique<XTestHands>(m_display, m_authority);
            if (m_hands->IsValid())
                return QString();
            why = m_hands->Error();
        } else {
            why = QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed();
        }
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
        // Collects the process after a kill, so that the next attempt finds m_server not running
        // and can start it again.
        m_server.waitForFinished(5000);
    }
    return "no virtual X server could start: " + why;
}

// Returns an empty string when the helper is at work, otherwise the reason. On an early return the
// local QProcess is destroyed, which kills the helper; only a working one is kept in m_desktop.
QString ProgramUnderX::StartDesktop(const QString& program)
{
    if (!m_hands || !m_hands->IsValid())
        return "no X server";
    const bool compositor = program == QLatin1String("xcompmgr") || program == QLatin1String("picom");
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLocal8Bit(m_display));
    env.insert("XAUTHORITY", QString::fromLocal8Bit(m_authority));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, QStringList());
    if (!process->waitForStarted(10000))
        return program + " did not start (scripts/install-deps.sh installs it): " + process->errorString();
    QElapsedTimer clock;
    clock.start();
    // A started process is not yet a working one. A compositor shows itself by owning the
    // selection for screen 0, a window manager by setting its property on the root window.
    auto atWork = [&] {
        return compositor ? m_hands->SelectionOwned("_NET_WM_CM_S0")
                          : m_hands->RootHasProperty("_NET_SUPPORTING_WM_CHECK");
    };
    while (!atWork()) {
        if (process->state() == QProcess::NotRunning || clock.elapsed() > 20000)
            return program + " is not at work on the server: " + QString::fromLocal8Bit(process->readAll());
        QThread::msleep(50);
    }
    m_desktop.push_back(std::move(process));
    return QString();
}

// Returns the port the controller listens on, or 0 when any step failed.
int ProgramUnderX::StartController()
{
    // The shipped world on a free port, so that runs side by side never meet.
    QFile shipped(QStringLiteral(VELMORA_APP_BIN_DIR "/Config/ambix-world.json"));
    if (!shipped.open(QIODevice::ReadOnly))
        return 0;
    QJsonDocument world = QJsonDocument::fromJson(shipped.readAll());
    QJsonObject top = world.object();
    QJsonArray controllers = top["controllers"].toArray();
    if (controllers.isEmpty())
        return 0;
    // JSON objects and arrays are values here, so the changed copy has to be put back at each
    // level: the object into the array, the array into the top object. Only the first controller
    // gets port 0; others keep theirs.
    QJsonObject first = controllers[0].toObject();
    first["port"] = 0;
    controllers[0] = first;
    top["controllers"] = controllers;
    const QString path = m_root.filePath("ambix-world.json");
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(QJsonDocument(top).toJson()) <= 0)
        return 0;
    copy.close();
    m_controller.setProcessChannelMode(QProcess::SeparateChannels);
    m_controller.start(QStringLiteral(VELMORA_APP_BIN_DIR "/ambix-controller"), {path});
    const QRegularExpressionMatch match =
        QRegularExpression("on 127\\.0\\.0\\.1:(\\d+) ").match(QString::fromUtf8(ReadLine(m_controller, 20000)));
    m_controllerPort = match.hasMatch() ? match.captured(1).toInt() : 0;
    return m_controllerPort;
}

// Stops or continues the controller and returns true once the scheduler shows it. Asking for the
// state already recorded sends no signal.
bool ProgramUnderX::PauseController(bool paused)
{
    if (m_controller.state() != QProcess::Running)
        return false;
    if (paused == m_controllerPaused)
        return true;
    const qint64 pid = m_controller.processId();
    if (::kill(static_cast<pid_t>(pid), paused ? SIGSTOP : SIGCONT) != 0)
        return false;
    m_controllerPaused = paused;
    // A signal is delivered when the process is next scheduled: wait until it shows.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const char state = SchedulerState(pid);
        if (state == 0 || state == 'Z' || state == 'X')
            return false;
        // When pausing, only 'T' will do; when continuing, any state but 'T' counts, since a
        // resumed process may be running or asleep.
        if ((state == 'T') == paused)
            return true;
        if (clock.elapsed() > 5000)
            return false;
        QThread::msleep(5);
    }
}

QString ProgramUnderX::ControllerReport()
{
    // Read before the wait below, because QProcess forgets the pid once it has collected the end.
    const qint64 pid = m_controller.processId();
    const char scheduled = SchedulerState(pid);
    // A process that ended is seen so only once its end is collected.
    if (m_controller.state() != QProcess::NotRunning)
        m_controller.waitForFinished(200);
    // In the order of QProcess::ProcessState, whose value is the index.
    const char* states[] = {"not running", "starting", "running"};
    QString report = QString("controller pid %1 (scheduler state '%2'): %3")
                         .arg(pid)
                         .arg(scheduled ? QChar(scheduled) : QChar('-'))
                         .arg(states[m_controller.state()]);
    if (m_controller.state() == QProcess::NotRunning)
        report += QString(", %1 with %2")
                      .arg(m_controller.exitStatus() == QProcess::CrashExit ? "killed" : "exited")
                      .arg(m_controller.exitCode());
    report += "; a plain connect to its port: " + PlainConnect(m_controllerPort);
    // Reading takes the output out of the buffer, so a second report shows only what came since.
    report += "\nits output: " + QString::fromLocal8Bit(m_controller.readAllStandardOutput());
    report += "\nits errors: " + QString::fromLocal8Bit(m_controller.readAllStandardError());
    return report;
}

// Can be called again after the program ended: data directory, world file and output files are
// kept. Returns true only when the program answers on its socket.
bool ProgramUnderX::StartProgram(const QString& skin)
{
    // The inner scope matters: QSettings writes the file at the latest when it is destroyed, so
    // the skin is on disk before the program starts. An empty skin leaves an earlier choice in
    // place.
    if (!skin.isEmpty()) {
        QSettings settings(DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("SkinStyle/SkinFolder", skin);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLocal8Bit(m_display));
    env.insert("XAUTHORITY", QString::fromLocal8Bit(m_authority));
    // Keeps the program on the X server started here, even when the tests themselves run in a
    // Wayland session.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("WAYLAND_DISPLAY");
    env.remove("VELMORA_LOGIN_USER");
    env.remove("VELMORA_LOGIN_PASSWORD");
    // The shipped world; the devices keep their state in the data directory across restarts.
    if (!QFile::exists(WorldFile()) &&
        !QFile::copy(QStringLiteral(VELMORA_APP_BIN_DIR "/Config/default-world.json"), WorldFile()))
        return false;
    env.insert("VELMORA_SIM_WORLD", WorldFile());
    env.insert("VELMORA_USER_DIR", DataDir());
    env.insert("VELMORA_PROBE_INSPECTOR", m_socketName);
    QStringList preload;
#ifdef VELMORA_SANITIZER_RUNTIME
    // The sanitizer runtime has to be the first library loaded, so it goes ahead of the inspector.
    preload << QStringLiteral(VELMORA_SANITIZER_RUNTIME);
#endif
    preload << QStringLiteral(VELMORA_DAY_INSPECTOR);
    env.insert("LD_PRELOAD", preload.join(':'));
    // In sanitizer builds: the program keeps its modules and bus until it ends, on purpose.
    const QString asan = env.value("ASAN_OPTIONS");
    // Added at the end, as a later option overrides an earlier one: "a=1" becomes
    // "a=1:detect_leaks=0".
    env.insert("ASAN_OPTIONS", (asan.isEmpty() ? QString() : asan + ":") + "detect_leaks=0");
    // The first program's process after it restarted itself (its successor, writing
    // to the same output, has ended by now).
    if (m_program.state() != QProcess::NotRunning) {
        // A successor that still runs blocks a new start. Otherwise the first process is given
        // time to end, because QProcess refuses to start while it is running.
        if (Alive(m_pid) && m_pid != m_program.processId())
            return false;
        m_program.waitForFinished(10000);
    }
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(m_root.filePath("start"));
    // The output goes to files, not pipes: a program that restarts itself hands
    // them on, and its successor must not write into a pipe nobody reads any more.
    m_program.setProcessChannelMode(QProcess::SeparateChannels);
    m_program.setStandardOutputFile(m_root.filePath("program.out"), QIODevice::Append);
    m_program.setStandardErrorFile(m_root.filePath("program.err"), QIODevice::Append);
    m_program.start(QStringLiteral(VELMORA_APP_BIN_DIR "/Velmora"), QStringList());
    if (!m_program.waitForStarted(20000))
        return false;
    return Connect(60000);
}

// Tries until the program answers, since its socket may not exist yet. A connection alone is not
// enough: only an answered ping counts, and its pid becomes m_pid, which the exit and restart
// waits depend on.
bool ProgramUnderX::Connect(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // Drops the previous connection with any unread answers; a socket still connected could
        // not connect anew.
        m_socket.abort();
        m_socket.connectToServer(m_socketName);
        if (m_socket.waitForConnected(500)) {
            const QJsonObject pong = Ask("ping", 5000);
            if (pong.contains("pid")) {
                m_pid = pong["pid"].toVariant().toLongLong();
                return true;
            }
        }
        QThread::msleep(50);
    }
    return false;
}

// Returns the exit code, or -1000 when the program still runs at the timeout. For a restarted
// program the code cannot be had, so 0 means only that it is gone.
int ProgramUnderX::WaitForExit(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    if (m_program.state() != QProcess::NotRunning && m_pid == m_program.processId()) {
        if (!m_program.waitForFinished(timeoutMs))
            return -1000;
        // Brings the code back to a signed byte: 255 becomes -1. The range is -128 to 127, so no
        // exit code can be mistaken for -1000.
        return static_cast<signed char>(m_program.exitCode() & 0xff);
    }
    // A restarted program is no child of ours: its end is the end of its process.
    while (Alive(m_pid) && clock.elapsed() < timeoutMs)
        QThread::msleep(50);
    return Alive(m_pid) ? -1000 : 0;
}

bool ProgramUnderX::WaitForRestart(int timeoutMs)
{
    const qint64 before = m_pid;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // The old process may still answer for a while, so a connection counts only with a new
        // pid. Each try gets at most 2000 ms and no more than what is left: at 9500 of 10000 it
        // gets 500. The lower bound of 1 keeps the value positive.
        if (Connect(std::max<qint64>(1, std::min<qint64>(2000, timeoutMs - clock.elapsed()))) && m_pid != before)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Sends for example "#7 ping" and returns the answer whose tag is the string "7". An empty object
// stands for no connection, a lost one or a timeout. The request must not hold a newline, as that
// ends it.
QJsonObject ProgramUnderX::Ask(const QString& request, int timeoutMs)
{
    if (m_socket.state() != QLocalSocket::ConnectedState)
        return QJsonObject();
    // Each request is tagged: the answer to an earlier request that came after
    // its wait ended is read and dropped here, never taken for this one's.
    const QString tag = QString::number(++m_lastTag);
    m_socket.write("#" + tag.toUtf8() + ' ' + request.toUtf8() + '\n');
    m_socket.flush();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        while (m_socket.canReadLine()) {
            // A line that is not valid JSON gives an empty object, whose tag matches no request,
            // so it is dropped too.
            const QJsonObject answer = QJsonDocument::fromJson(m_socket.readLine()).object();
            if (answer["tag"].toString() == tag)
                return answer;
        }
        // Checked after the buffer is drained, so an answer that arrived just before the
        // connection closed is still found.
        if (m_socket.state() != QLocalSocket::ConnectedState)
            break;
        m_socket.waitForReadyRead(100);
    }
    return QJsonObject();
}

// Takes one snapshot of the widgets. An unanswered request also gives an empty Screen, so
// emptiness alone does not prove that nothing is shown.
Screen ProgramUnderX::Look()
{
    Screen screen;
    for (const QJsonValue& value : Ask("widgets")["widgets"].toArray()) {
        const QJsonObject o = value.toObject();
        ShownWidget w;
        w.classes = o["c"].toString();
        w.name = o["n"].toString();
        w.text = o["t"].toString();
        w.tip = o["tip"].toString();
        w.rect = RectOf(o);
        // An absent key means enabled, unlike the flags below, where it means false.
        w.enabled = o["en"].toBool(true);
        w.top = o["top"].toBool();
        w.modal = o["modal"].toBool();
        w.popup = o["popup"].toBool();
        w.active = o["active"].toBool();
        w.focus = o["focus"].toBool();
        // Three values: -1 when the widget has no check state, 0 for unchecked, 1 for checked. The
        // expanded field of an item works the same way.
        w.checked = o.contains("chk") ? int(o["chk"].toBool()) : -1;
        w.window = o["win"].toString();
        w.id = o["id"].toString();
        for (const QJsonValue& itemValue : o["items"].toArray()) {
            const QJsonObject i = itemValue.toObject();
            ShownItem item;
            item.text = i["t"].toString();
            item.name = i["n"].toString();
            item.path = i["p"].toString();
            item.rect = RectOf(i);
            item.row = i["r"].toInt(-1);
            item.column = i["c"].toInt(-1);
            item.check = i["chk"].toInt(-1);
            item.enabled = i["en"].toBool(true);
            item.expanded = i.contains("open") ? int(i["open"].toBool()) : -1;
            w.items.push_back(item);
        }
        screen.push_back(w);
    }
    return screen;
}

// Returns a copy of the first match, because the Screen it was found in is gone after each look.
// On a timeout a default-made ShownWidget comes back.
ShownWidget ProgramUnderX::WaitWidget(const std::function<bool(const ShownWidget&)>& pred, int timeoutMs)
{
    ShownWidget found;
    WaitScreen(
        [&](const Screen& screen) {
            for (const ShownWidget& w : screen) {
                if (pred(w)) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// Looks at least once, whatever the timeout, and once more after the deadline, so that a change
// during the last pause is not missed. The predicate runs many times and has to bear that.
bool ProgramUnderX::WaitScreen(const std::function<bool(const Screen&)>& pred, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (pred(Look()))
            return true;
        QThread::msleep(40);
    } while (clock.elapsed() < timeoutMs);
    return pred(Look());
}

// The path is sent to the program, which answers for the result; no answer within 30 seconds reads
// as false.
bool ProgramUnderX::Grab(const QString& path)
{
    return Ask("grab " + path, 30000)["ok"].toBool();
}

namespace {

QByteArray FileTail(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A file of 10000 bytes with 8000 asked is read from 2000. A shorter file gives a negative
    // start, raised to 0, so a huge count reads it whole.
    file.seek(std::max<qint64>(0, file.size() - bytes));
    return file.readAll();
}

QStringList FileLines(const QString& path)
{
    // A closing newline leaves an empty last part, removed below: "a\nb\n" gives two lines. An
    // empty or unreadable file gives none, and a last line without newline is kept.
    QStringList lines = QString::fromLocal8Bit(FileTail(path, std::numeric_limits<qint64>::max())).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString ProgramUnderX::ProgramOutput()
{
    return QString::fromLocal8Bit("standard error:\n" + FileTail(m_root.filePath("program.err"), 8000) +
                                  "\nstandard output:\n" + FileTail(m_root.filePath("program.out"), 8000));
}

// The files are opened for appending, so lines from earlier starts in the same directory come
// first.
QStringList ProgramUnderX::OutputLines()
{
    return FileLines(m_root.filePath("program.out"));
}

QStringList ProgramUnderX::ErrorLines()
{
    return FileLines(m_root.filePath("program.err"));
}

// Searches each stream on its own. The lines are joined again, so the text may span several lines,
// but not both streams.
bool ProgramUnderX::ProgramSaid(const QString& text)
{
    return OutputLines().join('\n').contains(text) || ErrorLines().join('\n').contains(text);
}

// The pointer leads into the given Screen: keep that Screen alive and unchanged while using it,
// and do not pass a temporary one if the result is to outlast the statement. The other finders
// below follow the same rule.
const ShownWidget* FindNamed(const Screen& screen, const QString& name)
{
    for (const ShownWidget& w : screen)
        if (w.name == name)
            return &w;
    return nullptr;
}

// The text must match in full. A null class name accepts widgets of any class.
const ShownWidget* FindText(const Screen& screen, const QString& text, const char* className)
{
    for (const ShownWidget& w : screen)
        if (w.text == text && (!className || w.Is(className)))
            return &w;
    return nullptr;
}

// With several modal widgets the first in snapshot order is returned.
const ShownWidget* FindModal(const Screen& screen)
{
    for (const ShownWidget& w : screen)
        if (w.modal)
            return &w;
    return nullptr;
}

// Items with equal text are not told apart: the first one wins, and row or path has to be checked
// by the caller where that matters.
const ShownItem* FindItem(const ShownWidget& widget, const QString& text)
{
    for (const ShownItem& item : widget.items)
        if (item.text == text)
            return &item;
    return nullptr;
}
