/*
 * Sets the process's directories and settings file for the device-manager page, and hands the page
 * request itself on to the TestSupport helper.
 */
#include "PageHost.h"

#include <PageRequest.h>
#include <formkit/base/NxSetting.h>

#include <QDir>
#include <QWidget>

namespace NodoraTest {

void PreparePageProcess(const QString& settingsFile, const QString& fallback)
{
    const QByteArray fromEnvironment = qgetenv("VELMORA_APP_DIR");
    const QString appDir = fromEnvironment.isEmpty() ? fallback : QString::fromLocal8Bit(fromEnvironment);
    // With neither the variable nor a fallback set, both directories stay as they were.
    if (!appDir.isEmpty()) {
        QDir::setCurrent(appDir);
        NXGUI::NxDir::SetCurrentPath(appDir);
    }
    NXGUI::NxSetting::setIniPath(settingsFile);
}

QWidget* RequestPage(nsPlatSvrMgr::CSvrBus* bus, QWidget* host)
{
    return TestSupport::RequestPage(bus, host, "DevManager");
}

} // namespace NodoraTest
