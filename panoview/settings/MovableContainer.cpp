/*
 * Wraps a content widget in a frame that the mouse can drag about or resize within its parent. A
 * press fixes the zone under the cursor, and that zone decides whether the moves that follow shift
 * the frame or pull its edges. With no drag running, moves only refresh the zone and the cursor
 * shape. Zones and geometry are worked out in the parent's coordinates, while drag steps are
 * differences of global positions, which stay steady as the frame itself moves.
 */
#include "MovableContainer.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The comparison is strict, so a point 7 pixels from an edge hits it and one 8 pixels away
// doesn't.
constexpr int kEdgeReach = 8;
constexpr int kSmallest = 24;

} // namespace

MovableContainer::MovableContainer(QWidget* content, QWidget* parent) : QFrame(parent), m_pContent(content)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(content);
    // Without tracking, Qt sends moves only while a button is down, and the hover cursor would
    // never change.
    setMouseTracking(true);
    content->setMouseTracking(true);
}

MovableContainer::Zone MovableContainer::HitZone(const QPoint& p) const
{
    const QRect g = geometry();
    const bool left = std::abs(p.x() - g.left()) < kEdgeReach;
    const bool top = std::abs(p.y() - g.top()) < kEdgeReach;
    const bool right = std::abs(p.x() - g.right()) < kEdgeReach;
    const bool bottom = std::abs(p.y() - g.bottom()) < kEdgeReach;
    // Corners come before edges, since a point near a corner also meets both single-edge tests.
    if (right && bottom)
        return BottomRight;
    if (left && bottom)
        return BottomLeft;
    if (left && top)
        return TopLeft;
    if (right && top)
        return TopRight;
    if (left)
        return LeftEdge;
    if (top)
        return TopEdge;
    if (right)
        return RightEdge;
    if (bottom)
        return BottomEdge;
    return Inside;
}

void MovableContainer::UpdateCursor()
{
    switch (m_zone) {
    case LeftEdge:
    case RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case TopEdge:
    case BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    case TopLeft:
    case BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case TopRight:
    case BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void MovableContainer::mousePressEvent(QMouseEvent* event)
{
    if (!parentWidget())
        return;
    raise();
    m_lastPos = event->globalPos();
    m_zone = HitZone(parentWidget()->mapFromGlobal(event->globalPos()));
    m_bMoving = m_zone == Inside;
    // Relies on the enum's order: Inside must stay below LeftEdge, and every edge and corner at or
    // above it.
    m_bResizing = m_zone >= LeftEdge;
}

void MovableContainer::Move(const QPoint& delta)
{
    const QRect area = parentWidget()->rect();
    QRect g = geometry().translated(delta);
    if (g.left() < area.left())
        g.moveLeft(area.left());
    if (g.top() < area.top())
        g.moveTop(area.top());
    // Shifts the whole rectangle, keeping its size: in a parent 100 wide, a frame 40 wide pushed
    // to left 70 has right 109, so it goes back to right 99, left 60.
    if (g.right() > area.right())
        g.moveRight(area.right());
    if (g.bottom() > area.bottom())
        g.moveBottom(area.bottom());
    setGeometry(g);
}

void MovableContainer::Resize(const QPoint& delta)
{
    const QRect old = geometry();
    QRect g = old;
    const bool left = m_zone == LeftEdge || m_zone == TopLeft || m_zone == BottomLeft;
    const bool top = m_zone == TopEdge || m_zone == TopLeft || m_zone == TopRight;
    const bool right = m_zone == RightEdge || m_zone == TopRight || m_zone == BottomRight;
    const bool bottom = m_zone == BottomEdge || m_zone == BottomRight || m_zone == BottomLeft;
    if (left)
        g.setLeft(g.left() + delta.x());
    if (top)
        g.setTop(g.top() + delta.y());
    if (right)
        g.setRight(g.right() + delta.x());
    if (bottom)
        g.setBottom(g.bottom() + delta.y());
    // Too small a result drops this axis's step: width 30 with the left edge pulled in by 10 gives
    // 20, so the old left and width return.
    if (g.width() < kSmallest) {
        g.setLeft(old.left());
        g.setWidth(old.width());
    }
    if (g.height() < kSmallest) {
        g.setTop(old.top());
        g.setHeight(old.height());
    }
    const QRect area = parentWidget()->rect();
    // Unlike in Move, each setter here leaves the opposite edge in place, so clamping trims the
    // size.
    g.setLeft(std::max(g.left(), area.left()));
    g.setTop(std::max(g.top(), area.top()));
    g.setRight(std::min(g.right(), area.right()));
    g.setBottom(std::min(g.bottom(), area.bottom()));
    setGeometry(g);
}

void MovableContainer::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint delta = event->globalPos() - m_lastPos;
    // A move without the button held (Qt sends such to the pressed widget when
    // something appears under the cursor) is no step of the drag.
    if ((m_bMoving || m_bResizing) && !(event->buttons() & Qt::LeftButton))
        return;
    if (m_bMoving) {
        Move(delta);
        emit sgGeometryChanged();
    } else if (m_bResizing) {
        Resize(delta);
        emit sgGeometryChanged();
    } else if (parentWidget()) {
        m_zone = HitZone(parentWidget()->mapFromGlobal(event->globalPos()));
        UpdateCursor();
    }
    // Each delta covers one step only, as the geometry already holds the earlier ones.
    m_lastPos = event->globalPos();
}

void MovableContainer::mouseReleaseEvent(QMouseEvent*)
{
    m_bMoving = false;
    m_bResizing = false;
    emit sgMouseReleased();
}

void MovableContainer::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QFrame::leaveEvent(event);
}
