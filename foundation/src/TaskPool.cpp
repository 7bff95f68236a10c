#include <foundation/TaskPool.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

#include <foundation/ExceptionName.h>
#include <foundation/Log.h>

namespace Foundation {

TaskPool::TaskPool(std::size_t nThreads)
    : m_nActive(0), m_nSpinning(0), m_nWoken(0), m_nWaiters(0), m_nWaitingWorkers(0), m_nWakeThreshold(0),
      m_bTerminate(false), m_pAbandoned(std::make_shared<std::atomic<bool>>(false))
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threads.reserve(nThreads);
    m_sleeperSlots.reserve(nThreads);
    m_sleepers.reserve(nThreads);
    for (std::size_t i = 0; i < nThreads; ++i) {
        try {
            m_sleeperSlots.emplace_back(new Sleeper);
            m_threads.emplace_back(&TaskPool::WorkerLoop, this, m_sleeperSlots.back().get(), m_pAbandoned);
        } catch (const std::system_error& e) {
            // The pool works with the threads it got.
            Log(LogLevel::Fault, "[TaskPool] could not start worker %zu: %s", i, e.what());
            break;
        }
    }
}

TaskPool::~TaskPool()
{
    Wait(0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bTerminate = true;
        for (Sleeper* pSleeper : m_sleepers) {
            pSleeper->woken = true;
            ++m_nWoken;
        }
        m_sleepers.clear();
    }
    for (const std::unique_ptr<Sleeper>& pSleeper : m_sleeperSlots)
        pSleeper->cond.notify_one();
    const std::thread::id self = std::this_thread::get_id();
    std::thread* pSelf = nullptr;
    for (std::thread& worker : m_threads) {
        if (worker.get_id() == self) {
            pSelf = &worker;
            continue;
        }
        if (worker.joinable())
            worker.join();
    }
    if (pSelf != nullptr) {
        // The calling task's worker ends when the task returns, without
        // touching the pool it no longer has.
        Log(LogLevel::Fault, "[TaskPool] destroyed from one of its own tasks; that worker is detached");
        m_pAbandoned->store(true);
        pSelf->detach();
    }
}

void TaskPool::Queue::push_back(Entry&& entry)
{
    m_entries.push_back(std::move(entry));
}

TaskPool::Entry TaskPool::Queue::PopFront()
{
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    return entry;
}

void TaskPool::Queue::RemoveOwner(const void* pOwner, std::vector<Entry>& dropped)
{
    std::deque<Entry> kept;
    for (Entry& entry : m_entries) {
        if (entry.pOwner == pOwner)
            dropped.push_back(std::move(entry));
        else
            kept.push_back(std::move(entry));
    }
    m_entries.swap(kept);
}

bool TaskPool::Push(Entry&& entry)
{
    Sleeper* pWake = nullptr;
    bool bWakeWaitingWorkers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(entry));
        // A sleeping worker for each queued task that no awake one is about
        // to take (the spinning worker, those woken before): the one that
        // fell asleep last, taken off the sleepers here.
        if (!m_sleepers.empty() && m_queue.size() > m_nSpinning + m_nWoken) {
            pWake = m_sleepers.back();
            m_sleepers.pop_back();
            pWake->woken = true;
            ++m_nWoken;
        }
        bWakeWaitingWorkers = m_nWaitingWorkers > 0;
    }
    if (pWake)
        pWake->cond.notify_one();
    if (bWakeWaitingWorkers)
        m_idleCond.notify_all(); // a worker inside Wait may take it
    return true;
}

void TaskPool::RunTask(Entry& entry)
{
    if (entry.task) {
        try {
            entry.task();
        } catch (const std::exception& e) {
            Log(LogLevel::Fault, "[TaskPool] a task let an exception escape: %s: %s", CaughtExceptionName().c_str(),
                e.what());
        } catch (...) {
            Log(LogLevel::Fault, "[TaskPool] a task let an exception escape: %s", CaughtExceptionName().c_str());
        }
    }
    // The task's captures may schedule or wait on destruction: free them unlocked.
    entry.task.Reset();
}

void TaskPool::WorkerLoop(Sleeper* pSleeper, std::shared_ptr<std::atomic<bool>> pAbandoned)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // One worker at a time stays awake a while for the next task: a
        // caller often asks again soon after an answer (the next read of a
        // page), and a worker woken from sleep starts late, most of all on a
        // virtual machine whose idle processor must be woken first. The
        // others sleep at once.
        if (m_queue.empty() && !m_bTerminate && m_nSpinning == 0) {
            ++m_nSpinning;
            const auto until = std::chrono::steady_clock::now() + kSpinFor;
            while (m_queue.empty() && !m_bTerminate && std::chrono::steady_clock::now() < until) {
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
            }
            --m_nSpinning;
        }
        while (m_queue.empty() && !m_bTerminate) {
            // Woken for a task that another worker took first: asleep again.
            pSleeper->woken = false;
            m_sleepers.push_back(pSleeper);
            NotifyWaitersIfDone();
            pSleeper->cond.wait(lock, [pSleeper] { return pSleeper->woken; });
            --m_nWoken;
        }
        if (m_queue.empty())
            break; // terminating with nothing left
        Entry entry = m_queue.PopFront();
        ++m_nActive;
        lock.unlock();
        RunTask(entry);
        if (pAbandoned->load())
            return; // the task destroyed the pool
        lock.lock();
        --m_nActive;
        NotifyWaitersIfDone();
    }
    NotifyWaitersIfDone();
}

void TaskPool::NotifyWaitersIfDone()
{
    // Only wake waiters when the loosest of their thresholds is reached: a
    // wake-up per finished task would cost a context switch each.
    if (m_nWaiters > 0 && m_nActive - m_nWaitingWorkers + m_queue.size() <= m_nWakeThreshold)
        m_idleCond.notify_all();
}

void TaskPool::AddWaiter(std::size_t nThreshold)
{
    ++m_nWaiters;
    m_waitThresholds.push_back(nThreshold);
    m_nWakeThreshold = std::max(m_nWakeThreshold, nThreshold);
}

void TaskPool::RemoveWaiter(std::size_t nThreshold)
{
    --m_nWaiters;
    m_waitThresholds.erase(std::find(m_waitThresholds.begin(), m_waitThresholds.end(), nThreshold));
    m_nWakeThreshold =
        m_waitThresholds.empty() ? 0 : *std::max_element(m_waitThresholds.begin(), m_waitThresholds.end());
}

void TaskPool::Wait(std::size_t nThreshold)
{
    const bool bFromWorker = IsWorkerThread();
    std::unique_lock<std::mutex> lock(m_mutex);
    AddWaiter(nThreshold);
    if (!bFromWorker) {
        m_idleCond.wait(lock, [&] { return m_nActive + m_queue.size() <= nThreshold; });
        RemoveWaiter(nThreshold);
        return;
    }
    // A task that waits (a service destroyed on a worker, say) must not wait
    // for itself: waiting workers do not count as running, and they run
    // queued tasks themselves so that waits on every worker cannot starve.
    ++m_nWaitingWorkers;
    m_idleCond.notify_all(); // other waiting workers now count this one out
    while (m_nActive - m_nWaitingWorkers + m_queue.size() > nThreshold) {
        if (m_queue.empty()) {
            m_idleCond.wait(lock);
            continue;
        }
        Entry entry = m_queue.PopFront();
        --m_nWaitingWorkers; // busy with that task now
        lock.unlock();
        RunTask(entry);
        lock.lock();
        ++m_nWaitingWorkers;
        m_idleCond.notify_all();
    }
    --m_nWaitingWorkers;
    RemoveWaiter(nThreshold);
}

std::size_t TaskPool::ActiveCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nActive;
}

std::size_t TaskPool::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

std::size_t TaskPool::ThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.size();
}

std::size_t TaskPool::ClearPending(const void* pOwner)
{
    if (pOwner == nullptr)
        return 0;
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.RemoveOwner(pOwner, dropped);
        NotifyWaitersIfDone();
    }
    // Dropped tasks are destroyed unlocked (their captures may use the pool).
    return dropped.size();
}

bool TaskPool::IsWorkerThread() const
{
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::thread& worker : m_threads)
        if (worker.get_id() == self)
            return true;
    return false;
}

} // namespace Foundation
