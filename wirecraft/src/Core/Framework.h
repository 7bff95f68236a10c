#pragma once

// The framework's process-wide state: the pool table and its settings, and
// posting records into a pool by index.

#include "Event.h"

#include <bedrock/Mutex.h>

#include <atomic>

namespace Varnak {
namespace Wirecraft {

class CThreadPool;

constexpr int kMaxPools = 64;

// Priority (1, 64 or 127), policy (0 or 1) and stack size of new threads.
struct ThreadSettings {
    int priority = 64;
    int policy = 0;
    int stackSize = 0;
};

struct FrameworkState {
    // Index 0 public, 1 to 63 private; null when absent. Changed under the
    // global mutex and the slot's mutex.
    std::atomic<CThreadPool*> pools[kMaxPools] = {};
    int poolCount = -1; // -1 while the framework is not initialised
    int pubPoolRef = 0; // references to the public pool
    bool fileThreads = false;
    int processors = 1;
    ThreadSettings next; // the next pool created
    ThreadSettings recv; // the media receiver threads
    int r3Count = 0;
    Bedrock::CMutex globalMutex;
    // Held while an event is posted into the slot and while its pool goes.
    Bedrock::CMutex slotMutex[kMaxPools];
};

FrameworkState& Framework();

// The pool in a slot, or null. Safe only where the pool cannot go meanwhile
// (its own threads, its own handlers); elsewhere use WithPool.
CThreadPool* PoolAt(int index);

// Runs `use` with the slot's pool under the slot's mutex: false (and nothing
// run) when the slot is empty.
template <class F>
bool WithPool(int index, F&& use)
{
    if (index < 0 || index >= kMaxPools)
        return false;
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.slotMutex[index]);
    CThreadPool* pool = state.pools[index].load(std::memory_order_acquire);
    if (pool == nullptr)
        return false;
    use(*pool);
    return true;
}

// Appends a chain to a pool's event queue; false when the pool does not
// exist, leaving the records to the caller.
bool Post(int index, SEvent* chain);
// The same, giving the records back when the pool does not exist.
void PostOrGiveBack(int index, SEvent* chain);
// Puts one record at the head of a pool's event queue (a close request).
void PostFirstOrGiveBack(int index, SEvent* event);

} // namespace Wirecraft
} // namespace Varnak
