// Test main of the wall display widgets: headless application, the application
// directory as working directory and kit path (the skin lies there), a private
// settings file with the light skin.
#include <QtTestSupport.h>
#include <formkit/base/CommonFun.h>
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

    // Run by hand, the binary finds the application directory beside its own.
    QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    if (appDir.isEmpty())
        appDir = QCoreApplication::applicationDirPath() + "/../bin";
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);
    QTemporaryDir work;
    NXGUI::NxSetting::setIniPath(work.filePath(QStringLiteral("SystemConfig.ini")));
    NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                QStringLiteral("DustyBlue"));
    NXGUI::SetSkinVersion(QStringLiteral("DustyBlue"));
    return RUN_ALL_TESTS();
}
