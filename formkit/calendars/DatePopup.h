#pragma once

// Pop-ups of the date controls: where each one opens beside its control, and a
// guard so that the press on the control that closes its pop-up does not open
// it again. Kit-internal.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace NXGUI {
namespace DatePopup {

// control: the control's rectangle in global coordinates; popup: the pop-up's
// own size; area: the available area of the control's screen. The rules test
// the area's edges, so they hold on any screen of a multi-screen desktop.

// Range button: beside the button's right edge, bottoms nearly level; without
// room on the right it lines up with the button's right edge, above it or, near
// the top, below it. The pop-up is shrunk to the area.
QRect RangeButtonPlacement(const QRect& control, const QSize& popup, const QRect& area);
// Single-date button: right of the button, else over it; bottom on the
// button's bottom, else (near the top) below or top-aligned.
QRect DateButtonPlacement(const QRect& control, const QSize& popup, const QRect& area);
// Date-time edit: right of the editor with its bottom on the editor's bottom,
// else above the editor, left-aligned; never above the area's top. Shrunk to the area.
QRect DateTimeEditPlacement(const QRect& control, const QSize& popup, const QRect& area);

// The control's rectangle in global coordinates.
QRect GlobalRect(const QWidget* control);

// Watches a pop-up window: a press on its owner control closes the pop-up like
// any press outside it, but is not replayed to the owner afterwards (which
// would open the pop-up again at once). Lives as a child of the owner.
class OwnerPressGuard : public QObject {
public:
    OwnerPressGuard(QWidget* popup, QWidget* owner);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_popup;
    QWidget* m_owner;
};

} // namespace DatePopup
} // namespace NXGUI
