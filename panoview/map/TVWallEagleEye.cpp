/*
 * Draws an overlay that is either an icon or a miniature grid with the visible area marked, and
 * turns mouse positions on it into requests to move the view. SetRowCol and SetArea only store
 * what the next paint and LocateAt use; neither repaints. Opening and collapsing change the
 * widget's own size and then emit sgnAreaChanged, so that the map can place it again. A release or
 * drag in the miniature emits sgnLocated but leaves the stored area alone: the rectangle moves
 * when the map answers with a new SetArea.
 */
#include "TVWallEagleEye.h"

#include "MapBounds.h"

#include <formkit/base/CommonFun.h>

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kAreaColour(24, 144, 255);

QPixmap Picture(const QString& module, const QString& file, const QSize& fallback)
{
    QPixmap picture(NXGUI::CommonFun::GetSkinPath(module, file));
    if (picture.isNull()) {
        // Without the skin the eagle eye still has its size, drawn plain.
        picture = QPixmap(fallback);
        // A pixmap made from a size alone has undefined pixels until it is filled.
        picture.fill(Qt::transparent);
    }
    return picture;
}

} // namespace

TVWallEagleEye::TVWallEagleEye(QWidget* parent) : QWidget(parent)
{
    setObjectName("TVWallEagleEye");
    m_pixArea = Picture("Formkit", "TVWallOperateWnd/EagleEyeArea.png", QSize(192, 108));
    m_pixExpand = Picture("TvWall", "TvWallWidget/EagleEye_select.png", QSize(20, 20));
    m_pixCollapsed = Picture("TvWall", "TvWallWidget/EagleEye_normal.png", QSize(28, 28));
    const int aw = m_pixArea.width();
    const int ah = m_pixArea.height();
    const int mw = m_pixExpand.width();
    const int mh = m_pixExpand.height();
    m_polyArea << QPoint(0, 0) << QPoint(aw, 0) << QPoint(aw, ah) << QPoint(0, ah);
    m_polyExpand << QPoint(0, 0) << QPoint(mw, 0) << QPoint(mw, mh) << QPoint(0, mh);
    // The bottom-right corner triangle, with legs as long as the picture's sides. With the
    // fallback sizes 192x108 and 20x20 its points are (192, 88), (192, 108) and (172, 108).
    m_polyShrink << QPoint(aw, ah - mh) << QPoint(aw, ah) << QPoint(aw - mw, ah);
    m_bLightSkin = NXGUI::CommonFun::GetSkinType() != NXGUI::SKIN_TYPE_DARK;
    resize(m_pixCollapsed.size());
}

void TVWallEagleEye::SetRowCol(int rows, int cols)
{
    // A wall has at least one row and one column: the grid divides by them.
    m_iRows = std::max(1, rows);
    m_iCols = std::max(1, cols);
}

// The values are fractions of the wall, not pixels: x 0.25 and width 0.5 mean that the middle half
// is in view.
void TVWallEagleEye::SetArea(float x, float y, float width, float height)
{
    m_fAreaX = x;
    m_fAreaY = y;
    m_fAreaWidth = width;
    m_fAreaHeight = height;
}

void TVWallEagleEye::Collapse()
{
    m_bCollapsed = true;
    resize(m_pixCollapsed.size());
    update();
    // Emitted after the resize, because the map's slot reads the new width and height to place the
    // widget. It goes out even when the widget was collapsed already.
    emit sgnAreaChanged();
}

void TVWallEagleEye::Expand()
{
    m_bCollapsed = false;
    resize(m_pixArea.size());
    update();
    emit sgnAreaChanged();
}

void TVWallEagleEye::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (m_bCollapsed) {
        painter.drawPixmap(width() - m_pixCollapsed.width(), height() - m_pixCollapsed.height(), m_pixCollapsed);
        return;
    }
    PaintExpanded(painter);
}

void TVWallEagleEye::PaintExpanded(QPainter& painter)
{
    const QColor fill = m_bLightSkin ? QColor(120, 133, 150) : QColor(41, 41, 41);
    const QColor line = m_bLightSkin ? QColor(Qt::white) : QColor(76, 81, 87);
    const QRect frame(0, 0, m_pixArea.width(), m_pixArea.height());
    painter.setPen(line);
    painter.setBrush(QBrush(QPixmap(NXGUI::CommonFun::GetSkinPath("TvWall", "TvWallWidget/bg.png"))));
    painter.drawRect(frame);

    // The pen is 4 wide and centred on the widget's edges, so about half of it is clipped; the
    // 2-pixel inset below keeps the grid inside what remains.
    painter.setPen(QPen(kAreaColour, 4, Qt::SolidLine));
    painter.drawLine(0, 0, width(), 0);
    painter.drawLine(width(), 0, width(), height());
    painter.drawLine(0, height(), width(), height());
    painter.drawLine(0, 0, 0, height());

    const QRectF inner = QRectF(frame).adjusted(2, 2, -2, -2);
    double cellWidth = inner.width() / m_iCols;
    double cellHeight = inner.height() / m_iRows;
    // Cells are kept at 16:9 by shrinking the side that is too long. A 4x4 wall in an inner area
    // of 188x104 starts with cells of 47x26; 423 exceeds 416, so the width becomes 46.2 and the
    // grid 185x104, centred from x = 4.
    if (cellWidth * 9 - cellHeight * 16 > 1e-8)
        cellWidth = cellHeight * 16 / 9;
    else
        cellHeight = cellWidth * 9 / 16;
    const int gridWidth = MapBounds::Round(static_cast<float>(m_iCols * cellWidth));
    const int gridHeight = MapBounds::Round(static_cast<float>(m_iRows * cellHeight));
    const QRect grid(MapBounds::Round(static_cast<float>(inner.left() + (inner.width() - gridWidth) / 2)),
                     MapBounds::Round(static_cast<float>(inner.top() + (inner.height() - gridHeight) / 2)), gridWidth,
                     gridHeight);
    painter.setPen(QPen(line, 1, Qt::DashLine));
    painter.setBrush(fill);
    painter.drawRect(grid);
    for (int i = 1; i < m_iRows; ++i) {
        // Each line is computed from the whole grid, not from the line before, so rounding errors
        // do not add up.
        const int y = grid.top() + MapBounds::Round(static_cast<float>(i * (double(gridHeight) / m_iRows)));
        painter.drawLine(grid.left() + 1, y, grid.right() - 1, y);
    }
    for (int i = 1; i < m_iCols; ++i) {
        const int x = grid.left() + MapBounds::Round(static_cast<float>(i * (double(gridWidth) / m_iCols)));
        painter.drawLine(x, grid.top() + 1, x, grid.bottom() - 1);
    }

    const QRectF view = QRectF(rect()).adjusted(2, 2, -2, -2);
    // An inner width of 188 with x 0.25 and width 0.5 gives a rectangle from 49, 94 wide.
    const QRect visible(MapBounds::Round(static_cast<float>(view.left() + view.width() * m_fAreaX)),
                        MapBounds::Round(static_cast<float>(view.top() + view.height() * m_fAreaY)),
                        MapBounds::Round(static_cast<float>(view.width() * m_fAreaWidth)),
                        MapBounds::Round(static_cast<float>(view.height() * m_fAreaHeight)));
    painter.setPen(QPen(kAreaColour, 1, Qt::SolidLine));
    painter.setBrush(QColor(24, 144, 255, 125));
    painter.drawRect(visible);

    // Drawn last, so the area rectangle cannot cover it.
    painter.drawPixmap(width() - m_pixExpand.width(), height() - m_pixExpand.height(), m_pixExpand);
}

QPointF TVWallEagleEye::LocateAt(const QPoint& pos) const
{
    const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
    // At least 1, so a widget of 8 pixels or less does not divide by zero.
    const double w = std::max(1.0, inner.width());
    const double h = std::max(1.0, inner.height());
    // Half the visible area is taken off, so the result is the view's top left with the point at
    // its centre. In a widget 192 wide with half the wall in view, x = 96 gives (92 - 46) / 184 =
    // 0.25. Near an edge the result can be negative or too large; the map bounds it.
    return QPointF(((pos.x() - inner.left()) - w * m_fAreaWidth / 2) / w,
                   ((pos.y() - inner.top()) - h * m_fAreaHeight / 2) / h);
}

void TVWallEagleEye::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bCollapsed) {
        if (m_polyExpand.containsPoint(event->pos(), Qt::OddEvenFill))
            Expand();
        // The position belongs to the small icon, so the release that opens the miniature must not
        // also locate in it.
        return;
    }
    CollapseOrLocate(event->pos());
}

void TVWallEagleEye::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging in the miniature scrolls the wall continuously.
    if (!m_bCollapsed && event->buttons() != Qt::NoButton)
        CollapseOrLocate(event->pos());
}

void TVWallEagleEye::CollapseOrLocate(const QPoint& pos)
{
    // Tested before locating: a drag that enters the triangle collapses the miniature, and
    // mouseMoveEvent then ignores further moves.
    if (m_polyShrink.containsPoint(pos, Qt::OddEvenFill)) {
        m_bCollapsed = true;
        resize(m_pixCollapsed.size());
        emit sgnAreaChanged();
        return;
    }
    const QPointF at = LocateAt(pos);
    emit sgnLocated(static_cast<float>(at.x()), static_cast<float>(at.y()));
}
