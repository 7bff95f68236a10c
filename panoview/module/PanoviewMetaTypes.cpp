/*
 * Makes the bus records known to Qt so that they can be arguments of queued signals: a queued
 * connection keeps copies of its arguments in an event, and Qt needs a type's meta-type to copy
 * and destroy them. The whole list runs inside the initialiser of one static variable, and
 * QPanoview's constructor calls the function before it subscribes to the bus.
 */
#include "PanoviewMetaTypes.h"

#include <formkit/TVWall/NxTVWallRecords.h>

namespace Panoview {

void RegisterPanoviewMetaTypes()
{
    // The language runs a local static's initialiser once, even if two threads arrive together;
    // the second waits for the first to finish. The returned true only gives the variable a value,
    // and the cast to void after the lambda keeps the compiler from reporting it as unused.
    static const bool s_bRegistered = [] {
        // int64_t is a typedef, while moc records parameter types as they are spelled. Registering
        // that spelling lets Qt find the type when it looks it up by name.
        qRegisterMetaType<int64_t>("int64_t");
        // The calls without a name take it from the matching Q_DECLARE_METATYPE in the header, so
        // the two lists have to stay in step.
        qRegisterMetaType<Panolink::ITVWall::GetTVWallInfoEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetTVWallSceneEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetSingleTVWallEvent>();
        qRegisterMetaType<Panolink::ITVWall::OpenWindowEvent>();
        qRegisterMetaType<Panolink::ITVWall::CloseWindowEvent>();
        qRegisterMetaType<Panolink::ITVWall::MoveWindowEvent>();
        qRegisterMetaType<Panolink::ITVWall::SetWindowTopEvent>();
        qRegisterMetaType<Panolink::ITVWall::SetWindowBottomEvent>();
        qRegisterMetaType<Panolink::ITVWall::SetOSDEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetOSDEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetWindowSourceEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetWindowTourSourceEvent>();
        qRegisterMetaType<Panolink::ITVWall::QueryWindowTourStatusEvent>();
        qRegisterMetaType<Panolink::ITVWall::EnableWindowTourEvent>();
        qRegisterMetaType<Panolink::ITVWall::AudioStatusEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetMeetingModeEvent>();
        qRegisterMetaType<Panolink::ITVWall::WindowTourNotifyEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetWindowInfoEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetLockStatusEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetDockStatusEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetTvWallLockEvent>();
        qRegisterMetaType<Panolink::ITVWall::TvWallSplitEvent>();
        qRegisterMetaType<Panolink::ITVWall::TVWallSceneNotifyEvent>();
        qRegisterMetaType<Panolink::ITVWall::DisplayOutputScreenEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetDecodePolicyEvent>();
        qRegisterMetaType<Panolink::ITVWall::SetDecodePolicyEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetSignalAdjustEvent>();
        qRegisterMetaType<Panolink::ITVWall::ListRemoteFileEvent>();
        qRegisterMetaType<Panolink::ITVWall::RemoveRemoteFileEvent>();
        qRegisterMetaType<Panolink::ITVWall::UploadRemoteFileEvent>();
        qRegisterMetaType<Panolink::ITVWall::GetTvWallBGEvent>();
        qRegisterMetaType<Panolink::ITVWall::SetTvWallBGEvent>();
        qRegisterMetaType<Panolink::IRealPlay::FirstFrameEvent>();
        qRegisterMetaType<Panolink::IRealPlay::StreamRefusedEvent>();
        qRegisterMetaType<Panolink::IPrePlan::GetPrePlanDetailsEvent>();
        qRegisterMetaType<Panolink::IPrePlan::GetPrePlanTourEvent>();
        qRegisterMetaType<Panolink::IPrePlan::GetPrePlanTourStatusEvent>();
        qRegisterMetaType<Panolink::IPrePlan::SavePrePlanEvent>();
        qRegisterMetaType<Panolink::IPrePlan::AddCombinePrePlanEvent>();
        qRegisterMetaType<Panolink::IPrePlan::DeletePrePlanEvent>();
        qRegisterMetaType<Panolink::IPrePlan::DeleteAllPrePlanEvent>();
        qRegisterMetaType<Panolink::IPrePlan::ModifyPrePlanNameEvent>();
        qRegisterMetaType<Panolink::IPrePlan::ModefyPrePlanCtrIDEvent>();
        qRegisterMetaType<Panolink::IPrePlan::ReplacePrePlanEvent>();
        qRegisterMetaType<Panolink::IPrePlan::LoadPrePlansEvent>();
        qRegisterMetaType<Panolink::IPrePlan::StartPrePlanTourEvent>();
        qRegisterMetaType<Panolink::IPrePlan::StopPrePlanTourEvent>();
        qRegisterMetaType<DeviceMgr::GetOrgsAsyncEvent>();
        // OrgBatch is an alias of a HandOff template; the explicit name keeps it known by the
        // alias rather than by the template's full spelling.
        qRegisterMetaType<Panoview::OrgBatch>("Panoview::OrgBatch");
        // The same vector type is registered under two spellings: here without the Panolink
        // qualifier, and on the next line under the qualified name that the header declares.
        qRegisterMetaType<std::vector<Panolink::TVWallScene_t>>("std::vector<TVWallScene_t>");
        qRegisterMetaType<std::vector<Panolink::TVWallScene_t>>();
        qRegisterMetaType<Panolink::OSDInfo_t>();
        qRegisterMetaType<std::vector<Panolink::OSDInfo_t>>();
        qRegisterMetaType<std::vector<int>>();
        // Inside the lambda, so this registration too runs from here just once.
        NXGUI::RegisterWallMetaTypes();
        return true;
    }();
    (void)s_bRegistered;
}

} // namespace Panoview
