// Test main for the program's widget tests: a QApplication, UTF-8 as the local
// encoding and a settings file in a temporary folder.
#include <formkit/NxSetting.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTextCodec>

// Under the address sanitizer: the offscreen platform plug-in of Qt 5.15 never frees
// its screen objects at exit. Only those allocations are excused.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QTemporaryDir settingsDir;
    qputenv("VELMORA_USER_DIR", settingsDir.path().toUtf8());
    NXGUI::NxSetting::setIniPath(settingsDir.filePath("SystemConfig.ini"));
    // Also when the test list is collected, outside the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
