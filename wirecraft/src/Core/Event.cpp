#include "Event.h"

#include "Multiplexer.h"
#include "RecycleList.h"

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

// Every field but the mutex back to its initial value.
void clear(SEvent& e, std::int64_t key)
{
    e.key = key;
    e.owner.store(0, std::memory_order_relaxed);
    e.m_event_mask = 0;
    e.m_revents.store(0, std::memory_order_relaxed);
    e.readd = false;
    e.recheck = false;
    e.buffered = false;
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
    if (event != nullptr)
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
}

void CEventQueue::PushTail(SEvent* chain)
{
    if (chain == nullptr)
        return;
    std::size_t count;
    SEvent* last = lastOf(chain, count);
    Wake whom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        append(chain, count, last);
        whom = wakeFor();
    }
    wake(whom);
}

void CEventQueue::PushHead(SEvent* event)
{
    Wake whom;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        event->next = m_head;
        m_head = event;
        if (m_tail == nullptr)
            m_tail = event;
        ++m_size;
        whom = wakeFor();
    }
    wake(whom);
}

// A sleeping worker takes the record; failing that, the worker waiting on
// the sockets.
CEventQueue::Wake CEventQueue::wakeFor()
{
    if (m_waiting > 0)
        return Wake::Worker;
    if (m_inWait) {
        m_inWait = false; // once per wait
        return Wake::Wait;
    }
    return Wake::None;
}

void CEventQueue::wake(Wake whom)
{
    if (whom == Wake::Worker)
        m_ready.notify_one();
    else if (whom == Wake::Wait)
        m_wait->Interrupt();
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

// A worker that finds the queue empty sleeps at once: looking again for a
// while costs a core's time at every message that comes a little later, at
// the rates a control room's links run at.
SEvent* CEventQueue::Pop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_head == nullptr) {
        ++m_waiting;
        m_ready.wait(lock);
        --m_waiting;
    }
    SEvent* event = takeHead();
    const bool wakeNext = m_head != nullptr && m_waiting > 0;
    lock.unlock();
    if (wakeNext)
        m_ready.notify_one();
    return event;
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
    if (m_head == nullptr)
        m_tail = nullptr;
    --m_size;
    event->next = nullptr;
    return event;
}

std::size_t CEventQueue::Size()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
}

SEvent* CEventQueue::TakeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SEvent* chain = m_head;
    m_head = m_tail = nullptr;
    m_size = 0;
    return chain;
}

} // namespace Wirecraft
} // namespace Varnak
