#pragma once

// Geometry rules of the wall display widgets, in one place: scaled rectangles
// and pixels, screen placement, split counts, docking, caption units, the
// region codes of a window's border and the mouse resize and group move rules.
// Kit-internal; exported for the tests.
#include <formkit/FormkitExport.h>
#include <formkit/TVWall/NxTVWallRecords.h>

#include <QLine>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVector>

namespace NXGUI {

// Caption regions and the TV-wall service's rectangles are in 0..8192 units.
constexpr int kWallUnits = 8192;

// Region of a point in a window's rectangle (inclusive tests, first match wins):
// 0 outside, 1 left edge, 2 top-left, 3 top edge, 4 top-right, 5 right edge,
// 6 bottom-right, 7 bottom edge, 8 bottom-left, 9 inside.
FORMKIT_EXPORT int GetResizeRegion(QRectF rect, QPointF point, double left, double top, double right, double bottom);

// The resize cursor of a border region: horizontal for 1 and 5, vertical for 3
// and 7, diagonal for the corners.
FORMKIT_EXPORT Qt::CursorShape RegionCursor(int region);

// Rows or columns of a screen's split grid: the wall cells its rectangle covers,
// rounded, and at least 1 (a screen under half a cell would otherwise get none).
FORMKIT_EXPORT int SplitCount(int wallCells, double start, double end);

// A screen's pixels in the wall (both corners inclusive, truncated); without
// noGap one pixel stays free on the right and bottom unless the screen reaches
// the wall's edge.
FORMKIT_EXPORT QRect ScreenRectInWall(const StructScaleRect& scale, const QRect& wall, bool noGap);

// A graphics-view screen's rectangle in the scene (from the scene rectangle's
// origin): top-left truncated, bottom-right rounded.
FORMKIT_EXPORT QRectF ScreenRectInScene(const StructScaleRect& scale, const QRectF& scene);

// The lines of the wall's cell grid over an area: one per row and per column,
// counted from 0, the last on the far edge and none on the near edge. Nothing
// for a count below 1.
FORMKIT_EXPORT QVector<QLine> WallGridLines(const QRect& area, int rows, int cols);

// The dashed cell lines of an expanded eagle eye with those bounds: cells inside
// a 4-pixel frame, lines rounded to whole pixels and drawn from 1 to the size
// less 1; none for one cell.
FORMKIT_EXPORT QVector<QLine> EagleEyeGridLines(const QRectF& bounds, int rows, int cols);

// A window's pixels in its screen: (int)(size × fraction + 0.5) per value.
FORMKIT_EXPORT QRect ScaleRectToPixels(const StructScaleRect& scale, const QSize& container);

// Fractions of an inclusive pixel rectangle, bInteractive true. False, with out
// untouched, when the container has no area.
FORMKIT_EXPORT bool PixelsToScaleRect(const QRect& pixels, const QSize& container, StructScaleRect* out);

// True when some edge differs by more than the precision.
FORMKIT_EXPORT bool ScaleRectDiffers(const StructScaleRect& a, const StructScaleRect& b, double precision);

// The rectangle snapped outwards to the split cells that it covers by more than
// the margin (in cell units); an edge within the margin of a cell border goes to
// that border. Counts below 1 are taken as 1.
FORMKIT_EXPORT StructScaleRect SnapScaleRectToCells(const StructScaleRect& rect, int rows, int cols, double margin);

// Docking of an MDI window: snapped to the cells it covers by more than twice
// the precision.
FORMKIT_EXPORT StructScaleRect DockScaleRect(const StructScaleRect& rect, int rows, int cols, double precision);

// A caption's 0..8192 region in pixels of a screen of that size.
FORMKIT_EXPORT QRect OsdRegionToPixels(const StructOSDRect& region, const QSize& screen);

// A caption host's geometry back in 0..8192 units (left, top, width, height;
// truncated). False when the screen has no area.
FORMKIT_EXPORT bool PixelsToOsdUnits(const QRect& geometry, const QSize& screen, QRect* out);

// Where a window was when a border drag began, in screen pixels.
struct WindowDragStart {
    QPoint topLeft;
    QPoint bottomRight; // inclusive
    QPoint topRight;
    QPoint bottomLeft;
    QPoint pressInWindow;
    int rightGap = 0;  // window width minus the press x (right-side regions)
    int bottomGap = 0; // window height minus the press y (bottom-side regions)
};

constexpr int kMinResizeWidth = 50;
constexpr int kMinResizeHeight = 25;

// New geometry of a window dragged by border region 1..8 to pointer (screen
// pixels); screen is the screen's rectangle at its origin. Keeps the window
// inside the screen and at least 50 × 25 pixels (measured from the pointer).
FORMKIT_EXPORT QRect ResizeByRegion(int region, const QPoint& pointer, const QRect& screen,
                                    const WindowDragStart& start);

// The same rules in real coordinates for the graphics-view wall, from the
// window's current geometry (right = x + width).
FORMKIT_EXPORT QRectF ResizeByRegion(int region, const QPointF& pointer, const QRectF& screen, const QRectF& window,
                                     const QPointF& pressInWindow, qreal rightGap, qreal bottomGap);

// Top-left for one window of a group move: target clamped so that the group's
// union stays inside the screen (current is the window's rectangle, group the
// union of the moving windows).
FORMKIT_EXPORT QPoint ClampGroupMove(const QPoint& target, const QRect& current, const QRect& group,
                                     const QRect& screen);
FORMKIT_EXPORT QPointF ClampGroupMove(const QPointF& target, const QRectF& current, const QRectF& group,
                                      const QRectF& screen);

} // namespace NXGUI
