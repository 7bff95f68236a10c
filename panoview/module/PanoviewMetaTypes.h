#pragma once

// The record types that travel whole through the module's queued signals,
// declared once for Qt's meta-type system. Registered by name (the qualified
// type name) before the first queued connection that carries them.

#include <foundation/HandOff.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/tvwall/IPrePlan.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/TVWallRecords.h>

#include <QMetaType>

#include <cstdint>
#include <memory>
#include <vector>

namespace Panoview {

// One batch of a platform's organisation, made once on the publishing thread:
// the GUI thread takes a shared batch instead of copying each, as a platform
// may send thousands of them at once. A HandOff, so that the thread sanitizer
// sees the batch made before the GUI thread reads and releases it.
using OrgBatch = Foundation::HandOff<DeviceMgr::GetOrgsAsyncEvent>;

} // namespace Panoview


Q_DECLARE_METATYPE(Panolink::ITVWall::GetTVWallInfoEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetTVWallSceneEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetSingleTVWallEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::OpenWindowEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::CloseWindowEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::MoveWindowEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::SetWindowTopEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::SetWindowBottomEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::SetOSDEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetOSDEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetWindowSourceEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetWindowTourSourceEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::QueryWindowTourStatusEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::EnableWindowTourEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::AudioStatusEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetMeetingModeEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::WindowTourNotifyEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetWindowInfoEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetLockStatusEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetDockStatusEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetTvWallLockEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::TvWallSplitEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::TVWallSceneNotifyEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::DisplayOutputScreenEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetDecodePolicyEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::SetDecodePolicyEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetSignalAdjustEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::ListRemoteFileEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::RemoveRemoteFileEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::UploadRemoteFileEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::GetTvWallBGEvent)
Q_DECLARE_METATYPE(Panolink::ITVWall::SetTvWallBGEvent)
Q_DECLARE_METATYPE(Panolink::IRealPlay::FirstFrameEvent)
Q_DECLARE_METATYPE(Panolink::IRealPlay::StreamRefusedEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::GetPrePlanDetailsEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::GetPrePlanTourEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::GetPrePlanTourStatusEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::SavePrePlanEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::AddCombinePrePlanEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::DeletePrePlanEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::DeleteAllPrePlanEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::ModifyPrePlanNameEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::ModefyPrePlanCtrIDEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::ReplacePrePlanEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::LoadPrePlansEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::StartPrePlanTourEvent)
Q_DECLARE_METATYPE(Panolink::IPrePlan::StopPrePlanTourEvent)
Q_DECLARE_METATYPE(DeviceMgr::GetOrgsAsyncEvent)
Q_DECLARE_METATYPE(Panoview::OrgBatch)
Q_DECLARE_METATYPE(std::vector<Panolink::TVWallScene_t>)
Q_DECLARE_METATYPE(Panolink::OSDInfo_t)
Q_DECLARE_METATYPE(std::vector<Panolink::OSDInfo_t>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace Panoview {

// Registers every type above under its qualified name ("int64_t" too). Once;
// later calls do nothing. GUI thread.
void RegisterPanoviewMetaTypes();

} // namespace Panoview
