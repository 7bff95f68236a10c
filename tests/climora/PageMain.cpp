// Test main of the room-equipment page: a headless application with UTF-8 as
// the local encoding, the application directory as the current directory (the
// skin lies there), the kit's settings in a private file with the light skin.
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
    NXGUI::NxSetting::setIniPath(settings.filePath("KitConfig.ini"));
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue");
    NXGUI::SetSkinVersion("DustyBlue");
    NXGUI::SetKitTimeScale(0.01); // dialogs close without their animation
    return RUN_ALL_TESTS();
}
