/*
 * Keeps the timers in a binary min-heap by expiry and hands expired ones to the pools, whose
 * workers call the owners back. A timer moves from the heap to a pool's queue, through Dispatch,
 * and then either back into the heap under the same id or to its end. The map of live timers
 * covers all these stages, while heapIndex tells them apart: it is -1 outside the heap. One mutex
 * guards heap and map; the wake time is atomic, so the thread can poll it without locking.
 */
#include "NetTimer.h"

#include "ClassName.h"
#include "Framework.h"
#include "Message.h"
#include "ThreadModuleMap.h"
#include "ThreadPool.h"
#include "TimerPeriod.h"
#include "WirecraftLog.h"

#include <wirecraft/NetHandler.h>
#include <wirecraft/R3.h>

#include <bedrock/Mutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>
#include <bedrock/Time.h>

#include <atomic>
#include <unordered_map>
#include <vector>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr int kPollMs = 5;
// A period of 10000 set at time 0 gives expiry 8000, which allows for the polling step and the way
// through the pool's queue.
constexpr std::int64_t kEarlyMargin = 2000; // expiry = now + period - 2000
constexpr std::int64_t kPopMargin = 1000;   // popped when within 1 ms

std::int64_t now()
{
    return static_cast<std::int64_t>(Bedrock::CTime::getCurrentMicroSecond());
}

class TimerService {
public:
    int start()
    {
        Bedrock::CGuard guard(m_mutex);
        if (m_thread != nullptr)
            return 0;
        m_running = true;
        // Uses up posts left from an earlier run. Losing one does no harm, because the thread
        // looks at m_nextWake before it pends.
        while (m_sem.tryPend() == 0) {
        }
        m_thread = new Bedrock::CThreadLite({&TimerService::threadProc, this}, "Timer_Thread", 64, 0, 0);
        m_thread->createThread();
        return 0;
    }

    void stop()
    {
        Bedrock::CThreadLite* thread;
        {
            Bedrock::CGuard guard(m_mutex);
            thread = m_thread;
            m_thread = nullptr;
            // From here on afterDispatch ends timers instead of scheduling them again.
            m_running = false;
        }
        // Done without the mutex: the thread's body takes it, so waiting for the body while
        // holding it could block for good. The post follows the cancel, so a thread woken from
        // pend finds looping() false and leaves.
        if (thread != nullptr) {
            thread->cancelThread();
            m_sem.post();
            delete thread; // waits for the body; one already ended is no warning
        }
        // Timers in the heap end; queued or running ones end at their dispatch
        // or when their pool goes.
        std::vector<SEvent*> ended;
        {
            Bedrock::CGuard guard(m_mutex);
            for (SEvent* timer : m_heap) {
                timer->heapIndex = -1;
                m_live.erase(timer->key);
                ended.push_back(timer);
            }
            m_heap.clear();
            m_nextWake.store(0);
        }
        for (SEvent* timer : ended)
            GiveBackEvent(timer);
    }

    // Returns -1 when the owner's pool does not exist. The id comes from that pool, and
    // PoolIndexOf later leads from the id back to it.
    long setTimer(std::int64_t owner, std::int64_t period)
    {
        CThreadPool* pool = PoolAt(PoolIndexOf(owner));
        if (pool == nullptr)
            return -1;
        const std::int64_t id = pool->Ids().GetId();
        SEvent* timer = TakeEvent(id);
        timer->owner.store(owner);
        timer->period = ClampTimerPeriod(period);
        Bedrock::CGuard guard(m_mutex);
        m_live[id] = timer;
        schedule(timer);
        return id;
    }

    void destroyTimer(long id)
    {
        SEvent* timer;
        {
            Bedrock::CGuard guard(m_mutex);
            auto it = m_live.find(id);
            if (it == m_live.end())
                return;
            timer = it->second;
            if (timer->heapIndex < 0) {
                // Queued or running: its dispatch ends it.
                timer->cancelled = true;
                return;
            }
            removeAt(timer->heapIndex);
            m_live.erase(it);
            updateWake();
        }
        freeTimer(timer);
    }

    // After the owner's callback: again with the same id, or the end.
    void afterDispatch(SEvent* timer, bool ownerFound, std::int64_t result)
    {
        {
            Bedrock::CGuard guard(m_mutex);
            if (ownerFound && result >= 0 && !timer->cancelled && m_running) {
                // A result of 0 keeps the period, a positive one replaces it, a negative one ends
                // the timer. The new wait starts now, after the callback, so the callback's own
                // running time adds to the interval.
                if (result > 0)
                    timer->period = ClampTimerPeriod(result);
                schedule(timer);
                return;
            }
            m_live.erase(timer->key);
        }
        freeTimer(timer);
    }

    // Ends records that no pool will dispatch; `next` is read first because the record is given
    // away inside the loop.
    void discard(SEvent* chain)
    {
        while (chain != nullptr) {
            SEvent* next = chain->next;
            {
                Bedrock::CGuard guard(m_mutex);
                m_live.erase(chain->key);
            }
            GiveBackEvent(chain);
            chain = next;
        }
    }

    std::size_t liveCount()
    {
        Bedrock::CGuard guard(m_mutex);
        return m_live.size();
    }

private:
    static void freeTimer(SEvent* timer)
    {
        if (CThreadPool* pool = PoolAt(PoolIndexOf(timer->key)))
            pool->Ids().FreeId(timer->key);
        GiveBackEvent(timer);
    }

    // Under the mutex.
    void schedule(SEvent* timer)
    {
        timer->expiry = now() + timer->period - kEarlyMargin;
        timer->cancelled = false;
        timer->heapIndex = static_cast<int>(m_heap.size());
        m_heap.push_back(timer);
        siftUp(timer->heapIndex);
        // If another timer is in front, the wake time is already early enough.
        if (m_heap.front() == timer) {
            const std::int64_t before = m_nextWake.exchange(timer->expiry);
            // 0 means that the heap was empty and the thread may be blocked in pend. Otherwise it
            // is polling and sees the earlier time at its next look, after about 5 ms.
            if (before == 0)
                m_sem.post();
        }
    }

    void updateWake() { m_nextWake.store(m_heap.empty() ? 0 : m_heap.front()->expiry); }

    // Writes to a heap position go through here so that heapIndex stays right; destroyTimer relies
    // on it to find a timer without a search.
    void place(int index, SEvent* timer)
    {
        m_heap[static_cast<std::size_t>(index)] = timer;
        timer->heapIndex = index;
    }

    void siftUp(int index)
    {
        SEvent* timer = m_heap[static_cast<std::size_t>(index)];
        while (index > 0) {
            const int parent = (index - 1) / 2;
            if (m_heap[static_cast<std::size_t>(parent)]->expiry <= timer->expiry)
                break;
            place(index, m_heap[static_cast<std::size_t>(parent)]);
            index = parent;
        }
        place(index, timer);
    }

    void siftDown(int index)
    {
        const int size = static_cast<int>(m_heap.size());
        SEvent* timer = m_heap[static_cast<std::size_t>(index)];
        for (;;) {
            int child = 2 * index + 1;
            if (child >= size)
                break;
            if (child + 1 < size &&
                m_heap[static_cast<std::size_t>(child + 1)]->expiry < m_heap[static_cast<std::size_t>(child)]->expiry)
                ++child;
            if (timer->expiry <= m_heap[static_cast<std::size_t>(child)]->expiry)
                break;
            place(index, m_heap[static_cast<std::size_t>(child)]);
            index = child;
        }
        place(index, timer);
    }

    // The caller holds the mutex and calls updateWake afterwards, since the front may have
    // changed.
    SEvent* removeAt(int index)
    {
        SEvent* removed = m_heap[static_cast<std::size_t>(index)];
        SEvent* last = m_heap.back();
        m_heap.pop_back();
        removed->heapIndex = -1;
        // The last element fills the gap. It may come from another branch, so it can be earlier
        // than the gap's parent or later than its children; both directions are tried, and at most
        // one moves it.
        if (last != removed) {
            place(index, last);
            siftUp(index);
            siftDown(last->heapIndex);
        }
        return removed;
    }

    void threadProc(Bedrock::CThreadLite& thread)
    {
        SEvent* chains[kMaxPools] = {};
        while (thread.looping()) {
            while (thread.looping() && m_nextWake.load() != 0) {
                const std::int64_t t = now();
                if (t >= m_nextWake.load()) {
                    {
                        Bedrock::CGuard guard(m_mutex);
                        // Once the front is due, timers expiring up to 1 ms later go in the same
                        // batch: at t = 8000 one with expiry 8900 is taken too, one with 9100
                        // stays.
                        while (!m_heap.empty() && m_heap.front()->expiry <= t + kPopMargin) {
                            SEvent* timer = removeAt(0);
                            const int pool = PoolIndexOf(timer->key);
                            // Builds one chain per pool, last popped first, so a batch needs a
                            // single Post for each pool.
                            timer->next = chains[pool];
                            chains[pool] = timer;
                        }
                        updateWake();
                    }
                    for (int pool = 0; pool < kMaxPools; ++pool) {
                        if (chains[pool] == nullptr)
                            continue;
                        // Runs after the mutex is released, as discard takes it itself. A failed
                        // Post leaves the chain with this thread, which has to end it.
                        if (!Post(pool, chains[pool]))
                            discard(chains[pool]);
                        chains[pool] = nullptr;
                    }
                }
                Bedrock::CThread::sleep(kPollMs);
            }
            // The heap was empty at the last look: sleep until schedule or stop posts. A surplus
            // post costs one more turn of the loop.
            m_sem.pend();
        }
    }

    Bedrock::CMutex m_mutex;
    std::vector<SEvent*> m_heap;
    std::unordered_map<std::int64_t, SEvent*> m_live; // in the heap, queued or running
    // Expiry of the heap's front, 0 when the heap is empty.
    std::atomic<std::int64_t> m_nextWake{0};
    Bedrock::CSemaphore m_sem{0};
    Bedrock::CThreadLite* m_thread = nullptr;
    bool m_running = false;
};

TimerService& service()
{
    // Never deleted, so it stays usable for threads that still run while the process ends.
    static TimerService* const instance = new TimerService;
    return *instance;
}

} // namespace

int CNetTimer::Start()
{
    return service().start();
}

void CNetTimer::Stop()
{
    service().stop();
}

long CNetTimer::set_timer(std::int64_t owner, std::int64_t period)
{
    return service().setTimer(owner, period);
}

void CNetTimer::destroy_timer(long id)
{
    service().destroyTimer(id);
}

void CNetTimer::Dispatch(SEvent* timer, CThreadPool& pool)
{
    const std::int64_t ownerId = timer->owner.load();
    CNetHandler* owner = pool.FindAndPin(ownerId);
    // Stays -1 when the owner has gone, which ends the timer in afterDispatch.
    std::int64_t result = -1;
    if (owner != nullptr) {
        // Read once, so that a begin line gets its end line even if tracing is switched during the
        // callback.
        const bool trace = CMessage::sm_trace.load(std::memory_order_relaxed) != 0;
        if (trace)
            R3Printf("thread:%d, object:%p,class:%s, handle message begin at %ju us\n",
                     Bedrock::CThread::getCurrentThreadID(), static_cast<void*>(owner), ClassName(owner).c_str(),
                     static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()));
        {
            ThreadModuleMap::Serving serving(owner);
            result = owner->handle_timeout(timer->key);
        }
        if (trace)
            R3Printf("thread:%d, object:%p,class:%s, handle message end at %ju us\n",
                     Bedrock::CThread::getCurrentThreadID(), static_cast<void*>(owner), ClassName(owner).c_str(),
                     static_cast<uintmax_t>(Bedrock::CTime::getCurrentMicroSecond()));
        owner->DecRef();
    }
    service().afterDispatch(timer, owner != nullptr, result);
}

void CNetTimer::Discard(SEvent* chain)
{
    service().discard(chain);
}

std::size_t CNetTimer::LiveCount()
{
    return service().liveCount();
}

} // namespace Wirecraft
} // namespace Varnak
