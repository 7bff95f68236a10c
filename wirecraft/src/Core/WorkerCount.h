#pragma once

// How many workers a pool gets for a request, and the processors it counts.

#include <sched.h>
#include <unistd.h>

namespace Varnak {
namespace Wirecraft {

// The number of processors this process may run on.
inline int ProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

// With several processors: the processor count when fewer are asked for, else
// the request raised to a multiple of it. With one processor: the request.
inline unsigned WorkerCountFor(unsigned requested, int processors)
{
    if (processors <= 1)
        return requested;
    const unsigned count = static_cast<unsigned>(processors);
    if (requested < count)
        return count;
    return (requested + count - 1) / count * count;
}

} // namespace Wirecraft
} // namespace Varnak
