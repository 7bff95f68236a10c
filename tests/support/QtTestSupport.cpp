#include "QtTestSupport.h"

#include <QTextCodec>
#include <QtGlobal>

// Only those allocations are excused; an object of ours that leaks is still reported
// through its own allocation. Kept in this file so every program that calls
// PrepareQtTestProcess links it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           // Under a real X server: the D-Bus connection of Qt's X11 platform plug-in.
           "leak:libdbus-1.so\n";
}

namespace TestSupport {

void PrepareQtTestProcess()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace TestSupport
