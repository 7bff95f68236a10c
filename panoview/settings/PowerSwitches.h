#pragma once

// The screen power panel's switches, made off the GUI thread: a decoder may
// take seconds over each call, or stay silent until the service's time-out
// (a platform may never give up). The calls of every round run one after
// the other on the bus's worker pool, in the order the rounds were sent, a
// round given up on still under way included: a later switch never reaches
// the decoder before an earlier one. Each call's end comes back to the GUI
// thread with its round's number, so an end of a round given up on is never
// taken for a newer one's. A round may also read a block's power again (its
// state is unknown once its switch was given up on), behind the switches
// asked before it.

#include <formkit/base/PoolCalls.h>

#include <string>
#include <vector>

namespace Panolink {
class ITVWall;
}

namespace WallSettings {

struct PowerCall {
    int block = -1; // its index in the panel's list of blocks
    std::string compositeId;
    int unit = -1; // a unit screen inside the block; -1: the whole block
    bool on = false;
    bool read = false; // reads the block's power in place of a switch
};

struct PowerCallEnd {
    unsigned round = 0; // from Send
    PowerCall call;
    bool ok = false;   // false: refused, or no answer within the service's time-out
    bool on = false;   // what a read found
    bool last = false; // the round has no more ends
};

class PowerSwitches : public PoolCalls<PowerCallEnd> {
public:
    using PoolCalls::PoolCalls;

    // Queues the calls behind every call sent before; without a pool, makes
    // them here and now (the ends still come queued). The round's number.
    unsigned Send(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
                  std::vector<PowerCall> calls);
    // Every round sent so far counts for nothing: calls not begun are not
    // made, no end of theirs comes back.
    void Drop() { dropAll(); }
};

} // namespace WallSettings
