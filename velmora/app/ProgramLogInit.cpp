// Sets up the program log before main runs, so that everything from the first
// line of main on can be logged.
#include "ModuleNames.h"
#include "StartupSteps.h"
#include "StartupTimes.h"

#include <QTextCodec>

namespace {
const bool g_bLogInitialised = [] {
    StartupTimes::Mark(StartupTimes::Entered);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    SetLoginModuleFileName(ModuleFileName("Portalon"));
    InitLog();
    return true;
}();
} // namespace
