// Pre-plans kept on the decoder as collections: list, details (with the
// combined plans), load, current plan, save, replace, delete, rename, control
// id, and the synchronous list and load of the home page.
#include "PrePlanNetSDK.h"

#include "PrePlanNetRoom.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <toolgrain/Util.h>
#include <vqnetsdk/VqNetWall.h>

#include <cstring>
#include <optional>

using UTIL::CUtil;

namespace Panolink {

namespace {

// Hands back the SDK's raw result, where 0 means refused; the callers turn it into their own
// success value. The request record borrows the name's characters, so planName has to live until
// the call returns.
int LoadCollection(long deviceId, int tvWallId, const std::string& planName)
{
    VQ_IN_LOAD_COLLECTION in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    in.pszName = planName.c_str();
    VQ_OUT_RESULT out{};
    out.dwSize = sizeof out;
    return VQNET_LoadMonitorWallCollection(deviceId, &in, &out, PrePlanWait::kCall);
}

// Serves both save and replace, which differ in the wait they pass: 10000 ms for a save, 5000 ms
// for a replace. Like the load, it returns the raw result, not the 0 / -1 of the class's methods.
int SaveCollection(long deviceId, int tvWallId, const std::string& planName, const std::string& ctrlId, int planType,
                   int waitMs)
{
    VQ_IN_SAVE_COLLECTION in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    in.pszName = planName.c_str();
    in.pszControlID = ctrlId.c_str();
    in.nType = planType;
    VQ_OUT_RESULT out{};
    out.dwSize = sizeof out;
    return VQNET_SaveMonitorWallCollection(deviceId, &in, &out, waitMs);
}

// A null new name deletes the collection.
int RenameCollection(long deviceId, int tvWallId, const std::string& planName, const std::string* newName, int waitMs)
{
    VQ_IN_RENAME_COLLECTION in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    in.pszName = planName.c_str();
    // The choice between rename and delete hangs on the pointer, not on the text: an empty new
    // name still gives a non-null pointer and goes out as a rename.
    in.pszNewName = newName ? newName->c_str() : nullptr;
    VQ_OUT_RESULT out{};
    out.dwSize = sizeof out;
    return VQNET_RenameMonitorWallCollection(deviceId, &in, &out, waitMs);
}

} // namespace

// Uses the same wall lane as delete, rename and the control id change, so a list asked for after
// one of them takes its turn behind it.
int CPrePlanNetSDK::getPrePlanBasicInfos(long deviceId, int tvWallId)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId) -> std::optional<IPrePlan::GetPrePlanBasicInfosEvent> {
            IPrePlan::GetPrePlanBasicInfosEvent event;
            event.deviceId = deviceId;
            // A failed read gives no event at all, whereas the details read answers with success
            // set to false. A list that is merely empty still gives an event, with no plans in it.
            if (self->listCollections(deviceId, tvWallId, &event.plans) != 0)
                return std::nullopt;
            return event;
        },
        deviceId, tvWallId);
}

int CPrePlanNetSDK::getPrePlanDetails(long deviceId, int tvWallId)
{
    return postDetails(deviceId, tvWallId, false);
}

int CPrePlanNetSDK::getPrePlanDetailsWithCombine(long deviceId, int tvWallId)
{
    return postDetails(deviceId, tvWallId, true);
}

// One task serves both detail requests; withCombine decides whether the combined-plan map is read
// as well. That map read comes second, because the merge builds combined plans out of the
// collections already in event.plans.
int CPrePlanNetSDK::postDetails(long deviceId, int tvWallId, bool withCombine)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId, bool withCombine) {
            IPrePlan::GetPrePlanDetailsEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.success = self->getCollectionDetails(deviceId, tvWallId, &event.plans) == 0;
            // The map is read into a list of its own, with the wall id as the configuration
            // channel. If that read fails the event keeps its success value and just lacks the
            // combined plans; if the collections failed, event.plans is empty and the merge does
            // nothing.
            std::vector<PrePlanBasicInfo_t> combined;
            if (withCombine && self->getCombinePrePlans(deviceId, &combined, tvWallId, 0) == 0)
                mergeCombinePrePlans(combined, &event.plans);
            return event;
        },
        deviceId, tvWallId, withCombine);
}

// The decoder finds the plan by its name alone. The plan argument serves only to work out, from
// its screens, which lanes the request must wait for; neither it nor the control id reaches the
// device.
int CPrePlanNetSDK::loadPrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* /*ctrlId*/,
                                PrePlanInfo_t plan, unsigned requestId)
{
    // The wall's blocks take the plan's windows: after what was asked of them before.
    return m_tasks.PostRequest(
        PlanLanes(deviceId, tvWallId, plan.layout.screens), PlanAfterLanes(deviceId, plan.layout.screens),
        requestId, this,
        [](CPrePlanNetSDK*, int planType, long deviceId, int tvWallId, const std::string& planName,
           unsigned requestId) {
            IPrePlan::LoadPrePlansEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.planType = planType;
            event.requestId = requestId;
            // Any non-zero result counts as loaded. The request id goes back in the event so that
            // the caller can match the answer to its request.
            event.success = LoadCollection(deviceId, tvWallId, planName) != 0;
            return event;
        },
        planType, deviceId, tvWallId, planName, requestId);
}

// Posted without a lane, unlike the loads and saves, so its answer is not tied to the order of a
// plan change posted just before it.
int CPrePlanNetSDK::getCurrentPrePlan(long deviceId, int tvWallId, int /*unused*/)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK*, long deviceId, int tvWallId) -> std::optional<IPrePlan::GetCurrentPrePlanEvent> {
            VQ_IN_COLLECTION_TOUR_STATE in{};
            in.dwSize = sizeof in;
            in.nWallID = tvWallId;
            VQ_OUT_COLLECTION_TOUR_STATE out{};
            out.dwSize = sizeof out;
            // The state record nested in the answer carries a size of its own; setting the outer
            // size does not cover it.
            out.stuInfo.dwSize = sizeof out.stuInfo;
            if (!VQNET_OperateCollectionTour(deviceId, VQ_COLLECTION_TOUR_STATE, &in, &out, PrePlanWait::kCall))
                return std::nullopt;
            IPrePlan::GetCurrentPrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            // A name that fills the whole field has no NUL behind it, so the length is capped at
            // the field's size instead of being left to a plain C string read.
            event.current.planName =
                std::string(out.stuInfo.szCurrent, strnlen(out.stuInfo.szCurrent, sizeof out.stuInfo.szCurrent));
            // State 1 alone is reported as touring; every other value the device gives becomes 0.
            event.current.touring = out.nState == 1 ? 1 : 0;
            return event;
        },
        deviceId, tvWallId);
}

// Saves in two steps within one task: store the wall under the name, then list the collections to
// learn the control id the device gave the plan. The plan argument is used for its screens' lanes
// only; its windows are not sent.
int CPrePlanNetSDK::savePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                                const std::string& ctrlId, PrePlanInfo_t plan, unsigned requestId)
{
    // The decoder stores its wall as it stands: after the window requests asked before.
    return m_tasks.PostRequest(
        PlanLanes(deviceId, tvWallId, plan.layout.screens), PlanAfterLanes(deviceId, plan.layout.screens),
        requestId, this,
        [](CPrePlanNetSDK* self, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& ctrlId, unsigned requestId) {
            IPrePlan::SavePrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.ctrlId = ctrlId;
            event.planType = planType;
            event.requestId = requestId;
            // Must come before the listing below, which would otherwise not yet hold the new plan.
            // The save waits up to 10000 ms and the listing up to 20000 ms more, so this task can
            // hold its lanes for about 30 seconds.
            event.success = SaveCollection(deviceId, tvWallId, planName, ctrlId, planType, PrePlanWait::kSave) != 0;
            if (event.success) {
                // The device may number the plan itself: answer the id it lists.
                std::vector<PrePlanBasicInfo_t> listed;
                if (self->listCollections(deviceId, tvWallId, &listed) == 0)
                    for (const PrePlanBasicInfo_t& entry : listed)
                        if (entry.planName == planName) {
                            // The first entry of that name wins. Saved as "A" with id "5" and
                            // listed with id "7", the event answers "7"; if the listing fails or
                            // lacks the name, the requested "5" stays and the save still counts as
                            // successful.
                            event.ctrlId = entry.ctrlId;
                            break;
                        }
            }
            return event;
        },
        planType, deviceId, tvWallId, planName, ctrlId, requestId);
}

int CPrePlanNetSDK::savePrePlanEx(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                                  PrePlanInfo_t plan)
{
    // A std::string cannot be built from a null pointer, so null texts become empty ones here. The
    // request id is fixed at 0, as callers of this form have none to give.
    return savePrePlan(planType, deviceId, tvWallId, planName ? planName : "", ctrlId ? ctrlId : "", plan, 0);
}

// Makes the same device call as savePrePlan, under the name the caller gives, but waits half as
// long and does not list afterwards: the event repeats the caller's control id as it came.
int CPrePlanNetSDK::replacePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                                   PrePlanInfo_t plan, unsigned requestId)
{
    // The decoder stores its wall as it stands: after the window requests asked before.
    return m_tasks.PostRequest(
        PlanLanes(deviceId, tvWallId, plan.layout.screens), PlanAfterLanes(deviceId, plan.layout.screens),
        requestId, this,
        [](CPrePlanNetSDK*, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& ctrlId, unsigned requestId) {
            IPrePlan::ReplacePrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.ctrlId = ctrlId;
            event.planType = planType;
            event.requestId = requestId;
            event.success = SaveCollection(deviceId, tvWallId, planName, ctrlId, planType, PrePlanWait::kCall) != 0;
            return event;
        },
        planType, deviceId, tvWallId, planName, ctrlId, requestId);
}

int CPrePlanNetSDK::deletePrePlan(int planType, long deviceId, int tvWallId, const char* planName,
                                  const char* /*ctrlId*/)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanNetSDK*, int planType, long deviceId, int tvWallId, const std::string& planName) {
            IPrePlan::DeletePrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.planType = planType;
            // The device SDK is asked to delete through its rename call, with the null new name as
            // the sign. The plan is found by name; the control id plays no part.
            event.success = RenameCollection(deviceId, tvWallId, planName, nullptr, PrePlanWait::kSave) != 0;
            return event;
        },
        planType, deviceId, tvWallId, planName);
}

// Deletes the names one by one in a single task, and a refusal does not stop the rest. With A, B
// and C where B is refused, deletedNames holds A and C and allDeleted is false. Each delete may
// wait 10000 ms, so five names can keep the lane busy for 50 seconds.
int CPrePlanNetSDK::deleteAllPrePlan(int planType, long deviceId, int tvWallId, std::vector<std::string> planNames,
                                     std::vector<std::string> /*ctrlIds*/, unsigned requestId)
{
    return m_tasks.PostRequest(
        {PlanLane(deviceId, tvWallId)}, std::string(), requestId, this,
        [](CPrePlanNetSDK*, int planType, long deviceId, int tvWallId, const std::vector<std::string>& planNames,
           unsigned requestId) {
            IPrePlan::DeleteAllPrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planType = planType;
            event.requestId = requestId;
            // Starts true and is cleared by the first refusal, so an empty list of names answers
            // true without a call to the device.
            event.allDeleted = true;
            for (const std::string& name : planNames) {
                if (RenameCollection(deviceId, tvWallId, name, nullptr, PrePlanWait::kSave))
                    event.deletedNames.push_back(name);
                else
                    event.allDeleted = false;
            }
            return event;
        },
        planType, deviceId, tvWallId, planNames, requestId);
}

int CPrePlanNetSDK::modifyPrePlanName(int planType, long deviceId, int tvWallId, const char* oldName,
                                      const char* newName, const char* /*ctrlId*/)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanNetSDK*, int planType, long deviceId, int tvWallId, const std::string& oldName,
           const std::string& newName) {
            IPrePlan::ModifyPrePlanNameEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.oldName = oldName;
            event.newName = newName;
            event.planType = planType;
            // Passes the address of a live string, which is never null, so this path cannot turn
            // into a delete even when the new name is empty.
            event.success = RenameCollection(deviceId, tvWallId, oldName, &newName, PrePlanWait::kCall) != 0;
            return event;
        },
        planType, deviceId, tvWallId, oldName, newName);
}

// Fills the event's texts before checking their lengths, so a refusal names the plan and id it is
// about. The old control id is ignored: the device is given the plan's name and the new id.
int CPrePlanNetSDK::modefyPrePlanCtrID(int planType, long deviceId, int tvWallId, const char* planName,
                                       const char* /*oldCtrlId*/, const char* newCtrlId)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanNetSDK*, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& ctrlId) {
            IPrePlan::ModefyPrePlanCtrIDEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.ctrlId = ctrlId;
            event.planType = planType;
            // The record has no room for them: refuse, and say so, so the page leaves its edit mode.
            if (planName.size() >= static_cast<std::size_t>(PrePlanRoom::kNameRoom) ||
                ctrlId.size() >= static_cast<std::size_t>(PrePlanRoom::kCtrlIdRoom)) {
                Foundation::Log(Foundation::LogLevel::Warning, "Input params out of range");
                return event;
            }
            // From here the name has at most 127 bytes and the id at most 7, which leaves one byte
            // for the NUL in rooms of 128 and 8.
            VQ_IN_SPLIT_SET_CONTROL_ID in{};
            in.dwSize = sizeof in;
            in.nWallID = tvWallId;
            CUtil::memcpy_x(in.szName, planName);
            CUtil::memcpy_x(in.szControlID, ctrlId);
            in.szControlID[sizeof in.szControlID - 1] = '\0';
            VQ_OUT_RESULT out{};
            out.dwSize = sizeof out;
            // Here a result of exactly 1 is success, a stricter test than the non-zero one used
            // for save, load and rename.
            event.success =
                VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_SET_CONTROL_ID, &in, &out, PrePlanWait::kSave) == 1;
            return event;
        },
        planType, deviceId, tvWallId, planName, newCtrlId);
}

// Needs the same device and wall as the request it gives up, because the lane is derived from
// them. Returns 0 in every case, so the caller cannot tell from it whether the request was still
// waiting.
int CPrePlanNetSDK::giveUpRequest(long deviceId, int tvWallId, unsigned requestId)
{
    m_tasks.GiveUp(PlanLane(deviceId, tvWallId), requestId);
    return 0;
}

// Runs on the caller's thread, outside the task lanes, and may block for up to 80 seconds: 20000
// ms for the list and 60000 ms for the map. Both reads append to plans, so what the caller left in
// it stays in front.
int CPrePlanNetSDK::syncGetPrePlanBasicInfos(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans)
{
    if (!plans)
        return -1;
    const int result = listCollections(deviceId, tvWallId, plans);
    // The map's result is dropped on purpose of the return value, which speaks for the collection
    // list alone; without the map the list just has no combined plans.
    getCombinePrePlans(deviceId, plans, tvWallId, 0);
    return result == 0 ? 0 : -1;
}

// Loads on the caller's thread, not in the wall's lane, so it is not ordered against posted plan
// requests. The outcome goes out twice: as the same event a posted load gives, published before
// the return, and as the return value. A null name is sent as an empty one.
int CPrePlanNetSDK::syncLoadPrePlan(long deviceId, int tvWallId, const char* planName, int /*taskId*/)
{
    const std::string name = planName ? planName : "";
    const int result = LoadCollection(deviceId, tvWallId, name);
    IPrePlan::LoadPrePlansEvent event;
    event.deviceId = deviceId;
    event.tvWallId = tvWallId;
    event.planName = name;
    // The call takes no plan type, so the event reports the fixed type 1.
    event.planType = 1;
    event.success = result != 0;
    if (m_context.pEventBus)
        m_context.pEventBus->Publish(event);
    // The return value is 0 for a result of exactly 1, while the event's success accepts any
    // non-zero result.
    return result == 1 ? 0 : -1;
}

} // namespace Panolink
