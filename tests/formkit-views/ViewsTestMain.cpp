// Test main of the view tests: a headless application whose skin pictures are
// found in the application directory, and the kit's font mapping.
#include <QtTestSupport.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxFontSubstitutes.h>
#include <formkit/base/NxSetting.h>

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const QString appDir = qEnvironmentVariable("VELMORA_APP_DIR");
    if (!appDir.isEmpty())
        NXGUI::NxDir::SetCurrentPath(appDir);
    NXGUI::SetSkinVersion(QStringLiteral("DustyBlue"));
    return RUN_ALL_TESTS();
}
