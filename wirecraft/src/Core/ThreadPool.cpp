#include "ThreadPool.h"

#include "HandlerInternal.h"
#include "Message.h"
#include "NetSock.h"
#include "NetTimer.h"
#include "SockTimer.h"
#include "ThreadModuleMap.h"
#include "WirecraftLog.h"

#include "Debug/DebugControl.h"

#include <wirecraft/TsMemory.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr int kWatchdogMs = 60000;
constexpr int kDaemonPauseMs = 200;
constexpr int kDaemonWaitMs = 5000;
constexpr int kConsoleAttempts = 5;
// A lone ready socket whose dispatches take this long on average at most
// keeps the select token with its worker (see waitAndDispatch), or longer
// while waking a worker takes longer.
constexpr std::int64_t kParkedDispatchNs = 100'000;
// How long a parked token may wait for its worker before the daemon hands
// it to a sleeper.
constexpr long kParkedLimitNs = 2'000'000;

// Arms a one-shot timer `ns` from now; 0 disarms it.
void armTimer(int timer, long ns)
{
    itimerspec due{};
    due.it_value.tv_sec = ns / 1'000'000'000;
    due.it_value.tv_nsec = ns % 1'000'000'000;
    timerfd_settime(timer, 0, &due, nullptr);
}

} // namespace

CThreadPool::CThreadPool(int index, unsigned threads, const ThreadSettings& settings, int processors)
    : m_index(index), m_ids(index)
{
    Version();
    if (threads == 0)
        WC_LOG_THIS(Bedrock::LogError, "Invalid thread num 0, Please check it!\n");
    if (m_mux.Init() != 0)
        WC_LOG_THIS(Bedrock::LogError, "socket mutiplexer init fail, Please check it!\n");

    m_parkTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

    char name[32];
    std::snprintf(name, sizeof name, "Wirecraft%d daemon", index);
    m_daemon = new Bedrock::CThreadLite({&CThreadPool::daemonProc, this}, name, settings.priority, settings.policy,
                                        settings.stackSize);
    m_daemon->createThread();

    m_events.SetWait(&m_mux);
    const unsigned workers = WorkerCountFor(threads, processors);
    m_events.PushTail(TakeEvent(EVENT_SELECT_TOKEN));
    m_events.PushTail(TakeEvent(EVENT_SERIAL_TOKEN));
    m_serialIdle = false;

    std::snprintf(name, sizeof name, "Wirecraft%d", index);
    m_workerCount = workers;
    m_workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        auto* worker = new Bedrock::CThreadLite({&CThreadPool::workerProc, this}, name, settings.priority,
                                                settings.policy, settings.stackSize);
        m_workers.push_back(worker);
        worker->createThread();
    }
}

CThreadPool::~CThreadPool()
{
    Stop();
    if (m_parkTimer >= 0)
        close(m_parkTimer);
    disposeQueued(m_events.TakeAll());
    disposeQueued(m_serial.TakeAll());
    // Socket entries still registered belong to this table.
    m_sockets.ForEach([](std::int64_t, void* value) {
        SEvent* entry = static_cast<SEvent*>(value);
        CSockTimer::Delete(*entry);
        GiveBackEvent(entry);
    });
}

void CThreadPool::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    for (Bedrock::CThreadLite* worker : m_workers)
        worker->cancelThread();
    // The worker in the wait returns and passes the token on; every worker
    // leaving wakes the wait again, so the next one holding it returns too.
    m_mux.Wake();
    // Deleting a cancelled thread waits for its body to return; one that already
    // returned is a normal end, not a warning (as destroyThread would report it).
    for (Bedrock::CThreadLite* worker : m_workers)
        delete worker;
    m_workers.clear();
    m_daemon->cancelThread();
    m_daemonSem.post();
    m_daemonSem.post();
    if (m_parkTimer >= 0)
        armTimer(m_parkTimer, 1);
    delete m_daemon;
    m_daemon = nullptr;
}

// Records left in the queues at the end: socket entries stay with the socket
// table, timers go back to the timer service, the rest to the free list.
void CThreadPool::disposeQueued(SEvent* chain)
{
    while (chain != nullptr) {
        SEvent* next = chain->next;
        chain->next = nullptr;
        if (chain->key < kLowestEventKey)
            CNetTimer::Discard(chain);
        else if (chain->key < 0)
            GiveBackEvent(chain);
        chain = next;
    }
}

void CThreadPool::TakeIn(SNetHandlerInternal& handler)
{
    handler.handler->AddRef(); // the table's reference
    handler.id = m_ids.GetId();
    WriteLock lock(m_handlers.Lock());
    m_handlers.Insert(handler.id, &handler);
}

void CThreadPool::Release(SNetHandlerInternal& handler)
{
    {
        WriteLock lock(m_handlers.Lock());
        m_handlers.Remove(handler.id);
    }
    m_ids.FreeId(handler.id);
    handler.handler->DecRef();
}

CNetHandler* CThreadPool::FindAndPin(std::int64_t id)
{
    ReadLock lock(m_handlers.Lock());
    auto* handler = static_cast<SNetHandlerInternal*>(m_handlers.Find(id));
    if (handler == nullptr)
        return nullptr;
    handler->handler->AddRef();
    return handler->handler;
}

void CThreadPool::PostSerial(SEvent* message)
{
    m_serial.AppendNoSignal(message);
    Bedrock::CGuard guard(m_mutex);
    if (m_serialIdle) {
        m_serialIdle = false;
        m_events.PushTail(TakeEvent(EVENT_SERIAL_TOKEN));
    }
}

void CThreadPool::workerProc(Bedrock::CThreadLite& thread)
{
    CTsMemory::CreateMemPool();
    ThreadModuleMap::EnterThread();
    while (thread.looping()) {
        SEvent* event = m_events.Pop();
        // Read first: the line stays shared between the workers until the daemon clears it.
        if (!m_alive.load(std::memory_order_relaxed))
            m_alive.store(true, std::memory_order_relaxed);
        if (event == nullptr)
            continue;
        if (event->key == EVENT_SERIAL_TOKEN)
            drainSerial(event, thread);
        else
            dispatch(event);
    }
    // The select token may be queued for this worker to take back: another
    // takes it, and with it the wake-up that ends the wait.
    m_events.WakeForQueued();
    m_mux.Wake();
    CTsMemory::DestroyThreadMemPool();
}

void CThreadPool::dispatch(SEvent* event)
{
    const std::int64_t key = event->key;
    if (key >= 0) {
        CNetSock::handle_netevent(*event, *this);
    } else if (key < kLowestEventKey) {
        CNetTimer::Dispatch(event, *this);
    } else if (key == EVENT_MESSAGE) {
        CMessage::Dispatch(event);
    } else if (key == EVENT_SELECT_TOKEN) {
        waitAndDispatch(event);
    } else if (key == EVENT_HELD_INPUT) {
        CNetSock::handle_held_input(event, *this);
    } else if (key == EVENT_HEARTBEAT) {
        GiveBackEvent(event);
    } else {
        WC_LOG_THIS(Bedrock::LogError, "Exist unexpected event, Please check it, key : [%jd]!\n",
                    static_cast<intmax_t>(key));
        GiveBackEvent(event);
        WC_ASSERT(0);
    }
}

// The holder of the select token waits for ready sockets. It passes the
// other ready sockets and then the token on to the queue, and handles the
// first one itself: that socket's handler then runs on the thread its
// readiness woke, without waking a second worker in between (on an idle
// machine each wake-up of a sleeping core costs tens of microseconds, which
// an answer waited for would pay twice).
//
// A lone ready socket whose dispatches have been short wakes no one at all:
// the token is queued for whoever comes first, and this worker, back from the
// dispatch in a few microseconds, takes it and waits again. Waking a worker
// to wait in its place would put that wake-up (the kernel's call, on a
// virtual machine an exit to the host, and the woken thread taking this
// processor) before the answer, and at a control room's paced rates every
// message would wake a cold thread. A push from anywhere meanwhile wakes a
// sleeper as before, which takes the token first; a dispatch that keeps the
// token waiting past its limit has the daemon wake a sleeper for it, and
// raises the mean, so that the next lone socket passes the token on at once.
void CThreadPool::waitAndDispatch(SEvent* token)
{
    const bool block = m_events.EnterWait();
    SEvent* first = m_mux.Wait(m_sockets, block);
    if (block)
        m_events.LeaveWait();
    SEvent* rest = nullptr;
    std::size_t reported = 0;
    if (first != nullptr) {
        rest = first->next;
        first->next = nullptr;
        reported = 1;
    }
    if (first != nullptr && rest == nullptr && m_workerCount > 1 && shortDispatches() && parkAndDispatch(token, first))
        return;
    // The other ready sockets, then the token: one push, one wake-up at most.
    // Each socket reported is an arrival; the token is none.
    SEvent* chain = token;
    if (rest != nullptr) {
        SEvent* last = rest;
        ++reported;
        while (last->next != nullptr) {
            last = last->next;
            ++reported;
        }
        last->next = token;
        chain = rest;
    }
    m_events.PushTail(chain, reported);
    if (first != nullptr)
        dispatchTimed(first);
}

// Whether a lone socket's dispatch keeps the others waiting for less than
// passing the token on would cost: a few tens of microseconds at most, or
// what waking a worker takes here (longer on a busy machine, or under a
// sanitizer, where every dispatch takes longer too).
bool CThreadPool::shortDispatches() const
{
    const std::int64_t limit = std::max(kParkedDispatchNs, m_events.MeanWakeNs());
    return m_meanDispatchNs.load(std::memory_order_relaxed) <= limit;
}

// Parks the token and dispatches `first`, with the daemon's timer armed for
// the time the token may wait: false (nothing done) without the timer.
bool CThreadPool::parkAndDispatch(SEvent* token, SEvent* first)
{
    if (m_parkTimer < 0)
        return false;
    {
        Bedrock::CGuard guard(m_parkMutex);
        if (m_parkedDispatches++ == 0)
            armTimer(m_parkTimer, kParkedLimitNs);
    }
    m_events.Park(token, 1);
    dispatchTimed(first);
    Bedrock::CGuard guard(m_parkMutex);
    if (--m_parkedDispatches == 0)
        armTimer(m_parkTimer, 0);
    return true;
}

// The running mean of a socket's dispatch by the worker its readiness woke
// (an eighth of each new one), which decides whether a lone socket may keep
// the others waiting for its dispatch.
void CThreadPool::dispatchTimed(SEvent* event)
{
    const auto start = std::chrono::steady_clock::now();
    dispatch(event);
    const std::int64_t took =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    const std::int64_t mean = m_meanDispatchNs.load(std::memory_order_relaxed);
    m_meanDispatchNs.store(mean + (took - mean) / 8, std::memory_order_relaxed);
}

// The holder of the serial token runs the serial messages one after another;
// it gives the token back when it finds the queue empty, under the same mutex
// under which senders append and look for a token.
void CThreadPool::drainSerial(SEvent* token, Bedrock::CThreadLite& thread)
{
    while (thread.looping()) {
        SEvent* message;
        {
            Bedrock::CGuard guard(m_mutex);
            message = m_serial.TryPop();
            if (message == nullptr) {
                m_serialIdle = true;
                break;
            }
        }
        if (message->key != EVENT_SERIAL_MESSAGE) {
            WC_LOG_THIS(Bedrock::LogError, "Exist unexpected event_serial, Please check it, key : [%jd]!\n",
                        static_cast<intmax_t>(message->key));
            GiveBackEvent(message);
            WC_ASSERT(0);
        }
        CMessage::Dispatch(message);
    }
    GiveBackEvent(token);
}

void CThreadPool::daemonProc(Bedrock::CThreadLite& thread)
{
    int consoleAttempts = 0;
    bool consoleSettled = false;
    while (thread.looping()) {
        if (m_alive.exchange(false, std::memory_order_relaxed))
            thread.setTimeout(kWatchdogMs);
        m_events.PushTail(TakeEvent(EVENT_HEARTBEAT));
        if (!consoleSettled) {
            // A host may register its console after the pool starts, so the daemon asks a
            // few times; why it failed is said at the first try, the outcome once at the end.
            if (InitConsoleDebug(consoleAttempts == 0)) {
                WC_LOG(Bedrock::LogInfo, "InitConsoleDebug ok! run happy.\n");
                consoleSettled = true;
            } else if (++consoleAttempts >= kConsoleAttempts) {
                WC_LOG(Bedrock::LogInfo, "InitConsoleDebug Failed! Will not to able use console commands.\n");
                consoleSettled = true;
            }
        }
        if (thread.isTimeout()) {
            WC_LOG(Bedrock::LogError, "All Wirecraft Thread deadlock !!!!!!\n");
            CDebugControl::DumpThreadModALL();
        }
        // Pauses that the pool's end cuts short.
        pause(thread, kDaemonPauseMs);
        if (thread.looping())
            pause(thread, kDaemonWaitMs);
    }
}

// The daemon's pause, which the pool's end cuts short. A parked token whose
// worker has not come back for it within its limit (its dispatch runs long,
// or blocks) fires the timer: a sleeping worker is woken to take it, so that
// the other sockets wait a few milliseconds at most.
void CThreadPool::pause(Bedrock::CThreadLite& thread, int ms)
{
    if (m_parkTimer < 0) {
        m_daemonSem.pend(static_cast<unsigned>(ms));
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (thread.looping()) {
        const Clock::time_point now = Clock::now();
        if (now >= until)
            return;
        pollfd timer{m_parkTimer, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
        if (poll(&timer, 1, static_cast<int>(left)) != 1)
            continue;
        std::uint64_t expirations;
        (void)!read(m_parkTimer, &expirations, sizeof expirations);
        bool held;
        {
            Bedrock::CGuard guard(m_parkMutex);
            held = m_parkedDispatches != 0;
        }
        if (held)
            m_events.WakeForQueued();
    }
}

} // namespace Wirecraft
} // namespace Varnak
