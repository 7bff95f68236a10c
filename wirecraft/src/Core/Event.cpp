#include "Event.h"

#include "Multiplexer.h"
#include "RecycleList.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace Varnak {
namespace Wirecraft {

namespace {

// Records are reused for the life of the process. The list is never
// destroyed, so queues that are static objects themselves may still give
// records back while the library unloads.
RecycleList<SEvent>& records()
{
    static RecycleList<SEvent>* const instance = new RecycleList<SEvent>;
    return *instance;
}

// A hint to the core that this is a wait loop.
inline void pauseCore()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr std::size_t kOnePerRecord = SIZE_MAX;

// The queue whose worker the calling thread is (the last it took a record from).
thread_local const CEventQueue* t_servedQueue = nullptr;

// Every field but the mutex back to its initial value.
void clear(SEvent& e, std::int64_t key)
{
    e.key = key;
    e.owner.store(0, std::memory_order_relaxed);
    e.m_event_mask = 0;
    e.m_revents.store(0, std::memory_order_relaxed);
    e.readd = false;
    e.recheck = false;
    e.input.reset();
    e.timer = SEvent::SockTimer{};
    e.sender = e.receiver = e.info = 0;
    e.type = 0;
    e.expiry = e.period = 0;
    e.heapIndex = -1;
    e.cancelled = false;
    e.next = nullptr;
}

} // namespace

SEvent* TakeEvent(std::int64_t key)
{
    SEvent* event = records().take();
    clear(*event, key);
    return event;
}

void GiveBackEvent(SEvent* event)
{
    if (event == nullptr)
        return;
    event->input.reset(); // the connection may go before the record is taken again
    records().giveBack(event);
}

void GiveBackChain(SEvent* chain)
{
    while (chain != nullptr) {
        SEvent* next = chain->next;
        GiveBackEvent(chain);
        chain = next;
    }
}

CEventQueue::~CEventQueue()
{
    GiveBackChain(TakeAll());
}

// The last record of a chain and the chain's length.
SEvent* CEventQueue::lastOf(SEvent* chain, std::size_t& count)
{
    count = 1;
    SEvent* last = chain;
    while (last->next != nullptr) {
        last = last->next;
        ++count;
    }
    return last;
}

void CEventQueue::append(SEvent* chain, std::size_t count, SEvent* last)
{
    if (m_tail == nullptr)
        m_head = chain;
    else
        m_tail->next = chain;
    m_tail = last;
    m_size += count;
    m_filled.store(true, std::memory_order_release);
}

// The running mean of the time between arrivals (an eighth of each new gap;
// arrivals that come together share their gap), which tells a busy queue
// from a paced one. What a worker queues while it serves an arrival (a
// message its handler posts, the token it passes on) is no arrival: it
// would divide the gap by the records one arrival makes.
void CEventQueue::noteArrivals(std::size_t count)
{
    if (count == 0)
        return;
    const std::int64_t now = nowNs();
    const std::int64_t gap = (now - m_lastArrival) / static_cast<std::int64_t>(count);
    m_lastArrival = now;
    const std::int64_t mean = m_meanGapNs.load(std::memory_order_relaxed);
    m_meanGapNs.store(mean + (gap - mean) / 8, std::memory_order_relaxed);
}

void CEventQueue::PushTail(SEvent* chain)
{
    if (chain == nullptr)
        return;
    push(chain, t_servedQueue == this ? 0 : kOnePerRecord);
}

void CEventQueue::PushTail(SEvent* chain, std::size_t arrivals)
{
    if (chain != nullptr)
        push(chain, arrivals);
}

void CEventQueue::push(SEvent* chain, std::size_t arrivals)
{
    std::size_t count;
    SEvent* last = lastOf(chain, count);
    WakeUp whom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        append(chain, count, last);
        noteArrivals(arrivals == kOnePerRecord ? count : arrivals);
        whom = wakeFor();
    }
    wake(whom);
}

void CEventQueue::PushHead(SEvent* event)
{
    WakeUp whom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        event->next = m_head;
        m_head = event;
        if (m_tail == nullptr)
            m_tail = event;
        ++m_size;
        m_filled.store(true, std::memory_order_release);
        noteArrivals(t_servedQueue == this ? 0 : 1);
        whom = wakeFor();
    }
    wake(whom);
}

// A sleeping worker that no earlier push woke takes the record, the one
// that fell asleep last: on an idle machine (a virtual one above all) the
// processor of a worker that has just slept is the likeliest still awake,
// and its caches warm. Failing that, the worker waiting on the sockets, once
// per wait. One already woken is off the sleepers and takes only the record
// it was woken for: counting it again would leave this one queued behind a
// handler that may run for long.
CEventQueue::WakeUp CEventQueue::wakeFor()
{
    if (m_looking.load(std::memory_order_relaxed) != 0)
        return {}; // the looker takes it, and wakes the next for the rest
    if (!m_sleepers.empty()) {
        Sleeper* sleeper = m_sleepers.back();
        m_sleepers.pop_back();
        sleeper->woken = true;
        sleeper->wokenAtNs = nowNs();
        return {Wake::Worker, sleeper};
    }
    if (m_inWait) {
        m_inWait = false;
        return {Wake::Wait, nullptr};
    }
    return {};
}

// After unlocking: the sleeper's record lives as long as the queue.
void CEventQueue::wake(WakeUp whom)
{
    if (whom.whom == Wake::Worker)
        whom.sleeper->ready.notify_one();
    else if (whom.whom == Wake::Wait)
        m_wait->Interrupt();
}

std::uint64_t CEventQueue::nextInstance()
{
    static std::atomic<std::uint64_t> count{0};
    return ++count;
}

// With the lock held. A worker serves one queue: it keeps its sleeper.
CEventQueue::Sleeper* CEventQueue::sleeperOfThisThread()
{
    thread_local std::uint64_t t_queue = 0;
    thread_local Sleeper* t_sleeper = nullptr;
    if (t_queue != m_instance) {
        m_sleeperSlots.push_back(std::make_unique<Sleeper>());
        t_sleeper = m_sleeperSlots.back().get();
        t_queue = m_instance;
    }
    return t_sleeper;
}

bool CEventQueue::EnterWait()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_head != nullptr)
        return false;
    m_inWait = m_wait != nullptr;
    return true;
}

void CEventQueue::LeaveWait()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inWait = false;
}

void CEventQueue::Park(SEvent* token, std::size_t arrivals)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    append(token, 1, token);
    noteArrivals(arrivals);
}

void CEventQueue::WakeForQueued()
{
    WakeUp whom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_head != nullptr)
            whom = wakeFor();
    }
    wake(whom);
}

std::size_t CEventQueue::AppendNoSignal(SEvent* chain)
{
    if (chain == nullptr)
        return 0;
    std::size_t count;
    SEvent* last = lastOf(chain, count);
    std::lock_guard<std::mutex> lock(m_mutex);
    append(chain, count, last);
    return count;
}

SEvent* CEventQueue::Pop()
{
    t_servedQueue = this;
    lookBeforeSleeping();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_head == nullptr) {
        // Up only when woken: a push takes a sleeper off the list as it wakes it.
        Sleeper* self = sleeperOfThisThread();
        self->woken = false;
        m_sleepers.push_back(self);
        self->ready.wait(lock, [self] { return self->woken; });
        const std::int64_t took = nowNs() - self->wokenAtNs;
        const std::int64_t mean = m_meanWakeNs.load(std::memory_order_relaxed);
        m_meanWakeNs.store(mean + (took - mean) / 8, std::memory_order_relaxed);
    }
    SEvent* event = takeHead();
    const WakeUp whom = m_head != nullptr ? wakeFor() : WakeUp{};
    lock.unlock();
    wake(whom);
    return event;
}

bool CEventQueue::Busy() const
{
    constexpr std::int64_t kBusyGapNs = 20'000;
    return m_meanGapNs.load(std::memory_order_relaxed) <= kBusyGapNs;
}

// While arrivals come a few microseconds apart, a worker that finds the queue
// empty looks again for a moment before it sleeps (two at a time at most):
// waking a sleeping core costs tens of microseconds, on the pusher's side
// too. When they come further apart (the rates a control room's links run
// at) it sleeps at once, as looking would only burn a core for each record.
// A push wakes nobody while a worker is looking; one that gives up takes the
// lock and looks once more.
void CEventQueue::lookBeforeSleeping()
{
    constexpr std::int64_t kLookNs = 50'000;
    constexpr int kLookers = 2;
    if (!Busy())
        return;
    if (m_looking.fetch_add(1, std::memory_order_relaxed) < kLookers) {
        const std::int64_t until = nowNs() + kLookNs;
        for (int i = 1; !m_filled.load(std::memory_order_acquire); ++i) {
            pauseCore();
            if (i % 64 == 0 && nowNs() > until)
                break;
        }
    }
    m_looking.fetch_sub(1, std::memory_order_relaxed);
}

SEvent* CEventQueue::TryPop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return takeHead();
}

SEvent* CEventQueue::takeHead()
{
    SEvent* event = m_head;
    if (event == nullptr)
        return nullptr;
    m_head = event->next;
    if (m_head == nullptr) {
        m_tail = nullptr;
        m_filled.store(false, std::memory_order_relaxed);
    }
    --m_size;
    event->next = nullptr;
    return event;
}

std::size_t CEventQueue::Size()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

std::size_t CEventQueue::Sleeping()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sleepers.size();
}

SEvent* CEventQueue::TakeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SEvent* chain = m_head;
    m_head = m_tail = nullptr;
    m_size = 0;
    m_filled.store(false, std::memory_order_relaxed);
    return chain;
}

} // namespace Wirecraft
} // namespace Varnak
