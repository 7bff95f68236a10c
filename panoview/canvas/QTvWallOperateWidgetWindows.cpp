// Window operations of the canvas: open (drop, draw, split), the open-window
// limit, move, close, raise, audio, lock, dock, meeting, window tours and the
// PTZ button. Outside scene preview each sends a request and the canvas
// changes only when the answer arrives (the page's handlers); in scene
// preview only the canvas and the registry change.
#include "QTvWallOperateWidget.h"

#include "QTvWallManager.h"
#include "WallUnits.h"
#include "page/QTvWallWidget.h"

#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QMouseEvent>

#include <algorithm>
#include <set>

using Panolink::TVWallRect_t;
using Panolink::WindowSource_t;
using Panolink::WindowInfo_t;
using Kind = WindowRequests::Kind;

namespace {

std::vector<TVWallRect_t> RoundedRects(const std::vector<NXGUI::StructScaleRect>& rects)
{
    std::vector<TVWallRect_t> units;
    for (const NXGUI::StructScaleRect& rect : rects)
        units.push_back(WallUnits::ToRoundedUnits(rect));
    return units;
}

// The smallest ids not in use, one per new window.
std::vector<int> SmallestFreeIds(std::set<int> used, size_t count)
{
    std::vector<int> ids;
    for (int id = 0; ids.size() < count; ++id)
        if (used.insert(id).second)
            ids.push_back(id);
    return ids;
}

} // namespace

QString QTvWallOperateWidget::ScreenIdOf(int screen) const
{
    return GetScreenUserData(screen).toString();
}

int QTvWallOperateWidget::WindowIdOf(int screen, int window) const
{
    return GetWindowUserData(screen, window).toInt();
}

bool QTvWallOperateWidget::IsOpenLimitReached(int screen, int toOpen, int toClose)
{
    const int count = GetWindowCount(screen);
    const int limit = GetMaxWindowCount(ScreenIdOf(screen));
    if (limit >= toOpen + count - toClose)
        return false;
    NotifyManager::addNotify(tr("The number of open windows has reached the upper limit!"), 1);
    return true;
}

std::vector<WindowInfo_t> QTvWallOperateWidget::LocalWindows(int screen, const std::vector<TVWallRect_t>& rects,
                                                             const std::vector<int>& closing, int reusedId)
{
    std::set<int> used;
    for (int index : GetAllWindowIndexs(screen))
        used.insert(WindowIdOf(screen, index));
    for (int id : closing)
        used.erase(id);
    if (reusedId >= 0)
        used.insert(reusedId);
    const size_t fresh = rects.size() - (reusedId >= 0 ? 1 : 0);
    const std::vector<int> ids = SmallestFreeIds(used, fresh);
    const int count = GetWindowCount(screen);
    const int maxZ = GetMaxWindowZValue(screen);
    const int base = maxZ == 0 ? count : maxZ;
    std::vector<WindowInfo_t> windows;
    size_t next = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        WindowInfo_t window;
        window.windowId = (i == 0 && reusedId >= 0) ? reusedId : ids[next++];
        window.zOrder = base + static_cast<int>(i) + 1;
        window.rect = rects[i];
        windows.push_back(window);
    }
    return windows;
}

void QTvWallOperateWidget::RequestOpenWindows(int screen, const std::vector<NXGUI::StructScaleRect>& rects,
                                              const std::vector<WindowSource_t>& dropSources)
{
    if (screen < 0 || rects.empty())
        return;
    // The drop that asks for the windows has selected this screen.
    const QString compositeId = ScreenIdOf(screen);
    const std::vector<TVWallRect_t> units = RoundedRects(rects);
    if (IsOpenLimitReached(screen, static_cast<int>(units.size()), 0))
        return;
    const int count = GetWindowCount(screen);
    if (IsScenePreview()) {
        const std::vector<WindowInfo_t> windows = LocalWindows(screen, units, {}, -1);
        OpenWindows(compositeId, {}, windows, true);
        const int window = FindWindowIndex(screen, windows.front().windowId);
        if (!dropSources.empty() && window >= 0) {
            SetSelectedWindowIndexs(screen, window, true);
            ApplyDropSources(screen, window, dropSources);
        }
        return;
    }
    // Its place in the block's order: after every request made before it
    // (a close whose id it may reuse), before every one made after it.
    const long devId = m_lDevId;
    const unsigned request = OrderBlockRequest(
        Kind::Open, devId, compositeId,
        [devId, compositeId, count, units](Panolink::ITVWall& tvWall, unsigned number) {
            tvWall.openWindow(devId, compositeId.toLocal8Bit().constData(), count, {}, units, number);
        },
        QString());
    if (request != 0 && !dropSources.empty())
        m_vecPendingDrops.push_back(PendingDrop{devId, compositeId, request, dropSources});
}

void QTvWallOperateWidget::OpenWindowAtPoint(int screen, QPointF pos, const std::vector<WindowSource_t>& dropSources)
{
    const int rows = GetRowCount();
    const int cols = GetColumnCount();
    NXGUI::StructScaleRect screenScale;
    if (rows < 1 || cols < 1 || !GetScreenScale(screen, screenScale))
        return;
    const QRect wall = GetTVWallRect();
    const double cellWidth = static_cast<double>(wall.width()) / cols;
    const double cellHeight = static_cast<double>(wall.height()) / rows;
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    auto span = [](double cells) {
        const int whole = static_cast<int>(cells);
        return std::max(1, cells - whole > 0.5 ? whole + 1 : whole);
    };
    const int n = span((screenScale.dRight - screenScale.dLeft) * wall.width() / cellWidth);
    const int m = span((screenScale.dBottom - screenScale.dTop) * wall.height() / cellHeight);
    // The first boundary right of (below) the point closes its cell; past the
    // last boundary the point is in the last cell.
    auto cellAt = [](double coordinate, double cell, int cells) {
        for (int i = 0; i <= cells; ++i)
            if (i * cell > coordinate)
                return std::max(0, i - 1);
        return cells - 1;
    };
    const int col = cellAt(pos.x(), cellWidth, n);
    const int row = cellAt(pos.y(), cellHeight, m);
    const NXGUI::StructScaleRect rect(static_cast<double>(col) / n, static_cast<double>(row) / m,
                                      static_cast<double>(col + 1) / n, static_cast<double>(row + 1) / m, true);
    RequestOpenWindows(screen, {rect}, dropSources);
}

void QTvWallOperateWidget::OnDrawAreaOpenWindow(int, NXGUI::StructScaleRect scale)
{
    ReplaceWindows(m_lDevId, {scale});
}

void QTvWallOperateWidget::ReplaceWindows(long devId, const std::vector<NXGUI::StructScaleRect>& rects)
{
    const int screen = GetSelectedScreenIndex();
    if (screen < 0 || rects.empty())
        return;
    const QString compositeId = ScreenIdOf(screen);
    const QList<int> selected = GetSelectedWindowIndexs();
    std::vector<int> closing;
    for (int index : selected)
        closing.push_back(WindowIdOf(screen, index));
    std::vector<NXGUI::StructScaleRect> placed = rects;
    if (selected.size() > 1) {
        // The rectangles fill the frame around the selected windows.
        NXGUI::StructScaleRect frame;
        GetWindowScale(screen, selected.first(), frame);
        for (int index : selected) {
            NXGUI::StructScaleRect scale;
            GetWindowScale(screen, index, scale);
            frame.dLeft = std::min(frame.dLeft, scale.dLeft);
            frame.dTop = std::min(frame.dTop, scale.dTop);
            frame.dRight = std::max(frame.dRight, scale.dRight);
            frame.dBottom = std::max(frame.dBottom, scale.dBottom);
        }
        const double width = frame.dRight - frame.dLeft;
        const double height = frame.dBottom - frame.dTop;
        for (NXGUI::StructScaleRect& rect : placed) {
            rect = NXGUI::StructScaleRect(frame.dLeft + rect.dLeft * width, frame.dTop + rect.dTop * height,
                                          frame.dLeft + rect.dRight * width, frame.dTop + rect.dBottom * height,
                                          rect.bInteractive);
        }
    }
    const std::vector<TVWallRect_t> units = RoundedRects(placed);
    // A window whose close is asked is replaced by nothing more.
    for (int index : selected)
        if (RefuseWhileClosing(Kind::Open, devId, compositeId, WindowIdOf(screen, index)))
            return;
    if (IsOpenLimitReached(screen, static_cast<int>(units.size()), static_cast<int>(closing.size())))
        return;
    const int count = GetWindowCount(screen);
    if (IsScenePreview()) {
        // The first selected window moves into the first rectangle and keeps
        // its source, as the device's answer gives the first new window the
        // replaced one's; the other selected windows close.
        const int reused = closing.empty() ? -1 : closing.front();
        const std::vector<WindowInfo_t> windows = LocalWindows(screen, units, closing, reused);
        for (size_t i = 1; i < closing.size(); ++i)
            CloseWindowLocal(devId, closing[i], compositeId);
        OpenWindows(compositeId, closing, windows, true);
        return;
    }
    // The replaced window names the request: gone before it leaves (closed,
    // read anew), nothing is sent under its id.
    const Send send = [this, devId, compositeId, count, closing, units](Panolink::ITVWall& tvWall, unsigned number) {
        // The source the first new window inherits, as the request leaves.
        if (!closing.empty() && m_pWindowManager)
            m_pWindowManager->GetWindowSource(devId, compositeId, closing.front(), m_mapReplacedSource[number]);
        tvWall.openWindow(devId, compositeId.toLocal8Bit().constData(), count, closing, units, number);
    };
    if (selected.isEmpty())
        OrderBlockRequest(Kind::Open, devId, compositeId, send, QString());
    else
        OrderRequest(Kind::Open, devId, compositeId, closing.front(), GetWindowObject(screen, selected.first()), send,
                     BlockOrder::Merge::None, Describe(Kind::Open, closing.front()));
}

void QTvWallOperateWidget::SplitWindow(int screen, int window, int rows, int cols)
{
    if (screen < 0 || window < 0 || rows < 1 || cols < 1)
        return;
    if (GetWindowTourBtnStatus(screen, window)) {
        NotifyManager::addNotify(tr("Split failed! Window is Touring now!"), 1);
        return;
    }
    const int count = GetWindowCount(screen);
    if (GetMaxWindowCount(ScreenIdOf(screen)) < count + rows * cols - 1) {
        NotifyManager::addNotify(tr("Split failed! Exceeding the Split capability!"), 1);
        return;
    }
    NXGUI::StructScaleRect scale;
    GetWindowScale(screen, window, scale);
    const double cellWidth = (scale.dRight - scale.dLeft) / cols;
    const double cellHeight = (scale.dBottom - scale.dTop) / rows;
    std::vector<NXGUI::StructScaleRect> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            cells.emplace_back(scale.dLeft + c * cellWidth, scale.dTop + r * cellHeight,
                               scale.dLeft + (c + 1) * cellWidth, scale.dTop + (r + 1) * cellHeight, true);
    ReplaceWindows(m_lDevId, cells);
}

void QTvWallOperateWidget::OnOpenWndGeoChanged(int iScreen, int iOpenWindow, NXGUI::StructScaleRect scale)
{
    SelectWindow(iScreen, iOpenWindow);
    const int windowId = WindowIdOf(iScreen, iOpenWindow);
    const QString compositeId = GetSelectedScreenId();
    // Rounded, not truncated: within the precision the window ignores the
    // decoder's answer, so a truncated edge would leave the canvas (and a plan
    // saved from it) one unit off what the decoder holds.
    const TVWallRect_t rect = WallUnits::ToRoundedUnits(scale);
    if (IsScenePreview()) {
        MoveWindowLocal(m_lDevId, windowId, compositeId, rect.left, rect.top, rect.right, rect.bottom);
        return;
    }
    if (IsClosing(iScreen, iOpenWindow)) {
        // It goes back where it stood as its close was asked.
        RefuseWhileClosing(Kind::Move, m_lDevId, compositeId, windowId);
        const auto place = m_mapClosingPlace.find(GetWindowObject(iScreen, iOpenWindow));
        if (place != m_mapClosingPlace.end() && place->second.first) {
            const bool bBlocked = blockSignals(true);
            SetWindowScale(iScreen, iOpenWindow, place->second.second);
            blockSignals(bBlocked);
        }
        return;
    }
    // A drag's moves queued behind another request: only the last is sent.
    const long devId = m_lDevId;
    const unsigned number = OrderWindowRequest(
        Kind::Move, iScreen, iOpenWindow,
        [devId, compositeId, windowId, rect](Panolink::ITVWall& tvWall, unsigned number) {
            tvWall.moveWindow(devId, compositeId.toLocal8Bit().constData(), windowId, &rect, number);
        },
        BlockOrder::Merge::LatestWins);
    if (number != 0)
        m_unnoticedMoves.Asked(GetWindowObject(iScreen, iOpenWindow), rect);
}

void QTvWallOperateWidget::OnCloseWindow(int iScreen, int iWindow)
{
    const QString compositeId = ScreenIdOf(iScreen);
    const int windowId = WindowIdOf(iScreen, iWindow);
    if (windowId < 0 || !GetWindowUserData(iScreen, iWindow).isValid())
        return;
    if (IsScenePreview()) {
        CloseWindowLocal(m_lDevId, windowId, compositeId);
        return;
    }
    if (!m_pTvWall)
        return;
    // The window stays until the device answers: a second press while its
    // close (or its replace) is asked is the same close, and says so. From
    // now on nothing more is sent for it, and a drag of it goes back where it
    // stands now. Behind another request of its block (a split the device
    // holds) the close waits, told so, as one from the window list does.
    if (RefuseWhileClosing(Kind::Close, m_lDevId, compositeId, windowId))
        return;
    const long devId = m_lDevId;
    const unsigned number = OrderWindowRequest(
        Kind::Close, iScreen, iWindow, [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
            tvWall.closeWindow(devId, compositeId.toLocal8Bit().constData(), windowId, number);
        });
    if (number == 0)
        return;
    for (auto it = m_mapClosingPlace.begin(); it != m_mapClosingPlace.end();)
        it = it->second.first ? std::next(it) : m_mapClosingPlace.erase(it);
    NXGUI::StructScaleRect place;
    if (QObject* window = GetWindowObject(iScreen, iWindow); window && GetWindowScale(iScreen, iWindow, place))
        m_mapClosingPlace[window] = {QPointer<QObject>(window), place};
}

void QTvWallOperateWidget::StackOnTop(int screen, int window)
{
    // Renumbering closes the gap only above a stacking value greater than 0,
    // and decoders number their windows from 0: a window of value 0 would only
    // tie with the top one (and a tie leaves the other on top), so it goes one
    // above instead.
    const int top = GetMaxWindowZValue(screen);
    SetWindowZValue(screen, window, GetWindowZValue(screen, window) == 0 && top > 0 ? top + 1 : top, true);
}

void QTvWallOperateWidget::RaiseWindow(int screen, int window)
{
    // A closing window is not raised: its press asks nothing of the device.
    if (!IsScenePreview() && IsClosing(screen, window)) {
        RefuseWhileClosing(Kind::Raise, m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window));
        return;
    }
    if (GetSelectedScreenIndex() != screen)
        SetSelectedScreenIndex(screen);
    if (!GetSelectedWindowIndexs().contains(window))
        SetSelectedWindowIndexs(screen, window, true);
    StackOnTop(screen, window);
    if (IsScenePreview())
        return;
    SendRaise(screen, window);
}

void QTvWallOperateWidget::SendRaise(int screen, int window)
{
    // A window clicked again while its raise waits or is out asks nothing more.
    const long devId = m_lDevId;
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    OrderWindowRequest(
        Kind::Raise, screen, window,
        [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
            tvWall.setWindowTop(devId, compositeId.toLocal8Bit().constData(), windowId, number);
        },
        BlockOrder::Merge::OncePending);
}

void QTvWallOperateWidget::OnWindowVolumeBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    const bool on = GetWindowVolumeBtnStatus(iScreen, iWindow);
    const QString compositeId = ScreenIdOf(iScreen);
    const int windowId = WindowIdOf(iScreen, iWindow);
    if (IsScenePreview()) {
        SetWindowAudio(m_lDevId, compositeId, windowId, !on);
        return;
    }
    const long devId = m_lDevId;
    OrderWindowRequest(Kind::Sound, iScreen, iWindow,
                       [devId, compositeId, windowId, on](Panolink::ITVWall& tvWall, unsigned number) {
                           tvWall.setAudioStatus(devId, compositeId.toLocal8Bit().constData(), windowId, !on, number);
                       });
}

void QTvWallOperateWidget::OnWindowLockBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    const bool locked = GetWindowLockBtnStatus(iScreen, iWindow);
    if (IsScenePreview()) {
        SetWindowLockBtn(iScreen, iWindow, !locked);
        return;
    }
    const long devId = m_lDevId;
    const QString compositeId = ScreenIdOf(iScreen);
    const int windowId = WindowIdOf(iScreen, iWindow);
    OrderWindowRequest(Kind::Lock, iScreen, iWindow,
                       [devId, compositeId, windowId, locked](Panolink::ITVWall& tvWall, unsigned number) {
                           tvWall.setWindowLock(devId, compositeId.toLocal8Bit().constData(), windowId, !locked, number);
                       });
}

void QTvWallOperateWidget::OnWindowMeetingBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    const bool meeting = GetWindowMeetingBtnStatus(iScreen, iWindow);
    if (IsScenePreview()) {
        SetWindowMeetingBtn(iScreen, iWindow, !meeting);
        return;
    }
    const long devId = m_lDevId;
    const QString compositeId = ScreenIdOf(iScreen);
    const int windowId = WindowIdOf(iScreen, iWindow);
    OrderWindowRequest(Kind::Meeting, iScreen, iWindow,
                       [devId, compositeId, windowId, meeting](Panolink::ITVWall& tvWall, unsigned number) {
                           tvWall.setMeetingMode(devId, compositeId.toLocal8Bit().constData(), windowId, !meeting,
                                                 number);
                       });
}

void QTvWallOperateWidget::OnWindowDockBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    if (GetWindowLockBtnStatus(iScreen, iWindow)) {
        NotifyManager::addNotify(tr("Window locked!"), 1);
        return;
    }
    const bool docked = GetWindowDockBtnStatus(iScreen, iWindow);
    QTvWallWidget* pPage = Page();
    const int type = pPage ? pPage->GetDeviceType(m_lDevId) : 0;
    if (type == 11 || type == 12 || type == 9 || IsScenePreview()) {
        SetWindowDockBtn(iScreen, iWindow, !docked);
        return;
    }
    const long devId = m_lDevId;
    const QString compositeId = ScreenIdOf(iScreen);
    const int windowId = WindowIdOf(iScreen, iWindow);
    OrderWindowRequest(Kind::Dock, iScreen, iWindow,
                       [devId, compositeId, windowId, docked](Panolink::ITVWall& tvWall, unsigned number) {
                           tvWall.setWindowDock(devId, compositeId.toLocal8Bit().constData(), windowId, !docked, number);
                       });
}

void QTvWallOperateWidget::OnWindowTourBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    if (IsScenePreview() || iScreen < 0 || iWindow < 0)
        return;
    const bool touring = GetWindowTourBtnStatus(iScreen, iWindow);
    const QString compositeId = ScreenIdOf(iScreen);
    const int windowId = WindowIdOf(iScreen, iWindow);
    const long devId = m_lDevId;
    const unsigned number =
        OrderWindowRequest(Kind::Tour, iScreen, iWindow,
                           [devId, compositeId, windowId, touring](Panolink::ITVWall& tvWall, unsigned number) {
                               const QByteArray localId = compositeId.toLocal8Bit();
                               if (!touring)
                                   tvWall.attachWindowTour(devId, localId.constData());
                               tvWall.enableWindowTour(devId, localId.constData(), windowId, !touring, number);
                           });
    // The button goes back (the button switched at the press): nothing was sent.
    if (number == 0) {
        SetWindowTourBtn(iScreen, iWindow, touring);
        return;
    }
    SetWindowTourBtn(iScreen, iWindow, !touring);
    if (m_pWindowManager)
        m_pWindowManager->SetWindowTouring(m_lDevId, compositeId, windowId, !touring);
}

void QTvWallOperateWidget::OnWindowPTZBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    Panolink::WindowSource_t source;
    if (m_pWindowManager)
        m_pWindowManager->GetWindowSource(m_lDevId, ScreenIdOf(iScreen), WindowIdOf(iScreen, iWindow), source);
    std::shared_ptr<DeviceMgr::IDevice> pDevice =
        m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(m_lDevId).lock() : nullptr;
    if (!pDevice) {
        Foundation::Log(Foundation::LogLevel::Warning, "Error, find device failed!\n");
        return;
    }
    bool localInput = false;
    if (auto pChannel = std::dynamic_pointer_cast<DeviceMgr::IChannelVideoIn>(pDevice->GetChannel(source.channelB)))
        localInput = pChannel->GetFlag2();
    if (localInput || !source.enabled) {
        NotifyManager::addNotify(tr("PTZ unsupported!"), 1);
        SetWindowPTZBtn(iScreen, iWindow, false);
    }
}

void QTvWallOperateWidget::OnLockEvent(QString strLockInfo)
{
    if (strLockInfo != QLatin1String(" "))
        NotifyManager::addNotify(strLockInfo, 1);
}

void QTvWallOperateWidget::OnWindowSelectedChanged(int)
{
    const QList<int> selected = GetSelectedWindowIndexs();
    if (selected.isEmpty() || IsScenePreview() || IsBackDisplay() || !m_pTvWall)
        return;
    const int screen = GetSelectedScreenIndex();
    const long devId = m_lDevId;
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, selected.first());
    OrderWindowRequest(Kind::Read, screen, selected.first(),
                       [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
                           tvWall.getWindowSource(devId, compositeId.toLocal8Bit().constData(), windowId, number);
                       });
}

// ---- window answers: each finds the window that asked ---------------------

void QTvWallOperateWidget::NoteMoveAsked(long devId, const QString& compositeId, int windowId,
                                         const TVWallRect_t& place)
{
    const int screen = devId == m_lDevId ? FindScreenIndex(compositeId) : -1;
    const int window = FindWindowIndex(screen, windowId);
    if (window >= 0)
        m_unnoticedMoves.Asked(GetWindowObject(screen, window), place);
}

void QTvWallOperateWidget::NoteMoveAnswered(long devId, const QString& compositeId, int windowId, bool moved,
                                            const TVWallRect_t* placed)
{
    const int screen = devId == m_lDevId ? FindScreenIndex(compositeId) : -1;
    const int window = FindWindowIndex(screen, windowId);
    if (window >= 0)
        m_unnoticedMoves.Answered(GetWindowObject(screen, window), moved, placed);
}

bool QTvWallOperateWidget::IsNoticeOlderThanAMove(long devId, const QString& compositeId, int windowId,
                                                  const TVWallRect_t& shown)
{
    const int screen = devId == m_lDevId ? FindScreenIndex(compositeId) : -1;
    const int window = FindWindowIndex(screen, windowId);
    if (window < 0)
        return false;
    const bool older = m_unnoticedMoves.IsOlder(GetWindowObject(screen, window), shown);
    // A move of it still waits or is out (the rest of a drag): the window
    // stays where the operator left it until that move's answer.
    return older || m_pOrder->Holds(Kind::Move, devId, compositeId, windowId);
}

bool QTvWallOperateWidget::TakeAnswerForShownWindow(long devId, unsigned requestId)
{
    if (requestId == 0)
        return true;
    WindowRequests::Asked asked;
    if (!m_windowRequests.Take(requestId, asked) || asked.devId != devId || devId != m_lDevId)
        return false;
    const int screen = FindScreenIndex(asked.compositeId);
    const int window = FindWindowIndex(screen, asked.windowId);
    if (window < 0)
        return false;
    return !asked.named || (asked.window && GetWindowObject(screen, window) == asked.window);
}

QTvWallOperateWidget::WindowAnswer QTvWallOperateWidget::SettleWindowAnswer(long devId, unsigned requestId)
{
    WindowAnswer answer;
    answer.order = SettleAnswer(devId, requestId);
    // Taken in any case: the request is answered.
    answer.forWindow = TakeAnswerForShownWindow(devId, requestId);
    return answer;
}
