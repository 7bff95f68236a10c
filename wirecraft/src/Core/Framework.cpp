#include "Framework.h"

#include "ThreadPool.h"

#include <sched.h>
#include <unistd.h>

namespace Varnak {
namespace Wirecraft {

FrameworkState& Framework()
{
    // Kept to the very end: handlers may still post while the process exits.
    static FrameworkState* const state = new FrameworkState;
    return *state;
}

CThreadPool* PoolAt(int index)
{
    if (index < 0 || index >= kMaxPools)
        return nullptr;
    return Framework().pools[index].load(std::memory_order_acquire);
}

bool Post(int index, SEvent* chain)
{
    return WithPool(index, [chain](CThreadPool& pool) { pool.Events().PushTail(chain); });
}

void PostOrGiveBack(int index, SEvent* chain)
{
    if (!Post(index, chain))
        GiveBackChain(chain);
}

void PostFirstOrGiveBack(int index, SEvent* event)
{
    if (!WithPool(index, [event](CThreadPool& pool) { pool.Events().PushHead(event); }))
        GiveBackEvent(event);
}

int ProcessorCount()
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

} // namespace Wirecraft
} // namespace Varnak
