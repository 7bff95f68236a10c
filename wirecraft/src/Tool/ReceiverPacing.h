#pragma once

// The arithmetic of the receivers' pacing, apart from clocks and threads.

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

// A passive receiver's timing in one run.
struct PassiveTiming {
    std::int64_t firstTimestamp = -1; // of the run, divided by the speed
    std::int64_t startTime = 0;       // microseconds at the first timestamp
    std::int64_t elapsed = 0;
    std::int64_t startOffset = 0;
    int countdown = 1; // ticks before the next call
    float speed = 1.0f;

    // After a timestamp `t` (> 0) delivered at `now`: ticks until the next
    // one is due (0 or less: due now).
    int Due(std::int64_t t, std::int64_t now, std::int64_t period)
    {
        const std::int64_t scaled = static_cast<std::int64_t>(static_cast<double>(t) / speed);
        if (firstTimestamp < 0) {
            firstTimestamp = scaled;
            startTime = now;
        }
        elapsed = now + startOffset - startTime;
        const std::int64_t ticks = (period + scaled - elapsed - firstTimestamp) / period;
        countdown = ticks > INT32_MAX ? INT32_MAX : ticks < INT32_MIN ? INT32_MIN : static_cast<int>(ticks);
        return countdown;
    }
};

// The first tick of a slot: the slots of a pool share out one period.
inline std::int64_t SlotBaseTime(std::uint64_t now, int index, std::int64_t period, int poolSize)
{
    return static_cast<std::int64_t>(now - now % 100000) + index * period / (poolSize > 0 ? poolSize : 1);
}

// How long a slot waits before its next pass. Ticks are absolute (base +
// n x period), so sleeping errors do not add up; a clock that jumped more
// than 20 periods either way re-bases the slot.
struct SlotPace {
    std::int64_t base;
    std::int64_t tick;

    // Microseconds to wait after pass `tick`.
    std::int64_t Delay(std::uint64_t now, int index, std::int64_t period, int poolSize, bool outputPool)
    {
        std::int64_t delay = base + (tick + 1) * period - static_cast<std::int64_t>(now);
        if (delay > 20 * period || delay < -20 * period) {
            base = SlotBaseTime(now, index, period, poolSize);
            if (outputPool) {
                tick = 1;
                delay = 0;
            } else {
                tick = 0;
                delay = period;
            }
        }
        return delay;
    }
};

} // namespace Wirecraft
} // namespace Varnak
