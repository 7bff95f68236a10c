// Test main of the page's file and cipher parts: UTF-8 as the local encoding,
// a private settings file (the cipher reads its key from it).
#include <QtTestSupport.h>
#include <formkit/base/NxSetting.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    return RUN_ALL_TESTS();
}
