/*
 * Shows a small map of a zoomed wall and turns mouse positions on it into requests to move the
 * view. The visible part is held as fractions of the wall and drawn as a frame; pointing only
 * emits SignalLocated, and the frame moves once SetArea brings new fractions. The corner shapes
 * switch between the collapsed and expanded pictures, and the widget is resized to match.
 */
#include <formkit/TVWall/NxTVWallDisplayEagleEye.h>

#include <formkit/TVWall/NxTVWallGeometry.h>

#include <QMouseEvent>
#include <QPainter>

namespace NXGUI {

NxTVWallDisplayEagleEye::NxTVWallDisplayEagleEye(QWidget* parent) : QWidget(parent)
{
    m_art = LoadEagleEyeArt("Formkit");
    resize(m_art.expand.size());
}

void NxTVWallDisplayEagleEye::SetGridCount(int rows, int cols)
{
    m_nRows = rows;
    m_nCols = cols;
}

void NxTVWallDisplayEagleEye::SetArea(float x, float y, float width, float height)
{
    m_fX = x;
    m_fY = y;
    m_fWidth = width;
    m_fHeight = height;
}

QRectF NxTVWallDisplayEagleEye::InnerRect() const
{
    return QRectF(rect()).adjusted(4, 4, -4, -4);
}

void NxTVWallDisplayEagleEye::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bCollapsed) {
        painter.drawPixmap(width() - m_art.expand.width(), height() - m_art.expand.height(), m_art.expand);
        return;
    }
    painter.drawPixmap(width() - m_art.area.width(), height() - m_art.area.height(), m_art.area);
    const QRectF inner = InnerRect();
    painter.setPen(QPen(QColor(77, 77, 80, 255), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLines(EagleEyeGridLines(QRectF(rect()), m_nRows, m_nCols));
    painter.setPen(QPen(Qt::red, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(int(inner.left() + inner.width() * m_fX + 0.5), int(inner.top() + inner.height() * m_fY + 0.5),
                     int(inner.width() * m_fWidth + 0.5), int(inner.height() * m_fHeight + 0.5));
    painter.drawPixmap(width() - m_art.shrink.width(), height() - m_art.shrink.height(), m_art.shrink);
}

void NxTVWallDisplayEagleEye::PointAt(const QPointF& p)
{
    // The corner is tested first, so a point there collapses the overview instead of moving the
    // view.
    if (m_art.polyShrink.containsPoint(p, Qt::OddEvenFill)) {
        m_bCollapsed = true;
        resize(m_art.expand.size());
        emit SignalAreaChanged();
        return;
    }
    const QRectF inner = InnerRect();
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    // The point becomes the middle of the view, so half the view is taken off. With inner starting
    // at 4, 200 wide, and a width fraction of 0.5, x 104 gives (100 - 50) / 200 = 0.25. Nothing is
    // clamped here: x 4 gives -0.25.
    const float fX = float(((p.x() - inner.left()) - inner.width() * m_fWidth / 2) / inner.width());
    const float fY = float(((p.y() - inner.top()) - inner.height() * m_fHeight / 2) / inner.height());
    emit SignalLocated(fX, fY);
}

void NxTVWallDisplayEagleEye::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->localPos();
    if (!m_bCollapsed) {
        PointAt(p);
        return;
    }
    if (m_art.polyExpand.containsPoint(p, Qt::OddEvenFill)) {
        m_bCollapsed = false;
        resize(m_art.area.size());
        emit SignalAreaChanged();
    }
}

void NxTVWallDisplayEagleEye::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is off by default, so moves arrive while a button is held and the view
    // follows the drag.
    if (!m_bCollapsed)
        PointAt(event->localPos());
}

} // namespace NXGUI
