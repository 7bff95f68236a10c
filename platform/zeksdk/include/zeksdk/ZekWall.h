#pragma once
// Video-platform SDK: the platform's video walls, their screens and windows,
// stored wall tasks and wall project files.
//
// Every change of a wall passes through ZEKSDK_MapToTVWallEx with an
// operation record (and, for some codes, a map list); windows open with
// ZEKSDK_TVWallOpenWindows under ids the caller chooses. Records without
// pointers keep fixed byte sizes (checked below); records with pointers keep
// their field order with native pointers. Texts are NUL-terminated, names
// UTF-8. Records the SDK fills are passed with their length: a length below
// the record is refused and nothing is written past it. Percent rectangles
// are x, y, width, height in percent of the screen.

#include <zeksdk/ZekSdk.h>

#include <cstddef>
#include <cstdint>

// Results of the wall calls beyond the common ones.
#define ZEKSDK_ERR_NO_WALL      1101 // no wall of that id
#define ZEKSDK_ERR_NO_SCREEN    1102 // the wall has no screen of that id
#define ZEKSDK_ERR_NO_WINDOW    1103 // the screen has no window of that id
#define ZEKSDK_ERR_WINDOW_ID    1104 // an open names a window id in use (or twice)
#define ZEKSDK_ERR_WINDOW_LIMIT 1105 // more windows than the screen accepts
#define ZEKSDK_ERR_RECT         1106 // a window rectangle outside 0..100 %
#define ZEKSDK_ERR_BUFFER_SIZE  1107 // a length below the record
#define ZEKSDK_ERR_NO_TASK      1108 // no stored task of that id
#define ZEKSDK_ERR_BAD_REQUEST  1109 // unknown operation, missing list, counts out of range

#define ZEKSDK_TVWALL_MAX_WALLS   128
#define ZEKSDK_TVWALL_MAX_SCREENS 128
#define ZEKSDK_TVWALL_MAX_OUTPUTS 128
#define ZEKSDK_TVWALL_MAX_TASKS   128

// ---- walls and screens -------------------------------------------------------

// One wall of the platform (532 bytes).
struct ZEKSDK_TVWALL_LIST_ENTRY {
    int32_t nTvWallId; // 0
    char szName[256];  // 4 (UTF-8)
    int32_t nState;    // 260: 0 not usable, 1 enabled, other: present, not enabled
    int32_t nExtra;    // 264: carried into screen keys unchanged
    char szReserved[264];
};
static_assert(sizeof(ZEKSDK_TVWALL_LIST_ENTRY) == 532, "ZEKSDK_TVWALL_LIST_ENTRY layout");
static_assert(offsetof(ZEKSDK_TVWALL_LIST_ENTRY, nState) == 260, "ZEKSDK_TVWALL_LIST_ENTRY layout");
static_assert(offsetof(ZEKSDK_TVWALL_LIST_ENTRY, nExtra) == 264, "ZEKSDK_TVWALL_LIST_ENTRY layout");

struct ZEKSDK_TVWALL_LIST {
    int32_t nCount; // entries filled
    ZEKSDK_TVWALL_LIST_ENTRY stuWalls[ZEKSDK_TVWALL_MAX_WALLS];
};
static_assert(sizeof(ZEKSDK_TVWALL_LIST) == 68100, "ZEKSDK_TVWALL_LIST layout");

// One output feeding a screen (28 bytes). Sizes in platform units.
struct ZEKSDK_TVWALL_OUTPUT_INFO {
    int32_t nReserved0;
    int32_t nOutputId; // 4
    int32_t nReserved1[2];
    float fWidth;  // 16
    float fHeight; // 20
    int32_t nReserved2;
};
static_assert(sizeof(ZEKSDK_TVWALL_OUTPUT_INFO) == 28, "ZEKSDK_TVWALL_OUTPUT_INFO layout");

// One screen of a wall (3876 bytes). Position and size in platform units.
struct ZEKSDK_TVWALL_SCREEN {
    char szScreenCode[136]; // 0
    int32_t nScreenId;      // 136
    char szName[128];       // 140 (UTF-8)
    float fX;               // 268
    float fY;               // 272
    float fWidth;           // 276
    float fHeight;          // 280
    uint8_t bEnabled;       // 284
    uint8_t byReserved[3];
    int32_t nOutputCount;                                            // 288
    ZEKSDK_TVWALL_OUTPUT_INFO stuOutputs[ZEKSDK_TVWALL_MAX_OUTPUTS]; // 292
};
static_assert(sizeof(ZEKSDK_TVWALL_SCREEN) == 3876, "ZEKSDK_TVWALL_SCREEN layout");
static_assert(offsetof(ZEKSDK_TVWALL_SCREEN, nScreenId) == 136, "ZEKSDK_TVWALL_SCREEN layout");
static_assert(offsetof(ZEKSDK_TVWALL_SCREEN, fX) == 268, "ZEKSDK_TVWALL_SCREEN layout");
static_assert(offsetof(ZEKSDK_TVWALL_SCREEN, bEnabled) == 284, "ZEKSDK_TVWALL_SCREEN layout");
static_assert(offsetof(ZEKSDK_TVWALL_SCREEN, nOutputCount) == 288, "ZEKSDK_TVWALL_SCREEN layout");
static_assert(offsetof(ZEKSDK_TVWALL_SCREEN, stuOutputs) == 292, "ZEKSDK_TVWALL_SCREEN layout");

// One wall with its screens (496664 bytes; no length is passed with it).
struct ZEKSDK_TVWALL_INFO {
    ZEKSDK_TVWALL_LIST_ENTRY stuWall;                           // 0: the wall as the list gives it
    int32_t nScreenCount;                                       // 532
    ZEKSDK_TVWALL_SCREEN stuScreens[ZEKSDK_TVWALL_MAX_SCREENS]; // 536
};
static_assert(sizeof(ZEKSDK_TVWALL_INFO) == 496664, "ZEKSDK_TVWALL_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_INFO, nScreenCount) == 532, "ZEKSDK_TVWALL_INFO layout");

// Windows each screen accepts (136 bytes an entry).
struct ZEKSDK_TVWALL_SCREEN_CAPS {
    int32_t nScreenId;
    int32_t nSplitCapability;
    char szReserved[128];
};
static_assert(sizeof(ZEKSDK_TVWALL_SCREEN_CAPS) == 136, "ZEKSDK_TVWALL_SCREEN_CAPS layout");

struct ZEKSDK_TVWALL_SCREEN_CAPS_LIST {
    int32_t nReserved;
    uint32_t nCount;                                              // 4
    ZEKSDK_TVWALL_SCREEN_CAPS stuCaps[ZEKSDK_TVWALL_MAX_SCREENS]; // 8
};
static_assert(sizeof(ZEKSDK_TVWALL_SCREEN_CAPS_LIST) == 17416, "ZEKSDK_TVWALL_SCREEN_CAPS_LIST layout");

// ---- map operations ------------------------------------------------------------

#define TVWALL_OP_MAP_SCENE    0 // list: show the tasks (or run the list's first project)
#define TVWALL_OP_SET_SOURCE   1 // list: the window takes the sources of the list's first window
#define TVWALL_OP_CLEAR_SOURCE 2
#define TVWALL_OP_CLOSE_WINDOW 5
#define TVWALL_OP_MOVE_WINDOW  6 // to fX, fY, fWidth, fHeight
#define TVWALL_OP_WINDOW_TOP   7
#define TVWALL_OP_CLEAR_SCREEN 12
#define TVWALL_OP_STOP_TOUR    15
#define TVWALL_OP_START_TOUR   16
#define TVWALL_OP_AUDIO        18 // nAudio 1 on, 0 off

// The operation of a map call (112 bytes). Screens are named by wall and
// screen id; code 0 uses only nTvWallId.
struct ZEKSDK_TVWALL_OPERATION {
    int32_t nOperation;    // 0: TVWALL_OP_*
    char szScreenCode[56]; // 4
    int32_t nOutputId;     // 60
    int32_t nWindowId;     // 64
    int32_t nValid;        // 68
    int32_t nAudio;        // 72
    float fX;              // 76
    float fY;              // 80
    float fWidth;          // 84
    float fHeight;         // 88
    int32_t nTvWallId;     // 92
    int32_t nWallExtra;    // 96
    int32_t nScreenId;     // 100
    int32_t nReserved[2];  // 104
};
static_assert(sizeof(ZEKSDK_TVWALL_OPERATION) == 112, "ZEKSDK_TVWALL_OPERATION layout");
static_assert(offsetof(ZEKSDK_TVWALL_OPERATION, nOutputId) == 60, "ZEKSDK_TVWALL_OPERATION layout");
static_assert(offsetof(ZEKSDK_TVWALL_OPERATION, fX) == 76, "ZEKSDK_TVWALL_OPERATION layout");
static_assert(offsetof(ZEKSDK_TVWALL_OPERATION, nTvWallId) == 92, "ZEKSDK_TVWALL_OPERATION layout");
static_assert(offsetof(ZEKSDK_TVWALL_OPERATION, nScreenId) == 100, "ZEKSDK_TVWALL_OPERATION layout");

// One video source of a window (804 bytes).
struct ZEKSDK_TVWALL_VIDEO_SOURCE_INFO {
    char szChannelCode[64];  // 0
    char szChannelName[256]; // 64 (UTF-8)
    char szDeviceCode[56];   // 320
    int32_t nChannelNo;      // 376
    int32_t nStreamType;     // 380
    int32_t nStayTime;       // 384: seconds on show in a window tour (10 when 0)
    int32_t nReserved0;
    int32_t nSettingA; // 392
    char szReserved1[260];
    int32_t nValid; // 656
    char szReserved2[136];
    int32_t nProperty; // 796
    int32_t nSettingB; // 800
};
static_assert(sizeof(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO) == 804, "ZEKSDK_TVWALL_VIDEO_SOURCE_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO, szDeviceCode) == 320, "VIDEO_SOURCE_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO, nChannelNo) == 376, "VIDEO_SOURCE_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO, nSettingA) == 392, "VIDEO_SOURCE_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO, nValid) == 656, "VIDEO_SOURCE_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO, nProperty) == 796, "VIDEO_SOURCE_INFO layout");

// A sub-window of a task's window: the head of a window record.
struct ZEKSDK_TVWALL_SUBWND_INFO {
    int32_t nWindowId;
    float fX, fY, fWidth, fHeight;
    int32_t nZOrder;
    char szReserved[140];
    uint32_t uiVideoSourceNum;
    ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* pVideoSources;
};

// One window of a screen. The rectangle is in percent of the screen.
struct ZEKSDK_TVWALL_WND_INFO {
    int32_t nWindowId; // 0
    float fX;          // 4
    float fY;          // 8
    float fWidth;      // 12
    float fHeight;     // 16
    int32_t nZOrder;   // 20
    char szReserved[140];
    uint32_t uiVideoSourceNum; // 164
    ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* pVideoSources;
    int32_t nMode; // always 2
    int32_t iSubWinNum;
    ZEKSDK_TVWALL_SUBWND_INFO* pSubWindows;
};
static_assert(offsetof(ZEKSDK_TVWALL_WND_INFO, nZOrder) == 20, "ZEKSDK_TVWALL_WND_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_WND_INFO, uiVideoSourceNum) == 164, "ZEKSDK_TVWALL_WND_INFO layout");

// One screen of a map item. x, y, width, height and the name matter in
// stored tasks only.
struct ZEKSDK_TVWALL_SCREEN_INFO {
    int32_t nScreenId;
    int32_t nWindowCount; // same as uiTotal
    int32_t nMode;        // always 2
    uint32_t uiTotal;     // windows at pWindows
    ZEKSDK_TVWALL_WND_INFO* pWindows;
    char szScreenCode[56];
    int32_t nOutputId;
    int32_t nMode2; // always 2
    float fX, fY, fWidth, fHeight;
    char szName[128]; // UTF-8
};

// A wall task's opaque part, kept as the platform was given it.
struct ZEKSDK_TVWALL_TASK_EXTRA {
    uint8_t data[656];
};
static_assert(sizeof(ZEKSDK_TVWALL_TASK_EXTRA) == 656, "ZEKSDK_TVWALL_TASK_EXTRA layout");

// One wall in a map list: what the wall shows, or a stored task.
struct ZEKSDK_TVWALL_MAP_ITEM {
    int32_t nTvWallId; // 0
    int32_t nTaskId;   // 4: -1 for a scene map
    char szName[128];  // 8 (UTF-8)
    char szReserved[256];
    uint32_t nScreenCount; // after the first 392 bytes
    ZEKSDK_TVWALL_SCREEN_INFO* pScreens;
    uint32_t nExtraCount;
    ZEKSDK_TVWALL_TASK_EXTRA* pExtras;
};
static_assert(offsetof(ZEKSDK_TVWALL_MAP_ITEM, nScreenCount) == 392, "ZEKSDK_TVWALL_MAP_ITEM layout");
#define ZEKSDK_TVWALL_MAP_ITEM_FIXED_SIZE 392

// One step of a project (32 bytes).
struct ZEKSDK_TVWALL_PROJECT_TASK_INFO {
    int32_t nTaskId; // 0
    char szReserved0[20];
    int32_t nStayTime; // 24: seconds
    int32_t nReserved1;
};
static_assert(sizeof(ZEKSDK_TVWALL_PROJECT_TASK_INFO) == 32, "ZEKSDK_TVWALL_PROJECT_TASK_INFO layout");
static_assert(offsetof(ZEKSDK_TVWALL_PROJECT_TASK_INFO, nStayTime) == 24, "PROJECT_TASK_INFO layout");

// A project: tasks of the list shown in turn.
struct ZEKSDK_TVWALL_PROJECT_INFO {
    char szName[128]; // 0
    int32_t nFlag;    // 128
    int32_t iTaskNum; // 132
    ZEKSDK_TVWALL_PROJECT_TASK_INFO* pSteps;
};
static_assert(offsetof(ZEKSDK_TVWALL_PROJECT_INFO, iTaskNum) == 132, "ZEKSDK_TVWALL_PROJECT_INFO layout");

// The list of a map call and the content of a project file.
struct ZEKSDK_TVWALL_MAP_LIST {
    uint32_t nWallCount;
    ZEKSDK_TVWALL_MAP_ITEM* pItems;
    uint32_t nProjectCount;
    ZEKSDK_TVWALL_PROJECT_INFO* pProjects;
};

// Windows opened under the caller's ids: ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(n)
// bytes for n >= 1 windows.
struct ZEKSDK_TVWALL_OPEN_WINDOW {
    float fX; // 0
    float fY;
    float fWidth;
    float fHeight;
    int32_t nWindowId; // 16
    int32_t nReserved;
    int32_t nZOrder; // 24
};
static_assert(sizeof(ZEKSDK_TVWALL_OPEN_WINDOW) == 28, "ZEKSDK_TVWALL_OPEN_WINDOW layout");

struct ZEKSDK_TVWALL_OPEN_WINDOWS {
    int32_t nTvWallId;                       // 0
    int32_t nScreenId;                       // 4
    int32_t nOutputId;                       // 8
    char szScreenCode[56];                   // 12
    int32_t nValid;                          // 68
    ZEKSDK_TVWALL_OPEN_WINDOW stuWindows[1]; // 72, then n - 1 more
};
static_assert(offsetof(ZEKSDK_TVWALL_OPEN_WINDOWS, nValid) == 68, "ZEKSDK_TVWALL_OPEN_WINDOWS layout");
static_assert(offsetof(ZEKSDK_TVWALL_OPEN_WINDOWS, stuWindows) == 72, "ZEKSDK_TVWALL_OPEN_WINDOWS layout");
#define ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(n) (72 + 28 * (n))
static_assert(sizeof(ZEKSDK_TVWALL_OPEN_WINDOWS) == ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(1), "OPEN_WINDOWS layout");

// ---- tasks -----------------------------------------------------------------------

// One stored task of a wall (392 bytes).
struct ZEKSDK_TVWALL_TASK_ENTRY {
    int32_t nTvWallId;
    int32_t nTaskId;
    char szName[128]; // 8 (UTF-8)
    char szReserved[256];
};
static_assert(sizeof(ZEKSDK_TVWALL_TASK_ENTRY) == 392, "ZEKSDK_TVWALL_TASK_ENTRY layout");

struct ZEKSDK_TVWALL_TASK_LIST {
    int32_t nCount;
    ZEKSDK_TVWALL_TASK_ENTRY stuTasks[ZEKSDK_TVWALL_MAX_TASKS];
};
static_assert(sizeof(ZEKSDK_TVWALL_TASK_LIST) == 50180, "ZEKSDK_TVWALL_TASK_LIST layout");

#define ZEKSDK_CURRENT_TASK    0
#define ZEKSDK_CURRENT_PROJECT 1

// What one wall shows (272 bytes): the task of its last map (task id -1 for
// a scene map), or the project it runs with the step's task.
struct ZEKSDK_TVWALL_CURRENT_TASK {
    int32_t nTvWallId;       // 0
    int32_t nTaskId;         // 4
    char szTaskName[128];    // 8 (UTF-8)
    int32_t nReserved;       // 136
    char szProjectName[128]; // 140 (UTF-8)
    int32_t nKind;           // 268: ZEKSDK_CURRENT_*
};
static_assert(sizeof(ZEKSDK_TVWALL_CURRENT_TASK) == 272, "ZEKSDK_TVWALL_CURRENT_TASK layout");
static_assert(offsetof(ZEKSDK_TVWALL_CURRENT_TASK, szProjectName) == 140, "CURRENT_TASK layout");
static_assert(offsetof(ZEKSDK_TVWALL_CURRENT_TASK, nKind) == 268, "CURRENT_TASK layout");

struct ZEKSDK_TVWALL_CURRENT_TASK_LIST {
    int32_t nCount;
    ZEKSDK_TVWALL_CURRENT_TASK stuWalls[ZEKSDK_TVWALL_MAX_WALLS];
};
static_assert(sizeof(ZEKSDK_TVWALL_CURRENT_TASK_LIST) == 34820, "ZEKSDK_TVWALL_CURRENT_TASK_LIST layout");

// Completion callback of the task and project-file reads, called during the
// call on the calling thread. The data lives only during the callback.
#define ZEKSDK_DATA_TASK     2000 // pData: const ZEKSDK_TVWALL_MAP_ITEM*
#define ZEKSDK_DATA_MAP_LIST 2001 // pData: const ZEKSDK_TVWALL_MAP_LIST*
typedef void (*ZEKSDK_DATA_CALLBACK)(int nType, void* pData, int nDataLen, void* pUser);

// ---- calls -----------------------------------------------------------------------

ZEKSDK_API int ZEKSDK_GetTVWallList(int nHandle, ZEKSDK_TVWALL_LIST* pList, int nLength);
ZEKSDK_API int ZEKSDK_GetTVWallInfo(int nHandle, int nTvWallId, ZEKSDK_TVWALL_INFO* pInfo);
ZEKSDK_API int ZEKSDK_GetTVWallScreenCaps(int nHandle, int nTvWallId, ZEKSDK_TVWALL_SCREEN_CAPS_LIST* pCaps,
                                          int nLength);
// One change of a wall. A map (code 0) replaces the windows of the screens
// its items name; with a project in the list the wall runs that project
// until its next map. A window given several sources tours them until
// TVWALL_OP_STOP_TOUR. Injected faults may name the code:
// "ZEKSDK_MapToTVWallEx:12".
ZEKSDK_API int ZEKSDK_MapToTVWallEx(int nHandle, const ZEKSDK_TVWALL_OPERATION* pOperation,
                                    const ZEKSDK_TVWALL_MAP_LIST* pList);
ZEKSDK_API int ZEKSDK_TVWallOpenWindows(int nHandle, const ZEKSDK_TVWALL_OPEN_WINDOWS* pWindows, int nLength);

ZEKSDK_API int ZEKSDK_GetTVWallTaskList(int nHandle, int nTvWallId, ZEKSDK_TVWALL_TASK_LIST* pList, int nLength);
// The task, handed to the callback as ZEKSDK_DATA_TASK before the call returns.
ZEKSDK_API int ZEKSDK_GetTVWallTaskInfo(int nHandle, int nTvWallId, int nTaskId, ZEKSDK_DATA_CALLBACK pfnCallback,
                                        void* pUser);
// One entry per wall of the platform.
ZEKSDK_API int ZEKSDK_GetCurrentTVWallTaskInfo(int nHandle, ZEKSDK_TVWALL_CURRENT_TASK_LIST* pList, int nLength);
// Stores the task on its wall; a task of that id is replaced.
ZEKSDK_API int ZEKSDK_AddTVWallTaskEx(int nHandle, const ZEKSDK_TVWALL_MAP_ITEM* pTask);
ZEKSDK_API int ZEKSDK_DeleteTVWallTask(int nHandle, int nTvWallId, int nTaskId);

// The project file, handed to the callback as ZEKSDK_DATA_MAP_LIST before the
// call returns; a file never saved reads as an empty list.
ZEKSDK_API int ZEKSDK_GetTVWallProjectFile(int nHandle, const char* pszFileName, ZEKSDK_DATA_CALLBACK pfnCallback,
                                           void* pUser);
ZEKSDK_API int ZEKSDK_SaveTVWallProjectFile(int nHandle, const char* pszFileName, const ZEKSDK_TVWALL_MAP_LIST* pList);
