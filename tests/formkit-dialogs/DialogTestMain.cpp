// Test main for the kit's dialogs: headless application, UTF-8 locale codec, the
// application directory as working directory (the skin lies there), a private
// current path and settings file, and a fast kit clock.
#include <QtTestSupport.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestSupport::PrepareQtTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
    if (!appDir.isEmpty())
        QDir::setCurrent(QString::fromLocal8Bit(appDir));

    QTemporaryDir work;
    NXGUI::NxDir::SetCurrentPath(work.path());
    NXGUI::NxSetting::setIniPath(work.filePath(QStringLiteral("SystemConfig.ini")));
    NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                QStringLiteral("DustyBlue"));
    NXGUI::SetSkinVersion(QStringLiteral("DustyBlue"));
    // Closing animations and busy time-outs at a twentieth of their real length.
    NXGUI::SetKitTimeScale(0.05);

    return RUN_ALL_TESTS();
}
