// The window events of the canvas: a press raises the window, drags and
// drops give it a source, and the context menu offers splits, closing the
// channel, the window information, the channel list and "Bottom".
#include "QTvWallOperateWidget.h"

#include "QTvWallManager.h"
#include "channellist/ChannelListDialog.h"
#include "page/QTvWallWidget.h"
#include "popups/MenuItem.h"
#include "popups/OpenWidgetDialog.h"
#include "windowinfo/QWindowInfoDialog.h"

#include <formkit/base/CommonFun.h>
#include <foundation/Log.h>

#include <QCursor>
#include <QDropEvent>
#include <QMenu>
#include <QPixmap>
#include <QWidgetAction>

#include <memory>

namespace {

// One row of the window menu. The number is a MenuNumber value and travels as the action's data to
// RunWindowMenuItem; the picture is a path below the "TvWall" skin folder.
struct MenuRow {
    int number;
    const char* text;
    const char* picture;
};

// The menu shows its rows in this order. QT_TRANSLATE_NOOP only marks a text for the translation
// files, under the class's context, so that tr() in BuildWindowMenu can look it up each time a
// menu is built.
const MenuRow kMenuRows[] = {
    {QTvWallOperateWidget::MenuSplit4, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "4 Split"),
     "TvWallWidget/WindowSplit_4.png"},
    {QTvWallOperateWidget::MenuSplit9, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "9 Split"),
     "TvWallWidget/WindowSplit_9.png"},
    {QTvWallOperateWidget::MenuSplit16, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "16 Split"),
     "TvWallWidget/WindowSplit_16.png"},
    {QTvWallOperateWidget::MenuSplit25, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "25 Split"),
     "TvWallWidget/WindowSplit_25.png"},
    {QTvWallOperateWidget::MenuSplit36, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "36 Split"),
     "TvWallWidget/WindowSplit_36.png"},
    {QTvWallOperateWidget::MenuSplitMxN, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "MXN"),
     "TvWallWidget/WindowSplit_mxn.png"},
    {QTvWallOperateWidget::MenuCloseChannel, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "Close Channel"),
     "TvWallWidget/CloseSignal.png"},
    {QTvWallOperateWidget::MenuWindowInfo, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "Window Infomation"),
     "TvWallWidget/WindowInfo.png"},
    {QTvWallOperateWidget::MenuChannelList, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "Channel List"),
     "TvWallWidget/ChlList.png"},
    {QTvWallOperateWidget::MenuBottom, QT_TRANSLATE_NOOP("QTvWallOperateWidget", "Bottom"),
     "TvWallWidget/SetBottom.png"},
};

} // namespace

// Sorts a window's events by type; types not listed here are ignored. The indexes are those at the
// time of the event, so a handler that runs an event loop has to find the window again afterwards.
void QTvWallOperateWidget::OnOpenWndEvent(int iScreen, int iWindow, QEvent* pEvent)
{
    if (!pEvent || iScreen < 0 || iWindow < 0)
        return;
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
        RaiseWindow(iScreen, iWindow);
        break;
    // A drag-enter event derives from QDropEvent in Qt, so one cast serves both types.
    case QEvent::DragEnter:
    case QEvent::Drop:
        WindowDragEvent(iScreen, iWindow, static_cast<QDropEvent*>(pEvent));
        break;
    case QEvent::ContextMenu:
        ShowWindowMenu(iScreen, iWindow);
        break;
    default:
        break;
    }
}

// Builds the rows from kMenuRows. A platform wall gets no window information and no "Bottom" row;
// without a source, the rows for closing the channel and for the channel list stay visible but are
// disabled.
QMenu* QTvWallOperateWidget::BuildWindowMenu(bool platform, bool hasSource)
{
    auto* pMenu = new QMenu(this);
    pMenu->setObjectName("WindowMenu");
    for (const MenuRow& row : kMenuRows) {
        if (platform && (row.number == MenuWindowInfo || row.number == MenuBottom))
            continue;
        const bool enabled = hasSource || (row.number != MenuCloseChannel && row.number != MenuChannelList);
        auto* pItem = new MenuItem(pMenu);
        pItem->SetItem(tr(row.text), QPixmap(NXGUI::CommonFun::GetSkinPath("TvWall", row.picture)));
        if (row.number == MenuSplitMxN)
            pItem->ShowSeparatorLines();
        if (!enabled)
            pItem->SetItemEnabled(false);
        // The action takes ownership of its item widget and the menu owns the action, so deleting
        // the menu frees them all.
        auto* pAction = new QWidgetAction(pMenu);
        pAction->setDefaultWidget(pItem);
        pAction->setData(row.number);
        // The action is disabled along with its item, so the menu cannot return it as the chosen
        // one.
        pAction->setEnabled(enabled);
        pMenu->addAction(pAction);
    }
    return pMenu;
}

void QTvWallOperateWidget::ShowWindowMenu(int screen, int window)
{
    if (GetSelectedScreenIndex() != screen)
        SetSelectedScreenIndex(screen);
    // A window that is already part of a multiple selection keeps that selection.
    if (!GetSelectedWindowIndexs().contains(window))
        SetSelectedWindowIndexs(screen, window, true);
    const bool platform = IsPlatformDevice(m_lDevId);
    // Taken before the menu opens: exec runs an event loop in which windows may close or the wall
    // may change, which leaves the indexes stale.
    const WindowKey key = KeyOf(screen, window);
    Panolink::WindowSource_t source;
    if (m_pWindowManager)
        m_pWindowManager->GetWindowSource(m_lDevId, key.compositeId, key.windowId, source);
    std::unique_ptr<QMenu> menu(BuildWindowMenu(platform, source.enabled));
    QAction* pChosen = menu->exec(QCursor::pos());
    if (!pChosen)
        return;
    // Read before the reset, because the chosen action is deleted with the menu.
    const int number = pChosen->data().toInt();
    menu.reset();
    Foundation::Console("nRetAction : %d\n", number);
    if (Locate(key, screen, window))
        RunWindowMenuItem(screen, window, number);
}

QTvWallOperateWidget::WindowKey QTvWallOperateWidget::KeyOf(int screen, int window) const
{
    return WindowKey{m_lDevId, m_iTvWallId, ScreenIdOf(screen), WindowIdOf(screen, window)};
}

// Turns a key back into current indexes. Device and wall are compared first, since the ids are
// looked up only on the wall now shown. On false, screen and window may already be overwritten and
// must not be used.
bool QTvWallOperateWidget::Locate(const WindowKey& key, int& screen, int& window) const
{
    if (key.devId != m_lDevId || key.wallId != m_iTvWallId)
        return false;
    screen = FindScreenIndex(key.compositeId);
    window = FindWindowIndex(screen, key.windowId);
    return screen >= 0 && window >= 0;
}

void QTvWallOperateWidget::RunWindowMenuItem(int screen, int window, int number)
{
    const bool platform = IsPlatformDevice(m_lDevId);
    switch (number) {
    case MenuSplit4:
    case MenuSplit9:
    case MenuSplit16:
    case MenuSplit25:
    case MenuSplit36: {
        // The split items are numbered 1 to 5 in a row, so the side of the grid is the number plus
        // one: MenuSplit4 (1) gives 2 x 2, MenuSplit36 (5) gives 6 x 6. Reordering the enum would
        // break this.
        const int n = number + 1;
        SplitWindow(screen, window, n, n);
        break;
    }
    case MenuSplitMxN: {
        const WindowKey key = KeyOf(screen, window);
        OpenWidgetDialog dialog(this);
        int rows = 1;
        int cols = 1;
        // A 1 x 1 choice splits nothing. Locate comes last, after the dialog has closed, and
        // refreshes the indexes SplitWindow uses.
        if (dialog.GetWindowNumber(rows, cols) == QDialog::Accepted && !(rows == 1 && cols == 1) &&
            Locate(key, screen, window))
            SplitWindow(screen, window, rows, cols);
        break;
    }
    case MenuCloseChannel:
        closeWindowVideo(screen, window);
        ClearWindowSource(screen, window);
        break;
    case MenuWindowInfo:
        if (!platform)
            ShowWindowInfo(screen, window);
        break;
    case MenuChannelList:
        ShowChannelList(screen, window);
        break;
    case MenuBottom:
        if (platform)
            break;
        // Checked before the stacking value changes, so that a refused request leaves the canvas
        // as it was. A scene preview sends no request and skips the check.
        if (!IsScenePreview() && IsClosing(screen, window)) {
            RefuseWhileClosing(WindowRequests::Kind::Lower, m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window));
            break;
        }
        SetWindowZValue(screen, window, 0, true);
        if (!IsScenePreview()) {
            // The request may wait in its block's order while indexes shift, so the lambda holds
            // copies of the ids and not the indexes.
            const long devId = m_lDevId;
            const QString compositeId = ScreenIdOf(screen);
            const int windowId = WindowIdOf(screen, window);
            OrderWindowRequest(WindowRequests::Kind::Lower, screen, window,
                               [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
                                   tvWall.setWindowBottom(devId, compositeId.toLocal8Bit().constData(), windowId,
                                                          number);
                               });
        }
        break;
    default:
        break;
    }
}

// Collects the window's name, place and lock state before the dialog opens; the dialog gets the
// window's ids, not its indexes, which may change while it runs.
void QTvWallOperateWidget::ShowWindowInfo(int screen, int window)
{
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    NXGUI::StructScaleRect scale;
    GetWindowScale(screen, window, scale);
    const QString name = m_pWindowManager ? m_pWindowManager->GetWindowName(m_lDevId, compositeId, windowId) : QString();
    QWindowInfoDialog dialog(m_lDevId, compositeId, windowId, name, scale, m_pTvWall,
                             GetWindowLockBtnStatus(screen, window), IsScenePreview(), this);
    dialog.exec();
}

// Hands the dialog the registered tour sources and the tour button's state; without a registry the
// list is empty.
void QTvWallOperateWidget::ShowChannelList(int screen, int window)
{
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    std::vector<Panolink::WindowSource_t> tour;
    if (m_pWindowManager)
        m_pWindowManager->GetWindowTourSources(m_lDevId, compositeId, windowId, tour);
    OpenChannelListDialog(this, m_lDevId, compositeId, windowId, tour, GetWindowTourBtnStatus(screen, window));
}
