// The wall's one zoom, as the operator meets it on the page: a wheel step
// over the wall and back, and a click on the wall map, with the geometry read
// from the widgets.
#include "PageFixture.h"

#include "canvas/QTvWallOperateWidget.h"
#include "map/QTvWallMapWidget.h"
#include "map/TVWallEagleEye.h"

#include <QApplication>
#include <QMdiArea>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

class WallZoomTest : public PageFixture {
public:
    void ShowHall3x3()
    {
        OpenHall();
        m_host->resize(1280, 720);
        QTest::qWait(20);
        ASSERT_TRUE(ShowWall(1));
        QTest::qWait(50);
        ASSERT_EQ(Screens().size(), 9u);
    }
    QTvWallMapWidget* Map() const { return m_page->findChild<QTvWallMapWidget*>("pTvWallMapWidget"); }
    QScrollArea* Scroll() const { return m_page->findChild<QScrollArea*>("pScroll"); }
    // The wall's screens, in page coordinates, top left first.
    std::vector<QRect> Screens() const
    {
        std::vector<QRect> rects;
        for (QMdiArea* screen : Canvas()->findChildren<QMdiArea*>())
            if (screen->isVisibleTo(Canvas()))
                rects.push_back(QRect(screen->mapTo(m_page, QPoint(0, 0)), screen->size()));
        std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        return rects;
    }
    // The part of the canvas the view shows, as fractions of the canvas.
    QRectF Shown() const
    {
        QWidget* viewport = Scroll()->viewport();
        const QRect view(viewport->mapTo(m_page, QPoint(0, 0)), viewport->size());
        const QRect canvas(Canvas()->mapTo(m_page, QPoint(0, 0)), Canvas()->size());
        const QRect seen = view & canvas;
        return QRectF(double(seen.x() - canvas.x()) / canvas.width(), double(seen.y() - canvas.y()) / canvas.height(),
                      double(seen.width()) / canvas.width(), double(seen.height()) / canvas.height());
    }
    // One wheel step at a point of the page, delivered as the window system's
    // wheel is: to the widget under the cursor, then up its parents until one
    // takes it (Qt propagates only events that come from the window system).
    void Wheel(QPoint at, int delta)
    {
        for (QWidget* w = m_page->childAt(at); w; w = w->parentWidget()) {
            const QPoint local = w->mapFrom(m_page, at);
            QWheelEvent event(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            event.ignore();
            if (QApplication::sendEvent(w, &event) && event.isAccepted())
                break;
            if (w == m_page)
                break;
        }
        QTest::qWait(30);
    }
    QPoint WallPoint(double fx, double fy) const
    {
        const QRect canvas(Canvas()->mapTo(m_page, QPoint(0, 0)), Canvas()->size());
        QWidget* viewport = Scroll()->viewport();
        const QRect seen = QRect(viewport->mapTo(m_page, QPoint(0, 0)), viewport->size()) & canvas;
        return QPoint(seen.x() + int(seen.width() * fx), seen.y() + int(seen.height() * fy));
    }
    static std::string Describe(const std::vector<QRect>& rects)
    {
        std::string s;
        for (const QRect& r : rects)
            s += std::to_string(r.width()) + "x" + std::to_string(r.height()) + " ";
        return s;
    }
    // Every screen's size over its size before, alike for all.
    static void ExpectScaledAlike(const std::vector<QRect>& before, const std::vector<QRect>& after, const char* where)
    {
        ASSERT_EQ(before.size(), after.size()) << where;
        const double sx = double(after[4].width()) / before[4].width();
        const double sy = double(after[4].height()) / before[4].height();
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(double(after[i].width()) / before[i].width(), sx, 0.02)
                << where << " screen " << i << ": " << Describe(before) << "-> " << Describe(after);
            EXPECT_NEAR(double(after[i].height()) / before[i].height(), sy, 0.02)
                << where << " screen " << i << ": " << Describe(before) << "-> " << Describe(after);
        }
    }
    void ExpectMapBoxOnView(const char* where)
    {
        const QRectF box = Map()->EagleEye()->Area();
        const QRectF shown = Shown();
        EXPECT_NEAR(box.x(), shown.x(), 0.02) << where;
        EXPECT_NEAR(box.y(), shown.y(), 0.02) << where;
        EXPECT_NEAR(box.width(), shown.width(), 0.02) << where;
        EXPECT_NEAR(box.height(), shown.height(), 0.02) << where;
    }
};

} // namespace

TEST_F(WallZoomTest, AWheelStepAndBackScaleEveryScreenAlikeWithTheMapOnWhatIsShown)
{
    ShowHall3x3();
    const std::vector<QRect> start = Screens();
    ExpectMapBoxOnView("unzoomed");
    struct Place {
        const char* name;
        double fx, fy;
    };
    for (const Place& p : {Place{"top left", 0.05, 0.05}, Place{"centre", 0.5, 0.5}, Place{"bottom right", 0.95, 0.95}}) {
        Wheel(WallPoint(p.fx, p.fy), 120);
        const std::vector<QRect> zoomed = Screens();
        ExpectScaledAlike(start, zoomed, p.name);
        // One step is one factor of 1.5.
        EXPECT_NEAR(double(zoomed[4].width()) / start[4].width(), 1.5, 0.05) << p.name;
        ExpectMapBoxOnView(p.name);
        Wheel(WallPoint(p.fx, p.fy), -120);
        const std::vector<QRect> back = Screens();
        for (size_t i = 0; i < start.size(); ++i)
            EXPECT_EQ(back[i].size(), start[i].size()) << p.name << " screen " << i;
        ExpectMapBoxOnView(p.name);
    }
}

TEST_F(WallZoomTest, AClickOnTheMapShowsThatPlace)
{
    ShowHall3x3();
    Wheel(WallPoint(0.5, 0.5), 120);
    Wheel(WallPoint(0.5, 0.5), 120);
    TVWallEagleEye* eye = Map()->EagleEye();
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_FALSE(eye->IsCollapsed());
    // The bottom right of the miniature, clear of its corner triangle.
    const QPoint at(eye->width() * 3 / 4, eye->height() * 3 / 5);
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(30);
    ExpectMapBoxOnView("after the click");
    // The view's top left goes where the click asks, as far as the wall reaches.
    const QPointF wanted = eye->LocateAt(at);
    const QRectF shown = Shown();
    EXPECT_NEAR(shown.x(), std::clamp(wanted.x(), 0.0, 1.0 - shown.width()), 0.02);
    EXPECT_NEAR(shown.y(), std::clamp(wanted.y(), 0.0, 1.0 - shown.height()), 0.02);
    EXPECT_GT(shown.x(), 0.2) << "not the middle of the wall";

    // Zoomed back out, the map closes: nothing of the wall is out of view.
    Wheel(WallPoint(0.5, 0.5), -120);
    Wheel(WallPoint(0.5, 0.5), -120);
    EXPECT_TRUE(eye->IsCollapsed());
    ExpectMapBoxOnView("zoomed out");
}

// A wheel step in and one out give the wall back as it was, whatever the
// page's shape (a wall held by the view's height as well as by its width).
struct PageShape {
    const char* name;
    int width, height;
};

static void PrintTo(const PageShape& c, std::ostream* os)
{
    *os << c.name;
}

class ZoomBack : public WallZoomTest, public ::testing::WithParamInterface<PageShape> {};

TEST_P(ZoomBack, GivesEveryScreenItsPlaceAndSize)
{
    OpenHall();
    m_host->resize(GetParam().width, GetParam().height);
    QTest::qWait(20);
    ASSERT_TRUE(ShowWall(1));
    QTest::qWait(50);
    const std::vector<QRect> start = Screens();
    ASSERT_EQ(start.size(), 9u);
    for (int round = 0; round < 2; ++round) {
        Wheel(WallPoint(0.5, 0.5), 120);
        Wheel(WallPoint(0.5, 0.5), -120);
        const std::vector<QRect> back = Screens();
        ASSERT_EQ(back.size(), start.size());
        for (size_t i = 0; i < start.size(); ++i)
            EXPECT_EQ(back[i], start[i]) << "round " << round << " screen " << i << ": " << Describe(start) << "-> "
                                         << Describe(back);
        ExpectMapBoxOnView("back");
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ZoomBack,
                         ::testing::Values(PageShape{"Wide", 1900, 700}, PageShape{"Tall", 1000, 900},
                                           PageShape{"Usual", 1280, 720}),
                         [](const ::testing::TestParamInfo<PageShape>& info) { return std::string(info.param.name); });

// Live video in the windows along the view's edge: the map's box still shows
// what the view shows at every zoom step.
TEST_F(WallZoomTest, TheMapBoxFollowsTheViewWithVideoAtItsEdge)
{
    OpenHall();
    m_host->resize(1600, 800);
    QTest::qWait(50);
    PressTool("BackDisplay");
    ASSERT_TRUE(m_page->IsBackDisplay());
    ASSERT_TRUE(WaitFor([this] {
        int playing = 0;
        for (QWidget* w : Canvas()->findChildren<QWidget*>())
            playing += w->testAttribute(Qt::WA_NativeWindow) && w->testAttribute(Qt::WA_PaintOnScreen) ? 1 : 0;
        return playing >= 6;
    })) << "every window plays";
    for (int step = 1; step <= 3; ++step) {
        Wheel(WallPoint(0.1, 0.1), 120);
        ExpectMapBoxOnView(("step " + std::to_string(step)).c_str());
    }
}
