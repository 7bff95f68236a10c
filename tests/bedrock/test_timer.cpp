/*
 * Exercises CTimer with real delays, and two parts of its scheduling, Detail::nextExpiry() and
 * Detail::TimerList, with fixed numbers. A timer calls Recorder::call() on a worker thread, while
 * the test thread polls count() through eventually() and then studies a snapshot(). A run is
 * recorded when the callback begins, so a count says nothing about its end; tests that need the
 * end use stopAndWait(), a semaphore or a flag. Recorders are declared before their timers and
 * thus outlive them, which matters because a callback points to its recorder.
 */
#include "TestSupport.h"

#include "Bedrock3/TimerList.h"

#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>
#include <bedrock/Time.h>
#include <bedrock/Timer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using BedrockTest::eventually;
using Varnak::Bedrock::CSemaphore;
using Varnak::Bedrock::CThread;
using Varnak::Bedrock::CThreadManager;
using Varnak::Bedrock::CTime;
using Varnak::Bedrock::CTimer;
using Varnak::Bedrock::flex_string;
namespace Detail = Varnak::Bedrock::Detail;

namespace {

// What one callback saw.
struct TimerRun {
    int parameter;
    int threadId;
    std::string threadName;
    // Taken on entry, before `extra` runs, so differences between runs measure from start to
    // start.
    std::uint64_t startMs;
};

// A timer callback that records every run and can do more through `extra`.
struct Recorder {
    std::mutex mutex;
    std::vector<TimerRun> runs;
    // Has to be set before the timer starts, since call() reads it without the lock.
    std::function<void(int)> extra;

    // Records first, then calls `extra` with the mutex released. `extra` may block for long or
    // delete the timer, and count() and snapshot() must still get the lock meanwhile.
    void call(int parameter)
    {
        flex_string name;
        CThreadManager::instance()->getThreadNameByID(CThread::getCurrentThreadID(), name);
        {
            std::lock_guard<std::mutex> guard(mutex);
            runs.push_back({parameter, CThread::getCurrentThreadID(), name.str(), CTime::getCurrentMilliSecond()});
        }
        if (extra)
            extra(parameter);
    }
    CTimer::Callback callback() { return {&Recorder::call, this}; }
    std::size_t count()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return runs.size();
    }
    std::vector<TimerRun> snapshot()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return runs;
    }
};

// count() turns 1 while the callback may still be running, so the worker's return to the pool is
// awaited separately. That wait also puts the final stop() after the end of the run, where it
// reports false.
TEST(Timer, DelayZeroRunsAtOnceOnANamedWorker)
{
    Recorder recorder;
    CTimer timer("Immediate");
    ASSERT_TRUE(timer.start(recorder.callback(), 0, 0, 7, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() == 1; }));
    const TimerRun run = recorder.snapshot()[0];
    EXPECT_EQ(run.parameter, 7);
    EXPECT_NE(run.threadId, CThread::getCurrentThreadID());
    EXPECT_EQ(run.threadName, "Immediate") << "the worker carries the timer's name while it runs";
    flex_string name;
    ASSERT_TRUE(eventually([&] {
        return CThreadManager::instance()->getThreadNameByID(run.threadId, name) && name == "[Pooled]";
    })) << "and goes back to the pool under its own name";
    EXPECT_FALSE(timer.stop()) << "a one-shot timer that ran is stopped";
}

TEST(Timer, DelayedOneShotRunsOnceAfterItsDelay)
{
    Recorder recorder;
    CTimer timer("Later");
    // Read before start(), so the measured time includes that call and cannot come out shorter
    // than the real delay. The sleep of 80 ms further down gives an unwanted second run time to
    // show.
    const std::uint64_t start = CTime::getCurrentMilliSecond();
    ASSERT_TRUE(timer.start(recorder.callback(), 50, 0, 1, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() == 1; }));
    const std::uint64_t elapsed = recorder.snapshot()[0].startMs - start;
    EXPECT_GE(elapsed, 50u) << "never early, even when the manager thread was late";
    EXPECT_LT(elapsed, 1000u);
    CThread::sleep(80);
    EXPECT_EQ(recorder.count(), 1u);
}

// A 60 ms period with a 150 ms callback: runs never overlap and the periods
// missed meanwhile are skipped.
TEST(Timer, SlowPeriodicCallbackNeverOverlapsItself)
{
    Recorder recorder;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    // Counts the callbacks inside at the moment and keeps the highest number. The 150 ms sleep
    // outlasts two periods of 60 ms, so an overlap would have its chance to appear as 2.
    recorder.extra = [&](int) {
        const int now = ++inside;
        if (now > mostInside)
            mostInside = now;
        CThread::sleep(150);
        --inside;
    };
    CTimer timer("Slow");
    ASSERT_TRUE(timer.start(recorder.callback(), 60, 60, 0, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() >= 4; }));
    // Waits for the callback in progress, so that the list of runs no longer grows and the last
    // run is complete.
    timer.stopAndWait();
    const auto runs = recorder.snapshot();
    EXPECT_EQ(mostInside, 1) << "a timer's callback never overlaps itself";
    // call() notes the start before the 150 ms sleep, so two starts closer together than that
    // would mean an overlap.
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_GE(runs[i].startMs - runs[i - 1].startMs, 150u)
            << "run " << i << " started before the previous returned";
    // Where the next runs fall (the next 60 ms point after the callback
    // returned) is the dispatch's arithmetic, tested exactly below; measured
    // here it would only show the wake-up delays of a busy machine.
}

struct ExpiryCase {
    std::uint64_t expiry;
    std::uint64_t now;
    std::uint64_t next;
};

void PrintTo(const ExpiryCase& c, std::ostream* os)
{
    *os << "expiry " << c.expiry << " at " << c.now;
}

class TimerExpiry : public testing::TestWithParam<ExpiryCase> {};

TEST_P(TimerExpiry, PeriodicTimerAdvancesByWholePeriods)
{
    EXPECT_EQ(Detail::nextExpiry(GetParam().expiry, GetParam().now, 60), GetParam().next);
}

// The result is the first point expiry + k * 60 that lies after now. At 1150 the points 1060 and
// 1120 have passed, which leaves 1180; at exactly 1180 that point counts as passed too, and the
// next is 1240. At 999 the timer is not due yet and its expiry stays 1000.
INSTANTIATE_TEST_SUITE_P(Cases, TimerExpiry,
                         testing::Values(ExpiryCase{1000, 1001, 1060}, ExpiryCase{1000, 1000, 1060},
                                         ExpiryCase{1000, 1150, 1180}, ExpiryCase{1000, 1180, 1240},
                                         ExpiryCase{1000, 999, 1000}),
                         [](const testing::TestParamInfo<ExpiryCase>& info) {
                             // The name is built from now alone, so no two cases may share that
                             // value.
                             return "now" + std::to_string(info.param.now);
                         });

TEST(Timer, PeriodicWithDelayZeroRunsNowAndThenAfterEachPeriod)
{
    Recorder recorder;
    CTimer timer("Every100");
    // Taken before start(), so it gives firm lower bounds: the second and third runs may come
    // later than 100 and 200 ms on a busy machine, but not earlier. Waiting for three runs makes
    // the indexes 1 and 2 valid.
    const std::uint64_t start = CTime::getCurrentMilliSecond();
    ASSERT_TRUE(timer.start(recorder.callback(), 0, 100, 0, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() >= 3; }));
    timer.stopAndWait();
    const auto runs = recorder.snapshot();
    EXPECT_GE(runs[1].startMs, start + 100) << "the second run waits a whole period";
    EXPECT_GE(runs[2].startMs, start + 200);
}

TEST(Timer, StopWithRunNowRunsAOneShotAtOnce)
{
    Recorder recorder;
    CTimer timer("Stopped");
    // With a delay of a minute, the run seen shortly afterwards must come from stop(true). stop()
    // returns true when it ended a pending schedule; after that a second stop(true) returns false
    // and adds no run.
    ASSERT_TRUE(timer.start(recorder.callback(), 60000, 0, 3, 1000));
    EXPECT_TRUE(timer.stop(true));
    ASSERT_TRUE(eventually([&] { return recorder.count() == 1; }));
    EXPECT_FALSE(timer.stop(true)) << "a stopped timer is not stopped again";

    ASSERT_TRUE(timer.start(recorder.callback(), 30, 0, 4, 1000));
    EXPECT_TRUE(timer.stop(false));
    // Reaches well past the 30 ms delay, so a run that was not cancelled would have been counted.
    CThread::sleep(80);
    EXPECT_EQ(recorder.count(), 1u) << "a timer stopped without runNow never runs";
}

TEST(Timer, StartAgainReplacesTheSchedule)
{
    Recorder recorder;
    CTimer timer("Restarted");
    ASSERT_TRUE(timer.start(recorder.callback(), 60000, 0, 1, 1000));
    // Accepted although the first schedule is still pending. The recorded parameter 2 shows which
    // of the two ran.
    ASSERT_TRUE(timer.start(recorder.callback(), 20, 0, 2, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() == 1; }));
    EXPECT_EQ(recorder.snapshot()[0].parameter, 2);
}

TEST(Timer, RunWhilePreviousRunStillGoesIsSkipped)
{
    Recorder recorder;
    // Holds the callback inside `extra`, so the timer is certain to be busy when start() is called
    // again. A run needs one post() to finish, and it may come before or after the pend().
    CSemaphore release(0);
    recorder.extra = [&](int) { release.pend(); };
    CTimer timer("Busy");
    ASSERT_TRUE(timer.start(recorder.callback(), 0, 0, 1, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() == 1; }));
    EXPECT_FALSE(timer.start(recorder.callback(), 0, 0, 2, 1000)) << "the callback still runs";
    release.post();
    // Without this wait the callback could still be on its way out, and the next start() would be
    // refused like the one before.
    timer.stopAndWait();
    ASSERT_TRUE(timer.start(recorder.callback(), 0, 0, 3, 1000));
    release.post();
    ASSERT_TRUE(eventually([&] { return recorder.count() == 2; }));
    EXPECT_EQ(recorder.snapshot()[1].parameter, 3);
    timer.stopAndWait();
}

// The worker must be idle again before the second start(); otherwise another thread could serve
// that run and the ids would differ without anything being wrong.
TEST(Timer, IdleWorkersAreReused)
{
    Recorder recorder;
    CTimer timer("Reuse");
    ASSERT_TRUE(timer.start(recorder.callback(), 0, 0, 1, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() == 1; }));
    timer.stopAndWait();
    // Give the worker the moment it needs to go back to the pool.
    flex_string name;
    const int worker = recorder.snapshot()[0].threadId;
    ASSERT_TRUE(
        eventually([&] { return CThreadManager::instance()->getThreadNameByID(worker, name) && name == "[Pooled]"; }));
    CThread::sleep(5);
    ASSERT_TRUE(timer.start(recorder.callback(), 0, 0, 2, 1000));
    ASSERT_TRUE(eventually([&] { return recorder.count() == 2; }));
    EXPECT_EQ(recorder.snapshot()[1].threadId, worker);
}

TEST(Timer, DestroyWaitsForACallbackRunningElsewhere)
{
    Recorder recorder;
    // `entered` tells that the callback is running before the timer is deleted; `release` keeps it
    // there until the test has seen the destructor wait.
    CSemaphore entered(0);
    CSemaphore release(0);
    std::atomic<bool> callbackDone{false};
    recorder.extra = [&](int) {
        entered.post();
        release.pend();
        callbackDone = true;
    };
    auto* timer = new CTimer("Destroyed");
    ASSERT_TRUE(timer->start(recorder.callback(), 0, 0, 0, 1000));
    ASSERT_EQ(entered.pend(2000u), 0);
    std::atomic<bool> destroyed{false};
    // The destructor blocks, so it needs a thread of its own; on the test thread release.post()
    // would never be reached.
    std::thread destroyer([&] {
        delete timer;
        destroyed = true;
    });
    CThread::sleep(40);
    EXPECT_FALSE(destroyed) << "the destructor waits for the running callback";
    release.post();
    destroyer.join();
    // join() means the destructor has returned, and the flag shows that the callback had reached
    // its last step by then.
    EXPECT_TRUE(callbackDone);
}

// Destroying a timer from its own callback neither waits for itself nor lets
// the worker touch the freed timer afterwards (the address sanitizer sees it).
TEST(Timer, DestroyFromItsOwnCallback)
{
    Recorder recorder;
    CTimer* timer = new CTimer("SelfDestroyed");
    std::atomic<bool> deleted{false};
    // The flag is set after delete returns, so waiting for it shows that the destructor did not
    // wait for the callback it was called from. The lambda is stored in the recorder, not in the
    // timer, and stays valid after the delete.
    recorder.extra = [&](int) {
        delete timer;
        deleted = true;
    };
    ASSERT_TRUE(timer->start(recorder.callback(), 0, 10, 0, 1000));
    ASSERT_TRUE(eventually([&] { return deleted.load(); }));
    // The worker has gone back to the pool and serves other timers.
    Recorder other;
    CTimer next("Next");
    ASSERT_TRUE(next.start(other.callback(), 0, 0, 0, 1000));
    ASSERT_TRUE(eventually([&] { return other.count() == 1; }));
    CThread::sleep(30);
    EXPECT_EQ(recorder.count(), 1u) << "the destroyed periodic timer does not run again";
}

TEST(Timer, StopAndWaitFromItsOwnCallbackReturns)
{
    Recorder recorder;
    CTimer timer("SelfStopped");
    std::atomic<bool> returned{false};
    // Stores the return value, so stopAndWait() has to return and also report true. With a period
    // of 10 ms, the 40 ms sleep below leaves time for further runs to show.
    recorder.extra = [&](int) { returned = timer.stopAndWait(); };
    ASSERT_TRUE(timer.start(recorder.callback(), 0, 10, 0, 1000));
    ASSERT_TRUE(eventually([&] { return returned.load(); }));
    CThread::sleep(40);
    EXPECT_EQ(recorder.count(), 1u) << "stopped from its callback, it does not run again";
}

TEST(Timer, ManyTimersFromManyThreads)
{
    Recorder recorder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            CTimer periodic("Periodic");
            periodic.start(recorder.callback(), 5, 10, t, 1000);
            for (int i = 0; i < 20; ++i) {
                // Delays of 0, 1 and 2 ms against a sleep of 2 ms let stop() meet timers that have
                // run, are running or still wait, and runNow alternates on top. The timer is
                // destroyed at the end of each turn, perhaps with its callback in progress.
                CTimer once("Once");
                once.start(recorder.callback(), i % 3, 0, 100 + t, 1000);
                CThread::sleep(2);
                once.stop(i % 2 == 0);
            }
        });
    for (auto& t : threads)
        t.join();
    // The total depends on timing, so this is just a low bound. The main point is that starts,
    // stops and destructions on four threads get through together.
    EXPECT_GT(recorder.count(), 4u);
}

// Of timers that expire at the same moment, the one started last goes first.
TEST(TimerList, EqualExpiriesGoLastStartedFirst)
{
    Detail::TimerLink a, b, c, d;
    a.expiry = 100;
    b.expiry = 100;
    c.expiry = 50;
    d.expiry = 200;
    Detail::TimerList list;
    // b has the same expiry as a and goes in front of it; c with 50 becomes the head and d with
    // 200 the tail, which gives c, b, a, d.
    for (Detail::TimerLink* t : {&a, &b, &c, &d})
        list.insert(t);
    std::vector<Detail::TimerLink*> order;
    for (Detail::TimerLink* t = list.head(); t != nullptr; t = t->next)
        order.push_back(t);
    EXPECT_EQ(order, (std::vector<Detail::TimerLink*>{&c, &b, &a, &d}));

    list.unlink(&b);
    list.unlink(&b); // not in the list: nothing happens
    // c is the head, so a has to take its place and lose its previous pointer, which the last
    // check looks at.
    list.unlink(&c);
    order.clear();
    for (Detail::TimerLink* t = list.head(); t != nullptr; t = t->next)
        order.push_back(t);
    EXPECT_EQ(order, (std::vector<Detail::TimerLink*>{&a, &d}));
    EXPECT_EQ(a.previous, nullptr);
}

} // namespace
