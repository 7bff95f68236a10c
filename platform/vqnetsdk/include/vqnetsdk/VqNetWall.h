#pragma once
// Video walls of a decoder: walls of screen blocks fed by decoder outputs,
// windows with their sources and tours, captions, backgrounds, decode policy,
// picture files, screen power and schedules, stored wall layouts
// (collections) with their tours, and notifications of scenes and tours.
//
// A block is named by any of its output channels (VQNET_QueryDevConfig with
// VQ_DEVCONFIG_COMPOSITE_CHANNELS lists one per block) or, where a record says
// so, by its composite id. Every call answers 1 on success and 0 on failure,
// the reason then in VQNET_GetLastError(): VQ_ERR_INVALID_PARAM for a null
// pointer, a size field that is not sizeof(record) or a value out of range,
// VQ_ERR_NOT_FOUND for an unknown wall, block, window, collection or file,
// VQ_ERR_WINDOW_LIMIT for windows beyond what the block's outputs decode,
// and the common codes (VQ_ERR_TIMEOUT, VQ_ERR_NETWORK, ...). Nothing is
// written past a caller's capacity; counts tell how many entries were written.
// Notifications run on an SDK thread; a detach returns once no notification
// of that handle runs (unless called from inside one). Subscriptions end at
// logout.

#include <vqnetsdk/VqWallTypes.h>

#ifndef VQNET_API
#define VQNET_API extern "C" __attribute__((visibility("default")))
#endif

// ---- walls and scenes ---------------------------------------------------------

VQNET_API int VQNET_GetMonitorWallSceneCaps(long lLoginId, const VQ_IN_MONITORWALL_SCENE* pInParam,
                                            VQ_OUT_MONITORWALL_SCENE_CAPS* pOutParam, int nWaitTime);
// Every block of the wall, in order, with up to nMaxWndCount windows each.
VQNET_API int VQNET_GetMonitorWallScene(long lLoginId, const VQ_IN_MONITORWALL_SCENE* pInParam,
                                        VQ_OUT_MONITORWALL_GET_SCENE* pOutParam, int nWaitTime);
// Replaces the windows of the blocks given (split mode and windows); no block
// clears the wall. All or nothing.
VQNET_API int VQNET_SetMonitorWallScene(long lLoginId, const VQ_IN_MONITORWALL_SET_SCENE* pInParam,
                                        VQ_OUT_RESULT* pOutParam, int nWaitTime);
// Wall state by name or id: VQ_WALL_OPERATE_*.
VQNET_API int VQNET_OperateMonitorWall(long lLoginId, int nType, void* pInParam, void* pOutParam, int nWaitTime);
// VQ_DEVCONFIG_COMPOSITE_CHANNELS: VQ_COMPOSITE_CHANNEL records, *pRetLen bytes;
// VQ_DEVCONFIG_OUTPUT_NUMBER_SHOWN: a VQ_WALL_OUTPUT_NUMBER_STATE in and out.
VQNET_API int VQNET_QueryDevConfig(long lLoginId, int nCommand, char* pBuf, int nBufLen, int* pRetLen, int nWaitTime);
// VQ_CTRL_SHOW_OUTPUT_NUMBER: shows or hides the output numbers on the screens.
VQNET_API int VQNET_ControlDevice(long lLoginId, int nType, void* pParam, int nWaitTime);
VQNET_API int VQNET_QueryNetInterfaces(long lLoginId, VQ_NET_INTERFACES* pOutParam, int nWaitTime);
VQNET_API int VQNET_QueryDeviceTime(long lLoginId, VQ_NET_TIME* pTime, int nWaitTime);
// Returns the subscription handle, 0 on failure.
VQNET_API long VQNET_AttachMonitorWallScene(long lLoginId, const VQ_IN_ATTACH_WALL_SCENE* pInParam,
                                            VQ_OUT_RESULT* pOutParam, int nWaitTime);
VQNET_API int VQNET_DetachMonitorWallScene(long lAttachHandle);

// ---- splits and windows ---------------------------------------------------------

VQNET_API int VQNET_GetSplitCaps(long lLoginId, int nChannel, VQ_SPLIT_CAPS* pCaps, int nWaitTime);
// A window count lays the block out as that many equal windows (keeping the
// sources of the first ones); VQ_SPLIT_MODE_FREE keeps the windows.
VQNET_API int VQNET_SetSplitMode(long lLoginId, int nChannel, const VQ_SPLIT_MODE_INFO* pMode, int nWaitTime);
// VQ_SPLIT_OPERATE_* with the records listed there.
VQNET_API int VQNET_OperateSplit(long lLoginId, int emType, void* pInParam, void* pOutParam, int nWaitTime);
VQNET_API int VQNET_CloseSplitWindow(long lLoginId, const VQ_IN_SPLIT_CLOSE_WINDOW* pInParam, VQ_OUT_RESULT* pOutParam,
                                     int nWaitTime);
VQNET_API int VQNET_SetSplitWindowRect(long lLoginId, const VQ_IN_SPLIT_SET_WINDOW_RECT* pInParam,
                                       VQ_OUT_RESULT* pOutParam, int nWaitTime);
VQNET_API int VQNET_GetSplitWindowRect(long lLoginId, const VQ_IN_SPLIT_GET_WINDOW_RECT* pInParam,
                                       VQ_OUT_SPLIT_GET_WINDOW_RECT* pOutParam, int nWaitTime);

// ---- sources and window tours ------------------------------------------------------

// One record per window: the first of pSources (*pnRetCount 1).
VQNET_API int VQNET_GetSplitSource(long lLoginId, int nChannel, int nWindow, VQ_SPLIT_SOURCE* pSources, int nMaxCount,
                                   int* pnRetCount, int nWaitTime);
// pSources[0] becomes the window's source; a disabled one clears it. A
// window tour in progress ends.
VQNET_API int VQNET_SetSplitSource(long lLoginId, int nChannel, int nWindow, const VQ_SPLIT_SOURCE* pSources,
                                   int nCount, int nWaitTime);
VQNET_API int VQNET_GetSplitTourSource(long lLoginId, const VQ_IN_SPLIT_GET_TOUR_SOURCE* pInParam,
                                       VQ_OUT_SPLIT_GET_TOUR_SOURCE* pOutParam, int nWaitTime);
VQNET_API int VQNET_SetSplitTourSource(long lLoginId, const VQ_IN_SPLIT_SET_TOUR_SOURCE* pInParam,
                                       VQ_OUT_RESULT* pOutParam, int nWaitTime);
// Window-tour notifications of one block; returns the handle, 0 on failure.
VQNET_API long VQNET_AttachSplitTour(long lLoginId, const VQ_IN_ATTACH_SPLIT_TOUR* pInParam, VQ_OUT_RESULT* pOutParam,
                                     int nWaitTime);
VQNET_API int VQNET_DetachSplitTour(long lAttachHandle);
VQNET_API int VQNET_GetSplitAudio(long lLoginId, const VQ_IN_SPLIT_GET_AUDIO* pInParam,
                                  VQ_OUT_SPLIT_GET_AUDIO* pOutParam, int nWaitTime);
VQNET_API int VQNET_SetSplitAudio(long lLoginId, const VQ_IN_SPLIT_SET_AUDIO* pInParam, VQ_OUT_RESULT* pOutParam,
                                  int nWaitTime);
VQNET_API int VQNET_GetDecodePolicy(long lLoginId, const VQ_IN_GET_DECODE_POLICY* pInParam,
                                    VQ_OUT_GET_DECODE_POLICY* pOutParam, int nWaitTime);
VQNET_API int VQNET_SetDecodePolicy(long lLoginId, const VQ_IN_SET_DECODE_POLICY* pInParam, VQ_OUT_RESULT* pOutParam,
                                    int nWaitTime);

// ---- captions ------------------------------------------------------------------------

VQNET_API int VQNET_GetSplitOSD(long lLoginId, const VQ_IN_SPLIT_GET_OSD* pInParam, VQ_OUT_SPLIT_GET_OSD* pOutParam,
                                int nWaitTime);
VQNET_API int VQNET_SetSplitOSD(long lLoginId, const VQ_IN_SPLIT_SET_OSD* pInParam, VQ_OUT_RESULT* pOutParam,
                                int nWaitTime);

// ---- files -------------------------------------------------------------------------

VQNET_API int VQNET_ListRemoteFile(long lLoginId, const VQ_IN_LIST_REMOTE_FILE* pInParam,
                                   VQ_OUT_LIST_REMOTE_FILE* pOutParam, int nWaitTime);
// Copies a local file to the decoder (VQ_ERR_FILE when it cannot be read).
VQNET_API int VQNET_UploadRemoteFile(long lLoginId, const VQ_IN_UPLOAD_REMOTE_FILE* pInParam, VQ_OUT_RESULT* pOutParam,
                                     int nWaitTime);
// All or nothing: an unknown path removes none.
VQNET_API int VQNET_RemoveRemoteFiles(long lLoginId, const VQ_IN_REMOVE_REMOTE_FILES* pInParam,
                                      VQ_OUT_RESULT* pOutParam, int nWaitTime);

// ---- power -------------------------------------------------------------------------

VQNET_API int VQNET_SetWallPower(long lLoginId, const VQ_IN_WALL_POWER* pInParam, VQ_OUT_RESULT* pOutParam,
                                 int nWaitTime);
// Whether each output of one block is switched on.
VQNET_API int VQNET_GetWallPower(long lLoginId, const VQ_IN_GET_WALL_POWER* pInParam, VQ_OUT_GET_WALL_POWER* pOutParam,
                                 int nWaitTime);
VQNET_API int VQNET_GetWallPowerSchedule(long lLoginId, const VQ_IN_GET_POWER_SCHEDULE* pInParam,
                                         VQ_OUT_GET_POWER_SCHEDULE* pOutParam, int nWaitTime);
VQNET_API int VQNET_SetWallPowerSchedule(long lLoginId, const VQ_IN_SET_POWER_SCHEDULE* pInParam,
                                         VQ_OUT_RESULT* pOutParam, int nWaitTime);

// ---- collections ---------------------------------------------------------------------

VQNET_API int VQNET_GetMonitorWallCollections(long lLoginId, const VQ_IN_WALL_COLLECTIONS* pInParam,
                                              VQ_OUT_WALL_COLLECTIONS* pOutParam, int nWaitTime);
// Type 1 collections restore splits and windows, type 2 captions and
// backgrounds; a combined plan of that name loads both its parts.
VQNET_API int VQNET_LoadMonitorWallCollection(long lLoginId, const VQ_IN_LOAD_COLLECTION* pInParam,
                                              VQ_OUT_RESULT* pOutParam, int nWaitTime);
// Stores the wall as it is (over a collection of the same name).
VQNET_API int VQNET_SaveMonitorWallCollection(long lLoginId, const VQ_IN_SAVE_COLLECTION* pInParam,
                                              VQ_OUT_RESULT* pOutParam, int nWaitTime);
VQNET_API int VQNET_RenameMonitorWallCollection(long lLoginId, const VQ_IN_RENAME_COLLECTION* pInParam,
                                                VQ_OUT_RESULT* pOutParam, int nWaitTime);
// VQ_COLLECTION_TOUR_*: the tour runs the wall's "MonitorWallCollectionTour".
VQNET_API int VQNET_OperateCollectionTour(long lLoginId, int nType, void* pInParam, void* pOutParam, int nWaitTime);
VQNET_API long VQNET_AttachCollectionTour(long lLoginId, const VQ_IN_ATTACH_COLLECTION_TOUR* pInParam,
                                          VQ_OUT_RESULT* pOutParam, int nWaitTime);
VQNET_API int VQNET_DetachCollectionTour(long lAttachHandle);
