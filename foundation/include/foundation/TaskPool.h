#pragma once

// The worker pool of the bus: a fixed number of threads running tasks in the
// order they were scheduled. Every module compiles this code and acts on the
// one pool the host owns.
//
// A task may carry an owner tag (any address, usually the scheduling object)
// so that the owner can drop its own queued tasks without touching those of
// other services.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/function.hpp>

#include <foundation/PlainCallback.h>
#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {

class TaskPool {
public:
    typedef boost::function<void()> Task;

    // How long the worker that ran out of tasks last stays awake for the next.
    static constexpr std::chrono::microseconds kSpinFor{1000};

    explicit TaskPool(std::size_t nThreads = 8);
    // Runs every queued task (including ones scheduled meanwhile), then joins
    // the workers. Must not run on one of the pool's own threads.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues a copy of the task (a Task or any callable without arguments);
    // never blocks beyond the pool lock. An empty task is allowed and does
    // nothing. Always true. The copy is made here, in the caller's library.
    template <typename F>
    bool Schedule(F&& task, const void* pOwner = nullptr)
    {
        Entry entry;
        if (IsNonEmpty(task))
            entry.task = Internal::PlainCallback<>::Wrap(std::forward<F>(task));
        entry.pOwner = pOwner;
        return Push(std::move(entry));
    }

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
    // The queue keeps tasks as plain callbacks made by the scheduling
    // library's copy of this code, so the workers (host code) never call a
    // boost::function made in another library.
    struct Entry {
        Internal::PlainCallback<> task;
        const void* pOwner = nullptr;
    };

    template <typename F>
    static bool IsNonEmpty(const F& task)
    {
        if constexpr (std::is_constructible<bool, const F&>::value)
            return static_cast<bool>(task);
        else
            return true;
    }

    // Where one worker sleeps while there is nothing to run. Owned by the
    // pool, so a wake-up may be signalled after the lock is let go.
    struct Sleeper {
        std::condition_variable cond;
        bool woken = false; // taken off the sleepers by a task or the end
    };

    bool Push(Entry&& entry);
    // pAbandoned outlives the pool: set when the pool was destroyed from the
    // worker's own task, which must then not touch the pool again.
    void WorkerLoop(Sleeper* pSleeper, std::shared_ptr<std::atomic<bool>> pAbandoned);
    static void RunTask(Entry& entry);
    // These expect the lock held.
    void NotifyWaitersIfDone();
    void AddWaiter(std::size_t nThreshold);
    void RemoveWaiter(std::size_t nThreshold);

    mutable std::mutex m_mutex;
    std::condition_variable m_idleCond;
    // First in, first out.
    class Queue {
    public:
        bool empty() const { return m_entries.empty(); }
        std::size_t size() const { return m_entries.size(); }
        void push_back(Entry&& entry);
        Entry PopFront();
        // Moves the entries of that owner to dropped, keeping the others in order.
        void RemoveOwner(const void* pOwner, std::vector<Entry>& dropped);

    private:
        std::deque<Entry> m_entries;
    };

    Queue m_queue;
    std::vector<std::thread> m_threads;
    std::vector<std::unique_ptr<Sleeper>> m_sleeperSlots; // one per worker
    // The workers asleep, the last to fall asleep on top: a new task wakes
    // that one, whose processor is likeliest still awake and whose caches
    // still hold the last task's data. Waking them in turn instead put each
    // task on a cold processor, which cost a short task a third of its time.
    std::vector<Sleeper*> m_sleepers;
    std::size_t m_nActive;
    std::size_t m_nSpinning; // awake with nothing to run: 0 or 1
    std::size_t m_nWoken;    // taken off the sleepers, not yet back at the queue
    std::size_t m_nWaiters;
    std::size_t m_nWaitingWorkers;
    std::size_t m_nWakeThreshold; // loosest threshold of the waiters
    std::vector<std::size_t> m_waitThresholds;
    bool m_bTerminate;
    std::shared_ptr<std::atomic<bool>> m_pAbandoned;
};

} // namespace Foundation
