#pragma once

// Whether a block of the wall shows a background picture, asked of the decoder
// off the GUI thread for the marker of an additional plan's tile: a decoder
// may take seconds over each block, or stay silent until the service's
// time-out. The blocks are asked one after the other on the bus's worker pool
// until one says yes; the answer comes back to the GUI thread with the number
// Start gave. Destroying the object, or dropAll, drops what has not come back.

#include <formkit/base/PoolCalls.h>

#include <string>
#include <vector>

namespace Panolink {
class ITVWall;
}

struct PlanBackgroundFound {
    unsigned number = 0; // the check's, from Start
    bool found = false;  // false too when no block answered
};

class PlanBackgroundCheck : public PoolCalls<PlanBackgroundFound> {
public:
    using PoolCalls::PoolCalls;

    // Asks the blocks (composite ids) of that device; without a pool, here
    // and now (the answer still comes queued). The check's number.
    unsigned Start(Foundation::TaskPool* pool, Panolink::ITVWall* tvWall, long deviceId,
                   std::vector<std::string> compositeIds);
};
