// Splits and windows of a decoder's screen blocks: split modes, a free grid
// of windows, opening (with the decoder's window limit), closing, moving and
// stacking windows, reading a block's windows, and the output numbers.
#include "TVWallNetSDK.h"

#include "../FailedAnswer.h"
#include "NetLimits.h"
#include "NetLog.h"
#include "NetRecords.h"
#include "ReusedRecords.h"
#include "VendorArray.h"

#include <foundation/Log.h>
#include <services/devicemgr/DeviceCodes.h>
#include <vqnetsdk/VqNetErrors.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>
#include <memory>
#include <optional>

using Foundation::LogLevel;

namespace Panolink {

namespace {

VQ_RECT RecordOf(const TVWallRect_t& r)
{
    return VQ_RECT{r.left, r.top, r.right, r.bottom};
}

// The split modes a page offers: window counts up to 64 and the free layout.
int splitModeFromCaps(int code)
{
    // Zero means not offered, and getScreenSplitCaps drops it: 16 comes back as 16, 8 as 0. The
    // set differs from that of gridWindowCount, which takes 144 but not the free layout.
    switch (code) {
    case 1:
    case 4:
    case 9:
    case 16:
    case 25:
    case 36:
    case 64:
    case VQ_SPLIT_MODE_FREE:
        return code;
    default:
        return 0;
    }
}

// Window counts a block can be laid out in as one grid; 0 for any other.
int gridWindowCount(int n)
{
    // The accepted counts are squares, but not every square is accepted: 16 and 144 (12 by 12)
    // pass, 49 gives 0. openWindow takes a 0 as the sign to open separate windows instead of a
    // grid.
    switch (n) {
    case 1:
    case 4:
    case 9:
    case 16:
    case 25:
    case 36:
    case 64:
    case 144:
        return n;
    default:
        return 0;
    }
}

// Raises or lowers a window, answering with every window's z-order
// afterwards; refused, or without room for the z-order entries, with its
// failure and no order.
template <typename Event>
Event RestackAnswer(int channel, const Asked& asked, bool raise)
{
    const long deviceId = asked.deviceId;
    const int windowId = asked.windowId;
    // Starts as a failure with code 0 and is corrected as the work proceeds. The early return for
    // missing room leaves both as they are, since no request was sent.
    auto event = FailedAnswer<Event>(asked, 0);
    VendorArray<VQ_WND_ZORDER> entries(NetRoom::kWindows);
    if (!entries.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_WND_ZORDER[stuOutParam.nMaxWndCount] failed\n");
        return event;
    }
    SizeEach(entries);
    // Raising and lowering are the same split operation; the last field carries the direction. out
    // points into entries, so both have to live until the call returns.
    VQ_IN_SPLIT_SET_TOP_WINDOW in{sizeof(VQ_IN_SPLIT_SET_TOP_WINDOW), channel, 0, windowId,
                                  raise ? VQ_WINDOW_RAISE : VQ_WINDOW_LOWER};
    VQ_OUT_SPLIT_SET_TOP_WINDOW out{sizeof(VQ_OUT_SPLIT_SET_TOP_WINDOW), entries.get(), NetRoom::kWindows, 0};
    if (!VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_SET_TOP_WINDOW, &in, &out, NetWait::kCall)) {
        event.errorCode = LastErrorCode();
        return event;
    }
    event.success = true;
    // The count from the device is limited to the room offered before it indexes entries. The
    // order of the reply is kept; nothing is sorted by nZOrder.
    const int count = Bounded(out.nRetWndCount, NetRoom::kWindows);
    for (int i = 0; i < count; ++i)
        event.zOrders.push_back(WindowZOrder{entries[i].nWindowID, entries[i].nZOrder});
    return event;
}

} // namespace

// ---- machinery ---------------------------------------------------------------

bool CTVWallNetSDK::isVideoWallController(long deviceId) const
{
    // FindDevice yields a weak reference; locking it keeps the device alive while its class is
    // read. A device that is unknown or already gone gives false, so openWindow does not count it
    // as a controller and may choose the grid.
    const std::shared_ptr<DeviceMgr::IDevice> device = m_pDevices->FindDevice(deviceId).lock();
    return device && device->GetDeviceClass() == DeviceMgr::DEVICE_CLASS_BIGSCREEN;
}

int CTVWallNetSDK::readBlockWindows(long deviceId, const std::string& compositeId, int capacity,
                                    std::vector<WindowInfo_t>* windows)
{
    // The capacity asked for is limited to NetRoom::kWindows. The limited value sizes the records,
    // is given to the device as its maximum and bounds the returned count, so these three uses
    // have to stay the same number.
    const int room = Bounded(capacity, NetRoom::kWindows);
    ReusedRecords<VQ_SPLIT_WINDOW> records(static_cast<std::size_t>(room));
    if (!records.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_SPLIT_WINDOW[stuOutParam.stuScene.nMaxWndCount] failed\n");
        return -1;
    }
    SizeWindowRecords(records.get(), records.size());
    VQ_IN_SPLIT_GET_WINDOWS in{sizeof(VQ_IN_SPLIT_GET_WINDOWS), getCompositeChannel(deviceId, compositeId),
                               compositeId.c_str()};
    VQ_OUT_SPLIT_GET_WINDOWS out{};
    out.dwSize = sizeof out;
    out.stuScene.dwSize = sizeof out.stuScene;
    out.stuScene.pWindows = records.get();
    out.stuScene.nMaxWndCount = room;
    if (!VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_GET_WINDOWS, &in, &out, NetWait::kCall))
        return -1;
    const int count = Bounded(out.stuScene.nRetWndCount, room);
    // Appends in the order of the reply without clearing windows first. Both failure returns come
    // earlier, so a failed read adds nothing.
    for (int i = 0; i < count; ++i)
        windows->push_back(WindowOfBlockRead(records[i]));
    return 0;
}

unsigned CTVWallNetSDK::openBlockWindows(long deviceId, const std::string& compositeId, int capacity,
                                         const std::vector<TVWallRect_t>& rects, std::vector<WindowInfo_t>* windows)
{
    std::vector<VQ_RECT> requested;
    for (const TVWallRect_t& rect : rects)
        requested.push_back(RecordOf(rect));
    const int room = Bounded(capacity, NetRoom::kWindows);
    VendorArray<VQ_SPLIT_WINDOW_INFO> opened(room);
    if (!opened.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_SPLIT_WINDOW_INFO[stuOutParam.nMaxWindowCount] failed\n");
        // This helper returns 0 or an error code, unlike those that return -1 and leave the caller
        // to fetch LastErrorCode. With no SDK call made there is no code to pass on, so -1 goes
        // out as unsigned, 4294967295 with 32-bit integers; being non-zero, it counts as a failure
        // in openWindow.
        return static_cast<unsigned>(-1);
    }
    SizeEach(opened);
    // No channel is looked up here: the block goes by its composite id alone. The request points
    // into compositeId and requested, so neither may change or go away before the call returns.
    VQ_IN_SPLIT_OPEN_WINDOWS in{sizeof(VQ_IN_SPLIT_OPEN_WINDOWS),
                                0,
                                compositeId.c_str(),
                                static_cast<int32_t>(requested.size()),
                                requested.data(),
                                0};
    VQ_OUT_SPLIT_OPEN_WINDOWS out{sizeof(VQ_OUT_SPLIT_OPEN_WINDOWS), opened.get(), room, 0};
    if (!VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_OPEN_WINDOWS, &in, &out, NetWait::kCall))
        return LastErrorCode();
    // Three limits apply: the device's count, the room, and the number of rectangles, because
    // rects[i] is read for each window. With room 8, three rectangles and a reported count of 5,
    // three windows are taken.
    const int count = Bounded(out.nRetWindowCount, std::min(room, static_cast<int>(rects.size())));
    for (int i = 0; i < count; ++i) {
        WindowInfo_t window;
        window.windowId = opened[i].nWindowID;
        window.name = FieldText(opened[i].szWndName);
        window.zOrder = opened[i].nZOrder;
        // The rectangle is the one asked for, paired by position: the first returned window gets
        // the first rectangle. openWindow later replaces it with the decoder's own when the
        // read-back finds the window.
        window.rect = rects[i];
        windows->push_back(std::move(window));
    }
    return 0;
}

unsigned CTVWallNetSDK::openBlockGrid(long deviceId, const std::string& compositeId, int firstClosed, int count,
                                      std::vector<WindowInfo_t>* windows)
{
    // An array of one, so that the reply gets the same allocation check and sizing step as the
    // lists elsewhere.
    VendorArray<VQ_OUT_SPLIT_OPEN_GRID> out(1);
    if (!out.ok()) {
        Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) VQ_OUT_SPLIT_OPEN_GRID failed\n");
        return static_cast<unsigned>(-1);
    }
    SizeEach(out);
    VQ_IN_SPLIT_OPEN_GRID in{sizeof(VQ_IN_SPLIT_OPEN_GRID), getCompositeChannel(deviceId, compositeId), firstClosed,
                             count};
    if (!VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_OPEN_GRID, &in, out.get(), NetWait::kCall))
        return LastErrorCode();
    const int returned = Bounded(out[0].nRetWindowCount, NetRoom::kGridWindows);
    for (int i = 0; i < returned; ++i) {
        const VQ_SPLIT_GRID_WINDOW& entry = out[0].stuWindows[i];
        // rect stays at its default, since none is taken from the grid reply. openWindow supplies
        // it, from the read-back or, if that fails, from the requested rectangles.
        WindowInfo_t window;
        window.windowId = entry.nWindowID;
        window.zOrder = entry.nZOrder;
        window.name = FieldText(entry.szWndName);
        windows->push_back(std::move(window));
    }
    return 0;
}

int CTVWallNetSDK::closeBlockWindow(long deviceId, const std::string& compositeId, int windowId)
{
    VQ_IN_SPLIT_CLOSE_WINDOW in{sizeof(VQ_IN_SPLIT_CLOSE_WINDOW), getCompositeChannel(deviceId, compositeId), windowId,
                                0};
    VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
    // The reason for a refusal is not passed on: openWindow and closeWindow read LastErrorCode
    // straight afterwards, and no SDK call may be put in between.
    return VQNET_CloseSplitWindow(deviceId, &in, &out, NetWait::kCall) ? 0 : -1;
}

int CTVWallNetSDK::setBlockWindowRect(long deviceId, const std::string& compositeId, int windowId,
                                      const TVWallRect_t& rect)
{
    VQ_IN_SPLIT_SET_WINDOW_RECT in{sizeof(VQ_IN_SPLIT_SET_WINDOW_RECT), getCompositeChannel(deviceId, compositeId),
                                   windowId, RecordOf(rect), 0};
    VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
    return VQNET_SetSplitWindowRect(deviceId, &in, &out, NetWait::kCall) ? 0 : -1;
}

int CTVWallNetSDK::getBlockWindowRect(long deviceId, const std::string& compositeId, int windowId, TVWallRect_t* rect)
{
    VQ_IN_SPLIT_GET_WINDOW_RECT in{sizeof(VQ_IN_SPLIT_GET_WINDOW_RECT), getCompositeChannel(deviceId, compositeId),
                                   windowId};
    VQ_OUT_SPLIT_GET_WINDOW_RECT out{};
    out.dwSize = sizeof out;
    // The rectangle is written on success alone, so the event in moveWindow keeps its initial one
    // after a failure.
    if (!VQNET_GetSplitWindowRect(deviceId, &in, &out, NetWait::kCall))
        return -1;
    *rect = RectOf(out.stuRect);
    return 0;
}

int CTVWallNetSDK::setBlockSplitMode(long deviceId, const std::string& compositeId, int splitMode)
{
    VQ_SPLIT_MODE_INFO mode{sizeof(VQ_SPLIT_MODE_INFO), splitMode, 0, 1};
    return VQNET_SetSplitMode(deviceId, getCompositeChannel(deviceId, compositeId), &mode, NetWait::kCall) ? 0 : -1;
}

// ---- operations --------------------------------------------------------------

int CTVWallNetSDK::getScreenSplitCaps(long deviceId, const char* compositeId)
{
    // Post is used here rather than PostOnBlock, and no request id is taken: the event identifies
    // the block by device and composite id.
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId,
           const std::string& compositeId) -> std::optional<ITVWall::GetScreenSplitCaps> {
            VQ_SPLIT_CAPS caps{};
            caps.dwSize = sizeof caps;
            // A refused query gives an empty optional in place of an event with an error code.
            if (!VQNET_GetSplitCaps(deviceId, self->getCompositeChannel(deviceId, compositeId), &caps, NetWait::kCall))
                return std::nullopt;
            ITVWall::GetScreenSplitCaps event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            // The count is bounded before nModes is indexed, and a mode that maps to 0 is left
            // out. For modes 1, 8 and 16 the event lists 1 and 16.
            const int count = Bounded(caps.nModeCount, VQ_MAX_SPLIT_MODES);
            for (int i = 0; i < count; ++i)
                if (const int mode = splitModeFromCaps(caps.nModes[i]))
                    event.splitModes.push_back(mode);
            return event;
        },
        deviceId, compositeId);
}

int CTVWallNetSDK::setScreenSplitMode(long deviceId, const char* compositeId, int splitMode)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId,
           int splitMode) -> std::optional<ITVWall::SetScreenSplitMode> {
            // Only an accepted change produces an event, and its splitMode is the one requested,
            // not one read back.
            if (self->setBlockSplitMode(deviceId, compositeId, splitMode) != 0)
                return std::nullopt;
            ITVWall::SetScreenSplitMode event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.splitMode = splitMode;
            return event;
        },
        deviceId, compositeId, splitMode);
}

int CTVWallNetSDK::displayOutputScreen(long deviceId, bool show)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK*, long deviceId, bool show) {
            VQ_CTRL_OUTPUT_NUMBER request = {};
            request.dwSize = sizeof request;
            request.bShow = show ? 1 : 0;
            ITVWall::DisplayOutputScreenEvent event;
            // Exactly 1 is success. The log line below is written for failures alone, which is why
            // its result argument is the constant false.
            event.success = VQNET_ControlDevice(deviceId, VQ_CTRL_SHOW_OUTPUT_NUMBER, &request, NetWait::kCall) == 1;
            event.errorCode = event.success ? 0 : LastErrorCode();
            event.deviceId = deviceId;
            event.show = show;
            if (!event.success)
                Foundation::Log(
                    Foundation::LogLevel::Info,
                    "[Debug][CTVWallNetSDK::displayOutputScreen] return %s, DevID: %ld,show %d errorCode: [%u].\n",
                    TrueFalse(false), deviceId, show ? 1 : 0, event.errorCode);
            return event;
        },
        deviceId, show);
}

int CTVWallNetSDK::tvWallSplit(long deviceId, int tvWallId, const char* compositeId, std::vector<TVWallRect_t> rects,
                               unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, int tvWallId, const std::string& compositeId,
           const std::vector<TVWallRect_t>& rects, unsigned requestId) {
            const int count = static_cast<int>(rects.size());
            // VQ_ERR_INVALID_PARAM is the code for an empty rectangle list, the one case that
            // returns before a write. With rectangles, the code is replaced after writeWallScene.
            ITVWall::TvWallSplitEvent event = FailedAnswer<ITVWall::TvWallSplitEvent>(
                Asked::Block(deviceId, compositeId, requestId), static_cast<unsigned>(VQ_ERR_INVALID_PARAM));
            if (rects.empty()) {
                Foundation::Log(LogLevel::Info,
                                "[Debug tvWallSplit][CTVWallNetSDK::tvWallSplit] No SplitWindow! \t DevID: "
                                "%ld,tvwallId: %d strCompositeId %s.\n",
                                deviceId, tvWallId, compositeId.c_str());
                event.windowsKnown = false;
                return event;
            }
            // The block alone, freely laid out as the rectangles, windows 0 up
            // without sources.
            TVWallScene_t grid;
            grid.compositeId = compositeId;
            for (int j = 0; j < count; ++j) {
                WindowInfo_t window;
                // Three rectangles become windows 0, 1 and 2 with matching z-orders, so the order
                // of rects sets both.
                window.windowId = j;
                window.zOrder = j;
                window.rect = rects[j];
                grid.windows.push_back(window);
            }
            // The list passed holds just this block. Lack of memory answers at once with what is
            // known so far; a write that was refused still goes on to read what the block shows.
            const SceneWrite written = self->writeWallScene(deviceId, tvWallId, {grid});
            // Read before readWallScene, whose own SDK calls could replace the code.
            event.errorCode = written == SceneWrite::Written ? 0 : LastErrorCode();
            if (written == SceneWrite::NoMemory)
                return event;

            std::vector<TVWallScene_t> scenes;
            // The wall is read as a whole and this block picked from it afterwards. If the read
            // fails, success remains false even for an accepted write. The code of a refusal is
            // kept; after an accepted write the code of the read is reported.
            if (self->readWallScene(deviceId, tvWallId, &scenes) != 0) {
                Foundation::Log(LogLevel::Info,
                                "[Debug GetTVWallScene][CTVWallNetSDK::tvWallSplit] GetTVWallScene failed! \t DevID: "
                                "%ld,tvwallId %d WndCount: %d.\n",
                                deviceId, tvWallId, count);
                // The windows the block shows now are unknown: read again.
                if (written == SceneWrite::Written)
                    event.errorCode = LastErrorCode();
                event.windowsKnown = false;
                return event;
            }
            // Whether the device took the split, with the windows it now shows.
            event.success = written == SceneWrite::Written;
            // If the scenes read do not include the block, windows stays empty while success still
            // reports the write.
            auto scene = std::find_if(scenes.begin(), scenes.end(),
                                      [&](const TVWallScene_t& s) { return s.compositeId == compositeId; });
            if (scene != scenes.end())
                event.windows = std::move(scene->windows);
            return event;
        },
        deviceId, tvWallId, compositeId, rects, requestId);
}

int CTVWallNetSDK::openWindow(long deviceId, const char* compositeId, int openCount, std::vector<int> windowsToClose,
                              std::vector<TVWallRect_t> windowsToOpen, unsigned requestId)
{
    // Every open is answered, refused or not: the page holds a dropped camera
    // for the window until the answer of its own request comes.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int openCount,
           const std::vector<int>& toClose, const std::vector<TVWallRect_t>& rects, unsigned requestId) {
            ITVWall::OpenWindowEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.closedWindowIds = toClose;
            // Both flags are corrected below: openedSingly for a grid, belowLimit when the decoder
            // reports its window limit.
            event.openedSingly = true;
            event.belowLimit = true;
            event.requestId = requestId;
            const int count = static_cast<int>(rects.size());
            // Room for the new windows plus openCount more: four rectangles with openCount 9 ask
            // for 13. The helpers that receive it limit it to NetRoom::kWindows.
            const int capacity = count + openCount;

            unsigned code = 0;
            // A grid needs a window to replace, a count gridWindowCount accepts, and a device that
            // is not a video wall controller. Closing window 5 for four rectangles gives a grid in
            // its place; for three rectangles window 5 is closed and three separate windows are
            // opened. The controller check comes last, so the device is looked up only if the
            // first two conditions hold.
            if (!toClose.empty() && gridWindowCount(count) != 0 && !self->isVideoWallController(deviceId)) {
                // The closed window's place becomes one grid of the new windows.
                event.openedSingly = false;
                // No separate close is sent on this path; the id of the window to replace goes
                // into the grid request.
                code = self->openBlockGrid(deviceId, compositeId, toClose.front(), count, &event.windows);
            } else {
                // Closing stops at the first refusal, and then nothing is opened. For windows 3, 4
                // and 5 with 4 refused, window 3 is gone, 5 was not tried, and the answer carries
                // the error code for 4.
                for (int windowId : toClose)
                    if (self->closeBlockWindow(deviceId, compositeId, windowId) != 0) {
                        event.errorCode = LastErrorCode();
                        Foundation::Log(LogLevel::Info,
                                        "[Debug OpenWindow][CTVWallNetSDK::openWindow] CloseWindow failed! \t DevID: "
                                        "%ld,strCompositeId %s iWindowID: %d.\n",
                                        deviceId, compositeId.c_str(), windowId);
                        return event; // the windows closed before stay closed
                    }
                code = self->openBlockWindows(deviceId, compositeId, capacity, rects, &event.windows);
            }
            if (code != 0) {
                Foundation::Log(LogLevel::Info,
                                "[Debug OpenWindow][CTVWallNetSDK::openWindow] OpenWindow failed! \t DevID: "
                                "%ld,strCompositeId %s errorCode: [%u].\n",
                                deviceId, compositeId.c_str(), code);
                event.windows.clear();
                event.errorCode = code;
                // False for the window limit alone; other failures leave belowLimit true, so the
                // receiver can tell a reached limit from other refusals.
                event.belowLimit = code != static_cast<unsigned>(VQ_ERR_WINDOW_LIMIT);
                return event;
            }
            // Set before the read-back, since the windows are open from here on whatever that read
            // returns.
            event.success = true;

            // The windows as the block now holds them; an entry's own name
            // stays when the read gives none. Without the read the windows
            // are still open: they answer as the open gave them.
            std::vector<WindowInfo_t> readBack;
            if (self->readBlockWindows(deviceId, compositeId, capacity, &readBack) != 0) {
                Foundation::Log(LogLevel::Info,
                                "[Debug OpenWindow][CTVWallNetSDK::openWindow] GetWindowInfo failed! \t DevID: "
                                "%ld,strCompositeId %s WndCount: %d.\n",
                                deviceId, compositeId.c_str(), count);
                // A grid's windows are its cells, in the order asked for.
                for (std::size_t i = 0; i < event.windows.size() && i < rects.size(); ++i)
                    if (!event.openedSingly)
                        event.windows[i].rect = rects[i];
                return event;
            }
            const std::size_t merged = std::min(event.windows.size(), rects.size());
            for (std::size_t i = 0; i < merged; ++i) {
                WindowInfo_t& window = event.windows[i];
                // Matched by window id, not by position: the read covers the block and can list
                // windows that were open before, so an index into one list says nothing about the
                // other.
                auto found = std::find_if(readBack.begin(), readBack.end(),
                                          [&](const WindowInfo_t& w) { return w.windowId == window.windowId; });
                // A window the read does not list keeps what the open reply gave for it.
                if (found == readBack.end())
                    continue;
                // The name is chosen before window is overwritten, as the assignment below would
                // destroy window.name. If the open reply said "A" and the read gives an empty
                // name, "A" survives.
                std::string name = found->name.empty() ? window.name : found->name;
                window = *found;
                window.name = std::move(name);
            }
            return event;
        },
        deviceId, compositeId, openCount, windowsToClose, windowsToOpen, requestId);
}

int CTVWallNetSDK::closeWindow(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            // Only a window the decoder closed leaves the page.
            auto event =
                FailedAnswer<ITVWall::CloseWindowEvent>(Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            // The remaining windows are not read back; success alone tells the receiver that this
            // one is gone.
            if (self->closeBlockWindow(deviceId, compositeId, windowId) != 0) {
                event.errorCode = LastErrorCode();
                Foundation::Log(LogLevel::Info,
                                "[Debug][CTVWallNetSDK::closeWindow] CloseWindow failed! \t DevID: %ld,strCompositeId "
                                "%s iWindowID: %d errorCode: [%u].\n",
                                deviceId, compositeId.c_str(), windowId, event.errorCode);
                return event;
            }
            event.success = true;
            return event;
        },
        deviceId, compositeId, windowId, requestId);
}

int CTVWallNetSDK::moveWindow(long deviceId, const char* compositeId, int windowId, const TVWallRect_t* rect,
                              unsigned requestId)
{
    // A drag's moves keep their order: the decoder ends where the last one put it.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, const TVWallRect_t& rect,
           unsigned requestId) {
            auto event =
                FailedAnswer<ITVWall::MoveWindowEvent>(Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            // The outcome of the write is recorded first, and its error code fetched before the
            // read-back, whose SDK call could replace it.
            event.success = self->setBlockWindowRect(deviceId, compositeId, windowId, rect) == 0;
            if (!event.success)
                event.errorCode = LastErrorCode();
            // Where the window is now; a refused move tells the page where it stayed.
            if (self->getBlockWindowRect(deviceId, compositeId, windowId, &event.rect) != 0) {
                const unsigned errorCode = LastErrorCode();
                Foundation::Log(LogLevel::Info,
                                "[Debug][CTVWallNetSDK::moveWindow] GetWindowRect failed! \t DevID: %ld,strCompositeId "
                                "%s iWindowID: %d errorCode: [%u].\n",
                                deviceId, compositeId.c_str(), windowId, errorCode);
                // An accepted move whose rectangle cannot be read is turned into a failure with
                // the code of the read, unlike openWindow, where success survives a failed
                // read-back. A refused move keeps the code of the refusal. rectKnown is false in
                // both cases.
                if (event.success)
                    event.errorCode = errorCode;
                event.success = false;
                event.rectKnown = false;
            }
            return event;
        },
        deviceId, compositeId, windowId, rect, requestId);
}

int CTVWallNetSDK::setWindowTop(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            // The channel is looked up here because RestackAnswer is a free function and has no
            // SDK object to ask.
            return RestackAnswer<ITVWall::SetWindowTopEvent>(self->getCompositeChannel(deviceId, compositeId),
                                                             Asked::Window(deviceId, compositeId, windowId, requestId),
                                                             true);
        },
        deviceId, compositeId, windowId, requestId);
}

int CTVWallNetSDK::setWindowBottom(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            // Mirrors setWindowTop: false selects VQ_WINDOW_LOWER, and the answer again lists the
            // z-orders the decoder returned.
            return RestackAnswer<ITVWall::SetWindowBottomEvent>(
                self->getCompositeChannel(deviceId, compositeId),
                Asked::Window(deviceId, compositeId, windowId, requestId), false);
        },
        deviceId, compositeId, windowId, requestId);
}

int CTVWallNetSDK::getWindowInfo(long deviceId, const char* compositeId, int count, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int count, unsigned requestId) {
            auto event =
                FailedAnswer<ITVWall::GetWindowInfoEvent>(Asked::Block(deviceId, compositeId, requestId), 0);
            // count serves as the capacity of the read, so the answer lists at most count windows
            // and no more than NetRoom::kWindows; a block with fewer windows gives a shorter list.
            if (self->readBlockWindows(deviceId, compositeId, count, &event.windows) != 0) {
                event.errorCode = LastErrorCode();
                event.windows.clear();
                return event;
            }
            event.success = true;
            return event;
        },
        deviceId, compositeId, count, requestId);
}

} // namespace Panolink
