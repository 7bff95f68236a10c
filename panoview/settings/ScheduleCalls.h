#pragma once

// The weekly power schedules of a wall's blocks, read and written off the GUI
// thread for the schedule dialog: a decoder may take seconds over each call,
// or stay silent until the service's time-out. The calls of a round run one
// after the other, in the order given, on the bus's worker pool (one worker,
// however many blocks); each answer comes back to the GUI thread, in order.
// A new round drops the one before it, and Drop ends one: what a dropped
// round still answers is never taken for a newer one's. Destroying the
// object drops what has not come back.

#include <formkit/base/PoolCalls.h>
#include <services/tvwall/TVWallRecords.h>

#include <string>
#include <vector>

namespace Panolink {
class ITVWall;
}

namespace WallSettings {

struct ScheduleBlock {
    int block = -1; // its index in the dialog's list
    std::string compositeId;
    Panolink::ScreenPowerSchedule_t schedule; // what a write sends; what a read got
};

struct ScheduleAnswer {
    ScheduleBlock block;
    bool ok = false;   // false: refused, or no answer within the service's time-out
    bool last = false; // the round has no more answers
};

class ScheduleCalls : public PoolCalls<ScheduleAnswer> {
public:
    using PoolCalls::PoolCalls;

    // Reads each block's schedule; the first refused read ends the round.
    // Without a pool, here and now (the answers still come queued).
    void Read(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
              std::vector<ScheduleBlock> blocks);
    // Writes each block's schedule; a refused write does not stop the others.
    void Write(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
               std::vector<ScheduleBlock> blocks);
    void Drop() { dropAll(); }

private:
    void Run(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
             std::vector<ScheduleBlock> blocks, bool write);
};

} // namespace WallSettings
