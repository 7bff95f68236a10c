// Splits and windows of a block: split modes, opening (one by one or as a
// grid), closing, moving, stacking and reading windows, and the dispatch of
// the split operations.
#include "SplitOps.h"
#include "WallRecords.h"

#include <vqnetsdk/VqNetWall.h>

#include <algorithm>

using namespace vqnet;

namespace {

// Raises or lowers one window through wallops::restackWindow, then answers with the stacking
// numbers of the block's windows, not just of the one moved. The caller's arrays stay untouched
// unless the restack returns Ok.
SimStatus restack(SimEdit& e, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_SET_TOP_WINDOW*>(in);
    auto* ans = static_cast<VQ_OUT_SPLIT_SET_TOP_WINDOW*>(out);
    // The action has to be one of the two named here, because the call below passes it on as a
    // bool in which anything but VQ_WINDOW_RAISE would count as a lower. A capacity of 0 with a
    // null array passes, and then the window is restacked with no list returned.
    if (!sized(req) || !sized(ans) || !validArray(ans->pZOrders, ans->nMaxWndCount) ||
        (req->nAction != VQ_WINDOW_RAISE && req->nAction != VQ_WINDOW_LOWER))
        return SimStatus::InvalidParam;
    SimBlockRef b = wallops::blockByChannel(e.dec, req->nChannel);
    const SimStatus st = wallops::restackWindow(e, b, req->nWindowID, req->nAction == VQ_WINDOW_RAISE);
    if (st != SimStatus::Ok)
        return st;
    // Cuts the list to the caller's room: with 5 windows and room for 3, the first 3 in the
    // block's stored order are written and nRetWndCount is 3. The list isn't sorted by zOrder
    // here.
    const int n = std::min(static_cast<int>(b.block->windows.size()), ans->nMaxWndCount);
    for (int i = 0; i < n; ++i) {
        const SimWindow& w = b.block->windows[i];
        ans->pZOrders[i] = VQ_WND_ZORDER{sizeof(VQ_WND_ZORDER), w.id, w.zOrder};
    }
    ans->nRetWndCount = n;
    return SimStatus::Ok;
}

SimStatus readWindows(SimEdit& e, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_GET_WINDOWS*>(in);
    auto* ans = static_cast<VQ_OUT_SPLIT_GET_WINDOWS*>(out);
    // fillScene writes into the caller's window records without testing them, so their sizes and
    // the array pointer must be checked before it runs.
    if (!sized(req) || !sized(ans) || !sceneWindowsSized(ans->stuScene))
        return SimStatus::InvalidParam;
    SimBlockRef b = wallops::blockByChannel(e.dec, req->nChannel);
    if (!b)
        return SimStatus::NoSuchObject;
    fillScene(*b.block, &ans->stuScene);
    return SimStatus::Ok;
}

// Opens one window per rectangle in the block named by its composite ID, where the other window
// calls here find the block by channel. The new windows' IDs come back from wallops::openWindows
// in ids and are used to look each window up again for the answer.
SimStatus openWindows(SimEdit& e, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_OPEN_WINDOWS*>(in);
    auto* ans = static_cast<VQ_OUT_SPLIT_OPEN_WINDOWS*>(out);
    if (!sized(req) || !req->pszCompositeID || req->nWindowNum < 1 || !req->pRects || !sized(ans) ||
        !validArray(ans->pWindows, ans->nMaxWindowCount))
        return SimStatus::InvalidParam;
    // The rectangles are copied into the simulator's type before the block is touched; nWindowNum
    // is at least 1 by the check above, so the list is not empty.
    std::vector<velmora::sim::SimRect> rects;
    for (int i = 0; i < req->nWindowNum; ++i)
        rects.push_back(rectOf(req->pRects[i]));
    SimBlockRef b = wallops::blockById(e.dec, req->pszCompositeID);
    std::vector<int> ids;
    const SimStatus st = wallops::openWindows(e, b, rects, &ids);
    if (st != SimStatus::Ok)
        return st;
    // Room in the answer doesn't limit what is opened: four rectangles with room for two still ask
    // for four windows, and the first two IDs are described.
    const int n = std::min(static_cast<int>(ids.size()), ans->nMaxWindowCount);
    for (int i = 0; i < n; ++i) {
        const SimWindow* w = wallops::window(*b.block, ids[i]);
        VQ_SPLIT_WINDOW_INFO& info = ans->pWindows[i];
        // Each answer record is cleared and given its size here, so the caller needn't prepare the
        // elements of pWindows, unlike the window records of readWindows.
        std::memset(&info, 0, sizeof info);
        info.dwSize = sizeof info;
        info.nWindowID = w->id;
        info.nZOrder = w->zOrder;
        setField(info.szWndName, w->name);
    }
    ans->nRetWindowCount = n;
    return SimStatus::Ok;
}

// Opens a run of windows as a grid; the first ID and the count go to wallops::openGrid as given.
// The answer is then read from the block itself, so it covers windows the block holds whichever
// call opened them.
SimStatus openGrid(SimEdit& e, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_OPEN_GRID*>(in);
    auto* ans = static_cast<VQ_OUT_SPLIT_OPEN_GRID*>(out);
    if (!sized(req) || !sized(ans))
        return SimStatus::InvalidParam;
    SimBlockRef b = wallops::blockByChannel(e.dec, req->nChannel);
    const SimStatus st = wallops::openGrid(e, b, req->nFirstWindowID, req->nWindowCount);
    if (st != SimStatus::Ok)
        return st;
    // Clearing the whole array first leaves the entries past nRetWindowCount zeroed, with a dwSize
    // of 0, so nothing from an earlier call stays in them.
    std::memset(ans->stuWindows, 0, sizeof ans->stuWindows);
    const int n = std::min<int>(static_cast<int>(b.block->windows.size()), VQ_MAX_GRID_WINDOWS);
    for (int i = 0; i < n; ++i) {
        const SimWindow& w = b.block->windows[i];
        VQ_SPLIT_GRID_WINDOW& g = ans->stuWindows[i];
        g.dwSize = sizeof g;
        g.nWindowID = w.id;
        g.nZOrder = w.zOrder;
        setField(g.szWndName, w.name);
        g.stuRect = rectRecord(w.rect);
    }
    ans->nRetWindowCount = n;
    return SimStatus::Ok;
}

} // namespace

// The body takes a SimEdit, so readWalls sends it through readDecoder and not through viewDecoder,
// the path for bodies that take the decoder read-only.
VQNET_API int VQNET_GetSplitCaps(long lLoginId, int nChannel, VQ_SPLIT_CAPS* pCaps, int nWaitTime)
{
    return readWalls("VQNET_GetSplitCaps", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pCaps))
            return SimStatus::InvalidParam;
        SimBlockRef b = wallops::blockByChannel(e.dec, nChannel);
        if (!b)
            return SimStatus::NoSuchObject;
        std::memset(pCaps->nModes, 0, sizeof pCaps->nModes);
        // Clamped to the fixed array in the record. The count has to be worked out before copy_n,
        // which checks neither the source's end nor the room in nModes.
        const int n = std::min<int>(static_cast<int>(b.block->splitModes.size()), VQ_MAX_SPLIT_MODES);
        std::copy_n(b.block->splitModes.begin(), n, pCaps->nModes);
        pCaps->nModeCount = n;
        pCaps->nCurMode = b.block->splitMode;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_SetSplitMode(long lLoginId, int nChannel, const VQ_SPLIT_MODE_INFO* pMode, int nWaitTime)
{
    return editWalls("VQNET_SetSplitMode", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pMode))
            return SimStatus::InvalidParam;
        // The block is looked up inside the body, under the world's lock, so the reference can't
        // go stale between finding the block and changing its mode.
        return wallops::setSplitMode(e, wallops::blockByChannel(e.dec, nChannel), pMode->nSplitMode);
    });
}

// Sends each operation type to its handler within a single decoder edit or read. A new type needs
// a case in the switch and, if it changes nothing, a place in reads as well; without a case it
// answers Unsupported.
VQNET_API int VQNET_OperateSplit(long lLoginId, int emType, void* pInParam, void* pOutParam, int nWaitTime)
{
    const bool reads = emType == VQ_SPLIT_OPERATE_GET_WINDOWS || emType == VQ_SPLIT_OPERATE_GET_BACKGROUND ||
                       emType == VQ_SPLIT_OPERATE_GET_TOUR_STATUS;
    // This gate comes before operateWalls, so a refusal returns 0 without the decoder being
    // reached. It is extra: operateWalls still makes its own start under the plain call name.
    if (emType == VQ_SPLIT_OPERATE_GET_BACKGROUND &&
        !beginConfigCall("VQNET_OperateSplit", "GetBackground", lLoginId, nWaitTime))
        return 0;
    // A window raise can be held, delayed or failed alone as well.
    if (emType == VQ_SPLIT_OPERATE_SET_TOP_WINDOW &&
        !beginConfigCall("VQNET_OperateSplit", "SetTopWindow", lLoginId, nWaitTime))
        return 0;
    // The handlers get the untyped pointers and cast them by emType alone, so the size check at
    // the top of a handler is what catches a record of another size, or a null one.
    const int answer = operateWalls("VQNET_OperateSplit", lLoginId, nWaitTime, reads, [&](SimEdit& e) {
        switch (emType) {
        case VQ_SPLIT_OPERATE_SET_TOP_WINDOW:
            return restack(e, pInParam, pOutParam);
        case VQ_SPLIT_OPERATE_GET_WINDOWS:
            return readWindows(e, pInParam, pOutParam);
        case VQ_SPLIT_OPERATE_OPEN_WINDOWS:
            return openWindows(e, pInParam, pOutParam);
        case VQ_SPLIT_OPERATE_OPEN_GRID:
            return openGrid(e, pInParam, pOutParam);
        case VQ_SPLIT_OPERATE_SET_BACKGROUND:
        case VQ_SPLIT_OPERATE_GET_BACKGROUND:
        case VQ_SPLIT_OPERATE_SET_MEETING:
        case VQ_SPLIT_OPERATE_SET_LOCK:
        case VQ_SPLIT_OPERATE_SET_DOCK:
            return operateWindowSetting(e, emType, pInParam, pOutParam);
        case VQ_SPLIT_OPERATE_SET_TOUR:
        case VQ_SPLIT_OPERATE_GET_TOUR_STATUS:
            return operateWindowTour(e, emType, pInParam, pOutParam);
        case VQ_SPLIT_OPERATE_SET_CONTROL_ID:
            return operateControlId(e, pInParam, pOutParam);
        default:
            return SimStatus::Unsupported;
        }
    });
    // The background read, and a window's lock or dock once done, can be
    // held alone too: the page raises and reads windows beside them.
    const char* alone = emType == VQ_SPLIT_OPERATE_GET_BACKGROUND ? "VQNET_OperateSplit:GetBackground"
                        : emType == VQ_SPLIT_OPERATE_SET_LOCK     ? "VQNET_OperateSplit:SetLock"
                        : emType == VQ_SPLIT_OPERATE_SET_DOCK     ? "VQNET_OperateSplit:SetDock"
                                                                  : nullptr;
    // Runs after the operation, outside the edit, and whatever the answer was. Waiting here
    // therefore holds back the caller's return but not the change, which has already been made
    // when the operation succeeded.
    if (alone) {
        World& world = World::instance();
        world.answerGate(alone, world.deviceTarget(lLoginId));
    }
    return answer;
}

// pOutParam may be null; if given, its size must be right, but nothing is written to it. The
// result is the return value and the thread's last error.
VQNET_API int VQNET_CloseSplitWindow(long lLoginId, const VQ_IN_SPLIT_CLOSE_WINDOW* pInParam, VQ_OUT_RESULT* pOutParam,
                                     int nWaitTime)
{
    return editWalls("VQNET_CloseSplitWindow", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam))
            return SimStatus::InvalidParam;
        return wallops::closeWindow(e, wallops::blockByChannel(e.dec, pInParam->nChannel), pInParam->nWindowID);
    });
}

VQNET_API int VQNET_SetSplitWindowRect(long lLoginId, const VQ_IN_SPLIT_SET_WINDOW_RECT* pInParam,
                                       VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_SetSplitWindowRect", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam))
            return SimStatus::InvalidParam;
        // The rectangle is converted but not checked here; the call passes it on in whatever order
        // and range the caller gave.
        return wallops::moveWindow(e, wallops::blockByChannel(e.dec, pInParam->nChannel), pInParam->nWindowID,
                                   rectOf(pInParam->stuRect));
    });
}

VQNET_API int VQNET_GetSplitWindowRect(long lLoginId, const VQ_IN_SPLIT_GET_WINDOW_RECT* pInParam,
                                       VQ_OUT_SPLIT_GET_WINDOW_RECT* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetSplitWindowRect", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam))
            return SimStatus::InvalidParam;
        SimBlockRef b = wallops::blockByChannel(e.dec, pInParam->nChannel);
        // A missing block and a missing window end in the same NoSuchObject; testing b first keeps
        // the lookup from dereferencing an empty block reference.
        const SimWindow* w = b ? wallops::window(*b.block, pInParam->nWindowID) : nullptr;
        if (!w)
            return SimStatus::NoSuchObject;
        pOutParam->stuRect = rectRecord(w->rect);
        return SimStatus::Ok;
    });
}
