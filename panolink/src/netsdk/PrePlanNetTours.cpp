// Combined plans ("MonitorWallCollectionMap") and the wall's collection tour
// ("MonitorWallCollectionTour", its switch, state and notifications).
#include "PrePlanNetSDK.h"

#include "../FailedAnswer.h"
#include "NetLog.h"
#include "NetRecords.h"
#include "PrePlanNetRoom.h"
#include "VendorArray.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <toolgrain/Util.h>
#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetErrors.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <climits>
#include <cstdint>
#include <optional>

using UTIL::CUtil;

namespace Panolink {

namespace {

// The tour switch's state query: false when the device refused.
bool TourState(long deviceId, int tvWallId, int waitMs, VQ_OUT_COLLECTION_TOUR_STATE* out)
{
    VQ_IN_COLLECTION_TOUR_STATE in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    *out = VQ_OUT_COLLECTION_TOUR_STATE{};
    // The sizes go in after the reset, which would otherwise clear them, and the nested stuInfo
    // carries one of its own besides the outer record's.
    out->dwSize = sizeof *out;
    out->stuInfo.dwSize = sizeof out->stuInfo;
    return VQNET_OperateCollectionTour(deviceId, VQ_COLLECTION_TOUR_STATE, &in, out, waitMs) != 0;
}

// Counts bytes, not characters, and takes the limit itself as fitting: with 31 bytes, ten
// three-byte characters (30) pass and eleven (33) do not.
bool FitsCombinedText(const std::string& text)
{
    return text.size() <= static_cast<std::size_t>(PrePlanRoom::kCombinedText);
}

} // namespace

// Queued on the wall's lane, the one addCombinePrePlan names too, whereas the tour requests below
// use Post without a lane. A failed read still answers, with success false.
int CPrePlanNetSDK::getCombinePrePlanInfo(long deviceId, int tvWallId, int /*unused*/)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId) {
            IPrePlan::GetCombinePrePlanInfoEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.success = self->getCombinePrePlans(deviceId, &event.plans, tvWallId, 0) == 0;
            return event;
        },
        deviceId, tvWallId);
}

// Reads the whole map, appends one item to the wall's entry, packs the map to text and writes it
// back, then reads the wall's plans again for the stored id. An early return answers with success
// false; errorCode is then the bad-parameter code for the checks and a full wall, 0 for lack of
// memory, and the SDK's last error for a failed read or packing.
int CPrePlanNetSDK::addCombinePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                                      const std::string& ctrlId, const std::string& videoPlanName,
                                      const std::string& additionalPlanName, unsigned requestId)
{
    return m_tasks.PostRequest(
        {PlanLane(deviceId, tvWallId)}, std::string(), requestId, this,
        [](CPrePlanNetSDK* self, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& ctrlId, const std::string& videoPlanName, const std::string& additionalPlanName,
           unsigned requestId) {
            // Refused unless the device stores it: what the request could not
            // carry is refused as a bad parameter.
            auto event = FailedAnswer<IPrePlan::AddCombinePrePlanEvent>(Asked::Wall(deviceId, tvWallId, requestId),
                                                                        static_cast<unsigned>(VQ_ERR_INVALID_PARAM));
            event.planName = planName;
            event.videoPlanName = videoPlanName;
            event.additionalPlanName = additionalPlanName;
            event.ctrlId = ctrlId;
            event.planType = planType;
            // tvWallId indexes stuWalls directly, so it must lie from 0 to kMapWalls - 1; both
            // ends are checked before the lock is taken or the device is called.
            if (tvWallId < 0)
                return event;
            if (tvWallId >= PrePlanRoom::kMapWalls) {
                Foundation::Log(Foundation::LogLevel::Info, "[%s][%d] tvwallId greater than 16 \n", __FILE__, __LINE__);
                return event;
            }
            // Cut to their 31 bytes, the names would match no collection.
            if (!FitsCombinedText(planName) || !FitsCombinedText(ctrlId) || !FitsCombinedText(videoPlanName) ||
                !FitsCombinedText(additionalPlanName))
                return event;
            // Each addition rewrites the whole map: one at a time, or one loses the other.
            std::lock_guard<std::mutex> lock(self->m_combineMutex);
            VendorArray<VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO> map(1);
            if (!map.ok()) {
                Foundation::Log(Foundation::LogLevel::Info, "new VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO failed");
                event.errorCode = 0;
                return event;
            }
            // Channel -1 matches the -1 of the write below: what is read as a whole goes back as a
            // whole. Going on after a failed read would overwrite the other walls' plans.
            if (self->getCombineNewDevCfg(deviceId, map.get(), -1, 1) != 0) {
                event.errorCode = LastErrorCode();
                Foundation::Log(Foundation::LogLevel::Info, "[%s][%d] GetCombinePrePlanInfo failed\n", __FILE__,
                                __LINE__);
                return event;
            }
            VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL& wall = map[0].stuWalls[tvWallId];
            // The count is also the index of the next free item, so it is checked at both ends:
            // with nItemCount 3 the new plan goes to stuItems[3] and the count becomes 4; at
            // kCombinedItems there is no slot left. The bad-parameter code stays set.
            if (wall.nItemCount < 0 || wall.nItemCount >= PrePlanRoom::kCombinedItems)
                return event; // the wall entry is full
            VQ_CFG_MONITOR_WALL_COMBINED_ITEM& item = wall.stuItems[wall.nItemCount];
            CUtil::memcpy_x(item.szName, planName);
            CUtil::memcpy_x(item.szVideoPlan, videoPlanName);
            CUtil::memcpy_x(item.szAdditionalPlan, additionalPlanName);
            CUtil::memcpy_x(item.szControlID, ctrlId);
            ++wall.nItemCount;
            // The count is set to the full array so that it takes in the wall just changed, even
            // when the map read counted fewer walls.
            map[0].nWallCount = PrePlanRoom::kMapWalls;
            VendorArray<char> text(PrePlanRoom::kTextBytes);
            if (!text.ok()) {
                Foundation::Log(Foundation::LogLevel::Info, "new(std::nothrow) char[JSON_BUFFER_LEN] failed\n");
                event.errorCode = 0;
                return event;
            }
            if (!VQNET_PacketData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, map.get(), static_cast<uint32_t>(map.bytes()),
                                  text.get(), static_cast<uint32_t>(text.size()))) {
                Foundation::Log(Foundation::LogLevel::Info, "[%s][%d] VQNET_PacketData failed \n", __FILE__, __LINE__);
                event.errorCode = LastErrorCode();
                return event;
            }
            Foundation::Log(Foundation::LogLevel::Info,
                            "==========setCombineNewDevCfg Info : %s =========", text.get());
            int answer = 0;
            event.success =
                VQNET_SetDevConfig(deviceId, VQ_CFG_MONITOR_WALL_COLLECTION_MAP, -1, text.get(),
                                   static_cast<int>(text.size()), &answer, nullptr, PrePlanWait::kConfig) != 0;
            // Replaces the bad-parameter code set at the start, which would otherwise go out with
            // a stored plan.
            event.errorCode = event.success ? 0 : LastErrorCode();
            if (event.success) {
                // The device may number the plan itself: answer the id it stored.
                std::vector<PrePlanBasicInfo_t> stored;
                // Still under m_combineMutex, so no other addition of this back end comes between
                // the write and this read. If the read fails or no entry bears the name, the
                // answer keeps the requested ctrlId and stays a success, since the plan is stored;
                // of several entries with that name the first one listed counts.
                if (self->getCombinePrePlans(deviceId, &stored, tvWallId, 0) == 0)
                    for (const PrePlanBasicInfo_t& entry : stored)
                        if (entry.planName == planName) {
                            event.ctrlId = entry.ctrlId;
                            break;
                        }
            }
            return event;
        },
        planType, deviceId, tvWallId, planName, ctrlId, videoPlanName, additionalPlanName, requestId);
}

int CPrePlanNetSDK::getPrePlanTour(long deviceId, int tvWallId)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK*, long deviceId, int tvWallId) {
            auto event = FailedAnswer<IPrePlan::GetPrePlanTourEvent>(Asked::Wall(deviceId, tvWallId), 0);
            VendorArray<char> text(PrePlanRoom::kTextBytes);
            if (!text.ok())
                return event;
            if (!VQNET_GetDevConfig(deviceId, VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, tvWallId, text.get(),
                                    static_cast<int>(text.size()), nullptr, PrePlanWait::kCall)) {
                // A wall that never had a tour has none: that is an answer.
                event.errorCode = LastErrorCode();
                // With VQ_ERR_NO_CONFIG the event has success true, code 0 and an empty tour; any
                // other code leaves success false and is passed on.
                event.success = event.errorCode == static_cast<unsigned>(VQ_ERR_NO_CONFIG);
                if (event.success)
                    event.errorCode = 0;
                return event;
            }
            event.success = true;
            {
                // An answer that fills the buffer may lack its end: the last byte is overwritten
                // with zero so that the parser stops inside the buffer.
                text[text.size() - 1] = '\0';
                VendorArray<VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO> record(1);
                if (!record.ok()) {
                    event.success = false;
                    return event;
                }
                if (VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, text.get(), record.get(),
                                    static_cast<uint32_t>(record.bytes()), nullptr)) {
                    event.tour.interval = record[0].nInterval;
                    // The count comes from the device and sets how far szCollections is read, so
                    // it is bounded by kTourNamesShown first, a constant separate from the
                    // kTourNames that limits setCollectionTour.
                    const int names = Bounded(record[0].nCollectionCount, PrePlanRoom::kTourNamesShown);
                    for (int i = 0; i < names; ++i)
                        event.tour.planNames.push_back(FieldText(record[0].szCollections[i]));
                }
            }
            return event;
        },
        deviceId, tvWallId);
}

int CPrePlanNetSDK::setCollectionTour(long deviceId, int tvWallId, const PrePlanTour_t& tour)
{
    // The record holds 64 names: a longer tour would run through other plans than asked.
    if (tour.planNames.size() > static_cast<std::size_t>(PrePlanRoom::kTourNames))
        return -1;
    VendorArray<VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO> record(1);
    if (!record.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_CFG_MONITORWALL_COLLECTION_TOUR_INFO failed");
        return -1;
    }
    record[0].nInterval = tour.interval;
    // At most 64 after the check above, so the cast cannot overflow and the loop stays inside
    // szCollections: 64 names fill it, 65 are refused before the device is called. An empty list
    // is written as a count of 0.
    record[0].nCollectionCount = static_cast<int>(tour.planNames.size());
    for (std::size_t i = 0; i < tour.planNames.size(); ++i)
        CUtil::memcpy_x(record[0].szCollections[i], tour.planNames[i]);
    VendorArray<char> text(PrePlanRoom::kTextBytes);
    if (!text.ok()) {
        Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) char[JSON_BUFFER_LEN] failed\n");
        return -1;
    }
    if (!VQNET_PacketData(VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, record.get(), static_cast<uint32_t>(record.bytes()),
                          text.get(), static_cast<uint32_t>(text.size())))
        return -1;
    // The wall is the channel here, so just this wall's tour is replaced, unlike the combined map,
    // which is written with -1 for all walls at once.
    return VQNET_SetDevConfig(deviceId, VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, tvWallId, text.get(),
                              static_cast<int>(text.size()), nullptr, nullptr, PrePlanWait::kCall)
               ? 0
               : -1;
}

// The request carries no names, so what it switches is the tour the device has stored. A new tour
// therefore has to go through setCollectionTour first.
int CPrePlanNetSDK::enableCollectionTour(long deviceId, int tvWallId, bool enable)
{
    VQ_IN_COLLECTION_TOUR_ENABLE in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    in.bEnable = enable ? 1 : 0;
    VQ_OUT_RESULT out{};
    out.dwSize = sizeof out;
    return VQNET_OperateCollectionTour(deviceId, VQ_COLLECTION_TOUR_ENABLE, &in, &out, PrePlanWait::kCall) ? 0 : -1;
}

int CPrePlanNetSDK::setPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId, const PrePlanTour_t& tour) {
            IPrePlan::SetPrePlanTourEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.success = self->setCollectionTour(deviceId, tvWallId, tour) == 0;
            return event;
        },
        deviceId, tvWallId, tour);
}

int CPrePlanNetSDK::enablePrePlanTour(long deviceId, int tvWallId, bool enable)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId,
           bool enable) -> std::optional<IPrePlan::EnablePrePlanTourEvent> {
            // A refusal publishes nothing, unlike in setPrePlanTour, startPrePlanTour and
            // stopPrePlanTour, so a listener that gets no event cannot take the switch as done.
            if (self->enableCollectionTour(deviceId, tvWallId, enable) != 0)
                return std::nullopt;
            IPrePlan::EnablePrePlanTourEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.enable = enable;
            return event;
        },
        deviceId, tvWallId, enable);
}

int CPrePlanNetSDK::getPrePlanTourStatus(long deviceId, int tvWallId)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK*, long deviceId, int tvWallId) {
            auto event = FailedAnswer<IPrePlan::GetPrePlanTourStatusEvent>(Asked::Wall(deviceId, tvWallId), 0);
            VQ_OUT_COLLECTION_TOUR_STATE state;
            if (!TourState(deviceId, tvWallId, PrePlanWait::kDetails, &state)) {
                event.errorCode = LastErrorCode();
                return event;
            }
            event.success = true;
            // Just state 1 counts as touring; any other value the device gives is answered as not
            // touring, with success still true.
            event.touring = state.nState == 1;
            return event;
        },
        deviceId, tvWallId);
}

// The task publishes the event itself and returns nothing: an event handed back for the poster to
// publish would go out after the lock's scope had ended. When the device refuses, no event is
// sent.
int CPrePlanNetSDK::getCurrentTouringPrePlan(long deviceId, int tvWallId, int /*unused1*/, int /*unused2*/)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId) {
            // One query at a time, through its publication.
            std::lock_guard<std::mutex> lock(self->m_touringMutex);
            VQ_OUT_COLLECTION_TOUR_STATE state;
            if (!TourState(deviceId, tvWallId, PrePlanWait::kList, &state))
                return;
            IPrePlan::GetCurrentTouringPrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = FieldText(state.stuInfo.szCurrent);
            event.touring = state.nState == 1;
            if (self->m_context.pEventBus)
                self->m_context.pEventBus->Publish(event);
        },
        deviceId, tvWallId);
}

int CPrePlanNetSDK::attachPrePlanTour(long deviceId, int tvWallId, PrePlanTourCallBack callback, void* user,
                                      long long* handle)
{
    TourRelay relay;
    relay.callback = callback;
    relay.user = user;
    // The device gets the back end as user value, not the caller's; the caller's callback and user
    // stay in the relay, kept in m_tourRelays under the handle the device call returns.
    const long attached = m_tourRelays.Attach(relay, [&]() {
        VQ_IN_ATTACH_COLLECTION_TOUR in{};
        in.dwSize = sizeof in;
        in.nWallID = tvWallId;
        in.cbNotify = &CPrePlanNetSDK::onCollectionTour;
        in.pUser = this;
        VQ_OUT_RESULT out{};
        out.dwSize = sizeof out;
        return VQNET_AttachCollectionTour(deviceId, &in, &out, PrePlanWait::kList);
    });
    // Handles travel as 32 bits (detachPrePlanTour takes an int): only one
    // above 0 that fits them is a subscription; anything else is a refusal.
    if (attached <= 0)
        return -1;
    // The value is above 0 here, so the cast to unsigned keeps it. 4294967295 still passes;
    // 4294967296 would reach detachPrePlanTour as 0, so its relay is removed and the device
    // subscription ended before the refusal.
    if (static_cast<unsigned long>(attached) > UINT32_MAX) {
        m_tourRelays.Erase(attached);
        VQNET_DetachCollectionTour(attached);
        return -1;
    }
    if (handle)
        *handle = static_cast<long long>(attached);
    return 0;
}

// Runs on the caller's thread. Where long has 64 bits, handle 2415919104 arrives as the int
// -1879048192; going through uint32_t gives 2415919104 again, while a direct cast would look for a
// negative handle.
int CPrePlanNetSDK::detachPrePlanTour(int handle)
{
    // The 32 bits of the handle attach gave, not their sign extension.
    const long attached = static_cast<long>(static_cast<uint32_t>(handle));
    // The device's detach waits for a notification of the handle that is
    // running; after it none comes, so the relay can go.
    if (VQNET_DetachCollectionTour(attached) != 1)
        return -1;
    // Not reached when the device refuses: the relay then stays, so a subscription that was not
    // ended keeps its callback and can be detached again.
    m_tourRelays.Erase(attached);
    return 0;
}

int CPrePlanNetSDK::startPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId, const PrePlanTour_t& tour) {
            IPrePlan::StartPrePlanTourEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            // The order matters: a tour that was not stored must not be started, or the device
            // would run the one it had before, so && stops there. If the switch fails instead,
            // success is false while the new tour stays stored.
            event.success = self->setCollectionTour(deviceId, tvWallId, tour) == 0 &&
                            self->enableCollectionTour(deviceId, tvWallId, true) == 0;
            return event;
        },
        deviceId, tvWallId, tour);
}

int CPrePlanNetSDK::stopPrePlanTour(long deviceId, int tvWallId)
{
    return m_tasks.Post(
        this,
        [](CPrePlanNetSDK* self, long deviceId, int tvWallId) {
            // Only the switch: the subscriptions belong to whoever attached them.
            IPrePlan::StopPrePlanTourEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            // The stored tour is left in place, so enablePrePlanTour can switch it on again
            // without sending the names.
            event.success = self->enableCollectionTour(deviceId, tvWallId, false) == 0;
            return event;
        },
        deviceId, tvWallId);
}

} // namespace Panolink
