/*
 * Converts between the wall's coordinate systems and works out the rectangles for drawing,
 * snapping, resizing and moving, in free functions that keep no state. Positions come as fractions
 * of a container (StructScaleRect), as pixels, or as OSD units with kWallUnits to a full side.
 * QRect's right and bottom are the last pixel inside while QRectF's are the true edge, which
 * accounts for the ones added and subtracted along the way. Resizing and group moves each have an
 * integer and a real overload over one shared template, so a rule changed there changes both.
 */
#include <formkit/TVWall/NxTVWallGeometry.h>

#include <formkit/base/NxHelpers.h>

#include <QMarginsF>

#include <algorithm>
#include <cmath>

namespace NXGUI {

int GetResizeRegion(QRectF rect, QPointF point, double left, double top, double right, double bottom)
{
    return GetBorderRegion(rect, point, QMarginsF(left, top, right, bottom));
}

// Region numbers run round the border as ResizeRect reads them: 1 left, 2 top left, 3 top, 4 top
// right, 5 right, 6 bottom right, 7 bottom, 8 bottom left. Opposite regions share a cursor.
Qt::CursorShape RegionCursor(int region)
{
    switch (region) {
    case 1:
    case 5:
        return Qt::SizeHorCursor;
    case 2:
    case 6:
        return Qt::SizeFDiagCursor;
    case 3:
    case 7:
        return Qt::SizeVerCursor;
    // Meant for 4 and 8, but any other number lands here too, so callers should first rule out a
    // point that is on no border.
    default:
        return Qt::SizeBDiagCursor;
    }
}

int SplitCount(int wallCells, double start, double end)
{
    // Rounds to the nearest whole cell and never returns 0, so the result can serve as a divisor:
    // 4 cells over 0.25 to 0.75 give 2, and over 0.5 to 0.55 give 1.
    return std::max(1, int(wallCells * (end - start) + 0.5));
}

QRect ScreenRectInWall(const StructScaleRect& scale, const QRect& wall, bool noGap)
{
    const int left = int(wall.x() + wall.width() * scale.dLeft);
    const int top = int(wall.y() + wall.height() * scale.dTop);
    // The far edge steps back by one because QRect includes its right column. On a wall 100 wide
    // from x 0, a screen over 0 to 0.5 ends at 49 and its neighbour starts at 50.
    int right = int(wall.x() + wall.width() * scale.dRight - 1.0);
    int bottom = int(wall.y() + wall.height() * scale.dBottom - 1.0);
    // Gives up one more pixel as a visible gap, 48 instead of 49 in that case. Screens that end at
    // exactly 1.0 keep it, so the wall's outer edge stays filled.
    if (!noGap) {
        if (scale.dRight != 1.0)
            --right;
        if (scale.dBottom != 1.0)
            --bottom;
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRectF ScreenRectInScene(const StructScaleRect& scale, const QRectF& scene)
{
    const QPointF topLeft(int(scene.x() + scene.width() * scale.dLeft), int(scene.y() + scene.height() * scale.dTop));
    // Far edges round while near edges truncate, so neighbours on a scene with non-negative
    // coordinates leave no gap: at width 101, a split at 0.5 ends one screen at 51 and starts the
    // next at 50.
    const QPointF bottomRight(int(scene.x() + 0.5 + scene.width() * scale.dRight),
                              int(scene.y() + 0.5 + scene.height() * scale.dBottom));
    return QRectF(topLeft, bottomRight);
}

QVector<QLine> WallGridLines(const QRect& area, int rows, int cols)
{
    QVector<QLine> lines;
    const int w = area.width();
    const int h = area.height();
    for (int i = 1; i <= rows; ++i) {
        // Multiplying before dividing keeps the rounding error from adding up: height 100 in 3
        // rows gives 33, 66 and 100.
        const int y = i * h / rows;
        lines.append(QLine(area.left(), y, area.right(), y));
    }
    for (int j = 1; j <= cols; ++j) {
        const int x = j * w / cols;
        lines.append(QLine(x, area.top(), x, area.bottom()));
    }
    return lines;
}

QVector<QLine> EagleEyeGridLines(const QRectF& bounds, int rows, int cols)
{
    QVector<QLine> lines;
    // Cells are spaced inside a 4-unit inset, though the lines run almost the full width. For
    // bounds 108 high from 0 with 4 rows, the step is 25 and the lines fall at 29, 54 and 79.
    const QRectF inner = bounds.adjusted(4, 4, -4, -4);
    const int farX = int(bounds.width() - 1.0);
    const int farY = int(bounds.height() - 1.0);
    if (rows > 0) {
        const double step = inner.height() / rows;
        // Starts at 1 and stops before the count, so only inner dividers are made and a single row
        // yields none.
        for (int i = 1; i < rows; ++i) {
            const int y = int(inner.top() + i * step + 0.5);
            lines.append(QLine(1, y, farX, y));
        }
    }
    if (cols > 0) {
        const double step = inner.width() / cols;
        for (int j = 1; j < cols; ++j) {
            const int x = int(inner.left() + j * step + 0.5);
            lines.append(QLine(x, 1, x, farY));
        }
    }
    return lines;
}

QRect ScaleRectToPixels(const StructScaleRect& scale, const QSize& container)
{
    const double w = container.width();
    const double h = container.height();
    // The last two values are a size taken from the span, not a far corner: 0.25 to 0.5 of width
    // 200 gives left 50 and width 50.
    return QRect(int(w * scale.dLeft + 0.5), int(h * scale.dTop + 0.5), int(w * (scale.dRight - scale.dLeft) + 0.5),
                 int(h * (scale.dBottom - scale.dTop) + 0.5));
}

bool PixelsToScaleRect(const QRect& pixels, const QSize& container, StructScaleRect* out)
{
    // An empty container would mean dividing by zero; out keeps its old value, so callers must
    // check the result.
    if (container.width() <= 0 || container.height() <= 0)
        return false;
    const double w = container.width();
    const double h = container.height();
    *out =
        StructScaleRect(pixels.left() / w, pixels.top() / h, (pixels.right() + 1) / w, (pixels.bottom() + 1) / h, true);
    return true;
}

bool ScaleRectDiffers(const StructScaleRect& a, const StructScaleRect& b, double precision)
{
    // One edge is enough to differ, and a difference of exactly the precision still counts as
    // equal.
    return std::fabs(a.dLeft - b.dLeft) > precision || std::fabs(a.dTop - b.dTop) > precision ||
           std::fabs(a.dRight - b.dRight) > precision || std::fabs(a.dBottom - b.dBottom) > precision;
}

namespace {
// First and one-past-last cell that a span covers by more than the margin.
void CoveredCells(double start, double end, int cells, double margin, int* first, int* last)
{
    *first = int(start * cells + margin);
    // The margin is in cells, as it is applied after scaling. With 4 cells and margin 0.002, an
    // end of 0.7501 gives 3.0004, which truncates to 2 and steps up to 3, so the slight overshoot
    // doesn't claim a fourth cell.
    const double far = end * cells;
    *last = int(far - margin);
    // Turns the index into one past the last cell; an end of 0 stays 0.
    if (far > *last)
        ++*last;
}
} // namespace

// Grows the rectangle outward to whole cells: with 4 columns, 0.30 to 0.60 becomes 0.25 to 0.75.
// Counts below 1 are raised to 1 to keep the divisions valid.
StructScaleRect SnapScaleRectToCells(const StructScaleRect& rect, int rows, int cols, double margin)
{
    rows = std::max(1, rows);
    cols = std::max(1, cols);
    int firstCol, lastCol, firstRow, lastRow;
    CoveredCells(rect.dLeft, rect.dRight, cols, margin, &firstCol, &lastCol);
    CoveredCells(rect.dTop, rect.dBottom, rows, margin, &firstRow, &lastRow);
    return StructScaleRect(double(firstCol) / cols, double(firstRow) / rows, double(lastCol) / cols,
                           double(lastRow) / rows, rect.bInteractive);
}

StructScaleRect DockScaleRect(const StructScaleRect& rect, int rows, int cols, double precision)
{
    return SnapScaleRectToCells(rect, rows, cols, 2 * precision);
}

QRect OsdRegionToPixels(const StructOSDRect& region, const QSize& screen)
{
    const double w = screen.width();
    const double h = screen.height();
    // Multiplies in double, so large regions can't overflow an int on the way.
    return QRect(int(region.nLeft * w / kWallUnits + 0.5), int(region.nTop * h / kWallUnits + 0.5),
                 int((region.nRight - region.nLeft) * w / kWallUnits + 0.5),
                 int((region.nBottom - region.nTop) * h / kWallUnits + 0.5));
}

// Drops fractions where OsdRegionToPixels rounds, so a round trip needn't return the same units.
// The result holds position and size, not the corners that StructOSDRect uses.
bool PixelsToOsdUnits(const QRect& geometry, const QSize& screen, QRect* out)
{
    if (screen.width() <= 0 || screen.height() <= 0)
        return false;
    const int w = screen.width();
    const int h = screen.height();
    *out = QRect(geometry.left() * kWallUnits / w, geometry.top() * kWallUnits / h, geometry.width() * kWallUnits / w,
                 geometry.height() * kWallUnits / h);
    return true;
}

namespace {
// One set of border-drag rules for integer (inclusive corners) and real
// rectangles: g is the window's geometry the drag starts from, press the press
// point in the window, the gaps the right and bottom press offsets.
template <class Rect, class Point, class Coord>
Rect ResizeRect(int region, const Point& p, const Rect& s, const Rect& g, const Point& press, Coord rightGap,
                Coord bottomGap)
{
    const Coord minW = kMinResizeWidth;
    const Coord minH = kMinResizeHeight;
    const Coord px = press.x();
    const Coord py = press.y();
    // Left and top edges keep the press offset, so the edge does not jump to the pointer.
    const Coord leftX = std::min(std::max<Coord>(p.x(), s.left() + px), g.right() - minW);
    const Coord topY = std::min(std::max<Coord>(p.y(), s.top() + py), g.bottom() - minH);
    const Coord rightX = std::min<Coord>(p.x(), s.right() - rightGap);
    const Coord bottomY = std::min<Coord>(p.y(), s.bottom() - bottomGap);
    switch (region) {
    case 1:
        return Rect(Point(leftX - px, g.top()), g.bottomRight());
    case 2:
        return Rect(Point(leftX - px, topY - py), g.bottomRight());
    case 3:
        return Rect(Point(g.left(), topY - py), g.bottomRight());
    // Regions 4 and 8 put the moving corner at the limited pointer position without the press
    // offset; the opposite corner stays fixed.
    case 4: {
        const Coord x = std::max<Coord>(g.left() + minW, std::min<Coord>(p.x(), s.right()));
        const Coord y = std::min<Coord>(g.bottom() - minH, std::max<Coord>(p.y(), s.top()));
        return Rect(Point(g.left(), y), Point(x, g.bottom()));
    }
    case 5:
        // The gap is added back after the minimum is applied: left 100, pointer 150 and gap 2 give
        // width 52, provided 50 is above the minimum.
        return Rect(g.left(), g.top(), std::max(rightX - g.left(), minW) + rightGap, g.height());
    case 6:
        return Rect(g.left(), g.top(), std::max(rightX - g.left(), minW) + rightGap,
                    std::max(bottomY - g.top(), minH) + bottomGap);
    case 7:
        return Rect(g.left(), g.top(), g.width(), std::max(bottomY - g.top(), minH) + bottomGap);
    case 8: {
        const Coord x = std::min<Coord>(g.right() - minW, std::max<Coord>(p.x(), s.left()));
        const Coord y = std::max<Coord>(g.top() + minH, std::min<Coord>(p.y(), s.bottom()));
        return Rect(Point(x, g.top()), Point(g.right(), y));
    }
    default:
        return g;
    }
}

template <class Rect, class Point>
Point ClampToGroupRange(const Point& target, const Rect& current, const Rect& group, const Rect& screen)
{
    // The range holds allowed top-left positions of the dragged window, shifted by its place in
    // the group. With a screen from 0 to 999, a group from 100 to 399 and the window at 200, x may
    // run from 100 to 800; at 800 the group ends at 999.
    const Rect range = screen.adjusted(current.x() - group.x(), current.y() - group.y(), current.x() - group.right(),
                                       current.y() - group.bottom());
    // The near limit is applied last, so a group larger than the screen is held at the left and
    // top.
    return Point(std::max(range.left(), std::min(range.right(), target.x())),
                 std::max(range.top(), std::min(range.bottom(), target.y())));
}
} // namespace

QRect ResizeByRegion(int region, const QPoint& pointer, const QRect& screen, const WindowDragStart& start)
{
    // Measures from the geometry saved at the start of the drag, so rounding and clamping don't
    // build up from one mouse move to the next.
    return ResizeRect<QRect, QPoint, int>(region, pointer, screen, QRect(start.topLeft, start.bottomRight),
                                          start.pressInWindow, start.rightGap, start.bottomGap);
}

QRectF ResizeByRegion(int region, const QPointF& pointer, const QRectF& screen, const QRectF& window,
                      const QPointF& pressInWindow, qreal rightGap, qreal bottomGap)
{
    return ResizeRect<QRectF, QPointF, qreal>(region, pointer, screen, window, pressInWindow, rightGap, bottomGap);
}

// Only the dragged window's position is returned; the rest of the group stays on the screen if the
// caller moves it by the same distance.
QPoint ClampGroupMove(const QPoint& target, const QRect& current, const QRect& group, const QRect& screen)
{
    return ClampToGroupRange(target, current, group, screen);
}

QPointF ClampGroupMove(const QPointF& target, const QRectF& current, const QRectF& group, const QRectF& screen)
{
    return ClampToGroupRange(target, current, group, screen);
}

} // namespace NXGUI
