#pragma once
// Records of the device SDK's video-wall calls (see VqNetWall.h). Every
// record starts with its own size, which the caller sets to sizeof(record);
// records without pointers keep fixed byte layouts, checked below, and
// records with pointers carry native pointers. Texts are NUL-terminated in
// their fields; rectangles of windows, captions and display regions are in
// 0..8192 units of their block.

#include <vqnetsdk/VqNetTypes.h>

// Refusals of the wall calls (VQNET_GetLastError).
#define VQ_ERR_NOT_FOUND    18                // no wall, block, window, collection or file by that id or name
#define VQ_ERR_FILE         19                // a local file could not be read
#define VQ_ERR_WINDOW_LIMIT ((int)0x8000019C) // the block's outputs decode no more windows

#define VQ_SPLIT_MODE_FREE 2000 // windows placed freely
#define VQ_MAX_WALLS       16

struct VQ_RECT {
    int32_t nLeft, nTop, nRight, nBottom;
};
static_assert(sizeof(VQ_RECT) == 16, "VQ_RECT layout");

// A lone size field: the answer of calls that bring nothing back.
struct VQ_OUT_RESULT {
    uint32_t dwSize;
};

// ---- windows and their sources ----------------------------------------------

// The source of a window as the window record carries it (1000 bytes).
struct VQ_SPLIT_WINDOW_SOURCE {
    uint32_t dwSize;                       // 0
    int32_t bEnable;                       // 4
    char szReserved1[256];                 // 8
    int32_t nVideoChannel;                 // 264: the channel the decoder reports
    int32_t nStreamType;                   // 268
    int32_t nReserved2[2];                 // 272
    int32_t nRemoteChannel;                // 280: the channel written
    int32_t bRemoteDevice;                 // 284
    VQ_REMOTE_DEVICE_INFO stuRemoteDevice; // 288: address, port, user, password
    VQ_RECT stuRegion;                     // 984: display region
};
static_assert(sizeof(VQ_SPLIT_WINDOW_SOURCE) == 1000, "VQ_SPLIT_WINDOW_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_WINDOW_SOURCE, nVideoChannel) == 264, "VQ_SPLIT_WINDOW_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_WINDOW_SOURCE, nRemoteChannel) == 280, "VQ_SPLIT_WINDOW_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_WINDOW_SOURCE, stuRemoteDevice) == 288, "VQ_SPLIT_WINDOW_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_WINDOW_SOURCE, stuRegion) == 984, "VQ_SPLIT_WINDOW_SOURCE layout");

// One window of a block (106652 bytes).
struct VQ_SPLIT_WINDOW {
    uint32_t dwSize;                  // 0
    int32_t bSrcEnable;               // 4: the window shows a source
    int32_t nWindowID;                // 8
    char szWndName[128];              // 12
    VQ_RECT stuRect;                  // 140
    int32_t nReserved1;               // 156
    int32_t nZOrder;                  // 160: higher is in front
    VQ_SPLIT_WINDOW_SOURCE stuSource; // 164
    char szReserved2[105476];         // 1164
    int32_t bLocked;                  // 106640: window flag 1
    int32_t bMeeting;                 // 106644: window flag 2
    int32_t bDocked;                  // 106648: window flag 3
};
static_assert(sizeof(VQ_SPLIT_WINDOW) == 106652, "VQ_SPLIT_WINDOW layout");
static_assert(offsetof(VQ_SPLIT_WINDOW, stuRect) == 140, "VQ_SPLIT_WINDOW layout");
static_assert(offsetof(VQ_SPLIT_WINDOW, nZOrder) == 160, "VQ_SPLIT_WINDOW layout");
static_assert(offsetof(VQ_SPLIT_WINDOW, stuSource) == 164, "VQ_SPLIT_WINDOW layout");
static_assert(offsetof(VQ_SPLIT_WINDOW, bLocked) == 106640, "VQ_SPLIT_WINDOW layout");

// One block of a scene: its composite id, split mode and windows.
struct VQ_SPLIT_SCENE {
    uint32_t dwSize;
    char szCompositeID[256];
    int32_t nSplitMode;        // window count, or VQ_SPLIT_MODE_FREE
    VQ_SPLIT_WINDOW* pWindows; // caller's array
    int32_t nMaxWndCount;      // its capacity
    int32_t nRetWndCount;      // windows returned by a read, given by a write
};

// A source as the window-source calls exchange it (7900 bytes).
struct VQ_SPLIT_SOURCE {
    uint32_t dwSize;          // 0
    int32_t bEnable;          // 4
    char szIp[32];            // 8: the address the decoder pulls from
    int32_t nPort;            // 40
    int32_t nChannelID;       // 44: the channel the decoder reports
    int32_t nStreamType;      // 48
    int32_t nReserved1;       // 52
    int32_t nSourceMode;      // 56: 0, the decoder pulls the stream
    char szDeviceName[64];    // 60
    int32_t nPlayLimit;       // 124: 2147483647, no limit (not used here)
    char szReserved2[12];     // 128
    char szDeviceIp[64];      // 140
    char szReserved3[220];    // 204
    int32_t bRemoteDevice;    // 424
    char szReserved4[68];     // 428
    char szChannelName[128];  // 496: as the decoder reports it
    char szReserved5[392];    // 624
    int32_t nRemoteChannelID; // 1016: the channel written
    char szReserved6[4480];   // 1020
    int32_t nStreamOption;    // 5500: in a tour, seconds on show (10 when 0)
    char szUser[128];         // 5504
    char szPassword[128];     // 5632
    int32_t nReserved7;       // 5760
    VQ_RECT stuRegion;        // 5764
    char szReserved8[2120];   // 5780
};
static_assert(sizeof(VQ_SPLIT_SOURCE) == 7900, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, szDeviceName) == 60, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, nPlayLimit) == 124, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, szDeviceIp) == 140, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, bRemoteDevice) == 424, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, szChannelName) == 496, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, nRemoteChannelID) == 1016, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, nStreamOption) == 5500, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, szUser) == 5504, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, szPassword) == 5632, "VQ_SPLIT_SOURCE layout");
static_assert(offsetof(VQ_SPLIT_SOURCE, stuRegion) == 5764, "VQ_SPLIT_SOURCE layout");

// ---- walls and scenes ---------------------------------------------------------

struct VQ_MONITORWALL_BLOCK;

// A wall as a scene or a collection describes it.
struct VQ_MONITORWALL_COLLECTION_SCENE {
    uint32_t dwSize;
    char szWallName[128];
    int32_t nGridColumns;          // layout number 1
    int32_t nGridRows;             // layout number 2
    VQ_MONITORWALL_BLOCK* pBlocks; // caller's array, may be null
    int32_t nMaxBlockCount;
    int32_t nRetBlockCount;
    int32_t bEnable; // the wall is enabled
    char szReserved[256];
};

// A whole scene: the wall and one VQ_SPLIT_SCENE per block.
struct VQ_MONITORWALL_SCENE {
    uint32_t dwSize;
    VQ_MONITORWALL_COLLECTION_SCENE stuWall;
    char szReserved[256];
    VQ_SPLIT_SCENE* pSplitScenes; // caller's array (the SDK's in a notification)
    int32_t nMaxSplitSceneCount;
    int32_t nRetSplitSceneCount;
};

// Request of the scene capacity query and the scene read.
struct VQ_IN_MONITORWALL_SCENE {
    uint32_t dwSize; // 8
    int32_t nWallID;
};
static_assert(sizeof(VQ_IN_MONITORWALL_SCENE) == 8, "VQ_IN_MONITORWALL_SCENE layout");

#define VQ_MAX_SCENE_BLOCKS 300

struct VQ_OUT_MONITORWALL_SCENE_CAPS {
    uint32_t dwSize;                           // 1208
    int32_t nMaxSplitSceneCount;               // blocks of the wall
    int32_t nMaxWndCount[VQ_MAX_SCENE_BLOCKS]; // windows each block can hold, in block order
};
static_assert(sizeof(VQ_OUT_MONITORWALL_SCENE_CAPS) == 1208, "VQ_OUT_MONITORWALL_SCENE_CAPS layout");

struct VQ_OUT_MONITORWALL_GET_SCENE {
    uint32_t dwSize;
    VQ_MONITORWALL_SCENE stuScene;
    char szReserved[128];
};

struct VQ_IN_MONITORWALL_SET_SCENE {
    uint32_t dwSize;
    int32_t nWallID;
    VQ_MONITORWALL_SCENE stuScene; // no blocks: clears the wall
};

// Wall-scene notification: the wall's whole scene after every change. The
// arrays belong to the SDK and live only during the callback.
struct VQ_MONITORWALL_SCENE_NOTIFY {
    uint32_t dwSize;
    int32_t nWallID;
    char szReserved[24];
    VQ_MONITORWALL_SCENE stuScene;
};
typedef void (*VQ_WALL_SCENE_CALLBACK)(long lAttachHandle, const VQ_MONITORWALL_SCENE_NOTIFY* pInfo, void* pUser);

struct VQ_IN_ATTACH_WALL_SCENE {
    uint32_t dwSize;
    int32_t nWallID;
    VQ_WALL_SCENE_CALLBACK cbNotify;
    void* pUser;
};

// VQNET_OperateMonitorWall types
#define VQ_WALL_OPERATE_GET_ENABLE 7  // VQ_IN_WALL_ENABLE -> VQ_OUT_WALL_ENABLE
#define VQ_WALL_OPERATE_GET_EXIST  8  // VQ_IN_WALL_EXIST -> VQ_OUT_WALL_EXIST
#define VQ_WALL_OPERATE_GET_LOCK   11 // VQ_IN_WALL_LOCK -> VQ_OUT_WALL_LOCK
#define VQ_WALL_OPERATE_SET_LOCK   12 // VQ_IN_WALL_SET_LOCK -> VQ_OUT_RESULT

#define VQ_MAX_WALL_NAMES 32
struct VQ_IN_WALL_ENABLE {
    uint32_t dwSize; // 4104
    int32_t nCount;  // names asked
    char szNames[VQ_MAX_WALL_NAMES][128];
};
static_assert(sizeof(VQ_IN_WALL_ENABLE) == 4104, "VQ_IN_WALL_ENABLE layout");

struct VQ_WALL_ENABLE_STATE {
    uint32_t dwSize; // 136
    int32_t bEnable;
    char szName[128];
};
static_assert(sizeof(VQ_WALL_ENABLE_STATE) == 136, "VQ_WALL_ENABLE_STATE layout");

struct VQ_OUT_WALL_ENABLE {
    uint32_t dwSize; // 4360
    int32_t nCount;
    VQ_WALL_ENABLE_STATE stuStates[VQ_MAX_WALL_NAMES]; // sizes set by the caller
};
static_assert(sizeof(VQ_OUT_WALL_ENABLE) == 4360, "VQ_OUT_WALL_ENABLE layout");

struct VQ_IN_WALL_EXIST {
    uint32_t dwSize;
    const char* pszName;
};
struct VQ_OUT_WALL_EXIST {
    uint32_t dwSize; // 8
    int32_t bExist;
};
struct VQ_IN_WALL_LOCK {
    uint32_t dwSize; // 8
    int32_t nWallID;
};
struct VQ_OUT_WALL_LOCK {
    uint32_t dwSize; // 8
    int32_t bLocked;
};
struct VQ_IN_WALL_SET_LOCK {
    uint32_t dwSize; // 16
    int32_t nWallID;
    int32_t bLock;
    int32_t nReserved;
};
static_assert(sizeof(VQ_IN_WALL_SET_LOCK) == 16, "VQ_IN_WALL_SET_LOCK layout");

// VQNET_QueryDevConfig commands
#define VQ_DEVCONFIG_COMPOSITE_CHANNELS  71   // VQ_COMPOSITE_CHANNEL array
#define VQ_DEVCONFIG_OUTPUT_NUMBER_SHOWN 5492 // VQ_WALL_OUTPUT_NUMBER_STATE, in and out

// One block of the decoder and the output channel its calls name (200 bytes).
struct VQ_COMPOSITE_CHANNEL {
    uint32_t dwSize;         // 0
    char szName[64];         // 4
    char szCompositeID[128]; // 68
    int32_t nOutputChannel;  // 196
};
static_assert(sizeof(VQ_COMPOSITE_CHANNEL) == 200, "VQ_COMPOSITE_CHANNEL layout");
static_assert(offsetof(VQ_COMPOSITE_CHANNEL, szCompositeID) == 68, "VQ_COMPOSITE_CHANNEL layout");

struct VQ_WALL_OUTPUT_NUMBER_STATE {
    uint32_t dwSize; // 20
    int32_t nWallID; // in
    int32_t bShown;  // out: 1 while output numbers show on the screens
    int32_t nReserved[2];
};
static_assert(sizeof(VQ_WALL_OUTPUT_NUMBER_STATE) == 20, "VQ_WALL_OUTPUT_NUMBER_STATE layout");

// VQNET_ControlDevice commands
#define VQ_CTRL_SHOW_OUTPUT_NUMBER 237 // VQ_CTRL_OUTPUT_NUMBER
struct VQ_CTRL_OUTPUT_NUMBER {
    uint32_t dwSize; // 20
    int32_t nReserved1;
    int32_t bShow;
    int32_t nReserved2[2];
};
static_assert(sizeof(VQ_CTRL_OUTPUT_NUMBER) == 20, "VQ_CTRL_OUTPUT_NUMBER layout");

// VQNET_QueryDeviceState type: the state of one decoder output (488 bytes).
#define VQ_DEVSTATE_OUTPUT_CHANNEL 7
struct VQ_OUTPUT_CHANNEL_STATE {
    uint32_t dwSize;        // 0
    int32_t bState;         // 4: the output works
    char szReserved1[20];   // 8
    int32_t bNetworkOutput; // 28: 1: the size below is the network output's
    char szReserved2[152];  // 32
    int32_t nLocalWidth;    // 184
    int32_t nLocalHeight;   // 188
    char szReserved3[144];  // 192
    int32_t nNetworkWidth;  // 336
    int32_t nNetworkHeight; // 340
    char szReserved4[144];  // 344
};
static_assert(sizeof(VQ_OUTPUT_CHANNEL_STATE) == 488, "VQ_OUTPUT_CHANNEL_STATE layout");
static_assert(offsetof(VQ_OUTPUT_CHANNEL_STATE, bNetworkOutput) == 28, "VQ_OUTPUT_CHANNEL_STATE layout");
static_assert(offsetof(VQ_OUTPUT_CHANNEL_STATE, nLocalWidth) == 184, "VQ_OUTPUT_CHANNEL_STATE layout");
static_assert(offsetof(VQ_OUTPUT_CHANNEL_STATE, nNetworkWidth) == 336, "VQ_OUTPUT_CHANNEL_STATE layout");

// Network interfaces (VQNET_QueryNetInterfaces); entries have no size field.
#define VQ_MAX_NET_INTERFACES 128
struct VQ_NET_INTERFACE {
    int32_t bEnable;       // 0
    char szName[64];       // 4
    char szType[32];       // 68: "RJ45", ...
    int32_t nFirstChannel; // 100: outputs served, both included
    int32_t nLastChannel;  // 104
    char szIp[64];         // 108
    char szReserved[244];  // 172
};
static_assert(sizeof(VQ_NET_INTERFACE) == 416, "VQ_NET_INTERFACE layout");
struct VQ_NET_INTERFACES {
    uint32_t dwSize; // 53256
    int32_t nCount;
    VQ_NET_INTERFACE stuInterfaces[VQ_MAX_NET_INTERFACES];
};
static_assert(sizeof(VQ_NET_INTERFACES) == 53256, "VQ_NET_INTERFACES layout");

// The decoder's clock (no size field).
struct VQ_NET_TIME {
    int32_t nYear, nMonth, nDay, nHour, nMinute, nSecond;
};
static_assert(sizeof(VQ_NET_TIME) == 24, "VQ_NET_TIME layout");

// ---- splits -------------------------------------------------------------------

#define VQ_MAX_SPLIT_MODES 64
struct VQ_SPLIT_CAPS {
    uint32_t dwSize; // 1828
    int32_t nModeCount;
    int32_t nModes[VQ_MAX_SPLIT_MODES]; // window counts and VQ_SPLIT_MODE_FREE
    int32_t nReserved1;                 // 264
    int32_t nCurMode;                   // 268
    char szReserved2[1556];
};
static_assert(sizeof(VQ_SPLIT_CAPS) == 1828, "VQ_SPLIT_CAPS layout");
static_assert(offsetof(VQ_SPLIT_CAPS, nCurMode) == 268, "VQ_SPLIT_CAPS layout");

struct VQ_SPLIT_MODE_INFO {
    uint32_t dwSize; // 16
    int32_t nSplitMode;
    int32_t nGroupID; // 0
    int32_t bApply;   // 1
};
static_assert(sizeof(VQ_SPLIT_MODE_INFO) == 16, "VQ_SPLIT_MODE_INFO layout");

struct VQ_IN_SPLIT_CLOSE_WINDOW {
    uint32_t dwSize; // 16
    int32_t nChannel;
    int32_t nWindowID;
    int32_t nReserved;
};
static_assert(sizeof(VQ_IN_SPLIT_CLOSE_WINDOW) == 16, "VQ_IN_SPLIT_CLOSE_WINDOW layout");

struct VQ_IN_SPLIT_SET_WINDOW_RECT {
    uint32_t dwSize; // 32
    int32_t nChannel;
    int32_t nWindowID;
    VQ_RECT stuRect;
    int32_t nReserved;
};
static_assert(sizeof(VQ_IN_SPLIT_SET_WINDOW_RECT) == 32, "VQ_IN_SPLIT_SET_WINDOW_RECT layout");

struct VQ_IN_SPLIT_GET_WINDOW_RECT {
    uint32_t dwSize; // 12
    int32_t nChannel;
    int32_t nWindowID;
};
struct VQ_OUT_SPLIT_GET_WINDOW_RECT {
    uint32_t dwSize; // 20
    VQ_RECT stuRect;
};
static_assert(sizeof(VQ_OUT_SPLIT_GET_WINDOW_RECT) == 20, "VQ_OUT_SPLIT_GET_WINDOW_RECT layout");

// VQNET_OperateSplit types, with their request and answer records.
#define VQ_SPLIT_OPERATE_SET_BACKGROUND  0  // VQ_IN_SPLIT_SET_BACKGROUND, VQ_OUT_RESULT or null
#define VQ_SPLIT_OPERATE_GET_BACKGROUND  1  // VQ_IN_SPLIT_GET_BACKGROUND, VQ_OUT_SPLIT_GET_BACKGROUND
#define VQ_SPLIT_OPERATE_SET_TOP_WINDOW  4  // VQ_IN_SPLIT_SET_TOP_WINDOW, VQ_OUT_SPLIT_SET_TOP_WINDOW
#define VQ_SPLIT_OPERATE_SET_TOUR        5  // VQ_IN_SPLIT_SET_TOUR, VQ_OUT_RESULT or null
#define VQ_SPLIT_OPERATE_GET_TOUR_STATUS 6  // VQ_IN_SPLIT_GET_TOUR_STATUS, VQ_OUT_SPLIT_GET_TOUR_STATUS
#define VQ_SPLIT_OPERATE_GET_WINDOWS     7  // VQ_IN_SPLIT_GET_WINDOWS, VQ_OUT_SPLIT_GET_WINDOWS
#define VQ_SPLIT_OPERATE_OPEN_WINDOWS    8  // VQ_IN_SPLIT_OPEN_WINDOWS, VQ_OUT_SPLIT_OPEN_WINDOWS
#define VQ_SPLIT_OPERATE_SET_MEETING     22 // VQ_IN_SPLIT_WINDOW_PROPERTY, VQ_OUT_RESULT or null
#define VQ_SPLIT_OPERATE_SET_LOCK        23 // VQ_IN_SPLIT_WINDOW_PROPERTY, VQ_OUT_RESULT or null
#define VQ_SPLIT_OPERATE_SET_CONTROL_ID  24 // VQ_IN_SPLIT_SET_CONTROL_ID, VQ_OUT_RESULT or null
#define VQ_SPLIT_OPERATE_SET_DOCK        26 // VQ_IN_SPLIT_WINDOW_PROPERTY, VQ_OUT_RESULT or null
#define VQ_SPLIT_OPERATE_OPEN_GRID       27 // VQ_IN_SPLIT_OPEN_GRID, VQ_OUT_SPLIT_OPEN_GRID

struct VQ_IN_SPLIT_SET_BACKGROUND {
    uint32_t dwSize;
    int32_t nChannel;
    int32_t bEnable;
    const char* pszFileName; // a file the decoder holds
};
struct VQ_IN_SPLIT_GET_BACKGROUND {
    uint32_t dwSize; // 8
    int32_t nChannel;
};
struct VQ_OUT_SPLIT_GET_BACKGROUND {
    uint32_t dwSize; // 264
    int32_t bEnable;
    char szFileName[256];
};
static_assert(sizeof(VQ_OUT_SPLIT_GET_BACKGROUND) == 264, "VQ_OUT_SPLIT_GET_BACKGROUND layout");

#define VQ_WINDOW_RAISE 0
#define VQ_WINDOW_LOWER 1
struct VQ_IN_SPLIT_SET_TOP_WINDOW {
    uint32_t dwSize; // 20
    int32_t nChannel;
    int32_t nReserved;
    int32_t nWindowID;
    int32_t nAction; // VQ_WINDOW_RAISE or VQ_WINDOW_LOWER
};
static_assert(sizeof(VQ_IN_SPLIT_SET_TOP_WINDOW) == 20, "VQ_IN_SPLIT_SET_TOP_WINDOW layout");
struct VQ_WND_ZORDER {
    uint32_t dwSize; // 12
    int32_t nWindowID;
    int32_t nZOrder;
};
static_assert(sizeof(VQ_WND_ZORDER) == 12, "VQ_WND_ZORDER layout");
struct VQ_OUT_SPLIT_SET_TOP_WINDOW {
    uint32_t dwSize;
    VQ_WND_ZORDER* pZOrders; // every window of the block afterwards
    int32_t nMaxWndCount;
    int32_t nRetWndCount;
};

#define VQ_TOUR_START 0
#define VQ_TOUR_PAUSE 1
struct VQ_IN_SPLIT_SET_TOUR {
    uint32_t dwSize; // 20
    int32_t nChannel;
    int32_t nReserved;
    int32_t nWindowID;
    int32_t nAction; // VQ_TOUR_START or VQ_TOUR_PAUSE
};
static_assert(sizeof(VQ_IN_SPLIT_SET_TOUR) == 20, "VQ_IN_SPLIT_SET_TOUR layout");

struct VQ_IN_SPLIT_GET_TOUR_STATUS {
    uint32_t dwSize; // 16
    int32_t nChannel;
    int32_t nReserved;
    int32_t nWindowID;
};
struct VQ_WINDOW_TOUR_STATUS_INFO {
    uint32_t dwSize; // 12, set by the caller
    int32_t nWindowID;
    int32_t nStatus; // 1 touring
};
static_assert(sizeof(VQ_WINDOW_TOUR_STATUS_INFO) == 12, "VQ_WINDOW_TOUR_STATUS_INFO layout");
struct VQ_OUT_SPLIT_GET_TOUR_STATUS {
    uint32_t dwSize;
    VQ_WINDOW_TOUR_STATUS_INFO* pStatus; // every window of the block
    int32_t nMaxStatusCount;
    int32_t nRetStatusCount;
};

struct VQ_IN_SPLIT_GET_WINDOWS {
    uint32_t dwSize;
    int32_t nChannel;
    const char* pszCompositeID;
};
struct VQ_OUT_SPLIT_GET_WINDOWS {
    uint32_t dwSize;
    VQ_SPLIT_SCENE stuScene; // window array and capacity set by the caller
};

struct VQ_IN_SPLIT_OPEN_WINDOWS {
    uint32_t dwSize;
    int32_t nReserved1;
    const char* pszCompositeID; // the block
    int32_t nWindowNum;
    const VQ_RECT* pRects;
    int32_t nReserved2;
};
struct VQ_SPLIT_WINDOW_INFO {
    uint32_t dwSize; // 140
    int32_t nWindowID;
    int32_t nZOrder;
    char szWndName[128];
};
static_assert(sizeof(VQ_SPLIT_WINDOW_INFO) == 140, "VQ_SPLIT_WINDOW_INFO layout");
struct VQ_OUT_SPLIT_OPEN_WINDOWS {
    uint32_t dwSize;
    VQ_SPLIT_WINDOW_INFO* pWindows; // the new windows, in request order
    int32_t nMaxWindowCount;
    int32_t nRetWindowCount;
};

// Meeting mode, lock and dock of a window (80 bytes).
struct VQ_IN_SPLIT_WINDOW_PROPERTY {
    uint32_t dwSize; // 80
    char szCompositeID[64];
    int32_t nChannel;
    int32_t nWindowID;
    int32_t nValue; // 1 on, 0 off
};
static_assert(sizeof(VQ_IN_SPLIT_WINDOW_PROPERTY) == 80, "VQ_IN_SPLIT_WINDOW_PROPERTY layout");

// New control id of a collection (208 bytes).
struct VQ_IN_SPLIT_SET_CONTROL_ID {
    uint32_t dwSize; // 208
    int32_t nWallID;
    char szReserved[64];
    char szName[128];    // 72: the collection
    char szControlID[8]; // 200: decimal, NUL-terminated
};
static_assert(sizeof(VQ_IN_SPLIT_SET_CONTROL_ID) == 208, "VQ_IN_SPLIT_SET_CONTROL_ID layout");
static_assert(offsetof(VQ_IN_SPLIT_SET_CONTROL_ID, szName) == 72, "VQ_IN_SPLIT_SET_CONTROL_ID layout");

struct VQ_IN_SPLIT_OPEN_GRID {
    uint32_t dwSize; // 16
    int32_t nChannel;
    int32_t nFirstWindowID; // an open window of the block
    int32_t nWindowCount;   // 1, 4, 9, 16, 25, 36, 64 or 144
};
static_assert(sizeof(VQ_IN_SPLIT_OPEN_GRID) == 16, "VQ_IN_SPLIT_OPEN_GRID layout");
#define VQ_MAX_GRID_WINDOWS 144
struct VQ_SPLIT_GRID_WINDOW {
    uint32_t dwSize; // 568
    int32_t nReserved1[3];
    int32_t nWindowID;   // 16
    int32_t nZOrder;     // 20
    char szWndName[128]; // 24
    VQ_RECT stuRect;     // 152
    char szReserved2[400];
};
static_assert(sizeof(VQ_SPLIT_GRID_WINDOW) == 568, "VQ_SPLIT_GRID_WINDOW layout");
static_assert(offsetof(VQ_SPLIT_GRID_WINDOW, nWindowID) == 16, "VQ_SPLIT_GRID_WINDOW layout");
struct VQ_OUT_SPLIT_OPEN_GRID {
    uint32_t dwSize; // 81800
    int32_t nRetWindowCount;
    VQ_SPLIT_GRID_WINDOW stuWindows[VQ_MAX_GRID_WINDOWS];
};
static_assert(sizeof(VQ_OUT_SPLIT_OPEN_GRID) == 81800, "VQ_OUT_SPLIT_OPEN_GRID layout");

// ---- tours, audio, decode policy --------------------------------------------------

struct VQ_IN_SPLIT_GET_TOUR_SOURCE {
    uint32_t dwSize; // 16
    int32_t nChannel;
    int32_t nReserved;
    int32_t nWindowID;
};
struct VQ_SPLIT_TOUR_SOURCE {
    uint32_t dwSize;
    VQ_SPLIT_SOURCE* pSources; // caller's array, sizes set
    int32_t nMaxSrcCount;
    int32_t nRetSrcCount;
};
struct VQ_OUT_SPLIT_GET_TOUR_SOURCE {
    uint32_t dwSize;
    VQ_SPLIT_TOUR_SOURCE* pTourSources; // one list per window asked (1)
    int32_t nReserved;
    int32_t nCount;
};
struct VQ_IN_SPLIT_SET_TOUR_SOURCE {
    uint32_t dwSize;
    int32_t nChannel;
    int32_t nWindowID;
    const VQ_SPLIT_SOURCE* pSources; // all-zero or disabled records stand for no source
    int32_t nSrcCount;
};

// Window-tour notification: a step (state 1) or the end (state 2) of a tour.
#define VQ_TOUR_STATE_SHOWING 1
#define VQ_TOUR_STATE_STOPPED 2
struct VQ_WINDOW_TOUR_NOTIFY {
    uint32_t dwSize;                  // 0
    int32_t nWindowID;                // 4
    int32_t nState;                   // 8
    VQ_SPLIT_WINDOW_SOURCE stuSource; // 12: the source now shown
    int32_t nChannel;                 // 1012: the channel subscribed
    int32_t nTourIndex;               // 1016
};
static_assert(sizeof(VQ_WINDOW_TOUR_NOTIFY) == 1020, "VQ_WINDOW_TOUR_NOTIFY layout");
static_assert(offsetof(VQ_WINDOW_TOUR_NOTIFY, stuSource) == 12, "VQ_WINDOW_TOUR_NOTIFY layout");
typedef void (*VQ_WINDOW_TOUR_CALLBACK)(long lLoginId, long lAttachHandle, const VQ_WINDOW_TOUR_NOTIFY* pInfo,
                                        uint32_t dwInfoSize, void* pUser);
struct VQ_IN_ATTACH_SPLIT_TOUR {
    uint32_t dwSize;
    int32_t nChannel;
    int32_t nReserved;
    VQ_WINDOW_TOUR_CALLBACK cbNotify;
    void* pUser;
};

#define VQ_SPLIT_AUDIO_NONE       0 // no window plays sound
#define VQ_SPLIT_AUDIO_WINDOW_ON  3
#define VQ_SPLIT_AUDIO_WINDOW_OFF 4
#define VQ_SPLIT_AUDIO_WINDOWS    5 // the windows listed play sound
struct VQ_IN_SPLIT_GET_AUDIO {
    uint32_t dwSize; // 8
    int32_t nChannel;
};
struct VQ_OUT_SPLIT_GET_AUDIO {
    uint32_t dwSize;
    int32_t nAudioMode;
    int32_t nReserved;
    int32_t* pWindowIDs;
    int32_t nMaxMultiWindowCount;
    int32_t nRetMultiWindowCount;
};
struct VQ_IN_SPLIT_SET_AUDIO {
    uint32_t dwSize; // 16
    int32_t nChannel;
    int32_t nAudioMode; // VQ_SPLIT_AUDIO_WINDOW_ON or _OFF
    int32_t nWindowID;
};
static_assert(sizeof(VQ_IN_SPLIT_SET_AUDIO) == 16, "VQ_IN_SPLIT_SET_AUDIO layout");

struct VQ_IN_GET_DECODE_POLICY {
    uint32_t dwSize; // 12
    int32_t nChannel;
    int32_t nWindowID;
};
struct VQ_OUT_GET_DECODE_POLICY {
    uint32_t dwSize; // 8
    int32_t nPolicy;
};
struct VQ_IN_SET_DECODE_POLICY {
    uint32_t dwSize; // 16
    int32_t nChannel;
    int32_t nWindowID;
    int32_t nPolicy;
};
static_assert(sizeof(VQ_IN_SET_DECODE_POLICY) == 16, "VQ_IN_SET_DECODE_POLICY layout");

// ---- captions ---------------------------------------------------------------------

struct VQ_COLOR_RGBA {
    int32_t nRed, nGreen, nBlue, nAlpha;
};

#define VQ_OSD_TYPE_TIME 2 // the caption shows the device's time
#define VQ_MAX_SPLIT_OSD 8

// One caption of a block (412 bytes).
struct VQ_SPLIT_OSD {
    uint32_t dwSize;            // 0
    int32_t bEnable;            // 4
    VQ_COLOR_RGBA stuFontColor; // 8
    VQ_COLOR_RGBA stuBackColor; // 24
    VQ_RECT stuFontRect;        // 40: 0..8191
    VQ_RECT stuBackRect;        // 56
    int32_t bRoll;              // 72
    uint8_t byRollMode;         // 76: 0 right, 1 left, 2 down, 3 up
    uint8_t byRoundSpeed;       // 77
    uint8_t byFontSize;         // 78
    uint8_t byTextAlign;        // 79
    uint8_t byType;             // 80: VQ_OSD_TYPE_TIME or a fixed text
    uint8_t byReserved[3];
    char szContent[260]; // 84
    float fFontSpace;    // 344
    char szFontType[64]; // 348
};
static_assert(sizeof(VQ_SPLIT_OSD) == 412, "VQ_SPLIT_OSD layout");
static_assert(offsetof(VQ_SPLIT_OSD, szContent) == 84, "VQ_SPLIT_OSD layout");
static_assert(offsetof(VQ_SPLIT_OSD, szFontType) == 348, "VQ_SPLIT_OSD layout");

struct VQ_IN_SPLIT_GET_OSD {
    uint32_t dwSize; // 12
    int32_t nChannel;
    int32_t nWindow; // -1: the block
};
struct VQ_OUT_SPLIT_GET_OSD {
    uint32_t dwSize;                       // 3304
    int32_t nOSDNum;                       // captions the block holds
    VQ_SPLIT_OSD stuOSD[VQ_MAX_SPLIT_OSD]; // sizes set by the caller
};
static_assert(sizeof(VQ_OUT_SPLIT_GET_OSD) == 3304, "VQ_OUT_SPLIT_GET_OSD layout");
struct VQ_IN_SPLIT_SET_OSD {
    uint32_t dwSize; // 3312
    int32_t nChannel;
    int32_t nWindow; // -1: the block
    int32_t nOSDNum; // caption slots set, from the first
    VQ_SPLIT_OSD stuOSD[VQ_MAX_SPLIT_OSD];
};
static_assert(sizeof(VQ_IN_SPLIT_SET_OSD) == 3312, "VQ_IN_SPLIT_SET_OSD layout");

// ---- files ------------------------------------------------------------------------

struct VQ_IN_LIST_REMOTE_FILE {
    uint32_t dwSize;
    const char* pszPath; // folder; null or "" lists every file
    int32_t nReserved1;  // 1
    int32_t nReserved2;  // 0
};
struct VQ_REMOTE_FILE_INFO {
    uint32_t dwSize;      // 392, written by the SDK
    uint32_t nFileLength; // 4
    char szPath[256];     // 8
    char szReserved[128];
};
static_assert(sizeof(VQ_REMOTE_FILE_INFO) == 392, "VQ_REMOTE_FILE_INFO layout");
static_assert(offsetof(VQ_REMOTE_FILE_INFO, szPath) == 8, "VQ_REMOTE_FILE_INFO layout");
struct VQ_OUT_LIST_REMOTE_FILE {
    uint32_t dwSize;
    VQ_REMOTE_FILE_INFO* pstuFiles;
    int32_t nMaxFileCount;
    int32_t nRetFileCount;
};
struct VQ_IN_UPLOAD_REMOTE_FILE {
    uint32_t dwSize;
    const char* pszFileSrc;   // a local file
    const char* pszFileDst;   // its name on the decoder
    const char* pszFolderDst; // null: the top folder
    uint32_t nPacketLen;      // 0: the SDK's choice
};
struct VQ_IN_REMOVE_REMOTE_FILES {
    uint32_t dwSize;
    const char** pszFiles; // paths as listed
    int32_t nFileCount;
};

// ---- power ------------------------------------------------------------------------

struct VQ_TIME_SECTION {
    int32_t bEnable;
    int32_t nBeginHour, nBeginMin, nBeginSec;
    int32_t nEndHour, nEndMin, nEndSec;
};
static_assert(sizeof(VQ_TIME_SECTION) == 28, "VQ_TIME_SECTION layout");
#define VQ_SCHEDULE_DAYS   8 // the eighth is the holiday
#define VQ_SCHEDULE_RANGES 6

struct VQ_IN_WALL_POWER {
    uint32_t dwSize;
    int32_t nWallID;
    const char* pszCompositeID; // "" with unit -1: every block of the wall
    int32_t nUnitIndex;         // output of the block, -1 all
    int32_t bPowerOn;
};
#define VQ_MAX_BLOCK_OUTPUTS 128
struct VQ_IN_GET_WALL_POWER {
    uint32_t dwSize;
    int32_t nWallID;
    const char* pszCompositeID;
};
struct VQ_OUT_GET_WALL_POWER {
    uint32_t dwSize;
    int32_t nOutputCount;                    // outputs of the block
    int32_t bPowerOn[VQ_MAX_BLOCK_OUTPUTS]; // per output, in the block's order
};
struct VQ_IN_GET_POWER_SCHEDULE {
    uint32_t dwSize;
    int32_t nWallID;
    const char* pszCompositeID;
};
struct VQ_OUT_GET_POWER_SCHEDULE {
    uint32_t dwSize; // 1348
    VQ_TIME_SECTION stuSchedule[VQ_SCHEDULE_DAYS][VQ_SCHEDULE_RANGES];
};
static_assert(sizeof(VQ_OUT_GET_POWER_SCHEDULE) == 1348, "VQ_OUT_GET_POWER_SCHEDULE layout");
struct VQ_IN_SET_POWER_SCHEDULE {
    uint32_t dwSize;
    int32_t nWallID;
    const char* pszCompositeID;
    VQ_TIME_SECTION stuSchedule[VQ_SCHEDULE_DAYS][VQ_SCHEDULE_RANGES];
};

// ---- collections (stored wall layouts) ---------------------------------------------

struct VQ_MONITORWALL_OUTPUT {
    uint32_t dwSize; // 264
    char szDeviceID[128];
    int32_t nChannel; // 132
    char szName[128]; // 136
};
static_assert(sizeof(VQ_MONITORWALL_OUTPUT) == 264, "VQ_MONITORWALL_OUTPUT layout");
static_assert(offsetof(VQ_MONITORWALL_OUTPUT, nChannel) == 132, "VQ_MONITORWALL_OUTPUT layout");

struct VQ_MONITORWALL_BLOCK {
    uint32_t dwSize;
    char szName[128];
    char szCompositeID[264];
    VQ_RECT stuRect; // output cells, both included
    char szReserved1[1344];
    VQ_MONITORWALL_OUTPUT* pOutputs; // caller's array, may be null
    int32_t nMaxOutputCount;
    int32_t nRetOutputCount;
    char szReserved2[32];
};
static_assert(offsetof(VQ_MONITORWALL_BLOCK, szCompositeID) == 132, "VQ_MONITORWALL_BLOCK layout");
static_assert(offsetof(VQ_MONITORWALL_BLOCK, stuRect) == 396, "VQ_MONITORWALL_BLOCK layout");

struct VQ_COLLECTION_WINDOW {
    uint32_t dwSize; // 188
    int32_t nWindowID;
    int32_t nReserved1;
    VQ_RECT stuRect; // 12
    int32_t nReserved2;
    int32_t nZOrder; // 32
    char szReserved3[152];
};
static_assert(sizeof(VQ_COLLECTION_WINDOW) == 188, "VQ_COLLECTION_WINDOW layout");
static_assert(offsetof(VQ_COLLECTION_WINDOW, nZOrder) == 32, "VQ_COLLECTION_WINDOW layout");

#define VQ_MAX_COLLECTION_WINDOWS 128
#define VQ_MAX_COLLECTION_OSD     20
#define VQ_MAX_COLLECTION_SPLITS  32

// The state of one block in a collection (32792 bytes).
struct VQ_COLLECTION_SPLIT {
    uint32_t dwSize;                                            // 0
    int32_t nSplitMode;                                         // 4
    VQ_COLLECTION_WINDOW stuWindows[VQ_MAX_COLLECTION_WINDOWS]; // 8
    int32_t nWindowCount;                                       // 24072
    char szReserved1[68];
    char szCompositeID[128]; // 24144
    char szReserved2[12];
    int32_t nOSDCount;                          // 24284
    VQ_SPLIT_OSD stuOSD[VQ_MAX_COLLECTION_OSD]; // 24288
    int32_t bBackground;                        // 32528: 1 a background picture shows
    char szReserved3[260];
};
static_assert(sizeof(VQ_COLLECTION_SPLIT) == 32792, "VQ_COLLECTION_SPLIT layout");
static_assert(offsetof(VQ_COLLECTION_SPLIT, nWindowCount) == 24072, "VQ_COLLECTION_SPLIT layout");
static_assert(offsetof(VQ_COLLECTION_SPLIT, szCompositeID) == 24144, "VQ_COLLECTION_SPLIT layout");
static_assert(offsetof(VQ_COLLECTION_SPLIT, nOSDCount) == 24284, "VQ_COLLECTION_SPLIT layout");
static_assert(offsetof(VQ_COLLECTION_SPLIT, bBackground) == 32528, "VQ_COLLECTION_SPLIT layout");

#define VQ_COLLECTION_TYPE_VIDEO      1 // splits and windows
#define VQ_COLLECTION_TYPE_ADDITIONAL 2 // captions and backgrounds

struct VQ_MONITORWALL_COLLECTION {
    uint32_t dwSize;                                         // 0
    char szName[64];                                         // 4
    VQ_COLLECTION_SPLIT stuSplits[VQ_MAX_COLLECTION_SPLITS]; // 68
    int32_t nSplitCount;                                     // 1049412
    char szControlID[128];                                   // 1049416
    VQ_MONITORWALL_COLLECTION_SCENE stuScene;                // 1049544: layout, with the caller's block array
    int32_t nType;                                           // VQ_COLLECTION_TYPE_*
    int32_t nReserved;
};
static_assert(offsetof(VQ_MONITORWALL_COLLECTION, nSplitCount) == 1049412, "VQ_MONITORWALL_COLLECTION layout");
static_assert(offsetof(VQ_MONITORWALL_COLLECTION, szControlID) == 1049416, "VQ_MONITORWALL_COLLECTION layout");
static_assert(offsetof(VQ_MONITORWALL_COLLECTION, stuScene) == 1049544, "VQ_MONITORWALL_COLLECTION layout");

struct VQ_IN_WALL_COLLECTIONS {
    uint32_t dwSize; // 8
    int32_t nWallID;
};
struct VQ_OUT_WALL_COLLECTIONS {
    uint32_t dwSize;
    VQ_MONITORWALL_COLLECTION* pCollections; // sizes set by the caller
    int32_t nMaxCollectionsCount;
    int32_t nCollectionsCount;
};
struct VQ_IN_LOAD_COLLECTION {
    uint32_t dwSize;
    int32_t nWallID;
    const char* pszName; // a collection or a combined plan
};
struct VQ_IN_SAVE_COLLECTION {
    uint32_t dwSize;
    int32_t nWallID;
    const char* pszName;
    const char* pszControlID; // "" or null: the decoder numbers it
    int32_t nReserved;
    int32_t nType; // VQ_COLLECTION_TYPE_*
};
struct VQ_IN_RENAME_COLLECTION {
    uint32_t dwSize;
    int32_t nWallID;
    const char* pszName;
    const char* pszNewName; // null: delete the collection
};

// VQNET_OperateCollectionTour types
#define VQ_COLLECTION_TOUR_ENABLE 1 // VQ_IN_COLLECTION_TOUR_ENABLE, VQ_OUT_RESULT or null
#define VQ_COLLECTION_TOUR_STATE  2 // VQ_IN_COLLECTION_TOUR_STATE, VQ_OUT_COLLECTION_TOUR_STATE
struct VQ_IN_COLLECTION_TOUR_ENABLE {
    uint32_t dwSize; // 12
    int32_t nWallID;
    int32_t bEnable;
};
struct VQ_IN_COLLECTION_TOUR_STATE {
    uint32_t dwSize; // 8
    int32_t nWallID;
};
#define VQ_MAX_TOUR_COLLECTIONS_SHOWN 32
struct VQ_COLLECTION_TOUR_INFO {
    uint32_t dwSize;   // 4172
    int32_t nInterval; // seconds per collection
    int32_t nCollectionCount;
    char szCollections[VQ_MAX_TOUR_COLLECTIONS_SHOWN][128];
    char szCurrent[64]; // the collection on show (the last loaded)
};
static_assert(sizeof(VQ_COLLECTION_TOUR_INFO) == 4172, "VQ_COLLECTION_TOUR_INFO layout");
struct VQ_OUT_COLLECTION_TOUR_STATE {
    uint32_t dwSize; // 4180
    int32_t nState;  // 1 touring
    VQ_COLLECTION_TOUR_INFO stuInfo;
};
static_assert(sizeof(VQ_OUT_COLLECTION_TOUR_STATE) == 4180, "VQ_OUT_COLLECTION_TOUR_STATE layout");
static_assert(offsetof(VQ_OUT_COLLECTION_TOUR_STATE, stuInfo.szCurrent) == 4116, "VQ_OUT_COLLECTION_TOUR_STATE layout");

// Collection-tour notification: a step (state 1) or the end (state 2).
struct VQ_COLLECTION_TOUR_STATE_INFO {
    uint32_t dwSize;     // 0
    int32_t nState;      // 4
    int32_t nIndex;      // 8: position in the tour list
    char szCurrent[128]; // 12: the collection now shown
    char szNext[128];    // 140: the one after it
};
static_assert(sizeof(VQ_COLLECTION_TOUR_STATE_INFO) == 268, "VQ_COLLECTION_TOUR_STATE_INFO layout");
static_assert(offsetof(VQ_COLLECTION_TOUR_STATE_INFO, szNext) == 140, "VQ_COLLECTION_TOUR_STATE_INFO layout");
typedef void (*VQ_COLLECTION_TOUR_CALLBACK)(long lLoginId, long lAttachHandle,
                                            const VQ_COLLECTION_TOUR_STATE_INFO* pState, uint32_t dwStateSize,
                                            void* pUser);
struct VQ_IN_ATTACH_COLLECTION_TOUR {
    uint32_t dwSize;
    int32_t nWallID;
    VQ_COLLECTION_TOUR_CALLBACK cbNotify;
    void* pUser;
};
