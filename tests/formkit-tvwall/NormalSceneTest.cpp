// The graphics-view wall's scene: screen placement from the scene rectangle,
// the cell grid's lines as tables and as painted pixels, the wheel kept in.
#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallNormalScene.h>

#include <QApplication>
#include <QGraphicsSceneWheelEvent>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using NXGUI::StructScaleRect;

// The scale is a fraction of the scene rectangle, and the placement is in scene coordinates.
struct ScenePlacementCase {
    StructScaleRect scale;
    QRectF scene;
    QRectF expected;
};

void PrintTo(const ScenePlacementCase& c, std::ostream* os)
{
    *os << c.scale.dLeft << ',' << c.scale.dTop << ' ' << c.scale.dRight << ',' << c.scale.dBottom;
}

class ScenePlacementTable : public ::testing::TestWithParam<ScenePlacementCase> {};

// Adding 0.5 and truncating rounds the far corner to the nearest whole number, while the near
// corner goes down: thirds of 1000 give 333.33, so 333, and 666.67 + 0.5, so 667. With an origin
// of 10.5, the left edge is 60.5 truncated to 60 and the right 110.5 + 0.5 = 111.
TEST_P(ScenePlacementTable, TruncatesTheTopLeftAndRoundsTheBottomRight)
{
    const ScenePlacementCase& c = GetParam();
    EXPECT_EQ(NXGUI::ScreenRectInScene(c.scale, c.scene), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenePlacementTable,
    ::testing::Values(
        // 250.25 truncated; 500.5 + 0.5 and 300.5 + 0.5 truncated.
        ScenePlacementCase{{0.25, 0, 0.5, 0.5}, QRectF(0, 0, 1001, 601), QRectF(QPointF(250, 0), QPointF(501, 301))},
        ScenePlacementCase{{1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3},
                           QRectF(0, 0, 1000, 600),
                           QRectF(QPointF(333, 200), QPointF(667, 400))},
        ScenePlacementCase{{0, 0, 1, 1}, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)},
        // The scene's origin is added before truncating.
        ScenePlacementCase{{0.5, 0.5, 1, 1}, QRectF(10.5, 20, 100, 50), QRectF(QPointF(60, 45), QPointF(111, 70))},
        ScenePlacementCase{{0, 0, 1, 1}, QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0)}));

struct GridCase {
    QRect area;
    int rows, cols;
    // Horizontal lines first, then vertical ones. The vectors are compared element by element, so
    // the order counts.
    QVector<QLine> expected;
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.rows << 'x' << c.cols << " grid";
}

class GridLinesTable : public ::testing::TestWithParam<GridCase> {};

// The last line is placed at the area's full size instead of a multiple of the cell: three rows of
// 100 give 33, 66 and then 100, not 99. That is one pixel past QRect::bottom(), whereas the lines'
// own length ends at the last pixel inside, 999 for a width of 1000.
TEST_P(GridLinesTable, OneLinePerRowAndColumnTheLastOnTheFarEdge)
{
    const GridCase& c = GetParam();
    EXPECT_EQ(NXGUI::WallGridLines(c.area, c.rows, c.cols), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridLinesTable,
    ::testing::Values(
        GridCase{QRect(0, 0, 1000, 600), 1, 1, {QLine(0, 600, 999, 600), QLine(1000, 0, 1000, 599)}},
        GridCase{QRect(0, 0, 1000, 600),
                 3,
                 4,
                 {QLine(0, 200, 999, 200), QLine(0, 400, 999, 400), QLine(0, 600, 999, 600), QLine(250, 0, 250, 599),
                  QLine(500, 0, 500, 599), QLine(750, 0, 750, 599), QLine(1000, 0, 1000, 599)}},
        // Integer division: 100 / 3 leaves the remainder to the last cell.
        GridCase{QRect(0, 0, 100, 100),
                 3,
                 1,
                 {QLine(0, 33, 99, 33), QLine(0, 66, 99, 66), QLine(0, 100, 99, 100), QLine(100, 0, 100, 99)}},
        // A count below 1 (the scene stores what it is given) draws nothing of that kind.
        GridCase{QRect(0, 0, 100, 100), 0, -2, {}}));

// Alpha of a pixel painted over a transparent image.
int AlphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// One row and one column is the state before any grid is set, and counts are read back as they
// were given.
TEST(NormalScene, StartsWithOneCellAndStoresItsGrid)
{
    NXGUI::NxTVWallNormalScene scene(nullptr);
    EXPECT_EQ(scene.GetRowCount(), 1);
    EXPECT_EQ(scene.GetColumnCount(), 1);
    scene.SetGridCount(3, 4);
    EXPECT_EQ(scene.GetRowCount(), 3);
    EXPECT_EQ(scene.GetColumnCount(), 4);
}

TEST(NormalScene, PaintsTheGridAsFaintDashesOverTheSceneRectangle)
{
    NXGUI::NxTVWallNormalScene scene(nullptr);
    scene.setSceneRect(0, 0, 1000, 600);
    scene.SetGridCount(3, 4);
    // One pixel larger than the scene each way, because the last grid lines lie at x 1000 and y
    // 600 and would fall outside a 1000 × 600 image.
    QImage image(1001, 601, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        // Source and target are the same rectangle, so nothing is scaled and a scene coordinate is
        // also a pixel coordinate.
        scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    }
    // Each line starts with a dash of 5 pixels, then a gap of 10.
    for (const QPoint& onLine :
         {QPoint(0, 200), QPoint(4, 400), QPoint(15, 600), QPoint(250, 0), QPoint(750, 19), QPoint(1000, 30)})
        EXPECT_EQ(AlphaAt(image, onLine.x(), onLine.y()), 50) << onLine.x() << "," << onLine.y();
    // The dash pattern repeats every 15 pixels, so offsets 7 and 10 along a line fall in a gap.
    // The other points lie beside a line or inside a cell, and show that the lines are one pixel
    // wide and no background is painted.
    for (const QPoint& off :
         {QPoint(7, 200), QPoint(0, 199), QPoint(0, 0), QPoint(249, 2), QPoint(500, 10), QPoint(100, 100)})
        EXPECT_EQ(AlphaAt(image, off.x(), off.y()), 0) << off.x() << "," << off.y();
}

// An accepted event goes no further, so the view does not scroll.
TEST(NormalScene, KeepsTheWheelFromScrolling)
{
    NXGUI::NxTVWallNormalScene scene(nullptr);
    QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
    event.setDelta(120);
    // Events start out accepted. Without this, the check below would pass even if the scene did
    // nothing with the event.
    event.ignore();
    QApplication::sendEvent(&scene, &event);
    EXPECT_TRUE(event.isAccepted());
}

} // namespace
