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

int SplitCount(int wallCells, double start, double end)
{
    return std::max(1, int(wallCells * (end - start) + 0.5));
}

QRect ScreenRectInWall(const StructScaleRect& scale, const QRect& wall, bool noGap)
{
    const int left = int(wall.x() + wall.width() * scale.dLeft);
    const int top = int(wall.y() + wall.height() * scale.dTop);
    int right = int(wall.x() + wall.width() * scale.dRight - 1.0);
    int bottom = int(wall.y() + wall.height() * scale.dBottom - 1.0);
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
        const int y = i * h / rows;
        lines.append(QLine(area.left(), y, area.right(), y));
    }
    for (int j = 1; j <= cols; ++j) {
        const int x = j * w / cols;
        lines.append(QLine(x, area.top(), x, area.bottom()));
    }
    return lines;
}

QRect ScaleRectToPixels(const StructScaleRect& scale, const QSize& container)
{
    const double w = container.width();
    const double h = container.height();
    return QRect(int(w * scale.dLeft + 0.5), int(h * scale.dTop + 0.5), int(w * (scale.dRight - scale.dLeft) + 0.5),
                 int(h * (scale.dBottom - scale.dTop) + 0.5));
}

bool PixelsToScaleRect(const QRect& pixels, const QSize& container, StructScaleRect* out)
{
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
    return std::fabs(a.dLeft - b.dLeft) > precision || std::fabs(a.dTop - b.dTop) > precision ||
           std::fabs(a.dRight - b.dRight) > precision || std::fabs(a.dBottom - b.dBottom) > precision;
}

namespace {
// First and one-past-last cell that a span covers by more than twice the precision.
void CoveredCells(double start, double end, int cells, double precision, int* first, int* last)
{
    *first = int(start * cells + 2 * precision);
    const double far = end * cells;
    *last = int(far - 2 * precision);
    if (far > *last)
        ++*last;
}
} // namespace

StructScaleRect DockScaleRect(const StructScaleRect& rect, int rows, int cols, double precision)
{
    rows = std::max(1, rows);
    cols = std::max(1, cols);
    int firstCol, lastCol, firstRow, lastRow;
    CoveredCells(rect.dLeft, rect.dRight, cols, precision, &firstCol, &lastCol);
    CoveredCells(rect.dTop, rect.dBottom, rows, precision, &firstRow, &lastRow);
    return StructScaleRect(double(firstCol) / cols, double(firstRow) / rows, double(lastCol) / cols,
                           double(lastRow) / rows, rect.bInteractive);
}

QRect OsdRegionToPixels(const StructOSDRect& region, const QSize& screen)
{
    const double w = screen.width();
    const double h = screen.height();
    return QRect(int(region.nLeft * w / kWallUnits + 0.5), int(region.nTop * h / kWallUnits + 0.5),
                 int((region.nRight - region.nLeft) * w / kWallUnits + 0.5),
                 int((region.nBottom - region.nTop) * h / kWallUnits + 0.5));
}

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

QRect ResizeByRegion(int region, const QPoint& p, const QRect& s, const WindowDragStart& st)
{
    const QPoint& tl = st.topLeft;
    const QPoint& br = st.bottomRight;
    const QPoint& tr = st.topRight;
    const QPoint& bl = st.bottomLeft;
    const int px = st.pressInWindow.x();
    const int py = st.pressInWindow.y();
    // Left and top edges keep the press offset, so the edge does not jump to the pointer.
    const int leftX = std::min(std::max(p.x(), s.left() + px), br.x() - kMinResizeWidth);
    const int topY = std::min(std::max(p.y(), s.top() + py), br.y() - kMinResizeHeight);
    const int rightX = std::min(p.x(), s.right() - st.rightGap);
    const int bottomY = std::min(p.y(), s.bottom() - st.bottomGap);
    switch (region) {
    case 1:
        return QRect(QPoint(leftX - px, tl.y()), br);
    case 2:
        return QRect(QPoint(leftX - px, topY - py), br);
    case 3:
        return QRect(QPoint(tl.x(), topY - py), br);
    case 4: {
        const int x = std::max(bl.x() + kMinResizeWidth, std::min(p.x(), s.right()));
        const int y = std::min(bl.y() - kMinResizeHeight, std::max(p.y(), s.top()));
        return QRect(QPoint(bl.x(), y), QPoint(x, bl.y()));
    }
    case 5:
        return QRect(tl, QSize(std::max(rightX - tl.x(), kMinResizeWidth) + st.rightGap, br.y() - tr.y() + 1));
    case 6:
        return QRect(tl, QSize(std::max(rightX - tl.x(), kMinResizeWidth) + st.rightGap,
                               std::max(bottomY - tl.y(), kMinResizeHeight) + st.bottomGap));
    case 7:
        return QRect(tl, QSize(tr.x() - tl.x() + 1, std::max(bottomY - tl.y(), kMinResizeHeight) + st.bottomGap));
    case 8: {
        const int x = std::min(tr.x() - kMinResizeWidth, std::max(p.x(), s.left()));
        const int y = std::max(tr.y() + kMinResizeHeight, std::min(p.y(), s.bottom()));
        return QRect(QPoint(x, tr.y()), QPoint(tr.x(), y));
    }
    default:
        return QRect(tl, br);
    }
}

QPoint ClampGroupMove(const QPoint& target, const QRect& current, const QRect& group, const QRect& screen)
{
    const QRect range = screen.adjusted(current.x() - group.x(), current.y() - group.y(), current.x() - group.right(),
                                        current.y() - group.bottom());
    return QPoint(std::max(range.left(), std::min(range.right(), target.x())),
                  std::max(range.top(), std::min(range.bottom(), target.y())));
}

} // namespace NXGUI
