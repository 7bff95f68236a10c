/*
 * Gives registered sockets their time-outs by a coarse clock of its own. One thread advances a
 * millisecond count by a fixed step, then walks a linked list of entries and queues those past
 * their deadline to their owners' pools as time-out events. Add links an entry, Reset moves its
 * deadline, and Delete or expiry unlinks it. The list's mutex guards the links, while expiry also
 * needs the entry's own mutex.
 */
#include "SockTimer.h"

#include "Framework.h"
#include "SockTrace.h"
#include "ThreadPool.h"
#include "Timing.h"

#include <wirecraft/NetHandler.h>

#include <bedrock/Mutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>

#include <atomic>

namespace Varnak {
namespace Wirecraft {

namespace {

struct SockTimerState {
    Bedrock::CMutex mutex; // the list
    SEvent* head = nullptr;
    // Milliseconds counted in steps of tickMs since Start, not the time of day.
    std::atomic<std::int64_t> tick{0};
    int tickMs = 500;
    Bedrock::CThreadLite* thread = nullptr;
    Bedrock::CSemaphore sleep{0}; // cut short by Stop
};

SockTimerState& state()
{
    static SockTimerState* const instance = new SockTimerState;
    return *instance;
}

void traceTimer(const char* what, const SEvent& entry)
{
    WC_SOCK_TRACE(SOCK_TRACE_MORE, entry.key,
                  "<Wirecraft Debug>CSockTimer::%s SEvent: obj-id:%jd, event_mask:%u, revents:%u, set_time:%d, "
                  "time_out:%jd, container:%p\n",
                  what, static_cast<intmax_t>(entry.owner.load()), entry.m_event_mask,
                  static_cast<unsigned>(entry.m_revents.load()), entry.timer.m_set_time,
                  static_cast<intmax_t>(entry.timer.m_time_out), static_cast<const void*>(&entry));
}

void unlinkLocked(SockTimerState& s, SEvent& entry)
{
    // Makes Delete harmless for an entry that has already expired and left the list.
    if (!entry.timer.linked)
        return;
    if (entry.timer.prev != nullptr)
        entry.timer.prev->timer.next = entry.timer.next;
    else
        s.head = entry.timer.next;
    if (entry.timer.next != nullptr)
        entry.timer.next->timer.prev = entry.timer.prev;
    entry.timer.prev = entry.timer.next = nullptr;
    entry.timer.linked = false;
}

// Expired entries leave the wait and the list and go to their pool as
// time-outs. Entries whose mutex is busy are being worked on: next tick.
void expire(SockTimerState& s)
{
    Bedrock::CGuard guard(s.mutex);
    const std::int64_t now = s.tick.load();
    SEvent* entry = s.head;
    while (entry != nullptr) {
        SEvent* next = entry->timer.next;
        // The list's mutex is held here, and a caller of Add or Delete may hold the entry's mutex
        // while it waits for the list's. Blocking could leave both waiting for each other, so the
        // entry is left for a later tick.
        if (!entry->mutex.tryEnter()) {
            entry = next;
            continue;
        }
        const std::int64_t deadline = entry->timer.m_time_out;
        if (deadline <= 0 || deadline > now) {
            entry->mutex.leave();
            entry = next;
            continue;
        }
        const int pool = PoolIndexOf(entry->owner);
        std::uint16_t result = VQ_NOPOLL;
        // An entry waiting for both reading and writing reports the read time-out alone. With
        // neither interest it just leaves the list.
        if ((entry->m_event_mask & SOCK_MASK_READ) != 0)
            result = VQ_POLLIN_TIMEOUT;
        else if ((entry->m_event_mask & SOCK_MASK_WRITE) != 0)
            result = VQ_POLLOUT_TIMEOUT;
        unlinkLocked(s, *entry);
        entry->timer.m_set_time = 0;
        entry->timer.m_time_out = 0;
        if (result != VQ_NOPOLL) {
            // Under the slot's mutex: a pool that is going takes nothing more,
            // and its socket table keeps the entry.
            SEvent* expired = entry;
            WithPool(pool, [expired, result](CThreadPool& p) {
                p.Mux().Disarm(*expired);
                expired->m_revents.store(result);
                expired->next = nullptr;
                p.Events().PushTail(expired);
            });
        }
        entry->mutex.leave();
        entry = next;
    }
}

void threadProc(Bedrock::CThreadLite& thread)
{
    SockTimerState& s = state();
    while (thread.looping()) {
        s.sleep.pend(static_cast<unsigned>(s.tickMs));
        // A wake-up by Stop must not count as a tick.
        if (!thread.looping())
            break;
        s.tick.fetch_add(s.tickMs);
        expire(s);
    }
}

} // namespace

std::int64_t CSockTimer::Tick()
{
    return state().tick.load();
}

void CSockTimer::Add(SEvent& entry, int ms)
{
    SockTimerState& s = state();
    entry.timer.m_set_time = ms;
    // The extra tick covers the part of the current one that has already passed. With steps of
    // 500, tick 1000 and ms 700 the deadline is 2200, met at tick 2500, so at least 1000 ms pass;
    // without it, tick 2000 could come after just 500.
    entry.timer.m_time_out = s.tick.load() + ms + s.tickMs;
    traceTimer("Add", entry);
    Bedrock::CGuard guard(s.mutex);
    // Already in the list: the new deadline set above is enough.
    if (entry.timer.linked)
        return;
    entry.timer.prev = nullptr;
    entry.timer.next = s.head;
    if (s.head != nullptr)
        s.head->timer.prev = &entry;
    s.head = &entry;
    entry.timer.linked = true;
}

// Does not link the entry, so the new deadline has an effect only while the entry is in the list.
void CSockTimer::Reset(SEvent& entry, int ms)
{
    SockTimerState& s = state();
    entry.timer.m_set_time = ms;
    entry.timer.m_time_out = s.tick.load() + ms + s.tickMs;
    traceTimer("Reset", entry);
}

void CSockTimer::Delete(SEvent& entry)
{
    SockTimerState& s = state();
    traceTimer("Delete", entry);
    Bedrock::CGuard guard(s.mutex);
    unlinkLocked(s, entry);
    entry.timer.m_set_time = 0;
    entry.timer.m_time_out = 0;
}

void CSockTimer::Start()
{
    SockTimerState& s = state();
    Bedrock::CGuard guard(s.mutex);
    if (s.thread != nullptr)
        return;
    s.head = nullptr;
    s.tick.store(0);
    s.tickMs = Timing().sockTimerTickMs;
    // A post left over from Stop would end the first pend at once and count a tick that never
    // passed.
    while (s.sleep.tryPend() == 0) {
    }
    s.thread = new Bedrock::CThreadLite(threadProc, "Sock_Timer_Thread", 64, 0, 0);
    s.thread->createThread();
}

void CSockTimer::Stop()
{
    SockTimerState& s = state();
    Bedrock::CThreadLite* thread;
    {
        Bedrock::CGuard guard(s.mutex);
        thread = s.thread;
        s.thread = nullptr;
    }
    if (thread == nullptr)
        return;
    // Outside the list's mutex, because expire takes it and the delete waits for the thread to
    // finish.
    thread->cancelThread();
    s.sleep.post();
    delete thread; // waits for the body; one already ended is no warning
    // Entries still registered stay in their tables, unarmed.
    Bedrock::CGuard guard(s.mutex);
    while (s.head != nullptr)
        unlinkLocked(s, *s.head);
    s.tick.store(0);
}

} // namespace Wirecraft
} // namespace Varnak
