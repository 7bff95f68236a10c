// Test main for the kit's dialogs: headless application, UTF-8 locale codec, the
// application directory as working directory (the skin lies there), a private
// current path and settings file, and a fast kit clock.
#include <formkit/CommonFun.h>
#include <formkit/NxKitTime.h>
#include <formkit/NxSetting.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

// Under the address sanitizer: the offscreen platform plug-in of Qt 5.15 never frees
// its screen objects at exit. Only those allocations are excused; an object of ours
// that leaks is still reported through its own allocation.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QObject::QObject\n";
}

int main(int argc, char** argv)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Test discovery runs the binary outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
