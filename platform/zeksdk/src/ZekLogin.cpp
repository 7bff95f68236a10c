/*
 * Opens and closes the SDK and its platform sessions by checking arguments, asking the simulated
 * world and mapping the resulting status to an SDK error code. ZEKSDK_Init has to come first,
 * since login, logout, the server type query and the registering of a callback are refused until
 * the initialised flag is set. The handle that login returns is also the key under which a
 * session's event callback is stored and dropped.
 */
#include "ZekState.h"

#include <simworld/FixedText.h>
#include <simworld/SimStreams.h>

using namespace zek;
using velmora::sim::readFixed;

ZEKSDK_API int ZEKSDK_Init(void)
{
    World::instance().setPlatformListener(&onLinkChange, nullptr);
    setInitialised(true);
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_Cleanup(void)
{
    // The flag goes down first, so entry points that check it refuse new calls while sessions,
    // callbacks and streams are torn down.
    setInitialised(false);
    World::instance().platformShutdown();
    dropAllEventCallbacks();
    velmora::sim::SimStreams::instance().stopRange(World::kPlatformHandleBase, 0x30000000L);
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_SetHttpsMode(int nHttps)
{
    setHttpsMode(nHttps != 0);
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_Login(const ZEKSDK_LOGIN_INFO* pLogin, int* pHandle)
{
    if (!initialised())
        return ZEKSDK_ERR_NOT_INIT;
    if (!pLogin || !pHandle)
        return ZEKSDK_ERR_INVALID_PARAM;
    const std::string ip = readFixed(pLogin->szIp);
    World& world = World::instance();
    int injected = 0;
    // No session handle exists yet, so the call is entered with the id found at the address, where
    // beginCall would derive it from a handle.
    SimStatus st = world.enterCall("ZEKSDK_Login", world.idAt(ip, pLogin->nPort), -1, &injected);
    int handle = 0;
    if (st == SimStatus::Ok)
        st = world.platformLogin(ip, pLogin->nPort, readFixed(pLogin->szUser), readFixed(pLogin->szPassword),
                                 httpsMode(), &handle);
    if (st == SimStatus::LinkDown)
        st = SimStatus::UnknownAddress; // unreachable looks like absent
    if (st != SimStatus::Ok)
        return errorOf(st, injected);
    *pHandle = handle;
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_GetServerType(int nHandle, int* pType)
{
    if (const int rc = beginCall("ZEKSDK_GetServerType", nHandle))
        return rc;
    if (!pType)
        return ZEKSDK_ERR_INVALID_PARAM;
    return errorOf(World::instance().platformServerType(nHandle, pType), 0);
}

ZEKSDK_API int ZEKSDK_SetEventCallBack(int nHandle, ZEKSDK_EVENT_CALLBACK pfnCallback, void* pUser)
{
    if (!pfnCallback) {
        // Stopping always works, also for a session that is gone, and waits
        // for a notification of it in progress.
        dropEventCallback(nHandle);
        return World::instance().platformTarget(nHandle).empty() ? ZEKSDK_ERR_INVALID_HANDLE : ZEKSDK_OK;
    }
    if (!initialised())
        return ZEKSDK_ERR_NOT_INIT;
    if (World::instance().platformTarget(nHandle).empty())
        return ZEKSDK_ERR_INVALID_HANDLE;
    setEventCallback(nHandle, pfnCallback, pUser);
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_Logout(int nHandle)
{
    if (const int rc = beginCall("ZEKSDK_Logout", nHandle))
        return rc;
    const SimStatus st = World::instance().platformLogout(nHandle);
    // A failed logout leaves the callback registered.
    if (st == SimStatus::Ok)
        dropEventCallback(nHandle);
    return errorOf(st, 0);
}
