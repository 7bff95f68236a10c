// The facade: show modes and what each mode answers, wall zoom by the wheel,
// the eagle eye, and switching or deleting from inside the widgets' own signals.
#include "WallFixture.h"

#include <formkit/TVWall/NxTVWallDisplayWnd.h>

#include <QSignalSpy>

namespace {

using NXGUI::NxTVWallOperateWnd;
using NXGUI::StructScaleRect;
using WallTest::SameScale;

class FacadeModes : public WallTest::WallFixture {};

// Calling SetShowMode with the mode already in force leaves the wall and its screen alone. A
// switch to another mode drops the wall, so coming back to mode 1 gives an empty one.
TEST_F(FacadeModes, TheSameModeKeepsTheWallAndAnotherStartsAfresh)
{
    MakeWall(400, 300);
    AddWholeScreen();
    facade->SetShowMode(1);
    EXPECT_EQ(facade->GetScreenCount(), 1);
    facade->SetShowMode(0);
    EXPECT_EQ(facade->GetScreenCount(), 0);
    facade->SetShowMode(1);
    Settle();
    EXPECT_EQ(facade->GetScreenCount(), 0);
    // Counted only after Settle. Exactly one display wall may remain under the facade, so the one
    // from before the switch must be gone and not just hidden.
    EXPECT_EQ(facade->findChildren<NXGUI::NxTVWallDisplayWnd*>().size(), 1);
}

class DefaultsWithoutAWall : public WallTest::WallFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DefaultsWithoutAWall, EveryOperationAnswersItsDefault)
{
    // A screen and a window exist before the switch, so the defaults below come from the mode and
    // not from a wall that was empty anyway.
    MakeWall(400, 300);
    AddWholeScreen();
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 7);
    facade->SetShowMode(GetParam());
    Settle();
    NxTVWallOperateWnd& f = *facade;
    EXPECT_EQ(f.AddScreen(StructScaleRect(0, 0, 1, 1), 1), -1);
    EXPECT_EQ(f.GetScreenCount(), 0);
    EXPECT_EQ(f.GetSelectedScreenIndex(), -1);
    EXPECT_EQ(f.OpenWindow(0, StructScaleRect(0, 0, 1, 1), 1), -1);
    EXPECT_EQ(f.GetWindowScalePrecision(), 0.0);
    EXPECT_TRUE(f.IsScreenFreeMode(0));
    EXPECT_EQ(f.GetTVWallRect(), QRect());
    EXPECT_FALSE(f.GetScreenUserData(0).isValid());
    EXPECT_EQ(f.GetWindowZValue(0, 0), 0);
    EXPECT_EQ(f.GetMaxWindowZValue(0), 0);
    EXPECT_EQ(f.GetWindowWidget(0, 0), nullptr);
    EXPECT_FALSE(f.GetTVWallLockStatus());
    EXPECT_EQ(f.GetWindowSelectionMode(), NXGUI::ToggleSelection);
    // The out-parameters start with distinct non-default values, which shows that without a wall
    // the calls leave them untouched rather than writing zeros.
    int rows = 5, cols = 6, window = 7, z = 8;
    f.GetScreenGrid(0, rows, cols);
    f.GetMaxWindowZValue(0, window, z);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(cols, 6);
    EXPECT_EQ(window, 7);
    EXPECT_EQ(z, 8);
    std::vector<NXGUI::StructOSDInfo> none;
    EXPECT_FALSE(f.SetScreenOSDInfo(0, none));
}

// Mode 0 has the graphics-view wall (NormalWallTest); an unknown mode has none.
INSTANTIATE_TEST_SUITE_P(Modes, DefaultsWithoutAWall, ::testing::Values(2));

TEST_F(FacadeModes, UnknownIndexesGiveTheMdiWallsDefaults)
{
    MakeWall(400, 300);
    // Before the grid: no screen.
    facade->SetTVWallGridCount(0, 3);
    // A grid with zero rows is no usable grid, so adding a screen still answers -1. It works once
    // 3 × 4 is set.
    EXPECT_EQ(facade->AddScreen(StructScaleRect(0, 0, 1, 1), 1), -1);
    facade->SetTVWallGridCount(3, 4);
    AddWholeScreen();
    int rows = 0, cols = 0;
    facade->GetScreenGrid(0, rows, cols);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 4);
    // Here the out-parameters are overwritten: 3 and 4 become 1 and 1. A facade without a wall
    // would have left them alone.
    facade->GetScreenGrid(5, rows, cols);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(facade->GetMaxWindowZValue(5), 1);
    EXPECT_EQ(facade->GetWindowZValue(0, 0), -1);
    EXPECT_FALSE(facade->DeleteWindow(0, 0));
    EXPECT_FALSE(facade->DeleteWindow(0, -1));
    EXPECT_EQ(facade->GetWindowWidget(0, 3), nullptr);
    EXPECT_TRUE(facade->IsScreenFreeMode(0));
}

TEST_F(FacadeModes, SwitchingModeFromInsideAWindowSignalIsSafe)
{
    MakeWall(400, 300);
    AddWholeScreen();
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 0);
    Settle();
    // The slot replaces the wall twice while the close button inside the first wall is still
    // handling its click.
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowCloseBtnClicked, [this] {
        facade->SetShowMode(0);
        facade->SetShowMode(1);
    });
    // The window covers 200 × 150 of the 400 × 300 wall, so this click hits its middle.
    Click(0, QPoint(100, 75));
    QWidget* close = TitleChild(0, 0, "pWindowCloseBtn");
    ASSERT_TRUE(close);
    ClickWidget(close);
    Settle();
    EXPECT_EQ(facade->GetScreenCount(), 0);
}

TEST_F(FacadeModes, DeletingAllScreensFromInsideAScreenSignalIsSafe)
{
    MakeWall(400, 300);
    AddWholeScreen();
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalDrawAreaOpenWindow,
                     [this] { facade->DeleteAllScreen(); });
    // The drag makes the wall emit the signal whose slot deletes the screen being dragged on. The
    // count must be 0 at once, while the QMdiArea widgets are checked only after Settle.
    Drag(0, QPoint(10, 10), QPoint(100, 100));
    EXPECT_EQ(facade->GetScreenCount(), 0);
    Settle();
    EXPECT_EQ(Wall()->findChildren<QMdiArea*>().size(), 0);
}

// Zoom by the wheel: the facade is 1000 × 500.
class WallZoom : public WallTest::WallFixture {
protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        MakeWall(1000, 500, 2, 4);
        // Fills the 2 × 4 grid row by row: i = 5 is column 1, row 1 and gets the rectangle 0.25,
        // 0.5 to 0.5, 1.0.
        for (int i = 0; i < 8; ++i)
            facade->AddScreen(
                StructScaleRect((i % 4) * 0.25, (i / 4) * 0.5, (i % 4) * 0.25 + 0.25, (i / 4) * 0.5 + 0.5), i);
        Settle();
    }
    // The position is in the wall's own coordinates, not the facade's, which matters as soon as
    // the wall is larger or shifted. A positive delta zooms in.
    void Step(QPoint wallPos, int delta) { WallTest::Wheel(Wall(), wallPos, delta); }
    QWidget* EagleEye() const
    {
        for (QWidget* child : facade->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->inherits("NXGUI::NxTVWallDisplayEagleEye"))
                return child;
        }
        return nullptr;
    }
};

TEST_F(WallZoom, EachStepIsOneAndAHalfBetweenOnceAndTenTimes)
{
    // Each step multiplies the size already rounded: 5063 × 1.5 = 7594.5 gives 7595, where 1000 ×
    // 1.5^5 = 7593.75 would give 7594. The next step would pass ten times the facade and stops at
    // 10000 × 5000, and the repeated entry shows that it stays there.
    const QSize sizes[] = {{1500, 750},  {2250, 1125},  {3375, 1688}, {5063, 2532},
                           {7595, 3798}, {10000, 5000}, {10000, 5000}};
    for (const QSize& size : sizes) {
        Step(QPoint(0, 0), 120);
        EXPECT_EQ(Wall()->size(), size);
        EXPECT_EQ(Wall()->pos(), QPoint(0, 0));
    }
    // Six steps out are enough to come back from ten times, since 1.5^6 is about 11.4. The others
    // must not shrink the wall below the facade.
    for (int i = 0; i < 10; ++i)
        Step(QPoint(0, 0), -120);
    EXPECT_EQ(Wall()->size(), QSize(1000, 500));
}

TEST_F(WallZoom, ThePointUnderTheCursorStaysUnlessTheWallWouldLeaveTheFacade)
{
    // Offsets are kept in fractions of a pixel and placed as (int)(offset + 0.5).
    Step(QPoint(500, 250), 120); // the middle: offset -250, -125
    EXPECT_EQ(Wall()->size(), QSize(1500, 750));
    // The cast cuts toward zero, so a negative offset lands one pixel further right: int(-250 +
    // 0.5) is -249. The next step still starts from -250, otherwise it would end at -998 instead
    // of -999.
    EXPECT_EQ(Wall()->pos(), QPoint(-249, -124));
    Step(QPoint(1500, 750), 120); // the far corner: shifted by the whole growth, -1000, -500
    EXPECT_EQ(Wall()->size(), QSize(2250, 1125));
    EXPECT_EQ(Wall()->pos(), QPoint(-999, -499));
    // Keeping the offset of -1000 would put the right edge of a 1500 wide wall at 500, so it is
    // limited to 1000 - 1500 = -500.
    Step(QPoint(0, 0), -120); // out at the top-left: the wall must still cover the facade, -500, -250
    EXPECT_EQ(Wall()->size(), QSize(1500, 750));
    EXPECT_EQ(Wall()->pos(), QPoint(-499, -249));
    EXPECT_GE(Wall()->geometry().right(), 999);
    // Screens follow the wall.
    EXPECT_EQ(Screen(7)->geometry().bottomRight(), QPoint(1499, 749));
}

TEST_F(WallZoom, AWheelStepOverAWindowZoomsToo)
{
    facade->OpenWindow(0, StructScaleRect(0, 0, 1, 1), 0);
    Settle();
    // The event goes to the window, which fills screen 0, and not to the wall itself.
    WallTest::Wheel(Window(0, 0), QPoint(10, 10), 120);
    EXPECT_EQ(Wall()->size(), QSize(1500, 750));
}

// The zoom factor survives a resize: 2000 × 1.5 = 3000. Zooming out afterwards ends at the new
// facade size, 500 × 250, not at the one the wall started with.
TEST_F(WallZoom, ResizingTheFacadeScalesAZoomedWall)
{
    Step(QPoint(0, 0), 120);
    facade->resize(2000, 1000);
    EXPECT_EQ(Wall()->size(), QSize(3000, 1500));
    facade->resize(500, 250);
    EXPECT_EQ(Wall()->size(), QSize(750, 375));
    Step(QPoint(0, 0), -120);
    EXPECT_EQ(Wall()->size(), QSize(500, 250));
}

TEST_F(WallZoom, AFacadeWithoutAreaDoesNotZoom)
{
    facade->resize(0, 0);
    Step(QPoint(0, 0), 120);
    EXPECT_EQ(Wall()->size(), QSize(0, 0));
}

TEST_F(WallZoom, TheEagleEyeShowsTheVisiblePartAndMovesTheWall)
{
    QWidget* eye = EagleEye();
    ASSERT_TRUE(eye);
    const QSize collapsed = eye->size();
    // The facade's last pixel is 999, 499, so the eagle eye keeps 8 pixels from the corner, both
    // collapsed and expanded.
    EXPECT_EQ(eye->geometry().bottomRight(), QPoint(991, 491));
    // Outside the expand triangle nothing happens; inside it expands.
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(eye->size(), collapsed);
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(eye->width() - 2, eye->height() - 2));
    ASSERT_NE(eye->size(), collapsed);
    EXPECT_EQ(eye->geometry().bottomRight(), QPoint(991, 491));

    Step(QPoint(0, 0), 120);
    Step(QPoint(0, 0), 120); // 2250 × 1125: the facade sees 4/9 of it
    // A click at the inner centre brings the wall's centre area into view.
    const QRect inner = eye->rect().adjusted(4, 4, -4, -4);
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, inner.center());
    // The visible part is centred on the click, so its left edge lies half its width before it:
    // roughly 0.5 - 0.444 / 2 = 0.278 of the wall. It is computed from the pixels because
    // QRect::center() rounds.
    const float fx = ((inner.center().x() - inner.left()) - inner.width() * (1000.0f / 2250) / 2) / inner.width();
    const float fy = ((inner.center().y() - inner.top()) - inner.height() * (500.0f / 1125) / 2) / inner.height();
    EXPECT_EQ(Wall()->pos(), QPoint(int(-2250 * fx + 0.5f), int(-1125 * fy + 0.5f)));

    // Dragging onto the collapse triangle collapses it in the middle of the drag.
    QTest::mousePress(eye, Qt::LeftButton, Qt::NoModifier, inner.center());
    QTest::mouseMove(eye, QPoint(eye->width() - 2, eye->height() - 2));
    EXPECT_EQ(eye->size(), collapsed);
    // Width and height are read again after the collapse, so the release falls inside the small
    // widget.
    QTest::mouseRelease(eye, Qt::LeftButton, Qt::NoModifier, QPoint(eye->width() - 2, eye->height() - 2));
    EXPECT_EQ(eye->geometry().bottomRight(), QPoint(991, 491));
}

} // namespace
