#include <foundation/TaskPool.h>

#include <dirent.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestSync.h"

using Foundation::TaskPool;
using FoundationTest::Counter;
using FoundationTest::Gate;

namespace {

// Records the order in which tasks start.
class StartLog {
public:
    void Started(int n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_order.push_back(n);
    }
    std::vector<int> Order()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_order;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_order;
};

} // namespace

TEST(TaskPool, StartsEightWorkers)
{
    TaskPool pool(8);
    EXPECT_EQ(8u, pool.ThreadCount());
    EXPECT_EQ(0u, pool.ActiveCount());
    EXPECT_EQ(0u, pool.PendingCount());
}

TEST(TaskPool, RunsEightOfTenBlockedTasksAtOnceThenTheRestInOrder)
{
    TaskPool pool(8);
    std::vector<std::unique_ptr<Gate>> gates;
    for (int i = 0; i < 10; ++i)
        gates.emplace_back(new Gate);
    Counter started;
    StartLog log;
    for (int i = 0; i < 10; ++i) {
        pool.Schedule([&, i] {
            log.Started(i);
            started.Add();
            gates[i]->WaitOpen();
        });
    }
    ASSERT_TRUE(started.WaitAtLeast(8));
    EXPECT_EQ(8u, pool.ActiveCount());
    EXPECT_EQ(2u, pool.PendingCount());
    EXPECT_EQ(8, started.Value());

    gates[3]->Open(); // one worker frees up: the ninth task starts, not the tenth
    ASSERT_TRUE(started.WaitAtLeast(9));
    EXPECT_EQ(8, log.Order().back());
    EXPECT_EQ(1u, pool.PendingCount());

    for (auto& gate : gates)
        gate->Open();
    pool.Wait(0);
    EXPECT_EQ(9, log.Order().back());
    EXPECT_EQ(0u, pool.ActiveCount());
}

TEST(TaskPool, StartsTasksFirstInFirstOut)
{
    TaskPool pool(1);
    Gate gate;
    StartLog log;
    pool.Schedule([&] { gate.WaitOpen(); });
    for (int i = 0; i < 50; ++i)
        pool.Schedule([&, i] { log.Started(i); });
    gate.Open();
    pool.Wait(0);
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(i);
    EXPECT_EQ(expected, log.Order());
}

TEST(TaskPool, WaitCoversTasksScheduledByRunningTasks)
{
    TaskPool pool(8);
    Gate gate;
    std::atomic<bool> bInnerDone{false};
    pool.Schedule([&] {
        pool.Schedule([&] {
            gate.WaitOpen();
            bInnerDone = true;
        });
    });
    std::thread opener([&] { gate.Open(); });
    pool.Wait(0);
    EXPECT_TRUE(bInnerDone.load());
    opener.join();
}

// The task scheduled by a running task is still running when Wait is asked:
// Wait must not return until it has ended.
TEST(TaskPool, WaitHoldsWhileATaskScheduledByATaskRuns)
{
    TaskPool pool(8);
    Gate outerGate;
    Gate innerGate;
    Counter innerStarted;
    std::atomic<bool> bInnerDone{false};
    std::atomic<bool> bWaitReturned{false};
    pool.Schedule([&] {
        outerGate.WaitOpen();
        pool.Schedule([&] {
            innerStarted.Add();
            innerGate.WaitOpen();
            bInnerDone = true;
        });
    });
    std::thread waiter([&] {
        pool.Wait(0);
        bWaitReturned = true;
    });
    outerGate.Open();
    ASSERT_TRUE(innerStarted.WaitAtLeast(1));
    // Give a wrong Wait the chance to return early.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(bWaitReturned.load());
    innerGate.Open();
    waiter.join();
    EXPECT_TRUE(bInnerDone.load());
    EXPECT_EQ(0u, pool.ActiveCount() + pool.PendingCount());
}

namespace {

std::size_t ThreadsOfThisProcess()
{
    std::size_t n = 0;
    if (DIR* pDir = opendir("/proc/self/task")) {
        while (const dirent* pEntry = readdir(pDir))
            if (pEntry->d_name[0] != '.')
                ++n;
        closedir(pDir);
    }
    return n;
}

} // namespace

TEST(TaskPool, DestroyedFromItsOwnTaskLeavesThatWorkerAlone)
{
    // A sanitizer runtime starts a helper thread of its own with the process's first
    // thread: let that happen before counting.
    std::thread([] {}).join();
    const std::size_t nThreadsBefore = ThreadsOfThisProcess();
    ASSERT_GT(nThreadsBefore, 0u);
    TaskPool* pPool = new TaskPool(2);
    Counter done;
    std::atomic<int> nQueuedRun{0};
    Gate gate;
    pPool->Schedule([&] { gate.WaitOpen(); });
    pPool->Schedule([pPool, &done] {
        delete pPool; // a misuse; the worker must not touch the freed pool afterwards
        done.Add();
    });
    for (int i = 0; i < 5; ++i)
        pPool->Schedule([&] { nQueuedRun.fetch_add(1); });
    gate.Open();
    ASSERT_TRUE(done.WaitAtLeast(1));
    EXPECT_EQ(5, nQueuedRun.load()); // the pool drained before it went
    // The detached worker ends once its task has returned; one that went back
    // to the freed pool would hang on its lock or worse.
    const auto deadline = std::chrono::steady_clock::now() + FoundationTest::kTimeLimit;
    while (ThreadsOfThisProcess() > nThreadsBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(nThreadsBefore, ThreadsOfThisProcess());
}

TEST(TaskPool, WaitOnAnIdlePoolReturnsAtOnce)
{
    TaskPool pool(8);
    pool.Wait(0);
    pool.Wait(3);
    SUCCEED();
}

TEST(TaskPool, WaitWithThresholdReturnsWhenFewEnoughRemain)
{
    TaskPool pool(2);
    Gate gateA;
    Gate gateB;
    Counter started;
    pool.Schedule([&] {
        started.Add();
        gateA.WaitOpen();
    });
    pool.Schedule([&] {
        started.Add();
        gateB.WaitOpen();
    });
    pool.Schedule([&] {});
    ASSERT_TRUE(started.WaitAtLeast(2));
    std::thread opener([&] { gateA.Open(); });
    pool.Wait(1); // returns once only task B is left
    EXPECT_LE(pool.ActiveCount() + pool.PendingCount(), 1u);
    gateB.Open();
    opener.join();
    pool.Wait(0);
}

TEST(TaskPool, DestructionRunsEveryQueuedTask)
{
    std::atomic<int> nRun{0};
    {
        TaskPool pool(2);
        for (int i = 0; i < 200; ++i)
            pool.Schedule([&] { nRun.fetch_add(1); });
        pool.Schedule(TaskPool::Task()); // an empty task is allowed
    }
    EXPECT_EQ(200, nRun.load());
}

TEST(TaskPool, ClearPendingDropsOnlyTheOwnersQueuedTasks)
{
    TaskPool pool(2);
    Gate gate;
    Counter started;
    int ownerA = 0;
    int ownerB = 0;
    std::atomic<int> nRunA{0}, nRunB{0}, nRunFree{0};
    for (int i = 0; i < 2; ++i)
        pool.Schedule(
            [&] {
                started.Add();
                gate.WaitOpen();
            },
            &ownerA); // running: not dropped
    ASSERT_TRUE(started.WaitAtLeast(2));
    for (int i = 0; i < 5; ++i) {
        pool.Schedule([&] { nRunA.fetch_add(1); }, &ownerA);
        pool.Schedule([&] { nRunB.fetch_add(1); }, &ownerB);
        pool.Schedule([&] { nRunFree.fetch_add(1); });
    }
    EXPECT_EQ(0u, pool.ClearPending(nullptr));
    EXPECT_EQ(5u, pool.ClearPending(&ownerA));
    EXPECT_EQ(10u, pool.PendingCount());
    gate.Open();
    pool.Wait(0);
    EXPECT_EQ(0, nRunA.load());
    EXPECT_EQ(5, nRunB.load());
    EXPECT_EQ(5, nRunFree.load());
}

TEST(TaskPool, DroppedTaskMayUseThePoolFromItsDestructor)
{
    // A dropped task's captures are destroyed outside the pool lock.
    TaskPool pool(1);
    Gate gate;
    Counter started;
    int owner = 0;
    std::atomic<bool> bRescheduled{false};
    struct Reschedules {
        TaskPool* pPool;
        std::atomic<bool>* pFlag;
        ~Reschedules()
        {
            pPool->Schedule([flag = pFlag] { *flag = true; });
        }
    };
    pool.Schedule([&] {
        started.Add();
        gate.WaitOpen();
    });
    ASSERT_TRUE(started.WaitAtLeast(1));
    {
        auto pCapture = std::make_shared<Reschedules>(Reschedules{&pool, &bRescheduled});
        pool.Schedule([pCapture] {}, &owner);
    }
    EXPECT_EQ(1u, pool.ClearPending(&owner));
    gate.Open();
    pool.Wait(0);
    EXPECT_TRUE(bRescheduled.load());
}

TEST(TaskPool, ThrowingTaskDoesNotStopTheWorker)
{
    TaskPool pool(1);
    std::atomic<int> nRun{0};
    pool.Schedule([] { throw std::runtime_error("task failure"); });
    pool.Schedule([&] { nRun.fetch_add(1); });
    pool.Wait(0);
    EXPECT_EQ(1, nRun.load());
    EXPECT_EQ(1u, pool.ThreadCount());
}

TEST(TaskPool, KnowsItsOwnThreads)
{
    TaskPool pool(2);
    std::atomic<bool> bInside{false};
    pool.Schedule([&] { bInside = pool.IsWorkerThread(); });
    pool.Wait(0);
    EXPECT_TRUE(bInside.load());
    EXPECT_FALSE(pool.IsWorkerThread());
}

TEST(TaskPool, WaitFromTasksDoesNotWaitForItself)
{
    TaskPool pool(2);
    std::atomic<int> nFollowUps{0};
    Counter waited;
    for (int i = 0; i < 2; ++i) {
        pool.Schedule([&] {
            pool.Schedule([&] { nFollowUps.fetch_add(1); });
            pool.Wait(0); // both workers wait at once: neither waits for the other
            waited.Add();
        });
    }
    ASSERT_TRUE(waited.WaitAtLeast(2));
    pool.Wait(0);
    EXPECT_EQ(2, nFollowUps.load());
}

// Schedules n tasks that hold their workers until the gate opens; true when
// all n started side by side within the limit.
static bool AllStartSideBySide(TaskPool& pool, int n, std::chrono::milliseconds limit)
{
    Gate gate;
    Counter started;
    for (int i = 0; i < n; ++i)
        pool.Schedule([&] {
            started.Add();
            gate.WaitOpen();
        });
    const bool all = started.WaitAtLeast(n, limit);
    gate.Open();
    pool.Wait(0);
    return all;
}

TEST(TaskPool, ATaskAfterAnIdleSpellRunsOnTheWorkerThatRanTheLastOne)
{
    // The worker that fell asleep last has the warmest caches and processor:
    // it takes the next task, not the one that has slept longest.
    TaskPool pool(8);
    // Every worker started and ran a task, so none joins the sleepers late.
    ASSERT_TRUE(AllStartSideBySide(pool, 8, FoundationTest::kTimeLimit));
    std::thread::id last;
    pool.Schedule([&] { last = std::this_thread::get_id(); });
    pool.Wait(0);
    for (int i = 0; i < 10; ++i) {
        // Longer than a worker stays awake for the next task: every one sleeps.
        std::this_thread::sleep_for(TaskPool::kSpinFor * 5);
        std::thread::id ran;
        pool.Schedule([&] { ran = std::this_thread::get_id(); });
        pool.Wait(0);
        EXPECT_EQ(last, ran) << "task " << i;
        last = ran;
    }
}

TEST(TaskPool, TasksQueuedWhileAWorkerStaysAwakeStillRunSideBySide)
{
    // The worker awake for the next task takes one; each further one wakes
    // another worker rather than waiting behind it.
    TaskPool pool(4);
    for (int round = 0; round < 20; ++round) {
        pool.Schedule([] {});
        pool.Wait(0); // its worker now stays awake a while
        EXPECT_TRUE(AllStartSideBySide(pool, 4, std::chrono::milliseconds(2000))) << "round " << round;
    }
}
