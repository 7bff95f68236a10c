/*
 * Searches the network for devices through the SDK and turns each find into a bus event. The
 * constructor registers the bus methods; from there a request either starts a search that is ended
 * by its handle, or schedules a search of given addresses on the task pool. Both report through
 * SearchCallBack, which publishes one message per find. The handles are shared state under
 * m_handleMutex, and the destructor stops the searches still left.
 */
#include "SearchDevice.h"

#include "LocalPort.h"
#include "SearchRecords.h"

#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/devicemgr/DeviceMgrBusNames.h>
#include <vqnetsdk/VqNetSdk.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <cstring>
#include <memory>

namespace Nodolink {

using Foundation::Log;
using Foundation::LogLevel;

CSearchDevice::CSearchDevice(SvrBusContext* pContext) : m_pContext(pContext)
{
    RegisterMethods();
}

CSearchDevice::~CSearchDevice()
{
    std::set<long> running;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        // Swapped out so that the SDK calls below run without the lock.
        running.swap(m_running);
    }
    for (long handle : running)
        VQNET_StopSearchDevices(handle);
}

void CSearchDevice::RegisterMethods()
{
    if (m_pContext == nullptr)
        return;
    using Foundation::MakeInvoker;
    using namespace DeviceMgr::BusName;
    m_pContext->RegisterMethod(kComponent, kHandleStartSearchDevice,
                               MakeInvoker(this, &CSearchDevice::HandleStartSearchDevice));
    m_pContext->RegisterMethod(kComponent, kHandleSearchDevice, MakeInvoker(this, &CSearchDevice::HandleSearchDevice));
    m_pContext->RegisterMethod(kComponent, kStopSearchDevices, MakeInvoker(this, &CSearchDevice::StopSearchDevices));
}

// Remembers the newest handle for StopSearchDevices, 0 after a failed start, and keeps the
// non-zero ones in m_running, so a search that a later start displaced is still stopped by the
// destructor.
long CSearchDevice::StartSearch()
{
    const long handle = VQNET_StartSearchDevices(&CSearchDevice::SearchCallBack, this, nullptr);
    std::lock_guard<std::mutex> lock(m_handleMutex);
    m_searchHandle = handle;
    if (handle != 0)
        m_running.insert(handle);
    return handle;
}

long CSearchDevice::HandleStartSearchDevice()
{
    long handle = StartSearch();
    // There is one retry: the second result goes to the caller, even if it is 0 again.
    if (handle == 0) {
        // Most likely the SDK's search port is taken: listen on a free one.
        const int port = ChooseSearchPort();
        VQ_SEARCH_PARAM param;
        std::memset(&param, 0, sizeof(param));
        param.dwSize = sizeof(param);
        param.wLocalPort = static_cast<uint16_t>(port);
        VQNET_SetSearchParam(&param);
        Log(LogLevel::Info,
            "[Debug][CSearchDevice::HandleStartSearchDevice] search did not start, local port %d chosen", port);
        handle = StartSearch();
    }
    return handle;
}

// Stops the search started last. Its handle leaves m_running only if the SDK reports 1; otherwise
// the destructor tries again.
bool CSearchDevice::StopSearchDevices()
{
    long handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        handle = m_searchHandle;
    }
    const bool stopped = VQNET_StopSearchDevices(handle) == 1;
    if (stopped) {
        std::lock_guard<std::mutex> lock(m_handleMutex);
        m_running.erase(handle);
    }
    return stopped;
}

bool CSearchDevice::HandleSearchDevice(const char* localIp, const std::vector<std::string>& ips)
{
    const bool hasLocalIp = localIp != nullptr;
    // Copied because the task may run after this call has returned; hasLocalIp keeps a null
    // address apart from an empty one.
    const std::string ip = hasLocalIp ? localIp : "";
    if (m_pContext == nullptr || m_pContext->pTaskPool == nullptr)
        return true;
    m_pContext->pTaskPool->Schedule([this, hasLocalIp, ip, ips]() { SearchByIps(hasLocalIp, ip, ips); }, this);
    return true;
}

void CSearchDevice::SearchByIps(bool hasLocalIp, const std::string& localIp, const std::vector<std::string>& ips)
{
    std::unique_ptr<VQ_DEVICE_IP_SEARCH_LIST> pList(new VQ_DEVICE_IP_SEARCH_LIST);
    FillAddressList(ips, pList.get());
    const int r = VQNET_SearchDevicesByIPs(pList.get(), &CSearchDevice::SearchCallBack, this,
                                           hasLocalIp ? localIp.c_str() : nullptr, kSearchWaitMs);
    Log(LogLevel::Info, "[Debug][CSearchDevice::HandleSearchDevice] search of %d addresses return %d", pList->nIpCount,
        r);
    // Published whatever the search returned, so a listener waiting for the end hears of it after
    // a failure too.
    if (m_pContext != nullptr && m_pContext->pEventBus != nullptr)
        m_pContext->pEventBus->Publish(DeviceMgr::FinishSearchDeviceByIPs());
}

void CSearchDevice::SearchCallBack(const VQ_DEVICE_SEARCH_INFO* pInfo, void* pUser)
{
    CSearchDevice* pSelf = static_cast<CSearchDevice*>(pUser);
    if (pInfo == nullptr || pSelf == nullptr || pSelf->m_pContext == nullptr || pSelf->m_pContext->pEventBus == nullptr)
        return;
    pSelf->m_pContext->pEventBus->Publish(SearchMessageOf(*pInfo));
}

void CreateSearchDevice(SvrBusContext* pContext, const char* /*pszName*/)
{
    // Owned by pShared from the next line on: with a null context the constructor registered
    // nothing, and the early return deletes the object.
    CSearchDevice* pSearch = new CSearchDevice(pContext);
    boost::shared_ptr<CSearchDevice> pShared(pSearch);
    if (pContext == nullptr)
        return;
    if (!pContext->RegisterObject(DeviceMgr::BusName::kSearchDeviceObject, boost::any(pShared))) {
        // Its methods are registered already and point at it: keep it.
        Log(LogLevel::Info, "[ERR][%s][%d] CSearchDevice could not be registered", __FILE__, __LINE__);
        // This copy is never freed, so the use count cannot reach zero.
        new boost::shared_ptr<CSearchDevice>(pShared);
    }
}

} // namespace Nodolink
