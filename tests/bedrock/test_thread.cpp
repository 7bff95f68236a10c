/*
 * Tests the thread class: starting, cancelling, destroying and restarting a thread, and its name,
 * id, stack size, priority, deadline and error value. A test wraps a lambda in a Body, hands
 * body.proc() to a CThreadLite and calls createThread; the body then runs on the new thread, in a
 * LoopingBody until looping() turns false. The end of a thread comes at no fixed moment, so it is
 * polled with eventually(). cancelThread only asks the body to stop, while destroyThread also
 * waits for it unless the body itself makes the call. A body must outlive the run that uses it.
 */
#include "GatedThreadStart.h"
#include "LogRecorder.h"
#include "TestSupport.h"

#include "Bedrock3/ThreadPriority.h"

#include <bedrock/Thread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <linux/capability.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using BedrockTest::eventually;
using BedrockTest::LogRecorder;
using Varnak::Bedrock::CThread;
using Varnak::Bedrock::CThreadLite;
using Varnak::Bedrock::CThreadManager;
using Varnak::Bedrock::flex_string;
namespace Detail = Varnak::Bedrock::Detail;

namespace {

// A thread body made of a test's lambda (the test side may use std::function).
struct Body {
    std::function<void(CThreadLite&)> run;
    void call(CThreadLite& thread) { run(thread); }
    // The thread gets a pointer to the member and one to this object, so a Body must stay at its
    // address while it runs. call() reads run at the moment of the call, so run may be set or
    // replaced until createThread.
    CThreadLite::ThreadProc proc() { return {&Body::call, this}; }
};

// A body that loops until asked to stop, as the framework's threads do.
struct LoopingBody : Body {
    std::atomic<int> passes{0};
    std::atomic<bool> returned{false};
    // The lambda captures this and counts in the object it was made in; the atomic members rule
    // out copies, which would leave it pointing at another one. returned is set after the loop, so
    // a test can tell a body that has ended from one merely asked to stop.
    LoopingBody()
    {
        run = [this](CThreadLite& self) {
            while (self.looping()) {
                ++passes;
                CThread::sleep(1);
            }
            returned = true;
        };
    }
};

// Linux keeps a nice value for each thread and getpriority accepts a thread id, so this reads the
// calling thread's own value, not the main thread's.
int currentNice()
{
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(CThread::getCurrentThreadID()));
}

// -1 is both a valid nice value and the error result, so errno is cleared first and decides; an
// error counts as 0. The process id is also the main thread's id, and its value is the base that
// the priority levels are compared with.
int processNice()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno == 0 ? nice : 0;
}

TEST(Thread, BodyThatReturnsAtOnceEndsAndCanStartAgain)
{
    std::atomic<int> runs{0};
    Body body{[&](CThreadLite&) { ++runs; }};
    CThreadLite thread(body.proc(), "quick");
    ASSERT_TRUE(thread.createThread());
    ASSERT_TRUE(eventually([&] { return thread.isThreadOver(); }));
    // A body that returned by itself needs no destroyThread before the next start. The second wait
    // also asks for two runs, so the end of the first cannot satisfy it.
    ASSERT_TRUE(thread.createThread());
    ASSERT_TRUE(eventually([&] { return thread.isThreadOver() && runs == 2; }));
}

// createThread waits for the new thread to start without holding the
// object's lock: a cancel from another thread meanwhile answers at once
// instead of waiting for that start.
TEST(Thread, AStartThatTakesLongHoldsNoOtherCall)
{
    LoopingBody body;
    CThreadLite thread(body.proc(), "slow start");
    std::atomic<bool> created{false};
    std::thread starter([&] {
        // Armed here, so the thread held is the one createThread makes.
        BedrockTest::CloseThreadStartGate();
        created = thread.createThread();
    });
    // The new thread must stand at the gate before the cancel is sent. A cancel ahead of
    // createThread would be refused for want of a thread, and one after the start would prove
    // nothing about the lock.
    ASSERT_TRUE(eventually([] { return BedrockTest::ThreadsAtStartGate() == 1; }));
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] { cancelled = thread.cancelThread(); });
    // Kept in a variable and checked later, so that a late answer still leads to the opened gate
    // and the two joins. A std::thread that is still joinable when destroyed ends the whole
    // process.
    const bool answered = eventually([&] { return cancelled.load(); });
    BedrockTest::OpenThreadStartGate();
    canceller.join();
    starter.join();
    EXPECT_TRUE(answered) << "cancelThread waited for the start";
    EXPECT_TRUE(created);
    EXPECT_TRUE(eventually([&] { return thread.isThreadOver(); }));
    // looping() is already false when the held thread goes on, so the loop makes no pass, though
    // createThread still reports success.
    EXPECT_EQ(body.passes.load(), 0) << "cancelled before its body ran";
}

TEST(Thread, DestroyStopsTheLoopAndWaitsForTheBody)
{
    LoopingBody body;
    CThreadLite thread(body.proc(), "looper");
    ASSERT_TRUE(thread.createThread());
    EXPECT_TRUE(thread.looping());
    ASSERT_TRUE(eventually([&] { return body.passes > 2; }));
    EXPECT_TRUE(thread.destroyThread());
    // Read directly after the call and not polled: it is true only if destroyThread waited.
    // isThreadOver() is polled, so the test allows it a moment more.
    EXPECT_TRUE(body.returned) << "destroyThread returns after the body";
    EXPECT_TRUE(eventually([&] { return thread.isThreadOver(); }));
}

TEST(Thread, CancelAsksTheBodyToStopAndARestartWaitsForIt)
{
    LoopingBody body;
    CThreadLite thread(body.proc(), "cancelled");
    ASSERT_TRUE(thread.createThread());
    EXPECT_TRUE(thread.cancelThread());
    EXPECT_FALSE(thread.looping());
    // Starting again right away waits for the old body to end.
    ASSERT_TRUE(thread.createThread());
    // Not polled either: createThread may return only after the first body has left its loop, or
    // two bodies would run on the same object.
    EXPECT_TRUE(body.returned);
    EXPECT_TRUE(thread.looping());
    // Without this reset the flag of the first run would satisfy the last check.
    body.returned = false;
    EXPECT_TRUE(thread.destroyThread());
    EXPECT_TRUE(body.returned);
}

// Refusals: each leaves the state as it was and writes its warning.
struct RefusalCase {
    const char* name;
    std::function<bool(CThreadLite&)> prepare; // brings the thread into the state
    std::function<bool(CThreadLite&)> refused; // the refused call
    const char* warning;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThreadRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ThreadRefusal, ReturnsFalseWithItsWarning)
{
    const RefusalCase& c = GetParam();
    LoopingBody body;
    // The name given here is the "refused" that appears in the expected warnings.
    CThreadLite thread(body.proc(), "refused");
    ASSERT_TRUE(c.prepare(thread));
    // Created after prepare, so the counts below cover the refused call alone.
    LogRecorder log;
    EXPECT_FALSE(c.refused(thread));
    EXPECT_EQ(log.count(c.warning), 1) << c.warning;
    EXPECT_EQ(log.count("warn "), 1) << "logged at the warning level";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThreadRefusal,
    testing::Values(RefusalCase{"create_while_running", [](CThreadLite& t) { return t.createThread(); },
                                [](CThreadLite& t) { return t.createThread(); },
                                "CThread::CreateThread() thread:refused is still running!\n"},
                    RefusalCase{"cancel_idle", [](CThreadLite&) { return true; },
                                [](CThreadLite& t) { return t.cancelThread(); },
                                "CThread::cancelThread() thread:refused not exist!\n"},
                    RefusalCase{"destroy_twice", [](CThreadLite& t) { return t.createThread() && t.destroyThread(); },
                                [](CThreadLite& t) { return t.destroyThread(); },
                                "CThread::DestroyThread() thread:refused has been destroyed!\n"},
                    RefusalCase{"destroy_after_exit",
                                [](CThreadLite& t) {
                                    // Ended with cancelThread because destroyThread would lead to
                                    // the "has been destroyed" text of the case above.
                                    return t.createThread() && t.cancelThread() &&
                                           eventually([&] { return t.isThreadOver(); });
                                },
                                [](CThreadLite& t) { return t.destroyThread(); },
                                "CThread::DestroyThread() thread:refused has exited!\n"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(Thread, NamesAreKeptToThirtyOneCharactersAndKnownByIdWhileRunning)
{
    const std::string longName(40, 'n');
    std::atomic<int> idInside{-1};
    LoopingBody body;
    // The original loop is copied out and called from the new lambda, which first notes the id of
    // its thread. loop is declared before the thread object and so outlives it, as the lambda
    // holds it by reference.
    auto loop = body.run;
    body.run = [&](CThreadLite& self) {
        idInside = CThread::getCurrentThreadID();
        loop(self);
    };
    CThreadLite thread(body.proc(), longName.c_str());
    ASSERT_TRUE(thread.createThread());
    const int idAfterCreate = thread.getThreadID();
    ASSERT_TRUE(eventually([&] { return idInside != -1; }));
    EXPECT_EQ(idAfterCreate, idInside.load()) << "the id is known when createThread returns";
    EXPECT_NE(thread.getThreadID(), CThread::getCurrentThreadID());

    flex_string name;
    ASSERT_TRUE(CThreadManager::instance()->getThreadNameByID(thread.getThreadID(), name));
    EXPECT_EQ(name, longName.substr(0, 31));
    thread.setThreadName("renamed");
    ASSERT_TRUE(CThreadManager::instance()->getThreadNameByID(thread.getThreadID(), name));
    EXPECT_EQ(name, "renamed");

    // Taken while the thread runs, because the lookup after destroyThread must ask for the id it
    // had then.
    const int id = thread.getThreadID();
    ASSERT_TRUE(thread.destroyThread());
    EXPECT_FALSE(CThreadManager::instance()->getThreadNameByID(id, name)) << "an ended thread is unknown";
    EXPECT_FALSE(CThreadManager::instance()->getThreadNameByID(-5, name));
}

TEST(Thread, NullNameBecomesNonamed)
{
    LoopingBody body;
    CThreadLite thread(body.proc(), nullptr);
    ASSERT_TRUE(thread.createThread());
    flex_string name;
    ASSERT_TRUE(CThreadManager::instance()->getThreadNameByID(thread.getThreadID(), name));
    EXPECT_EQ(name, "Nonamed");
}

TEST(Thread, RequestedStackSizeIsUsed)
{
    // A plain variable, written by the body and read once the thread is over.
    std::size_t stackSize = 0;
    Body body{[&](CThreadLite&) {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stackSize);
        pthread_attr_destroy(&attr);
    }};
    CThreadLite thread(body.proc(), "small stack", 64, 0, 256 * 1024);
    ASSERT_TRUE(thread.createThread());
    ASSERT_TRUE(eventually([&] { return thread.isThreadOver(); }));
    // Two bounds and no equality, since the size in use may be larger than requested. The upper
    // one catches a request that was ignored: the usual Linux default is 8 MiB.
    EXPECT_GE(stackSize, 256u * 1024u);
    EXPECT_LT(stackSize, 1024u * 1024u);
}

struct PriorityCase {
    // A smaller number is more urgent. In the cases below policy 1 gives TimeCritical whatever the
    // priority, even for 127, which is Idle under policy 0.
    int priority;
    int policy;
    Detail::PriorityLevel level;
};

void PrintTo(const PriorityCase& c, std::ostream* os)
{
    *os << "priority " << c.priority << ", policy " << c.policy;
}

// gtest accepts only letters, digits and underscores in a case name and needs each to be unique.
// The policy is part of it because 64 occurs with both: "priority64_policy0" and
// "priority64_policy1".
std::string priorityCaseName(const testing::TestParamInfo<PriorityCase>& info)
{
    return "priority" + std::to_string(info.param.priority) + "_policy" + std::to_string(info.param.policy);
}

class ThreadPriorityTable : public testing::TestWithParam<PriorityCase> {};

TEST_P(ThreadPriorityTable, MapsOntoTheSevenLevels)
{
    const PriorityCase& c = GetParam();
    EXPECT_EQ(Detail::priorityLevelFor(c.priority, c.policy), c.level)
        << "priority " << c.priority << " policy " << c.policy;
}

using L = Detail::PriorityLevel;
// Both ends of a band are listed, so a bound moved by one fails: 5 is TimeCritical and 6 Highest,
// 126 is Lowest and 127 Idle. The 200 shows that Idle does not stop at 127.
INSTANTIATE_TEST_SUITE_P(Bounds, ThreadPriorityTable,
                         testing::Values(PriorityCase{1, 0, L::TimeCritical}, PriorityCase{5, 0, L::TimeCritical},
                                         PriorityCase{6, 0, L::Highest}, PriorityCase{59, 0, L::Highest},
                                         PriorityCase{60, 0, L::AboveNormal}, PriorityCase{63, 0, L::AboveNormal},
                                         PriorityCase{64, 0, L::Normal}, PriorityCase{68, 0, L::Normal},
                                         PriorityCase{69, 0, L::BelowNormal}, PriorityCase{72, 0, L::BelowNormal},
                                         PriorityCase{73, 0, L::Lowest}, PriorityCase{126, 0, L::Lowest},
                                         PriorityCase{127, 0, L::Idle}, PriorityCase{200, 0, L::Idle},
                                         PriorityCase{64, 1, L::TimeCritical}, PriorityCase{127, 1, L::TimeCritical}),
                         priorityCaseName);

class ThreadNice : public testing::TestWithParam<PriorityCase> {};

// The level becomes the running thread's nice value; a raise the process may
// not make leaves the thread at the normal level with a warning.
TEST_P(ThreadNice, RunningThreadGetsTheLevelsNiceValue)
{
    const PriorityCase& c = GetParam();
    // 1000 lies outside the nice range of -20 to 19, so a body that never ran cannot pass for a
    // match.
    std::atomic<int> niceInside{1000};
    Body body{[&](CThreadLite&) { niceInside = currentNice(); }};
    LogRecorder log;
    CThreadLite thread(body.proc(), "nice", c.priority, c.policy);
    ASSERT_TRUE(thread.createThread());
    ASSERT_TRUE(eventually([&] { return thread.isThreadOver(); }));
    // Worked out from the process's own nice value, as the tests may themselves run under a
    // changed one.
    const int expected = Detail::niceFor(processNice(), c.level);
    // A smaller nice value means a higher priority, and going lower needs a right that the test
    // run may lack. A mismatch is therefore accepted only for a raise, and only if the thread kept
    // the process's value and exactly one warning was written.
    if (niceInside != expected) {
        EXPECT_LT(expected, processNice()) << "only raises may be refused";
        EXPECT_EQ(niceInside, processNice());
        EXPECT_EQ(log.count("may not raise its priority"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ThreadNice,
                         testing::Values(PriorityCase{64, 0, L::Normal}, PriorityCase{70, 0, L::BelowNormal},
                                         PriorityCase{100, 0, L::Lowest}, PriorityCase{127, 0, L::Idle},
                                         PriorityCase{62, 0, L::AboveNormal}, PriorityCase{30, 0, L::Highest},
                                         PriorityCase{1, 0, L::TimeCritical}, PriorityCase{64, 1, L::TimeCritical}),
                         priorityCaseName);

// Drops the right to raise priorities from the calling thread's effective set
// (threads it starts inherit that); false when it cannot.
bool dropNiceCapability()
{
    // A pid of 0 means the calling thread. Version 3 spreads the capability bits over two 32-bit
    // structs, hence the array of two below.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // The sets were read first so that the other capabilities are written back unchanged.
    // CAP_TO_INDEX picks the struct and CAP_TO_MASK the bit: CAP_SYS_NICE is 23, so bit 23 of the
    // first struct is cleared.
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    return syscall(SYS_capset, &header, data) == 0;
}

TEST(Thread, RefusedRaiseStartsAtTheNormalLevelWithOneWarning)
{
    struct rlimit limit {};
    getrlimit(RLIMIT_NICE, &limit);
    // With a soft limit of n, Linux lets a thread without the capability go down to nice 20 - n,
    // so 30 would allow -10. Dropping the capability would then not be enough to have the raise
    // refused.
    if (limit.rlim_cur > 0)
        GTEST_SKIP() << "RLIMIT_NICE lets this process raise priorities";
    LogRecorder log;
    bool created = false;
    std::atomic<int> niceInside{1000};
    Body body{[&](CThreadLite&) { niceInside = currentNice(); }};
    // The raw capset call changes the calling thread alone, so the right is dropped on a helper
    // thread and the test's own thread keeps it. created is a plain bool, read only after the
    // join.
    std::thread unprivileged([&] {
        ASSERT_TRUE(dropNiceCapability());
        CThreadLite thread(body.proc(), "TimerManager", 1, 0);
        created = thread.createThread();
        ASSERT_TRUE(eventually([&] { return thread.isThreadOver(); }));
    });
    unprivileged.join();
    EXPECT_TRUE(created) << "the thread runs although its priority was refused";
    EXPECT_EQ(niceInside, processNice());
    EXPECT_EQ(log.count("CThread::CreateThread() thread:TimerManager may not raise its priority to N1, runs at the "
                        "normal level\n"),
              1);
}

TEST(Thread, WatchdogDeadline)
{
    LoopingBody body;
    CThreadLite thread(body.proc(), "watched");
    // createThread is not called here: the deadline belongs to the object and needs no running
    // thread. Setting 0 clears even a deadline that has passed, and a new value replaces the old
    // one, so isTimeout() can turn false again.
    EXPECT_FALSE(thread.isTimeout()) << "no deadline set";
    thread.setTimeout(10);
    EXPECT_FALSE(thread.isTimeout());
    EXPECT_TRUE(eventually([&] { return thread.isTimeout(); }));
    thread.setTimeout(0);
    EXPECT_FALSE(thread.isTimeout());
    thread.setTimeout(60000);
    EXPECT_FALSE(thread.isTimeout());
}

TEST(Thread, LastErrorBelongsToEachThread)
{
    // Set before the thread starts, so a value shared between threads or inherited from the
    // starter would show up inside the body. The last check makes sure that this thread's value
    // survived the other's run.
    EXPECT_TRUE(Varnak::Bedrock::setLastError(0x10030000));
    std::atomic<int> errorInside{-1};
    Body body{[&](CThreadLite&) { errorInside = Varnak::Bedrock::getLastError(); }};
    CThreadLite thread(body.proc(), "fresh");
    ASSERT_TRUE(thread.createThread());
    ASSERT_TRUE(eventually([&] { return thread.isThreadOver(); }));
    EXPECT_EQ(errorInside, 0) << "a fresh thread starts with no error";
    EXPECT_EQ(Varnak::Bedrock::getLastError(), 0x10030000);
}

TEST(Thread, DestroyFromTheBodyItselfDoesNotWait)
{
    std::atomic<bool> destroyed{false};
    Body body{[&](CThreadLite& self) {
        // A body that waited for its own end would wait forever, so here the call only makes
        // looping() false and returns true while the body is still running.
        destroyed = self.destroyThread();
        EXPECT_FALSE(self.looping());
    }};
    CThreadLite thread(body.proc(), "self stop");
    ASSERT_TRUE(thread.createThread());
    ASSERT_TRUE(eventually([&] { return thread.isThreadOver(); }));
    EXPECT_TRUE(destroyed);
}

TEST(Thread, ObjectDeletedByItsOwnBodyEndsCleanly)
{
    std::atomic<bool> done{false};
    auto* body = new Body;
    // proc() may be taken before run is set, since it stores only the member and the address of
    // body. run has to be in place before createThread.
    auto* thread = new CThreadLite(body->proc(), "self delete");
    body->run = [&done, body](CThreadLite& self) {
        // The closure dies with `body`: keep what is needed afterwards.
        std::atomic<bool>* doneFlag = &done;
        Body* owner = body;
        // This lambda is stored in body->run, so after the second delete only the two locals may
        // be used. The flag lives on the test's stack and is set last, which keeps the test
        // waiting until both objects are gone.
        delete &self;
        delete owner;
        *doneFlag = true;
    };
    // From here on the running body owns both objects, so the test touches neither pointer again.
    ASSERT_TRUE(thread->createThread());
    EXPECT_TRUE(eventually([&] { return done.load(); }));
}

} // namespace
