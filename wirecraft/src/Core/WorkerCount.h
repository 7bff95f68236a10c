#pragma once

// How many workers a pool gets for a request.

namespace Varnak {
namespace Wirecraft {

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
