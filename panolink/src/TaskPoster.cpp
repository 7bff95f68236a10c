#include "TaskPoster.h"

#include <vector>

namespace Panolink {

// The lanes of one poster: each lane's tasks wait in a queue whose front is
// the task running or scheduled; one pool task at a time works for a lane.
struct CTaskPoster::Lanes {
    struct Lane {
        std::deque<std::shared_ptr<LaneTask>> tasks;
        bool running = false;
    };
    std::mutex mutex;
    std::map<std::string, Lane> lanes;
    Foundation::TaskPool* pPool = nullptr;
    const void* pOwner = nullptr;
};

CTaskPoster::CTaskPoster(const SvrBusContext& context)
    : m_pEventBus(context.pEventBus), m_pTaskPool(context.pTaskPool), m_pTracker(std::make_shared<Tracker>()),
      m_pLanes(std::make_shared<Lanes>())
{
    m_pLanes->pPool = m_pTaskPool;
    m_pLanes->pOwner = this;
}

CTaskPoster::~CTaskPoster()
{
    Finish();
}

void CTaskPoster::Finish()
{
    if (m_pTaskPool)
        m_pTaskPool->ClearPending(this);
    // The lanes' waiting tasks go as the pool's queued ones did; a task
    // running now stays its lane's front until it ends.
    std::vector<std::shared_ptr<LaneTask>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_pLanes->mutex);
        for (auto it = m_pLanes->lanes.begin(); it != m_pLanes->lanes.end();) {
            Lanes::Lane& lane = it->second;
            const std::size_t keep = lane.running ? 1 : 0;
            dropped.insert(dropped.end(), lane.tasks.begin() + keep, lane.tasks.end());
            lane.tasks.resize(keep);
            it = keep ? std::next(it) : m_pLanes->lanes.erase(it);
        }
    }
    dropped.clear(); // their tickets end here, outside the lanes' lock
    std::unique_lock<std::mutex> lock(m_pTracker->mutex);
    m_pTracker->cond.wait(lock, [this] { return m_pTracker->live == 0; });
}

void CTaskPoster::Enqueue(const std::string& lane, std::shared_ptr<LaneTask> pTask)
{
    std::lock_guard<std::mutex> lock(m_pLanes->mutex);
    Lanes::Lane& queue = m_pLanes->lanes[lane];
    queue.tasks.push_back(std::move(pTask));
    if (queue.tasks.size() == 1)
        ScheduleLane(m_pLanes, lane);
}

// Called with the lanes' lock held.
void CTaskPoster::ScheduleLane(const std::shared_ptr<Lanes>& pLanes, const std::string& lane)
{
    pLanes->pPool->Schedule([pLanes, lane] { RunLane(pLanes, lane); }, pLanes->pOwner);
}

void CTaskPoster::RunLane(const std::shared_ptr<Lanes>& pLanes, const std::string& lane)
{
    std::shared_ptr<LaneTask> pTask;
    {
        std::lock_guard<std::mutex> lock(pLanes->mutex);
        auto it = pLanes->lanes.find(lane);
        if (it == pLanes->lanes.end() || it->second.tasks.empty())
            return; // dropped by the poster's end before it started
        it->second.running = true;
        pTask = it->second.tasks.front();
    }
    pTask->Run();
    std::lock_guard<std::mutex> lock(pLanes->mutex);
    auto it = pLanes->lanes.find(lane);
    if (it == pLanes->lanes.end())
        return; // a running lane is never dropped; kept for safety
    Lanes::Lane& queue = it->second;
    queue.tasks.pop_front();
    queue.running = false;
    if (!queue.tasks.empty())
        ScheduleLane(pLanes, lane);
    else
        pLanes->lanes.erase(it);
    // pTask, the last owner of the closure, goes after the lock: its ticket
    // tells a waiting end that this lane is done.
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
