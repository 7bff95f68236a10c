#pragma once

// The started timers in ascending order of expiry. A timer goes in front of
// those that expire at the same moment, so of equal expiries the one started
// last runs first.

#include <cstdint>

namespace Varnak {
namespace Bedrock {
namespace Detail {

struct TimerLink {
    std::uint64_t expiry = 0; // manager milliseconds
    TimerLink* previous = nullptr;
    TimerLink* next = nullptr;
};

// The next expiry of a periodic timer dispatched at `now`: whole periods are
// added until it lies after now, so the runs stay on the timer's grid and the
// periods missed are skipped.
inline std::uint64_t nextExpiry(std::uint64_t expiry, std::uint64_t now, std::uint64_t period)
{
    if (expiry > now)
        return expiry;
    return expiry + ((now - expiry) / period + 1) * period;
}

class TimerList {
public:
    TimerLink* head() const { return m_head; }

    void insert(TimerLink* timer)
    {
        TimerLink* before = nullptr;
        TimerLink* at = m_head;
        while (at != nullptr && at->expiry < timer->expiry) {
            before = at;
            at = at->next;
        }
        timer->previous = before;
        timer->next = at;
        if (at != nullptr)
            at->previous = timer;
        if (before != nullptr)
            before->next = timer;
        else
            m_head = timer;
    }

    // Does nothing for a timer that is not in the list.
    void unlink(TimerLink* timer)
    {
        if (timer->previous != nullptr)
            timer->previous->next = timer->next;
        else if (m_head == timer)
            m_head = timer->next;
        else
            return;
        if (timer->next != nullptr)
            timer->next->previous = timer->previous;
        timer->previous = nullptr;
        timer->next = nullptr;
    }

private:
    TimerLink* m_head = nullptr;
};

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak
