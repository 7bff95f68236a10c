#include "PrePlanEventLog.h"

using namespace Panolink;

PrePlanEventLog::PrePlanEventLog(Foundation::CEventBus* pBus, Foundation::TaskPool* pPool) : m_pPool(pPool)
{
    Listen<IPrePlan::GetPrePlanBasicInfosEvent>(pBus, "GetPrePlanBasicInfosEvent");
    Listen<IPrePlan::GetPrePlanDetailsEvent>(pBus, "GetPrePlanDetailsEvent");
    Listen<IPrePlan::LoadPrePlansEvent>(pBus, "LoadPrePlansEvent");
    Listen<IPrePlan::GetCurrentPrePlanEvent>(pBus, "GetCurrentPrePlanEvent");
    Listen<IPrePlan::SavePrePlanEvent>(pBus, "SavePrePlanEvent");
    Listen<IPrePlan::ReplacePrePlanEvent>(pBus, "ReplacePrePlanEvent");
    Listen<IPrePlan::ModifyPrePlanNameEvent>(pBus, "ModifyPrePlanNameEvent");
    Listen<IPrePlan::ModefyPrePlanCtrIDEvent>(pBus, "ModefyPrePlanCtrIDEvent");
    Listen<IPrePlan::DeletePrePlanEvent>(pBus, "DeletePrePlanEvent");
    Listen<IPrePlan::DeleteAllPrePlanEvent>(pBus, "DeleteAllPrePlanEvent");
    Listen<IPrePlan::GetCombinePrePlanInfoEvent>(pBus, "GetCombinePrePlanInfoEvent");
    Listen<IPrePlan::AddCombinePrePlanEvent>(pBus, "AddCombinePrePlanEvent");
    Listen<IPrePlan::GetPrePlanTourEvent>(pBus, "GetPrePlanTourEvent");
    Listen<IPrePlan::SetPrePlanTourEvent>(pBus, "SetPrePlanTourEvent");
    Listen<IPrePlan::StartPrePlanTourEvent>(pBus, "StartPrePlanTourEvent");
    Listen<IPrePlan::StopPrePlanTourEvent>(pBus, "StopPrePlanTourEvent");
    Listen<IPrePlan::EnablePrePlanTourEvent>(pBus, "EnablePrePlanTourEvent");
    Listen<IPrePlan::GetPrePlanTourStatusEvent>(pBus, "GetPrePlanTourStatusEvent");
    Listen<IPrePlan::GetCurrentTouringPrePlanEvent>(pBus, "GetCurrentTouringPrePlanEvent");
}

template <typename E>
void PrePlanEventLog::Listen(Foundation::CEventBus* pBus, const char* kind)
{
    pBus->Subscribe<E>([this, kind](const E& event) {
        RecordedPrePlanEvent recorded{event, kind, m_pPool->IsWorkerThread(), std::this_thread::get_id()};
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(recorded));
        m_changed.notify_all();
    });
}

std::vector<RecordedPrePlanEvent> PrePlanEventLog::Events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

std::vector<std::string> PrePlanEventLog::Kinds() const
{
    std::vector<std::string> kinds;
    for (const RecordedPrePlanEvent& e : Events())
        kinds.push_back(e.kind);
    return kinds;
}

bool PrePlanEventLog::WaitFor(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_events.size() >= count; });
}

void PrePlanEventLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
}
