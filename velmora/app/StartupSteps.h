#pragma once
// The steps of the program's start-up and shut-down, in the order main runs them.
#include <QString>

class QWidget;

// File name of the login plug-in in the application directory.
QString LoginModuleFileName();
void SetLoginModuleFileName(const QString& name);

// Where the operator's data lives this run: the data directory, created when
// missing, or this user's private fallback when it cannot be made (path empty
// when neither can be used). notice, for the operator, says why the run does
// not use the usual folder; empty when it does.
struct UserDataDir {
    QString path;
    QString notice;
};
UserDataDir ResolveUserDataDir();
// The path of ResolveUserDataDir.
QString GetUserDataPath();
// Creates the directory with its parents (relative to the current directory).
bool MakePath(const QString& path);
// Current local time in the Qt pattern; a null text for an empty pattern.
QString NowText(const QString& pattern);
QString NowTextWithSuffix(const QString& suffix, const QString& pattern);

// Runs before main: settings path and the console (the levels Log/Console
// names, warnings and errors by default). It reads the settings and writes
// nothing; the log goes to the console alone until OpenLogFile.
bool InitLog();
// Once this run holds the single-instance lock: the program log file below the
// start directory, when Log/Enable is true. True when it was opened.
bool OpenLogFile();
// Closes every log appender.
void ShutdownLog();

// Qt's accessibility bridge asks D-Bus for the session bus at the first widget.
// Where the environment names no bus (no address, no bus socket in this user's
// runtime folder), D-Bus forks and looks for dbus-launch to start one, and the
// start waits for that (50-90 ms): a session without a bus has no accessibility
// bus to find either. Before the application object, NoteMissingSessionBus tells
// D-Bus there is none and answers true when it did so; after it, call
// ForgetMissingSessionBus so that the bridge has asked and the programs this one
// starts get the environment it was given.
bool SessionBusKnown();
bool NoteMissingSessionBus();
void ForgetMissingSessionBus();

void LoadSkin();
// The language code of a 1-based index; empty outside 1..35.
QString LanguageCode(int index);
void InstallTranslators(int index);
// True when another instance holds the key, or when this run cannot tell:
// either way this run must stop. It writes nothing but the lock file.
bool IsAppRunning(const QString& key);
// What the operator is told when IsAppRunning stopped the run (read once the
// translators are in): another instance runs, or why the lock could not be taken.
QString AppRunningNotice();
// Lets go of the single-instance key (before the program starts itself again).
void ReleaseAppRunning();
// Whether anyone can see a window: false on the offscreen and minimal platforms.
bool HasDisplay();
// Tells the operator something before the program stops or goes on: an
// information box where there is a display, otherwise a line on standard
// error (nobody could answer the box).
void TellOperator(const QString& text);
void InitHttps();
// Once this run holds the single-instance lock: removes what saves killed
// with an earlier run left beside the settings, and writes the default of
// each start-up setting the file lacks. A file that could not be read gets
// none: the text for the operator then says so; empty otherwise.
QString TakeUpSettings();
bool InitOperatorDb();
// 0 when an operator logged in, -1 otherwise.
int RunLoginPlugin(QWidget* mainWindow, bool relogin);
// The login step the main window runs after a log-out; tests put their own in place.
using LoginRunnerFn = int (*)(QWidget* mainWindow, bool relogin);
LoginRunnerFn LoginRunner();
void SetLoginRunner(LoginRunnerFn runner);
void ShowMainWindow(QWidget* mainWindow);
void RestartApp();
