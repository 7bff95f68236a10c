#pragma once

#include <foundation/SvrBusContext.h>
#include <vqnetsdk/VqNetTypes.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Nodolink {

// The online device search of the device-manager page: a broadcast search on
// the local network and a search of an address list, both through the device
// SDK. Owns the three search methods of the bus component "Nodolink"; every
// answer is published as tagSearchDeviceMsg on the SDK's thread, and an
// address-list search ends with FinishSearchDeviceByIPs.
class CSearchDevice {
public:
    // Registers the bus methods.
    explicit CSearchDevice(SvrBusContext* pContext);
    // Stops the searches still running, so no answer reaches a gone object.
    ~CSearchDevice();

    CSearchDevice(const CSearchDevice&) = delete;
    CSearchDevice& operator=(const CSearchDevice&) = delete;

    // The search handle, 0 when the search did not start. When the first
    // start fails a free local port is chosen and the start is tried again.
    long HandleStartSearchDevice();
    // Searches the list on the worker pool (at most 256 addresses); always true.
    bool HandleSearchDevice(const char* localIp, const std::vector<std::string>& ips);
    // True when the SDK stopped the search of the stored handle.
    bool StopSearchDevices();

    // Wait of an address-list search, in ms.
    static const int kSearchWaitMs = 5000;

private:
    static void SearchCallBack(const VQ_DEVICE_SEARCH_INFO* pInfo, void* pUser);

    void RegisterMethods();
    long StartSearch();
    void SearchByIps(bool hasLocalIp, const std::string& localIp, const std::vector<std::string>& ips);

    SvrBusContext* m_pContext;
    std::mutex m_handleMutex;
    long m_searchHandle = 0;  // guarded by m_handleMutex
    std::set<long> m_running; // started and not stopped; guarded by m_handleMutex
};

// Creator of the search service, run by LoadImplObjects after the device
// manager's: makes the object, which registers its methods, and registers it
// under "CSearchDevice".
void CreateSearchDevice(SvrBusContext* pContext, const char* pszName);

} // namespace Nodolink
