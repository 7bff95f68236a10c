/*
 * Connects the pre-plan events of the bus to the log, one Listen call for each type, all made
 * while the log is constructed. The calls follow the order of the PrePlanEvent variant, which
 * makes the two lists easy to compare when an event is added.
 */
#include "PrePlanEventLog.h"

using namespace Panolink;

PrePlanEventLog::PrePlanEventLog(Foundation::CEventBus* pBus, Foundation::TaskPool* pPool) : EventLog(pPool)
{
    // The label is typed by hand beside the type, so the compiler does not notice when the two
    // differ; rename both together.
    Listen<IPrePlan::GetPrePlanBasicInfosEvent>(pBus, "GetPrePlanBasicInfosEvent");
    Listen<IPrePlan::GetPrePlanDetailsEvent>(pBus, "GetPrePlanDetailsEvent");
    Listen<IPrePlan::LoadPrePlansEvent>(pBus, "LoadPrePlansEvent");
    Listen<IPrePlan::GetCurrentPrePlanEvent>(pBus, "GetCurrentPrePlanEvent");
    Listen<IPrePlan::SavePrePlanEvent>(pBus, "SavePrePlanEvent");
    Listen<IPrePlan::ReplacePrePlanEvent>(pBus, "ReplacePrePlanEvent");
    Listen<IPrePlan::ModifyPrePlanNameEvent>(pBus, "ModifyPrePlanNameEvent");
    // The spelling "Modefy" is the event type's own, and the label repeats it.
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
