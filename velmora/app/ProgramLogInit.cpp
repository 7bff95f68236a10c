// Sets up the program log before main runs, so that everything from the first
// line of main on can be logged; Qt's own messages go the same way.
#include "ModuleNames.h"
#include "StartupSteps.h"
#include "StartupTimes.h"

#include <foundation/Log.h>

#include <QTextCodec>
#include <QtGlobal>

namespace {

// Qt's warnings reach the console as the program's do: once each, and in the log.
void QtMessageToLog(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    Foundation::LogLevel level = Foundation::LogLevel::Debug;
    switch (type) {
    case QtDebugMsg:
        break;
    case QtInfoMsg:
        level = Foundation::LogLevel::Info;
        break;
    case QtWarningMsg:
        level = Foundation::LogLevel::Warning;
        break;
    case QtCriticalMsg:
        level = Foundation::LogLevel::Error;
        break;
    case QtFatalMsg:
        level = Foundation::LogLevel::Fault; // Qt ends the process after this
        break;
    }
    Foundation::Log(level, "%s", message.toUtf8().constData());
}

const bool g_bLogInitialised = [] {
    StartupTimes::Mark(StartupTimes::Entered);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    SetLoginModuleFileName(ModuleFileName("Portalon"));
    InitLog();
    qInstallMessageHandler(QtMessageToLog);
    return true;
}();

} // namespace
