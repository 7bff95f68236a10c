// The wall map's zoom, bounds and locating, and its eagle eye, with real
// events.
#include "map/MapBounds.h"
#include "map/QTvWallMapWidget.h"
#include "map/TVWallEagleEye.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A view of 406 x 306 pixels: 400 x 300 of view area for the map.
class MapView {
public:
    MapView(int width = 406, int height = 306)
    {
        view.resize(width, height);
        map = new QTvWallMapWidget(&view);
        map->resize(std::max(1, width - 6), std::max(1, height - 6));
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
    }
    void Wheel(QPoint at, int delta)
    {
        QWheelEvent event(at, map->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(map, &event);
    }

    QWidget view;
    QTvWallMapWidget* map = nullptr;
    bool exposed = false;
};

struct WheelCase {
    const char* name;
    QPoint at;
    int steps; // positive in, negative out
    QSize size;
    QPoint scroll; // the last wheel signal's values
};

void PrintTo(const WheelCase& c, std::ostream* os)
{
    *os << c.name;
}

class MapWheel : public ::testing::TestWithParam<WheelCase> {};

} // namespace

TEST_P(MapWheel, ZoomsAroundTheCursorWithinBounds)
{
    MapView view;
    ASSERT_EQ(view.map->ViewSize(), QSizeF(400, 300));
    QSignalSpy wheel(view.map, &QTvWallMapWidget::sgnWheelEvent);
    const WheelCase& c = GetParam();
    for (int i = 0; i < std::abs(c.steps); ++i)
        view.Wheel(c.at, c.steps > 0 ? 120 : -120);
    EXPECT_EQ(view.map->size(), c.size);
    ASSERT_EQ(wheel.count(), std::abs(c.steps));
    EXPECT_EQ(QPoint(wheel.last().at(0).toInt(), wheel.last().at(1).toInt()), c.scroll);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapWheel,
    ::testing::Values(
        // One step in at the centre: 1.5 times, the centre stays in place (scroll
        // values are -(offset + 0.5), truncated).
        WheelCase{"in_once_at_centre", QPoint(200, 150), 1, QSize(600, 450), QPoint(99, 74)},
        // Zooming in stops at exactly ten times the view.
        WheelCase{"in_to_ten_times", QPoint(200, 150), 8, QSize(4000, 3000), QPoint(562, 422)},
        // Zooming out never goes below the view.
        WheelCase{"out_at_view_size", QPoint(200, 150), -2, QSize(400, 300), QPoint(0, 0)},
        // At the top-left corner the offsets stay 0.
        WheelCase{"in_at_top_left", QPoint(0, 0), 3, QSize(1350, 1013), QPoint(0, 0)}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST(MapResize, FirstResizeTakesRatiosOfOneLaterOnesScale)
{
    QWidget view;
    view.resize(406, 306);
    auto* map = new QTvWallMapWidget(&view);
    map->resize(200, 100); // smaller than the view: grows to it
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(map->size(), QSize(400, 300));
    QSignalSpy resized(map, &QTvWallMapWidget::sgnResizeEvent);
    view.resize(806, 606); // the view doubles: so does the map
    QTest::qWait(10);
    map->resize(map->width() + 1, map->height() + 1);
    EXPECT_EQ(map->ViewSize(), QSizeF(800, 600));
    EXPECT_GE(resized.count(), 1);
    EXPECT_EQ(map->size(), QSize(802, 602));
}

TEST(MapResize, WithoutViewAreaNothingHappens)
{
    MapView view(6, 6);
    EXPECT_EQ(view.map->ViewSize(), QSizeF(0, 0));
    QSignalSpy wheel(view.map, &QTvWallMapWidget::sgnWheelEvent);
    const QSize before = view.map->size();
    view.Wheel(QPoint(0, 0), 120);
    EXPECT_EQ(wheel.count(), 0);
    EXPECT_EQ(view.map->size(), before);
    view.map->OnEagleEyeLocated(0.5f, 0.5f);
    EXPECT_EQ(view.map->pos(), QPoint(0, 0));
}

TEST(MapLocate, EagleEyeMovesTheMapAndReportsScrollValues)
{
    MapView view;
    view.map->setFixedSize(800, 600);
    QSignalSpy located(view.map, &QTvWallMapWidget::sgnEagleEyeLocated);
    // Positions are offsets + 0.5 truncated toward zero (so -200 places the
    // map at -199); the page gets -(offset + 0.5) as its scroll values.
    struct {
        float fx, fy;
        float offsetX;
        QPoint pos;
    } cases[] = {
        {0.25f, 0.25f, -200, QPoint(-199, -149)},
        {0.9f, 0.9f, -400, QPoint(-399, -299)}, // bounded: the map covers the view
        {-0.3f, 0.0f, 0, QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        view.map->OnEagleEyeLocated(c.fx, c.fy);
        EXPECT_EQ(view.map->pos(), c.pos) << c.fx;
        EXPECT_EQ(view.map->Offset().x(), c.offsetX) << c.fx;
        EXPECT_FLOAT_EQ(located.last().at(0).toFloat(), -(c.offsetX + 0.5f));
    }
}

TEST(MapBounds, SizeAndOffsetRules)
{
    EXPECT_EQ(MapBounds::Size(100, 400), 400);
    EXPECT_EQ(MapBounds::Size(5000, 400), 4000);
    EXPECT_EQ(MapBounds::Size(1000, 400), 1000);
    EXPECT_EQ(MapBounds::Size(1000, 0), 1000); // no view: nothing to bound
    EXPECT_EQ(MapBounds::Offset(10, 800, 400), 0);
    EXPECT_EQ(MapBounds::Offset(-500, 800, 400), -400);
    EXPECT_EQ(MapBounds::Offset(-100, 800, 400), -100);
    EXPECT_EQ(MapBounds::Round(2.5f), 3);
    EXPECT_EQ(MapBounds::Round(-2.7f), -2);
}

TEST(EagleEye, OpensDragsAndCollapses)
{
    MapView view;
    view.map->SetTvWallRowCol(2, 3);
    TVWallEagleEye* eye = view.map->EagleEye();
    ASSERT_EQ(eye->parentWidget(), &view.view);
    ASSERT_TRUE(eye->IsCollapsed());
    const QSize collapsed = eye->size();
    EXPECT_EQ(eye->geometry().bottomRight(), QPoint(383, 283)) << "near the view's corner, clear of the wall's";

    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_FALSE(eye->IsCollapsed());
    EXPECT_GT(eye->width(), collapsed.width());
    EXPECT_EQ(eye->geometry().bottomRight(), QPoint(383, 283)) << "still there at its new size";

    // Dragging locates continuously: the view's centre follows the mouse.
    view.map->setFixedSize(800, 600);
    view.map->SetOffset(0, 0);
    QSignalSpy located(view.map, &QTvWallMapWidget::sgnEagleEyeLocated);
    QTest::mousePress(eye, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(eye->width() / 2, eye->height() / 2), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(eye, &move);
    QTest::mouseRelease(eye, Qt::LeftButton, Qt::NoModifier, QPoint(eye->width() / 2, eye->height() / 2));
    EXPECT_EQ(located.count(), 2);
    EXPECT_NEAR(eye->Area().center().x(), 0.5, 0.02);
    EXPECT_NEAR(eye->Area().center().y(), 0.5, 0.02);

    // The corner triangle collapses it.
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(eye->width() - 2, eye->height() - 2));
    EXPECT_TRUE(eye->IsCollapsed());
    EXPECT_EQ(eye->size(), collapsed);
    EXPECT_EQ(eye->geometry().bottomRight(), QPoint(383, 283));

    // A press on the map collapses an open eagle eye.
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_FALSE(eye->IsCollapsed());
    QTest::mouseClick(view.map, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(eye->IsCollapsed());
}

TEST(EagleEye, NoRowsOrColumnsStillPaints)
{
    MapView view;
    view.map->SetTvWallRowCol(0, 0);
    TVWallEagleEye* eye = view.map->EagleEye();
    EXPECT_EQ(eye->Rows(), 1);
    EXPECT_EQ(eye->Cols(), 1);
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QImage image(eye->size(), QImage::Format_ARGB32);
    eye->render(&image);
    EXPECT_FALSE(eye->IsCollapsed());
}
