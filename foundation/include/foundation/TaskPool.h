#pragma once

// The worker pool of the bus: a fixed number of threads running tasks in the
// order they were scheduled. Every module compiles this code and acts on the
// one pool the host owns.
//
// A task may carry an owner tag (any address, usually the scheduling object)
// so that the owner can drop its own queued tasks without touching those of
// other services.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/function.hpp>

#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {

class TaskPool {
public:
    typedef boost::function<void()> Task;

    explicit TaskPool(std::size_t nThreads = 8);
    // Runs every queued task (including ones scheduled meanwhile), then joins
    // the workers. Must not run on one of the pool's own threads.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues a copy of the task; never blocks beyond the pool lock. An empty
    // task is allowed and does nothing. Always true.
    bool Schedule(const Task& task);
    bool Schedule(const Task& task, const void* pOwner);

    // Blocks until running plus queued tasks are at most the threshold
    // (0: the pool is idle and the queue empty). Called from a task, the
    // calling task (and any other task waiting here) does not count, and the
    // caller runs queued tasks itself while it waits.
    void Wait(std::size_t nThreshold = 0);

    std::size_t ActiveCount() const;
    std::size_t PendingCount() const;
    std::size_t ThreadCount() const;

    // Drops the queued, not yet started tasks scheduled with this owner and
    // returns how many. Running tasks go on; a null owner drops nothing.
    std::size_t ClearPending(const void* pOwner);

    // True on one of this pool's worker threads.
    bool IsWorkerThread() const;

private:
    struct Entry {
        Task task;
        const void* pOwner;
    };

    void WorkerLoop();
    static void RunTask(Entry& entry);

    mutable std::mutex m_mutex;
    std::condition_variable m_workCond;
    std::condition_variable m_idleCond;
    std::deque<Entry> m_queue;
    std::vector<std::thread> m_threads;
    std::size_t m_nActive;
    std::size_t m_nIdleWorkers;
    std::size_t m_nWaiters;
    std::size_t m_nWaitingWorkers;
    bool m_bTerminate;
};

} // namespace Foundation
