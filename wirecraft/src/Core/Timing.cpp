#include "Timing.h"

// A test program may define this function to shorten the times; the shipped
// programs do not, and the reference stays null.
extern "C" __attribute__((weak)) void velmora_wirecraft_timing(int* sockTimerTickMs, long long* sendTimeoutUnitUs);

namespace Varnak {
namespace Wirecraft {

FrameworkTiming Timing()
{
    FrameworkTiming timing{500, 1000000};
    if (&velmora_wirecraft_timing != nullptr)
        velmora_wirecraft_timing(&timing.sockTimerTickMs, &timing.sendTimeoutUnitUs);
    if (timing.sockTimerTickMs < 1)
        timing.sockTimerTickMs = 1;
    if (timing.sendTimeoutUnitUs < 1)
        timing.sendTimeoutUnitUs = 1;
    return timing;
}

} // namespace Wirecraft
} // namespace Varnak
