#include "Framework.h"

#include "ThreadPool.h"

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

} // namespace Wirecraft
} // namespace Varnak
