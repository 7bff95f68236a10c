/*
 * Multiplies waits by a factor read on first use and then kept, dropping fractions: 1500 ms at
 * 0.001 gives 1 ms.
 */
#include "AmbixTiming.h"

#include <foundation/EnvTimeScale.h>

namespace Climolink {
double TimeScale()
{
    static const double s_scale = Foundation::TimeScaleFromEnvironment("VELMORA_CLIMOLINK_TIME_SCALE");
    return s_scale;
}

std::chrono::milliseconds Scaled(int ms)
{
    const double scaled = ms * TimeScale();
    return std::chrono::milliseconds(scaled < 1.0 ? 1 : static_cast<long long>(scaled));
}

} // namespace Climolink
