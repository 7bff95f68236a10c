#include "QClimora.h"

#include "QAmbixMainWidget.h"

#include <foundation/EventBus.h>
#include <foundation/ModuleExport.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <QGridLayout>

namespace {

void CreateClimora(SvrBusContext* pContext, const char*)
{
    Foundation::PinModule(); // the page registers Qt meta-types
    auto* pClimora = new QClimora(pContext);
    pContext->RegisterObject("class QClimora", boost::any(boost::shared_ptr<QClimora>(pClimora)));
}
VELMORA_REGISTER_IMPL_OBJECT(CreateClimora);

} // namespace

QClimora::QClimora(SvrBusContext* pContext, QWidget* parent) : QWidget(parent), m_pContext(pContext)
{
    if (!m_pContext || !m_pContext->pEventBus)
        return;
    m_pContext->pEventBus->Subscribe<Panoview::SubModuleEvent>(
        [this](const Panoview::SubModuleEvent& event) { onSubModuleEvent(event); });
    m_pContext->pEventBus->Subscribe<DeviceMgr::AmbixDeviceUpdatedEvent>(
        [this](const DeviceMgr::AmbixDeviceUpdatedEvent& event) { onAmbixDeviceUpdatedEvent(event); });
}

// The bus drops every subscription before it releases this object; a page
// still alive then (the main window was not destroyed first) goes with it.
QClimora::~QClimora()
{
    delete m_pPage.data();
}

void QClimora::onSubModuleEvent(const Panoview::SubModuleEvent& event)
{
    if (m_pPage || event.strModuleName != "EnvironmentWidget")
        return;
    QWidget* parent = event.pLayout ? event.pLayout->parentWidget() : nullptr;
    auto* page = new QAmbixMainWidget(m_pContext, parent);
    m_pPage = page;
    connect(page, &QAmbixMainWidget::sgnPageDestroying, this, &QClimora::onPageDestroying, Qt::DirectConnection);
    {
        std::lock_guard<std::mutex> lock(m_mainWidgetMutex);
        m_pMainWidget = page;
    }
    connect(this, &QClimora::SignalEventListen, page, &QAmbixMainWidget::OnSlotEventListen, Qt::QueuedConnection);
    if (event.pLayout)
        event.pLayout->addWidget(page, 0, 0, 1, 1);
    // Queued: the page subscribes its own events once the start-up's page
    // requests are all handled (a callback must not subscribe).
    emit SignalEventListen();
}

void QClimora::onAmbixDeviceUpdatedEvent(const DeviceMgr::AmbixDeviceUpdatedEvent& event)
{
    std::lock_guard<std::mutex> lock(m_mainWidgetMutex);
    if (m_pMainWidget)
        m_pMainWidget->SetAmbixDevice(event.deviceId);
}

void QClimora::onPageDestroying()
{
    std::lock_guard<std::mutex> lock(m_mainWidgetMutex);
    m_pMainWidget = nullptr;
}
