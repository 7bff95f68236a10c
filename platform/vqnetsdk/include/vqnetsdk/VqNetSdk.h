#pragma once
// Device network SDK: login to decoders and other network devices, device
// queries, named configuration texts, LAN search. Linux stand-in backed by the
// simulated world (see <simworld/SimControl.h>).
//
// Results: calls returning int answer 1 (non-zero) on success and 0 on failure
// (reason from VQNET_GetLastError on the same thread). Login handles and search
// handles are positive, from 0x10000000 up, never reused within a process;
// 0 means failure. Waits are in ms.

#include <vqnetsdk/VqNetTypes.h>

#define VQNET_API extern "C" __attribute__((visibility("default")))

// ---- initialisation (once per process) -------------------------------------

// Registers the disconnect callback. 1 = ok.
VQNET_API int VQNET_Init(VQ_DISCONNECT_CALLBACK pfnDisconnect, void* pUser);
// Logs every session out, stops searches, drops both callbacks.
VQNET_API void VQNET_Cleanup(void);
// Turns automatic reconnection on: after a lost link comes back the session
// is restored under the same handle and the callback is told.
VQNET_API void VQNET_SetAutoReconnect(VQ_RECONNECT_CALLBACK pfnReconnect, void* pUser);
VQNET_API void VQNET_SetNetworkParam(const VQ_NET_PARAM* pParam);
// Error code (VQ_ERR_*) of the last failed call on this thread.
VQNET_API int VQNET_GetLastError(void);

// ---- login -----------------------------------------------------------------

// Returns the login handle, 0 on failure with the reason in *pError
// (VQ_ERR_PASSWORD, VQ_ERR_USER, VQ_ERR_LOCKED, VQ_ERR_CONNECT, ...).
// pDeviceInfo (53 bytes) and pError may be null.
VQNET_API long VQNET_Login(const char* pszIp, int nPort, const char* pszUser, const char* pszPassword,
                           VQ_NET_DEVICEINFO* pDeviceInfo, int* pError);
// 1 = logged out; the handle is dead afterwards.
VQNET_API int VQNET_Logout(long lLoginId);

// ---- device queries --------------------------------------------------------

// nType VQ_DEVINFO_VERSION fills a VQ_DEVICE_VERSION_INFO (nBufLen >= 1004).
VQNET_API int VQNET_QueryDeviceInfo(long lLoginId, int nType, void* pBuf, int nBufLen, int* pRetLen, int nWaitTime);
// nType VQ_DEVSTATE_REMOTE_CHANNEL fills a VQ_REMOTE_CHANNEL_STATES whose dwSize
// the caller set; nChannel -1 = all channels. nType VQ_DEVSTATE_OUTPUT_CHANNEL
// (VqWallTypes.h) fills the VQ_OUTPUT_CHANNEL_STATE of one decoder output.
VQNET_API int VQNET_QueryDeviceState(long lLoginId, int nType, int nChannel, void* pBuf, int nBufLen, int* pRetLen,
                                     int nWaitTime);
// Channel names, VQ_CHANNEL_NAME_LEN bytes each (name k at 32 x k); *pnCount out.
VQNET_API int VQNET_QueryChannelName(long lLoginId, char* pBuf, int nBufLen, int* pnCount, int nWaitTime);

// Named configuration texts ("ChannelTitle", "RemoteChannel", "RemoteDevice",
// "VideoIn", "VideoInputGroup", ...). nChannel -1 reads or writes the whole
// table (a JSON array), a channel number one element (a JSON object).
// Parse and pack the texts with <vqconfigsdk/VqConfigSdk.h>. pError may be null;
// it receives VQ_NOERROR or the reason. pRestart (may be null) receives 1 when
// the device would restart to apply the change (never, here).
VQNET_API int VQNET_GetDevConfig(long lLoginId, const char* pszName, int nChannel, char* pBuf, int nBufLen, int* pError,
                                 int nWaitTime);
VQNET_API int VQNET_SetDevConfig(long lLoginId, const char* pszName, int nChannel, const char* pszText, int nTextLen,
                                 int* pError, int* pRestart, int nWaitTime);

// Generic call by method name ("netApp.getRemoteDeviceStatus"); the answer is a
// JSON text that the configuration SDK parses under the same name. pszParams
// may be null.
VQNET_API int VQNET_InvokeMethod(long lLoginId, const char* pszMethod, const char* pszParams, char* pOutBuf,
                                 int nOutBufLen, int nWaitTime);

// Cameras (inputs) of a matrix or video-wall controller: its own inputs first,
// then the channels of its remote devices.
VQNET_API int VQNET_MatrixGetCameras(long lLoginId, const VQ_IN_MATRIX_GET_CAMERAS* pIn,
                                     VQ_OUT_MATRIX_GET_CAMERAS* pOut, int nWaitTime);
// One level of the video-input directory.
VQNET_API int VQNET_QueryVideoInDirectory(long lLoginId, const VQ_IN_VIDEOIN_DIRECTORY* pIn,
                                          VQ_OUT_VIDEOIN_DIRECTORY* pOut, int nWaitTime);

// ---- LAN search ------------------------------------------------------------

// Starts a broadcast search; results arrive on an SDK thread, in rounds, until
// VQNET_StopSearchDevices. pszLocalIp may be null. Returns the search handle,
// 0 on failure (VQ_ERR_BUSY when the local search port is taken: choose
// another with VQNET_SetSearchParam and start again).
VQNET_API long VQNET_StartSearchDevices(VQ_SEARCH_CALLBACK pfnResult, void* pUser, const char* pszLocalIp);
VQNET_API int VQNET_SetSearchParam(const VQ_SEARCH_PARAM* pParam);
// 1 = stopped; no result callback of that search runs after it returns
// (except when called from inside that callback).
VQNET_API int VQNET_StopSearchDevices(long lSearchHandle);
// Asks each listed address; answers arrive on an SDK thread while the call runs;
// the call returns once all have answered or the wait is over. 1 = ok.
VQNET_API int VQNET_SearchDevicesByIPs(const VQ_DEVICE_IP_SEARCH_LIST* pIpList, VQ_SEARCH_CALLBACK pfnResult,
                                       void* pUser, const char* pszLocalIp, int nWaitTime);

// Video walls, PTZ and live video.
#include <vqnetsdk/VqNetPtz.h>
#include <vqnetsdk/VqNetStream.h>
#include <vqnetsdk/VqNetWall.h>
