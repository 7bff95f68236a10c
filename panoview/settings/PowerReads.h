#pragma once

// The power of a wall's blocks, read off the GUI thread for the screen power
// panel: a decoder may take seconds over each read, or stay silent until the
// service's time-out. The reads of a round run one after the other, in block
// order, on the bus's worker pool (one worker, however many blocks); each
// answer comes back to the GUI thread, in order, as `answered` is called.
// Start begins a new round and Drop ends one: what an earlier round still
// answers is never taken for the new one's. Destroying the object drops what
// has not come back; a read under way then ends on its worker with nobody to
// tell.

#include <formkit/base/PoolCalls.h>

#include <string>
#include <vector>

namespace Panolink {
class ITVWall;
}

namespace WallSettings {

struct PowerAnswer {
    int block = -1;    // its index in the list given to Start
    bool read = false; // false: refused, or no answer within the service's time-out
    bool on = false;
};

class PowerReads : public PoolCalls<PowerAnswer> {
public:
    using PoolCalls::PoolCalls;

    // Reads the power of each block (composite ids, in block order) of that
    // wall; without a pool, here and now (the answers still come queued).
    void Start(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId, int wallId,
               std::vector<std::string> compositeIds);
    // The round ends: the reads not yet begun are not made, and no answer of
    // its comes back.
    void Drop() { dropAll(); }
};

} // namespace WallSettings
