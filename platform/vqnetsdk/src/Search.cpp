// LAN search and search by address list; answers come from the simulator thread.
#include "NetState.h"

#include <simworld/FixedText.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace vqnet;
using velmora::sim::copyFixed;
using velmora::sim::SimSearchHit;

namespace {

// The caller's callback and its user pointer, handed through the simulator as deliver()'s untyped
// context. It must outlive every delivery of its search.
struct SearchTarget {
    VQ_SEARCH_CALLBACK callback;
    void* user;
};

std::mutex g_searchMutex;
// Owns the targets of running searches by handle, guarded by g_searchMutex. The world holds the
// raw address, which stays the same when the unique_ptr is moved in here.
std::map<long, std::unique_ptr<SearchTarget>> g_searches;

void deliver(void* ctx, const SimSearchHit& hit)
{
    const auto* target = static_cast<const SearchTarget*>(ctx);
    VQ_DEVICE_SEARCH_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.nIpVersion = 4;
    copyFixed(info.szIp, hit.ip);
    info.nPort = hit.port;
    copyFixed(info.szSubmask, hit.submask);
    copyFixed(info.szGateway, hit.gateway);
    copyFixed(info.szMac, hit.mac);
    copyFixed(info.szDeviceType, hit.deviceType);
    copyFixed(info.szDeviceName, hit.name);
    copyFixed(info.szModel, hit.model);
    copyFixed(info.szSerialNumber, hit.serialNumber);
    info.byInitialised = 1;
    // Both members are read before the callback is entered, so a callback may stop its own search
    // and thereby free the target.
    target->callback(&info, target->user);
}

} // namespace

namespace vqnet {
// Frees every target at once, so no search may still be able to deliver when this is called.
void dropSearchTargets()
{
    // Declared before the lock and therefore destroyed after it: the swap is all that happens
    // under the mutex, and the targets are freed once it is released.
    std::map<long, std::unique_ptr<SearchTarget>> targets;
    std::lock_guard<std::mutex> lock(g_searchMutex);
    targets.swap(g_searches);
}
} // namespace vqnet

VQNET_API long VQNET_StartSearchDevices(VQ_SEARCH_CALLBACK pfnResult, void* pUser, const char* pszLocalIp)
{
    (void)pszLocalIp;
    if (!initialised())
        return fail(VQ_ERR_NOINIT);
    if (!pfnResult)
        return fail(VQ_ERR_INVALID_PARAM);
    World& world = World::instance();
    int injected = 0;
    SimStatus st = world.enterCall("VQNET_StartSearchDevices", std::string(), -1, &injected);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, injected));
    auto target = std::make_unique<SearchTarget>(SearchTarget{pfnResult, pUser});
    SearchTarget* ctx = target.get();
    // Held until the handle is in the map, so that a stop from another thread cannot look for the
    // target before it has been stored.
    std::lock_guard<std::mutex> lock(g_searchMutex);
    // Registered before the first round can run, which needs no lock of ours.
    const long handle = world.startSearch(&deliver, ctx, &st);
    // The target is still owned locally here, so a search that did not start frees it on return.
    if (!handle)
        return fail(errorOf(st, 0));
    g_searches[handle] = std::move(target);
    velmora::sim::setLastDeviceError(VQ_NOERROR);
    return handle;
}

VQNET_API int VQNET_SetSearchParam(const VQ_SEARCH_PARAM* pParam)
{
    if (!pParam || pParam->dwSize != sizeof(*pParam))
        return fail(VQ_ERR_INVALID_PARAM);
    World::instance().setSearchPort(pParam->wLocalPort);
    return 1;
}

VQNET_API int VQNET_StopSearchDevices(long lSearchHandle)
{
    // No round runs any more once this returns (unless we are inside its
    // callback, which touches the target no more once the callback returns).
    // A search the world ended already (new world) only leaves its target.
    const bool known = World::instance().stopSearch(lSearchHandle);
    // Declared outside the inner block so that the target is freed after the mutex is released.
    std::unique_ptr<SearchTarget> target;
    {
        std::lock_guard<std::mutex> lock(g_searchMutex);
        auto it = g_searches.find(lSearchHandle);
        if (it != g_searches.end()) {
            target = std::move(it->second);
            g_searches.erase(it);
        }
    }
    // Checked only after the map was cleaned: a search that had already ended gives the handle
    // error, but its target is gone all the same.
    if (!known)
        return fail(VQ_ERR_INVALID_HANDLE);
    velmora::sim::setLastDeviceError(VQ_NOERROR);
    return 1;
}

VQNET_API int VQNET_SearchDevicesByIPs(const VQ_DEVICE_IP_SEARCH_LIST* pIpList, VQ_SEARCH_CALLBACK pfnResult,
                                       void* pUser, const char* pszLocalIp, int nWaitTime)
{
    (void)pszLocalIp;
    if (!initialised())
        return fail(VQ_ERR_NOINIT);
    // A count of 0 is accepted and searches an empty list. The upper limit keeps the loop below
    // within the szIps array.
    if (!pIpList || !pfnResult || pIpList->dwSize != sizeof(*pIpList) || pIpList->nIpCount < 0 ||
        pIpList->nIpCount > VQ_MAX_SEARCH_IPS)
        return fail(VQ_ERR_INVALID_PARAM);
    World& world = World::instance();
    int injected = 0;
    SimStatus st = world.enterCall("VQNET_SearchDevicesByIPs", std::string(), nWaitTime, &injected);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, injected));
    std::vector<std::string> ips;
    for (int i = 0; i < pIpList->nIpCount; ++i)
        ips.push_back(velmora::sim::readFixed(pIpList->szIps[i]));
    // Lives on this stack frame and is not put in g_searches, so searchAddresses must make its
    // last delivery before it returns.
    SearchTarget target{pfnResult, pUser};
    st = world.searchAddresses(ips, &deliver, &target, nWaitTime);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, 0));
    velmora::sim::setLastDeviceError(VQ_NOERROR);
    return 1;
}
