/*
 * Runs posted tasks one at a time on a single thread, which the first post() starts. The queue,
 * the stop flag and the note of which group is running share m_mutex, but a task itself runs
 * unlocked and may therefore post or cancel. After stop() later posts are dropped.
 */
#include "Scheduler.h"

namespace velmora {
namespace sim {

Scheduler::~Scheduler()
{
    stop();
}

// Called with m_mutex held; run() needs the same lock first, so m_threadId is set before any task
// runs.
void Scheduler::ensureThread()
{
    if (!m_thread.joinable() && !m_stopping) {
        m_thread = std::thread([this] { run(); });
        m_threadId = m_thread.get_id();
    }
}

void Scheduler::post(Clock::duration delay, uint64_t group, Task task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return;
    ensureThread();
    m_queue.emplace(Key{Clock::now() + delay, ++m_seq}, Entry{group, std::move(task)});
    m_wake.notify_all();
}

void Scheduler::waitWhileRunning(std::unique_lock<std::mutex>& lock, bool anyGroup, uint64_t group)
{
    // A task that cancels its own group would otherwise wait for itself forever.
    if (std::this_thread::get_id() == m_threadId)
        return;
    m_done.wait(lock, [&] { return !m_running || (!anyGroup && m_runningGroup != group); });
}

// Other threads must not hold a lock the running task needs, since this waits for it to finish.
void Scheduler::cancelGroup(uint64_t group)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (auto it = m_queue.begin(); it != m_queue.end();)
        it = it->second.group == group ? m_queue.erase(it) : std::next(it);
    waitWhileRunning(lock, false, group);
}

void Scheduler::cancelAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.clear();
    waitWhileRunning(lock, true, 0);
}

bool Scheduler::onThread() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::this_thread::get_id() == m_threadId;
}

void Scheduler::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_wake.notify_all();
    }
    // Joined after the lock is released, because run() needs it to see m_stopping. A thread cannot
    // join itself, so a task calling stop() skips this.
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

void Scheduler::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_queue.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto first = m_queue.begin();
        const Clock::time_point due = first->first.due; // the entry may go while we wait
        if (due > Clock::now()) {
            m_wake.wait_until(lock, due);
            continue;
        }
        Entry entry = std::move(first->second);
        m_queue.erase(first);
        m_running = true;
        m_runningGroup = entry.group;
        lock.unlock();
        entry.task();
        entry.task = nullptr; // release captures outside the lock
        lock.lock();
        // Reset only after the captures are gone, so a waiting cancel returns with them already
        // destroyed.
        m_running = false;
        m_done.notify_all();
    }
}

} // namespace sim
} // namespace velmora
