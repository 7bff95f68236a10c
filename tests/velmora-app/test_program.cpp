// The program run as a child process: settings defaults, the log file, the single
// instance, the login, restart, module loading, page requests and the exit event.
#include "AppDirFixture.h"
#include "ProbeLog.h"

#include <toolgrain/WholeFile.h>

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_app.IsValid()); }

    QStringList Probe(qint64 pid = 0) const { return ProbeTexts(m_app.ProbeLog(), pid); }

    AppDirFixture m_app;
};

TEST_F(ProgramTest, NormalRunLoadsModulesRequestsPagesAndPublishesAppExitEvent)
{
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    EXPECT_EQ(Probe(), QStringList({"load Nodolink", "load Nodora", "load Panolink", "load Panoview", "load Climora",
                                    "event SubModuleEvent EnvironmentWidget Open page=2",
                                    "event SubModuleEvent DevManager Open page=4",
                                    "event SubModuleEvent TvWallWidget Open page=1", "shown maximized=1", "closing",
                                    "event AppExitEvent 1", "unInit"}));
}

TEST_F(ProgramTest, FirstStartWritesTheSettingsDefaultsAndNoLog)
{
    ASSERT_FALSE(QFile::exists(m_app.DataDir() + "/SystemConfig.ini"));
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
    EXPECT_EQ(settings.value("Log/Enable").toString(), "false");
    EXPECT_EQ(settings.value("SkinStyle/SkinFolder").toString(), "Dark");
    EXPECT_EQ(settings.value("Https/Enable").toString(), "1");
    EXPECT_FALSE(QDir(m_app.StartDir() + "/Log").exists());
    EXPECT_FALSE(QDir(m_app.AppDir() + "/Log").exists());
    // The operator log database was made in the data directory.
    EXPECT_TRUE(QFile::exists(m_app.DataDir() + "/log.db"));
}

TEST_F(ProgramTest, LogFileWhenEnabledBelowTheStartDirectory)
{
    {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("Log/Enable", true);
    }
    const QString password = "not-in-any-log-42";
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0", "operator", password)), 0);

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QDir logDir(m_app.StartDir() + "/Log/" + today + "/TVWall");
    const QStringList files = logDir.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(logDir.path());
    EXPECT_TRUE(QRegularExpression("^" + today + R"(-\d\d-\d\d-\d\d-\d{3}\.log$)").match(files.first()).hasMatch())
        << qPrintable(files.first());

    QFile file(logDir.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_GT(lines.size(), 1);
    const QRegularExpression layout(R"(^\[\d\d:\d\d:\d\d:\d{3}\] : .+)");
    EXPECT_TRUE(layout.match(QString::fromUtf8(lines.first())).hasMatch()) << lines.first().constData();
    EXPECT_FALSE(content.contains(password.toUtf8()));
    EXPECT_FALSE(QDir(m_app.AppDir() + "/Log").exists());
}

// Without a runtime folder Qt says so as it sets up: a fact about the machine,
// which the program log keeps and the console does not show.
TEST_F(ProgramTest, QtSetUpWordsGoToTheLogNotTheConsole)
{
    {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("Log/Enable", true);
    }
    QProcessEnvironment env = m_app.Environment("close-after=0");
    env.remove("XDG_RUNTIME_DIR");
    QByteArray errors;
    EXPECT_EQ(m_app.RunCapturingErrors(env, &errors), 0);
    EXPECT_FALSE(errors.contains("XDG_RUNTIME_DIR")) << errors.constData();

    const QDir logDir(m_app.StartDir() + "/Log/" + QDate::currentDate().toString("yyyy-MM-dd") + "/TVWall");
    const QStringList files = logDir.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << qPrintable(logDir.path());
    QFile log(logDir.filePath(files.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("QStandardPaths: XDG_RUNTIME_DIR not set")) << "the log keeps Qt's words";
}

// What the console shows is what Log/Console asks for; the program log holds the
// modules' debugging lines whatever it asks.
struct ConsoleCase {
    const char* what;
    const char* setting; // null: not set
    bool debugLinesShown;
    const char* warning; // a text standard error must hold; null: it holds nothing of ours
};

std::ostream& operator<<(std::ostream& out, const ConsoleCase& c)
{
    return out << c.what;
}

class ProgramConsoleTest : public ProgramTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ProgramConsoleTest, ShowsWhatTheSettingAsksFor)
{
    const ConsoleCase& c = GetParam();
    {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("Log/Enable", true);
        if (c.setting)
            settings.setValue("Log/Console", c.setting);
    }
    QByteArray output, errors;
    EXPECT_EQ(m_app.RunCapturingOutput(m_app.Environment("close-after=0"), &output, &errors), 0);
    const QByteArray startLine = "-----Run Nodolink------";
    EXPECT_EQ(output.contains(startLine), c.debugLinesShown) << output.constData();
    EXPECT_FALSE(errors.contains(startLine)) << errors.constData();
    EXPECT_EQ(output.contains("iconPath="), c.debugLinesShown) << "the home page's buttons";
    if (c.warning) {
        EXPECT_TRUE(errors.contains(c.warning)) << errors.constData();
    } else {
        // Only what the offscreen platform says, once each: it lacks what a window
        // system has. (What Qt finds as it sets up, such as a missing runtime
        // folder, goes to the log.)
        const QList<QByteArray> lines = errors.split('\n');
        for (const QByteArray& line : lines) {
            EXPECT_TRUE(line.isEmpty() || line.startsWith("This plugin does not support"))
                << line.constData();
            EXPECT_TRUE(line.isEmpty() || lines.count(line) == 1) << "more than once: " << line.constData();
        }
    }

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QDir logDir(m_app.StartDir() + "/Log/" + today + "/TVWall");
    const QStringList files = logDir.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile log(logDir.filePath(files.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" : " + startLine + "\n")) << "the program log keeps the module's line";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProgramConsoleTest,
    ::testing::Values(ConsoleCase{"unset", nullptr, false, nullptr}, ConsoleCase{"warning", "warning", false, nullptr},
                      ConsoleCase{"error", "error", false, nullptr}, ConsoleCase{"info", "info", true, nullptr},
                      ConsoleCase{"unknown", "loud", false, "Log/Console = \"loud\" names no level"}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) { return std::string(info.param.what); });

TEST_F(ProgramTest, SecondInstanceIsToldAndExitsWithMinusOne)
{
    QProcess first;
    m_app.Start(first, m_app.Environment("close-on-file=" + m_app.Path("stop")));
    ASSERT_TRUE(WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) { return t.contains("shown maximized=1"); }));

    // Nobody could answer a box without a display: the notice goes to standard error.
    QByteArray errors;
    EXPECT_EQ(m_app.RunCapturingErrors(m_app.Environment("close-after=0"), &errors), -1);
    EXPECT_TRUE(QString::fromUtf8(errors).contains(ProgramText("QObject", "Velmora is running.") + "\n"))
        << errors.constData();
    EXPECT_FALSE(QFile::exists(m_app.MessageBoxLog()));
    // The second instance built no window and loaded nothing.
    EXPECT_EQ(Probe(first.processId()).size(), Probe().size());

    // The first one is undisturbed and ends normally.
    QFile stop(m_app.Path("stop"));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(first.waitForFinished(90000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(Probe(first.processId()).contains("event AppExitEvent 1"));
}

// Names and contents of a folder's entries.
QMap<QString, QByteArray> FolderContents(const QString& path)
{
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFile file(QDir(path).filePath(name));
        contents.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not a file)"));
    }
    return contents;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A second start while the first runs finds the lock taken before it writes
// anything in the data folder: settings the first one lacks are not written,
// and the scratch file of a save the first one has under way stays. The next
// start of its own takes both up.
TEST_F(ProgramTest, ASecondStartLeavesTheDataFolderAsItIs)
{
    QProcess first;
    m_app.Start(first, m_app.Environment("close-on-file=" + m_app.Path("stop")));
    ASSERT_TRUE(WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) { return t.contains("shown maximized=1"); }));
    const QString ini = m_app.DataDir() + "/SystemConfig.ini";
    const QString saving = QFile::decodeName(UTIL::TemporaryPathFor(QFile::encodeName(ini).toStdString()).c_str());
    ASSERT_NO_FATAL_FAILURE(PutFile(ini, "[Https]\nEnable=1\n"));
    ASSERT_NO_FATAL_FAILURE(PutFile(saving, "[Https]\nEnable=1\n\n[Lo"));
    const QMap<QString, QByteArray> before = FolderContents(m_app.DataDir());

    QByteArray errors;
    EXPECT_EQ(m_app.RunCapturingErrors(m_app.Environment("close-after=0"), &errors), -1);
    EXPECT_TRUE(QString::fromUtf8(errors).contains(ProgramText("QObject", "Velmora is running.")))
        << errors.constData();
    EXPECT_EQ(FolderContents(m_app.DataDir()), before);

    ASSERT_NO_FATAL_FAILURE(PutFile(m_app.Path("stop"), ""));
    ASSERT_TRUE(first.waitForFinished(90000));
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    EXPECT_FALSE(QFile::exists(saving));
    // The window's state is stored as it closes.
    EXPECT_EQ(FileBytes(ini).toStdString(), "[Https]\nEnable=1\n\n[Log]\nEnable=false\n\n[MainDlgStatus]\n"
                                            "IsMainDlgMax=1\n\n[SkinStyle]\nSkinFolder=Dark\n");
}

// Every file below a folder, with its bytes.
QMap<QString, QByteArray> FilesBelow(const QString& path)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        contents.insert(QDir(path).relativeFilePath(file), FileBytes(file));
    }
    return contents;
}

// Nor does it touch the running one's files beside the program: it opens no
// program log file of its own beside the running one's and removes none of
// the crash dumps (it would prune them to the newest five).
TEST_F(ProgramTest, ASecondStartOpensNoLogFileAndRemovesNoCrashDump)
{
    {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("Log/Enable", true);
    }
    QProcess first;
    m_app.Start(first, m_app.Environment("close-on-file=" + m_app.Path("stop")));
    ASSERT_TRUE(WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) { return t.contains("shown maximized=1"); }));
    for (int i = 0; i < 7; ++i)
        ASSERT_NO_FATAL_FAILURE(
            PutFile(m_app.AppDir() + QString("/Velmora-20260101-1200%1-%2.dmp").arg(10 + i).arg(100 + i), "core"));
    const QMap<QString, QByteArray> logs = FilesBelow(m_app.StartDir() + "/Log");
    ASSERT_EQ(logs.size(), 1) << "the running one's log file";
    const QStringList dumps = QDir(m_app.AppDir()).entryList({"*.dmp"}, QDir::Files, QDir::Name);
    ASSERT_EQ(dumps.size(), 7);

    QByteArray errors;
    EXPECT_EQ(m_app.RunCapturingErrors(m_app.Environment("close-after=0"), &errors), -1);
    EXPECT_TRUE(QString::fromUtf8(errors).contains(ProgramText("QObject", "Velmora is running.")))
        << errors.constData();
    EXPECT_EQ(QStringList(FilesBelow(m_app.StartDir() + "/Log").keys()).join(", ").toStdString(),
              QStringList(logs.keys()).join(", ").toStdString());
    EXPECT_EQ(QDir(m_app.AppDir()).entryList({"*.dmp"}, QDir::Files, QDir::Name).join(", ").toStdString(),
              dumps.join(", ").toStdString());

    ASSERT_NO_FATAL_FAILURE(PutFile(m_app.Path("stop"), ""));
    ASSERT_TRUE(first.waitForFinished(90000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(ProgramTest, StartAfterAKilledInstanceWorks)
{
    QProcess killed;
    m_app.Start(killed, m_app.Environment("close-on-file=" + m_app.Path("never")));
    ASSERT_TRUE(WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) { return t.contains("shown maximized=1"); }));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));

    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    QSet<qint64> shownBy;
    for (const ProbeLine& line : ReadProbeLog(m_app.ProbeLog())) {
        if (line.text.startsWith("shown"))
            shownBy.insert(line.pid);
    }
    EXPECT_EQ(shownBy.size(), 2);
    EXPECT_FALSE(QFile::exists(m_app.MessageBoxLog()));
}

TEST_F(ProgramTest, RefusedLoginExitsWithMinusOneWithoutShowingTheWindow)
{
    m_app.AddOperator("operator", "the right password");
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0", "operator", "a wrong password")), -1);
    const QStringList probe = Probe();
    EXPECT_TRUE(probe.contains("load Climora"));
    EXPECT_FALSE(probe.contains("shown maximized=1"));
    EXPECT_FALSE(probe.contains("shown maximized=0"));
    // The window was destroyed all the same: exit event, then the TV-wall service's shut-down.
    ASSERT_GE(probe.size(), 2);
    EXPECT_EQ(probe.mid(probe.size() - 2), QStringList({"event AppExitEvent 1", "unInit"}));
}

TEST_F(ProgramTest, KnownOperatorLogsIn)
{
    m_app.AddOperator("operator", "the right password");
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0", "operator", "the right password")), 0);
    EXPECT_TRUE(Probe().contains("shown maximized=1"));
}

TEST_F(ProgramTest, LogOutAndLogInAgainKeepsTheProgramRunning)
{
    const QString password = "correct horse battery";
    EXPECT_EQ(m_app.Run(m_app.Environment("logout=" + password + ",close-after=0", "operator", password)), 0);
    const QStringList probe = Probe();
    ASSERT_TRUE(probe.contains("logout"));
    EXPECT_TRUE(probe.contains("relogin visible=1"));
    EXPECT_TRUE(probe.contains("closing"));
    EXPECT_TRUE(probe.contains("event AppExitEvent 1"));
}

TEST_F(ProgramTest, RefusedReloginEndsTheProgramNormally)
{
    EXPECT_EQ(m_app.Run(m_app.Environment("logout=a wrong password,close-after=0")), 0);
    const QStringList probe = Probe();
    EXPECT_TRUE(probe.contains("relogin visible=0"));
    EXPECT_FALSE(probe.contains("closing"));
    EXPECT_TRUE(probe.contains("event AppExitEvent 1"));
}

TEST_F(ProgramTest, NormalStateIsShownNormal)
{
    {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("MainDlgStatus/IsMainDlgMax", 0);
    }
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    EXPECT_TRUE(Probe().contains("shown maximized=0"));
}

TEST_F(ProgramTest, RestartRequestStartsTheProgramAgain)
{
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0,restart-once=" + m_app.Path("restarted"))), 0);
    // The restarted program runs detached: wait for it to end too.
    ASSERT_TRUE(
        WaitForProbe(m_app.ProbeLog(), [](const QStringList& t) { return t.count("event AppExitEvent 1") == 2; }));
    QList<qint64> pids;
    for (const ProbeLine& line : ReadProbeLog(m_app.ProbeLog())) {
        if (line.text == "shown maximized=1")
            pids << line.pid;
    }
    ASSERT_EQ(pids.size(), 2);
    EXPECT_NE(pids[0], pids[1]);
    EXPECT_TRUE(Probe(pids[0]).contains("restart-requested"));
    EXPECT_FALSE(Probe(pids[1]).contains("restart-requested"));
    EXPECT_FALSE(QFile::exists(m_app.MessageBoxLog())); // the new one found the key free
}

// Where the program keeps its data, and what stops it. Another user may have
// planted files in the shared temporary folder; nothing is ever read from or
// written to it.
struct DataDirCase {
    const char* what;
    // Makes the case in the fixture's folders and the run's environment.
    void (*prepare)(const AppDirFixture& app, QProcessEnvironment& env, int* heldLock);
    bool obeyFileModes;
    int exitCode;
    // The folder the settings land in ("data", "run/Velmora"); nullptr when the program stops first.
    const char* settingsIn;
    // A part of what the program tells on standard error; %1 is the fixture's root.
    const char* notice;
    // Told after the translators are installed: `notice` is then the whole source
    // text, shown translated with %1 the lock file and %2 this reason.
    const char* lockReason = nullptr;
};

void PrintTo(const DataDirCase& c, std::ostream* os)
{
    *os << c.what;
}

const char kLockNotice[] =
    "Velmora cannot take its lock file %1 (%2), so it cannot tell whether it is already running.";

void MakePrivateRuntime(const AppDirFixture& app, QProcessEnvironment& env, int mode)
{
    ASSERT_TRUE(QDir().mkpath(app.Path("run")));
    ASSERT_EQ(chmod(QFile::encodeName(app.Path("run")).constData(), mode), 0);
    env.insert("XDG_RUNTIME_DIR", app.Path("run"));
}

// A regular file where the data folder's parent should be.
void UncreatableDataDir(const AppDirFixture& app, QProcessEnvironment& env)
{
    QFile file(app.Path("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    env.insert("VELMORA_USER_DIR", app.Path("file") + "/data");
}

const DataDirCase kDataDirCases[] = {
    {"usualFolder",
     [](const AppDirFixture& app, QProcessEnvironment& env, int*) { MakePrivateRuntime(app, env, 0700); }, false, 0,
     "data", ""},
    {"cannotBeCreatedPrivateRuntimeFolderUsed",
     [](const AppDirFixture& app, QProcessEnvironment& env, int*) {
         UncreatableDataDir(app, env);
         MakePrivateRuntime(app, env, 0700);
     },
     false, 0, "run/Velmora",
     "cannot create its data folder %1/file/data. This run keeps its settings, operators "
     "and log in %1/run/Velmora"},
    {"cannotBeCreatedRuntimeFolderShared",
     [](const AppDirFixture& app, QProcessEnvironment& env, int*) {
         UncreatableDataDir(app, env);
         MakePrivateRuntime(app, env, 0755);
     },
     false, -1, nullptr, "cannot create its data folder %1/file/data, and this user has no private runtime folder"},
    {"cannotBeCreatedNoRuntimeFolder",
     [](const AppDirFixture& app, QProcessEnvironment& env, int*) { UncreatableDataDir(app, env); }, false, -1, nullptr,
     "cannot create its data folder %1/file/data, and this user has no private runtime folder"},
    {"notWritable",
     [](const AppDirFixture& app, QProcessEnvironment&, int*) {
         ASSERT_EQ(chmod(QFile::encodeName(app.DataDir()).constData(), 0500), 0);
     },
     true, -1, nullptr, kLockNotice, "Permission denied"},
    {"lockHeld",
     [](const AppDirFixture& app, QProcessEnvironment&, int* heldLock) {
         *heldLock = open(QFile::encodeName(app.DataDir() + "/Velmora.lock").constData(), O_RDWR | O_CREAT, 0600);
         ASSERT_GE(*heldLock, 0);
         ASSERT_EQ(flock(*heldLock, LOCK_EX | LOCK_NB), 0);
     },
     false, -1, nullptr, "Velmora is running.", ""},
    {"lockImpossible",
     [](const AppDirFixture& app, QProcessEnvironment&, int*) {
         ASSERT_TRUE(QDir().mkpath(app.DataDir() + "/Velmora.lock"));
     },
     false, -1, nullptr, kLockNotice, "Is a directory"},
};

class DataDirTest : public ::testing::TestWithParam<DataDirCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_app.IsValid()); }
    void TearDown() override
    {
        for (int fd : {m_heldLock, m_plantedLock}) {
            if (fd >= 0)
                close(fd);
        }
        chmod(QFile::encodeName(m_app.DataDir()).constData(), 0700);
    }

    QStringList Probe() const { return ProbeTexts(m_app.ProbeLog()); }

    AppDirFixture m_app;
    int m_heldLock = -1;
    int m_plantedLock = -1;
};

TEST_P(DataDirTest, DataStaysInFoldersOfThisUserOrTheProgramStops)
{
    const DataDirCase& c = GetParam();
    // The shared temporary folder, with another user's settings and a lock held there.
    const QString shared = m_app.Path("tmp");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    {
        QFile planted(shared + "/SystemConfig.ini");
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("[Log]\nEnable=true\n[SkinStyle]\nSkinFolder=Planted\n");
    }
    m_plantedLock = open(QFile::encodeName(shared + "/Velmora.lock").constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(m_plantedLock, 0);
    ASSERT_EQ(flock(m_plantedLock, LOCK_EX | LOCK_NB), 0);
    const QMap<QString, QByteArray> sharedBefore = FolderContents(shared);

    QProcessEnvironment env = m_app.Environment("close-after=0");
    env.insert("TMPDIR", shared);
    env.remove("XDG_RUNTIME_DIR");
    c.prepare(m_app, env, &m_heldLock);

    if (HasFatalFailure())
        return;

    QByteArray errors;
    EXPECT_EQ(m_app.RunCapturingErrors(env, &errors, c.obeyFileModes), c.exitCode) << errors.constData();
    const QString root = QFileInfo(m_app.DataDir()).absolutePath();
    if (c.lockReason) {
        QString told = ProgramText("QObject", c.notice);
        if (*c.lockReason)
            told = told.arg(root + "/data/Velmora.lock", c.lockReason);
        EXPECT_TRUE(QString::fromUtf8(errors).contains(told)) << errors.constData();
    } else if (*c.notice) {
        EXPECT_TRUE(QString::fromUtf8(errors).contains(QString(c.notice).replace("%1", root))) << errors.constData();
    } else {
        EXPECT_FALSE(errors.contains("Velmora cannot")) << errors.constData();
    }
    if (c.exitCode == 0) {
        EXPECT_TRUE(Probe().contains("shown maximized=1"));
        EXPECT_TRUE(QFile::exists(m_app.Path(c.settingsIn) + "/SystemConfig.ini"));
        QSettings settings(m_app.Path(c.settingsIn) + "/SystemConfig.ini", QSettings::IniFormat);
        EXPECT_EQ(settings.value("SkinStyle/SkinFolder").toString(), "Dark");
    } else {
        // It stopped before any module or window.
        EXPECT_TRUE(Probe().isEmpty());
    }
    // Nobody could answer a box without a display.
    EXPECT_FALSE(QFile::exists(m_app.MessageBoxLog()));
    // Nothing of the shared folder was used: the planted settings would have
    // started a log, and nothing there changed or was added.
    EXPECT_FALSE(QDir(m_app.StartDir() + "/Log").exists());
    // Without a usable runtime folder Qt itself makes "runtime-<user>" there
    // (private, and refused when another user owns it); the program adds nothing.
    QMap<QString, QByteArray> sharedAfter = FolderContents(shared);
    if (const passwd* user = getpwuid(geteuid()))
        sharedAfter.remove(QString("runtime-") + QString::fromLocal8Bit(user->pw_name));
    EXPECT_EQ(sharedAfter.keys(), sharedBefore.keys());
    EXPECT_EQ(sharedAfter, sharedBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataDirTest, ::testing::ValuesIn(kDataDirCases),
                         [](const ::testing::TestParamInfo<DataDirCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(ProgramTest, ARestoreStagedByTheLastRunIsPutInPlaceAtTheNextStart)
{
    const QString data = m_app.DataDir();
    const QString pending = data + "/RestorePending";
    const QByteArray devices =
        "<?xml version=\"1.0\"?>\n<OrganizationDevice><Device idUnique=\"5\"/></OrganizationDevice>\n";
    const QByteArray layout = "<Room/>\n";
    const struct {
        QString path;
        QByteArray text;
    } files[] = {{pending + "/Organization/OrganizationDevice.xml", devices},
                 {pending + "/RoomLayout/hall.xml", layout},
                 {data + "/Organization/OrganizationDevice.xml", "<OrganizationDevice/>"}};
    for (const auto& f : files) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f.path).absolutePath()));
        QFile file(f.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.text);
    }
    QSettings(pending + "/restore.ini", QSettings::IniFormat)
        .setValue("Restore/AmbixConfigPath", data + "/RoomLayout/hall.xml");

    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(read(data + "/Organization/OrganizationDevice.xml"), devices);
    EXPECT_EQ(read(data + "/RoomLayout/hall.xml"), layout);
    EXPECT_EQ(QSettings(data + "/SystemConfig.ini", QSettings::IniFormat).value("NormalConfig/AmbixConfigPath"),
              data + "/RoomLayout/hall.xml");
    EXPECT_FALSE(QFileInfo::exists(pending));
}

// A device file nested 30,000 levels deep overflowed the stack at every start.
// With the real device-manager modules the program starts, moves the file
// aside whole, tells the operator, and shows and closes its window normally.
TEST(ProgramDeviceFile, ANestedDeviceFileIsMovedAsideAndTheProgramRuns)
{
    AppDirFixture app({"Nodolink", "Nodora"});
    ASSERT_TRUE(app.IsValid());
    const QString folder = app.DataDir() + "/Organization";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray nested = "<?xml version=\"1.0\"?>\n<OrganizationDevice>" +
                              QByteArray("<Device>").repeated(30000) + QByteArray("</Device>").repeated(30000) +
                              "</OrganizationDevice>\n";
    {
        QFile file(folder + "/OrganizationDevice.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(nested);
    }
    EXPECT_EQ(app.Run(app.Environment("close-after=1000")), 0);
    const QStringList aside = QDir(folder).entryList({"OrganizationDevice.xml.bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile moved(folder + "/" + aside.first());
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), nested);
    QFile current(folder + "/OrganizationDevice.xml");
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_TRUE(current.readAll().contains("<OrganizationDevice/>"));
    QFile boxes(app.MessageBoxLog());
    ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
    // Told in the operator's language; the box names the file it was moved to.
    EXPECT_TRUE(boxes.readAll().contains(aside.first().toUtf8())) << "the operator is told";
    EXPECT_TRUE(ProbeTexts(app.ProbeLog()).contains("shown maximized=1"));
}

// Without an X display to open the program says so and ends, before Qt's X11
// platform would abort it and the crash handler write a dump.
TEST_F(ProgramTest, WithoutADisplayItSaysSoAndWritesNoDump)
{
    const struct {
        const char* platform; // null: Qt's default
        const char* display;  // null: unset
        const char* told;
    } cases[] = {
        {nullptr, nullptr, "DISPLAY is not set"},
        {"xcb", ":4242", "cannot open the X display \":4242\""},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = m_app.Environment("close-after=0");
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        if (c.platform)
            env.insert("QT_QPA_PLATFORM", c.platform);
        if (c.display)
            env.insert("DISPLAY", c.display);
        QByteArray errors;
        EXPECT_EQ(m_app.RunCapturingErrors(env, &errors), 1) << c.told;
        EXPECT_TRUE(errors.contains(c.told)) << errors.toStdString();
        EXPECT_TRUE(QDir(m_app.AppDir()).entryList({"*.dmp"}, QDir::Files).isEmpty()) << c.told;
        EXPECT_TRUE(QDir(m_app.StartDir()).entryList({"*.dmp"}, QDir::Files).isEmpty()) << c.told;
        EXPECT_TRUE(Probe().isEmpty()) << "no module was loaded";
    }
}

// Each start keeps the newest five crash dumps of the program in its
// application directory; other files there stay.
TEST_F(ProgramTest, AStartKeepsTheNewestFiveCrashDumps)
{
    QStringList names;
    for (int i = 0; i < 7; ++i) {
        const QString name = QString("Velmora-20260101-1200%1-%2.dmp").arg(10 + i).arg(100 + i);
        QFile file(m_app.AppDir() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("core");
        file.close();
        const QDateTime when = QDateTime::currentDateTime().addSecs(-100 + i);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();
        names << name;
    }
    QFile other(m_app.AppDir() + "/Other-20260101-120000-1.dmp");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_EQ(m_app.Run(m_app.Environment("close-after=0")), 0);
    QStringList left = QDir(m_app.AppDir()).entryList({"*.dmp"}, QDir::Files, QDir::Name);
    EXPECT_EQ(left, QStringList({"Other-20260101-120000-1.dmp"}) + names.mid(2));
}

} // namespace
