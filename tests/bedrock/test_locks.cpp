/*
 * Checks the exclusion and counting rules of CMutex, CSemaphore and CReadWriteMutex with real
 * threads. Blocking is shown in two ways: a thread gets time to run and must not have got through,
 * or elapsed milliseconds are held between bounds. The semaphore calls answer 0 on success and -1
 * on refusal or timeout. The read-write order test steers its threads with atomic flags and judges
 * the recorded events. The load tests keep plain variables under the lock, so a lock that lets two
 * threads in can show up as a wrong total or a mismatch.
 */
#include "LogRecorder.h"
#include "TestSupport.h"

#include <bedrock/Mutex.h>
#include <bedrock/ReadWriteMutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using BedrockTest::eventually;
using Varnak::Bedrock::CMutex;
using Varnak::Bedrock::CReadWriteMutex;
using Varnak::Bedrock::CSemaphore;
using Varnak::Bedrock::CTime;

namespace {

// The attempt needs a thread of its own, because the owner's tryEnter would simply nest. A
// successful entry is undone at once, so the mutex is left as it was found, and the join makes the
// plain bool readable here.
bool tryEnterFromOtherThread(CMutex& mutex)
{
    bool entered = false;
    std::thread other([&] {
        entered = mutex.tryEnter();
        if (entered)
            mutex.leave();
    });
    other.join();
    return entered;
}

TEST(Mutex, TryEnterNestsForTheOwnerAndFailsForOthers)
{
    CMutex mutex;
    ASSERT_TRUE(mutex.enter());
    EXPECT_TRUE(mutex.tryEnter()) << "the owner may enter again";
    EXPECT_FALSE(tryEnterFromOtherThread(mutex));
    EXPECT_TRUE(mutex.leave());
    EXPECT_FALSE(tryEnterFromOtherThread(mutex)) << "one level is still held";
    EXPECT_TRUE(mutex.leave());
    EXPECT_TRUE(tryEnterFromOtherThread(mutex));
}

TEST(Mutex, GuardsACounterAcrossThreads)
{
    CMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // The guard lives for one loop pass, so the mutex is taken and released around
                // each increment. With no update lost the total is 4 * 20000 = 80000.
                Varnak::Bedrock::CGuard guard(mutex);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

// One semaphore operation and its expected result.
struct SemaphoreStep {
    char op; // 't' tryPend, 'p' post, '0' pend(0)
    int expected;
};

struct SemaphoreCase {
    const char* name;
    int initial;
    std::vector<SemaphoreStep> steps;
};

// Gives GoogleTest a readable parameter, the case name, in its messages.
void PrintTo(const SemaphoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class SemaphoreSequence : public testing::TestWithParam<SemaphoreCase> {};

TEST_P(SemaphoreSequence, AnswersEachStep)
{
    const SemaphoreCase& c = GetParam();
    // One semaphore serves the whole sequence, so the answer to a step depends on the count left
    // by the steps before it.
    CSemaphore semaphore(c.initial);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const SemaphoreStep& step = c.steps[i];
        int result = 0;
        switch (step.op) {
        case 't':
            result = semaphore.tryPend();
            break;
        case 'p':
            result = semaphore.post();
            break;
        case '0':
            result = semaphore.pend(0u);
            break;
        }
        EXPECT_EQ(result, step.expected) << "step " << i << " '" << step.op << "'";
    }
}

// In the last case the count already stands at INT_MAX, so the post is refused with -1. Taking one
// unit makes room, and the next post succeeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SemaphoreSequence,
    testing::Values(SemaphoreCase{"empty_then_one_post", 0, {{'t', -1}, {'p', 0}, {'t', 0}, {'t', -1}}},
                    SemaphoreCase{"initial_count_two", 2, {{'t', 0}, {'t', 0}, {'t', -1}}},
                    SemaphoreCase{"zero_timeout_does_not_wait", 0, {{'0', -1}, {'p', 0}, {'0', 0}}},
                    SemaphoreCase{"post_past_maximum_refused", INT_MAX, {{'p', -1}, {'t', 0}, {'p', 0}}}),
    [](const testing::TestParamInfo<SemaphoreCase>& info) { return std::string(info.param.name); });

TEST(Semaphore, TimedPendOnAnEmptySemaphoreFailsAfterItsTimeout)
{
    CSemaphore semaphore(0);
    const std::uint64_t start = CTime::getCurrentMilliSecond();
    EXPECT_EQ(semaphore.pend(100u), -1);
    const std::uint64_t elapsed = CTime::getCurrentMilliSecond() - start;
    // The lower bound shows that the call really waited its 100 ms. The upper one is loose, to
    // allow for a busy machine.
    EXPECT_GE(elapsed, 100u);
    EXPECT_LT(elapsed, 1000u);
}

TEST(Semaphore, PostFromAnotherThreadWakesBothWaits)
{
    CSemaphore semaphore(0);
    // The posts come about 20 ms apart, one for the untimed wait and one for the timed wait, so
    // both kinds of waiting are woken from another thread.
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        semaphore.post();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        semaphore.post();
    });
    const std::uint64_t start = CTime::getCurrentMilliSecond();
    EXPECT_EQ(semaphore.pend(), 0);
    EXPECT_EQ(semaphore.pend(5000u), 0);
    // Both posts are due after about 40 ms. Staying under 4000 ms rules out that the second wait
    // ran through its 5000 ms timeout.
    EXPECT_LT(CTime::getCurrentMilliSecond() - start, 4000u) << "the timed wait ended on the post";
    poster.join();
}

TEST(Semaphore, CountsUnitsBetweenThreads)
{
    CSemaphore semaphore(0);
    long produced = 0; // handed over through the semaphore
    long consumed = 0;
    std::thread producer([&] {
        for (int i = 0; i < 5000; ++i) {
            ++produced;
            semaphore.post();
        }
    });
    for (int i = 0; i < 5000; ++i) {
        // Even rounds wait without a limit and odd rounds with one, so both forms of pend draw on
        // the same count.
        ASSERT_EQ(i % 2 == 0 ? semaphore.pend() : semaphore.pend(5000u), 0);
        ++consumed;
    }
    producer.join();
    EXPECT_EQ(consumed, 5000);
    EXPECT_EQ(produced, 5000);
    // 5000 posts met 5000 successful waits, so no unit may be left over.
    EXPECT_EQ(semaphore.tryPend(), -1);
}

TEST(SemaphoreDeath, NegativeInitialCountFailsTheHandleAssertion)
{
    // The statement runs in a child process, whose error output has to match the pattern. The
    // backslashes make the asterisks and parentheses literal.
    EXPECT_DEATH(
        { CSemaphore semaphore(-1); },
        "\\*\\*\\*\\*\\* Internal Program Error - assertion \\(m_internal->m_handle\\) failed in .*CSemaphore");
}

// Order of the read-write lock: two readers inside, a writer that waits for
// both, and a third reader that arrives after the writer and waits for it.
TEST(ReadWriteMutex, WriterWaitsForReadersAndLaterReadersWaitForTheWriter)
{
    CReadWriteMutex lock;
    std::mutex eventsMutex;
    std::vector<std::string> events;
    // The main thread and the three others share the event list, so both helpers take eventsMutex.
    // It is separate from the lock under test and does not affect its order.
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> guard(eventsMutex);
        events.emplace_back(what);
    };
    auto happened = [&](const char* what) {
        std::lock_guard<std::mutex> guard(eventsMutex);
        for (const auto& e : events)
            if (e == what)
                return true;
        return false;
    };

    ASSERT_TRUE(lock.enterReading());
    std::atomic<bool> secondReaderIn{false};
    std::atomic<bool> releaseSecondReader{false};
    std::thread secondReader([&] {
        lock.enterReading();
        secondReaderIn = true;
        while (!releaseSecondReader)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        note("reader2 leaves");
        lock.leave();
    });
    // The main thread still has its own read hold here, so the second reader can get in only if
    // readers share the lock.
    ASSERT_TRUE(eventually([&] { return secondReaderIn.load(); })) << "readers do not wait for each other";

    std::atomic<bool> releaseWriter{false};
    std::thread writer([&] {
        lock.enterWriting();
        note("writer in");
        while (!releaseWriter)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        note("writer leaves");
        lock.leave();
    });
    // The pause gives the writer time to queue up. This matters for the next check as well, since
    // the third reader has to arrive after the writer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(happened("writer in")) << "the writer waits while readers hold the lock";

    // At this point the lock is held by readers alone. The third reader is kept out by the waiting
    // writer, which keeps a stream of readers from starving it.
    std::thread thirdReader([&] {
        lock.enterReading();
        note("reader3 in");
        lock.leave();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(happened("reader3 in")) << "a reader arriving after a writer waits for it";

    // Events for leaving are noted before the lock is released. Noted afterwards, they could land
    // behind the entry of the thread that was waiting.
    note("reader1 leaves");
    lock.leave();
    releaseSecondReader = true;
    ASSERT_TRUE(eventually([&] { return happened("writer in"); }));
    // The writer is inside and held there by its flag, so the third reader gets a real chance to
    // slip in wrongly before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(happened("reader3 in"));
    releaseWriter = true;
    secondReader.join();
    writer.join();
    thirdReader.join();

    // All threads are joined, so the list can be read without its mutex. It holds five events: the
    // first two are the readers leaving, and the last three show the writer finishing before the
    // third reader enters.
    const std::vector<std::string> tail(events.end() - 3, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"writer in", "writer leaves", "reader3 in"}));
}

TEST(ReadWriteMutex, LeaveWithoutAHoldIsRefusedAndLogged)
{
    BedrockTest::LogRecorder log;
    CReadWriteMutex lock;
    EXPECT_FALSE(lock.leave());
    EXPECT_EQ(log.count("No lock, maybe err\n"), 1);
    // The refusal changed nothing: the lock still works.
    EXPECT_TRUE(lock.enterWriting());
    EXPECT_TRUE(lock.leave());
    EXPECT_FALSE(lock.leave());
}

TEST(ReadWriteMutex, DestroyingAHeldLockReportsTheHolds)
{
    BedrockTest::LogRecorder log;
    {
        // The inner scope ends with the lock still held, so its destructor runs before the log is
        // checked.
        CReadWriteMutex lock;
        lock.enterWriting();
    }
    EXPECT_EQ(log.count("has lock write, maybe err\n"), 1);
    {
        CReadWriteMutex lock;
        lock.enterReading();
        lock.enterReading();
    }
    EXPECT_EQ(log.count("has lock Read count:2, maybe err\n"), 1);
}

TEST(ReadWriteMutex, WritersExcludeEveryoneUnderLoad)
{
    CReadWriteMutex lock;
    long a = 0;
    long b = 0; // always equal to a outside a write
    std::atomic<bool> mismatch{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                // Each thread writes in a quarter of its 3000 rounds, that is 750 times, and four
                // threads make the 3000 expected in the end. The offset t spreads the writes over
                // different rounds.
                if ((i + t) % 4 == 0) {
                    lock.enterWriting();
                    ++a;
                    ++b;
                    lock.leave();
                } else {
                    lock.enterReading();
                    // A reader let in between the two increments of a writer could see a one ahead
                    // of b.
                    if (a != b)
                        mismatch = true;
                    lock.leave();
                }
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(a, 3000);
}

} // namespace
