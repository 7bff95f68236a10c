/*
 * Finds the canvas's screens and windows by index among its visible widgets and sends them real
 * mouse, drop and context-menu events. Clicks, drags and drops look up their target afresh through
 * ScreenArea or WindowWidget, and a missing one ends the call quietly with null, false or nothing
 * done. The menu functions queue a timer before opening the menu, because the menu blocks until
 * closed. The define must precede the QTest include: it sends widget mouse events through the
 * native window, so they reach whatever lies under the point.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "CanvasDriver.h"

#include "dragdrop/LiveObjects.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

namespace CanvasDriver {

QMdiArea* ScreenArea(QTvWallOperateWidget* canvas, int screen)
{
    for (QWidget* child : canvas->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isHidden() tells an explicit hide, so a display whose parents are not shown yet still
        // counts.
        if (!child->inherits("NXGUI::NxTVWallDisplayWnd") || child->isHidden())
            continue;
        QList<QMdiArea*> screens;
        for (QMdiArea* area : child->findChildren<QMdiArea*>(QString(), Qt::FindDirectChildrenOnly))
            if (!area->isHidden())
                screens << area;
        // An index out of range, negative ones included, gives null; later displays are not tried.
        return screens.value(screen, nullptr);
    }
    return nullptr;
}

QMdiSubWindow* WindowWidget(QTvWallOperateWidget* canvas, int screen, int window)
{
    QMdiArea* area = ScreenArea(canvas, screen);
    if (!area)
        return nullptr;
    QList<QMdiSubWindow*> windows;
    // Creation order keeps a window's index when a click raises it; stacking order would not.
    // Hidden windows take no index, so closing one shifts those after it.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->inherits("NXGUI::NxTVWallDisplayWindow") && !sub->isHidden())
            windows << sub;
    return windows.value(window, nullptr);
}

QWidget* TitleChild(QTvWallOperateWidget* canvas, int screen, int window, const char* objectName)
{
    QMdiSubWindow* sub = WindowWidget(canvas, screen, window);
    return sub ? sub->findChild<QWidget*>(objectName) : nullptr;
}

bool ClickTitleButton(QTvWallOperateWidget* canvas, int screen, int window, const char* objectName)
{
    QMdiSubWindow* sub = WindowWidget(canvas, screen, window);
    if (!sub)
        return false;
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    QWidget* button = sub->findChild<QWidget*>(objectName);
    // isVisible() also needs the button's parents shown, so a title bar still hidden gives false.
    // The window has been clicked all the same.
    if (!button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    return true;
}

void DragWindow(QTvWallOperateWidget* canvas, int screen, int window, const QPoint& delta)
{
    QMdiSubWindow* sub = WindowWidget(canvas, screen, window);
    QMdiArea* area = ScreenArea(canvas, screen);
    if (!sub || !area)
        return;
    QWidget* viewport = area->viewport();
    // A subwindow's geometry is in its parent's coordinates, here the viewport's, which is also
    // the widget the events are sent to.
    const QPoint from = sub->geometry().center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // Multiplying before dividing makes the last move land exactly on the target: a delta of 40
    // gives 10, 20, 30 and 40.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, from + delta * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + delta);
}

std::unique_ptr<QMimeData> Mime(const char* format, const QByteArray& payload)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(format, payload);
    return mime;
}

bool DropOn(QWidget* target, const QPoint& pos, const QMimeData* mime)
{
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drop event starts out ignored, so a target that handles nothing refuses here, and as in a
    // real drag it then gets no drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

bool DropOnScreen(QTvWallOperateWidget* canvas, int screen, const QPoint& pos, const QMimeData* mime)
{
    QMdiArea* area = ScreenArea(canvas, screen);
    // False means a refused drop or no such screen; callers that care must check the screen first.
    return area && DropOn(area->viewport(), pos, mime);
}

bool DropOnWindow(QTvWallOperateWidget* canvas, int screen, int window, const QMimeData* mime)
{
    QMdiSubWindow* sub = WindowWidget(canvas, screen, window);
    return sub && DropOn(sub, sub->rect().center(), mime);
}

TestTree::TestTree() : AbstractTree(nullptr)
{
    // Set in the body because m_model is constructed only after the base class.
    setModel(&m_model);
}

// The model owns the row, and the pointer is good as long as the tree lives. Adding a row does not
// make it current: Choose does.
QStandardItem* TestTree::AddChannel(long devId, int channelId)
{
    auto* item = new QStandardItem(QString("channel %1").arg(channelId));
    // Roles from 256 (Qt::UserRole) on: the row's kind, its device id, its channel id.
    item->setData(2, 256);
    item->setData(static_cast<qlonglong>(devId), 257);
    item->setData(channelId, 258);
    m_model.appendRow(item);
    return item;
}

QStandardItem* TestTree::AddDevice(long devId, const std::vector<int>& channelIds)
{
    auto* device = new QStandardItem(QString("device %1").arg(devId));
    device->setData(1, 256);
    device->setData(static_cast<qlonglong>(devId), 257);
    // A device row stands for no single channel.
    device->setData(-1, 258);
    for (int channelId : channelIds) {
        auto* item = new QStandardItem(QString("channel %1").arg(channelId));
        item->setData(2, 256);
        item->setData(static_cast<qlonglong>(devId), 257);
        item->setData(channelId, 258);
        device->appendRow(item);
    }
    m_model.appendRow(device);
    return device;
}

QByteArray TestTree::Payload()
{
    // The payload is made from the tree, not from its current row, so one payload can serve
    // several drops with a different row chosen before each.
    return Panoview::DragPayload(this);
}

namespace {

void SendContextMenu(QTvWallOperateWidget* canvas, int screen, int window)
{
    QMdiSubWindow* sub = WindowWidget(canvas, screen, window);
    if (!sub)
        return;
    const QPoint pos = sub->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, sub->mapToGlobal(pos));
    // Returns only once the menu has closed, since the menu's loop runs inside this call.
    QApplication::sendEvent(sub, &event);
}

} // namespace

void ChooseWindowMenuItem(QTvWallOperateWidget* canvas, int screen, int window, int number,
                          std::function<void()> whileOpen)
{
    // The menu runs its own loop: choose once it is up.
    auto choose = std::make_shared<std::function<void()>>();
    // Weak, so that the function does not keep itself alive, and so that polling stops once the
    // caller has returned, for instance when there was no window to open a menu on.
    std::weak_ptr<std::function<void()>> self = choose;
    *choose = [self, number, whileOpen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (auto again = self.lock())
                QTimer::singleShot(5, *again);
            return;
        }
        if (whileOpen)
            whileOpen();
        for (QAction* action : menu->actions()) {
            // Rows are matched by the number in their data, not by text or position.
            if (action->data().toInt() != number)
                continue;
            auto* widgetAction = qobject_cast<QWidgetAction*>(action);
            QWidget* row = widgetAction ? widgetAction->defaultWidget() : nullptr;
            if (row) {
                QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
                return;
            }
        }
        // Reached when no clickable row has the number. Without it the menu's loop would go on and
        // the caller would never return.
        menu->close();
    };
    // Queued before the menu opens; after the next call it would be too late.
    QTimer::singleShot(0, *choose);
    SendContextMenu(canvas, screen, window);
}

std::vector<std::pair<int, bool>> WindowMenuRows(QTvWallOperateWidget* canvas, int screen, int window)
{
    // Shared with the timer's copy of the function, which can still fire after this function has
    // returned.
    auto rows = std::make_shared<std::vector<std::pair<int, bool>>>();
    auto read = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = read;
    *read = [self, rows] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (auto again = self.lock())
                QTimer::singleShot(5, *again);
            return;
        }
        for (QAction* action : menu->actions())
            rows->emplace_back(action->data().toInt(), action->isEnabled());
        menu->close();
    };
    QTimer::singleShot(0, *read);
    SendContextMenu(canvas, screen, window);
    // Filled by now, as the menu has closed; empty when there was no such window.
    return *rows;
}

} // namespace CanvasDriver
