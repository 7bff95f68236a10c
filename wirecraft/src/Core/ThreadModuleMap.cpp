/*
 * Keeps one slot per thread id, holding the handler that thread is serving. EnterThread must run
 * first on a thread: it creates the slot under the mutex and remembers its address in a
 * thread-local pointer, through which Serving then writes without locking. Readers walk or search
 * the map under the mutex and load the handlers atomically.
 */
#include "ThreadModuleMap.h"

#include <bedrock/Mutex.h>
#include <bedrock/Thread.h>

#include <map>

namespace Varnak {
namespace Wirecraft {
namespace ThreadModuleMap {

namespace {

// One slot per thread id; a dispatch writes its own slot without the lock.
struct Slot {
    std::atomic<CNetHandler*> handler{nullptr};
};

struct Map {
    Bedrock::CMutex mutex;
    std::map<unsigned long, Slot> slots;
};

Map& map()
{
    static Map* const instance = new Map;
    return *instance;
}

thread_local Slot* t_slot = nullptr;

} // namespace

void EnterThread()
{
    Map& m = map();
    Bedrock::CGuard guard(m.mutex);
    // Map nodes never move, so the remembered address stays good while other threads insert. A
    // reused thread id gets its old slot back, cleared below.
    Slot& slot = m.slots[static_cast<unsigned long>(Bedrock::CThread::getCurrentThreadID())];
    slot.handler.store(nullptr);
    t_slot = &slot;
}

Serving::Serving(CNetHandler* handler)
{
    if (t_slot != nullptr)
        t_slot->handler.store(handler, std::memory_order_relaxed);
}

Serving::~Serving()
{
    // Clears the slot rather than restoring an earlier handler, so after a nested Serving ends the
    // thread shows none.
    if (t_slot != nullptr)
        t_slot->handler.store(nullptr, std::memory_order_relaxed);
}

void ForEach(const std::function<void(unsigned long, CNetHandler*)>& visit)
{
    Map& m = map();
    Bedrock::CGuard guard(m.mutex);
    for (auto& entry : m.slots)
        visit(entry.first, entry.second.handler.load(std::memory_order_relaxed));
}

bool Find(unsigned long threadId, CNetHandler*& handler)
{
    Map& m = map();
    Bedrock::CGuard guard(m.mutex);
    auto it = m.slots.find(threadId);
    if (it == m.slots.end())
        return false;
    handler = it->second.handler.load(std::memory_order_relaxed);
    return true;
}

} // namespace ThreadModuleMap
} // namespace Wirecraft
} // namespace Varnak
