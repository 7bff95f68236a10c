/*
 * Deep-copies the nested TV wall records of the ZEKSDK into arrays taken from a CZekArena, and
 * converts between those records and the program's own source, window and wall key types.
 * OnZekData is the entry for received data: it picks copyTask or copyTaskMapList by type, and
 * these walk down from tasks to screens, windows, sub-windows and video sources. At each level the
 * source count goes through clampCount with a fixed limit before an array is requested. The fill
 * and operation functions work the other way and build records from the program's values.
 */
#include "ZekRecords.h"

#include <foundation/Log.h>
#include <toolgrain/Util.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Panolink {

namespace {

// Copies count sources into a new array of the arena; the count it holds.
uint32_t copySources(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO** dst, const ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* src, long long count,
                     CZekArena& arena, const char* failure)
{
    // A null src counts as empty whatever count says: null with a count of 5 gives n = 0.
    const int n = src ? clampCount(count, kZekMaxSources) : 0;
    *dst = arena.Array<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>(n, failure);
    // Returning 0 here keeps the stored count in step with the array, so a loop over the copy
    // never runs on a null pointer.
    if (!*dst)
        return 0;
    std::memcpy(*dst, src, sizeof(**dst) * static_cast<std::size_t>(n));
    return static_cast<uint32_t>(n);
}

// The plain assignment first takes over the scalar fields along with the pointers of src. Both
// pointers are then replaced by arena arrays, so the copy doesn't share its source or sub-window
// arrays with src.
void copyWindow(ZEKSDK_TVWALL_WND_INFO* dst, const ZEKSDK_TVWALL_WND_INFO& src, CZekArena& arena)
{
    *dst = src;
    dst->uiVideoSourceNum =
        copySources(&dst->pVideoSources, src.pVideoSources, src.uiVideoSourceNum, arena,
                    "new(std::nothrow) ZEKSDK_TVWALL_VIDEO_SOURCE_INFO[wndDst.uiVideoSourceNum] failed\n");
    const int subs = src.pSubWindows ? clampCount(src.iSubWinNum, kZekMaxWindows) : 0;
    dst->pSubWindows = arena.Array<ZEKSDK_TVWALL_SUBWND_INFO>(
        subs, "new(std::nothrow) ZEKSDK_TVWALL_SUBWND_INFO[wndDst.iSubWinNum] failed\n");
    // A failed allocation leaves a window without sub-windows; the rest of the window is kept and
    // the caller isn't told.
    dst->iSubWinNum = dst->pSubWindows ? subs : 0;
    for (int i = 0; i < dst->iSubWinNum; ++i) {
        ZEKSDK_TVWALL_SUBWND_INFO& sub = dst->pSubWindows[i];
        // This brings in the source array pointer of the original too, which the next statement
        // replaces with a separate copy.
        sub = src.pSubWindows[i];
        sub.uiVideoSourceNum = copySources(
            &sub.pVideoSources, src.pSubWindows[i].pVideoSources, src.pSubWindows[i].uiVideoSourceNum, arena,
            "new(std::nothrow) ZEKSDK_TVWALL_VIDEO_SOURCE_INFO[subWndDst.uiVideoSourceNum] failed\n");
    }
}

} // namespace

// A null text logs nothing. The text is passed as an argument to "%s", so a percent sign in it is
// not read as a format.
void CZekArena::ReportFailure(const char* failure)
{
    if (failure)
        Foundation::Log(Foundation::LogLevel::Error, "%s", failure);
}

// A null array makes the count 0 even if nScreenCount says otherwise, so callers can loop up to
// the result without testing the pointer.
int screenCount(const ZEKSDK_TVWALL_MAP_ITEM& task)
{
    return task.pScreens ? clampCount(task.nScreenCount, kZekMaxListEntries) : 0;
}

// The length comes from uiTotal; nWindowCount is not consulted.
int windowCount(const ZEKSDK_TVWALL_SCREEN_INFO& screen)
{
    return screen.pWindows ? clampCount(screen.uiTotal, kZekMaxWindows) : 0;
}

int sourceCount(const ZEKSDK_TVWALL_WND_INFO& window)
{
    return window.pVideoSources ? clampCount(window.uiVideoSourceNum, kZekMaxSources) : 0;
}

// Returns -1 if the screen or extras array can't be had, else 0. Failures further down, in windows
// or their sources, only shorten the copy to a zero count and still give 0.
int copyTask(ZEKSDK_TVWALL_MAP_ITEM* dst, const ZEKSDK_TVWALL_MAP_ITEM& src, CZekArena& arena)
{
    std::memset(static_cast<void*>(dst), 0, sizeof *dst);
    // Only the fixed-size leading part is taken from src; bytes beyond it stay zero from the
    // memset unless set below.
    std::memcpy(static_cast<void*>(dst), &src, ZEKSDK_TVWALL_MAP_ITEM_FIXED_SIZE);
    const int screens = screenCount(src);
    if (screens > 0) {
        dst->pScreens = arena.Array<ZEKSDK_TVWALL_SCREEN_INFO>(screens, nullptr);
        if (!dst->pScreens)
            return -1;
        dst->nScreenCount = static_cast<uint32_t>(screens);
    }
    for (int i = 0; i < screens; ++i) {
        ZEKSDK_TVWALL_SCREEN_INFO& screen = dst->pScreens[i];
        screen = src.pScreens[i];
        const int windows = windowCount(src.pScreens[i]);
        screen.pWindows = arena.Array<ZEKSDK_TVWALL_WND_INFO>(
            windows, "new(std::nothrow) ZEKSDK_TVWALL_WND_INFO[screenDst.uiTotal] failed\n");
        screen.uiTotal = screen.pWindows ? static_cast<uint32_t>(windows) : 0;
        // Both counts are rewritten from the array really held. With uiTotal 3 and nWindowCount 5
        // in the source, a successful copy has 3 in both.
        screen.nWindowCount = static_cast<int32_t>(screen.uiTotal);
        for (uint32_t k = 0; k < screen.uiTotal; ++k)
            copyWindow(&screen.pWindows[k], src.pScreens[i].pWindows[k], arena);
    }
    const int extras = src.pExtras ? clampCount(src.nExtraCount, kZekMaxExtras) : 0;
    if (extras > 0) {
        dst->pExtras = arena.Array<ZEKSDK_TVWALL_TASK_EXTRA>(extras, nullptr);
        if (!dst->pExtras)
            return -1;
        std::memcpy(dst->pExtras, src.pExtras, sizeof(ZEKSDK_TVWALL_TASK_EXTRA) * static_cast<std::size_t>(extras));
        dst->nExtraCount = static_cast<uint32_t>(extras);
    }
    return 0;
}

// Tasks are copied before projects, and a failure to get either top-level array ends the copy with
// -1. A failed step array only leaves that project with iTaskNum 0.
int copyTaskMapList(ZEKSDK_TVWALL_MAP_LIST* dst, const ZEKSDK_TVWALL_MAP_LIST& src, CZekArena& arena)
{
    std::memset(static_cast<void*>(dst), 0, sizeof *dst);
    const int tasks = src.pItems ? clampCount(src.nWallCount, kZekMaxTasks) : 0;
    if (tasks > 0) {
        dst->pItems = arena.Array<ZEKSDK_TVWALL_MAP_ITEM>(tasks, nullptr);
        if (!dst->pItems)
            return -1;
        dst->nWallCount = static_cast<uint32_t>(tasks);
        for (int i = 0; i < tasks; ++i)
            copyTask(&dst->pItems[i], src.pItems[i], arena);
    }
    const int projects = src.pProjects ? clampCount(src.nProjectCount, kZekMaxProjects) : 0;
    if (projects > 0) {
        dst->pProjects = arena.Array<ZEKSDK_TVWALL_PROJECT_INFO>(projects, nullptr);
        if (!dst->pProjects)
            return -1;
        dst->nProjectCount = static_cast<uint32_t>(projects);
    }
    for (int i = 0; i < projects; ++i) {
        ZEKSDK_TVWALL_PROJECT_INFO& p = dst->pProjects[i];
        const ZEKSDK_TVWALL_PROJECT_INFO& from = src.pProjects[i];
        std::memcpy(p.szName, from.szName, sizeof p.szName);
        p.nFlag = from.nFlag;
        const int steps = from.pSteps ? clampCount(from.iTaskNum, kZekMaxSteps) : 0;
        p.pSteps = arena.Array<ZEKSDK_TVWALL_PROJECT_TASK_INFO>(
            steps, "new(std::nothrow) ZEKSDK_TVWALL_PROJECT_TASK_INFO[projInfoDst.iTaskNum] failed\n");
        p.iTaskNum = p.pSteps ? steps : 0;
        if (p.pSteps)
            std::memcpy(p.pSteps, from.pSteps,
                        sizeof(ZEKSDK_TVWALL_PROJECT_TASK_INFO) * static_cast<std::size_t>(steps));
    }
    return 0;
}

// The user pointer must be a CZekReceived whose type was set beforehand, since data of another
// type is ignored. The copies go into its own arena.
void OnZekData(int type, void* data, int length, void* user)
{
    if (!data || !user)
        return;
    CZekReceived* received = static_cast<CZekReceived*>(user);
    // Rejecting lengths of 0 or less must come before the casts below: -1 as size_t would be huge
    // and pass the size checks.
    if (type != received->type || length <= 0)
        return;
    if (type == ZEKSDK_DATA_TASK && static_cast<std::size_t>(length) >= sizeof(ZEKSDK_TVWALL_MAP_ITEM))
        copyTask(&received->task, *static_cast<const ZEKSDK_TVWALL_MAP_ITEM*>(data), received->arena);
    else if (type == ZEKSDK_DATA_MAP_LIST && static_cast<std::size_t>(length) >= sizeof(ZEKSDK_TVWALL_MAP_LIST))
        copyTaskMapList(&received->list, *static_cast<const ZEKSDK_TVWALL_MAP_LIST*>(data), received->arena);
}

// Only the channel name is converted to UTF-8; the two codes are copied as they are. value2 is not
// used, because nValid is always written as 1.
void fillVideoSource(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* r, const TourSource_t& s)
{
    UTIL::CUtil::memcpy_x(r->szChannelCode, s.text2);
    UTIL::CUtil::memcpy_x(r->szChannelName, UTIL::CUtil::localToUtf8(s.channelName));
    UTIL::CUtil::memcpy_x(r->szDeviceCode, s.text1);
    r->nChannelNo = s.value6;
    r->nStreamType = s.value5;
    r->nStayTime = s.value7;
    r->nSettingA = s.value3;
    r->nValid = 1;
    r->nProperty = s.value1;
    r->nSettingB = s.value4;
}

// Reverses fillVideoSource, with the name converted back to the local encoding. A source that went
// through both comes back with value2 = 1 and lead = 1, whatever it held before.
TourSource_t tourSourceOf(const ZEKSDK_TVWALL_VIDEO_SOURCE_INFO& r)
{
    TourSource_t s;
    s.lead = 1;
    s.text1 = fieldText(r.szDeviceCode);
    s.text2 = fieldText(r.szChannelCode);
    s.channelName = UTIL::CUtil::utf8ToLocal(fieldText(r.szChannelName));
    s.value1 = r.nProperty;
    s.value2 = r.nValid;
    s.value3 = r.nSettingA;
    s.value4 = r.nSettingB;
    s.value5 = r.nStreamType;
    s.value6 = r.nChannelNo;
    s.value7 = r.nStayTime;
    return s;
}

// Window pointer and counts are left untouched, so the caller has to set them or start from a
// zeroed record.
void fillScreenRecord(ZEKSDK_TVWALL_SCREEN_INFO* record, const WallKey& key)
{
    record->nScreenId = key.screenId;
    record->nMode = 2;
    record->nMode2 = 2;
    UTIL::CUtil::memcpy_x(record->szScreenCode, key.screenCode);
    record->nOutputId = key.outputId;
}

// The pointer and both counts are cleared together in a copy, so windowCount gives 0 for it while
// the original keeps its windows.
ZEKSDK_TVWALL_SCREEN_INFO screenWithoutWindows(const ZEKSDK_TVWALL_SCREEN_INFO& screen)
{
    ZEKSDK_TVWALL_SCREEN_INFO copy = screen;
    copy.pWindows = nullptr;
    copy.uiTotal = 0;
    copy.nWindowCount = 0;
    return copy;
}

// Sets only id, order, position and mode. The rectangle is stored as the values toPercent yields,
// and the source and sub-window arrays remain the caller's job.
void fillWindowRecord(ZEKSDK_TVWALL_WND_INFO* record, const WindowInfo_t& window)
{
    record->nWindowId = window.windowId;
    record->nZOrder = window.zOrder;
    const PercentRect p = toPercent(window.rect);
    record->fX = p.x;
    record->fY = p.y;
    record->fWidth = p.width;
    record->fHeight = p.height;
    record->nMode = 2;
}

ZEKSDK_TVWALL_OPERATION screenOperation(int code, const WallKey& key)
{
    ZEKSDK_TVWALL_OPERATION op;
    std::memset(&op, 0, sizeof op);
    op.nOperation = code;
    UTIL::CUtil::memcpy_x(op.szScreenCode, key.screenCode);
    op.nOutputId = key.outputId;
    op.nValid = 1;
    op.nTvWallId = key.tvWallId;
    op.nWallExtra = key.wallExtra;
    op.nScreenId = key.screenId;
    return op;
}

// Screen id, output id and nValid stay 0 from the memset, unlike in screenOperation, which fills
// them.
ZEKSDK_TVWALL_OPERATION mapOperation(int tvWallId, const std::string& screenCode)
{
    ZEKSDK_TVWALL_OPERATION op;
    std::memset(&op, 0, sizeof op);
    op.nOperation = TVWALL_OP_MAP_SCENE;
    UTIL::CUtil::memcpy_x(op.szScreenCode, screenCode);
    op.nTvWallId = tvWallId;
    return op;
}

// Prepares a list of one task and returns that task, so the caller can fill its screens. The
// arrays belong to the arena, and on failure the result is null and the list stays zeroed.
ZEKSDK_TVWALL_MAP_ITEM* singleItemList(ZEKSDK_TVWALL_MAP_LIST* list, CZekArena& arena, int tvWallId, int taskId,
                                       int screens)
{
    std::memset(static_cast<void*>(list), 0, sizeof *list);
    ZEKSDK_TVWALL_MAP_ITEM* item = arena.Array<ZEKSDK_TVWALL_MAP_ITEM>(1, nullptr);
    ZEKSDK_TVWALL_SCREEN_INFO* records = arena.Array<ZEKSDK_TVWALL_SCREEN_INFO>(screens, nullptr);
    // Null records are accepted when no screens are wanted, as the task is then valid without an
    // array.
    if (!item || (screens > 0 && !records))
        return nullptr;
    list->pItems = item;
    list->nWallCount = 1;
    item->nTvWallId = tvWallId;
    item->nTaskId = taskId;
    item->pScreens = records;
    // A negative screens would wrap to a huge unsigned count; -1 is stored as 0.
    item->nScreenCount = static_cast<uint32_t>(std::max(screens, 0));
    return item;
}

} // namespace Panolink
