#pragma once

// The module-wide access points of the pre-plan code: the service's pre-plan
// and TV-wall modules and the page's plan manager, set once by
// initPrePlanModules when the page is built (null before and after the page).
// GUI thread only.

class CTVWallPrePlanMgr;
namespace Panolink {
class IPrePlan;
class ITVWall;
class SDKTvWallSvr;
} // namespace Panolink

// Takes getFuncMdl(2) and getFuncMdl(0) of the proxy and the manager; a null
// proxy clears all three.
void initPrePlanModules(Panolink::SDKTvWallSvr* pTvWallSvr, CTVWallPrePlanMgr* pManager);

Panolink::IPrePlan* PrePlanModule();
Panolink::ITVWall* PrePlanTvWallModule();
CTVWallPrePlanMgr* PrePlanManager();
