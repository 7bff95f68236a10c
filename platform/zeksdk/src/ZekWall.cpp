// Walls, screens and windows of the platform: the wall list, one wall's
// screens, their capabilities, the map call and opened windows.
#include "ZekWallRecords.h"

#include <simworld/FixedText.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace zek;
using velmora::sim::copyFixed;
using velmora::sim::SimPlatformScreen;
using velmora::sim::SimPlatformWall;
namespace walls = velmora::sim::platformwalls;

namespace {

// Bound on the windows of one open call, tested before memory is reserved for them.
constexpr int kMaxOpenWindows = 1024;

// Shared by the wall list and the single wall's info, so both describe a wall alike. The callers
// zero the record first.
void fillEntry(ZEKSDK_TVWALL_LIST_ENTRY* e, const SimPlatformWall& w)
{
    e->nTvWallId = w.id;
    copyFixed(e->szName, w.name);
    e->nState = w.state;
    e->nExtra = w.extra;
}

void fillScreen(ZEKSDK_TVWALL_SCREEN* r, const SimPlatformScreen& s)
{
    copyFixed(r->szScreenCode, s.code);
    r->nScreenId = s.id;
    copyFixed(r->szName, s.name);
    r->fX = s.rect.x;
    r->fY = s.rect.y;
    r->fWidth = s.rect.width;
    r->fHeight = s.rect.height;
    r->bEnabled = s.enabled ? 1 : 0;
    // Outputs beyond the record's fixed array are dropped, and nOutputCount gives the number kept.
    const int n = std::min<int>(static_cast<int>(s.outputs.size()), ZEKSDK_TVWALL_MAX_OUTPUTS);
    r->nOutputCount = n;
    for (int i = 0; i < n; ++i) {
        r->stuOutputs[i].nOutputId = s.outputs[i].id;
        r->stuOutputs[i].fWidth = s.outputs[i].width;
        r->stuOutputs[i].fHeight = s.outputs[i].height;
    }
}

// The one window of a source change and its sources.
bool sourcesOfList(const ZEKSDK_TVWALL_MAP_LIST* list, std::vector<SimPlatformSource>* sources)
{
    std::vector<SimPlatformTask> tasks;
    std::vector<SimProject> projects;
    // Each test guards the index used by the next, so the order must stay. The whole list is read
    // first: a bad count anywhere refuses it, even in a part that is not used. Further tasks,
    // screens and windows are ignored.
    if (!list || !readMapList(*list, &tasks, &projects) || tasks.empty() || tasks[0].screens.empty() ||
        tasks[0].screens[0].windows.empty())
        return false;
    *sources = tasks[0].screens[0].windows[0].sources;
    return true;
}

// Runs a scene in one of two ways, depending on whether the list carries a project.
int mapScene(int handle, int wall, const ZEKSDK_TVWALL_MAP_LIST* list)
{
    std::vector<SimPlatformTask> tasks;
    std::vector<SimProject> projects;
    if (!list || !readMapList(*list, &tasks, &projects))
        return ZEKSDK_ERR_BAD_REQUEST;
    // The first project is run, with the list's tasks handed along for its steps; further projects
    // are ignored. A list without projects has its tasks mapped directly.
    if (!projects.empty())
        return editWalls(handle, [&](SimPlatformEdit& e) { return walls::runProject(e, wall, projects[0], tasks); });
    return editWalls(handle, [&](SimPlatformEdit& e) { return walls::mapTasks(e, wall, tasks); });
}

} // namespace

ZEKSDK_API int ZEKSDK_GetTVWallList(int nHandle, ZEKSDK_TVWALL_LIST* pList, int nLength)
{
    if (const int rc = beginCall("ZEKSDK_GetTVWallList", nHandle))
        return rc;
    if (const int rc = checkOut(pList, nLength))
        return rc;
    std::vector<SimPlatformWall> all;
    const int rc = copyWalls(nHandle, &all);
    if (rc != ZEKSDK_OK)
        return rc;
    // Delayed until the walls have been copied, so an error leaves the caller's list untouched.
    std::memset(static_cast<void*>(pList), 0, sizeof *pList);
    // Walls beyond the fixed array are left out silently; nCount matches the entries filled.
    const int n = std::min<int>(static_cast<int>(all.size()), ZEKSDK_TVWALL_MAX_WALLS);
    pList->nCount = n;
    for (int i = 0; i < n; ++i)
        fillEntry(&pList->stuWalls[i], all[i]);
    return ZEKSDK_OK;
}

// Takes no length, unlike the list calls, so the caller must pass a complete ZEKSDK_TVWALL_INFO.
ZEKSDK_API int ZEKSDK_GetTVWallInfo(int nHandle, int nTvWallId, ZEKSDK_TVWALL_INFO* pInfo)
{
    if (const int rc = beginCall("ZEKSDK_GetTVWallInfo", nHandle))
        return rc;
    if (!pInfo)
        return ZEKSDK_ERR_INVALID_PARAM;
    SimPlatformWall wall;
    const int rc = copyWall(nHandle, nTvWallId, &wall);
    if (rc != ZEKSDK_OK)
        return rc;
    std::memset(static_cast<void*>(pInfo), 0, sizeof *pInfo);
    fillEntry(&pInfo->stuWall, wall);
    // Screens are cut to the record's array in the wall's own order, and nScreenCount is the
    // number after the cut.
    const int n = std::min<int>(static_cast<int>(wall.screens.size()), ZEKSDK_TVWALL_MAX_SCREENS);
    pInfo->nScreenCount = n;
    for (int i = 0; i < n; ++i)
        fillScreen(&pInfo->stuScreens[i], wall.screens[i]);
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_GetTVWallScreenCaps(int nHandle, int nTvWallId, ZEKSDK_TVWALL_SCREEN_CAPS_LIST* pCaps,
                                          int nLength)
{
    if (const int rc = beginCall("ZEKSDK_GetTVWallScreenCaps", nHandle))
        return rc;
    if (const int rc = checkOut(pCaps, nLength))
        return rc;
    SimPlatformWall wall;
    const int rc = copyWall(nHandle, nTvWallId, &wall);
    if (rc != ZEKSDK_OK)
        return rc;
    const std::vector<SimPlatformScreen>& screens = wall.screens;
    std::memset(static_cast<void*>(pCaps), 0, sizeof *pCaps);
    // Counts the entries written and is also the next free index. It is not the screen's index: if
    // the first and third of three screens list a capability, they land in stuCaps[0] and
    // stuCaps[1], and nCount becomes 2.
    uint32_t n = 0;
    for (const auto& s : screens)
        if (s.listsCapability && n < ZEKSDK_TVWALL_MAX_SCREENS) {
            pCaps->stuCaps[n].nScreenId = s.id;
            pCaps->stuCaps[n].nSplitCapability = s.splitCapability;
            ++n;
        }
    pCaps->nCount = n;
    return ZEKSDK_OK;
}

// One entry point for many kinds of change. pList is read only when mapping a scene or setting
// sources, so it may be null for the other operations.
ZEKSDK_API int ZEKSDK_MapToTVWallEx(int nHandle, const ZEKSDK_TVWALL_OPERATION* pOperation,
                                    const ZEKSDK_TVWALL_MAP_LIST* pList)
{
    if (const int rc = beginCall("ZEKSDK_MapToTVWallEx", nHandle))
        return rc;
    if (!pOperation)
        return ZEKSDK_ERR_INVALID_PARAM;
    // Copied once, so the fault check, the switch and the edits all see the same values.
    const ZEKSDK_TVWALL_OPERATION op = *pOperation;
    // Tests may fail one kind of change only.
    const std::string coded = "ZEKSDK_MapToTVWallEx:" + std::to_string(op.nOperation);
    // The plain name was checked above; this second check uses a name with the operation's number
    // appended. A fault set on the plain name thus stops the call whatever the operation.
    if (const int rc = beginCall(coded.c_str(), nHandle))
        return rc;
    // Which ids count depends on the operation: mapping a scene uses the wall alone, clearing a
    // screen ignores the window, and the remaining changes use all three.
    const int wall = op.nTvWallId, screen = op.nScreenId, window = op.nWindowId;
    switch (op.nOperation) {
    case TVWALL_OP_MAP_SCENE:
        return mapScene(nHandle, wall, pList);
    // The target window comes from the operation record. The ids inside the list are not compared
    // with it; just the sources are taken.
    case TVWALL_OP_SET_SOURCE: {
        std::vector<SimPlatformSource> sources;
        if (!sourcesOfList(pList, &sources))
            return ZEKSDK_ERR_BAD_REQUEST;
        return editWalls(nHandle,
                         [&](SimPlatformEdit& e) { return walls::setSources(e, wall, screen, window, sources); });
    }
    case TVWALL_OP_CLEAR_SOURCE:
        return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::clearSources(e, wall, screen, window); });
    case TVWALL_OP_CLOSE_WINDOW:
        return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::closeWindow(e, wall, screen, window); });
    case TVWALL_OP_MOVE_WINDOW: {
        const SimRectF rect = rectOf(op.fX, op.fY, op.fWidth, op.fHeight);
        return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::moveWindow(e, wall, screen, window, rect); });
    }
    case TVWALL_OP_WINDOW_TOP:
        return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::raiseWindow(e, wall, screen, window); });
    case TVWALL_OP_CLEAR_SCREEN:
        return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::clearScreen(e, wall, screen); });
    case TVWALL_OP_STOP_TOUR:
    case TVWALL_OP_START_TOUR: {
        // Both tour operations share one edit, and this flag tells them apart.
        const bool start = op.nOperation == TVWALL_OP_START_TOUR;
        return editWalls(nHandle,
                         [&](SimPlatformEdit& e) { return walls::switchWindowTour(e, wall, screen, window, start); });
    }
    case TVWALL_OP_AUDIO: {
        // Any nonzero value switches the audio on, negative ones included.
        const bool on = op.nAudio != 0;
        return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::setAudio(e, wall, screen, window, on); });
    }
    // An unknown operation is refused before the world is touched.
    default:
        return ZEKSDK_ERR_BAD_REQUEST;
    }
}

ZEKSDK_API int ZEKSDK_TVWallOpenWindows(int nHandle, const ZEKSDK_TVWALL_OPEN_WINDOWS* pWindows, int nLength)
{
    if (const int rc = beginCall("ZEKSDK_TVWallOpenWindows", nHandle))
        return rc;
    if (!pWindows)
        return ZEKSDK_ERR_INVALID_PARAM;
    // At least one window is required, so n below cannot be zero or negative.
    if (nLength < ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(1))
        return ZEKSDK_ERR_BUFFER_SIZE;
    // The number of windows is not passed but worked out from the length: bytes after the head,
    // divided by the size of one window, rounded down.
    const int n = (nLength - ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(0)) / static_cast<int>(sizeof(ZEKSDK_TVWALL_OPEN_WINDOW));
    // The size is computed back from n to catch a remainder. A length five bytes over that of two
    // windows divides to 2, but the size for 2 does not match, so the call is refused instead of
    // ignoring the tail.
    if (nLength != ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(n) || n > kMaxOpenWindows)
        return ZEKSDK_ERR_BAD_REQUEST;
    // Windows opened this way get an id, a rectangle and an order; their sources and sub-windows
    // stay empty.
    std::vector<SimPlatformWindow> windows(n);
    const ZEKSDK_TVWALL_OPEN_WINDOW* given = pWindows->stuWindows; // n of them follow the head
    for (int i = 0; i < n; ++i) {
        const ZEKSDK_TVWALL_OPEN_WINDOW& r = given[i];
        windows[i].id = r.nWindowId;
        windows[i].rect = rectOf(r.fX, r.fY, r.fWidth, r.fHeight);
        windows[i].zOrder = r.nZOrder;
    }
    const int wall = pWindows->nTvWallId, screen = pWindows->nScreenId;
    return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::openWindows(e, wall, screen, windows); });
}
