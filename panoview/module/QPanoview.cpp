/*
 * Bridges the service event bus to Qt: one QObject subscribes to the bus events and re-emits them
 * as signals, so that widgets can listen without subscribing themselves. A creator function makes
 * the object, stores it in g_pPanoview and hands its ownership to the bus context. The constructor
 * registers the meta-types first and then subscribes, since an event may arrive as soon as a
 * subscription stands. SubModuleEvent is handled differently from the relayed events: it creates
 * the wall page, puts it in the layout it was given and starts its loading through a queued
 * signal.
 */
#include "QPanoview.h"

#include "page/QTvWallWidget.h"

#include <foundation/EventBus.h>
#include <foundation/ModuleExport.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <QGridLayout>

namespace Panoview {

// Does not own the object: the creator sets it and the destructor clears it, so it is null before
// the one and after the other.
QPanoview* g_pPanoview = nullptr;

namespace {

// One module object: a second run of the creators (LoadImplObjects called
// again) makes no second object subscribed beside the first.
void CreateQPanoview(SvrBusContext* pContext, const char*)
{
    if (g_pPanoview)
        return;
    Foundation::PinModule(); // the page registers Qt meta-types
    auto* pPanoview = new QPanoview(pContext);
    g_pPanoview = pPanoview;
    // The shared_ptr takes over ownership, so the raw pointers must not be deleted elsewhere.
    // boost::any matches exact types: a reader has to cast to boost::shared_ptr<QPanoview>.
    if (pContext)
        pContext->RegisterObject("Panoview", boost::any(boost::shared_ptr<QPanoview>(pPanoview)));
}
VELMORA_REGISTER_IMPL_OBJECT(CreateQPanoview);

// The device events carry the low 32 bits of a unique id; the relays widen
// them with sign.
int64_t WidenUniqueId(long uniqueId)
{
    // long is 32 bits on Windows and 64 on most other 64-bit platforms; narrowing first gives the
    // same id on both. A 64-bit 4294967295 becomes -1, and 4294967301 becomes 5.
    return static_cast<int64_t>(static_cast<int32_t>(uniqueId));
}

} // namespace

// Names the event type explicitly and lets the handler's type be deduced. It uses the context and
// the bus unchecked, so the constructor tests both before its first call.
template <typename E, typename F>
void QPanoview::Relay(F&& emitter)
{
    m_pContext->pEventBus->Subscribe<E>(std::forward<F>(emitter));
}

QPanoview::QPanoview(SvrBusContext* pContext) : QObject(nullptr), m_pContext(pContext)
{
    RegisterPanoviewMetaTypes();
    // Without a context or a bus the object still exists, but it relays nothing and no event can
    // make it create the page.
    if (!m_pContext || !m_pContext->pEventBus)
        return;
    using Panolink::IPrePlan;
    using Panolink::IRealPlay;
    using Panolink::ITVWall;
    // The subscriptions live as long as the bus: it drops them all before it
    // releases its objects, this one included.
    Relay<Panoview::SubModuleEvent>([this](const Panoview::SubModuleEvent& e) { onSubModuleEvent(e); });
    // One event gives two signals: a bare one for receivers that refresh regardless of the device,
    // and one that carries the device's id.
    Relay<DeviceMgr::DeviceUpdatedEvent>([this](const DeviceMgr::DeviceUpdatedEvent& e) {
        emit sgDeviceUpdated();
        emit sgDeviceUpdatedEvent(e.deviceId);
    });
    Relay<DeviceMgr::DeviceDeletedEvent>([this](const DeviceMgr::DeviceDeletedEvent& e) {
        emit sgDeviceDeletedEvent(e.deviceId, WidenUniqueId(e.uniqueId));
    });
    Relay<DeviceMgr::DeviceLogoutEvent>([this](const DeviceMgr::DeviceLogoutEvent& e) {
        emit sgDeviceLogoutEvent(e.deviceId, WidenUniqueId(e.uniqueId));
    });
    Relay<DeviceMgr::DeviceRealplayEvent>(
        [this](const DeviceMgr::DeviceRealplayEvent& e) { emit sgDeviceRealplayEvent(e.deviceId); });
    Relay<DeviceMgr::IDevice::ChannelsUpdatedEvent>([this](const DeviceMgr::IDevice::ChannelsUpdatedEvent& e) {
        emit sgChannelsUpdated(e.deviceId, WidenUniqueId(e.uniqueId));
    });
    Relay<ITVWall::GetDecodePolicyEvent>([this](const ITVWall::GetDecodePolicyEvent& e) { emit sgGetDecodePolicy(e); });
    Relay<ITVWall::SetDecodePolicyEvent>([this](const ITVWall::SetDecodePolicyEvent& e) { emit sgSetDecodePolicy(e); });
    Relay<ITVWall::GetSignalAdjustEvent>([this](const ITVWall::GetSignalAdjustEvent& e) { emit sgGetSignalAdjust(e); });
    Relay<ITVWall::ListRemoteFileEvent>([this](const ITVWall::ListRemoteFileEvent& e) { emit sgListRemoteFile(e); });
    Relay<ITVWall::RemoveRemoteFileEvent>(
        [this](const ITVWall::RemoveRemoteFileEvent& e) { emit sgRemoveRemoteFiles(e); });
    Relay<ITVWall::UploadRemoteFileEvent>(
        [this](const ITVWall::UploadRemoteFileEvent& e) { emit sgUploadRemoteFile(e); });
    Relay<ITVWall::GetTvWallBGEvent>([this](const ITVWall::GetTvWallBGEvent& e) { emit sgGetTvWallBG(e); });
    Relay<ITVWall::SetTvWallBGEvent>([this](const ITVWall::SetTvWallBGEvent& e) { emit sgSetTvWallBG(e); });
    // Sent as separate fields instead of as a record, which is why this type is not in the list of
    // registered meta-types.
    Relay<ITVWall::GetTvWallUpdateStatus>([this](const ITVWall::GetTvWallUpdateStatus& e) {
        emit sgGetTvWallUpdateStatus(e.deviceId, e.tvWallId, e.update);
    });
    Relay<IRealPlay::FirstFrameEvent>([this](const IRealPlay::FirstFrameEvent& e) { emit sgFirstFrameEvent(e); });
    Relay<IRealPlay::StreamRefusedEvent>(
        [this](const IRealPlay::StreamRefusedEvent& e) { emit sgStreamRefusedEvent(e); });
    // The batch is made once, before the emit, so however many receivers are connected they are
    // handed the same one.
    Relay<DeviceMgr::GetOrgsAsyncEvent>(
        [this](const DeviceMgr::GetOrgsAsyncEvent& e) { emit sgGetOrgsAsyncEvent(Panoview::OrgBatch::Make(e)); });
    Relay<IPrePlan::GetPrePlanDetailsEvent>(
        [this](const IPrePlan::GetPrePlanDetailsEvent& e) { emit sgnGetPrePlanDetailsEvent(e); });
    Relay<IPrePlan::GetPrePlanTourEvent>([this](const IPrePlan::GetPrePlanTourEvent& e) { emit sgnGetPrePlanTourEvent(e); });
    Relay<IPrePlan::GetPrePlanTourStatusEvent>(
        [this](const IPrePlan::GetPrePlanTourStatusEvent& e) { emit sgnGetPrePlanTourStatusEvent(e); });
    Relay<IPrePlan::SavePrePlanEvent>([this](const IPrePlan::SavePrePlanEvent& e) { emit sgnSavePrePlanEvent(e); });
    Relay<IPrePlan::AddCombinePrePlanEvent>(
        [this](const IPrePlan::AddCombinePrePlanEvent& e) { emit sgnAddCombinePrePlanEvent(e); });
    Relay<IPrePlan::DeletePrePlanEvent>([this](const IPrePlan::DeletePrePlanEvent& e) { emit sgnDeletePrePlanEvent(e); });
    Relay<IPrePlan::DeleteAllPrePlanEvent>(
        [this](const IPrePlan::DeleteAllPrePlanEvent& e) { emit sgnDeleteAllPrePlanEvent(e); });
    Relay<IPrePlan::ModifyPrePlanNameEvent>(
        [this](const IPrePlan::ModifyPrePlanNameEvent& e) { emit sgnModifyPrePlanNameEvent(e); });
    Relay<IPrePlan::ModefyPrePlanCtrIDEvent>(
        [this](const IPrePlan::ModefyPrePlanCtrIDEvent& e) { emit sgnModefyPrePlanCtrIDEvent(e); });
    Relay<IPrePlan::ReplacePrePlanEvent>([this](const IPrePlan::ReplacePrePlanEvent& e) { emit sgnReplacePrePlanEvent(e); });
    Relay<IPrePlan::LoadPrePlansEvent>([this](const IPrePlan::LoadPrePlansEvent& e) { emit sgnLoadPrePlansEvent(e); });
    Relay<IPrePlan::StartPrePlanTourEvent>(
        [this](const IPrePlan::StartPrePlanTourEvent& e) { emit sgnStartPrePlanTourEvent(e); });
    Relay<IPrePlan::StopPrePlanTourEvent>(
        [this](const IPrePlan::StopPrePlanTourEvent& e) { emit sgnStopPrePlanTourEvent(e); });
    // A different record type from the ITVWall one of the same name, feeding the same signal;
    // receivers cannot tell which service sent it.
    Relay<IPrePlan::GetTvWallUpdateStatus>([this](const IPrePlan::GetTvWallUpdateStatus& e) {
        emit sgGetTvWallUpdateStatus(e.deviceId, e.tvWallId, e.update);
    });
}

QPanoview::~QPanoview()
{
    // Tested so that destroying some other instance leaves the pointer to the current one in
    // place. Deleting the page afterwards is harmless to its parent, as a QObject takes itself off
    // its parent's list of children, and deleting null does nothing.
    if (g_pPanoview == this)
        g_pPanoview = nullptr;
    // The main window may have destroyed the page with itself already.
    delete m_pTvWallWidget.data();
}

// Runs inside the main window's publication, under the bus lock: the page
// subscribes its own events a loop turn later (loadEvent is queued).
void QPanoview::onSubModuleEvent(const Panoview::SubModuleEvent& event)
{
    // Events for other modules are ignored, and so is a repeated one while the page exists: the
    // page stays in its first layout.
    if (event.strModuleName != "TvWallWidget" || m_pTvWallWidget)
        return;
    // Null when there is no layout or the layout is not set on a widget yet; the page then starts
    // without a parent.
    QWidget* pParent = event.pLayout ? event.pLayout->parentWidget() : nullptr;
    m_pTvWallWidget = new QTvWallWidget(m_pContext, pParent);
    // Connected before the emit below, as a signal emitted with no connection is simply lost.
    connect(this, &QPanoview::loadEvent, m_pTvWallWidget.data(), &QTvWallWidget::sltLoadEvent, Qt::QueuedConnection);
    if (event.pLayout)
        event.pLayout->addWidget(m_pTvWallWidget, 0, 0, 1, 1);
    // Last, when the page is already in its layout. This only posts the call; sltLoadEvent runs
    // once control is back in the event loop.
    emit loadEvent();
}

} // namespace Panoview
