#pragma once

#include <bedrock/Export.h>

namespace Varnak {
namespace Bedrock {

// Counting semaphore (maximum count 2147483647). Timed waits run on the
// monotonic clock, so a change of the wall clock never stretches them.
class BEDROCK_API CSemaphore {
public:
    explicit CSemaphore(int initialCount = 0);
    ~CSemaphore();
    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    // Waits without limit for one unit: 0 when one was taken, -1 otherwise.
    int pend();
    // Waits at most `timeout` milliseconds: 0 or -1.
    int pend(unsigned int timeout);
    // Takes a unit only when one is available at once: 0 or -1.
    int tryPend();
    // Adds one unit: 0, or -1 when the count would pass the maximum.
    int post();

private:
    struct Internal;
    Internal* m_internal;
};

} // namespace Bedrock
} // namespace Varnak
