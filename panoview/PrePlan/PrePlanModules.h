#pragma once

// The module-wide access points of the pre-plan code: the service's pre-plan
// and TV-wall modules, the page's plan manager and the bus's worker pool, set once by
// initPrePlanModules when the page is built (null before and after the page).
// GUI thread only.

class CTVWallPrePlanMgr;
namespace Foundation {
class TaskPool;
}
namespace Panolink {
class IPrePlan;
class ITVWall;
class SDKTvWallSvr;
} // namespace Panolink

// Takes getFuncMdl(2) and getFuncMdl(0) of the proxy, the manager and the
// pool; a null proxy clears all four.
void initPrePlanModules(Panolink::SDKTvWallSvr* pTvWallSvr, CTVWallPrePlanMgr* pManager,
                        Foundation::TaskPool* pPool);

Panolink::IPrePlan* PrePlanModule();
Panolink::ITVWall* PrePlanTvWallModule();
CTVWallPrePlanMgr* PrePlanManager();
Foundation::TaskPool* PrePlanPool();
