/*
 * Checks timers at three levels: the arithmetic of periods and schedules through tables of cases,
 * handler timers through handle_timeout, and CNTimer with the events pushed to it. Callbacks run
 * on other threads, so the test thread follows them through counters and through time lists copied
 * under a mutex. Handlers must be finished, and pushed events seen closed, before they leave
 * scope. Periods and recorded times are in microseconds, and the checks use lower bounds or short
 * quiet windows because a loaded machine can delay a tick.
 */
#include "Support.h"

#include "TimerPeriod.h"
#include "WorkerCount.h"

#include <wirecraft/NTimer.h>

#include <bedrock/Time.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace WirecraftTest;
using Varnak::Bedrock::CTime;

namespace {

struct ClampCase {
    std::int64_t asked;
    std::int64_t period;
    bool logged;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside the type;
// it names the case in a failure.
void PrintTo(const ClampCase& c, std::ostream* os)
{
    *os << c.asked << " asked";
}

class TimerPeriods : public testing::TestWithParam<ClampCase> {};

TEST_P(TimerPeriods, AreClampedTo3msAnd24h)
{
    LogRecorder log;
    EXPECT_EQ(ClampTimerPeriod(GetParam().asked), GetParam().period);
    EXPECT_EQ(log.count("Set timer's value is too big,it will be reduce to 24h."), GetParam().logged ? 1 : 0);
}

constexpr std::int64_t kHour = 3600000000LL;

// Zero is raised to 3 ms silently, but a negative value is treated like one that is too big: it
// becomes 24 h and is logged. Exactly 24 h passes without a message.
INSTANTIATE_TEST_SUITE_P(Cases, TimerPeriods,
                         testing::Values(ClampCase{1, 3000, false}, ClampCase{0, 3000, false},
                                         ClampCase{2999, 3000, false}, ClampCase{3000, 3000, false},
                                         ClampCase{50000, 50000, false}, ClampCase{24 * kHour, 24 * kHour, false},
                                         ClampCase{25 * kHour, 24 * kHour, true}, ClampCase{-1, 24 * kHour, true}));

// Calls of handle_timeout with their times; each answers with `result`.
class Ticker : public OwnedHandler {
public:
    // The time is recorded before the optional wait and the tick counted after it. A test can
    // therefore see through times() that a callback has begun while ticks still shows that it has
    // not ended.
    std::int64_t handle_timeout(long id) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_times.push_back(static_cast<std::int64_t>(CTime::getCurrentMicroSecond()));
            lastId = id;
        }
        // The mutex is already released here; otherwise times() would block for as long as the
        // callback is held.
        if (hold != nullptr)
            hold->WaitAtLeast(1);
        ticks.Add();
        return result.load();
    }
    std::vector<std::int64_t> times()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_times;
    }
    // What handle_timeout answers: 0 keeps the period, a positive value becomes the new period,
    // and a negative one ends the timer.
    std::atomic<std::int64_t> result{0};
    // A plain pointer read by the callback thread, so it has to be set before SetTimer.
    Counter* hold = nullptr;
    Counter ticks;
    std::atomic<long> lastId{0};

private:
    std::mutex m_mutex;
    std::vector<std::int64_t> m_times;
};

class Timers : public Reactor {};

TEST_F(Timers, TheResultKeepsChangesOrEndsThePeriod)
{
    Ticker keep;
    const long id = keep.SetTimer(10000);
    ASSERT_TRUE(keep.ticks.WaitAtLeast(6));
    EXPECT_EQ(keep.lastId.load(), id);
    std::vector<std::int64_t> t = keep.times();
    // Six ticks span five periods, 50 ms. Allowing 2 ms of jitter for each leaves 40 ms as the
    // bound.
    EXPECT_GE(t[5] - t[0], 5 * 10000 - 5 * 2000) << "0 keeps the 10 ms period";
    keep.DestroyTimer(id);

    Ticker change;
    change.result = 50000;
    change.SetTimer(3000);
    ASSERT_TRUE(change.ticks.WaitAtLeast(3));
    t = change.times();
    // The gap after the second tick is measured because by then the first answer has already
    // replaced the 3 ms period.
    EXPECT_GE(t[2] - t[1], 50000 - 3000) << "50000 makes the period 50 ms";

    Ticker end;
    end.result = -1;
    end.SetTimer(3000);
    ASSERT_TRUE(end.ticks.WaitAtLeast(1));
    EXPECT_FALSE(end.ticks.WaitAtLeast(2, milliseconds(60))) << "a negative result ends the timer";

    EXPECT_TRUE(keep.Finish());
    EXPECT_TRUE(change.Finish());
    EXPECT_TRUE(end.Finish());
}

TEST_F(Timers, ClosedHandlersSetNoTimerAndTimersOfGoneOwnersEnd)
{
    LogRecorder log;
    Ticker ticker;
    // This timer and the next are both clamped to 24 h, which gives the two log lines. They can't
    // expire during the test, so the ticks come from the 3 ms timer.
    ticker.SetTimer(25 * kHour);
    ticker.SetTimer(-5);
    EXPECT_EQ(log.count("Set timer's value is too big"), 2);
    ticker.SetTimer(3000);
    ASSERT_TRUE(ticker.ticks.WaitAtLeast(1));
    ASSERT_TRUE(ticker.Finish());
    EXPECT_EQ(ticker.SetTimer(3000), -1);
    const int after = ticker.ticks.Value();
    EXPECT_FALSE(ticker.ticks.WaitAtLeast(after + 1, milliseconds(50))) << "the timer of a released handler ends";
}

TEST_F(Timers, ADestroyedTimerMayRunOnceMoreButNeverAgain)
{
    // Running: destroyed inside its own callback's window.
    Counter release;
    Ticker running;
    running.hold = &release;
    const long id = running.SetTimer(3000);
    // Waiting on ticks would not work here, since the held callback counts its tick only after
    // release.
    ASSERT_TRUE(eventually([&] { return !running.times().empty(); }));
    running.DestroyTimer(id);
    release.Add();
    ASSERT_TRUE(running.ticks.WaitAtLeast(1));
    EXPECT_FALSE(running.ticks.WaitAtLeast(2, milliseconds(60))) << "a destroyed timer is not scheduled again";

    // Queued: every worker is busy when it expires.
    Counter unblock;
    struct Blocker : OwnedHandler {
        // Set before any message is sent. The counter it points to is declared ahead of the
        // blocker, so it is destroyed after it.
        Counter* gate = nullptr;
        Counter entered;
        int handle_message(long, unsigned, long) override
        {
            // Counted before the wait, so that the test can tell how many workers are held.
            entered.Add();
            gate->WaitAtLeast(1);
            return 0;
        }
    } blocker;
    blocker.gate = &unblock;
    Ticker queued;
    // If this were below the real number of workers, a free one could run the expiry at once and
    // the queued case would not be tested.
    const int workers = static_cast<int>(WorkerCountFor(4, ProcessorCount()));
    // The messages go out through queued but carry the blocker's ID, so it is the blocker that
    // handles them.
    for (int i = 0; i < workers; ++i)
        queued.Notify(blocker.GetID(), 1, i);
    ASSERT_TRUE(blocker.entered.WaitAtLeast(workers - 1)) << "all workers but the waiting one are held";
    const long queuedId = queued.SetTimer(3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // it expires and is queued
    // The expiry is already in the queue, so destroying the timer can't take it back. It runs
    // once, and its answer of 0 does not schedule another.
    queued.DestroyTimer(queuedId);
    unblock.Add();
    ASSERT_TRUE(queued.ticks.WaitAtLeast(1)) << "the queued expiry still runs";
    EXPECT_FALSE(queued.ticks.WaitAtLeast(2, milliseconds(60)));

    EXPECT_TRUE(running.Finish());
    EXPECT_TRUE(blocker.Finish());
    EXPECT_TRUE(queued.Finish());
}

// The schedule's state before the call, the time of the call and the expected delay. When
// restarted is set, start must become now and ticks must go back to 0.
struct DelayCase {
    std::int64_t start;
    std::int64_t ticks;
    std::int64_t now;
    std::int64_t delay;
    bool restarted;
};

void PrintTo(const DelayCase& c, std::ostream* os)
{
    *os << "tick " << c.ticks << " at " << c.now;
}

class NTimerSchedule : public testing::TestWithParam<DelayCase> {};

// NextDelay changes start and ticks in place when it restarts, so the test passes its own copies
// and compares them afterwards.
TEST_P(NTimerSchedule, HasNoDriftAndRestartsWhenFarOff)
{
    const std::int64_t period = 10000;
    std::int64_t start = GetParam().start;
    std::int64_t ticks = GetParam().ticks;
    EXPECT_EQ(CNTimer::NextDelay(start, ticks, period, GetParam().now), GetParam().delay);
    EXPECT_EQ(start, GetParam().restarted ? GetParam().now : GetParam().start);
    EXPECT_EQ(ticks, GetParam().restarted ? 0 : GetParam().ticks);
}

// The next tick is due at start + (ticks + 1) * period, so after 3 ticks at 40000. At 31000 that
// leaves 9000; at 39000 the remaining 1000 is raised to 2000. At 140000 it is 100000 late, and the
// schedule is kept with the shortest delay. At 250000 it is 210000 late, so a new schedule starts
// with a full period. In the last case the due time, 1010000, lies 31 periods ahead, which also
// restarts it.
INSTANTIATE_TEST_SUITE_P(Cases, NTimerSchedule,
                         testing::Values(DelayCase{0, 0, 0, 10000, false},             // on time
                                         DelayCase{0, 3, 31000, 9000, false},          // tick 4 at 40 ms
                                         DelayCase{0, 3, 39000, 2000, false},          // at least 2 ms
                                         DelayCase{0, 3, 140000, 2000, false},         // 10 periods late: catch up
                                         DelayCase{0, 3, 250000, 10000, true},         // 21 periods late: restart
                                         DelayCase{1000000, 0, 700000, 10000, true})); // clock far behind: restart

// Counts its ticks; the first may block for a while.
class CountingEvent : public CNTimerEvent {
public:
    int handle_timer_event() override
    {
        // The sleep comes before the time is recorded, so the first entry in the list marks the
        // end of the block, not its start.
        if (blockFirstMs > 0 && ticks.Value() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(blockFirstMs));
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_times.push_back(static_cast<std::int64_t>(CTime::getCurrentMicroSecond()));
        }
        ticks.Add();
        return 0;
    }
    // Only counts the call and frees nothing, because the events are locals of the tests.
    int handle_close(CNetHandler*) override
    {
        closed.Add();
        return 0;
    }
    std::vector<std::int64_t> times()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_times;
    }
    int blockFirstMs = 0;
    Counter ticks;
    Counter closed;

private:
    std::mutex m_mutex;
    std::vector<std::int64_t> m_times;
};

TEST_F(Timers, NTimerEventsFollowTheirStates)
{
    LogRecorder log;
    CNTimer* timer = CNTimer::Create(5000);
    ASSERT_NE(timer, nullptr);
    CountingEvent event;
    // An event becomes ready only once it is pushed to a timer, and Stop is accepted only while it
    // runs. Both calls made too early are logged and leave the event usable.
    event.Start();
    EXPECT_EQ(log.count("this timer event not ready for start!"), 1);
    EXPECT_EQ(timer->PushTimerEvent(&event), 0);
    event.Stop();
    EXPECT_EQ(log.count("Can't stop a timer event not in running state!"), 1);
    EXPECT_FALSE(event.ticks.WaitAtLeast(1, milliseconds(30))) << "a ready event does not tick";
    event.Start();
    ASSERT_TRUE(event.ticks.WaitAtLeast(3));
    event.Stop();
    const int stopped = event.ticks.Value();
    // One tick may already be under way when Stop is called, so a single extra one is allowed; the
    // 40 ms window covers eight periods.
    EXPECT_FALSE(event.ticks.WaitAtLeast(stopped + 2, milliseconds(40)));
    event.Close();
    EXPECT_TRUE(event.closed.WaitAtLeast(1)) << "the timer closes a closed event at its next pass";

    // An event never pushed closes at once.
    CountingEvent loose;
    loose.Close();
    EXPECT_TRUE(loose.closed.WaitAtLeast(1));
    timer->Close(); // deletes itself
}

TEST_F(Timers, ABlockedNTimerRestartsItsScheduleInsteadOfABurst)
{
    CNTimer* timer = CNTimer::Create(10000);
    ASSERT_NE(timer, nullptr);
    CountingEvent event;
    // 30 periods is beyond the 21 at which the schedule cases above restart.
    event.blockFirstMs = 300; // 30 periods
    timer->PushTimerEvent(&event);
    event.Start();
    ASSERT_TRUE(event.ticks.WaitAtLeast(6));
    // Entry 0 is taken as the block ends, so entries 1 to 5 cover four periods, 40 ms, of which
    // half is required.
    const std::vector<std::int64_t> t = event.times();
    // After the block the ticks come a period apart, not every few ms. A burst
    // puts four ticks within a few ms; one tick the loaded machine ran late
    // shortens the span by up to a period, so half the span is the line.
    EXPECT_GE(t[5] - t[1], 2 * 10000);
    event.Stop();
    // The timer closes the event on a later pass, so the timer must stay open until the event has
    // counted its close.
    event.Close();
    EXPECT_TRUE(event.closed.WaitAtLeast(1));
    timer->Close();
}

} // namespace
