#include "Nodora.h"

#include "DevMgrWidget.h"

#include <foundation/EventBus.h>
#include <foundation/ModuleExport.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <QGridLayout>

#include <dlfcn.h>

namespace {

// The module stays in memory once loaded, as it does in the program: Qt's
// meta-type registry keeps pointers to the page's record types, which must
// not dangle should a host free the library and load it again.
void PinModule()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&PinModule), &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void CreateModuleObject(SvrBusContext* pContext, const char*)
{
    PinModule();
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
