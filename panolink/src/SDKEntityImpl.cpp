/*
 * Puts the service on the bus and owns the device proxy and the function modules. The constructor
 * registers the bus methods and makes the modules through getFuncMdl, which later hands out the
 * same objects. The modules hold raw pointers to the proxy, so it is made before them and deleted
 * after them.
 */
#include "SDKEntityImpl.h"

#include "PTZDelegate.h"
#include "PrePlanDelegate.h"
#include "RealPlay.h"
#include "TVWallDelegate.h"
#include "zek/ZekWindowSources.h"

#include <foundation/ComInvoker.h>
#include <services/tvwall/TvWallBusNames.h>

namespace Panolink {

SDKEntityImpl::SDKEntityImpl(SvrBusContext* pContext) : m_pContext(pContext)
{
    using Foundation::MakeInvoker;
    m_pContext->RegisterMethod(BusName::kComponent, BusName::kInit, MakeInvoker(this, &SDKEntityImpl::init));
    m_pContext->RegisterMethod(BusName::kComponent, BusName::kUnInit, MakeInvoker(this, &SDKEntityImpl::unInit));
    m_pContext->RegisterMethod(BusName::kComponent, BusName::kGetFuncMdl,
                               MakeInvoker(this, &SDKEntityImpl::getFuncMdl));
    m_pDevices.reset(new SDKDeviceMgrSvr(m_pContext));
    // Made before the modules, since the TV-wall and pre-plan modules take a share of it when they
    // are constructed.
    m_pZekSources = std::make_shared<CZekWindowSources>();
    getFuncMdl(SDK_FUNC_TVWALL);
    getFuncMdl(SDK_FUNC_PTZ);
    getFuncMdl(SDK_FUNC_PREPLAN);
    getFuncMdl(SDK_FUNC_REALPLAY);
}

SDKEntityImpl::~SDKEntityImpl()
{
    // Its request thread looks devices up through m_pDevices, so it has to end before the proxy
    // goes.
    m_pRealPlay.reset();
    m_pPTZ.reset();
    m_pPrePlan.reset();
    m_pTVWall.reset();
    m_pDevices.reset();
}

bool SDKEntityImpl::init()
{
    return true;
}

// Callers must drop a real-play pointer they got earlier, as the object is deleted here. A later
// getFuncMdl(SDK_FUNC_REALPLAY) makes a new module with a new thread.
bool SDKEntityImpl::unInit()
{
    std::unique_ptr<CRealPlay> pRealPlay;
    {
        std::lock_guard<std::mutex> lock(m_modulesMutex);
        pRealPlay.swap(m_pRealPlay);
    }
    // Ended outside the lock: its thread and streams may take a while.
    pRealPlay.reset();
    return true;
}

// The lock covers both the test and the creation, so two callers can't make the same module twice.
// The pointer stays owned by the entity.
ISDKFuncBase* SDKEntityImpl::getFuncMdl(sdk_func_mdl_e eType)
{
    std::lock_guard<std::mutex> lock(m_modulesMutex);
    switch (eType) {
    case SDK_FUNC_TVWALL:
        if (!m_pTVWall)
            m_pTVWall.reset(new CTVWallDelegate(m_pDevices.get(), m_pContext, m_pZekSources));
        return m_pTVWall.get();
    case SDK_FUNC_PTZ:
        if (!m_pPTZ)
            m_pPTZ.reset(new CPTZDelegate(m_pDevices.get(), m_pContext));
        return m_pPTZ.get();
    case SDK_FUNC_PREPLAN:
        if (!m_pPrePlan)
            m_pPrePlan.reset(new CPrePlanDelegate(m_pDevices.get(), m_pContext, m_pZekSources));
        return m_pPrePlan.get();
    case SDK_FUNC_REALPLAY:
        if (!m_pRealPlay)
            m_pRealPlay.reset(new CRealPlay(m_pDevices.get(), m_pContext));
        return m_pRealPlay.get();
    }
    return nullptr;
}

} // namespace Panolink
