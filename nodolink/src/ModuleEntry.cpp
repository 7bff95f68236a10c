// Entry points of the Nodolink module and the creator of its device manager.

#include "DeviceMgr.h"
#include "ModuleGlobals.h"
#include "plat/PlatNotice.h"
#include "search/SearchDevice.h"

#include <bedrock/Log.h>
#include <climolink/AmbixApi.h>
#include <foundation/Log.h>
#include <foundation/ModuleExport.h>
#include <services/devicemgr/DeviceMgrBusNames.h>
#include <vqnetsdk/VqNetSdk.h>
#include <zeksdk/ZekSdk.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <mutex>

VELMORA_MODULE_ENTRY_POINTS_CLEARING("Nodolink", ::Nodolink::EndControllerSessions())

namespace Nodolink {

SvrBusContext g_svrBusContext = {};

namespace {

std::mutex g_managerGate; // guards g_pDeviceMgr against the SDK threads
CDeviceMgr* g_pDeviceMgr = nullptr;

// Deletes the manager after closing the gate, so a late SDK notice can never
// reach a manager that is gone. The SDK keeps its sessions but forgets the
// callbacks, which go away with this library.
struct ManagerDeleter {
    void operator()(CDeviceMgr* pMgr) const
    {
        {
            std::lock_guard<std::mutex> lock(g_managerGate);
            if (g_pDeviceMgr == pMgr)
                g_pDeviceMgr = nullptr;
        }
        VQNET_SetAutoReconnect(nullptr, nullptr);
        VQNET_Init(nullptr, nullptr);
        // The room-equipment library stays loaded; it forgets the callback
        // (waiting for one that runs) before this library may go.
        AMBIX_API_Init(nullptr, nullptr);
        delete pMgr;
        // Its devices ended their sessions: the library's keep-alive and
        // reactor threads end now, not with the process.
        AMBIX_API_UnInit();
        Varnak::Bedrock::setConsoleSink(Varnak::Bedrock::LogSink());
    }
};

// The room-equipment library's lines join the program log, whose console
// shows what the program's settings ask for.
void BedrockLine(int level, const char* text)
{
    using Foundation::LogLevel;
    const LogLevel mapped = level <= Varnak::Bedrock::LogError  ? LogLevel::Error
                            : level == Varnak::Bedrock::LogWarn ? LogLevel::Warning
                            : level == Varnak::Bedrock::LogInfo ? LogLevel::Info
                                                                : LogLevel::Debug;
    Foundation::Log(mapped, "%s", text);
}

void DisconnectCallBack(long deviceId, const char* ip, long port, void* user)
{
    if (user)
        PostConnectionNotice(false, deviceId, ip, static_cast<int>(port));
}

void ReconnectCallBack(long deviceId, const char* ip, long port, void* user)
{
    if (user)
        PostConnectionNotice(true, deviceId, ip, static_cast<int>(port));
}

// A room-equipment controller that fell silent, on the client library's keep-alive thread.
void AmbixDisconnectCallBack(long handle, const char* ip, int port, void* user)
{
    if (user)
        PostConnectionNotice(false, handle, ip, port);
}

// Connection events of the platform sessions take the same gate.
void PlatformNotice(void* /*pHost*/, bool bDisconnect, long deviceId, const char* ip, int port)
{
    PostConnectionNotice(!bDisconnect, deviceId, ip, port);
}

void CreateDeviceMgr(SvrBusContext* pContext, const char* /*name*/)
{
    ZEKSDK_Init();
    CDeviceMgr* pMgr = new CDeviceMgr(pContext);
    {
        std::lock_guard<std::mutex> lock(g_managerGate);
        g_pDeviceMgr = pMgr;
    }
    SetPlatNoticeHandler(&PlatformNotice, nullptr);

    VQNET_Init(&DisconnectCallBack, pMgr);
    Varnak::Bedrock::setConsoleSink(Varnak::Bedrock::LogSink(&BedrockLine));
    AMBIX_API_Init(&AmbixDisconnectCallBack, pMgr);
    VQNET_SetAutoReconnect(&ReconnectCallBack, pMgr);
    VQ_NET_PARAM param = {};
    param.nWaitTime = 5000;
    param.nConnectTimeout = 5000;
    param.nConnectTries = 1;
    param.nRetryInterval = 500;
    param.nInfoTimeout = 5000;
    param.nRecvBufferSize = 256000;
    param.nConnInfoTimeout = 5000;
    param.nSearchTimeout = 5000;
    param.nSubDisconnectTime = 0;
    VQNET_SetNetworkParam(&param);

    boost::shared_ptr<CDeviceMgr> pShared(pMgr, ManagerDeleter());
    if (pContext) {
        pContext->RegisterObject(DeviceMgr::BusName::kDeviceMgrObject, boost::any(pShared));
        g_svrBusContext = *pContext;
    }
}

} // namespace

void EndControllerSessions()
{
    CDeviceMgr* pMgr = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_managerGate);
        pMgr = g_pDeviceMgr;
    }
    // The manager goes only with the bus, after every module was cleared on
    // this same thread; the gate is not held across the client library's calls.
    if (pMgr)
        pMgr->EndControllerSessions();
}

void PostConnectionNotice(bool connected, long deviceId, const char* ip, int port)
{
    std::lock_guard<std::mutex> lock(g_managerGate);
    if (!g_pDeviceMgr)
        return;
    if (connected)
        g_pDeviceMgr->PostReconnect(deviceId, ip, port);
    else
        g_pDeviceMgr->PostDisconnect(deviceId, ip, port);
}

VELMORA_REGISTER_IMPL_OBJECT(CreateDeviceMgr);
VELMORA_REGISTER_IMPL_OBJECT(CreateSearchDevice); // after the manager

} // namespace Nodolink
