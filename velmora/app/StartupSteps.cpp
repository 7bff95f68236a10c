#include "StartupSteps.h"

#include "MainPage/MainDlg.h"
#include "ModuleNames.h"
#include "SingleInstance.h"
#include "TranslationModules.h"

#include <chronica/QOperatorDB.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <foundation/Log.h>
#include <portalon/IMyPlugin.h>
#include <toolgrain/Util.h>

#include <log4cpp/Category.hh>
#include <log4cpp/FileAppender.hh>
#include <log4cpp/PatternLayout.hh>

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QProcess>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

using Foundation::Log;
using Foundation::LogLevel;

namespace {

QString& LoginModuleName()
{
    static QString name = ModuleFileName("Portalon");
    return name;
}

// The folder the program was started from: the program log lies below it.
QString& StartDirectory()
{
    static QString dir;
    return dir;
}

// Whether InitLog found the settings file's place.
bool& SettingsPlaced()
{
    static bool placed = false;
    return placed;
}

SingleInstanceLock& InstanceLock()
{
    static SingleInstanceLock lock;
    return lock;
}

// Regular files of a folder, sorted by name without regard to case.
QStringList FileNamesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString LoginModuleFileName()
{
    return LoginModuleName();
}

void SetLoginModuleFileName(const QString& name)
{
    LoginModuleName() = name;
}

UserDataDir ResolveUserDataDir()
{
    const UTIL::CUtil::UserPath choice = UTIL::CUtil::resolveUserPath();
    const QString preferred = QString::fromLocal8Bit(choice.preferred.c_str());
    UserDataDir dir;
    if (!choice.usable) {
        dir.notice = preferred.isEmpty()
                         ? QObject::tr("Velmora finds no folder for its data: no home folder is known, and this user "
                                       "has no private runtime folder (XDG_RUNTIME_DIR) to use in its place.")
                         : QObject::tr("Velmora cannot create its data folder %1, and this user has no private "
                                       "runtime folder (XDG_RUNTIME_DIR) to use in its place.")
                               .arg(QDir::toNativeSeparators(preferred));
        return dir;
    }
    dir.path = QString::fromLocal8Bit(choice.path.c_str());
    if (choice.fallback) {
        dir.notice = QObject::tr("Velmora cannot create its data folder %1. This run keeps its settings, operators "
                                 "and log in %2, which lasts only until this user logs out.")
                         .arg(QDir::toNativeSeparators(preferred), QDir::toNativeSeparators(dir.path));
    }
    return dir;
}

QString GetUserDataPath()
{
    return ResolveUserDataDir().path;
}

bool MakePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    QDir dir;
    return dir.mkpath(path) && QFileInfo(path).isDir();
}

QString NowText(const QString& pattern)
{
    if (pattern.isEmpty()) {
        Log(LogLevel::Info, "Please Enter Dateformat");
        return QString();
    }
    return QDateTime::currentDateTime().toString(pattern);
}

QString NowTextWithSuffix(const QString& suffix, const QString& pattern)
{
    const QString now = NowText(pattern);
    if (now.isNull())
        return QString();
    return now + suffix;
}

bool InitLog()
{
    log4cpp::Category& category = log4cpp::Category::getInstance("Velmora");
    // Nothing below what the console or the file shows is even formatted.
    category.setPriority(log4cpp::Priority::ERROR);
    StartDirectory() = QDir::currentPath();
    const QString dataDir = GetUserDataPath();
    // Without a data directory there are no settings to read or write; the
    // program stops at its first step.
    if (dataDir.isEmpty()) {
        Foundation::AttachConsole(LogLevel::Warning);
        return false;
    }
    NXGUI::NxSetting::setIniPath(dataDir + "/SystemConfig.ini");
    SettingsPlaced() = true;
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    // Log/Console, when present, names the least severe level the console
    // shows; warnings and errors otherwise.
    LogLevel console = LogLevel::Warning;
    const QString consoleText = settings->ReadValue("Log", "Console", QString()).toString().trimmed();
    const bool consoleKnown =
        consoleText.isEmpty() || Foundation::LogLevelFromText(consoleText.toUtf8().constData(), &console);
    Foundation::AttachConsole(console);
    if (!consoleKnown)
        Log(LogLevel::Warning,
            "[main] Log/Console = \"%s\" names no level (error, warning, info, debug): "
            "the console shows warnings and errors",
            qUtf8Printable(consoleText));

    return true;
}

bool OpenLogFile()
{
    if (!SettingsPlaced())
        return false;
    log4cpp::Category& category = log4cpp::Category::getInstance("Velmora");
    // A missing value is written later, by TakeUpSettings.
    const QVariant enable = NXGUI::NxSetting::GetInstance()->ReadValue("Log", "Enable", QVariant());
    if (!enable.isValid() || enable.toString().isEmpty() || !enable.toBool())
        return false;

    // Below the directory the program was started from.
    const QString dir = StartDirectory() + "/Log/" + NowText("yyyy-MM-dd") + "/TVWall/";
    if (!MakePath(dir))
        return false;
    const QString file = dir + NowTextWithSuffix(".log", "yyyy-MM-dd-hh-mm-ss-zzz");

    auto* appender = new log4cpp::FileAppender("Velmora", QFile::encodeName(file).toStdString(), true, 0644);
    auto* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("[%d{%H:%M:%S:%l}] : %m%n");
    appender->setLayout(layout);
    // Debug lines a console asks for stay out of the file.
    appender->setThreshold(log4cpp::Priority::INFO);
    category.addAppender(appender);
    if (category.getPriority() < log4cpp::Priority::INFO)
        category.setPriority(log4cpp::Priority::INFO);
    return true;
}

void ShutdownLog()
{
    log4cpp::Category::shutdownForced();
}

namespace {
const char* const kSessionBusVar = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport: D-Bus answers at once that it cannot connect.
const char* const kNoSessionBus = "disabled:";
} // namespace

bool SessionBusKnown()
{
    if (qEnvironmentVariableIsSet(kSessionBusVar))
        return true;
    // Where D-Bus looks when no address is given, before it autolaunches a bus.
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return !runtimeDir.isEmpty() && ::stat((runtimeDir + "/bus").constData(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

bool NoteMissingSessionBus()
{
    if (SessionBusKnown())
        return false;
    qputenv(kSessionBusVar, kNoSessionBus);
    return true;
}

void ForgetMissingSessionBus()
{
    // The bridge asks once and keeps the answer.
    QAccessible::isActive();
    if (qgetenv(kSessionBusVar) == kNoSessionBus)
        qunsetenv(kSessionBusVar);
}

void LoadSkin()
{
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    const QString value = settings->ReadValue("SkinStyle", "SkinFolder", QVariant()).toString();
    QString folder = "./Skin/Dark";
    NXGUI::SetSkinVersion("Dark");
    if (!value.isEmpty()) {
        folder = "./Skin/" + value;
        NXGUI::SetSkinVersion(value);
    }

    QByteArray sheet;
    sheet += NXGUI::NxFile::ReadAll(folder + "/login/login.css");
    sheet += NXGUI::NxFile::ReadAll(folder + "/MainPage/MainPage.css");
    // Each later folder's names join the same list, and the whole list is read from it.
    QStringList names = FileNamesOf(folder + "/NxGui/CSS");
    sheet += NXGUI::NxFile::ReadAll(names, folder + "/NxGui/CSS");
    names += FileNamesOf(folder + "/Formkit/CSS");
    sheet += NXGUI::NxFile::ReadAll(names, folder + "/Formkit/CSS");
    names += FileNamesOf(folder + "/TvWall/CSS");
    sheet += NXGUI::NxFile::ReadAll(names, folder + "/TvWall/CSS");
    sheet += NXGUI::NxFile::ReadAll(folder + "/DeviceManage/DevMgrWidget.css");
    sheet += NXGUI::NxFile::ReadAll(folder + "/AMBIX/AMBIX.css");
    qApp->setStyleSheet(QString::fromUtf8(sheet));
}

QString LanguageCode(int index)
{
    static const char* const codes[] = {"en", "zh", "cs", "da", "de", "el", "es", "fi", "fr", "hr", "hu", "it",
                                        "nl", "pl", "pt", "ru", "ko", "th", "tc", "ja", "vn", "sq", "ar", "pt",
                                        "bg", "fa", "ro", "sv", "sr", "sk", "sl", "tr", "he", "id", "nb"};
    if (index < 1 || index > static_cast<int>(sizeof(codes) / sizeof(codes[0])))
        return QString();
    return QString::fromLatin1(codes[index - 1]);
}

void InstallTranslators(int index)
{
    const QString code = LanguageCode(index);
    for (const char* module : kTranslationModules) {
        const QString path = QString("%1/Languages/Language_%3/%2_%3.qm")
                                 .arg(NXGUI::NxDir::GetCurrentPath(), QString::fromLatin1(module), code);
        auto* translator = new QTranslator(qApp);
        if (translator->load(path))
            qApp->installTranslator(translator);
        else
            delete translator;
    }
}

namespace {
// Why the last IsAppRunning could not take the lock; empty path when another instance holds it.
struct LockFailure {
    QString path;
    int error = 0;
};
LockFailure& LastLockFailure()
{
    static LockFailure failure;
    return failure;
}
} // namespace

bool IsAppRunning(const QString& key)
{
    const QString dir = GetUserDataPath();
    int error = 0;
    const SingleInstanceLock::Result result =
        dir.isEmpty() ? SingleInstanceLock::Result::Failed : InstanceLock().Acquire(dir, key, &error);
    LastLockFailure() = LockFailure();
    if (result == SingleInstanceLock::Result::Acquired)
        return false;
    // A lock that cannot be taken at all cannot tell whether another
    // instance runs: two running side by side would share every file.
    if (result == SingleInstanceLock::Result::Failed)
        LastLockFailure() = LockFailure{SingleInstanceLock::LockPath(dir, key), error};
    return true;
}

QString AppRunningNotice()
{
    const LockFailure& failure = LastLockFailure();
    if (failure.path.isEmpty())
        return QObject::tr("Velmora is running.");
    return QObject::tr("Velmora cannot take its lock file %1 (%2), so it cannot tell whether it is "
                       "already running.")
        .arg(QDir::toNativeSeparators(failure.path), QString::fromLocal8Bit(std::strerror(failure.error)));
}

bool HasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void TellOperator(const QString& text)
{
    Log(LogLevel::Info, "[main] %s", qUtf8Printable(text));
    if (HasDisplay()) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, QObject::tr("Information"), text, NXGUI::NxMessageBox::Ok);
        return;
    }
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

void ReleaseAppRunning()
{
    InstanceLock().Release();
}

void InitHttps()
{
    // No value leaves the kit's flag unset, which it reads as enabled.
    const QString value = NXGUI::NxSetting::GetInstance()->ReadValue("Https", "Enable", QVariant()).toString();
    if (!value.isEmpty())
        NXGUI::SetHttpsEnable(value);
}

QString TakeUpSettings()
{
    NXGUI::NxSetting::RemoveSaveLeftovers();
    NXGUI::NxSetting* settings = NXGUI::NxSetting::GetInstance();
    QString reason;
    if (settings->Unreadable(&reason)) {
        // The values this run holds are the defaults, not the file's: writing
        // one would put it over what the file keeps.
        Log(LogLevel::Warning, "[main] %s cannot be read: the default settings are used and none is written",
            QFile::encodeName(settings->fileName()).constData());
        return QObject::tr("Velmora could not read its settings file %1 (%2). This run uses the default settings "
                           "and writes none of them; the file is left as it is.")
            .arg(QDir::toNativeSeparators(settings->fileName()), reason);
    }
    static const struct {
        const char* group;
        const char* key;
        QVariant value;
    } kDefaults[] = {{"Log", "Enable", false}, {"SkinStyle", "SkinFolder", "Dark"}, {"Https", "Enable", "1"}};
    for (const auto& setting : kDefaults) {
        if (settings->ReadValue(setting.group, setting.key, QVariant()).toString().isEmpty())
            settings->WriteValue(setting.group, setting.key, setting.value);
    }
    return QString();
}

bool InitOperatorDb()
{
    QOperatorDB* db = QOperatorDB::GetInstance();
    if (!db->connectDataBase("QSQLITE", "Velmora")) {
        Log(LogLevel::Error, "连接数据库失败");
        return false;
    }
    if (!db->createTable()) {
        Log(LogLevel::Error, "创建日志表失败");
        return false;
    }
    return true;
}

int RunLoginPlugin(QWidget* mainWindow, bool relogin)
{
    // The pages go on loading behind the login dialog, and a wall's video hosts and
    // captions become native windows there. Qt blocks every window made while an
    // application-modal dialog is up, but when the dialog closes it unblocks only from
    // the top-level windows down, and only those it had blocked: a hidden main window
    // that had no window of its own yet is passed over, and its native children stay
    // blocked for good, every click on the page dropped. Made now, before the dialog,
    // the main window is blocked with the dialog and unblocked with all it holds.
    if (mainWindow)
        mainWindow->winId();
    const QString path = QCoreApplication::applicationDirPath() + "/" + LoginModuleFileName();
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    if (!instance) {
        qWarning("c+c-load plugin error =%s", qUtf8Printable(loader.errorString()));
        return -1;
    }
    auto* plugin = qobject_cast<IMyPlugin*>(instance);
    if (!plugin)
        return -1;
    // The main window is hidden while the login runs: closing the login dialog must
    // not count as closing the program's last window.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    // Rows written while nobody is logged in name nobody; afterwards, the operator.
    QOperatorDB::GetInstance()->setUserName("");
    const bool loggedIn = plugin->Login(relogin);
    if (loggedIn)
        QOperatorDB::GetInstance()->setUserName(
            instance->property("currentOperator").toString().toLocal8Bit().constData());
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    loader.unload();
    return loggedIn ? 0 : -1;
}

namespace {
LoginRunnerFn g_loginRunner = &RunLoginPlugin;
}

LoginRunnerFn LoginRunner()
{
    return g_loginRunner;
}

void SetLoginRunner(LoginRunnerFn runner)
{
    g_loginRunner = runner ? runner : &RunLoginPlugin;
}

void ShowMainWindow(QWidget* mainWindow)
{
    auto* dlg = qobject_cast<CMainDlg*>(mainWindow);
    if (!dlg)
        return;
    dlg->SetResizeEnabled(true);
    dlg->SetCaptionDragOnly(true);
    dlg->RestoreShowState();
}

void RestartApp()
{
    const QString program = QCoreApplication::applicationFilePath();
    if (!QProcess::startDetached(program, QStringList()))
        Log(LogLevel::Error, "[RestartApp] could not start %s", qUtf8Printable(program));
}
