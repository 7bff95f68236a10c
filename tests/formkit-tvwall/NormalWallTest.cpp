// The facade in show mode 0 (the graphics-view wall) driven by real mouse
// events on the view's viewport, checked through the facade's signals and
// window rectangles in 0..8192 units of their screen.
#define QTEST_QPA_MOUSE_HANDLING
#include <formkit/TVWall/NxTVWallGeometry.h>
#include <formkit/TVWall/NxTVWallNormalEagleEye.h>
#include <formkit/TVWall/NxTVWallNormalScreen.h>
#include <formkit/TVWall/NxTVWallNormalWindow.h>
#include <formkit/TVWall/NxTVWallNormalWnd.h>
#include <formkit/TVWall/NxTVWallOperateWnd.h>

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsPixmapItem>
#include <QPointer>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using NXGUI::NxTVWallNormalScreen;
using NXGUI::NxTVWallNormalWindow;
using NXGUI::NxTVWallNormalWnd;
using NXGUI::NxTVWallOperateWnd;
using NXGUI::StructScaleRect;
using Units = std::array<int, 4>;

// Turns fractions of a parent rectangle into whole wall units, rounded to the nearest, so geometry
// can be compared exactly despite floating-point drift. A left edge at pixel 50 of a 500-wide
// screen is 0.1, then 819.2, then 819. One unit is about 0.06 pixel there, so a one-pixel error
// still shows. The interactive flag is not part of the result.
Units ToUnits(const StructScaleRect& r)
{
    auto u = [](double v) { return int(std::lround(v * NXGUI::kWallUnits)); };
    return {u(r.dLeft), u(r.dTop), u(r.dRight), u(r.dBottom)};
}

void Settle()
{
    // processEvents alone does not run deletions that deleteLater has queued at this level, so
    // they are sent by hand first. Without this, the tests that expect a QPointer to become null
    // would still see the object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A 1000 × 500 wall of 1 × 2 cells: screen 0 over the left half (500 × 500),
// screen 1 over the right. Screen 0 holds window 0 at (50, 100)-(250, 300) and
// window 1 at (300, 100)-(450, 300), both interactive.
class NormalWallTest : public ::testing::Test {
protected:
    // The show mode comes before the lookup because the wall view is searched for among the
    // children of a facade already in mode 0. Removing the frame makes the viewport exactly 1000 ×
    // 500, so one scene unit is one pixel until a test zooms. A failed ASSERT here makes gtest
    // skip the test body.
    void SetUp() override
    {
        facade = std::make_unique<NxTVWallOperateWnd>();
        facade->SetShowMode(0);
        wall = facade->findChild<NxTVWallNormalWnd*>();
        ASSERT_NE(wall, nullptr);
        wall->setFrameShape(QFrame::NoFrame);
        facade->resize(1000, 500);
        facade->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(facade.get()));
        ASSERT_EQ(wall->viewport()->size(), QSize(1000, 500));
        facade->SetTVWallGridCount(1, 2);
        facade->SetWindowTitleShow(true);
    }

    // The facade goes first, while the event list that its signal handler appends to still exists;
    // left to member destruction, the list would die before the facade. Settling then keeps queued
    // deletions from running in the middle of the next test.
    void TearDown() override
    {
        facade.reset();
        Settle();
    }

    // Screen rectangles are fractions of the wall and window rectangles are fractions of their
    // screen, so 0.6 of screen 0 is pixel 300. Window indexes start again in each screen, hence
    // the last 0. A failed ASSERT in this helper leaves only the helper; the calling test carries
    // on.
    void AddTwoScreensAndWindows()
    {
        ASSERT_EQ(facade->AddScreen({0, 0, 0.5, 1}, QVariant()), 0);
        ASSERT_EQ(facade->AddScreen({0.5, 0, 1, 1}, QVariant()), 1);
        ASSERT_EQ(facade->OpenWindow(0, {0.1, 0.2, 0.5, 0.6}, QVariant()), 0);
        ASSERT_EQ(facade->OpenWindow(0, {0.6, 0.2, 0.9, 0.6}, QVariant()), 1);
        ASSERT_EQ(facade->OpenWindow(1, {0.1, 0.2, 0.5, 0.6}, QVariant()), 0);
    }

    NxTVWallNormalWindow* Window(int screen, int window) const { return wall->Screen(screen)->GetWindow(window); }
    QWidget* Viewport() const { return wall->viewport(); }
    // Goes through the view's current transform and scroll position, so a scene point still hits
    // its target after zooming. Call it when the point is needed, not before a change of view.
    QPoint At(QPointF scene) const { return wall->mapFromScene(scene); }

    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(Viewport(), b, Qt::NoModifier, p); }
    // With QTEST_QPA_MOUSE_HANDLING defined, the move is delivered through the window's mouse
    // handling rather than by placing the real cursor. QTest reads a null point as the widget's
    // centre, so a move or press meant for pixel (0, 0) would land elsewhere.
    void MoveTo(QPoint p) { QTest::mouseMove(Viewport(), p); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(Viewport(), b, Qt::NoModifier, p);
    }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        Press(p, b);
        Release(p, b);
    }
    // Moves in four equal steps, the last exactly on the target, so code that reacts to
    // intermediate moves is exercised too. From (150, 200) to (190, 220) each step is (10, 5). The
    // mode 0 test counts these four moves, so changing the number of steps breaks it.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        for (int step = 1; step <= 4; ++step)
            MoveTo(from + (to - from) * step / 4);
        Release(to);
    }

    // A lookup that fails is recorded as a test failure but does not stop the test; the units
    // returned then say nothing about a window.
    Units WindowUnits(int screen, int window) const
    {
        StructScaleRect r;
        EXPECT_TRUE(facade->GetWindowScale(screen, window, r));
        return ToUnits(r);
    }

    // Where a title button of window 0 of screen 0 lies in the viewport.
    QPoint ButtonAt(NxTVWallNormalWindow::ButtonId id, int screen = 0, int window = 0) const
    {
        QGraphicsPixmapItem* button = Window(screen, window)->Button(id);
        // The centre is mapped from the button through the scene to the viewport, so it follows a
        // window that has moved or changed size. Ask again after each geometry change instead of
        // keeping the point.
        return At(button->mapToScene(button->boundingRect().center()));
    }

    // The types of the window events the facade relays from now on (the
    // events themselves live only during the signal).
    const QList<QEvent::Type>& RecordWindowEvents()
    {
        // The returned reference is to the live list, so a test can take it once and count after
        // its mouse actions. Connecting twice in one test would append each type twice.
        QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowEvent, facade.get(),
                         [this](int, int window, QEvent* event) {
                             windowEvents.append(event->type());
                             lastEventWindow = window;
                         });
        return windowEvents;
    }

    // Owns the view that wall points to. Once the facade is reset or its show mode changes, wall
    // must not be used any more.
    std::unique_ptr<NxTVWallOperateWnd> facade;
    NxTVWallNormalWnd* wall = nullptr;
    QList<QEvent::Type> windowEvents;
    // Stays -1 until a recorded window event arrives, so it cannot be mistaken for window 0.
    int lastEventWindow = -1;
};

// A grid for the whole wall, one screen's share of it, and the number of rows and columns that
// screen should then be split into.
struct SplitCase {
    const char* name;
    int rows, cols;
    StructScaleRect scale;
    int splitRows, splitCols;
};

// gtest finds this by argument lookup and prints the case's name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitTable : public NormalWallTest, public ::testing::WithParamInterface<SplitCase> {};

// The grid set in SetUp is replaced before the screen is added, because the screen's own split is
// worked out from the wall's grid and the part of it the screen covers.
TEST_P(SplitTable, ScreensGetTheCellsTheyCoverAndAtLeastOne)
{
    const SplitCase& c = GetParam();
    facade->SetTVWallGridCount(c.rows, c.cols);
    ASSERT_EQ(facade->AddScreen(c.scale, QVariant()), 0);
    EXPECT_EQ(wall->Screen(0)->GetRowCount(), c.splitRows);
    EXPECT_EQ(wall->Screen(0)->GetColumnCount(), c.splitCols);
    // Self-adaption on the smallest split divides by nothing.
    ASSERT_EQ(facade->OpenWindow(0, {0.1, 0.1, 0.4, 0.4}, QVariant()), 0);
    Window(0, 0)->SelfAdaption();
    EXPECT_TRUE(std::isfinite(Window(0, 0)->GetScale().dRight));
}

// Quarter covers half of 4 rows and half of 6 columns, giving 2 × 3. ThirdRow covers a third of 3
// rows and half of 4 columns, giving 1 × 2. UnderHalfACell covers only 0.4 of a cell each way,
// which must come out as 1, not 0. The names become part of the test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTable,
                         ::testing::Values(SplitCase{"Quarter", 4, 6, {0, 0, 0.5, 0.5}, 2, 3},
                                           SplitCase{"ThirdRow", 3, 4, {0.5, 0, 1, 1.0 / 3}, 1, 2},
                                           SplitCase{"UnderHalfACell", 4, 4, {0, 0, 0.1, 0.1}, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins down the answers callers get for indexes that name nothing: -1 for a z-value or a failed
// open, 0 for a count, false for free mode, but 1 for the highest z-value.
TEST_F(NormalWallTest, WallOperationsWithoutTheirScreenOrWindowGiveTheirDefaults)
{
    EXPECT_EQ(facade->GetShowMode(), 0);
    EXPECT_EQ(facade->GetMaxWindowZValue(-1), 1);
    EXPECT_EQ(facade->GetWindowZValue(-1, 0), -1);
    EXPECT_EQ(facade->GetWindowCount(99), 0);
    EXPECT_EQ(facade->OpenWindow(5, {0, 0, 1, 1}, QVariant()), -1);
    EXPECT_FALSE(facade->IsScreenFreeMode(5));
    EXPECT_EQ(facade->GetWindowSelectionMode(), NXGUI::SingleSelection);
    EXPECT_EQ(facade->GetWindowScalePrecision(), 0.002);
    wall->SetWindowDragDropModes(NxTVWallNormalWnd::DragWindow);
    EXPECT_EQ(wall->GetWindowDragDropModes(), NxTVWallNormalWnd::DragDropModes());

    // The wall's first screen, before any grid and after a grid without rows.
    facade->SetTVWallGridCount(0, 4);
    // A grid with no rows must refuse the screen and leave the count at 0; the refused call must
    // not use up index 0, which the next successful call receives.
    EXPECT_EQ(facade->AddScreen({0, 0, 1, 1}, QVariant()), -1);
    EXPECT_EQ(facade->GetScreenCount(), 0);
    facade->SetTVWallGridCount(1, 1);
    // The fifth member of the rectangle is the interactive flag. Given as false it makes the
    // screen start outside free mode, which SetScreenFreeMode can still switch on later.
    EXPECT_EQ(facade->AddScreen({0, 0, 1, 1, false}, QStringLiteral("east")), 0);
    EXPECT_FALSE(facade->IsScreenFreeMode(0));
    facade->SetScreenFreeMode(0, true);
    EXPECT_TRUE(facade->IsScreenFreeMode(0));
    EXPECT_EQ(facade->GetScreenUserData(0), QVariant(QStringLiteral("east")));
    EXPECT_EQ(facade->GetTVWallRect(), QRect(0, 0, 1000, 500));
    ASSERT_EQ(facade->OpenWindow(0, {0, 0, 0.5, 0.5}, QVariant()), 0);
    facade->SetWindowContentText(0, 0, QStringLiteral("Camera 7"));
    EXPECT_EQ(Window(0, 0)->toolTip(), QStringLiteral("Camera 7"));
    EXPECT_EQ(Window(0, 0)->GetContentText(), QStringLiteral("Camera 7"));
    // Window 4 does not exist; the call has to be ignored without disturbing window 0.
    facade->SetWindowContentText(0, 4, QStringLiteral("nobody"));
    EXPECT_TRUE(facade->SetWindowZValue(0, 0, 7, false));
    EXPECT_EQ(facade->GetWindowZValue(0, 0), 7);
}

// The signal reports changes only, so choosing the same index twice counts once. Valid indexes end
// at the count minus one.
TEST_F(NormalWallTest, ScreenSelectionIsReportedOnceAndAgainAfterAReload)
{
    AddTwoScreensAndWindows();
    QSignalSpy changed(facade.get(), &NxTVWallOperateWnd::SignalScreenSelectedChanged);
    facade->SetSelectedScreenIndex(1);
    facade->SetSelectedScreenIndex(1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(facade->GetSelectedScreenIndex(), 1);
    facade->SetSelectedScreenIndex(2); // the screen count: nothing
    EXPECT_EQ(facade->GetSelectedScreenIndex(), 1);

    facade->SetSelectedScreenIndex(0);
    ASSERT_EQ(changed.count(), 2);
    // Deleting the screens must also forget the selected index. If 0 were remembered, selecting
    // the new screen 0 would look like no change and the count would stay at 2. The total of 3
    // also shows that neither deleting nor adding emits the signal.
    EXPECT_TRUE(facade->DeleteAllScreen());
    EXPECT_EQ(facade->GetScreenCount(), 0);
    ASSERT_EQ(facade->AddScreen({0, 0, 1, 1}, QVariant()), 0);
    facade->SetSelectedScreenIndex(0);
    EXPECT_EQ(changed.count(), 3);
    Settle();
}

// A window on the other screen is selected before the spies exist, so its own signal is not
// counted. The click must clear it and select window 0 of screen 0 with a single window signal. A
// second click repeats the screen item's SignalSelected, but not the facade's window signal, since
// that selection has not changed.
TEST_F(NormalWallTest, ModeOneSelectsTheScreenAndTheWindowAloneInTheWholeWall)
{
    AddTwoScreensAndWindows();
    facade->SetSelectedWindowIndexs(1, 0, true);
    QSignalSpy screenChanged(facade.get(), &NxTVWallOperateWnd::SignalScreenSelectedChanged);
    QSignalSpy windowChanged(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    QSignalSpy selected0(wall->Screen(0), &NxTVWallNormalScreen::SignalSelected);
    QSignalSpy selected1(wall->Screen(1), &NxTVWallNormalScreen::SignalSelected);

    Click(At({150, 200}));
    EXPECT_TRUE(Window(0, 0)->isSelected());
    EXPECT_FALSE(Window(1, 0)->isSelected());
    EXPECT_EQ(selected0.count(), 1);
    EXPECT_EQ(selected1.count(), 0);
    ASSERT_EQ(windowChanged.count(), 1);
    EXPECT_EQ(windowChanged.at(0).at(0).toInt(), 0);
    EXPECT_EQ(facade->GetSelectedScreenIndex(), 0);
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>{0});

    Click(At({150, 200}));
    EXPECT_EQ(selected0.count(), 2);
    EXPECT_EQ(windowChanged.count(), 1);
    // Setting mode 1 again unselects the selected screen's windows.
    facade->SetWindowSelectionMode(NXGUI::SingleSelection);
    EXPECT_EQ(windowChanged.count(), 2);
    EXPECT_TRUE(facade->GetSelectedWindowIndexs().isEmpty());
}

// One click on or near window 0 in mode 2, with its selection before and after and the number of
// selection signals expected. The count is 1 exactly where the state changes.
struct ExtendedClickCase {
    const char* name;
    bool selectedBefore;
    Qt::MouseButton button;
    QPointF where; // in the scene
    bool selectedAfter;
    int signals_;
};

void PrintTo(const ExtendedClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExtendedClickTable : public NormalWallTest, public ::testing::WithParamInterface<ExtendedClickCase> {};

// The mode is set before any window is selected, because setting a mode can unselect windows. The
// starting selection is made before the spy, so only the click's own signals are counted.
TEST_P(ExtendedClickTable, ModeTwoClicksToggleWindowsButNotOnTheTitleBar)
{
    const ExtendedClickCase& c = GetParam();
    AddTwoScreensAndWindows();
    facade->SetWindowSelectionMode(NXGUI::ExtendedSelection);
    facade->SetSelectedScreenIndex(0);
    if (c.selectedBefore)
        facade->SetSelectedWindowIndexs(0, 0, true);
    QSignalSpy windowChanged(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    Click(At(c.where), c.button);
    EXPECT_EQ(Window(0, 0)->isSelected(), c.selectedAfter);
    EXPECT_EQ(windowChanged.count(), c.signals_);
    EXPECT_TRUE(wall->Screen(0)->isSelected());
}

// A left click on the body toggles, while a right click can select but does not unselect. The
// point (60, 112) is 10 pixels right of and 12 below the window's corner, on its title bar, where
// a left click leaves the selection alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedClickTable,
    ::testing::Values(ExtendedClickCase{"LeftOnSelected", true, Qt::LeftButton, {150, 200}, false, 1},
                      ExtendedClickCase{"RightOnSelected", true, Qt::RightButton, {150, 200}, true, 0},
                      ExtendedClickCase{"LeftOnUnselected", false, Qt::LeftButton, {150, 200}, true, 1},
                      ExtendedClickCase{"RightOnUnselected", false, Qt::RightButton, {150, 200}, true, 1},
                      ExtendedClickCase{"TitleOfSelected", true, Qt::LeftButton, {60, 112}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The band covers x 20 to 320 and y 20 to 120. It overlaps only the top 20 pixels of window 0 and
// a 20 × 20 corner of window 1, so touching is enough and enclosing is not needed. Both are
// selected with one signal, and in this mode the band does not ask for a new window.
TEST_F(NormalWallTest, ModeTwoRubberBandAddsTheWindowsItTouches)
{
    AddTwoScreensAndWindows();
    facade->SetWindowSelectionMode(NXGUI::ExtendedSelection);
    QSignalSpy windowChanged(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    QSignalSpy drawn(facade.get(), &NxTVWallOperateWnd::SignalDrawAreaOpenWindow);
    Drag(At({20, 20}), At({320, 120}));
    EXPECT_TRUE(Window(0, 0)->isSelected());
    EXPECT_TRUE(Window(0, 1)->isSelected());
    EXPECT_EQ(windowChanged.count(), 1);
    EXPECT_EQ(drawn.count(), 0);
}

// A stroke in scene pixels and the rectangle it should request, in units of screen 0. When opens
// is false, expected is not looked at.
struct DrawCase {
    const char* name;
    QPointF from, to; // scene
    bool opens;
    Units expected;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawTable : public NormalWallTest, public ::testing::WithParamInterface<DrawCase> {};

// Runs in mode 1, the default, where a stroke on the empty area asks for a window. The request
// arrives only as a signal carrying the screen index and the rectangle. Equal end points are sent
// as a plain click, with no move in between.
TEST_P(DrawTable, DrawingOnTheEmptyAreaAsksForAWindowInsideTheScreen)
{
    const DrawCase& c = GetParam();
    AddTwoScreensAndWindows();
    QSignalSpy drawn(facade.get(), &NxTVWallOperateWnd::SignalDrawAreaOpenWindow);
    if (c.from == c.to)
        Click(At(c.from));
    else
        Drag(At(c.from), At(c.to));
    ASSERT_EQ(drawn.count(), c.opens ? 1 : 0);
    if (!c.opens)
        return;
    EXPECT_EQ(drawn.at(0).at(0).toInt(), 0);
    const auto r = drawn.at(0).at(1).value<StructScaleRect>();
    EXPECT_EQ(ToUnits(r), c.expected);
    EXPECT_TRUE(r.bInteractive);
}

// Inside runs from 50 to 150 across, that is 0.1 and 0.3, or 819 and 2458 units, and drawing it
// backwards gives the same ordered rectangle. PastTheRightEdge ends over screen 1, yet the request
// still names screen 0 and its right edge is cut at 8192. PastTheTopLeft is cut at 0 on both axes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTable,
    ::testing::Values(DrawCase{"NoMove", {20, 400}, {20, 400}, false, {}},
                      DrawCase{"Inside", {50, 350}, {150, 450}, true, {819, 5734, 2458, 7373}},
                      DrawCase{"Backwards", {150, 450}, {50, 350}, true, {819, 5734, 2458, 7373}},
                      DrawCase{"PastTheRightEdge", {400, 320}, {700, 450}, true, {6554, 5243, 8192, 7373}},
                      DrawCase{"PastTheTopLeft", {100, 400}, {-30, -30}, true, {0, 0, 1638, 6554}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first drag moves (50, 100)-(250, 300) by (40, 20). The new left edge 90 is 0.18 of the
// screen, or 1475 units. The drag to the left edge must keep the width: 200 pixels are 0.4, or
// 3277 units.
TEST_F(NormalWallTest, DraggedWindowsMoveTogetherAndStopAtTheScreensEdges)
{
    AddTwoScreensAndWindows();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    // Mode 1: one window, by its body.
    Drag(At({150, 200}), At({190, 220}));
    EXPECT_EQ(WindowUnits(0, 0), (Units{1475, 1966, 4751, 5243}));
    ASSERT_EQ(geo.count(), 1);
    EXPECT_EQ(geo.at(0).at(1).toInt(), 0);
    // Far to the left: it stops at the edge.
    Drag(At({150, 200}), At({-200, 200}));
    EXPECT_EQ(WindowUnits(0, 0)[0], 0);
    EXPECT_EQ(WindowUnits(0, 0)[2], 3277);

    // Mode 2: both selected windows move by the same step until the left one stops.
    facade->SetWindowSelectionMode(NXGUI::ExtendedSelection);
    facade->SetSelectedWindowIndexs(0, 0, true);
    Window(0, 1)->setSelected(true);
    // The step asked for is (-100, 50). Window 0 is already at the left edge, so neither window
    // moves sideways and window 1 stays at 4915 units. The vertical part is limited separately and
    // goes through: 120 becomes 170, or 2785 units, and 100 becomes 150, or 2458.
    Drag(At({350, 200}), At({250, 250}));
    EXPECT_EQ(WindowUnits(0, 0), (Units{0, 2785, 3277, 6062}));
    EXPECT_EQ(WindowUnits(0, 1), (Units{4915, 2458, 7373, 5734}));
}

// Screen 0 starts at the scene's origin, so the press point, the target and the expected geometry
// share the same pixel coordinates.
struct ResizeCase {
    const char* name;
    QPointF press; // on window 0 of screen 0: (50, 100)-(250, 300)
    QPointF to;
    QRectF expected; // geometry in the screen
};

void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResizeTable : public NormalWallTest, public ::testing::WithParamInterface<ResizeCase> {};

// The geometry is read before the release to show that the window follows the pointer live. After
// the release the stored fractions must agree with it, and the whole drag must have given one
// geometry signal, not one for each move.
TEST_P(ResizeTable, BordersResizeWithinTheScreenAndTheFiftyByTwentyFiveLimit)
{
    const ResizeCase& c = GetParam();
    AddTwoScreensAndWindows();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    Press(At(c.press));
    for (int step = 1; step <= 4; ++step)
        MoveTo(At(c.press + (c.to - c.press) * step / 4));
    const QRectF during = Window(0, 0)->geometry();
    Release(At(c.to));
    EXPECT_EQ(during, c.expected);
    EXPECT_EQ(geo.count(), 1);
    StructScaleRect r;
    ASSERT_TRUE(facade->GetWindowScale(0, 0, r));
    EXPECT_NEAR(r.dLeft, c.expected.left() / 500, 1e-9);
    EXPECT_NEAR(r.dBottom, c.expected.bottom() / 500, 1e-9);
}

// Presses lie 2 pixels inside the border. On most borders that offset is kept: Left ends at 20 - 2
// = 18. The limit applies to the pointer before the offset, so LeftStopsFiftyFromTheRight gives
// 250 - 50 - 2 = 198, and Bottom gives 100 + 25 + 2 = 127, a height of 27. TopRight and BottomLeft
// put the corner exactly at the pointer, so BottomLeftStopsBelowTheTop ends at a height of 25.
INSTANTIATE_TEST_SUITE_P(
    Regions, ResizeTable,
    ::testing::Values(
        ResizeCase{"Left", {52, 200}, {20, 210}, QRectF(QPointF(18, 100), QPointF(250, 300))},
        ResizeCase{"LeftStopsFiftyFromTheRight", {52, 200}, {400, 200}, QRectF(QPointF(198, 100), QPointF(250, 300))},
        ResizeCase{"LeftStopsAtTheScreen", {52, 200}, {-100, 200}, QRectF(QPointF(0, 100), QPointF(250, 300))},
        ResizeCase{"TopLeft", {52, 102}, {30, 60}, QRectF(QPointF(28, 58), QPointF(250, 300))},
        ResizeCase{"Top", {150, 102}, {160, 70}, QRectF(QPointF(50, 68), QPointF(250, 300))},
        ResizeCase{"TopRight", {248, 102}, {300, 80}, QRectF(QPointF(50, 80), QPointF(300, 300))},
        ResizeCase{"Right", {248, 200}, {320, 180}, QRectF(50, 100, 272, 200)},
        ResizeCase{"RightStopsAtTheScreen", {248, 200}, {700, 180}, QRectF(50, 100, 450, 200)},
        ResizeCase{"BottomRight", {248, 298}, {200, 330}, QRectF(50, 100, 152, 232)},
        ResizeCase{"Bottom", {150, 298}, {150, 110}, QRectF(50, 100, 200, 27)},
        ResizeCase{"BottomLeft", {52, 298}, {10, 400}, QRectF(QPointF(10, 100), QPointF(250, 400))},
        ResizeCase{"BottomLeftStopsBelowTheTop", {52, 298}, {52, 20}, QRectF(QPointF(52, 100), QPointF(250, 125))}),
    [](const auto& info) { return std::string(info.param.name); });

// The window starts 30 pixels wide, already under the 50-pixel limit, and must still be widened
// normally. The pointer ends at 168, past the limit of 150, so the right edge lands at 170 and the
// width is 70.
TEST_F(NormalWallTest, ANarrowWindowStillResizesByItsBorder)
{
    ASSERT_EQ(facade->AddScreen({0, 0, 0.5, 1}, QVariant()), 0);
    ASSERT_EQ(facade->OpenWindow(0, {0.2, 0.2, 0.26, 0.6}, QVariant()), 0); // 100..130
    Drag(At({128, 200}), At({168, 200}));
    EXPECT_EQ(Window(0, 0)->geometry(), QRectF(100, 100, 70, 200)); // right offset 2 kept
}

TEST_F(NormalWallTest, SmallDragsMoveNothingAndTheirReleaseIsNoClick)
{
    AddTwoScreensAndWindows();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    QSignalSpy closed(facade.get(), &NxTVWallOperateWnd::SignalWindowCloseBtnClicked);
    const Units before = WindowUnits(0, 0);
    const QPoint close = ButtonAt(NxTVWallNormalWindow::kCloseBtn);
    // A move of one pixel each way is too small to count as a drag, yet it is enough to stop the
    // release from counting as a click on the button. That suppression must end with this release,
    // which the following click checks.
    Press(close);
    MoveTo(close + QPoint(1, 1));
    Release(close + QPoint(1, 1));
    EXPECT_EQ(WindowUnits(0, 0), before);
    EXPECT_EQ(geo.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    // The next release acts.
    Click(ButtonAt(NxTVWallNormalWindow::kCloseBtn));
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 0);
    EXPECT_EQ(closed.at(0).at(1).toInt(), 0);
}

// The window under the pointer neither moves nor becomes selected, but the facade still passes on
// the whole gesture: one press, the four moves that Drag sends, and one release.
TEST_F(NormalWallTest, ModeZeroMovesNothingAndRelaysEveryMove)
{
    AddTwoScreensAndWindows();
    facade->SetWindowSelectionMode(NXGUI::ToggleSelection);
    const QList<QEvent::Type>& events = RecordWindowEvents();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    const Units before = WindowUnits(0, 0);
    Drag(At({150, 200}), At({200, 250}));
    EXPECT_EQ(WindowUnits(0, 0), before);
    EXPECT_EQ(geo.count(), 0);
    EXPECT_FALSE(Window(0, 0)->isSelected());
    EXPECT_EQ(events.count(QEvent::GraphicsSceneMouseMove), 4);
    EXPECT_EQ(events.count(QEvent::GraphicsSceneMousePress), 1);
    EXPECT_EQ(events.count(QEvent::GraphicsSceneMouseRelease), 1);
}

// Each button undoes itself on its second click, so the original rectangle has to be remembered.
// The screen is split in thirds, and snapping moves the edges 0.4, 0.1, 0.9 and 0.5 to 1/3, 0, 1
// and 2/3, which are 2731, 0, 8192 and 5461 units. Each of the four clicks gives one geometry
// signal.
TEST_F(NormalWallTest, TitleButtonsMaximiseRestoreAndSnap)
{
    facade->SetTVWallGridCount(3, 6);
    ASSERT_EQ(facade->AddScreen({0, 0, 0.5, 1}, QVariant()), 0); // 3 × 3 cells
    ASSERT_EQ(facade->OpenWindow(0, {0.4, 0.1, 0.9, 0.5}, QVariant()), 0);
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    Click(ButtonAt(NxTVWallNormalWindow::kMaxBtn));
    EXPECT_EQ(WindowUnits(0, 0), (Units{0, 0, 8192, 8192}));
    Click(ButtonAt(NxTVWallNormalWindow::kMaxBtn));
    EXPECT_EQ(WindowUnits(0, 0), (Units{3277, 819, 7373, 4096}));
    Click(ButtonAt(NxTVWallNormalWindow::kSelfAdaptionBtn));
    EXPECT_EQ(WindowUnits(0, 0), (Units{2731, 0, 8192, 5461}));
    Click(ButtonAt(NxTVWallNormalWindow::kSelfAdaptionBtn));
    EXPECT_EQ(WindowUnits(0, 0), (Units{3277, 819, 7373, 4096}));
    EXPECT_EQ(geo.count(), 4);
    // The other buttons do nothing.
    Click(ButtonAt(NxTVWallNormalWindow::kLockBtn));
    EXPECT_EQ(geo.count(), 4);
    // A double click snaps too, and selects the window.
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, At({300, 200}));
    EXPECT_EQ(WindowUnits(0, 0), (Units{2731, 0, 8192, 5461}));
    EXPECT_TRUE(Window(0, 0)->isSelected());
}

// The slot deletes the window while that window is still handling its mouse release. The window
// must leave the count at once but be destroyed later, when Settle runs the queued deletion. The
// former window 1 is then found at index 0, with its own rectangle unchanged.
TEST_F(NormalWallTest, AWindowDeletedFromItsCloseSignalGoesSafelyAndTheOthersRenumber)
{
    AddTwoScreensAndWindows();
    QPointer<NxTVWallNormalWindow> first = Window(0, 0);
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowCloseBtnClicked, facade.get(),
                     [this](int screen, int window) { facade->DeleteWindow(screen, window); });
    Click(ButtonAt(NxTVWallNormalWindow::kCloseBtn));
    EXPECT_EQ(facade->GetWindowCount(0), 1);
    EXPECT_EQ(WindowUnits(0, 0), (Units{4915, 1638, 7373, 4915}));
    Settle();
    EXPECT_TRUE(first.isNull());
}

// A screen's own close button (top right) tells the facade which screen.
TEST_F(NormalWallTest, TheScreenCloseButtonNamesItsScreen)
{
    AddTwoScreensAndWindows();
    QSignalSpy closed(facade.get(), &NxTVWallOperateWnd::SignalScreenCloseBtnClicked);
    QGraphicsPixmapItem* button = nullptr;
    // The button is recognised by the id stored in its item data. A tagged child of another item
    // type makes the cast give null, which the assertion below reports.
    for (QGraphicsItem* child : wall->Screen(1)->childItems())
        if (child->data(NXGUI::kItemDataButtonId).toInt() == NXGUI::kScreenCloseButtonId)
            button = qgraphicsitem_cast<QGraphicsPixmapItem*>(child);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    Click(At(button->mapToScene(button->boundingRect().center())));
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(facade->GetWindowCount(1), 1) << "the page decides what a close does";
}

TEST_F(NormalWallTest, SelectionAndStackingTakeTheirSelectAndRenumberArguments)
{
    AddTwoScreensAndWindows();
    ASSERT_EQ(facade->OpenWindow(0, {0.1, 0.7, 0.3, 0.9}, QVariant()), 2);
    facade->SetSelectedWindowIndexs(0, 1, true);
    EXPECT_EQ(wall->Screen(0)->GetSelectedWindowIndexs(), QList<int>({1}));
    facade->SetSelectedWindowIndexs(0, 1, false);
    EXPECT_TRUE(wall->Screen(0)->GetSelectedWindowIndexs().isEmpty());

    // Gives the three windows the distinct values 1, 2 and 3 without renumbering, as a known
    // start. Moving window 0 from 1 to 3 then lowers window 1 from 2 to 1 and window 2 from 3 to
    // 2.
    for (int window = 0; window < 3; ++window)
        ASSERT_TRUE(facade->SetWindowZValue(0, window, window + 1, false));
    // Window 0 leaves 1 for the top: the ones above 1 close the gap.
    ASSERT_TRUE(facade->SetWindowZValue(0, 0, 3, true));
    EXPECT_EQ(facade->GetWindowZValue(0, 0), 3);
    EXPECT_EQ(facade->GetWindowZValue(0, 1), 1);
    EXPECT_EQ(facade->GetWindowZValue(0, 2), 2);
    // Without renumbering only that window changes.
    ASSERT_TRUE(facade->SetWindowZValue(0, 1, 5, false));
    EXPECT_EQ(facade->GetWindowZValue(0, 0), 3);
    EXPECT_EQ(facade->GetWindowZValue(0, 1), 5);
    EXPECT_EQ(facade->GetWindowZValue(0, 2), 2);
}

// Window 1 of screen 0 is selected, so clearing the screen changes the selection and must say so
// once, not once for each window. Screen 1 keeps its window. The count drops immediately, while
// the objects disappear only after Settle.
TEST_F(NormalWallTest, DeleteAllWindowsEndsEveryWindowAndTellsTheSelectionOnce)
{
    AddTwoScreensAndWindows();
    facade->SetSelectedWindowIndexs(0, 1, true);
    QPointer<NxTVWallNormalWindow> first = Window(0, 0);
    QSignalSpy selection(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    facade->DeleteAllWindows(0);
    EXPECT_EQ(facade->GetWindowCount(0), 0);
    EXPECT_EQ(facade->GetWindowCount(1), 1);
    EXPECT_EQ(selection.count(), 1);
    Settle();
    EXPECT_TRUE(first.isNull());
}

// Window 0 covers pixels 0 to 300 and window 1 covers 200 to 500. The point (50, 50) is not hidden
// by window 1, yet window 0 gives no menu because it is not the highest in the stack.
TEST_F(NormalWallTest, OnlyTheTopWindowOffersAContextMenu)
{
    ASSERT_EQ(facade->AddScreen({0, 0, 0.5, 1}, QVariant()), 0);
    ASSERT_EQ(facade->OpenWindow(0, {0, 0, 0.6, 0.6}, QVariant()), 0);
    ASSERT_EQ(facade->OpenWindow(0, {0.4, 0.4, 1, 1}, QVariant()), 1);
    const QList<QEvent::Type>& events = RecordWindowEvents();
    auto menuAt = [&](QPointF scene) {
        const QPoint pos = At(scene);
        // The event is built by hand and sent straight to the viewport, so no mouse press comes
        // before it and the stacking stays as opening the windows left it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Viewport(), &event);
    };
    menuAt({50, 50}); // window 0, below window 1
    EXPECT_EQ(events.count(QEvent::GraphicsSceneContextMenu), 0);
    menuAt({400, 400});
    EXPECT_EQ(events.count(QEvent::GraphicsSceneContextMenu), 1);
    EXPECT_EQ(lastEventWindow, 1);
}

struct HoverCase {
    const char* name;
    bool freeMode;
    QPointF where;
    Qt::CursorShape cursor;
};

void PrintTo(const HoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class HoverTable : public NormalWallTest, public ::testing::WithParamInterface<HoverCase> {};

// The first move puts the pointer in the window's body, so the second is a movement within the
// window and the cursor must change from there.
TEST_P(HoverTable, BorderCursorsOnlyInFreeModeOnTheSelectedScreen)
{
    const HoverCase& c = GetParam();
    AddTwoScreensAndWindows();
    facade->SetScreenFreeMode(0, c.freeMode);
    facade->SetSelectedScreenIndex(0);
    MoveTo(At({150, 200}));
    MoveTo(At(c.where));
    EXPECT_EQ(Window(0, 0)->cursor().shape(), c.cursor);
}

// The border points are 2 pixels inside the edges of (50, 100)-(250, 300). NotFree uses the same
// point as Left and differs only in the free mode, so it shows that the mode alone suppresses the
// resize cursor.
INSTANTIATE_TEST_SUITE_P(Cases, HoverTable,
                         ::testing::Values(HoverCase{"Left", true, {52, 200}, Qt::SizeHorCursor},
                                           HoverCase{"TopLeft", true, {52, 102}, Qt::SizeFDiagCursor},
                                           HoverCase{"Bottom", true, {150, 298}, Qt::SizeVerCursor},
                                           HoverCase{"BottomLeft", true, {52, 298}, Qt::SizeBDiagCursor},
                                           HoverCase{"Inside", true, {150, 200}, Qt::ArrowCursor},
                                           HoverCase{"NotFree", false, {52, 200}, Qt::ArrowCursor}),
                         [](const auto& info) { return std::string(info.param.name); });

// The press lands on a border, but the gesture becomes a selection band. If the border it hit were
// remembered, the later body drag would resize the window. Instead the size stays and the corner
// moves by (20, 30), from (50, 100) to (70, 130).
TEST_F(NormalWallTest, ABandBegunOnABorderLeavesNoResizeBehind)
{
    AddTwoScreensAndWindows();
    facade->SetWindowSelectionMode(NXGUI::ExtendedSelection);
    facade->SetSelectedScreenIndex(0);
    // Left border of the unselected window 0: a band, which selects it.
    Drag(At({52, 200}), At({80, 260}));
    EXPECT_TRUE(Window(0, 0)->isSelected());
    const QSizeF size = Window(0, 0)->geometry().size();
    // A plain drag of its body now moves it.
    Drag(At({150, 200}), At({170, 230}));
    EXPECT_EQ(Window(0, 0)->geometry().size(), size);
    EXPECT_EQ(Window(0, 0)->geometry().topLeft(), QPointF(70, 130));
}

TEST_F(NormalWallTest, TheWheelZoomsInStepsBetweenOneAndTen)
{
    AddTwoScreensAndWindows();
    auto wheel = [&](int delta) {
        const QPoint pos(300, 200);
        QWheelEvent event(QPointF(pos), QPointF(Viewport()->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Marks the event as coming from the window system. It then goes through notify directly,
        // because sendEvent would clear that mark again.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(Viewport(), &event);
        return wall->transform().m11();
    };
    // Each step multiplies or divides by 1.5, and the result is held within 1 to 10: 7.59375 × 1.5
    // would be 11.39 and stops at 10, and 1.3169 / 1.5 would be 0.88 and stops at 1. The repeated
    // last value shows that the limit holds.
    const double in[] = {1.5, 2.25, 3.375, 5.0625, 7.59375, 10, 10};
    for (double expected : in)
        EXPECT_NEAR(wheel(120), expected, 1e-9);
    const double out[] = {6.6667, 4.4444, 2.9630, 1.9753, 1.3169, 1, 1};
    for (double expected : out)
        EXPECT_NEAR(wheel(-120), expected, 1e-4);
    EXPECT_NEAR(wheel(120), 1.5, 1e-9);
    EXPECT_NEAR(wheel(0), 1.0, 1e-9); // no delta zooms out
    EXPECT_EQ(wall->transform().m22(), wall->transform().m11());

    // Over the eagle eye's corner nothing changes.
    EXPECT_NEAR(wheel(120), 1.5, 1e-9);
    const QPoint corner(995, 495);
    QWheelEvent event(QPointF(corner), QPointF(Viewport()->mapToGlobal(corner)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    qApp->notify(Viewport(), &event);
    EXPECT_EQ(wall->transform().m11(), 1.5);

    facade->RecoverEagleEye();
    EXPECT_TRUE(wall->transform().isIdentity());
}

TEST_F(NormalWallTest, TheEagleEyeExpandsCollapsesRecoversAndCentresTheView)
{
    AddTwoScreensAndWindows();
    NXGUI::NxTVWallNormalEagleEye* eye = wall->EagleEye();
    QSignalSpy area(eye, &NXGUI::NxTVWallNormalEagleEye::SignalAreaChanged);
    const QRectF collapsed = eye->boundingRect();
    // The probe points below lie 2 pixels from one corner and 3 from the other, so the item has to
    // be wider than this for them to be meaningful.
    ASSERT_GT(collapsed.width(), 4);
    // It sits in the view's bottom-right corner.
    EXPECT_EQ(At(eye->pos()), QPoint(1000 - int(collapsed.width()), 500 - int(collapsed.height())));
    // Outside its triangle (the top-left corner) nothing happens.
    Click(At(eye->mapToScene(QPointF(2, 2))));
    EXPECT_TRUE(eye->IsCollapsed());
    EXPECT_EQ(area.count(), 0);
    Click(At(eye->mapToScene(QPointF(collapsed.width() - 3, collapsed.height() - 3))));
    EXPECT_FALSE(eye->IsCollapsed());
    EXPECT_EQ(area.count(), 1);
    const QRectF expanded = eye->boundingRect();
    EXPECT_EQ(At(eye->pos()), QPoint(1000 - int(expanded.width()), 500 - int(expanded.height())));

    // Zoomed, a click in the middle of the overview centres the view on the wall's middle.
    // The overview keeps its pixel size whatever the zoom.
    wall->setTransform(QTransform::fromScale(2, 2));
    // The offset is added in viewport pixels and not mapped through the item, since the overview
    // does not grow with the zoom. The 6-unit tolerance allows for the small overview, where one
    // pixel stands for several wall units.
    Click(At(eye->pos()) + expanded.center().toPoint());
    EXPECT_NEAR(wall->mapToScene(Viewport()->rect().center()).x(), 500, 6);
    EXPECT_NEAR(wall->mapToScene(Viewport()->rect().center()).y(), 250, 6);

    facade->RecoverEagleEye();
    EXPECT_TRUE(eye->IsCollapsed());
    // One signal for expanding and one for recovering; the click that centred the view added none.
    EXPECT_EQ(area.count(), 2);
    eye->Recover(); // collapsed already: nothing
    EXPECT_EQ(area.count(), 2);
}

// The switch discards the screens, and returning to mode 0 does not bring them back. The old view
// is deleted later, so it is watched through a QPointer, and wall is not used after the switch.
TEST_F(NormalWallTest, SwitchingShowModesReplacesTheDrawing)
{
    AddTwoScreensAndWindows();
    QPointer<NxTVWallNormalWnd> normal = wall;
    facade->SetShowMode(1);
    EXPECT_EQ(facade->GetScreenCount(), 0);
    EXPECT_TRUE(facade->IsScreenFreeMode(0)); // mode 1 answers true
    Settle();
    EXPECT_TRUE(normal.isNull());
    facade->SetShowMode(0);
    EXPECT_EQ(facade->GetScreenCount(), 0);
    // The new drawing starts in the default selection mode. The screen added next is accepted
    // without another SetTVWallGridCount call, although a grid with no rows would make AddScreen
    // return -1.
    EXPECT_EQ(facade->GetWindowSelectionMode(), NXGUI::SingleSelection);
    EXPECT_EQ(facade->AddScreen({0, 0, 1, 1}, QVariant()), 0);
}

} // namespace
