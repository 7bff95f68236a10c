// Set-up of the kit's dialog tests, before the first test: the application
// directory as working directory (the skin lies there), a private current path
// and settings file, and a fast kit clock.
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/NxSetting.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DialogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QByteArray appDir = qgetenv("VELMORA_APP_DIR");
        if (!appDir.isEmpty())
            QDir::setCurrent(QString::fromLocal8Bit(appDir));

        m_work.reset(new QTemporaryDir);
        NXGUI::NxDir::SetCurrentPath(m_work->path());
        NXGUI::NxSetting::setIniPath(m_work->filePath(QStringLiteral("SystemConfig.ini")));
        NXGUI::NxSetting::GetInstance()->WriteValue(QStringLiteral("SkinStyle"), QStringLiteral("SkinFolder"),
                                                    QStringLiteral("DustyBlue"));
        NXGUI::SetSkinVersion(QStringLiteral("DustyBlue"));
        // Closing animations and busy time-outs at a twentieth of their real length.
        NXGUI::SetKitTimeScale(0.05);
    }

private:
    std::unique_ptr<QTemporaryDir> m_work;
};

::testing::Environment* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new DialogEnvironment);

} // namespace
