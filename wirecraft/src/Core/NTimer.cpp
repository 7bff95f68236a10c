/*
 * Drives a list of timer events from one main timer, so that many events share one tick.
 * PushTimerEvent appends an event, Start lets it run, and a main tick calls the running ones in
 * the order they were pushed. Close on a pushed event only marks it; the next main or housekeeping
 * tick unlinks it and then closes its handler. The timer's mutex is taken before an event's, and
 * stays held while the callbacks run.
 */
#include "WirecraftLog.h"

#include <wirecraft/NTimer.h>

#include <bedrock/Mutex.h>
#include <bedrock/Time.h>

#include <new>

namespace Varnak {
namespace Wirecraft {

namespace {

enum TimerEventState : int {
    EVENT_CLOSED = 0,
    EVENT_CREATED = 1,
    EVENT_READY = 2,
    EVENT_RUNNING = 3,
    EVENT_STOPPED = 4,
};

constexpr std::int64_t kHousekeepingPeriod = 1000000;
constexpr std::int64_t kRestartPeriods = 20;
constexpr std::int64_t kMinDelay = 2000;

std::int64_t now()
{
    return static_cast<std::int64_t>(Bedrock::CTime::getCurrentMicroSecond());
}

} // namespace

struct SNTimerInternal {
    std::int64_t start = 0;
    long mainTimer = -1;
    std::int64_t ticks = 0;
    CNTimerEvent* head = nullptr;
    CNTimerEvent* tail = nullptr;
    Bedrock::CMutex mutex;
    std::int64_t period = 0;
    long housekeepingTimer = -1;
};

// `mutex` guards `state`; `next` belongs to the list and is changed under the timer's mutex.
struct SNTimerEventInternal {
    Bedrock::CMutex mutex;
    CNTimerEvent* next = nullptr;
    int state = EVENT_CREATED;
};

// ---- CNTimerEvent

CNTimerEvent::CNTimerEvent() : CNetHandler(0), m_event(new SNTimerEventInternal) {}

CNTimerEvent::~CNTimerEvent()
{
    delete m_event;
}

void CNTimerEvent::set_event_ready()
{
    Bedrock::CGuard guard(m_event->mutex);
    if (m_event->state != EVENT_CREATED) {
        WC_LOG_THIS(Bedrock::LogError, "%s : this timer event already started!\n", __PRETTY_FUNCTION__);
        WC_ASSERT(0);
    }
    m_event->state = EVENT_READY;
}

void CNTimerEvent::Start()
{
    Bedrock::CGuard guard(m_event->mutex);
    // Only a pushed or stopped event starts. One not pushed yet is logged and stays in
    // EVENT_CREATED, so Start must follow PushTimerEvent.
    switch (m_event->state) {
    case EVENT_READY:
    case EVENT_STOPPED:
        m_event->state = EVENT_RUNNING;
        break;
    case EVENT_CREATED:
        WC_LOG_THIS(Bedrock::LogError, "%s : this timer event not ready for start!\n", __PRETTY_FUNCTION__);
        break;
    default:
        WC_LOG_THIS(Bedrock::LogError, "%s : this timer event already started!\n", __PRETTY_FUNCTION__);
        WC_ASSERT(0);
    }
}

void CNTimerEvent::Stop()
{
    Bedrock::CGuard guard(m_event->mutex);
    if (m_event->state == EVENT_RUNNING)
        m_event->state = EVENT_STOPPED;
    else
        WC_LOG_THIS(Bedrock::LogError, "%s : Can't stop a timer event not in running state!\n", __PRETTY_FUNCTION__);
}

void CNTimerEvent::Close()
{
    Bedrock::CGuard guard(m_event->mutex);
    if (m_event->state == EVENT_CREATED) {
        // Never pushed: no timer will close it.
        __handle_timer_close();
        return;
    }
    m_event->state = EVENT_CLOSED;
}

int CNTimerEvent::handle_timer_event()
{
    return -1;
}

std::int64_t CNTimerEvent::do_timer_event()
{
    {
        // The lock ends before the callback, so handle_timer_event may call Stop or Close on its
        // own event. A Stop from another thread does not wait for a callback already under way.
        Bedrock::CGuard guard(m_event->mutex);
        if (m_event->state != EVENT_RUNNING)
            return 0;
    }
    return handle_timer_event();
}

void CNTimerEvent::__handle_timer_close()
{
    CNetHandler::Close();
}

// ---- CNTimer

CNTimer* CNTimer::Create(std::int64_t period)
{
    return new (std::nothrow) CNTimer(period);
}

CNTimer::CNTimer(std::int64_t period) : CNetHandler(0), m_timer(new SNTimerInternal)
{
    m_timer->start = now();
    m_timer->period = period;
    m_timer->mainTimer = SetTimer(period);
    m_timer->housekeepingTimer = SetTimer(kHousekeepingPeriod);
}

CNTimer::~CNTimer()
{
    for (CNTimerEvent* event = m_timer->head; event != nullptr;) {
        // Read before the close, which may lead to the event's deletion.
        CNTimerEvent* next = event->m_event->next;
        event->__handle_timer_close();
        event = next;
    }
    if (m_timer->mainTimer != -1)
        DestroyTimer(m_timer->mainTimer);
    if (m_timer->housekeepingTimer != -1)
        DestroyTimer(m_timer->housekeepingTimer);
    delete m_timer;
}

int CNTimer::PushTimerEvent(CNTimerEvent* event)
{
    Bedrock::CGuard guard(m_timer->mutex);
    event->set_event_ready();
    event->m_event->next = nullptr;
    if (m_timer->tail == nullptr) {
        WC_ASSERT(m_timer->head == NULL);
        m_timer->head = event;
    } else {
        m_timer->tail->m_event->next = event;
    }
    m_timer->tail = event;
    return 0;
}

void CNTimer::Close()
{
    {
        // Destroyed once: a freed id may come back to another timer.
        Bedrock::CGuard guard(m_timer->mutex);
        if (m_timer->mainTimer != -1)
            DestroyTimer(m_timer->mainTimer);
        if (m_timer->housekeepingTimer != -1)
            DestroyTimer(m_timer->housekeepingTimer);
        m_timer->mainTimer = m_timer->housekeepingTimer = -1;
    }
    CNetHandler::Close();
}

// Under the timer's mutex: closed events leave the list and are closed.
void CNTimer::remove_closed_events()
{
    CNTimerEvent* previous = nullptr;
    for (CNTimerEvent* event = m_timer->head; event != nullptr;) {
        CNTimerEvent* next = event->m_event->next;
        bool closed;
        {
            // The state is copied and the lock left before the close below, since a deleted event
            // takes this mutex with it.
            Bedrock::CGuard guard(event->m_event->mutex);
            closed = event->m_event->state == EVENT_CLOSED;
        }
        if (!closed) {
            previous = event;
            event = next;
            continue;
        }
        if (previous == nullptr)
            m_timer->head = next;
        else
            previous->m_event->next = next;
        // The tail falls back to `previous`, null for an emptied list, which PushTimerEvent takes
        // as its sign to set the head again.
        if (m_timer->tail == event)
            m_timer->tail = previous;
        event->m_event->next = nullptr;
        event->__handle_timer_close();
        event = next;
    }
}

// Aims at start + (ticks + 1) * period, so lateness does not add up: with start 0, period 10000
// and ticks 3, a call at 30500 gives 9500. A call at 41000 gives -1000, raised to kMinDelay, and
// the timer catches up in short steps. More than 20 periods off either way, after a long stall or
// a clock set back, the count restarts at `now`.
std::int64_t CNTimer::NextDelay(std::int64_t& start, std::int64_t& ticks, std::int64_t period, std::int64_t now)
{
    std::int64_t delay = start + (ticks + 1) * period - now;
    if (delay < -kRestartPeriods * period || delay > kRestartPeriods * period) {
        start = now;
        ticks = 0;
        delay = period;
    }
    return delay < kMinDelay ? kMinDelay : delay;
}

std::int64_t CNTimer::handle_timeout(long timerId)
{
    Bedrock::CGuard guard(m_timer->mutex);
    if (timerId == m_timer->housekeepingTimer) {
        remove_closed_events();
        return 0;
    }
    // Close sets both ids to -1, so a time-out that was waiting for the mutex meanwhile matches
    // neither and runs no event.
    if (timerId != m_timer->mainTimer)
        return -1;
    m_timer->ticks += 1;
    remove_closed_events();
    // An event closed by a callback is only marked and stays linked until a later sweep, so its
    // `next` can still be followed.
    for (CNTimerEvent* event = m_timer->head; event != nullptr; event = event->m_event->next)
        event->do_timer_event();
    return NextDelay(m_timer->start, m_timer->ticks, m_timer->period, now());
}

// The timer deletes itself here, so it must come from new, as Create makes it.
int CNTimer::handle_close(CNetHandler*)
{
    delete this;
    return 0;
}

} // namespace Wirecraft
} // namespace Varnak
