#include "LogPrivate.h"
#include "ThreadRecord.h"
#include "TimerList.h"

#include <bedrock/Mutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>
#include <bedrock/Time.h>
#include <bedrock/Timer.h>

#include <atomic>
#include <cstring>
#include <ctime>

namespace Varnak {
namespace Bedrock {

namespace Detail {

class TimerThread;

struct TimerRecord : TimerLink {
    std::uint64_t lastRun = 0;
    int period = 0;
    int timeout = 0;
    CTimer::Callback callback;
    int parameter = 0;
    char name[32] = {};
    bool started = false;
    bool fired = false;
    TimerThread* running = nullptr; // the worker running this timer's callback
};

class TimerManagerInternal;

// A pooled worker: runs one callback each time it is woken.
class TimerThread final : public CThread {
public:
    explicit TimerThread(TimerManagerInternal* manager) : CThread("[Pooled]", 64, 0, 0), m_manager(manager) {}

    // Guarded by the manager's lock.
    CTimer::Callback callback;
    int parameter = 0;
    TimerRecord* timer = nullptr; // null once the timer's record was freed
    TimerThread* poolNext = nullptr;
    bool exit = false;
    CSemaphore wake{0};

private:
    void threadProc() override;

    TimerManagerInternal* m_manager;
};

// The "TimerManager" thread, the list of started timers and the worker pool,
// all under one recursive lock.
class TimerManagerInternal final : public CThread {
public:
    static TimerManagerInternal* instance();

    CMutex lock;
    TimerList timers;
    std::uint64_t now = 0; // manager milliseconds, advanced at every tick

    bool dispatch(TimerRecord* timer);
    void putTimerThread(TimerThread* worker);

private:
    TimerManagerInternal() : CThread("TimerManager", 1, 0, 0) { now = CTime::getCurrentMilliSecond(); }
    // Stops the manager thread and the idle workers when the process exits.
    // The record itself stays: a callback still running then returns to it.
    static void shutdown();
    void threadProc() override;
    TimerThread* takeTimerThread();

    static std::atomic<TimerManagerInternal*> s_instance;
    TimerThread* m_idle = nullptr; // last in, first out
    int m_idleCount = 0;
    bool m_shuttingDown = false;
};

std::atomic<TimerManagerInternal*> TimerManagerInternal::s_instance{nullptr};

namespace {

constexpr long kTickNanoseconds = 10 * 1000000L;

CMutex& creationMutex()
{
    static CMutex* const mutex = new CMutex;
    return *mutex;
}

void addNanoseconds(timespec& t, long nanoseconds)
{
    t.tv_nsec += nanoseconds;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

struct ManagerShutdown {
    ~ManagerShutdown();
    void (*stop)() = nullptr;
};

ManagerShutdown::~ManagerShutdown()
{
    if (stop != nullptr)
        stop();
}

} // namespace

TimerManagerInternal* TimerManagerInternal::instance()
{
    TimerManagerInternal* manager = s_instance.load();
    if (manager != nullptr)
        return manager;
    CGuard guard(creationMutex());
    manager = s_instance.load();
    if (manager == nullptr) {
        manager = new TimerManagerInternal;
        manager->createThread();
        s_instance.store(manager);
        // Declared after the manager was made, so destroyed before the objects
        // made earlier and after every object that made a timer since.
        static ManagerShutdown atExit;
        atExit.stop = &TimerManagerInternal::shutdown;
    }
    return manager;
}

void TimerManagerInternal::shutdown()
{
    TimerManagerInternal* manager = s_instance.load();
    if (manager == nullptr)
        return;
    manager->lock.enter();
    manager->m_shuttingDown = true;
    manager->lock.leave();
    manager->destroyThread();
    ThreadRecord::join(*manager);
    manager->lock.enter();
    while (TimerThread* worker = manager->m_idle) {
        manager->m_idle = worker->poolNext;
        --manager->m_idleCount;
        worker->exit = true;
        worker->wake.post();
        manager->lock.leave();
        // The body ends on the exit flag; it must be gone before the worker's
        // own members are.
        ThreadRecord::join(*worker);
        delete worker;
        manager->lock.enter();
    }
    manager->lock.leave();
}

void TimerManagerInternal::threadProc()
{
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    bool dueLeft = false;
    while (looping()) {
        if (!dueLeft) {
            // Ticks on an absolute schedule; after a stall it starts afresh
            // rather than catching up.
            addNanoseconds(next, kTickNanoseconds);
            timespec current;
            clock_gettime(CLOCK_MONOTONIC, &current);
            if (earlier(next, current)) {
                next = current;
                addNanoseconds(next, kTickNanoseconds);
            }
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
            }
        }
        CGuard guard(lock);
        if (!dueLeft) {
            const std::uint64_t tick = CTime::getCurrentMilliSecond();
            setTimeout(10000);
            if (tick == now)
                continue;
            now = tick;
        }
        TimerLink* head = timers.head();
        if (head != nullptr && head->expiry < now)
            dispatch(static_cast<TimerRecord*>(head));
        // Every timer due at this tick goes out with the same manager time.
        head = timers.head();
        dueLeft = head != nullptr && head->expiry < now;
    }
}

bool TimerManagerInternal::dispatch(TimerRecord* timer)
{
    timers.unlink(timer);
    if (timer->period > 0) {
        timer->expiry = nextExpiry(timer->expiry, now, static_cast<std::uint64_t>(timer->period));
        timers.insert(timer);
    } else {
        timer->started = false;
        timer->fired = true;
    }
    if (timer->running != nullptr)
        return false; // the previous run still goes: this one is skipped
    timer->lastRun = now;
    TimerThread* worker = takeTimerThread();
    if (worker == nullptr)
        return false;
    worker->setThreadName(timer->name);
    worker->setTimeout(timer->timeout);
    worker->callback = timer->callback;
    worker->parameter = timer->parameter;
    worker->timer = timer;
    timer->running = worker;
    worker->wake.post();
    return true;
}

TimerThread* TimerManagerInternal::takeTimerThread()
{
    if (TimerThread* worker = m_idle) {
        m_idle = worker->poolNext;
        worker->poolNext = nullptr;
        --m_idleCount;
        return worker;
    }
    if (m_shuttingDown)
        return nullptr;
    auto* worker = new TimerThread(this);
    if (!worker->createThread()) {
        delete worker;
        return nullptr;
    }
    return worker;
}

void TimerManagerInternal::putTimerThread(TimerThread* worker)
{
    BEDROCK_ASSERT(worker);
    worker->poolNext = m_idle;
    m_idle = worker;
    ++m_idleCount; // idle workers are kept without limit
}

void TimerThread::threadProc()
{
    while (looping()) {
        wake.pend();
        CTimer::Callback run;
        int argument = 0;
        {
            CGuard guard(m_manager->lock);
            if (exit)
                return;
            run = callback;
            argument = parameter;
        }
        run(argument);
        setTimeout(0);
        setThreadName("[Pooled]");
        CGuard guard(m_manager->lock);
        // The record is gone when the timer was destroyed by its own callback.
        if (timer != nullptr)
            timer->running = nullptr;
        timer = nullptr;
        callback = CTimer::Callback();
        m_manager->putTimerThread(this);
    }
}

} // namespace Detail

using Detail::TimerManagerInternal;
using Detail::TimerRecord;

namespace {

void copyName(char (&to)[32], const char* name)
{
    std::strncpy(to, name != nullptr ? name : "", sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

} // namespace

CTimer::CTimer(const char* name) : m_internal(new TimerRecord)
{
    copyName(m_internal->name, name);
    CTimerManager::instance();
}

CTimer::~CTimer()
{
    TimerManagerInternal* manager = TimerManagerInternal::instance();
    stopAndWait();
    CGuard guard(manager->lock);
    // Still marked running only when this is the timer's own callback: its
    // worker must not touch the record afterwards.
    if (m_internal->running != nullptr)
        m_internal->running->timer = nullptr;
    delete m_internal;
}

void CTimer::setName(const char* name)
{
    TimerManagerInternal* manager = TimerManagerInternal::instance();
    CGuard guard(manager->lock);
    copyName(m_internal->name, name);
}

bool CTimer::start(const Callback& callback, int delay, int period, int parameter, int timeout)
{
    TimerManagerInternal* manager = TimerManagerInternal::instance();
    CGuard guard(manager->lock);
    TimerRecord* timer = m_internal;
    if (delay < 0)
        delay = 0;
    timer->callback = callback;
    // The manager's clock lags when its thread was held up; brought up to
    // date here, a timer never fires before its delay.
    const std::uint64_t clock = CTime::getCurrentMilliSecond();
    if (clock > manager->now)
        manager->now = clock;
    timer->expiry = manager->now + static_cast<std::uint64_t>(delay);
    timer->period = period > 0 ? period : 0;
    timer->timeout = timeout;
    timer->parameter = parameter;
    timer->fired = false;
    manager->timers.unlink(timer);
    manager->timers.insert(timer);
    timer->started = true;
    if (delay == 0)
        return manager->dispatch(timer);
    return true;
}

bool CTimer::stop(bool runNow)
{
    TimerManagerInternal* manager = TimerManagerInternal::instance();
    CGuard guard(manager->lock);
    TimerRecord* timer = m_internal;
    if (!timer->started)
        return false;
    manager->timers.unlink(timer);
    timer->started = false;
    if (timer->period == 0 && runNow)
        return manager->dispatch(timer);
    return true;
}

bool CTimer::stopAndWait()
{
    TimerManagerInternal* manager = TimerManagerInternal::instance();
    CGuard guard(manager->lock);
    stop(false);
    const int self = CThread::getCurrentThreadID();
    for (unsigned long passes = 0; m_internal->running != nullptr && m_internal->running->getThreadID() != self;
         ++passes) {
        if (passes % 500 == 0)
            logInfo("this:%p CTimer::Stop Timer:%s wait callback exit!\n", static_cast<void*>(this), m_internal->name);
        manager->lock.leave();
        CThread::sleep(10);
        manager->lock.enter();
    }
    return true;
}

CTimerManager::CTimerManager()
{
    BEDROCK_LOG(LogTrace, "this:%p CTimerManager::CTimerManager()>>>>>>>>>\n", static_cast<void*>(this));
    TimerManagerInternal::instance();
}

CTimerManager* CTimerManager::instance()
{
    static CTimerManager* const manager = new CTimerManager;
    return manager;
}

} // namespace Bedrock
} // namespace Varnak
