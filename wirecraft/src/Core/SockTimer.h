#pragma once

// The socket time-outs: one process-wide thread "Sock_Timer_Thread" walks the
// armed entries at every tick (500 ms) and hands each expired one to its
// owner's pool as a time-out. A time-out of t ms fires between t and t + two
// ticks after arming.

#include "Event.h"

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class CSockTimer {
public:
    // With the entry's mutex held.
    static void Add(SEvent& entry, int ms);
    static void Reset(SEvent& entry, int ms);
    static void Delete(SEvent& entry);

    static void Start();
    static void Stop();

    // The timer's clock, milliseconds since Start.
    static std::int64_t Tick();
};

} // namespace Wirecraft
} // namespace Varnak
