#pragma once

namespace Nodolink {

// Where platform devices send the connection events of their SDK sessions:
// the device manager, which turns them into device events. A device only
// knows this hook, so it never reaches a manager that is gone.
typedef void (*PlatNoticeFn)(void* pHost, bool bDisconnect, long deviceId, const char* pszIp, int nPort);

// Installs the handler (null removes it). Returns once no notice is being
// handed to the previous handler any more.
void SetPlatNoticeHandler(PlatNoticeFn pfnHandler, void* pHost);

// Hands one notice to the installed handler; nothing when there is none.
void PostPlatNotice(bool bDisconnect, long deviceId, const char* pszIp, int nPort);

} // namespace Nodolink
