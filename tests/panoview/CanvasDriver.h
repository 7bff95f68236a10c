#pragma once

// Drives the wall canvas as the operator does: its screens and windows as
// widgets, real drag-and-drop events with the page's MIME formats, a source
// tree of the test's own (registered as a live drag source), the window
// menu chosen by mouse.

#include "canvas/QTvWallOperateWidget.h"
#include "trees/AbstractTree.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStandardItemModel>

#include <functional>
#include <memory>

namespace CanvasDriver {

QMdiArea* ScreenArea(QTvWallOperateWidget* canvas, int screen);
QMdiSubWindow* WindowWidget(QTvWallOperateWidget* canvas, int screen, int window);
// A title-bar child of a window ("pWindowCloseBtn", ...).
QWidget* TitleChild(QTvWallOperateWidget* canvas, int screen, int window, const char* objectName);
// Clicks the window (which selects it and shows its title bar), then that title button.
// Only windows of a free layout relay their title buttons.
bool ClickTitleButton(QTvWallOperateWidget* canvas, int screen, int window, const char* objectName);

// Drags the window by its middle (press, moves, release) by that many pixels.
void DragWindow(QTvWallOperateWidget* canvas, int screen, int window, const QPoint& delta);

// Mime data of that format carrying that payload.
std::unique_ptr<QMimeData> Mime(const char* format, const QByteArray& payload);
// Drag enter then drop at pos (widget coordinates); returns whether the drop was accepted.
bool DropOn(QWidget* target, const QPoint& pos, const QMimeData* mime);
bool DropOnScreen(QTvWallOperateWidget* canvas, int screen, const QPoint& pos, const QMimeData* mime);
bool DropOnWindow(QTvWallOperateWidget* canvas, int screen, int window, const QMimeData* mime);

// A source tree whose current item the test chooses.
class TestTree : public AbstractTree {
public:
    TestTree();
    // A channel row (kind 2) and a device row (kind 1) with channels as children.
    QStandardItem* AddChannel(long devId, int channelId);
    QStandardItem* AddDevice(long devId, const std::vector<int>& channelIds);
    void Choose(QStandardItem* item) { m_current = item; }
    const QStandardItem* currentSourceItem() const override { return m_current; }
    QByteArray Payload();

protected:
    void reloadModel() override {}

private:
    QStandardItemModel m_model;
    QStandardItem* m_current = nullptr;
};

// Right-clicks the window and chooses the menu item of that number (0: closes the menu).
// whileOpen, when given, runs inside the menu's loop before the choice (what
// happens while the operator reads the menu).
void ChooseWindowMenuItem(QTvWallOperateWidget* canvas, int screen, int window, int number,
                          std::function<void()> whileOpen = {});
// The numbers and enabled states of the menu the window would show.
std::vector<std::pair<int, bool>> WindowMenuRows(QTvWallOperateWidget* canvas, int screen, int window);

} // namespace CanvasDriver
