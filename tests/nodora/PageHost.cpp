#include "PageHost.h"

#include <formkit/base/NxSetting.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <host/SvrBus.h>

#include <QDir>
#include <QGridLayout>
#include <QWidget>

namespace NodoraTest {

void PreparePageProcess(const QString& settingsFile, const QString& fallback)
{
    const QByteArray fromEnvironment = qgetenv("VELMORA_APP_DIR");
    const QString appDir = fromEnvironment.isEmpty() ? fallback : QString::fromLocal8Bit(fromEnvironment);
    if (!appDir.isEmpty()) {
        QDir::setCurrent(appDir);
        NXGUI::NxDir::SetCurrentPath(appDir);
    }
    NXGUI::NxSetting::setIniPath(settingsFile);
}

QWidget* RequestPage(nsPlatSvrMgr::CSvrBus* bus, QWidget* host)
{
    auto* layout = new QGridLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    Panoview::SubModuleEvent request;
    request.strModuleName = "DevManager";
    request.strAction = "Open";
    request.pLayout = layout;
    bus->GetEventBus()->Publish(request);
    return layout->count() == 1 ? layout->itemAt(0)->widget() : nullptr;
}

} // namespace NodoraTest
