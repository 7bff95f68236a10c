// A start of the real program: Velmora on the shipped simulated world under a
// virtual X server of its own, an operator already set up and logging in
// unattended, timed from the exec to the end of the main window's first
// paint; median of 9 starts after one to warm the caches. The phases come
// from the line the program writes to its log after that paint (the moment
// its own code first ran, on the monotonic clock, and each step after it):
// library loading (exec to the application object, with its display
// connection and platform plug-in), skin and translations, the operator-log
// database (with the single-instance lock), module loading (with the
// simulators and their world), the login with its 600,000-round password
// hash, and the first paint. Beside it the processor time of the start (all
// its threads; a busy machine stretches it far less than the wall clock) and
// the same hash alone, in this process.
// It ends with its target line, for example:
//   target start-up besides the password hash: 240.00 ms vs 300 ms -> met
// ("-> met" at 300 ms or less).

#include <BenchTarget.h>
#include <BenchTiming.h>

#include <CredentialStore.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Bench::Median;
using Clock = std::chrono::steady_clock;

const int kStarts = 9;
const double kLimitMs = 300;
const char* const kUser = "operator";
const char* const kPassword = "bench-password";

double MonotonicMs(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// Starts program with args and env (NAME=value entries added to ours) in dir;
// its output goes to the file output names, or nowhere.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const QString& dir = QString(),
            const std::string& output = "/dev/null")
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(env.begin(), env.end(), [&](const std::string& x) { return x.rfind(name + "=", 0) == 0; }))
            entries.push_back(entry);
    }
    entries.insert(entries.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : entries)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const QString previous = QDir::currentPath();
    if (!dir.isEmpty())
        QDir::setCurrent(dir);
    // The program's own output (and the virtual server's) would fall between
    // the lines of this report.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    QDir::setCurrent(previous);
    return pid;
}

void Stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A virtual X server on a free display; its number, or -1.
struct VirtualScreen {
    pid_t pid = -1;
    int display = -1;
    bool Start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                    {});
        ::close(fds[1]);
        char text[16] = {};
        const ssize_t n = pid > 0 ? ::read(fds[0], text, sizeof text - 1) : -1;
        ::close(fds[0]);
        if (n > 0)
            display = std::atoi(text);
        return display >= 0;
    }
    // Waits until the server has been idle for 100 ms (at most 3 s): an X
    // server resets when its last client leaves, running the keyboard-map
    // compiler again, and the next start would wait for that, which is the
    // end of the start before and no part of its own.
    void WaitIdle() const
    {
        long long last = -1;
        int quiet = 0;
        for (int i = 0; i < 300 && quiet < 10; ++i) {
            const long long now = busyTicks();
            quiet = now >= 0 && now == last ? quiet + 1 : 0;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // What became of the server, for a start that could not reach it.
    void TellState()
    {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            std::fprintf(stderr, "bench_startup: the virtual X server :%d has ended\n", display);
        } else if (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(display))) {
            std::fprintf(stderr, "bench_startup: the socket of the virtual X server :%d is gone\n", display);
        }
    }
    ~VirtualScreen()
    {
        if (pid > 0)
            Stop(pid);
    }

private:
    // The server's processor time with that of its ended children, in clock
    // ticks; -1 while a child (the keyboard-map compiler) runs.
    long long busyTicks() const
    {
        QFile children(QString("/proc/%1/task/%1/children").arg(pid));
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            return -1;
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        // After the command's closing parenthesis: utime, stime, cutime and cstime are fields 14 to 17.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        long long ticks = 0;
        for (int i = 11; i <= 14 && i < fields.size(); ++i)
            ticks += fields[i].toLongLong();
        return ticks;
    }
};

// The program's start-up line, once it is in the log below dir.
bool ReadStartupLine(const QString& dir, std::vector<double>* numbers)
{
    static const QRegularExpression line("start-up \\(ms\\): entered at ([0-9.]+) of the monotonic clock, application "
                                         "([-0-9.]+), skin and translations ([-0-9.]+), operator log ([-0-9.]+), "
                                         "modules ([-0-9.]+), login ([-0-9.]+), first paint ([-0-9.]+) at ([0-9.]+)");
    QDirIterator files(dir + "/Log", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
        if (!match.hasMatch())
            continue;
        numbers->clear();
        for (int i = 1; i <= 8; ++i)
            numbers->push_back(match.captured(i).toDouble());
        return true;
    }
    return false;
}

struct Start {
    double loader = 0, libraries = 0, skin = 0, operatorLog = 0, modules = 0, login = 0, paint = 0, total = 0;
    double cpu = 0; // processor time of all the program's threads until then
};

// Processor time the process's threads have run so far, in ms (what a
// shared machine's load does not stretch as it stretches the wall clock).
double ProcessorMs(pid_t pid)
{
    double ns = 0;
    QDirIterator tasks(QString("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile stat(tasks.next() + "/schedstat");
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Why a start showed no window: how it ended and the end of what it printed.
void TellFailedStart(const QString& dir, const QString& ending)
{
    std::fprintf(stderr, "bench_startup: the program %s; the end of its output (%s):\n", qPrintable(ending),
                 qPrintable(dir + "/output.txt"));
    QFile output(dir + "/output.txt");
    if (output.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = output.readAll().split('\n');
        for (int i = std::max(0, lines.size() - 12); i < lines.size(); ++i)
            std::fprintf(stderr, "  %s\n", lines[i].constData());
    }
}

// One start in a folder of its own (the program log and its output land there).
bool TimeStart(const std::string& program, const std::vector<std::string>& env, const QString& dir, Start* out)
{
    QDir().mkpath(dir);
    const Clock::time_point exec = Clock::now();
    const pid_t pid = Spawn({program}, env, dir, (dir + "/output.txt").toStdString());
    if (pid <= 0)
        return false;
    std::vector<double> n;
    bool found = false;
    for (int i = 0; i < 3000 && !found; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        found = ReadStartupLine(dir, &n);
        int status = 0;
        if (!found && ::waitpid(pid, &status, WNOHANG) == pid) {
            TellFailedStart(dir, WIFEXITED(status) ? QString("exited with %1").arg(WEXITSTATUS(status))
                                                   : QString("died of signal %1").arg(WTERMSIG(status)));
            return false;
        }
    }
    const double cpu = found ? ProcessorMs(pid) : 0;
    Stop(pid);
    if (!found) {
        TellFailedStart(dir, "wrote no start-up line within 30 s");
        return false;
    }
    const double entered = n[0] - MonotonicMs(exec);
    *out = Start{entered, entered + n[1], n[2], n[3], n[4], n[5], n[6], n[7] - MonotonicMs(exec), cpu};
    return true;
}

// A start on the virtual server once it is idle. One that still found it
// making itself anew (it refuses connections for a moment then) is made
// again, up to twice.
bool TimeStartOnIdleServer(const VirtualScreen& screen, const std::string& program, const std::vector<std::string>& env,
                           const QString& dir, Start* out)
{
    for (int attempt = 0;; ++attempt) {
        screen.WaitIdle();
        if (TimeStart(program, env, dir, out))
            return true;
        QFile output(dir + "/output.txt");
        if (attempt == 2 || !output.open(QIODevice::ReadOnly) ||
            !output.readAll().contains("cannot open the X display"))
            return false;
        std::fprintf(stderr,
                     "bench_startup: the virtual X server was resetting after the start before; started again\n");
    }
}

} // namespace

int main()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const char* appDirEnv = std::getenv("VELMORA_APP_DIR");
    const QString appDir = QString::fromLocal8Bit(appDirEnv ? appDirEnv : VELMORA_APP_DIR);
    const std::string program = (appDir + "/Velmora").toStdString();
    VirtualScreen screen;
    QTemporaryDir root;
    if (!root.isValid() || !screen.Start()) {
        std::fprintf(stderr, "bench_startup: no virtual X server (Xvfb)\n");
        return 1;
    }
    const QString userDir = root.filePath("user");
    QDir().mkpath(userDir);
    {
        QFile settings(userDir + "/SystemConfig.ini");
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[Log]\nEnable=true\n") <= 0)
            return 1;
    }
    const std::vector<std::string> env = {"DISPLAY=:" + std::to_string(screen.display), "QT_QPA_PLATFORM=xcb",
                                          "VELMORA_USER_DIR=" + userDir.toStdString(),
                                          "VELMORA_LOGIN_USER=" + std::string(kUser),
                                          "VELMORA_LOGIN_PASSWORD=" + std::string(kPassword)};

    // The first start sets the operator up; the second warms the caches.
    Start start;
    for (int i = 0; i < 2; ++i)
        if (!TimeStartOnIdleServer(screen, program, env, root.filePath(QString("setup-%1").arg(i)), &start)) {
            std::fprintf(stderr, "bench_startup: %s did not show its main window (its folders stay in %s)\n",
                         program.c_str(), qPrintable(root.path()));
            root.setAutoRemove(false);
            screen.TellState();
            return 1;
        }
    std::vector<Start> starts;
    for (int i = 0; i < kStarts; ++i) {
        if (!TimeStartOnIdleServer(screen, program, env, root.filePath(QString("start-%1").arg(i)), &start)) {
            std::fprintf(stderr, "bench_startup: start %d did not show its main window (its folders stay in %s)\n",
                         i + 1, qPrintable(root.path()));
            root.setAutoRemove(false);
            screen.TellState();
            return 1;
        }
        starts.push_back(start);
    }
    // The login's hash alone: the operator the first start set up, checked
    // against the same file.
    portalon::CredentialStore store(userDir);
    if (store.Load() != portalon::CredentialStore::LoadResult::Loaded) {
        std::fprintf(stderr, "bench_startup: no operator file in %s\n", userDir.toLocal8Bit().constData());
        return 1;
    }
    std::vector<double> hashes;
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point t = Clock::now();
        if (!store.Verify(kUser, kPassword)) {
            std::fprintf(stderr, "bench_startup: the operator's password does not check\n");
            return 1;
        }
        hashes.push_back(Bench::MsSince(t));
    }

    auto median = [&](double Start::*field) {
        std::vector<double> v;
        for (const Start& s : starts)
            v.push_back(s.*field);
        return Median(v);
    };
    const double total = median(&Start::total), hash = Median(hashes);
    std::printf("Velmora start, exec to the end of the main window's first paint (median of %d, ms)\n", kStarts);
    std::printf("  %-52s %8.1f  (to the program's first code %.1f)\n", "library loading (to the application object)",
                median(&Start::libraries), median(&Start::loader));
    std::printf("  %-52s %8.1f\n", "skin and translations", median(&Start::skin));
    std::printf("  %-52s %8.1f\n", "single-instance lock and operator-log database", median(&Start::operatorLog));
    std::printf("  %-52s %8.1f\n", "modules, simulators and their world", median(&Start::modules));
    std::printf("  %-52s %8.1f\n", "login (plug-in, operator file, hash)", median(&Start::login));
    std::printf("  %-52s %8.1f\n", "first paint", median(&Start::paint));
    std::printf(
        "  %-52s %8.1f  (fastest %.1f, slowest %.1f)\n", "whole start", total,
        std::min_element(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.total < b.total; })
            ->total,
        std::max_element(starts.begin(), starts.end(), [](const Start& a, const Start& b) {
            return a.total < b.total;
        })->total);
    std::printf("  %-52s %8.1f\n", "processor time of the whole start, all threads", median(&Start::cpu));
    std::printf("  %-52s %8.1f\n", "the same password hash alone (600,000 rounds)", hash);
    std::printf("  %-52s %8.1f\n", "whole start less the hash", total - hash);
    Bench::PrintTarget("start-up besides the password hash", total - hash, Bench::Goal::AtMost, kLimitMs, "ms");
    return 0;
}
