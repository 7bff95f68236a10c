// The pool's event queue on its own: how it judges the pace of what arrives.

#include "Event.h"

#include "TestSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Varnak::Wirecraft;

namespace {

using FoundationTest::Counter;

enum Key : std::int64_t {
    kArrival = 1,
    kFollower = 2,
    kStop = 3
};

struct PaceCase {
    const char* name;
    int arrivalsPerRound;    // queued by the test's thread, from outside
    int arrivalsPerPush;     // together, as a readiness wait queues the sockets it found
    int followersPerArrival; // queued by the worker while it serves one
    bool pause;              // a millisecond between rounds
    bool busy;
};

void PrintTo(const PaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the next record, waiting for one, and gives it back: its key.
std::int64_t PopKey(CEventQueue& queue)
{
    SEvent* event = queue.Pop();
    const std::int64_t key = event->key;
    GiveBackEvent(event);
    return key;
}

class ArrivalPace : public testing::TestWithParam<PaceCase> {};

// A worker that finds the queue empty looks again before it sleeps only
// while arrivals come a few microseconds apart. The records a worker queues
// while it serves an arrival (a handler answering each input with a message)
// follow from it: however many, they do not make paced arrivals look busy.
TEST_P(ArrivalPace, IsJudgedBetweenArrivalsNotRecords)
{
    const PaceCase& c = GetParam();
    constexpr int kRounds = 8;
    CEventQueue queue;
    Counter served;
    std::thread worker([&] {
        for (;;) {
            const std::int64_t key = PopKey(queue);
            if (key == kStop)
                return;
            if (key == kArrival) {
                for (int i = 0; i < c.followersPerArrival; ++i)
                    queue.PushTail(TakeEvent(kFollower));
                served.Add();
            }
        }
    });
    // On a machine with more work than processors the test's thread can lose
    // its processor between two pushes, and those arrivals are then not close
    // together: rounds go on (a few at most) until the last one's pushes were.
    constexpr auto kPreempted = std::chrono::microseconds(200);
    auto widest = std::chrono::steady_clock::duration::zero();
    for (int round = 1; round <= kRounds || (c.busy && widest > kPreempted && round <= 4 * kRounds); ++round) {
        widest = std::chrono::steady_clock::duration::zero();
        auto last = std::chrono::steady_clock::now();
        for (int pushed = 0; pushed < c.arrivalsPerRound; pushed += c.arrivalsPerPush) {
            SEvent* chain = nullptr;
            for (int i = 0; i < c.arrivalsPerPush; ++i) {
                SEvent* arrival = TakeEvent(kArrival);
                arrival->next = chain;
                chain = arrival;
            }
            queue.PushTail(chain, static_cast<std::size_t>(c.arrivalsPerPush));
            const auto now = std::chrono::steady_clock::now();
            widest = pushed == 0 ? widest : std::max(widest, now - last);
            last = now;
        }
        ASSERT_TRUE(served.WaitAtLeast(round * c.arrivalsPerRound));
        if (c.pause)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(queue.Busy(), c.busy);
    queue.PushTail(TakeEvent(kStop));
    worker.join();
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrivalPace,
                         testing::Values(PaceCase{"records_that_follow_from_paced_arrivals", 1, 1, 64, true, false},
                                         // Pushed a few at a time, so that the gaps stay close
                                         // under a sanitizer's slowdown too.
                                         PaceCase{"arrivals_close_together", 256, 4, 0, false, true}),
                         [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

// Waits until `count` workers sleep in the queue.
bool sleepingReaches(CEventQueue& queue, std::size_t count)
{
    for (int i = 0; i < 2000; ++i) {
        if (queue.Sleeping() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A record queued while every worker sleeps wakes the one that fell asleep
// last: its processor is the likeliest still awake (an idle virtual one
// wakes late), and its caches are warm. The other stays asleep.
TEST(WakeOrder, ARecordWakesTheWorkerThatFellAsleepLast)
{
    constexpr int kRecords = 4;
    CEventQueue queue;
    std::mutex mutex;
    std::vector<char> takenBy; // 'a' or 'b', one a record
    Counter taken;
    auto work = [&](char name) {
        for (;;) {
            if (PopKey(queue) == kStop)
                return;
            {
                std::lock_guard<std::mutex> lock(mutex);
                takenBy.push_back(name);
            }
            taken.Add();
        }
    };
    std::thread first(work, 'a');
    ASSERT_TRUE(sleepingReaches(queue, 1));
    std::thread last(work, 'b');
    ASSERT_TRUE(sleepingReaches(queue, 2));
    for (int i = 1; i <= kRecords; ++i) {
        queue.PushTail(TakeEvent(kArrival));
        ASSERT_TRUE(taken.WaitAtLeast(i));
        // The worker that took it is asleep again, the last once more.
        ASSERT_TRUE(sleepingReaches(queue, 2));
    }
    EXPECT_EQ(std::string(takenBy.begin(), takenBy.end()), std::string(kRecords, 'b'));
    queue.PushTail(TakeEvent(kStop));
    queue.PushTail(TakeEvent(kStop));
    first.join();
    last.join();
}

} // namespace
