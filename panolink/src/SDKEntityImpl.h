#pragma once

// The TV-wall service entity: the bus component "Panolink" with its methods
// init, unInit and getFuncMdl, and the owner of the four function modules.

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/ISDKFuncBase.h>

#include <memory>
#include <mutex>

namespace Panolink {

class CTVWallDelegate;
class CPTZDelegate;
class CPrePlanDelegate;
class CRealPlay;
class CZekWindowSources;

class SDKEntityImpl {
public:
    // Registers the bus methods and makes all four modules.
    explicit SDKEntityImpl(SvrBusContext* pContext);
    // Deletes the real-play, PTZ, pre-plan and TV-wall modules, then the proxy.
    ~SDKEntityImpl();
    SDKEntityImpl(const SDKEntityImpl&) = delete;
    SDKEntityImpl& operator=(const SDKEntityImpl&) = delete;

    // Bus methods.
    bool init();
    // Ends the real-play module (its thread and streams); the others keep working.
    bool unInit();
    // The module of that kind, made when missing; null outside 0..3.
    ISDKFuncBase* getFuncMdl(sdk_func_mdl_e eType);

private:
    SvrBusContext* m_pContext;                   // not owned: the bus outlives the entity
    std::unique_ptr<SDKDeviceMgrSvr> m_pDevices; // every device lookup of the service
    // The platform windows' written sources, shared by the wall and plan modules.
    std::shared_ptr<CZekWindowSources> m_pZekSources;
    // Guards the four module pointers: getFuncMdl(3) may race unInit.
    std::mutex m_modulesMutex;
    std::unique_ptr<CTVWallDelegate> m_pTVWall;
    std::unique_ptr<CPTZDelegate> m_pPTZ;
    std::unique_ptr<CPrePlanDelegate> m_pPrePlan;
    std::unique_ptr<CRealPlay> m_pRealPlay;
};

} // namespace Panolink
