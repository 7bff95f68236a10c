#pragma once

// Messages between handlers, addressed by object id: ordinary ones (any worker
// of the receiver's pool, in queue order), serial ones (one at a time per
// pool, in the order sent) and I/O ones (on the file-service threads).

#include "Event.h"

#include <atomic>
#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class CMessage {
public:
    static void Notify(std::int64_t sender, long receiver, unsigned type, std::int64_t info, bool io);
    static void NotifySerial(std::int64_t sender, long receiver, unsigned type, std::int64_t info, unsigned flag);
    // Runs a message on a worker or a file-service thread.
    static void Dispatch(SEvent* message);

    // I/O messages wait here for a file-service thread.
    static CEventQueue& IoQueue();
    // Delivers the oldest I/O message, if any.
    static void DeliverIoMessage();

    // The remote-debug "threadpool" switch: trace every message and timer.
    static std::atomic<int> sm_trace;
};

} // namespace Wirecraft
} // namespace Varnak
