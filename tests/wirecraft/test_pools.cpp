#include "Support.h"

#include "WorkerCount.h"

#include <atomic>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace WirecraftTest;
using FoundationTest::Gate;

namespace {

struct WorkerCase {
    unsigned requested;
    int processors;
    unsigned workers;
};

void PrintTo(const WorkerCase& c, std::ostream* os)
{
    *os << c.requested << " asked of " << c.processors << " processors";
}

class WorkerCount : public testing::TestWithParam<WorkerCase> {};

TEST_P(WorkerCount, FollowsTheProcessors)
{
    EXPECT_EQ(WorkerCountFor(GetParam().requested, GetParam().processors), GetParam().workers);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerCount,
                         testing::Values(WorkerCase{1, 4, 4}, WorkerCase{6, 4, 8}, WorkerCase{8, 4, 8},
                                         WorkerCase{0, 4, 4}, WorkerCase{9, 8, 16}, WorkerCase{3, 1, 3},
                                         WorkerCase{0, 1, 0}));

// Everything the framework runs is gone.
bool frameworkDown()
{
    return eventually([] {
        return threadsNamed("Wirecraft0") == 0 && threadsNamed("Timer_Thread") == 0 &&
               threadsNamed("Sock_Timer_Thread") == 0 && threadsNamed("Wirecraft::FileThread") == 0;
    });
}

TEST(ThreadPools, PublicPoolWorkersFollowTheProcessorRule)
{
    ASSERT_EQ(CNetThread::CreateThreadPool(3, false), 0);
    EXPECT_EQ(threadsNamed("Wirecraft0"), static_cast<int>(WorkerCountFor(3, ProcessorCount())));
    EXPECT_EQ(threadsNamed("Wirecraft0 daemon"), 1);
    EXPECT_EQ(threadsNamed("Timer_Thread"), 1);
    EXPECT_EQ(threadsNamed("Sock_Timer_Thread"), 1);
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
}

// A handler with a timer that posts itself a message at every tick.
class TickAndTell : public OwnedHandler {
public:
    std::int64_t handle_timeout(long) override
    {
        ticks.Add();
        Notify(GetID(), 1, 0);
        return 0;
    }
    int handle_message(long, unsigned, long) override
    {
        messages.Add();
        return 0;
    }
    Counter ticks;
    Counter messages;
};

// The public pool made while this thread may run on its first `processors`
// processors only (the pool counts them when it starts, and its threads keep
// them): 0, -1, or 1 when the machine has fewer.
int createPublicPoolOn(int processors)
{
    cpu_set_t saved;
    if (sched_getaffinity(0, sizeof saved, &saved) != 0)
        return -1;
    cpu_set_t some;
    CPU_ZERO(&some);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &some);
            ++taken;
        }
    }
    if (taken < processors)
        return 1;
    if (sched_setaffinity(0, sizeof some, &some) != 0)
        return -1;
    const int created = CNetThread::CreateThreadPool(1, false);
    sched_setaffinity(0, sizeof saved, &saved);
    return created;
}

// One worker is what a one-processor machine gets. With no socket anywhere in
// the pool, that worker still runs the timers and messages queued for it.
TEST(ThreadPools, OneWorkerRunsTimersAndMessagesWithNoSocketReady)
{
    ASSERT_EQ(createPublicPoolOn(1), 0);
    EXPECT_EQ(threadsNamed("Wirecraft0"), 1);
    {
        TickAndTell handler;
        ASSERT_NE(handler.SetTimer(20000), -1);
        EXPECT_TRUE(handler.ticks.WaitAtLeast(10, milliseconds(3000))) << handler.ticks.Value() << " ticks";
        EXPECT_TRUE(handler.messages.WaitAtLeast(10, milliseconds(3000))) << handler.messages.Value() << " messages";
        EXPECT_TRUE(handler.Finish());
    }
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
}

// The system's state letter of one of this process's threads ('S' asleep).
char threadState(int id)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(") ");
    return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

// Records the test queues together for two handlers: whichever runs first
// blocks until the test lets it go; what runs beside it is counted.
struct FirstBlocks {
    int serve()
    {
        if (started.fetch_add(1) == 0) {
            blocked.Open();
            release.WaitOpen();
        } else {
            beside.Add();
        }
        return 0;
    }
    std::atomic<int> started{0};
    Gate blocked;
    Gate release;
    Counter beside;
};

class SharesFirstBlocks : public OwnedHandler {
public:
    explicit SharesFirstBlocks(FirstBlocks& shared) : m_shared(shared) {}
    int handle_message(long, unsigned, long) override { return m_shared.serve(); }
    std::int64_t handle_timeout(long) override { return m_shared.serve(); }

private:
    FirstBlocks& m_shared;
};

// The calling thread shares one processor with `threads`, which yield to it
// (a thread of the idle class wakes without taking the processor from
// another): they run only once it waits. The calling thread's own processors
// come back at the end.
class OneProcessorAhead {
public:
    explicit OneProcessorAhead(const std::vector<int>& threads)
    {
        m_saved = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ok = m_saved;
        const sched_param idle{};
        for (int id : threads)
            ok = ok && sched_setaffinity(id, sizeof one, &one) == 0 && sched_setscheduler(id, SCHED_IDLE, &idle) == 0;
        ok = ok && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneProcessorAhead()
    {
        if (m_saved)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    bool ok = false;

private:
    cpu_set_t m_before;
    bool m_saved = false;
};

struct QueuedCase {
    const char* name;
    bool timers; // two timers due together come as one chain; else two messages, one after the other
};

void PrintTo(const QueuedCase& c, std::ostream* os)
{
    *os << c.name;
}

class QueuedTogether : public testing::TestWithParam<QueuedCase> {};

// Two workers are what a two-processor machine gets: one sleeps, the other
// waits on the sockets. Of two records queued together, the first wakes the
// sleeper and blocks it; the second must not wait behind it while the other
// worker sits in the wait (until the daemon's next sign of life, seconds
// later). The workers run only once both are queued.
TEST_P(QueuedTogether, TheSecondRunsWhileTheFirstBlocks)
{
    const int created = createPublicPoolOn(2);
    if (created == 1)
        GTEST_SKIP() << "fewer than two processors";
    ASSERT_EQ(created, 0);
    const std::vector<int> workers = threadIdsNamed("Wirecraft0");
    EXPECT_EQ(workers.size(), 2u);
    {
        FirstBlocks shared;
        SharesFirstBlocks one(shared);
        SharesFirstBlocks other(shared);
        ASSERT_TRUE(eventually([&] {
            for (int id : workers)
                if (threadState(id) != 'S')
                    return false;
            return true;
        })) << "the pool settles: one worker asleep, one in the wait";
        bool ranBeside = false;
        {
            OneProcessorAhead ahead(workers);
            ASSERT_TRUE(ahead.ok);
            if (GetParam().timers) {
                ASSERT_NE(one.SetTimer(20000), -1);
                ASSERT_NE(other.SetTimer(20000), -1);
            } else {
                one.Notify(one.GetID(), 1, 0);
                other.Notify(other.GetID(), 1, 0);
            }
            // Well within the daemon's pause: it started with the pool.
            ranBeside = shared.beside.WaitAtLeast(1, milliseconds(2500));
        }
        EXPECT_TRUE(ranBeside) << "the second waited behind the first";
        EXPECT_TRUE(shared.blocked.WaitOpen());
        shared.release.Open();
        EXPECT_TRUE(one.Finish());
        EXPECT_TRUE(other.Finish());
    }
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
}

INSTANTIATE_TEST_SUITE_P(Cases, QueuedTogether,
                         testing::Values(QueuedCase{"two_messages_queued_back_to_back", false},
                                         QueuedCase{"two_timers_due_together", true}),
                         [](const testing::TestParamInfo<QueuedCase>& info) { return std::string(info.param.name); });

TEST(ThreadPools, PublicReferencesDecideTheTeardown)
{
    LogRecorder log;
    ASSERT_EQ(CNetThread::CreateThreadPool(1, false), 0);
    ASSERT_EQ(CNetThread::CreateThreadPool(1, false), 0);
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_GT(threadsNamed("Wirecraft0"), 0) << "one reference is left";
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
    EXPECT_EQ(CNetThread::DestroyThreadPool(), -1);
    EXPECT_EQ(log.count("The private pool 0 not exist! Can't close it!"), 1);

    // The stray call left the count alone: a new start and end still balance.
    ASSERT_EQ(CreateThreadPool(1, 0), 0);
    EXPECT_EQ(DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
}

TEST(ThreadPools, APrivatePoolAloneBringsThePublicPoolAndTakesItDown)
{
    const int index = CNetThread::CreatePrivatePool(1, false);
    EXPECT_EQ(index, 1);
    EXPECT_GT(threadsNamed("Wirecraft0"), 0);
    EXPECT_GT(threadsNamed("Wirecraft1"), 0);
    EXPECT_EQ(CNetThread::DestroyPrivatePool(index), 0);
    EXPECT_TRUE(frameworkDown());
}

TEST(ThreadPools, SixtyThreePrivatePoolsAndNoMore)
{
    LogRecorder log;
    ASSERT_EQ(CNetThread::CreateThreadPool(1, false), 0);
    std::vector<int> indexes;
    for (int i = 0; i < 63; ++i)
        indexes.push_back(CNetThread::CreatePrivatePool(1, false));
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(indexes[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(CNetThread::CreatePrivatePool(1, false), -1);
    EXPECT_EQ(log.count("No more private pool can be created!"), 1);

    // A freed slot is taken again, the lowest first.
    EXPECT_EQ(CNetThread::DestroyPrivatePool(7), 0);
    EXPECT_EQ(CNetThread::DestroyPrivatePool(7), -1);
    EXPECT_EQ(log.count("The private pool 7 not exist! Can't close it!"), 1);
    EXPECT_EQ(CNetThread::CreatePrivatePool(1, false), 7);
    EXPECT_EQ(CNetThread::DestroyPrivatePool(0), -1);
    EXPECT_EQ(CNetThread::DestroyPrivatePool(64), -1);

    for (int index : indexes)
        EXPECT_EQ(CNetThread::DestroyPrivatePool(index), 0);
    EXPECT_GT(threadsNamed("Wirecraft0"), 0) << "the public reference keeps the framework";
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
}

TEST(ThreadPools, FileThreadsStartAgainAfterATeardown)
{
    const int expected = 2 * ProcessorCount();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(CNetThread::CreateThreadPool(1, true), 0);
        EXPECT_EQ(threadsNamed("Wirecraft::FileThread"), expected) << "round " << round;
        ASSERT_EQ(CNetThread::DestroyThreadPool(), 0);
        EXPECT_TRUE(frameworkDown()) << "round " << round;
    }
    // Asked for later, by a second reference.
    ASSERT_EQ(CNetThread::CreateThreadPool(1, false), 0);
    EXPECT_EQ(threadsNamed("Wirecraft::FileThread"), 0);
    ASSERT_EQ(CNetThread::CreateThreadPool(1, true), 0);
    EXPECT_EQ(threadsNamed("Wirecraft::FileThread"), expected);
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
}

int niceOf(int threadId)
{
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
}

TEST(ThreadPools, PrioritySettingsAreCheckedAndServeTheNextPoolOnly)
{
    LogRecorder log;
    EXPECT_EQ(CNetThread::SetThreadPriority(50, 0, 0), -1);
    EXPECT_EQ(log.count("Thread priority set error!"), 1);
    EXPECT_EQ(CNetThread::SetThreadPriority(64, 2, 0), -1);
    EXPECT_EQ(log.count("Thread policy set error!"), 1);
    EXPECT_EQ(CNetThread::SetRecvThreadPriority(64, 3, 0), -1);

    ASSERT_EQ(CNetThread::CreateThreadPool(1, false), 0);
    ASSERT_EQ(CNetThread::SetThreadPriority(127, 0, 0), 0);
    const int low = CNetThread::CreatePrivatePool(1, false);
    const int normal = CNetThread::CreatePrivatePool(1, false);
    const std::vector<int> lowIds = threadIdsNamed("Wirecraft" + std::to_string(low));
    const std::vector<int> normalIds = threadIdsNamed("Wirecraft" + std::to_string(normal));
    ASSERT_FALSE(lowIds.empty());
    ASSERT_FALSE(normalIds.empty());
    EXPECT_GT(niceOf(lowIds.front()), niceOf(normalIds.front()));
    EXPECT_EQ(niceOf(normalIds.front()), niceOf(threadIdsNamed("Wirecraft0").front()));
    EXPECT_EQ(CNetThread::DestroyPrivatePool(low), 0);
    EXPECT_EQ(CNetThread::DestroyPrivatePool(normal), 0);
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    EXPECT_TRUE(frameworkDown());
}

} // namespace
