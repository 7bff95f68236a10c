#pragma once

// The counter behind CSessionCache::NextNumber, kept apart so its wrap can be
// checked without handing out two thousand million numbers first.

#include <climits>

namespace Varnak {
namespace Wirecraft {

// Takes the next session number: 1 ... INT_MAX, then 1 again (a signed
// increment past INT_MAX is undefined); a counter at 0 or below starts at 1.
inline int TakeSessionNumber(int& next)
{
    if (next <= 0)
        next = 1;
    const int number = next;
    next = number == INT_MAX ? 1 : number + 1;
    return number;
}

} // namespace Wirecraft
} // namespace Varnak
