// Test main for the program's widget tests: a QApplication, UTF-8 as the local
// encoding and a settings file in a temporary folder.
#include <QtTestSupport.h>
#include <formkit/base/NxSetting.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QTemporaryDir settingsDir;
    qputenv("VELMORA_USER_DIR", settingsDir.path().toUtf8());
    NXGUI::NxSetting::setIniPath(settingsDir.filePath("SystemConfig.ini"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
