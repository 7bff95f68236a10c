/*
 * Requests a page by publishing an event on the bus, then finds the result by comparing the host's
 * layout before and after.
 */
#include "PageRequest.h"

#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <host/SvrBus.h>

#include <QGridLayout>
#include <QWidget>

namespace TestSupport {

QWidget* RequestPage(nsPlatSvrMgr::CSvrBus* bus, QWidget* host, const char* moduleName)
{
    auto* layout = qobject_cast<QGridLayout*>(host->layout());
    if (!layout) {
        layout = new QGridLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The host may already hold pages, so only a count that grew by the time Publish returns
    // yields a widget.
    const int before = layout->count();
    Panoview::SubModuleEvent request;
    request.strModuleName = moduleName;
    request.strAction = "Open";
    request.pLayout = layout;
    bus->GetEventBus()->Publish(request);
    return layout->count() > before ? layout->itemAt(layout->count() - 1)->widget() : nullptr;
}

} // namespace TestSupport
