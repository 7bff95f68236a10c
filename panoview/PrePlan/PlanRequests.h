#pragma once

// A plan page's request (a recall, a save, a replace, a clear, a combined
// plan's add) in the order of the wall it is about: it leaves once every
// request made before it on the wall's blocks is answered or given up, and
// the blocks' later requests wait for it, so a recall or save never runs
// before a drag or close asked earlier, nor one asked later before it. It
// waits for its answer for the plan page's time at most; then the service is
// told, and onGivenUp tells the operator which request gave up. Answers are
// found by their request number. GUI thread only.

#include <services/tvwall/IPrePlan.h>

#include <QString>

#include <functional>

using PlanSend = std::function<void(Panolink::IPrePlan& prePlan, unsigned number)>;

// The request's number (0: there is no pre-plan module, nothing was sent).
// Without the page (a plan page on its own) it goes straight to the service.
unsigned SendPlanRequest(long deviceId, int wallId, const QString& what, PlanSend send,
                         std::function<void(unsigned number)> onGivenUp);
