#pragma once

// How every back end of the service answers an asynchronous request. The
// front hands its arguments to Post, which copies them before it returns
// (texts as std::string, records given by const pointer by value, everything
// else as itself, so a non-const pointer stays a pointer), schedules the task on the bus pool and returns 0. On a pool
// worker the task body runs with those copies and answers with at most one event, published on the bus:
//
//     return m_tasks.Post(this, [](CTVWallNetSDK* self, long deviceId, bool show) {
//         ITVWall::DisplayOutputScreenEvent event;   // always published
//         ...
//         return event;
//     }, deviceId, show);
//
// A body returns its event (always published), a std::optional of it
// (published when set), an AnswerAndNotice (below) or nothing. Bodies capture nothing: whatever they use
// comes in as an argument, so nothing the caller owns is reached after the
// front returned.
//
// Destroying the poster drops its tasks that have not started and waits for
// those running, so a task never outlives the back end it works for.

#include <foundation/EventBus.h>
#include <foundation/SvrBusContext.h>
#include <foundation/TaskPool.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Panolink {

// What a task keeps of one argument of its front.
template <typename T>
struct TaskArg {
    typedef T Type;
    static const T& Copy(const T& value) { return value; }
};

template <>
struct TaskArg<const char*> {
    typedef std::string Type;
    // A null text (allowed only where an interface says so) becomes empty.
    static std::string Copy(const char* psz) { return psz ? std::string(psz) : std::string(); }
};

template <>
struct TaskArg<char*> : TaskArg<const char*> {
};

template <typename R>
struct TaskArg<const R*> {
    typedef R Type;
    // A null record pointer stands for the record's defaults.
    static R Copy(const R* p) { return p ? *p : R(); }
};

template <typename T>
using TaskArgType = typename TaskArg<std::decay_t<T>>::Type;

// The one case of a second event: an answer followed by a notice that the
// wall it changed is no longer what the page shows (a video platform's
// update status). Each is published when set, the answer first.
template <typename E, typename N>
struct AnswerAndNotice {
    std::optional<E> answer;
    std::optional<N> notice;
};

// The start of the names of one device's block lanes.
inline std::string BlockLanesOf(long deviceId)
{
    return "block/" + std::to_string(deviceId) + '/';
}

// The lane of every request about one block's windows: opens, closes, moves,
// splits, restacks, window switches (lock, dock, meeting mode, tour), sources
// and tour lists, sound, decode policy and the reads of them, and the scenes
// and plans written over the block. They reach the device in the order they
// were made: devices give a new window the lowest free id, so a close and a
// later open must never swap, nor a request sent for a window reach the one
// opened under its id after it (a platform also picks its free ids from what
// it knows of the screen). A read in the lane tells of the windows as the
// requests before it left them.
inline std::string BlockLane(long deviceId, const char* compositeId)
{
    return BlockLanesOf(deviceId) + (compositeId ? compositeId : "");
}

inline std::string BlockLane(long deviceId, const std::string& compositeId)
{
    return BlockLanesOf(deviceId) + compositeId;
}

// The lanes of a scene written over a wall: one of the wall's own and the
// lane of each block it names.
template <typename Scenes>
std::vector<std::string> SceneLanes(long deviceId, int tvWallId, const Scenes& scenes)
{
    std::vector<std::string> lanes{"scene/" + std::to_string(deviceId) + '/' + std::to_string(tvWallId)};
    for (const auto& scene : scenes)
        lanes.push_back(BlockLane(deviceId, scene.compositeId));
    return lanes;
}

// The lane of one wall's stored plans for PostInOrder. A page reads the list
// as it shows the wall and may save a plan at once: were the two side by
// side, a list read before the save could answer after it and take the new
// plan off the page. In one lane every answer tells of the requests before it.
inline std::string PlanLane(long deviceId, int tvWallId)
{
    return "plans/" + std::to_string(deviceId) + '/' + std::to_string(tvWallId);
}

// The lanes of a plan recalled, saved or replaced over a wall whose blocks
// are known (its caller's screens): the wall's plan lane and the lane of
// each block. A caller that names no block gets the plan lane alone, and the
// request waits behind every block lane of the device (PlanAfterLanes).
template <typename Screens>
std::vector<std::string> PlanLanes(long deviceId, int tvWallId, const Screens& screens)
{
    std::vector<std::string> lanes{PlanLane(deviceId, tvWallId)};
    for (const auto& screen : screens)
        lanes.push_back(BlockLane(deviceId, screen.compositeId));
    return lanes;
}

template <typename Screens>
std::string PlanAfterLanes(long deviceId, const Screens& screens)
{
    return screens.empty() ? BlockLanesOf(deviceId) : std::string();
}

class CTaskPoster {
public:
    explicit CTaskPoster(const SvrBusContext& context);
    ~CTaskPoster();
    CTaskPoster(const CTaskPoster&) = delete;
    CTaskPoster& operator=(const CTaskPoster&) = delete;

    // Copies the arguments, queues body(self, copies...) and returns 0.
    template <typename Self, typename Body, typename... Args>
    int Post(Self* self, Body body, const Args&... args)
    {
        if (m_pTaskPool)
            m_pTaskPool->Schedule(MakeTask(self, body, args...), this);
        return 0;
    }

    // As Post, but the tasks of one lane run one after another in the order
    // they were posted. The pool's workers start tasks in order yet run them
    // side by side, so two writes of one setting could reach the device the
    // wrong way round and leave it holding the older value; a lane (say, one
    // window's tour) keeps the last write the one the device ends with.
    template <typename Self, typename Body, typename... Args>
    int PostInOrder(const std::string& lane, Self* self, Body body, const Args&... args)
    {
        return PostInOrderAfter(lane, std::string(), self, body, args...);
    }

    // As PostInOrder, and the task starts only after every task already
    // waiting or running in the lanes whose names begin with afterLanes (empty:
    // none). The lanes are shared by the posters on one pool, so a plan save
    // can follow the window writes another back end was asked for before it.
    template <typename Self, typename Body, typename... Args>
    int PostInOrderAfter(const std::string& lane, const std::string& afterLanes, Self* self, Body body,
                         const Args&... args)
    {
        if (m_pTaskPool) {
            auto task = MakeTask(self, body, args...);
            Enqueue({lane}, afterLanes, 0, std::make_shared<LaneTask::Body<decltype(task)>>(std::move(task)));
        }
        return 0;
    }

    // A caller's numbered request (requestId, 0: not numbered) in each of
    // those lanes at once, behind what they hold, and behind every task
    // waiting or running in the lanes whose names begin with afterLanes
    // (empty: none): a plan recall takes the lane of every block of its wall,
    // so nothing asked of a block before it runs after it, nor anything
    // asked after it before it. The number lets the caller give the request
    // up (GiveUp).
    template <typename Self, typename Body, typename... Args>
    int PostRequest(const std::vector<std::string>& lanes, const std::string& afterLanes, unsigned requestId,
                    Self* self, Body body, const Args&... args)
    {
        if (m_pTaskPool && !lanes.empty()) {
            auto task = MakeTask(self, body, args...);
            Enqueue(lanes, afterLanes, requestId, std::make_shared<LaneTask::Body<decltype(task)>>(std::move(task)));
        }
        return 0;
    }

    // A numbered request about one block's windows, in the block's lane.
    template <typename Id, typename Self, typename Body, typename... Args>
    int PostOnBlock(long deviceId, const Id& compositeId, unsigned requestId, Self* self, Body body,
                    const Args&... args)
    {
        return PostRequest({BlockLane(deviceId, compositeId)}, std::string(), requestId, self, body, args...);
    }

    // The caller stopped waiting for its numbered request in that lane (its
    // own time ran out: the device may never answer). Not started yet, the
    // request is dropped unanswered; running, it still holds the tasks behind
    // it in its lanes until the device ends it, and answers as usual then.
    // False when the lane holds no request of that number (answered or given
    // up already). pUnsent (when given) is set when it was dropped unstarted:
    // no answer of it will ever come.
    bool GiveUp(const std::string& lane, unsigned requestId, bool* pUnsent = nullptr);

    // Drops the tasks not started and waits for the running ones, as the
    // end of the poster does; for an owner that must be alone before it ends.
    void Finish();

    // Tasks queued or running (for tests and diagnostics).
    int LiveTasks() const;

private:
    template <typename Self, typename Body, typename... Args>
    auto MakeTask(Self* self, Body body, const Args&... args)
    {
        static_assert(std::is_empty<Body>::value,
                      "a task body captures nothing: pass what it needs as arguments of Post");
        Foundation::CEventBus* pEventBus = m_pEventBus;
        return [self, body, pEventBus, ticket = Ticket(m_pTracker),
                copies = std::tuple<TaskArgType<Args>...>(TaskArg<std::decay_t<Args>>::Copy(args)...)]() {
            auto run = [&]() {
                return std::apply([&](const auto&... values) { return body(self, values...); }, copies);
            };
            if constexpr (std::is_void<decltype(run())>::value)
                run();
            else
                Answer(pEventBus, run());
        };
    }

    // One queued task of one or more lanes (its closure is move-only: it
    // holds a Ticket). It starts once it is the front of each of its lanes;
    // the fields below change under the lanes' lock.
    struct LaneTask {
        virtual ~LaneTask() = default;
        virtual void Run() = 0;
        template <typename F>
        struct Body;
        const CTaskPoster* pPoster = nullptr;
        std::vector<std::string> lanes;
        unsigned requestId = 0; // the caller's number (0: none)
        bool scheduled = false; // handed to the pool
        bool running = false;
        bool dropped = false; // its poster ended first, or its caller gave it up unstarted
        bool givenUp = false; // its caller stopped waiting for it
    };
    struct Lanes;
    static std::shared_ptr<Lanes> PoolLanes(Foundation::TaskPool* pPool);
    void Enqueue(const std::vector<std::string>& lanes, const std::string& afterLanes, unsigned requestId,
                 std::shared_ptr<LaneTask> pTask);
    static void RunLaneTask(const std::shared_ptr<Lanes>& pLanes, const std::shared_ptr<LaneTask>& pTask);
    static void ScheduleIfFront(const std::shared_ptr<Lanes>& pLanes, const std::shared_ptr<LaneTask>& pTask);
    static void Unlink(const std::shared_ptr<Lanes>& pLanes, const std::shared_ptr<LaneTask>& pTask);

    // Counts the live task closures of one poster.
    struct Tracker {
        std::mutex mutex;
        std::condition_variable cond;
        int live = 0;
    };

    // Held by a closure; its end (run or dropped) counts the task as gone.
    class Ticket {
    public:
        explicit Ticket(const std::shared_ptr<Tracker>& pTracker);
        Ticket(Ticket&& other) noexcept : m_pTracker(std::move(other.m_pTracker)) {}
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket();

    private:
        std::shared_ptr<Tracker> m_pTracker;
    };

    template <typename E>
    static void Answer(Foundation::CEventBus* pEventBus, const E& event)
    {
        if (pEventBus)
            pEventBus->Publish(event);
    }

    template <typename E>
    static void Answer(Foundation::CEventBus* pEventBus, const std::optional<E>& event)
    {
        if (event)
            Answer(pEventBus, *event);
    }

    template <typename E, typename N>
    static void Answer(Foundation::CEventBus* pEventBus, const AnswerAndNotice<E, N>& events)
    {
        Answer(pEventBus, events.answer);
        Answer(pEventBus, events.notice);
    }

    Foundation::CEventBus* m_pEventBus;
    Foundation::TaskPool* m_pTaskPool;
    std::shared_ptr<Tracker> m_pTracker;
    std::shared_ptr<Lanes> m_pLanes;
};

template <typename F>
struct CTaskPoster::LaneTask::Body : CTaskPoster::LaneTask {
    explicit Body(F&& task) : task(std::move(task)) {}
    void Run() override { task(); }
    F task;
};

} // namespace Panolink
