// Screen power of blocks and their weekly power schedules.
#include "SplitOps.h"

#include <vqnetsdk/VqNetWall.h>

#include <algorithm>

using namespace vqnet;
using velmora::sim::kSimScheduleValues;

namespace {

// Finds a block by wall index and exact id; a wall out of range, a null id or an unknown id gives
// null. The pointer leads into e.dec, so writing through it changes the edited decoder, and it
// holds only while the wall's block list is not resized.
SimBlock* blockOfWall(SimEdit& e, int wall, const char* id)
{
    if (wall < 0 || wall >= static_cast<int>(e.dec.walls.size()) || !id)
        return nullptr;
    for (auto& b : e.dec.walls[wall].blocks)
        if (b.id == id)
            return &b;
    return nullptr;
}

bool validSection(const VQ_TIME_SECTION& t)
{
    // Each field is checked by itself. Hour 24 is allowed, so 24:00:00 passes as the end of a day,
    // while 25:00:00 and 12:60:00 fail.
    auto clock = [](int h, int m, int s) { return h >= 0 && h <= 24 && m >= 0 && m <= 59 && s >= 0 && s <= 59; };
    // The enable flag must be exactly 0 or 1, and a disabled section still needs valid times.
    return (t.bEnable == 0 || t.bEnable == 1) && clock(t.nBeginHour, t.nBeginMin, t.nBeginSec) &&
           clock(t.nEndHour, t.nEndMin, t.nEndSec);
}

} // namespace

VQNET_API int VQNET_SetWallPower(long lLoginId, const VQ_IN_WALL_POWER* pInParam, VQ_OUT_RESULT* pOutParam,
                                 int nWaitTime)
{
    return editWalls("VQNET_SetWallPower", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam))
            return SimStatus::InvalidParam;
        // The wall, block and unit are handed on unchecked for setPower to judge. Any nonzero
        // bPowerOn means on.
        return wallops::setPower(e, pInParam->nWallID, textOf(pInParam->pszCompositeID), pInParam->nUnitIndex,
                                 pInParam->bPowerOn != 0);
    });
}

VQNET_API int VQNET_GetWallPower(long lLoginId, const VQ_IN_GET_WALL_POWER* pInParam, VQ_OUT_GET_WALL_POWER* pOutParam,
                                 int nWaitTime)
{
    return readWalls("VQNET_GetWallPower", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam))
            return SimStatus::InvalidParam;
        const SimBlock* b = blockOfWall(e, pInParam->nWallID, pInParam->pszCompositeID);
        if (!b)
            return SimStatus::NoSuchObject;
        // The answer has a fixed array, so a block with more outputs than VQ_MAX_BLOCK_OUTPUTS
        // reports only the first ones, and nOutputCount says how many.
        const int count = std::min(static_cast<int>(b->outputs.size()), VQ_MAX_BLOCK_OUTPUTS);
        pOutParam->nOutputCount = count;
        // Runs over the whole array so that no slot keeps an old value: with 2 outputs, entries 0
        // and 1 get their flags and the rest become 0. Testing i < count first keeps outputs[i] in
        // range.
        for (int i = 0; i < VQ_MAX_BLOCK_OUTPUTS; ++i)
            pOutParam->bPowerOn[i] = i < count && b->outputs[i].powered ? 1 : 0;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_GetWallPowerSchedule(long lLoginId, const VQ_IN_GET_POWER_SCHEDULE* pInParam,
                                         VQ_OUT_GET_POWER_SCHEDULE* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetWallPowerSchedule", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam))
            return SimStatus::InvalidParam;
        const SimBlock* b = blockOfWall(e, pInParam->nWallID, pInParam->pszCompositeID);
        if (!b)
            return SimStatus::NoSuchObject;
        // The schedule is copied as raw bytes, so the record must be nothing but
        // kSimScheduleValues 32-bit values. A field added to the section record stops the build
        // here instead of shifting the values.
        static_assert(sizeof pOutParam->stuSchedule == kSimScheduleValues * sizeof(int32_t), "schedule values");
        std::memcpy(pOutParam->stuSchedule, b->schedule.data(), sizeof pOutParam->stuSchedule);
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_SetWallPowerSchedule(long lLoginId, const VQ_IN_SET_POWER_SCHEDULE* pInParam,
                                         VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_SetWallPowerSchedule", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam))
            return SimStatus::InvalidParam;
        // The whole schedule is checked before the block is looked up or written, so one bad
        // section rejects the call and leaves the old schedule as it was.
        for (const auto& day : pInParam->stuSchedule)
            for (const auto& section : day)
                if (!validSection(section))
                    return SimStatus::InvalidParam;
        SimBlock* b = blockOfWall(e, pInParam->nWallID, pInParam->pszCompositeID);
        if (!b)
            return SimStatus::NoSuchObject;
        // The reverse of the copy in VQNET_GetWallPowerSchedule, resting on the same layout
        // assertion there.
        std::memcpy(b->schedule.data(), pInParam->stuSchedule, sizeof pInParam->stuSchedule);
        return SimStatus::Ok;
    });
}
