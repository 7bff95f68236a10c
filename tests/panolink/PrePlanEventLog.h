/*
 * Sets at compile time which event types a pre-plan log can hold: one variant alternative for
 * each, passed to the EventLog template that does the recording. A new event needs an alternative
 * here and a matching Listen call in the constructor.
 */
#pragma once

// Records every pre-plan event.

#include "EventLog.h"

#include <services/tvwall/IPrePlan.h>

#include <variant>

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

// Adds only the constructor to its base; the record type that tests use comes from the base too,
// under the alias below.
class PrePlanEventLog : public EventLog<PrePlanEvent> {
public:
    PrePlanEventLog(Foundation::CEventBus* pBus, Foundation::TaskPool* pPool);
};

using RecordedPrePlanEvent = PrePlanEventLog::Recorded;
