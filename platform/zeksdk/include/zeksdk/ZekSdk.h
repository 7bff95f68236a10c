#pragma once
// Video-platform SDK: login to video platforms and their organisation tree.
// Linux stand-in backed by the simulated world (see <simworld/SimControl.h>).
// Every call is synchronous and returns ZEKSDK_OK (0) or a ZEKSDK_ERR_* code.
// Login handles are positive, from 0x20000000 up, never reused in a process.

#include <zeksdk/ZekSdkTypes.h>

#define ZEKSDK_API extern "C" __attribute__((visibility("default")))

ZEKSDK_API int ZEKSDK_Init(void);
// Logs every session out and drops the event callbacks.
ZEKSDK_API int ZEKSDK_Cleanup(void);
// 1 = the next login uses HTTPS, 0 = HTTP.
ZEKSDK_API int ZEKSDK_SetHttpsMode(int nHttps);
ZEKSDK_API int ZEKSDK_Login(const ZEKSDK_LOGIN_INFO* pLogin, int* pHandle);
ZEKSDK_API int ZEKSDK_GetServerType(int nHandle, int* pType);
// Connection events of that session (ZEKSDK_EVENT_*). Null stops them, also
// for a session already gone, and returns once none of them runs any more
// (unless called from inside that callback).
ZEKSDK_API int ZEKSDK_SetEventCallBack(int nHandle, ZEKSDK_EVENT_CALLBACK pfnCallback, void* pUser);
ZEKSDK_API int ZEKSDK_Logout(int nHandle);

// One page of a group's sub-groups and devices, handed to the callback as
// ZEKSDK_ORG_PAGE before the call returns; *pTotal = the group's item count.
ZEKSDK_API int ZEKSDK_GetDeviceByLayered(int nHandle, const ZEKSDK_LAYERED_QUERY* pQuery, const ZEKSDK_PAGE_INFO* pPage,
                                         int* pTotal, ZEKSDK_ORG_CALLBACK pfnCallback, void* pUser);
// The listed devices of a group with their channels, handed to the callback as
// ZEKSDK_ORG_DEVICES before the call returns. pBuffer is a ZEKSDK_DEVICE_QUERY
// of nLength = ZEKSDK_DEVICE_QUERY_SIZE(n) bytes. Unknown codes are skipped.
ZEKSDK_API int ZEKSDK_GetDevice(int nHandle, const void* pBuffer, int nLength, ZEKSDK_ORG_CALLBACK pfnCallback,
                                void* pUser);

// Live video and PTZ.
#include <zeksdk/ZekStream.h>

// Video walls, wall tasks and project files.
#include <zeksdk/ZekWall.h>
