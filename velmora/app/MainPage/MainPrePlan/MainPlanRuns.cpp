/*
 * Posts one pool call that runs the plan and tells its end under the number returned.
 */
#include "MainPlanRuns.h"

#include "MainPrePlan.h"

#include <utility>

unsigned MainPlanRuns::run(std::shared_ptr<CMainPrePlan> engine, MainPlanInfo plan, QString error)
{
    const unsigned number = nextNumber();
    // The closure's shared pointer keeps the engine alive during the run.
    post([number, engine = std::move(engine), plan = std::move(plan), error = std::move(error)](Ends& ends) {
        MainPlanRunEnd end;
        end.number = number;
        end.error = error;
        end.ok = engine->runPlan(plan, end.error);
        ends.tell(std::move(end));
    });
    return number;
}
