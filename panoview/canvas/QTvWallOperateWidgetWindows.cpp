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
    if (!m_pTvWall)
        return;
    const unsigned request = NextRequest();
    if (!dropSources.empty())
        m_vecPendingDrops.push_back(PendingDrop{m_lDevId, compositeId, request, dropSources});
    const QByteArray localId = compositeId.toLocal8Bit();
    m_pTvWall->openWindow(m_lDevId, localId.constData(), count, {}, units, request);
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
    if (!m_pTvWall)
        return;
    const QByteArray localId = compositeId.toLocal8Bit();
    const unsigned request = NextRequest();
    if (!closing.empty() && m_pWindowManager)
        m_pWindowManager->GetWindowSource(devId, compositeId, closing.front(), m_mapReplacedSource[request]);
    m_pTvWall->openWindow(devId, localId.constData(), count, closing, units, request);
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
    if (!m_pTvWall)
        return;
    const QByteArray localId = compositeId.toLocal8Bit();
    m_pTvWall->moveWindow(m_lDevId, localId.constData(), windowId, &rect,
                          NumberWindowRequest(WindowRequests::Kind::Move, iScreen, iOpenWindow));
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
    // The window stays until the device answers: a second press while its
    // close is out is the same close.
    if (!m_pTvWall || IsWindowRequestOut(WindowRequests::Kind::Close, iScreen, iWindow))
        return;
    const QByteArray localId = compositeId.toLocal8Bit();
    m_pTvWall->closeWindow(m_lDevId, localId.constData(), windowId,
                           NumberWindowRequest(WindowRequests::Kind::Close, iScreen, iWindow));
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
    if (GetSelectedScreenIndex() != screen)
        SetSelectedScreenIndex(screen);
    if (!GetSelectedWindowIndexs().contains(window))
        SetSelectedWindowIndexs(screen, window, true);
    StackOnTop(screen, window);
    if (IsScenePreview() || !m_pTvWall)
        return;
    const QByteArray localId = ScreenIdOf(screen).toLocal8Bit();
    m_pTvWall->setWindowTop(m_lDevId, localId.constData(), WindowIdOf(screen, window),
                            NumberWindowRequest(WindowRequests::Kind::Raise, screen, window));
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
    if (m_pTvWall)
        m_pTvWall->setAudioStatus(m_lDevId, compositeId.toLocal8Bit().constData(), windowId, !on);
}

void QTvWallOperateWidget::OnWindowLockBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    const bool locked = GetWindowLockBtnStatus(iScreen, iWindow);
    if (IsScenePreview()) {
        SetWindowLockBtn(iScreen, iWindow, !locked);
        return;
    }
    if (m_pTvWall)
        m_pTvWall->setWindowLock(m_lDevId, ScreenIdOf(iScreen).toLocal8Bit().constData(), WindowIdOf(iScreen, iWindow),
                                 !locked, NumberWindowRequest(WindowRequests::Kind::Lock, iScreen, iWindow));
}

void QTvWallOperateWidget::OnWindowMeetingBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    const bool meeting = GetWindowMeetingBtnStatus(iScreen, iWindow);
    if (IsScenePreview()) {
        SetWindowMeetingBtn(iScreen, iWindow, !meeting);
        return;
    }
    if (m_pTvWall)
        m_pTvWall->setMeetingMode(m_lDevId, ScreenIdOf(iScreen).toLocal8Bit().constData(), WindowIdOf(iScreen, iWindow),
                                  !meeting, NumberWindowRequest(WindowRequests::Kind::Meeting, iScreen, iWindow));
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
    if (m_pTvWall)
        m_pTvWall->setWindowDock(m_lDevId, ScreenIdOf(iScreen).toLocal8Bit().constData(), WindowIdOf(iScreen, iWindow),
                                 !docked, NumberWindowRequest(WindowRequests::Kind::Dock, iScreen, iWindow));
}

void QTvWallOperateWidget::OnWindowTourBtnClicked(int iScreen, int iWindow)
{
    SelectWindow(iScreen, iWindow);
    if (IsScenePreview() || iScreen < 0 || iWindow < 0)
        return;
    const bool touring = GetWindowTourBtnStatus(iScreen, iWindow);
    SetWindowTourBtn(iScreen, iWindow, !touring);
    const QString compositeId = ScreenIdOf(iScreen);
    const QByteArray localId = compositeId.toLocal8Bit();
    const int windowId = WindowIdOf(iScreen, iWindow);
    if (m_pTvWall) {
        if (!touring)
            m_pTvWall->attachWindowTour(m_lDevId, localId.constData());
        m_pTvWall->enableWindowTour(m_lDevId, localId.constData(), windowId, !touring,
                                    NumberWindowRequest(WindowRequests::Kind::Tour, iScreen, iWindow));
    }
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
    m_pTvWall->getWindowSource(m_lDevId, ScreenIdOf(screen).toLocal8Bit().constData(),
                               WindowIdOf(screen, selected.first()), NextRequest());
}

// ---- window requests: each answer finds the window that asked -----------

unsigned QTvWallOperateWidget::NumberWindowRequest(WindowRequests::Kind kind, int screen, int window)
{
    const unsigned number = NextRequest();
    m_windowRequests.Add(number, kind, m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window),
                         GetWindowObject(screen, window));
    return number;
}

unsigned QTvWallOperateWidget::NumberWindowRequest(WindowRequests::Kind kind, long devId, const QString& compositeId,
                                                   int windowId)
{
    const int screen = FindScreenIndex(compositeId);
    const int window = FindWindowIndex(screen, windowId);
    const unsigned number = NextRequest();
    m_windowRequests.Add(number, kind, devId, compositeId, windowId,
                         devId == m_lDevId && window >= 0 ? GetWindowObject(screen, window) : nullptr);
    return number;
}

bool QTvWallOperateWidget::IsWindowRequestOut(WindowRequests::Kind kind, int screen, int window) const
{
    return m_windowRequests.IsOut(kind, GetWindowObject(screen, window));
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
