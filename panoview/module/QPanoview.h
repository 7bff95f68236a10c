#pragma once

// The module object of Panoview: relays the services' bus events as Qt
// signals (on the publishing thread; receivers connect queued or automatic)
// and builds the TV-wall page once, when the main window asks for
// "TvWallWidget", into the layout the request carries.

#include "PanoviewMetaTypes.h"

#include <foundation/HostEvents.h>
#include <foundation/SvrBusContext.h>

#include <QObject>
#include <QPointer>

#include <cstdint>

class QTvWallWidget;

namespace Panoview {

class QPanoview : public QObject {
    Q_OBJECT
public:
    explicit QPanoview(SvrBusContext* pContext);
    ~QPanoview() override;

    QTvWallWidget* Page() const { return m_pTvWallWidget; }

signals:
    void sgChannelsUpdated(long deviceId, int64_t uniqueId);
    void sgDeviceUpdated();
    void sgDeviceUpdatedEvent(long deviceId);
    void sgDeviceDeletedEvent(long deviceId, int64_t uniqueId);
    void sgDeviceLogoutEvent(long deviceId, int64_t uniqueId);
    void sgDeviceRealplayEvent(long deviceId);
    void sgGetDecodePolicy(Panolink::ITVWall::GetDecodePolicyEvent event);
    void sgSetDecodePolicy(Panolink::ITVWall::SetDecodePolicyEvent event);
    void sgGetSignalAdjust(Panolink::ITVWall::GetSignalAdjustEvent event);
    void sgListRemoteFile(Panolink::ITVWall::ListRemoteFileEvent event);
    void sgRemoveRemoteFiles(Panolink::ITVWall::RemoveRemoteFileEvent event);
    void sgUploadRemoteFile(Panolink::ITVWall::UploadRemoteFileEvent event);
    void sgGetTvWallBG(Panolink::ITVWall::GetTvWallBGEvent event);
    void sgSetTvWallBG(Panolink::ITVWall::SetTvWallBGEvent event);
    void sgFirstFrameEvent(Panolink::IRealPlay::FirstFrameEvent event);
    void sgStreamRefusedEvent(Panolink::IRealPlay::StreamRefusedEvent event);
    void sgGetOrgsAsyncEvent(Panoview::OrgBatch batch);
    void sgnGetPrePlanDetailsEvent(Panolink::IPrePlan::GetPrePlanDetailsEvent event);
    void sgnGetPrePlanTourEvent(Panolink::IPrePlan::GetPrePlanTourEvent event);
    void sgnGetPrePlanTourStatusEvent(Panolink::IPrePlan::GetPrePlanTourStatusEvent event);
    void sgnSavePrePlanEvent(Panolink::IPrePlan::SavePrePlanEvent event);
    void sgnAddCombinePrePlanEvent(Panolink::IPrePlan::AddCombinePrePlanEvent event);
    void sgnDeletePrePlanEvent(Panolink::IPrePlan::DeletePrePlanEvent event);
    void sgnDeleteAllPrePlanEvent(Panolink::IPrePlan::DeleteAllPrePlanEvent event);
    void sgnModifyPrePlanNameEvent(Panolink::IPrePlan::ModifyPrePlanNameEvent event);
    void sgnModefyPrePlanCtrIDEvent(Panolink::IPrePlan::ModefyPrePlanCtrIDEvent event);
    void sgnReplacePrePlanEvent(Panolink::IPrePlan::ReplacePrePlanEvent event);
    void sgnLoadPrePlansEvent(Panolink::IPrePlan::LoadPrePlansEvent event);
    void sgnStartPrePlanTourEvent(Panolink::IPrePlan::StartPrePlanTourEvent event);
    void sgnStopPrePlanTourEvent(Panolink::IPrePlan::StopPrePlanTourEvent event);
    void sgGetTvWallUpdateStatus(long deviceId, int tvwallId, bool bUpdate);
    void loadEvent();

private:
    void onSubModuleEvent(const Panoview::SubModuleEvent& event);
    template <typename E, typename F>
    void Relay(F&& emitter);

    SvrBusContext* m_pContext;
    // Belongs to the main window's page once added to its layout, which may
    // destroy it before this object goes.
    QPointer<QTvWallWidget> m_pTvWallWidget;
};

// The one module object, set by its creator; read by the page's pieces to
// connect to its relays.
extern QPanoview* g_pPanoview;

} // namespace Panoview
