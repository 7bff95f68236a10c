// Velmora: start-up and shut-down of the program.
#include "DisplayCheck.h"
#include "MainPage/ConfigBackup.h"
#include "MainPage/MainDlg.h"
#include "QtWordsAside.h"
#include "StartupSteps.h"
#include "StartupTimes.h"

#include <crash/DumpPruning.h>
#include <crash/MiniDumper.h>
#include <formkit/base/NxSetting.h>
#include <foundation/ExceptionName.h>
#include <foundation/Log.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTextCodec>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Dumps land in the application directory, 100 MB and more each: a crash loop
// would fill the disk, so each start keeps the newest few and says what went.
const std::size_t kKeptDumps = 5;

void PruneCrashDumps()
{
    const std::string dir = crash::ProgramDirectory();
    if (dir.empty())
        return;
    const std::vector<std::string> removed = crash::PruneDumps(dir, "Velmora", kKeptDumps);
    for (const std::string& name : removed)
        Foundation::Log(Foundation::LogLevel::Info, "[main] crash dump %s/%s removed: only the newest %zu are kept",
                        dir.c_str(), name.c_str(), kKeptDumps);
}

} // namespace

int main(int argc, char* argv[])
{
    std::string noDisplay;
    XDisplayProbe display;
    if (!display.Opens(argc, argv, &noDisplay)) {
        std::fprintf(stderr, "%s\n", noDisplay.c_str());
        return 1;
    }
    CMiniDumper::Install("Velmora");
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Every window draws with Qt's raster engine; the GL integration of the X11
    // platform would map Mesa's GLX driver (and LLVM with it) at every start
    // for nothing. One chosen by the user still holds.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    const bool noSessionBus = NoteMissingSessionBus();

    // What Qt finds as it sets up (no runtime folder of this user) goes to the
    // log, which opens later.
    QtWordsAside qtSetUpWords;
    QApplication app(argc, argv);
    qtSetUpWords.Stop();
    display.Close();
    if (noSessionBus)
        ForgetMissingSessionBus();
    StartupTimes::Mark(StartupTimes::Application);
    QApplication::setWindowIcon(QIcon(":/MainPage/AppIco.svg"));
    // Without a data folder of this user's own nothing is read or written.
    const UserDataDir dataDir = ResolveUserDataDir();
    if (!dataDir.notice.isEmpty())
        TellOperator(dataDir.notice);
    if (dataDir.path.isEmpty())
        return -1;

    const QString appDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);

    // Nothing is written before this run holds its lock, in the data folder or
    // beside the program (no program log file, no dump pruning): a second start
    // leaves the running one's files, and its saves under way, alone. It is told
    // once the translators are in. Until then the console takes the log.
    const bool anotherRuns = IsAppRunning("Velmora");
    LoadSkin();
    InstallTranslators(2);
    StartupTimes::Mark(StartupTimes::Skin);
    if (anotherRuns) {
        TellOperator(AppRunningNotice());
        return -1;
    }
    OpenLogFile();
    qtSetUpWords.WriteToLog();
    PruneCrashDumps();
    // A configuration restore staged by the last run goes in place, whole, before
    // anything reads those files.
    QString restoreError;
    if (!ConfigBackup::ApplyPending(dataDir.path, &restoreError))
        TellOperator(QObject::tr("The imported configuration could not be put in place:") + "\n" + restoreError);
    // The defaults go into the settings file in force, a restored one included.
    const QString unreadSettings = TakeUpSettings();
    if (!unreadSettings.isEmpty())
        TellOperator(unreadSettings);

    InitHttps();
    InitOperatorDb();
    StartupTimes::Mark(StartupTimes::OperatorLog);

    int exitCode = -1;
    bool loopReturned = false;
    bool restart = false;
    try {
        std::unique_ptr<CMainDlg> mainDlg(new CMainDlg(nullptr, Qt::WindowFlags()));
        StartupTimes::Mark(StartupTimes::Modules);
        if (RunLoginPlugin(mainDlg.get(), false) != 0) {
            mainDlg.reset();
            ShutdownLog();
            return -1;
        }
        StartupTimes::Mark(StartupTimes::Login);
        StartupTimes::LogAfterFirstPaint(mainDlg.get());
        ShowMainWindow(mainDlg.get());
        exitCode = app.exec();
        loopReturned = true;
        restart = mainDlg->IsRestartRequested();
        mainDlg.reset();
    } catch (...) {
        Foundation::Log(Foundation::LogLevel::Error, "[main]throw %s", Foundation::CaughtExceptionName().c_str());
        if (!loopReturned)
            exitCode = -1;
    }

    if (restart) {
        // The new process must find the single-instance key free.
        ReleaseAppRunning();
        RestartApp();
    }
    ShutdownLog();
    return exitCode;
}
