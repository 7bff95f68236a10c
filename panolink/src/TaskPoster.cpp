#include "TaskPoster.h"

namespace Panolink {

CTaskPoster::CTaskPoster(const SvrBusContext& context)
    : m_pEventBus(context.pEventBus), m_pTaskPool(context.pTaskPool), m_pTracker(std::make_shared<Tracker>())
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
    std::unique_lock<std::mutex> lock(m_pTracker->mutex);
    m_pTracker->cond.wait(lock, [this] { return m_pTracker->live == 0; });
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
