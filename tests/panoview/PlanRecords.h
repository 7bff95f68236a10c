#pragma once

// A plan record as the pre-plan unit tests build them.
#include <services/tvwall/PrePlanRecords.h>

#include <string>

inline Panolink::PrePlanInfo_t Plan(const std::string& name, const std::string& ctrlId, int type = 1)
{
    Panolink::PrePlanInfo_t plan;
    plan.planName = name;
    plan.ctrlId = ctrlId;
    plan.planType = type;
    return plan;
}
