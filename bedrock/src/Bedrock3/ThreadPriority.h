#pragma once

// Thread priorities (1 highest to 127 lowest, policy 1 real-time) become one
// of seven levels, and each level a nice value relative to the process's own.

namespace Varnak {
namespace Bedrock {
namespace Detail {

enum class PriorityLevel {
    Idle,
    Lowest,
    BelowNormal,
    Normal,
    AboveNormal,
    Highest,
    TimeCritical
};

constexpr PriorityLevel priorityLevelFor(int priority, int policy)
{
    if (policy == 1)
        return PriorityLevel::TimeCritical;
    const int w = 15 + (30 - 30 * priority) / 126; // integer division toward zero
    if (w >= 15)
        return PriorityLevel::TimeCritical;
    if (w >= 2)
        return PriorityLevel::Highest;
    if (w == 1)
        return PriorityLevel::AboveNormal;
    if (w == 0)
        return PriorityLevel::Normal;
    if (w == -1)
        return PriorityLevel::BelowNormal;
    if (w >= -14)
        return PriorityLevel::Lowest;
    return PriorityLevel::Idle;
}

// Change of the nice value from the process's own for a level.
constexpr int niceOffsetFor(PriorityLevel level)
{
    switch (level) {
    case PriorityLevel::Idle:
        return 19;
    case PriorityLevel::Lowest:
        return 10;
    case PriorityLevel::BelowNormal:
        return 5;
    case PriorityLevel::Normal:
        return 0;
    case PriorityLevel::AboveNormal:
        return -5;
    case PriorityLevel::Highest:
        return -10;
    case PriorityLevel::TimeCritical:
        return -20;
    }
    return 0;
}

constexpr int niceFor(int processNice, PriorityLevel level)
{
    const int nice = processNice + niceOffsetFor(level);
    return nice < -20 ? -20 : (nice > 19 ? 19 : nice);
}

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak
