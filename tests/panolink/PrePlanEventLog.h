#pragma once

// Records every pre-plan event in the order it is published, with the thread
// it came on, safe to read while the module publishes.

#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>
#include <services/tvwall/IPrePlan.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

using PrePlanEvent =
    std::variant<Panolink::IPrePlan::GetPrePlanBasicInfosEvent, Panolink::IPrePlan::GetPrePlanDetailsEvent,
                 Panolink::IPrePlan::LoadPrePlansEvent, Panolink::IPrePlan::GetCurrentPrePlanEvent,
                 Panolink::IPrePlan::SavePrePlanEvent, Panolink::IPrePlan::ReplacePrePlanEvent,
                 Panolink::IPrePlan::ModifyPrePlanNameEvent, Panolink::IPrePlan::ModefyPrePlanCtrIDEvent,
                 Panolink::IPrePlan::DeletePrePlanEvent, Panolink::IPrePlan::DeleteAllPrePlanEvent,
                 Panolink::IPrePlan::GetCombinePrePlanInfoEvent, Panolink::IPrePlan::AddCombinePrePlanEvent,
                 Panolink::IPrePlan::GetPrePlanTourEvent, Panolink::IPrePlan::SetPrePlanTourEvent,
                 Panolink::IPrePlan::StartPrePlanTourEvent, Panolink::IPrePlan::StopPrePlanTourEvent,
                 Panolink::IPrePlan::EnablePrePlanTourEvent, Panolink::IPrePlan::GetPrePlanTourStatusEvent,
                 Panolink::IPrePlan::GetCurrentTouringPrePlanEvent>;

struct RecordedPrePlanEvent {
    PrePlanEvent event;
    std::string kind; // the event's name, as "SavePrePlanEvent"
    bool onPoolWorker = false;
    std::thread::id thread;
};

class PrePlanEventLog {
public:
    PrePlanEventLog(Foundation::CEventBus* pBus, Foundation::TaskPool* pPool);

    std::vector<RecordedPrePlanEvent> Events() const;
    std::vector<std::string> Kinds() const;
    // Waits at most timeoutMs until count events were recorded.
    bool WaitFor(std::size_t count, int timeoutMs = 5000) const;
    void Clear();

private:
    template <typename E>
    void Listen(Foundation::CEventBus* pBus, const char* kind);

    Foundation::TaskPool* m_pPool;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<RecordedPrePlanEvent> m_events;
};
