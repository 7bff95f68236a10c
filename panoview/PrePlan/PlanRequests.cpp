/*
 * Wraps a plan request in a BlockOrder::Request and hands it to the page's canvas, which orders it
 * among the wall's other requests and numbers it. Without a canvas the request is sent at once,
 * unordered, with number 0.
 */
#include "PlanRequests.h"

#include "PrePlanModules.h"
#include "canvas/QTvWallOperateWidget.h"
#include "page/QTvWallWidget.h"

#include <utility>

unsigned SendPlanRequest(long deviceId, int wallId, const QString& what, PlanSend send,
                         std::function<void(unsigned number)> onGivenUp)
{
    Panolink::IPrePlan* pPrePlan = PrePlanModule();
    if (!pPrePlan || !send)
        return 0;
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    QTvWallOperateWidget* pCanvas = pPage ? pPage->Form().pTvWallOperateWidget : nullptr;
    if (!pCanvas) {
        send(*pPrePlan, 0);
        return 0;
    }
    BlockOrder::Request request;
    request.kind = WindowRequests::Kind::Plan;
    request.what = what;
    request.waitMs = BlockOrder::kPlanWaitMs;
    request.send = [send](unsigned number) {
        // Looked up again, as the request may leave much later, when the module could be gone;
        // then nothing is sent.
        if (Panolink::IPrePlan* pModule = PrePlanModule())
            send(*pModule, number);
    };
    request.givenUp = [deviceId, wallId, onGivenUp](unsigned number) {
        if (Panolink::IPrePlan* pModule = PrePlanModule())
            pModule->giveUpRequest(deviceId, wallId, number);
        // Runs even without the module, so the caller's wait still ends.
        if (onGivenUp)
            onGivenUp(number);
        return true;
    };
    return pCanvas->OrderWallRequest(deviceId, wallId, std::move(request));
}
