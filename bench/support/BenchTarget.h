#pragma once

// The closing lines of every benchmark program, one per target, in the form a
// script reads:
//     target <name>: <value> <unit> vs <limit> <unit> -> met
// (or "-> missed"). Print them last, after the program's own table.

#include <cstdio>

namespace Bench {

enum class Goal {
    AtMost,
    AtLeast
};

// Prints the line; true when the target is met.
inline bool PrintTarget(const char* pszName, double value, Goal goal, double limit, const char* pszUnit)
{
    const bool met = goal == Goal::AtMost ? value <= limit : value >= limit;
    const char* pszVerdict = met ? "met" : "missed";
    std::printf("target %s: %.2f %s vs %g %s -> %s\n", pszName, value, pszUnit, limit, pszUnit, pszVerdict);
    return met;
}

} // namespace Bench
