#pragma once
// Home-page pre-plans run on the bus's pool: the listings of walls, pre-plans
// and scene modes and every entry's device calls, in turn, in one pool call
// (a decoder may take seconds over a pre-plan load, a controller over a scene
// mode), the run's end told to the GUI thread with the run's number.
#include "MainPlanRecords.h"

#include <formkit/base/PoolCalls.h>

#include <QString>

#include <memory>

class CMainPrePlan;

struct MainPlanRunEnd {
    unsigned number = 0; // the run's, from run()
    bool ok = false;
    QString error; // the text of the step that stopped the run
};

class MainPlanRuns : public PoolCalls<MainPlanRunEnd> {
public:
    using PoolCalls::PoolCalls;

    // Runs plan with engine, a run copy (CMainPrePlan::runCopy) of an engine
    // that listed the online devices; error is the text the run starts with.
    // The run's number.
    unsigned run(std::shared_ptr<CMainPrePlan> engine, MainPlanInfo plan, QString error);
};
