// Windows of a video platform's screens: splits, opens, closes, moves,
// raises, sources, window tours and audio. Window ids on a platform screen
// are the back end's: a split numbers its windows from 0, an open takes the
// smallest ids not remembered on the screen.
#include "TVWallZEKSDK.h"

#include "ZekLog.h"
#include "ZekRecords.h"

#include <toolgrain/Util.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace Panolink {

namespace {

// An open-windows record for n windows (n >= 1) from the arena.
ZEKSDK_TVWALL_OPEN_WINDOWS* openRecord(const WallKey& key, int n, CZekArena& arena)
{
    // The record is as long as its n windows: allocated in whole windows.
    const int slots = (ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(n) + static_cast<int>(sizeof(ZEKSDK_TVWALL_OPEN_WINDOWS)) - 1) /
                      static_cast<int>(sizeof(ZEKSDK_TVWALL_OPEN_WINDOWS));
    // Rounds up so that the last windows are not cut off: with a 100-byte record type and 250
    // bytes needed for n windows, (250 + 99) / 100 gives 3 records, 300 bytes. Callers index
    // stuWindows up to n - 1, so n here and the size passed to the SDK must be the same number.
    auto* record = arena.Array<ZEKSDK_TVWALL_OPEN_WINDOWS>(slots, nullptr);
    if (!record)
        return nullptr;
    // The three ids and the screen code come from one decoded key and together name the target
    // screen. The windows themselves are left to the caller, which fills them through placeWindow.
    record->nTvWallId = key.tvWallId;
    record->nScreenId = key.screenId;
    record->nOutputId = key.outputId;
    UTIL::CUtil::memcpy_x(record->szScreenCode, key.screenCode);
    record->nValid = 1;
    return record;
}

// Fills one slot of an open record. The place goes over as percentages, and the id and z-order are
// the ones the caller chose, since the platform is told them and does not hand any back through
// this call.
void placeWindow(ZEKSDK_TVWALL_OPEN_WINDOW* window, const PercentRect& p, int windowId, int zOrder)
{
    window->fX = p.x;
    window->fY = p.y;
    window->fWidth = p.width;
    window->fHeight = p.height;
    window->nWindowId = windowId;
    window->nZOrder = zOrder;
}

// The answer's view of a window just placed. Its rectangle is converted back from the percentages
// that were sent, so what is answered and remembered is the place the platform was given,
// including whatever the conversion changed in the caller's rectangle.
WindowInfo_t openedWindow(int windowId, int zOrder, const PercentRect& p)
{
    WindowInfo_t info;
    info.windowId = windowId;
    info.zOrder = zOrder;
    info.rect = fromPercent(p.x, p.y, p.width, p.height);
    return info;
}

// A screen operation narrowed to one window. What a given code needs beyond that, such as a place
// or an audio state, is added by the caller.
ZEKSDK_TVWALL_OPERATION windowOperation(int code, const WallKey& key, int windowId)
{
    ZEKSDK_TVWALL_OPERATION op = screenOperation(code, key);
    op.nWindowId = windowId;
    return op;
}

} // namespace

// The pointer leads into the windows vector, so adding or erasing a window makes it invalid. For a
// screen of the current wall, find and use it under one hold of m_stateMutex and look it up again
// after an SDK call. Null when the window is not remembered.
CTVWallZEKSDK::KnownWindow* CTVWallZEKSDK::PlatformScreenEntry::Find(int windowId)
{
    auto it = std::find_if(windows.begin(), windows.end(), [&](const KnownWindow& w) { return w.windowId == windowId; });
    return it != windows.end() ? &*it : nullptr;
}

// Decodes the key first and sends nothing if that fails, so a caller can tell a refusal by the
// platform from a request that never left. On a decoded key the caller also gets the wall and
// screen ids through key, which it needs for its log line and its notice.
int CTVWallZEKSDK::SendToWindow(long deviceId, const std::string& compositeId, const WindowRequest& request,
                                WallKey* key)
{
    if (!decodeWallKey(compositeId, key))
        return kNoPlatformKey;
    ZEKSDK_TVWALL_OPERATION op = windowOperation(request.code, *key, request.windowId);
    // The place is copied for a move only. For other codes request.place is ignored, so a caller
    // that sets it with another code changes nothing.
    if (request.code == TVWALL_OP_MOVE_WINDOW) {
        op.fX = request.place.x;
        op.fY = request.place.y;
        op.fWidth = request.place.width;
        op.fHeight = request.place.height;
    }
    if (request.code == TVWALL_OP_AUDIO)
        op.nAudio = request.audio ? 1 : 0;
    return SendOperation(deviceId, op);
}

// Replaces the whole layout of a screen in two platform steps, clearing it and then opening the
// new windows, with the remembered entry updated after each step. The answer starts as a failure
// and is replaced by event once the clear went through, so the early returns need not build one.
int CTVWallZEKSDK::tvWallSplit(long deviceId, int tvWallId, const char* compositeId, std::vector<TVWallRect_t> rects,
                               unsigned requestId)
{
    m_pSources->Forget(deviceId);
    // A split renumbers the screen's windows: it waits for the opens before it.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, int tvWallId, const std::string& compositeId,
           const std::vector<TVWallRect_t>& rects, unsigned requestId) {
            Answered<ITVWall::TvWallSplitEvent> out;
            // Refused before the screen was cleared: its windows were not read.
            out.answer = FailedAnswer<ITVWall::TvWallSplitEvent>(Asked::Block(deviceId, compositeId, requestId), 0);
            out.answer->windowsKnown = false;
            ITVWall::TvWallSplitEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.success = true;
            event.requestId = requestId;
            // Called before the lock is taken, because it talks to the platform and m_stateMutex
            // is not held across SDK calls. It also has to precede the clear and the open below:
            // it puts the wall's screens up empty, which would undo a split made earlier.
            self->PutOnWall(deviceId);
            bool noScreen;
            {
                // The result is copied out of a short scope so that the logging below runs without
                // the lock.
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                noScreen = !self->HasScreens();
            }
            if (noScreen || rects.empty()) {
                // Both causes can hold at once, and then both appear in the log line, one after
                // the other.
                const std::string reason =
                    std::string(noScreen ? " No Screen " : "") + (rects.empty() ? " No Windows " : "");
                Foundation::Log(
                    Foundation::LogLevel::Info,
                    "[Debug][CTVWallZEKSDK::tvWallSplit] tvWallSplit failed! %s, DevID: %ld, TVWallId %d.\n",
                    reason.c_str(), deviceId, tvWallId);
                return out;
            }
            WallKey key;
            // The decode comes first because it fills the key the clear needs; when it fails, the
            // clear is not tried. Either failure leaves the remembered windows as they were and
            // sends no notice.
            if (!decodeWallKey(compositeId, &key) || !ClearScreen(deviceId, key)) {
                Foundation::Log(Foundation::LogLevel::Info,
                                "[Debug][CTVWallZEKSDK::tvWallSplit] ClearScreen failed! DevID: %ld, TVWallId %d.\n",
                                deviceId, tvWallId);
                return out;
            }
            {
                // The platform's screen is empty from here on, so the remembered windows go now
                // and not after the open. If the open is refused, the entry then stays empty, as
                // the screen does.
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                if (PlatformScreenEntry* entry = self->Entry(compositeId))
                    entry->windows.clear();
            }
            // Rectangles beyond kZekMaxWindows are neither sent, remembered nor answered. The list
            // is not empty here, so openRecord gets the count of at least one that it asks for.
            const int n = static_cast<int>(std::min<std::size_t>(rects.size(), kZekMaxWindows));
            // The record is taken from this arena, so the arena has to stay in scope until the SDK
            // call has returned.
            CZekArena arena;
            ZEKSDK_TVWALL_OPEN_WINDOWS* record = openRecord(key, n, arena);
            if (!record) {
                out.answer = event;
                out.notice = UpdateStatus(deviceId, key.tvWallId);
                return out;
            }
            ZEKSDK_TVWALL_OPEN_WINDOW* windows = record->stuWindows;
            std::vector<WindowInfo_t> opened;
            // The index serves as both id and z-order: three rectangles become windows 0, 1 and 2
            // with z-orders 0, 1 and 2, so where they overlap a later rectangle lies above an
            // earlier one. Ids can start from 0 again because the screen was just cleared.
            for (int i = 0; i < n; ++i) {
                const PercentRect p = toPercent(rects[i]);
                placeWindow(&windows[i], p, i, i);
                opened.push_back(openedWindow(i, i, p));
            }
            const int result =
                ZEKSDK_TVWallOpenWindows(zekHandle(deviceId), record, ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(n));
            if (result == ZEKSDK_OK) {
                // The entry is looked up afresh, since the lock was free during the SDK call and
                // another wall may have been loaded meanwhile. If the screen is no longer there,
                // nothing is remembered, but the answer still lists the windows.
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                if (PlatformScreenEntry* entry = self->Entry(compositeId)) {
                    // Cleared once more because the entry found now need not be the one emptied
                    // above. The new entries carry neither source nor tour: a split leaves the
                    // windows showing nothing as far as the back end knows.
                    entry->windows.clear();
                    for (const auto& w : opened)
                        entry->windows.push_back(KnownWindow(w.windowId, w.zOrder, w.rect));
                }
                event.windows = opened;
            } else {
                // The answer goes out with an empty window list, which fits the screen: it was
                // cleared and nothing was opened on it.
                event.success = false;
                event.errorCode = static_cast<unsigned>(result);
                ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::tvWallSplit] tvWallSplit failed! \t DevID: %ld, TVWallId %d, "
                                  "errorCode: [%u].\n",
                                  deviceId, tvWallId, static_cast<unsigned>(result));
            }
            out.answer = event;
            // Sent after a refused open too, because the clear before it already changed the wall.
            out.notice = UpdateStatus(deviceId, tvWallId);
            return out;
        },
        deviceId, tvWallId, compositeId, rects, requestId);
}

// Makes room and opens in one request: the first rectangles move the given windows, the rest
// become new ones. With windowsToMove {4} and rectangles A, B, C, window 4 goes to A, and B and C
// open as new windows. Ids and z-orders are worked out on a copy of what is remembered, so the
// lock is free while the platform is asked.
int CTVWallZEKSDK::openWindow(long deviceId, const char* compositeId, int openCount, std::vector<int> windowsToMove,
                              std::vector<TVWallRect_t> rects, unsigned requestId)
{
    m_pSources->Forget(deviceId);
    // The platform needs no count of open windows: only the ids and places go.
    (void)openCount;
    // A new window takes the smallest id the screen's windows leave free, as
    // known before the platform is asked: opens on one screen go one at a
    // time, or two would pick the same id.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, const std::string& compositeId, const std::vector<int>& ids,
           const std::vector<TVWallRect_t>& rects, unsigned requestId) {
            Answered<ITVWall::OpenWindowEvent> out;
            ITVWall::OpenWindowEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            // Carries the ids the request named, whether or not their moves succeed; the windows
            // that did move are listed in event.windows.
            event.closedWindowIds = ids;
            event.openedSingly = true;
            event.belowLimit = true;
            event.requestId = requestId;
            self->PutOnWall(deviceId);
            WallKey key;
            const std::size_t k = ids.size(), m = rects.size();
            // A working copy for this task. It also takes in the windows moved and numbered below,
            // so a later pick sees the earlier ones before anything is written back to the entry.
            std::map<int, int> known; // window id -> z-order
            int z = 0;
            {
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                const PlatformScreenEntry* entry = self->Entry(compositeId);
                // At least one rectangle must be left over for a new window: two windows to move
                // with two rectangles is refused here, before any window has been moved. The
                // decode in the last term fills the key used for the open record and the notice.
                if (!self->HasScreens() || k >= m || !entry || !decodeWallKey(compositeId, &key)) {
                    out.answer = event; // nothing opened: the request is answered all the same
                    return out;
                }
                // Read under the same lock as the ids, so both describe one state of the screen.
                // Moved and new windows count up from this value.
                z = self->getMaxZOrder(compositeId);
                for (const auto& w : entry->windows)
                    known[w.windowId] = w.zOrder;
            }
            // The first rectangles are new places of the given windows, which come to the front.
            std::vector<KnownWindow> raised;
            // The i-th window takes the i-th rectangle, and each successful move takes the next
            // z-order. With a highest of 3 and windows 5 and 7, window 5 gets 4 and window 7 gets
            // 5; if the move of 5 is refused, 7 gets 4.
            for (std::size_t i = 0; i < k; ++i) {
                WindowRequest move = WindowRequest(TVWALL_OP_MOVE_WINDOW, ids[i]);
                const PercentRect p = move.place = toPercent(rects[i]);
                const int result = SendToWindow(deviceId, compositeId, move, &key);
                if (result != ZEKSDK_OK) {
                    ZEK_PRINT_AND_LOG(
                        "[Debug][CTVWallZEKSDK::openWindow] MoveWindow failed! \t DevID: %ld,strCompositeId "
                        "%s errorCode: [%u].\n",
                        deviceId, compositeId.c_str(), static_cast<unsigned>(result));
                    // A refused move is logged and skipped. The window keeps its remembered place
                    // and z-order, and the other moves and the open still go ahead.
                    continue;
                }
                ++z;
                event.windows.push_back(openedWindow(ids[i], z, p));
                // A moved window that was not remembered enters the map here, which keeps its id
                // from being given to a new window below.
                known[ids[i]] = z;
                raised.push_back(KnownWindow(ids[i], z, event.windows.back().rect));
            }
            if (!raised.empty()) {
                // The moves are written back before the open is tried, so they stay remembered
                // even if the platform refuses the new windows.
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                if (PlatformScreenEntry* entry = self->Entry(compositeId))
                    for (const auto& r : raised) {
                        // This known is the remembered window and hides the id map of the same
                        // name. Only place and z-order are changed, which keeps its source and
                        // tour; a window not remembered so far is added without either.
                        if (KnownWindow* known = entry->Find(r.windowId)) {
                            known->zOrder = r.zOrder; // moved and raised, showing what it showed
                            known->rect = r.rect;
                        } else
                            entry->windows.push_back(r);
                    }
            }
            // The other rectangles are new windows under the smallest free ids.
            const int n = static_cast<int>(std::min<std::size_t>(m - k, kZekMaxWindows));
            CZekArena arena;
            ZEKSDK_TVWALL_OPEN_WINDOWS* record = openRecord(key, n, arena);
            if (!record)
                return out;
            ZEKSDK_TVWALL_OPEN_WINDOW* windows = record->stuWindows;
            std::vector<WindowInfo_t> opened;
            // Not reset between windows: ids below it are taken already, so the search goes on
            // from where it stopped.
            int nextId = 0;
            // With ids 0, 1 and 3 in use and 3 as the highest z-order, two new windows get ids 2
            // and 4 and z-orders 4 and 5. Each id is entered in the map as it is given out, so the
            // next round cannot pick it again. Their rectangles start at index k, after those used
            // for the moves.
            for (int j = 0; j < n; ++j) {
                while (known.count(nextId))
                    ++nextId;
                known[nextId] = ++z;
                const PercentRect p = toPercent(rects[k + j]);
                placeWindow(&windows[j], p, nextId, z);
                opened.push_back(openedWindow(nextId, z, p));
            }
            const int result =
                ZEKSDK_TVWallOpenWindows(zekHandle(deviceId), record, ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(n));
            if (result == ZEKSDK_OK) {
                // Ids and z-orders were picked before the call, but the entry is looked up again,
                // as the wall may have been changed by a load in between. The new windows are
                // added behind those already there.
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                if (PlatformScreenEntry* entry = self->Entry(compositeId))
                    for (const auto& w : opened)
                        entry->windows.push_back(KnownWindow(w.windowId, w.zOrder, w.rect));
                // The answer lists the moved windows first and the new ones after them.
                event.windows.insert(event.windows.end(), opened.begin(), opened.end());
                event.success = true;
            } else {
                // The windows already moved stay in the event, so a failed answer can still carry
                // their new places.
                event.errorCode = static_cast<unsigned>(result);
                ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::openWindow] OpenWindows failed! \t DevID: %ld,strCompositeId "
                                  "%s errorCode: [%u].\n",
                                  deviceId, compositeId.c_str(), static_cast<unsigned>(result));
            }
            out.answer = event;
            // Sent whichever way the open went, since the moves before it may already have changed
            // the screen.
            out.notice = UpdateStatus(deviceId, key.tvWallId);
            return out;
        },
        deviceId, compositeId, windowsToMove, rects, requestId);
}

// The platform is asked first and the window forgotten only once it agreed, so a refusal leaves
// the remembered window in place. Closing frees the id for the next open: after closing 1 out of
// 0, 1 and 2, a new window gets 1 again.
int CTVWallZEKSDK::closeWindow(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    m_pSources->Forget(deviceId);
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            Answered<ITVWall::CloseWindowEvent> out;
            out.answer =
                FailedAnswer<ITVWall::CloseWindowEvent>(Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            WallKey key;
            const int result =
                SendToWindow(deviceId, compositeId, WindowRequest(TVWALL_OP_CLOSE_WINDOW, windowId), &key);
            // The failed answer prepared above goes out as it is, with error code 0, because no
            // SDK result exists.
            if (result == kNoPlatformKey)
                return out;
            if (result != ZEKSDK_OK) {
                ZEK_PRINT_AND_LOG(
                    "[Debug][CTVWallZEKSDK::closeWindow] CloseWindow failed! \t DevID: %ld,strCompositeId "
                    "%s errorCode: [%u].\n",
                    deviceId, compositeId.c_str(), static_cast<unsigned>(result));
                out.answer->errorCode = static_cast<unsigned>(result);
                return out;
            }
            {
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                if (PlatformScreenEntry* entry = self->Entry(compositeId)) {
                    std::vector<KnownWindow>& windows = entry->windows;
                    // A window that was not remembered simply matches nothing, and the close still
                    // counts as done. The other windows keep their z-orders, so gaps in the
                    // numbering are normal.
                    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                                 [&](const KnownWindow& w) { return w.windowId == windowId; }),
                                  windows.end());
                }
            }
            out.answer->success = true;
            out.notice = UpdateStatus(deviceId, key.tvWallId);
            return out;
        },
        deviceId, compositeId, windowId, requestId);
}

// Changes a window's place but not its remembered z-order, unlike the moves inside openWindow,
// which also raise. A null rectangle ends the call before a task exists, so no answer follows for
// that requestId.
int CTVWallZEKSDK::moveWindow(long deviceId, const char* compositeId, int windowId, const TVWallRect_t* rect,
                              unsigned requestId)
{
    if (!rect)
        return 0; // no place to go: nothing is scheduled
    // A drag's moves keep their order: the platform ends where the last one put it.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, const std::string& compositeId, int windowId, const TVWallRect_t& rect,
           unsigned requestId) {
            Answered<ITVWall::MoveWindowEvent> out;
            out.answer =
                FailedAnswer<ITVWall::MoveWindowEvent>(Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            WallKey key;
            WindowRequest move = WindowRequest(TVWALL_OP_MOVE_WINDOW, windowId);
            move.place = toPercent(rect);
            const int result = SendToWindow(deviceId, compositeId, move, &key);
            // Without a platform key there is neither an SDK code to report nor a decoded wall id
            // to log, so that case keeps error code 0 and passes on to the common failure branch
            // below.
            if (result != ZEKSDK_OK && result != kNoPlatformKey) {
                out.answer->errorCode = static_cast<unsigned>(result);
                Foundation::Log(Foundation::LogLevel::Info,
                                "[Debug][CTVWallZEKSDK::moveWindow] moveWindow failed! DevID: %ld, TVWallId %d, "
                                "iSubTvIndex: %d, iRet: %d.\n",
                                deviceId, key.tvWallId, windowId, result);
            }
            // Taken after the SDK call and held to the end of the task: both the failure branch,
            // which reads the remembered place, and the success branch, which replaces it, use the
            // entry.
            std::lock_guard<std::mutex> lock(self->m_stateMutex);
            PlatformScreenEntry* entry = self->Entry(compositeId);
            KnownWindow* known = entry ? entry->Find(windowId) : nullptr;
            if (result != ZEKSDK_OK) {
                // The platform keeps the window where it last took it.
                out.answer->rectKnown = known != nullptr;
                // A refused drag is thus answered with the place the window still has. When the
                // window is not remembered, rectKnown is false and the rectangle says nothing.
                if (known)
                    out.answer->rect = known->rect;
                return out;
            }
            // Stores the caller's own rectangle, not one converted back from the percentages. A
            // window the back end does not remember was moved all the same, so the answer is still
            // a success.
            if (known)
                known->rect = rect;
            out.answer->success = true;
            out.answer->rect = rect;
            out.notice = UpdateStatus(deviceId, key.tvWallId);
            return out;
        },
        deviceId, compositeId, windowId, rect, requestId);
}

// Raises a window on the platform and then in the remembered order. The answer carries the
// z-orders of the screen's remembered windows, not just the raised one, and on a refusal that list
// is the unchanged order.
int CTVWallZEKSDK::setWindowTop(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            Answered<ITVWall::SetWindowTopEvent> out;
            out.answer =
                FailedAnswer<ITVWall::SetWindowTopEvent>(Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            WallKey key;
            const int result = SendToWindow(deviceId, compositeId, WindowRequest(TVWALL_OP_WINDOW_TOP, windowId), &key);
            if (result != ZEKSDK_OK && result != kNoPlatformKey) {
                out.answer->errorCode = static_cast<unsigned>(result);
                Foundation::Log(Foundation::LogLevel::Info,
                                "[Debug][CTVWallZEKSDK::setWindowTop] setWindowTop failed! DevID: %ld, TVWallId %d, "
                                "iSubTvIndex: %d, iRet: %d.\n",
                                deviceId, key.tvWallId, windowId, result);
            }
            std::lock_guard<std::mutex> lock(self->m_stateMutex);
            PlatformScreenEntry* entry = self->Entry(compositeId);
            if (result == ZEKSDK_OK) {
                // The window goes above the highest of its screen as known now.
                const int z = self->getMaxZOrder(compositeId);
                // The highest value includes the window itself: with orders 0, 1 and 2, raising
                // the window at 1 gives it 3, and raising the one already at 2 gives it 3 as well.
                // The others are not renumbered, so the values grow with gaps and only their order
                // matters.
                if (KnownWindow* raised = entry ? entry->Find(windowId) : nullptr)
                    raised->zOrder = z + 1;
                out.answer->success = true;
                out.notice = UpdateStatus(deviceId, key.tvWallId);
            }
            // Refused, the screen keeps the order it had.
            if (entry)
                out.answer->zOrders = entry->ZOrders();
            return out;
        },
        deviceId, compositeId, windowId, requestId);
}

// Binds the sources by sending a nested record beside the operation: a list with one item, holding
// one screen, holding one window, which points to the source records. Operation and record must
// name the same window, so both are built from the same key and windowId.
int CTVWallZEKSDK::SetWindowSource(long deviceId, const WallKey& key, int windowId,
                                   const std::vector<TourSource_t>& sources, bool keepTouring)
{
    // Holds the nested records, which point to one another, so it must outlive the SendOperation
    // call that reads them.
    CZekArena arena;
    ZEKSDK_TVWALL_MAP_LIST list;
    ZEKSDK_TVWALL_MAP_ITEM* item = singleItemList(&list, arena, key.tvWallId, 0, 1);
    ZEKSDK_TVWALL_WND_INFO* window = arena.Array<ZEKSDK_TVWALL_WND_INFO>(1, nullptr);
    const int n = static_cast<int>(std::min<std::size_t>(sources.size(), kZekMaxSources));
    ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* records = arena.Array<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>(n, nullptr);
    // For an empty source list a null records pointer is no failure, as there is nothing to store;
    // hence the test of n.
    if (!item || !window || (n > 0 && !records))
        return -1;
    UTIL::CUtil::memcpy_x(item->szName, "WindowSource");
    ZEKSDK_TVWALL_SCREEN_INFO* screen = item->pScreens;
    fillScreenRecord(screen, key);
    screen->nWindowCount = 1;
    screen->uiTotal = 1;
    screen->pWindows = window;
    window->nWindowId = windowId;
    window->nMode = 2;
    for (int i = 0; i < n; ++i)
        fillVideoSource(&records[i], sources[i]);
    window->uiVideoSourceNum = static_cast<uint32_t>(n);
    window->pVideoSources = records;

    const int result = SendOperation(deviceId, windowOperation(TVWALL_OP_SET_SOURCE, key, windowId), &list);
    if (result != ZEKSDK_OK) {
        ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::SetWindowSource] SetWindowSource failed! \t DevID: %ld, TVWallId %d, "
                          "ScreenId %d, WindowId %d, errorCode: [%u].\n",
                          deviceId, key.tvWallId, key.screenId, windowId, static_cast<unsigned>(result));
        return result;
    }
    // Binding several sources starts them touring, so the stop can only follow a successful bind.
    // One source needs no stop, whatever keepTouring says.
    if (sources.size() > 1 && !keepTouring) {
        // Several sources bound without touring: the window shows the first.
        const int stopped = SendOperation(deviceId, windowOperation(TVWALL_OP_STOP_TOUR, key, windowId));
        // A refused stop is logged but not returned: the sources are bound by then, and the result
        // tells the callers whether to remember them.
        if (stopped != ZEKSDK_OK)
            ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::SetWindowSource] StopWindowTour failed! \t DevID: %ld, TVWallId "
                              "%d, ScreenId %d, WindowId %d, errorCode: [%u].\n",
                              deviceId, key.tvWallId, key.screenId, windowId, static_cast<unsigned>(stopped));
    }
    return 0;
}

// Needs no nested record, as the operation itself names the window to clear.
int CTVWallZEKSDK::ClearWindowSource(long deviceId, const WallKey& key, int windowId)
{
    const int result = SendOperation(deviceId, windowOperation(TVWALL_OP_CLEAR_SOURCE, key, windowId));
    if (result != ZEKSDK_OK) {
        ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::ClearWindowSource] ClearWindowSource failed! \t DevID: %ld, TVWallId "
                          "%d, ScreenId %d, WindowId %d, errorCode: [%u].\n",
                          deviceId, key.tvWallId, key.screenId, windowId, static_cast<unsigned>(result));
    }
    return result;
}

// One entry for binding and clearing: source->enabled decides which. The generation of the
// device's sources is read when the request is made, not when its task runs, and is handed to
// Wrote once the platform has taken the change. A null source ends the call with no task and no
// answer.
int CTVWallZEKSDK::setWindowSource(long deviceId, const char* compositeId, int windowId, const WindowSource_t* source,
                                   unsigned requestId)
{
    if (!source)
        return 0; // no source to bind or clear: nothing is scheduled
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, const std::string& compositeId, int windowId,
           const WindowSource_t& source, unsigned long generation, unsigned requestId) {
            Answered<ITVWall::GetWindowSourceEvent> out;
            ITVWall::GetWindowSourceEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.windowId = windowId;
            event.afterSet = true;
            event.success = true;
            event.requestId = requestId;
            WallKey key;
            // Three outcomes share one result: no platform key, a bind or a clear. The false for
            // keepTouring has no effect here, since a single source never tours.
            const int result = !decodeWallKey(compositeId, &key)
                                   ? kNoPlatformKey
                                   : source.enabled ? SetWindowSource(deviceId, key, windowId, {source.platform}, false)
                                                    : ClearWindowSource(deviceId, key, windowId);
            if (result != ZEKSDK_OK) {
                // The platform is not asked what the window shows now.
                event.success = false;
                // Tells the receiver not to read the event's source as what the window shows; the
                // remembered source is left unchanged too.
                event.sourceKnown = false;
                event.errorCode = ReasonCode(result);
                out.answer = event;
                return out;
            }
            // Reported only after the platform agreed: a list of one for a bind, an empty list for
            // a clear.
            self->m_pSources->Wrote(deviceId, generation, compositeId, windowId,
                                    source.enabled ? std::vector<TourSource_t>{source.platform}
                                                   : std::vector<TourSource_t>());
            {
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                if (KnownWindow* known = self->Known(compositeId, windowId)) {
                    // A single source or a clear ends any tour the window had, so the remembered
                    // tour must go with it. Otherwise the window would still be remembered with
                    // the old list.
                    known->source = source;
                    known->tour.clear();
                }
            }
            event.source = source;
            out.answer = event;
            out.notice = UpdateStatus(deviceId, key.tvWallId);
            return out;
        },
        deviceId, compositeId, windowId, source, m_pSources->Generation(deviceId), requestId);
}

// Binds a list of sources through the same SetWindowSource as a single one. With keepTouring false
// the list is still bound and remembered, but the tour is stopped again.
int CTVWallZEKSDK::setWindowTour(long deviceId, const char* compositeId, int windowId,
                                 std::vector<WindowSource_t> tourSources, bool keepTouring, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK* self, long deviceId, const std::string& compositeId, int windowId,
           const std::vector<WindowSource_t>& tour, bool keepTouring, unsigned long generation, unsigned requestId) {
            Answered<ITVWall::GetWindowTourSourceEvent> out;
            // Refused or not sent (an empty list is nothing a platform takes):
            // the window keeps what it had, which is not read here.
            out.answer = FailedAnswer<ITVWall::GetWindowTourSourceEvent>(
                Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            out.answer->afterSet = true;
            out.answer->listKnown = false;
            WallKey key;
            // Must come before the bind: an empty list would reach SetWindowSource as zero
            // sources, and tour.front() below needs at least one.
            if (tour.empty() || !decodeWallKey(compositeId, &key))
                return out;
            std::vector<TourSource_t> sources;
            // The platform is sent the platform part of each source, while the answer returns the
            // full entries the caller gave.
            for (const auto& s : tour)
                sources.push_back(s.platform);
            const int result = SetWindowSource(deviceId, key, windowId, sources, keepTouring);
            if (result != ZEKSDK_OK) {
                out.answer->errorCode = ReasonCode(result);
                return out;
            }
            self->m_pSources->Wrote(deviceId, generation, compositeId, windowId, sources);
            {
                std::lock_guard<std::mutex> lock(self->m_stateMutex);
                if (KnownWindow* known = self->Known(compositeId, windowId)) {
                    // The first source stands for the window's current one, and the whole list is
                    // kept beside it, so both are replaced together under one lock.
                    known->source = tour.front();
                    known->tour = sources;
                }
            }
            out.answer->success = true;
            out.answer->listKnown = true;
            out.answer->source = tour.front();
            out.answer->tourSources = tour;
            out.notice = UpdateStatus(deviceId, key.tvWallId);
            return out;
        },
        deviceId, compositeId, windowId, tourSources, keepTouring, m_pSources->Generation(deviceId), requestId);
}

// Starts or stops a tour already bound to the window: no sources go with the operation, and the
// remembered tour stays as it is, also when stopped. The task returns the event alone, without a
// wall notice.
int CTVWallZEKSDK::enableWindowTour(long deviceId, const char* compositeId, int windowId, bool enable,
                                    unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK*, long deviceId, const std::string& compositeId, int windowId, bool enable,
           unsigned requestId) {
            auto event = FailedAnswer<ITVWall::EnableWindowTourEvent>(
                Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            // Both fields carry the state asked for, also in a failed answer, so success has to be
            // read with them.
            event.enable = enable;
            event.value = enable;
            WallKey key;
            const int result =
                SendToWindow(deviceId, compositeId,
                             WindowRequest(enable ? TVWALL_OP_START_TOUR : TVWALL_OP_STOP_TOUR, windowId), &key);
            if (result != ZEKSDK_OK) {
                // Without a platform key the wall and screen ids were not decoded, so there is
                // nothing meaningful to log.
                if (result != kNoPlatformKey)
                    ZEK_PRINT_AND_LOG("[Debug][CTVWallZEKSDK::enableWindowTour] enableWindowTour failed! \t DevID: "
                                      "%ld, TVWallId %d, ScreenId %d, WindowId %d, bEnable %d, errorCode: [%u].\n",
                                      deviceId, key.tvWallId, key.screenId, windowId, enable ? 1 : 0,
                                      static_cast<unsigned>(result));
                event.errorCode = ReasonCode(result);
                return event;
            }
            event.success = true;
            return event;
        },
        deviceId, compositeId, windowId, enable, requestId);
}

// Switches one window's sound on the platform. The state is not kept with the remembered windows,
// so after this answer the back end holds no record of it here.
int CTVWallZEKSDK::setAudioStatus(long deviceId, const char* compositeId, int windowId, bool on, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallZEKSDK*, long deviceId, const std::string& compositeId, int windowId, bool on, unsigned requestId) {
            Answered<ITVWall::AudioStatusEvent> out;
            // The event is addressed to the screen, not to a window: which window changed shows
            // only in its windows list, and that stays empty on failure.
            out.answer = FailedAnswer<ITVWall::AudioStatusEvent>(Asked::Block(deviceId, compositeId, requestId), 0);
            out.answer->afterSet = true;
            WallKey key;
            WindowRequest audio = WindowRequest(TVWALL_OP_AUDIO, windowId);
            audio.audio = on;
            const int result = SendToWindow(deviceId, compositeId, audio, &key);
            if (result != ZEKSDK_OK) {
                if (result != kNoPlatformKey)
                    out.answer->errorCode = static_cast<unsigned>(result);
                return out;
            }
            out.answer->success = true;
            // Lists just the window that was switched; it says nothing about the sound of the
            // others on the screen.
            out.answer->windows.push_back(WindowAudio{windowId, on});
            out.notice = UpdateStatus(deviceId, key.tvWallId);
            return out;
        },
        deviceId, compositeId, windowId, on, requestId);
}

} // namespace Panolink
