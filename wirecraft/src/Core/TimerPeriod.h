#pragma once

// The period a timer gets for a requested one.

#include "WirecraftLog.h"

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

constexpr std::int64_t kMinTimerPeriod = 3000;          // 3 ms
constexpr std::int64_t kMaxTimerPeriod = 86400000000LL; // 24 hours

// Taken as unsigned: below 3 ms becomes 3 ms; above 24 hours, negative
// values included, becomes 24 hours (logged).
inline std::int64_t ClampTimerPeriod(std::int64_t period)
{
    const std::uint64_t asked = static_cast<std::uint64_t>(period);
    if (asked < static_cast<std::uint64_t>(kMinTimerPeriod))
        return kMinTimerPeriod;
    if (asked > static_cast<std::uint64_t>(kMaxTimerPeriod)) {
        WC_LOG(Bedrock::LogError, "Set timer's value is too big,it will be reduce to 24h.\n");
        return kMaxTimerPeriod;
    }
    return period;
}

} // namespace Wirecraft
} // namespace Varnak
