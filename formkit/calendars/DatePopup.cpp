/*
 * Computes where a date control's pop-up opens, as plain rectangle arithmetic in global
 * coordinates, and filters the press that closes it. A placement takes the control's rectangle, as
 * GlobalRect gives it, swaps an invalid screen area for a practically unlimited one, and chooses a
 * side by testing the pop-up against the area's right and top edges. OwnerPressGuard works apart
 * from that, as an event filter on the pop-up.
 */
#include "DatePopup.h"

#include <QMouseEvent>
#include <QWidget>

namespace NXGUI {
namespace DatePopup {

namespace {

// Without any screen the area limits nothing.
QRect Bounded(const QRect& area)
{
    return area.isValid() ? area : QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
}

QSize ShrunkTo(const QSize& popup, const QRect& area)
{
    return QSize(qMin(popup.width(), area.width()), qMin(popup.height(), area.height()));
}

// One past the last column, unlike QRect::right(): x 0 and width 1920 give 1920, not 1919.
int RightEdge(const QRect& area)
{
    return area.x() + area.width();
}

} // namespace

QRect RangeButtonPlacement(const QRect& control, const QSize& popup, const QRect& screenArea)
{
    const QRect area = Bounded(screenArea);
    const int x = control.x(), y = control.y(), w = control.width(), h = control.height();
    const QSize size = ShrunkTo(popup, area);
    const int pw = size.width(), ph = size.height();
    // Room is counted from the control's bottom, since the pop-up may cover the control's own
    // height.
    const bool roomAbove = y + h - area.y() >= ph;
    QPoint at(x + w - 10, y + h - ph + 7);
    if (x + pw + w > RightEdge(area)) {
        at = roomAbove ? QPoint(x + w - pw + 20, y + h - 20 - ph) : QPoint(x + w - pw + 20, y + h - 10);
    } else if (!roomAbove) {
        // Near the left edge a right-aligned pop-up would start off the screen, so it starts 10
        // pixels left of the button instead.
        at = (x + w - area.x() < pw) ? QPoint(x - 10, y + h - 10) : QPoint(x + w - pw + 20, y + h - 10);
    }
    return QRect(at, size);
}

QRect DateButtonPlacement(const QRect& control, const QSize& popup, const QRect& screenArea)
{
    const QRect area = Bounded(screenArea);
    const int w = control.width(), h = control.height();
    const int cornerX = control.x() + w, cornerY = control.y() + h; // just beyond the bottom-right corner
    // Unlike the other two placements, this one keeps the pop-up's full size even where it exceeds
    // the area.
    const int pw = popup.width(), ph = popup.height();
    const bool roomAbove = cornerY - ph >= area.y();
    if (cornerX + pw > RightEdge(area))
        return QRect(cornerX - w, roomAbove ? cornerY - ph - h : cornerY, pw, ph);
    return QRect(cornerX, roomAbove ? cornerY - ph : cornerY - h, pw, ph);
}

QRect DateTimeEditPlacement(const QRect& control, const QSize& popup, const QRect& screenArea)
{
    const QRect area = Bounded(screenArea);
    const QSize size = ShrunkTo(popup, area);
    QPoint at(control.x() + control.width(), control.y() + control.height());
    if (at.x() + size.width() > RightEdge(area))
        at = control.topLeft();
    // The pop-up ends at the anchor's height; one too tall for that is pushed down to the area's
    // top.
    const int top = at.y() - size.height() > area.y() ? at.y() - size.height() : area.y();
    return QRect(QPoint(at.x(), top), size);
}

QRect GlobalRect(const QWidget* control)
{
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

OwnerPressGuard::OwnerPressGuard(QWidget* popup, QWidget* owner) : QObject(owner), m_popup(popup), m_owner(owner)
{
    popup->installEventFilter(this);
}

bool OwnerPressGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Qt clears the flag before each press reaches the pop-up, so it only ever
    // holds for the press being handled.
    if (watched == m_popup && event->type() == QEvent::MouseButtonPress) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        if (m_owner->rect().contains(m_owner->mapFromGlobal(global)))
            m_popup->setAttribute(Qt::WA_NoMouseReplay);
    }
    // Not consumed, so the pop-up still handles the press and closes itself.
    return false;
}

} // namespace DatePopup
} // namespace NXGUI
