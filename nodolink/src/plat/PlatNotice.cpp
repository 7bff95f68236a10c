#include "PlatNotice.h"

#include <mutex>

namespace Nodolink {
namespace {

std::mutex g_noticeMutex;
PlatNoticeFn g_pfnHandler = nullptr;
void* g_pHost = nullptr;

} // namespace

void SetPlatNoticeHandler(PlatNoticeFn pfnHandler, void* pHost)
{
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    g_pfnHandler = pfnHandler;
    g_pHost = pHost;
}

void PostPlatNotice(bool bDisconnect, long deviceId, const char* pszIp, int nPort)
{
    // Held while the handler runs, so removing the handler waits for it.
    // The handler only queues the notice.
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    if (g_pfnHandler != nullptr)
        g_pfnHandler(g_pHost, bDisconnect, deviceId, pszIp ? pszIp : "", nPort);
}

} // namespace Nodolink
