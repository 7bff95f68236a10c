/*
 * Lets the operator drag or resize one caption with the mouse inside its parent. A press fixes the
 * mode from the hit region, moves then apply the step since the last event to the geometry, and
 * the release reports whether the size stayed the same. Without a press, moves only refresh the
 * region and its cursor. The geometry is in the parent's coordinates, so the mouse handlers do
 * nothing without a parent.
 */
#include <formkit/TVWall/MovableSub.h>

#include <foundation/Log.h>

#include <QMouseEvent>
#include <QPainter>

MovableSub::MovableSub(QWidget* widget, QWidget* parent) : QMdiSubWindow(parent), m_pWidget(widget)
{
    // Frameless, so no system menu (nor its shortcuts).
    setSystemMenu(nullptr);
    setWidget(widget);
    setMouseTracking(true);
    // Plain moves over the content are generated only when it tracks the mouse too; without them
    // the cursor would not follow the edges there.
    if (widget)
        widget->setMouseTracking(true);
    setStyleSheet("MovableSub {background-color: rgba(0,0,0,0);}");
}

void MovableSub::SetBackdrop(const QColor& colour)
{
    if (colour == m_backdrop)
        return;
    m_backdrop = colour;
    update();
}

void MovableSub::paintEvent(QPaintEvent* event)
{
    if (m_backdrop.isValid()) {
        QPainter painter(this);
        // Only where a shaped window shows: the pixels beyond its shape come
        // from the same store and would show in the window beneath.
        if (!mask().isEmpty())
            painter.setClipRegion(mask());
        painter.fillRect(rect(), m_backdrop);
    }
    QMdiSubWindow::paintEvent(event);
}

void MovableSub::UpdateHitRegion(const QPoint& global)
{
    // Both callers have checked that there is a parent, which is used here without a test.
    const QPoint p = parentWidget()->mapFromGlobal(global);
    const QRect g = geometry();
    // A side is hit up to 5 pixels away: with left at 100, x 105 counts and 106 does not. Corners
    // are tested before sides, since a corner meets two side tests at once.
    const bool left = qAbs(p.x() - g.left()) < kEdge;
    const bool top = qAbs(p.y() - g.top()) < kEdge;
    const bool right = qAbs(p.x() - g.right()) < kEdge;
    const bool bottom = qAbs(p.y() - g.bottom()) < kEdge;
    if (left && top)
        m_nRegion = 6;
    else if (right && top)
        m_nRegion = 7;
    else if (right && bottom)
        m_nRegion = 8;
    else if (left && bottom)
        m_nRegion = 9;
    else if (left)
        m_nRegion = 2;
    else if (top)
        m_nRegion = 3;
    else if (right)
        m_nRegion = 4;
    else if (bottom)
        m_nRegion = 5;
    else
        m_nRegion = 1;
    static const Qt::CursorShape kCursors[] = {
        Qt::ArrowCursor,   Qt::ArrowCursor,     Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,
        Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
    // The table is indexed by region, 1 to 9; entry 0 only fills the place.
    setCursor(kCursors[m_nRegion]);
}

void MovableSub::mousePressEvent(QMouseEvent* event)
{
    if (!parentWidget())
        return;
    Foundation::Log(Foundation::LogLevel::Info, "[Debug OSD] [MovableSub::mousePressEvent] this->parentWidget() = %p.",
                    static_cast<void*>(parentWidget()));
    raise();
    m_ptLast = event->globalPos();
    UpdateHitRegion(m_ptLast);
    if (m_nRegion == 1)
        m_bMoving = true;
    else
        m_bResizing = true;
    m_rcPress = geometry();
}

void MovableSub::mouseMoveEvent(QMouseEvent* event)
{
    if (!parentWidget())
        return;
    const QPoint global = event->globalPos();
    const QPoint d = global - m_ptLast;
    const QRect bounds = parentWidget()->rect();
    if (m_bMoving) {
        QRect g = geometry().translated(d);
        // The right and bottom tests come last, so a caption larger than its parent ends flush
        // with those two edges.
        if (g.left() < bounds.left())
            g.moveLeft(bounds.left());
        if (g.top() < bounds.top())
            g.moveTop(bounds.top());
        if (g.right() > bounds.right())
            g.moveRight(bounds.right());
        if (g.bottom() > bounds.bottom())
            g.moveBottom(bounds.bottom());
        setGeometry(g);
        emit sgGeometryChanged();
    } else if (m_bResizing) {
        QRect g = geometry();
        // Corner regions pass two of these tests: 7, the top right, moves the top by d.y() and the
        // right by d.x().
        if (m_nRegion == 2 || m_nRegion == 6 || m_nRegion == 9)
            g.setLeft(g.left() + d.x());
        if (m_nRegion == 3 || m_nRegion == 6 || m_nRegion == 7)
            g.setTop(g.top() + d.y());
        if (m_nRegion == 4 || m_nRegion == 7 || m_nRegion == 8)
            g.setRight(g.right() + d.x());
        if (m_nRegion == 5 || m_nRegion == 8 || m_nRegion == 9)
            g.setBottom(g.bottom() + d.y());
        if (g.width() >= kMinSize && g.height() >= kMinSize) {
            setGeometry(g.intersected(bounds));
            emit sgGeometryChanged();
        }
    } else {
        UpdateHitRegion(global);
    }
    m_ptLast = global;
}

void MovableSub::mouseReleaseEvent(QMouseEvent*)
{
    if (!parentWidget())
        return;
    Foundation::Log(Foundation::LogLevel::Info,
                    "[Debug OSD] [MovableSub::mouseReleaseEvent] this->parentWidget() = %p.",
                    static_cast<void*>(parentWidget()));
    m_bMoving = false;
    m_bResizing = false;
    // A resize dragged back to its starting size also reports true.
    emit sgMouseReleased(size() == m_rcPress.size());
}
