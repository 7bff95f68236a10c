#include "TaskPoster.h"

#include <foundation/ExceptionName.h>
#include <foundation/Log.h>

#include <algorithm>
#include <vector>

namespace Panolink {

// The lanes of the posters on one pool: each lane's tasks wait in a queue in
// posting order; a task runs once it is the front of every lane it is in.
// Tasks join all their lanes at once under the lock, so the fronts never wait
// for each other in a circle.
struct CTaskPoster::Lanes {
    std::mutex mutex;
    std::map<std::string, std::deque<std::shared_ptr<LaneTask>>> lanes;
    Foundation::TaskPool* pPool = nullptr;
};

// One lane table per pool, shared by the back ends of this module.
std::shared_ptr<CTaskPoster::Lanes> CTaskPoster::PoolLanes(Foundation::TaskPool* pPool)
{
    static std::mutex s_mutex;
    static std::map<Foundation::TaskPool*, std::weak_ptr<Lanes>> s_lanes;
    std::lock_guard<std::mutex> lock(s_mutex);
    for (auto it = s_lanes.begin(); it != s_lanes.end();)
        it = it->second.expired() ? s_lanes.erase(it) : std::next(it);
    std::weak_ptr<Lanes>& known = s_lanes[pPool];
    std::shared_ptr<Lanes> pLanes = known.lock();
    if (!pLanes) {
        pLanes = std::make_shared<Lanes>();
        pLanes->pPool = pPool;
        known = pLanes;
    }
    return pLanes;
}

CTaskPoster::CTaskPoster(const SvrBusContext& context)
    : m_pEventBus(context.pEventBus), m_pTaskPool(context.pTaskPool), m_pTracker(std::make_shared<Tracker>()),
      m_pLanes(PoolLanes(context.pTaskPool))
{
}

CTaskPoster::~CTaskPoster()
{
    Finish();
}

void CTaskPoster::Finish()
{
    if (m_pTaskPool)
        m_pTaskPool->ClearPending(this);
    // The lanes' waiting tasks go as the pool's queued ones did (a scheduled
    // one lost its pool entry just now); a task running now stays its lanes'
    // front until it ends. Other posters' tasks behind them move up.
    std::vector<std::shared_ptr<LaneTask>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_pLanes->mutex);
        for (const auto& lane : m_pLanes->lanes)
            for (const std::shared_ptr<LaneTask>& pTask : lane.second)
                if (pTask->pPoster == this && !pTask->running && !pTask->dropped) {
                    pTask->dropped = true;
                    dropped.push_back(pTask);
                }
        for (const std::shared_ptr<LaneTask>& pTask : dropped)
            Unlink(m_pLanes, pTask);
    }
    dropped.clear(); // their tickets end here, outside the lanes' lock
    std::unique_lock<std::mutex> lock(m_pTracker->mutex);
    m_pTracker->cond.wait(lock, [this] { return m_pTracker->live == 0; });
}

void CTaskPoster::Enqueue(const std::vector<std::string>& lanes, const std::string& afterLanes, unsigned requestId,
                          std::shared_ptr<LaneTask> pTask)
{
    std::lock_guard<std::mutex> lock(m_pLanes->mutex);
    pTask->pPoster = this;
    pTask->requestId = requestId;
    for (const std::string& lane : lanes)
        if (std::find(pTask->lanes.begin(), pTask->lanes.end(), lane) == pTask->lanes.end())
            pTask->lanes.push_back(lane);
    if (!afterLanes.empty())
        for (auto it = m_pLanes->lanes.lower_bound(afterLanes);
             it != m_pLanes->lanes.end() && it->first.compare(0, afterLanes.size(), afterLanes) == 0; ++it)
            if (std::find(pTask->lanes.begin(), pTask->lanes.end(), it->first) == pTask->lanes.end() &&
                !it->second.empty())
                pTask->lanes.push_back(it->first);
    for (const std::string& name : pTask->lanes)
        m_pLanes->lanes[name].push_back(pTask);
    ScheduleIfFront(m_pLanes, pTask);
}

bool CTaskPoster::GiveUp(const std::string& lane, unsigned requestId, bool* pUnsent)
{
    if (pUnsent)
        *pUnsent = false;
    if (requestId == 0)
        return false;
    std::shared_ptr<LaneTask> pGivenUp;
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(m_pLanes->mutex);
        const auto it = m_pLanes->lanes.find(lane);
        if (it == m_pLanes->lanes.end())
            return false;
        for (const std::shared_ptr<LaneTask>& pTask : it->second)
            if (pTask->requestId == requestId && !pTask->dropped && !pTask->givenUp) {
                pGivenUp = pTask;
                break;
            }
        if (!pGivenUp)
            return false;
        pGivenUp->givenUp = true;
        running = pGivenUp->running;
        // A task not started never runs. A running one keeps its lanes until
        // the device ends it: what was asked after it must not overtake it
        // there (a close and an open would reach the device before a move
        // made for the window they replace).
        if (!running) {
            pGivenUp->dropped = true;
            Unlink(m_pLanes, pGivenUp);
        }
    }
    if (pUnsent)
        *pUnsent = !running;
    Foundation::Log(Foundation::LogLevel::Info, "[CTaskPoster::GiveUp] request %u of lane %s given up by its caller%s",
                    requestId, lane.c_str(),
                    running ? " while the device still holds it: its lanes wait for its end" : " before it was sent");
    return true; // an unstarted task's ticket ends here, outside the lanes' lock
}

// Called with the lanes' lock held.
void CTaskPoster::ScheduleIfFront(const std::shared_ptr<Lanes>& pLanes, const std::shared_ptr<LaneTask>& pTask)
{
    if (pTask->scheduled || pTask->dropped)
        return;
    for (const std::string& name : pTask->lanes) {
        auto it = pLanes->lanes.find(name);
        if (it == pLanes->lanes.end() || it->second.front() != pTask)
            return;
    }
    pTask->scheduled = true;
    pLanes->pPool->Schedule([pLanes, pTask] { RunLaneTask(pLanes, pTask); }, pTask->pPoster);
}

// Takes the task out of its lanes and lets the new fronts start. Called with
// the lanes' lock held.
void CTaskPoster::Unlink(const std::shared_ptr<Lanes>& pLanes, const std::shared_ptr<LaneTask>& pTask)
{
    for (const std::string& name : pTask->lanes) {
        auto it = pLanes->lanes.find(name);
        if (it == pLanes->lanes.end())
            continue;
        std::deque<std::shared_ptr<LaneTask>>& queue = it->second;
        queue.erase(std::remove(queue.begin(), queue.end(), pTask), queue.end());
        if (queue.empty())
            pLanes->lanes.erase(it);
        else
            ScheduleIfFront(pLanes, queue.front());
    }
}

void CTaskPoster::RunLaneTask(const std::shared_ptr<Lanes>& pLanes, const std::shared_ptr<LaneTask>& pTask)
{
    {
        std::lock_guard<std::mutex> lock(pLanes->mutex);
        if (pTask->dropped)
            return; // its poster ended before it started
        pTask->running = true;
    }
    // A body that throws (or a subscriber of its answer) ends alone: the
    // lanes go on, and a poster's end never waits for it.
    try {
        pTask->Run();
    } catch (const std::exception& e) {
        Foundation::Log(Foundation::LogLevel::Fault, "[CTaskPoster] a task of lane %s threw %s: %s",
                        pTask->lanes.empty() ? "" : pTask->lanes.front().c_str(),
                        Foundation::CaughtExceptionName().c_str(), e.what());
    } catch (...) {
        Foundation::Log(Foundation::LogLevel::Fault, "[CTaskPoster] a task of lane %s threw %s",
                        pTask->lanes.empty() ? "" : pTask->lanes.front().c_str(),
                        Foundation::CaughtExceptionName().c_str());
    }
    std::lock_guard<std::mutex> lock(pLanes->mutex);
    pTask->running = false;
    pTask->dropped = true; // done: never run again
    Unlink(pLanes, pTask);
    // The pool's copy of pTask, the last owner of the closure, goes after the
    // lock: its ticket tells a waiting end that this task is done.
}

int CTaskPoster::LiveTasks() const
{
    std::lock_guard<std::mutex> lock(m_pTracker->mutex);
    return m_pTracker->live;
}

CTaskPoster::Ticket::Ticket(const std::shared_ptr<Tracker>& pTracker) : m_pTracker(pTracker)
{
    std::lock_guard<std::mutex> lock(m_pTracker->mutex);
    ++m_pTracker->live;
}

CTaskPoster::Ticket::~Ticket()
{
    if (!m_pTracker)
        return; // moved from
    std::lock_guard<std::mutex> lock(m_pTracker->mutex);
    if (--m_pTracker->live == 0)
        m_pTracker->cond.notify_all();
}

} // namespace Panolink
