#include "ComponentTiming.h"

// A test program may define this function to shorten the two times; the
// shipped programs do not, and the reference stays null.
extern "C" __attribute__((weak)) void velmora_bedrock_component_timing(int* checkPeriodMs, std::uint64_t* idleLimitMs);

namespace Varnak {
namespace Component {

ComponentTiming componentTiming()
{
    ComponentTiming timing{60, 300000};
    if (&velmora_bedrock_component_timing != nullptr)
        velmora_bedrock_component_timing(&timing.checkPeriodMs, &timing.idleLimitMs);
    return timing;
}

} // namespace Component
} // namespace Varnak
