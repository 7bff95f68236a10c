#pragma once
// The simulator's own thread: runs notifications (lost and restored links,
// search answers) at their due time. Tasks run without any lock held.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace velmora {
namespace sim {

class Scheduler {
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs task after delay (real time) on the simulator thread. Tasks of one
    // group can be cancelled together.
    void post(Clock::duration delay, uint64_t group, Task task);
    // Drops the group's pending tasks and waits for a running one of that
    // group to end (no wait when called from the simulator thread).
    void cancelGroup(uint64_t group);
    // Drops every pending task and waits for the running one.
    void cancelAll();
    bool onThread() const;
    void stop();

private:
    struct Key {
        Clock::time_point due;
        uint64_t seq;
        bool operator<(const Key& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };
    struct Entry {
        uint64_t group;
        Task task;
    };

    void ensureThread();
    void run();
    void waitWhileRunning(std::unique_lock<std::mutex>& lock, bool anyGroup, uint64_t group);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::map<Key, Entry> m_queue;
    uint64_t m_seq = 0;
    bool m_running = false;
    uint64_t m_runningGroup = 0;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread::id m_threadId;
};

} // namespace sim
} // namespace velmora
