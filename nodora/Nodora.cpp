#include "Nodora.h"

#include "DevMgrWidget.h"

#include <foundation/EventBus.h>
#include <foundation/ModuleExport.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <QGridLayout>

namespace {

void CreateModuleObject(SvrBusContext* pContext, const char*)
{
    Foundation::PinModule(); // the page registers Qt meta-types
    auto* pNodora = new CNodora(pContext);
    pContext->RegisterObject("class CNodora", boost::any(boost::shared_ptr<CNodora>(pNodora)));
}
VELMORA_REGISTER_IMPL_OBJECT(CreateModuleObject);

} // namespace

CNodora::CNodora(SvrBusContext* pContext, QObject* parent) : QObject(parent), m_pSvrBusCtx(pContext)
{
    if (m_pSvrBusCtx && m_pSvrBusCtx->pEventBus)
        m_pSvrBusCtx->pEventBus->Subscribe<Panoview::SubModuleEvent>(
            [this](const Panoview::SubModuleEvent& event) { OnSubModuleEvent(event); });
}

CNodora::~CNodora()
{
    delete m_pDevMgrWidget.data();
}

CDevMgrWidget* CNodora::Page() const
{
    return m_pDevMgrWidget;
}

// Runs inside the main window's publication, under the event bus's lock: the
// page subscribes and starts its replay a loop turn later (SignalEventListen
// is queued).
void CNodora::OnSubModuleEvent(const Panoview::SubModuleEvent& event)
{
    if (m_pDevMgrWidget || event.strModuleName != "DevManager")
        return;
    m_pDevMgrWidget = new CDevMgrWidget(m_pSvrBusCtx, nullptr);
    connect(this, &CNodora::SignalEventListen, m_pDevMgrWidget.data(), &CDevMgrWidget::OnSlotEventListen,
            Qt::QueuedConnection);
    if (event.pLayout)
        event.pLayout->addWidget(m_pDevMgrWidget, 0, 0, 1, 1);
    emit SignalEventListen();
}
