// The media receivers: passive pacing by timestamps (speed, start offset,
// catch-up), slot spread, the slot threads' start and end, the close and
// exception messages, and refused starts.

#include "ToolSupport.h"

#include "ReceiverPacing.h"
#include "WorkerCount.h"

#include <wirecraft/MediaStreamReceiver.h>

#include <bedrock/Thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

using namespace WirecraftToolsTest;
using Varnak::Wirecraft::PassiveTiming;
using Varnak::Wirecraft::SlotBaseTime;
using Varnak::Wirecraft::SlotPace;

constexpr std::int64_t kPeriod = 20000;

// The calls a passive receiver gets on each tick, from a clock the test moves.
struct PacingCase {
    const char* name;
    float speed;
    std::int64_t startOffset;
    std::int64_t step;             // timestamp step of the media, microseconds
    std::vector<int> callsPerTick; // expected, tick by tick
};

class Pacing : public testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, CallsPerTick)
{
    const PacingCase& c = GetParam();
    PassiveTiming timing;
    timing.speed = c.speed;
    timing.startOffset = c.speed == 1.0f ? c.startOffset : 0;
    std::int64_t timestamp = 0;
    std::vector<int> calls;
    const std::int64_t start = 5000000;
    for (std::size_t tick = 0; tick < c.callsPerTick.size(); ++tick) {
        const std::int64_t now = start + static_cast<std::int64_t>(tick) * kPeriod;
        int made = 0;
        // The receiver's tick: the countdown runs down, then up to 8 calls.
        if (--timing.countdown <= 0) {
            while (true) {
                timestamp += c.step;
                ++made;
                if (timing.Due(timestamp, now, kPeriod) > 0 || made >= 8)
                    break;
            }
        }
        calls.push_back(made);
    }
    EXPECT_EQ(calls, c.callsPerTick);
}

void PrintTo(const PacingCase& c, std::ostream* out)
{
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(Timestamps, Pacing,
                         testing::Values(PacingCase{"DoubleSpeedEveryTick", 2.0f, 0, 40000, {1, 1, 1, 1, 1, 1}},
                                         PacingCase{"RealTimeEverySecondTick", 1.0f, 0, 40000, {1, 1, 0, 1, 0, 1}},
                                         PacingCase{"RealTime20msEveryTick", 1.0f, 0, 20000, {1, 1, 1, 1}},
                                         PacingCase{"HalfSpeed", 0.5f, 0, 20000, {1, 1, 0, 1, 0, 1}},
                                         // A second of media due at once: 8 calls a tick until caught up.
                                         PacingCase{
                                             "OffsetCatchesUpByEight", 1.0f, 1000000, 40000, {8, 8, 8, 4, 0, 1, 0, 1}}),
                         [](const testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

TEST(ReceiverSlots, SlotsShareOutOnePeriodAndRebaseAfterAJump)
{
    EXPECT_EQ(SlotBaseTime(1234567, 0, 20000, 4), 1200000);
    EXPECT_EQ(SlotBaseTime(1234567, 1, 20000, 4), 1205000);
    EXPECT_EQ(SlotBaseTime(1234567, 3, 20000, 4), 1215000);
    SlotPace pace{1200000, 1};
    EXPECT_EQ(pace.Delay(1200000 + 15000, 0, 20000, 4, false), 25000) << "absolute ticks";
    EXPECT_EQ(pace.Delay(1640001, 0, 20000, 4, false), 20000) << "fell 20 periods behind: re-based";
    EXPECT_EQ(pace.tick, 0);
    EXPECT_EQ(pace.base, 1600000);
    SlotPace output{1200000, 5};
    EXPECT_EQ(output.Delay(300000, 2, 40000, 4, true), 0) << "the clock went back: the output pool goes at once";
    EXPECT_EQ(output.tick, 1);
    EXPECT_EQ(output.base, 300000 + 20000);
}

// A receiver that records on which thread and how often it is called.
class Recorder : public CMediaStreamReceiver {
public:
    int handle_stream_input() override { return Record(result); }
    int handle_stream_write() override { return Record(result); }
    std::int64_t handle_passive_input() override
    {
        Record(0);
        return timestamp += step;
    }
    int handle_close(CNetHandler*) override
    {
        closed.Add();
        return 0;
    }
    int Record(int value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(Varnak::Bedrock::CThread::getCurrentThreadID());
        }
        calls.Add();
        return value;
    }
    int Thread()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return threads.size() == 1 ? *threads.begin() : -1;
    }
    // Closes the receiver and waits until the framework let go of it.
    bool Finish()
    {
        Close();
        return closed.WaitAtLeast(1);
    }

    std::atomic<int> result{0};
    std::int64_t timestamp = 0;
    std::int64_t step = 40000;
    Counter calls;
    Counter closed;
    std::mutex mutex;
    std::set<int> threads;
};

class Receivers : public Reactor {
protected:
    void SetUp() override
    {
        Reactor::SetUp();
        owner = std::make_unique<MessageOwner>();
    }
    void TearDown() override
    {
        EXPECT_TRUE(owner->Finish());
        owner.reset();
        Reactor::TearDown();
    }
    std::unique_ptr<MessageOwner> owner;
};

TEST_F(Receivers, PassiveInputAtDoubleSpeedComesEveryTick)
{
    // Both on one slot, paced by the same ticks however late its thread runs
    // on a busy machine: the fast one takes slot 0, a receiver fills each
    // other slot, and the real-time one joins slot 0, the first least loaded.
    Recorder fast, real;
    std::vector<std::unique_ptr<Recorder>> others;
    for (Recorder* r : {&fast, &real}) {
        r->SetReceiveMode(CMediaStreamReceiver::RECEIVE_PASSIVE_INPUT);
        r->WaitException(owner->GetID());
    }
    ASSERT_EQ(fast.StartReceive(1000000, 2.0f), 0);
    const auto begin = std::chrono::steady_clock::now();
    for (int slot = 1; slot < Varnak::Wirecraft::ProcessorCount(); ++slot) {
        others.push_back(std::make_unique<Recorder>());
        ASSERT_EQ(others.back()->StartReceive(0, 1.0f), 0);
    }
    ASSERT_EQ(real.StartReceive(0, 1.0f), 0);
    const int fastBefore = fast.calls.Value();
    ASSERT_TRUE(fast.calls.WaitAtLeast(12));
    const auto spent = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - begin).count();
    // 12 ticks of 20 ms (a slot catching up on late ticks may go faster for a
    // while); were the start offset applied, 8 calls would come in one tick.
    EXPECT_GE(spent, 100);
    // The real-time one is called on every second tick: about half as often
    // as the fast one since it joined.
    ASSERT_TRUE(fast.calls.WaitAtLeast(fastBefore + 12));
    const int realCalls = real.calls.Value();
    const int fastCalls = fast.calls.Value() - fastBefore;
    EXPECT_LE(realCalls, fastCalls / 2 + 2);
    EXPECT_GE(realCalls, fastCalls / 2 - 3);
    EXPECT_NE(fast.Thread(), -1);
    EXPECT_EQ(real.Thread(), fast.Thread()) << "one slot";
    EXPECT_TRUE(fast.Finish());
    EXPECT_TRUE(real.Finish());
    for (auto& r : others)
        EXPECT_TRUE(r->Finish());
    EXPECT_TRUE(owner->WaitFor(MSG_RECEIVER_CLOSED, 2));
    EXPECT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0);
}

TEST_F(Receivers, AStartOffsetIsCaughtUpEightCallsATick)
{
    Recorder r;
    r.SetReceiveMode(CMediaStreamReceiver::RECEIVE_PASSIVE_INPUT);
    ASSERT_EQ(r.StartReceive(1000000, 1.0f), 0);
    // 25 timestamps of 40 ms are due at once: caught up within 4 ticks, not 25.
    ASSERT_TRUE(r.calls.WaitAtLeast(25, milliseconds(2000)));
    EXPECT_TRUE(r.Finish());
}

TEST_F(Receivers, ReceiversSpreadOverTheSlotsAndTheThreadsComeAndGo)
{
    const int slots = Varnak::Wirecraft::ProcessorCount();
    std::vector<std::unique_ptr<Recorder>> receivers;
    for (int i = 0; i <= slots; ++i) {
        receivers.push_back(std::make_unique<Recorder>());
        ASSERT_EQ(receivers.back()->StartReceive(0, 1.0f), 0);
    }
    std::set<int> threads;
    for (auto& r : receivers) {
        ASSERT_TRUE(r->calls.WaitAtLeast(2));
        threads.insert(r->Thread());
    }
    EXPECT_EQ(static_cast<int>(threads.size()), slots) << "one thread per slot";
    EXPECT_EQ(receivers[slots]->Thread(), receivers[0]->Thread()) << "the one beyond joins slot 0";
    EXPECT_EQ(threadsNamed("stream_receiver_thread"), slots);
    for (auto& r : receivers)
        EXPECT_TRUE(r->Finish());
    EXPECT_TRUE(eventually([] { return threadsNamed("stream_receiver_thread") == 0; })) << "idle slots end";
    Recorder again;
    ASSERT_EQ(again.StartReceive(0, 1.0f), 0);
    EXPECT_TRUE(again.calls.WaitAtLeast(1)) << "a slot starts again";
    EXPECT_TRUE(again.Finish());
}

TEST_F(Receivers, OutputReceiversAndFailures)
{
    Recorder writer;
    writer.SetReceiveMode(CMediaStreamReceiver::RECEIVE_STREAM_WRITE);
    writer.WaitException(owner->GetID());
    writer.result = -1;
    ASSERT_EQ(writer.StartReceive(0, 1.0f), 0);
    ASSERT_TRUE(owner->WaitFor(MSG_STREAM_EXCEPTION, 2)) << "every failing tick is reported";
    writer.StopReceive();
    const int calls = writer.calls.Value();
    EXPECT_FALSE(writer.calls.WaitAtLeast(calls + 2, milliseconds(120))) << "a stopped receiver is skipped";
    ASSERT_EQ(writer.StartReceive(0, 1.0f), 0) << "a stopped receiver resumes";
    EXPECT_TRUE(writer.calls.WaitAtLeast(calls + 2));
    EXPECT_EQ(writer.StartReceive(0, 1.0f), -1) << "already running";
    EXPECT_TRUE(writer.Finish());
    EXPECT_TRUE(owner->WaitFor(MSG_RECEIVER_CLOSED));
}

class RefusedSpeed : public Receivers, public testing::WithParamInterface<float> {};

TEST_P(RefusedSpeed, LeavesTheReceiverUnstarted)
{
    Recorder r;
    r.WaitException(owner->GetID());
    EXPECT_EQ(r.StartReceive(0, GetParam()), -1);
    r.StopReceive(); // not running: logged, nothing happens
    EXPECT_FALSE(r.calls.WaitAtLeast(1, milliseconds(60)));
    // Never started: closing reports at once.
    r.Close();
    EXPECT_TRUE(owner->WaitFor(MSG_RECEIVER_CLOSED));
    EXPECT_TRUE(r.closed.WaitAtLeast(1));
}

INSTANTIATE_TEST_SUITE_P(Speeds, RefusedSpeed, testing::Values(0.0f, -1.0f, -0.0f));

} // namespace
