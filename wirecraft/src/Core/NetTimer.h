#pragma once

// The handlers' timers: one min-heap of every timer of the process ordered by
// expiry, and one thread "Timer_Thread" that moves expired timers to their
// owners' pools, where a worker calls handle_timeout. Times are microseconds
// of CTime::getCurrentMicroSecond; resolution about 5 ms.

#include "Event.h"

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class CThreadPool;

class CNetTimer {
public:
    static int Start();
    static void Stop();

    // A new timer of the owner's pool: its id.
    static long set_timer(std::int64_t owner, std::int64_t period);
    // A timer in the heap ends at once; one that is queued or running may run
    // that once more and then ends.
    static void destroy_timer(long id);

    // Run by a worker for an expired timer of its pool.
    static void Dispatch(SEvent* timer, CThreadPool& pool);
    // A timer record whose pool has gone (a chain through `next`).
    static void Discard(SEvent* chain);

    // Timers known (in the heap, queued or running), for tests.
    static std::size_t LiveCount();
};

} // namespace Wirecraft
} // namespace Varnak
