// The task helper every back end answers through: what a task keeps of its
// front's arguments, how many events it publishes, and its end.

#include "TaskPoster.h"

#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Panolink;

namespace {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Answer {
    std::string text;
    Rect rect;
    std::vector<int> ids;
};

struct Other {
    int value = 0;
};

// Holds the only worker of a pool until released, so tasks queued meanwhile
// run after the test has done something.
class Gate {
public:
    void Block(Foundation::TaskPool& pool)
    {
        pool.Schedule([this] { Wait(); });
    }
    // Waits on a worker until the gate opens.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return m_open; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cond.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_open = false;
};

// Polls a condition for at most five seconds.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class TaskPosterTest : public ::testing::Test {
protected:
    TaskPosterTest() : m_pool(1)
    {
        m_context.pEventBus = &m_events;
        m_context.pTaskPool = &m_pool;
        m_events.Subscribe<Answer>([this](const Answer& a) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_answers.push_back(a);
        });
        m_events.Subscribe<Other>([this](const Other&) { ++m_others; });
    }
    ~TaskPosterTest() override { m_pool.Wait(0); }

    std::vector<Answer> Answers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answers;
    }

    Foundation::CEventBus m_events;
    Foundation::TaskPool m_pool;
    SvrBusContext m_context{};
    std::mutex m_mutex;
    std::vector<Answer> m_answers;
    std::atomic<int> m_others{0};
};

TEST_F(TaskPosterTest, TaskKeepsCopiesOfTextsAndRecords)
{
    CTaskPoster poster(m_context);
    Gate gate;
    gate.Block(m_pool);

    // The caller's text, record and list die right after the front returned.
    char* pszText = new char[16];
    std::strcpy(pszText, "block-1");
    Rect* pRect = new Rect{1, 2, 8191, 8192};
    auto* pIds = new std::vector<int>{4, 5};
    const int result = poster.Post(
        this,
        [](TaskPosterTest*, const std::string& text, const Rect& rect, const std::vector<int>& ids) {
            return Answer{text, rect, ids};
        },
        static_cast<const char*>(pszText), static_cast<const Rect*>(pRect), *pIds);
    std::memset(pszText, 'x', 15);
    delete[] pszText;
    delete pRect;
    delete pIds;
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Answers().empty()) << "the front returns before the task runs";

    gate.Open();
    m_pool.Wait(0);
    const std::vector<Answer> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "block-1");
    EXPECT_EQ(answers[0].rect.right, 8191);
    EXPECT_EQ(answers[0].rect.bottom, 8192);
    EXPECT_EQ(answers[0].ids, std::vector<int>({4, 5}));
}

TEST_F(TaskPosterTest, NullTextAndRecordBecomeDefaults)
{
    CTaskPoster poster(m_context);
    poster.Post(
        this,
        [](TaskPosterTest*, const std::string& text, const Rect& rect) {
            return Answer{text, rect, {}};
        },
        static_cast<const char*>(nullptr), static_cast<const Rect*>(nullptr));
    m_pool.Wait(0);
    const std::vector<Answer> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].text, "");
    EXPECT_EQ(answers[0].rect.right, 0);
}

TEST_F(TaskPosterTest, ABodyAnswersAtMostOnce)
{
    CTaskPoster poster(m_context);
    // Published only when set.
    for (bool answer : {true, false})
        poster.Post(
            this, [](TaskPosterTest*, bool answer) { return answer ? std::optional<Other>(Other{1}) : std::nullopt; },
            answer);
    // A body with no event publishes nothing, but still runs.
    std::atomic<int> ran{0};
    poster.Post(
        this, [](TaskPosterTest*, std::atomic<int>* pRan) { ++*pRan; }, &ran);
    m_pool.Wait(0);
    EXPECT_EQ(m_others.load(), 1);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(Answers().empty());
}

TEST_F(TaskPosterTest, AnAnswerAndItsNoticeComeInOrderEachWhenSet)
{
    // Both event types land in one list, in publishing order.
    std::vector<std::string> order;
    std::mutex orderMutex;
    m_events.Subscribe<Answer>([&](const Answer& a) {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back("answer " + a.text);
    });
    m_events.Subscribe<Other>([&](const Other& o) {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back("notice " + std::to_string(o.value));
    });
    CTaskPoster poster(m_context);
    struct Row {
        bool answer, notice;
    };
    int n = 0;
    for (const Row& row : {Row{true, true}, Row{true, false}, Row{false, true}, Row{false, false}}) {
        ++n;
        poster.Post(
            this,
            [](TaskPosterTest*, int n, bool answer, bool notice) {
                AnswerAndNotice<Answer, Other> events;
                if (answer)
                    events.answer = Answer{std::to_string(n), {}, {}};
                if (notice)
                    events.notice = Other{n};
                return events;
            },
            n, row.answer, row.notice);
    }
    m_pool.Wait(0); // one worker: the tasks ran in posting order
    EXPECT_EQ(order, std::vector<std::string>({"answer 1", "notice 1", "answer 2", "notice 3"}));
}

// The end of a poster drops its tasks not started and waits for the running
// one: plain tasks (queued in the pool) and a lane's (waiting in the lane),
// with a second lane whose first task is still queued behind the running one.
TEST_F(TaskPosterTest, EndDropsWaitingTasksAndWaitsForTheRunningOne)
{
    for (const bool inLanes : {false, true}) {
        SCOPED_TRACE(inLanes ? "lanes" : "plain");
        std::atomic<int> ran{0};
        std::atomic<bool> started{false};
        Gate gate;
        std::unique_ptr<CTaskPoster> pPoster(new CTaskPoster(m_context));
        auto post = [&](const char* lane, auto body, auto... args) {
            if (inLanes)
                pPoster->PostInOrder(lane, this, body, args...);
            else
                pPoster->Post(this, body, args...);
        };
        post(
            "policy/1/top/0",
            [](TaskPosterTest*, std::atomic<int>* pRan, std::atomic<bool>* pStarted, Gate* pGate) {
                pStarted->store(true);
                pGate->Wait();
                ++*pRan;
            },
            &ran, &started, &gate);
        for (int i = 0; i < 3; ++i)
            post("policy/1/top/0", [](TaskPosterTest*, std::atomic<int>* pRan) { ++*pRan; }, &ran);
        post("policy/1/top/1", [](TaskPosterTest*, std::atomic<int>* pRan) { ++*pRan; }, &ran);
        std::atomic<int> others{0};
        m_pool.Schedule([&others] { ++others; });
        ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
        EXPECT_EQ(pPoster->LiveTasks(), 5);

        // Once the poster's queued tasks are gone (another owner's stays), let the running one end.
        std::thread opener([this, &gate] {
            WaitUntil([this] { return m_pool.PendingCount() == 1; });
            gate.Open();
        });
        pPoster.reset();
        EXPECT_EQ(ran.load(), 1) << "the running task ended before the poster; the waiting ones never ran";
        opener.join();
        m_pool.Wait(0);
        EXPECT_EQ(ran.load(), 1);
        EXPECT_EQ(others.load(), 1) << "another owner's task is kept";
    }
}

// Writes of one lane reach the device in the order they were posted, even on
// a pool of many workers whose tasks take uneven times; other lanes go on
// beside them.
TEST(TaskPosterLanes, ALanesTasksRunOneAfterAnotherInPostingOrder)
{
    Foundation::CEventBus events;
    Foundation::TaskPool pool(8);
    SvrBusContext context{};
    context.pEventBus = &events;
    context.pTaskPool = &pool;
    struct Log {
        std::mutex mutex;
        std::map<std::string, std::vector<int>> order;
        std::atomic<int> inLane{0};
        std::atomic<int> overlapped{0};
        std::atomic<int> otherLaneRan{0};
    } log;
    {
        CTaskPoster poster(context);
        for (int i = 0; i < 40; ++i) {
            poster.PostInOrder(
                "tour/1/top/0", &log,
                [](Log* pLog, int i) {
                    if (++pLog->inLane != 1)
                        ++pLog->overlapped;
                    // Early writes take longest: side by side they would finish last.
                    std::this_thread::sleep_for(std::chrono::microseconds((40 - i) * 50));
                    {
                        std::lock_guard<std::mutex> lock(pLog->mutex);
                        pLog->order["tour/1/top/0"].push_back(i);
                    }
                    --pLog->inLane;
                },
                i);
            poster.PostInOrder(
                "tour/1/top/1", &log, [](Log* pLog) { ++pLog->otherLaneRan; });
        }
        ASSERT_TRUE(WaitUntil([&] { return poster.LiveTasks() == 0; }));
    }
    std::vector<int> expected(40);
    for (int i = 0; i < 40; ++i)
        expected[i] = i;
    EXPECT_EQ(log.order["tour/1/top/0"], expected);
    EXPECT_EQ(log.overlapped.load(), 0);
    EXPECT_EQ(log.otherLaneRan.load(), 40);
    pool.Wait(0);
}

// A lane's task that throws (its body, or a subscriber of its answer) ends
// alone: the lane's next task runs, and the poster's end returns.
TEST(TaskPosterLanes, ATaskThatThrowsEndsAloneAndTheLaneGoesOn)
{
    for (const bool inSubscriber : {false, true}) {
        SCOPED_TRACE(inSubscriber ? "its answer's subscriber throws" : "its body throws");
        Foundation::CEventBus events;
        Foundation::TaskPool pool(2);
        SvrBusContext context{};
        context.pEventBus = &events;
        context.pTaskPool = &pool;
        std::atomic<int> answered{0};
        events.Subscribe<Other>([&answered](const Other& o) {
            if (o.value == 1)
                throw std::runtime_error("a subscriber's fault");
            ++answered;
        });
        std::atomic<int> ran{0};
        {
            CTaskPoster poster(context);
            poster.PostRequest(
                {"block/1/top"}, std::string(), 1, &ran,
                [](std::atomic<int>* pRan, bool inSubscriber) -> Other {
                    ++*pRan;
                    if (!inSubscriber)
                        throw std::runtime_error("a body's fault");
                    return Other{1};
                },
                inSubscriber);
            poster.PostOnBlock(1L, "top", 2u, &ran, [](std::atomic<int>* pRan) {
                ++*pRan;
                return Other{2};
            });
            ASSERT_TRUE(WaitUntil([&] { return poster.LiveTasks() == 0; }));
        }
        EXPECT_EQ(ran.load(), 2);
        EXPECT_EQ(answered.load(), 1);
        pool.Wait(0);
    }
}

// A caller gives up a request of a lane: one not started is dropped
// unanswered; one the device still holds keeps its lanes until it ends (what
// was asked after it never overtakes it at the device), and answers then.
TEST(TaskPosterLanes, ARequestGivenUpWhileTheDeviceHoldsItKeepsItsLanes)
{
    Foundation::CEventBus events;
    Foundation::TaskPool pool(4);
    SvrBusContext context{};
    context.pEventBus = &events;
    context.pTaskPool = &pool;
    std::mutex mutex;
    std::vector<int> answers;
    events.Subscribe<Other>([&](const Other& o) {
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back(o.value);
    });
    auto answered = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return answers;
    };
    Gate held;
    std::atomic<bool> started{false};
    {
        CTaskPoster poster(context);
        // Request 1 the device holds; 2 waits behind it; 3 takes both lanes.
        poster.PostOnBlock(
            1L, "top", 1u, &held,
            [](Gate* pHeld, std::atomic<bool>* pStarted) {
                pStarted->store(true);
                pHeld->Wait();
                return Other{1};
            },
            &started);
        poster.PostOnBlock(1L, "top", 2u, &held, [](Gate*) { return Other{2}; });
        poster.PostRequest({"block/1/top", "block/1/bl"}, std::string(), 3u, &held,
                           [](Gate*) { return Other{3}; });
        ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
        bool unsent = true;
        EXPECT_FALSE(poster.GiveUp("block/1/top", 9, &unsent));
        EXPECT_FALSE(unsent);
        EXPECT_TRUE(poster.GiveUp("block/1/top", 2, &unsent)); // not started: dropped
        EXPECT_TRUE(unsent) << "its caller waits for no answer of it";
        EXPECT_TRUE(poster.GiveUp("block/1/top", 1, &unsent)); // held: the lane waits for it
        EXPECT_FALSE(unsent) << "the device may still answer it";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(answered().empty()) << "a request overtook the one the device holds";
        EXPECT_FALSE(poster.GiveUp("block/1/top", 1)) << "given up once";
        held.Open();
        ASSERT_TRUE(WaitUntil([&] { return poster.LiveTasks() == 0; }));
    }
    EXPECT_EQ(answered(), (std::vector<int>{1, 3}));
    pool.Wait(0);
}

} // namespace
