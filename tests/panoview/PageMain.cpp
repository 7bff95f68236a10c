// Test main of the TV-wall page: a headless application with UTF-8 as the
// local encoding, the application directory as current directory (the skin
// lies there) and a private settings file with the light skin.
#include <QtTestSupport.h>
#include <KitEnvironment.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
    TestSupport::EnterApplicationDirectory();
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue");
    NXGUI::SetSkinVersion("DustyBlue");
    return RUN_ALL_TESTS();
}
