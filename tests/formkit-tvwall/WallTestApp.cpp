#include "WallTestApp.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>

#include <QCoreApplication>
#include <QDir>

namespace WallTest {

void UseAppDirectory(const QString& settingsFile, const QString& skin)
{
    // Run by hand, a test program finds the application directory beside its own.
    QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    if (appDir.isEmpty())
        appDir = QCoreApplication::applicationDirPath() + "/../bin";
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);
    NXGUI::NxSetting::setIniPath(settingsFile);
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", skin);
    NXGUI::SetSkinVersion(skin);
}

} // namespace WallTest
