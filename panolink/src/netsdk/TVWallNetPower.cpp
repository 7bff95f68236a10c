// Synchronous operations on the caller's thread: screen power of a block (or
// a whole wall), its weekly power schedule, and the walls a decoder defines.
// They wait for the device, answer 0 or -1 and publish nothing.
#include "TVWallNetSDK.h"

#include "MonitorWallConfig.h"
#include "NetLimits.h"
#include "NetRecords.h"

#include <foundation/Log.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>
#include <cstring>

namespace Panolink {

namespace {

// The service's 7 days are the device's first 7; its eighth is not used.
const std::size_t kScheduleDayBytes = sizeof(VQ_TIME_SECTION) * VQ_SCHEDULE_RANGES;
static_assert(sizeof(ScreenPowerSchedule_t::days) == 7 * kScheduleDayBytes, "7 days of 6 ranges of 7 values");

const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

int CTVWallNetSDK::setScreenPower(long deviceId, const char* compositeId, int tvWallId, int unitIndex, bool on)
{
    VQ_IN_WALL_POWER in{sizeof(VQ_IN_WALL_POWER), tvWallId, TextOrEmpty(compositeId), unitIndex, on ? 1 : 0};
    VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
    return VQNET_SetWallPower(deviceId, &in, &out, NetWait::kCall) == 1 ? 0 : -1;
}

int CTVWallNetSDK::getScreenPower(long deviceId, const char* compositeId, int tvWallId, bool* on)
{
    if (!on)
        return -1;
    VQ_IN_GET_WALL_POWER in{sizeof(VQ_IN_GET_WALL_POWER), tvWallId, TextOrEmpty(compositeId)};
    VQ_OUT_GET_WALL_POWER out{};
    out.dwSize = sizeof out;
    if (VQNET_GetWallPower(deviceId, &in, &out, NetWait::kCall) != 1)
        return -1;
    const int count = std::clamp(out.nOutputCount, 0, VQ_MAX_BLOCK_OUTPUTS);
    *on = std::any_of(out.bPowerOn, out.bPowerOn + count, [](int32_t v) { return v != 0; });
    return 0;
}

int CTVWallNetSDK::getScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                                          ScreenPowerSchedule_t* schedule)
{
    if (!schedule)
        return -1;
    VQ_IN_GET_POWER_SCHEDULE in{sizeof(VQ_IN_GET_POWER_SCHEDULE), tvWallId, TextOrEmpty(compositeId)};
    VQ_OUT_GET_POWER_SCHEDULE out{};
    out.dwSize = sizeof out;
    if (VQNET_GetWallPowerSchedule(deviceId, &in, &out, NetWait::kCall) != 1)
        return -1; // the caller's record stays as it was
    std::memcpy(schedule->days, out.stuSchedule, sizeof schedule->days);
    return 0;
}

int CTVWallNetSDK::setScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                                          ScreenPowerSchedule_t schedule)
{
    VQ_IN_SET_POWER_SCHEDULE in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    in.pszCompositeID = TextOrEmpty(compositeId);
    std::memcpy(in.stuSchedule, schedule.days, sizeof schedule.days); // the eighth day goes out cleared
    VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
    return VQNET_SetWallPowerSchedule(deviceId, &in, &out, NetWait::kCall) == 1 ? 0 : -1;
}

int CTVWallNetSDK::getAllTvWallBaseInfo(long deviceId, std::vector<TvWallBaseInfo_t>* walls)
{
    if (!walls)
        return -1;
    MonitorWallRead read = ReadMonitorWall(deviceId, NetWait::kWallConfig, "getAllTvWallBaseInfo");
    switch (read.outcome) {
    case MonitorWallRead::kNoRecordMemory:
        Foundation::Log(Foundation::LogLevel::Error,
                        "[Debug][CTVWallNetSDK::getAllTvWallBaseInfo] new AV_CFG_MonitorWall failed! \t DevID: %ld.\n",
                        deviceId);
        Foundation::Log(Foundation::LogLevel::Info,
                        "[Debug][CTVWallNetSDK::getAllTvWallBaseInfo] new AV_CFG_MonitorWall failed! \t DevID: %ld.\n",
                        deviceId);
        return -1;
    case MonitorWallRead::kParsed:
        AppendWalls(read.walls, walls); // behind what the caller holds
        return 0;
    default:
        return -1;
    }
}

} // namespace Panolink
