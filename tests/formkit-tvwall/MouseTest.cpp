// Moving, resizing, drawing, docking, maximising and selecting windows with the
// mouse, checked through the facade's signals and GetWindowScale. The wall is
// one 800 × 600 screen unless a test says otherwise.
#include "WallFixture.h"

#include <formkit/feedback/NxFeedbackScript.h>

#include <QSignalSpy>

namespace {

using NXGUI::NxTVWallOperateWnd;
using NXGUI::StructScaleRect;
using WallTest::SameScale;

// Fractions of an 800 × 600 screen from an inclusive pixel rectangle.
StructScaleRect Fractions(const QRect& r)
{
    // QRect::right() and bottom() name the last pixel inside, so one is added to get the exclusive
    // edge. For QRect(200, 150, 200, 150), right() is 399 and the fraction 400 / 800 = 0.5.
    return StructScaleRect(r.left() / 800.0, r.top() / 600.0, (r.right() + 1) / 800.0, (r.bottom() + 1) / 600.0, true);
}

// A failed lookup is recorded as a test failure but does not stop the test; the caller then
// compares a default rectangle.
StructScaleRect Scale(NxTVWallOperateWnd& facade, int screen, int window)
{
    StructScaleRect scale;
    EXPECT_TRUE(facade.GetWindowScale(screen, window, scale));
    return scale;
}

class WallMouse : public WallTest::WallFixture {
protected:
    // The base set-up comes first, then the wall, then a screen covering it, so each test starts
    // with screen 0 and no windows.
    void SetUp() override
    {
        WallFixture::SetUp();
        MakeWall(800, 600);
        AddWholeScreen();
    }
    // A window at pixels (200, 150) of 200 × 150.
    int OpenMiddleWindow(int userData = 0)
    {
        // The first window opened gets index 0, which the tests rely on when they pass 0, 0 for
        // screen and window.
        const int index = facade->OpenWindow(0, StructScaleRect(0.25, 0.25, 0.5, 0.5), userData);
        Settle();
        return index;
    }
};

struct MoveCase {
    QPoint delta;
    // Where the window ends up, which differs from its start plus delta when an edge stops it.
    QRect expected; // pixels
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << "by " << c.delta.x() << ',' << c.delta.y();
}

class MoveOneWindow : public WallMouse, public ::testing::WithParamInterface<MoveCase> {};

// The window keeps its size when it is stopped. A delta of 800, 800 would put its corner at (1000,
// 950), so it ends at 800 - 200 = 600 and 600 - 150 = 450, touching the far corner of the screen.
TEST_P(MoveOneWindow, StopsAtTheScreenEdgesAndReportsItsNewPlace)
{
    OpenMiddleWindow();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    // The centre of the window, far from its borders, so that the press starts a move and not a
    // resize.
    const QPoint from(300, 225);
    Drag(0, from, from + GetParam().delta);
    const StructScaleRect expected = Fractions(GetParam().expected);
    EXPECT_EQ(WindowRect(0, 0), GetParam().expected);
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), expected));
    // One drag gives one report, however many mouse moves it had. ASSERT is used because the lines
    // below index into the spy and would fail badly on an empty one.
    ASSERT_EQ(geo.count(), 1);
    EXPECT_EQ(geo[0][0].toInt(), 0);
    EXPECT_EQ(geo[0][1].toInt(), 0);
    EXPECT_TRUE(SameScale(geo[0][2].value<StructScaleRect>(), expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveOneWindow,
                         ::testing::Values(MoveCase{{100, 50}, QRect(300, 200, 200, 150)},
                                           MoveCase{{-400, 0}, QRect(0, 150, 200, 150)},
                                           MoveCase{{0, -400}, QRect(200, 0, 200, 150)},
                                           MoveCase{{800, 800}, QRect(600, 450, 200, 150)}));

// The pointer travels 3 pixels across and 1 down, too little to count as a drag. The press and the
// release must still be relayed, or a page that pairs them would be left with a press that never
// ends.
TEST_F(WallMouse, AMoveWithinTheDragDistanceMovesNothingButReleasesTheEvent)
{
    OpenMiddleWindow();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    QList<int> types;
    // The type is read while the signal is being delivered. A QEvent belongs to its sender and may
    // be gone afterwards, so a spy that stored the pointer could not be read later.
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowEvent,
                     [&](int, int, QEvent* event) { types << event->type(); });
    Drag(0, QPoint(300, 225), QPoint(303, 226));
    EXPECT_EQ(WindowRect(0, 0), QRect(200, 150, 200, 150));
    EXPECT_EQ(geo.count(), 0);
    EXPECT_EQ(types, QList<int>({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
}

// The limit is worked out for the group and applied to each member, which keeps the distances
// between windows. The first window has 100 pixels of room on the left, so the wanted -300 becomes
// -100 for both and the second goes from 400 to 300. The vertical move of 60 meets no edge and is
// applied in full.
TEST_F(WallMouse, SelectedWindowsMoveTogetherAndStopTogether)
{
    facade->SetWindowSelectionMode(NXGUI::ExtendedSelection);
    facade->OpenWindow(0, StructScaleRect(0.125, 0.25, 0.25, 0.5), 0); // (100, 150) 100 × 150
    facade->OpenWindow(0, StructScaleRect(0.5, 0.25, 0.75, 0.5), 1);   // (400, 150) 200 × 150
    Settle();
    Click(0, QPoint(150, 200));
    Click(0, QPoint(500, 200));
    // In this mode a plain click adds to the selection. The test stops here if that failed, since
    // a single selected window would move without the group's limit.
    ASSERT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({0, 1}));
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    Drag(0, QPoint(500, 200), QPoint(200, 260));
    // Left by 300 would put the first window at -200: the group stops at 0.
    EXPECT_EQ(WindowRect(0, 0), QRect(0, 210, 100, 150));
    EXPECT_EQ(WindowRect(0, 1), QRect(300, 210, 200, 150));
    // Each moved window is reported by a signal of its own.
    EXPECT_EQ(geo.count(), 2);
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 1), Fractions(QRect(300, 210, 200, 150))));
}

struct ResizeCase {
    const char* region;
    // Pixels from the window's top-left corner, unlike the target below, which is in pixels of the
    // screen.
    QPoint pressInWindow;
    QPoint to; // screen pixels
    QRect expected;
};

void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << c.region;
}

class ResizeByBorder : public WallMouse, public ::testing::WithParamInterface<ResizeCase> {};

// The edges opposite the gripped ones stay put. Most regions shift the gripped edge by the
// distance dragged: pressing at x 202 and releasing at 152 moves the left edge from 200 to 150.
// The top-right and bottom-left corners put the edges at the pointer itself, so a release at (500,
// 100) gives a right edge of 500 and a top of 100.
TEST_P(ResizeByBorder, MovesTheGrippedEdgesAndKeepsTheMinimumSize)
{
    OpenMiddleWindow();
    const ResizeCase& c = GetParam();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    // The press point is turned into screen pixels by adding the window's origin, (200, 150).
    Drag(0, QPoint(200, 150) + c.pressInWindow, c.to);
    EXPECT_EQ(WindowRect(0, 0), c.expected) << c.region;
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), Fractions(c.expected))) << c.region;
    EXPECT_EQ(geo.count(), 1) << c.region;
}

// The minimum sizes follow from the inclusive corners: the left edge stops at 347, which leaves
// pixels 347 to 399, 53 wide, while the right edge stops at a width of 52. The top stops at 272,
// leaving 28 rows. A bottom edge dragged past the screen ends at row 598, as 150 + 449 = 599 is
// the exclusive end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeByBorder,
    ::testing::Values(ResizeCase{"left", {2, 75}, {152, 225}, QRect(QPoint(150, 150), QPoint(399, 299))},
                      ResizeCase{"left to the minimum", {2, 75}, {390, 225}, QRect(QPoint(347, 150), QPoint(399, 299))},
                      ResizeCase{"top-left", {2, 2}, {100, 100}, QRect(QPoint(98, 98), QPoint(399, 299))},
                      ResizeCase{"top", {100, 2}, {300, 50}, QRect(QPoint(200, 48), QPoint(399, 299))},
                      ResizeCase{"top to the minimum", {100, 2}, {300, 299}, QRect(QPoint(200, 272), QPoint(399, 299))},
                      ResizeCase{"top-right", {198, 2}, {500, 100}, QRect(QPoint(200, 100), QPoint(500, 299))},
                      ResizeCase{"right", {198, 75}, {500, 225}, QRect(200, 150, 302, 150)},
                      ResizeCase{"right to the minimum", {198, 75}, {210, 225}, QRect(200, 150, 52, 150)},
                      ResizeCase{"bottom-right", {198, 148}, {450, 400}, QRect(200, 150, 252, 252)},
                      ResizeCase{"bottom past the screen", {100, 148}, {300, 700}, QRect(200, 150, 200, 449)},
                      ResizeCase{"bottom-left", {2, 148}, {100, 400}, QRect(QPoint(100, 150), QPoint(399, 400))}));

// A window too narrow or too low has no border zones for resizing, because they would leave little
// or nothing to grip for a move. One short side is enough: the first window is 40 wide but 150
// high, the second 200 wide but 24 high.
TEST_F(WallMouse, WindowsUnder50By30AreOnlyMoved)
{
    facade->OpenWindow(0, StructScaleRect(0.25, 0.25, 0.3, 0.5), 0); // 40 × 150
    facade->OpenWindow(0, StructScaleRect(0.5, 0.5, 0.75, 0.54), 1); // 200 × 24
    Settle();
    // Two pixels inside the left edge, where a larger window would be resized; here the window
    // travels the full 100 pixels and keeps its width of 40.
    Drag(0, QPoint(202, 225), QPoint(302, 225)); // on the left border
    EXPECT_EQ(WindowRect(0, 0), QRect(300, 150, 40, 150));
    Drag(0, QPoint(500, 322), QPoint(500, 400)); // on the bottom border
    EXPECT_EQ(WindowRect(0, 1), QRect(400, 378, 200, 24));
}

struct DrawCase {
    QPoint from, to;
    bool opens;
    // Left empty in the cases that open nothing, where it is not compared.
    StructScaleRect expected;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << "from " << c.from.x() << ',' << c.from.y() << " to " << c.to.x() << ',' << c.to.y();
}

class DrawToOpen : public WallMouse, public ::testing::WithParamInterface<DrawCase> {};

// Both sides have to exceed two pixels: 2 × 100 is refused although it is tall, and 3 × 3 is
// accepted. The corners are put in order first, so a drag up and to the left from (400, 300) gives
// the same kind of rectangle as one down and to the right. No pixel is added for the far corner:
// 103 stays 103 / 800.
TEST_P(DrawToOpen, AsksForAWindowBeyondTwoPixels)
{
    const DrawCase& c = GetParam();
    QSignalSpy draw(facade.get(), &NxTVWallOperateWnd::SignalDrawAreaOpenWindow);
    Drag(0, c.from, c.to);
    ASSERT_EQ(draw.count(), c.opens ? 1 : 0);
    if (c.opens) {
        EXPECT_EQ(draw[0][0].toInt(), 0);
        EXPECT_TRUE(SameScale(draw[0][1].value<StructScaleRect>(), c.expected));
    }
    // Drawing is a request. The facade opens no window by itself, and whoever handles the signal
    // has to do it.
    EXPECT_EQ(facade->GetWindowCount(0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawToOpen,
    ::testing::Values(DrawCase{{100, 100}, {102, 102}, false, {}}, DrawCase{{100, 100}, {102, 200}, false, {}},
                      DrawCase{{100, 100}, {103, 103}, true, {100 / 800.0, 100 / 600.0, 103 / 800.0, 103 / 600.0}},
                      DrawCase{{400, 300}, {200, 150}, true, {0.25, 0.25, 0.5, 0.5}},
                      // Released beyond the screen: the far corner is clamped to the edge.
                      DrawCase{{700, 500}, {810, 605}, true, {700 / 800.0, 500 / 600.0, 1.0, 1.0}}));

// Each cell is 400 × 300 pixels, and the window starts exactly on the first one. Switching docking
// on therefore has nothing to snap, and the tests begin from a known place.
class DockWindows : public WallTest::WallFixture {
protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        MakeWall(800, 600, 2, 2); // one screen split 2 × 2
        AddWholeScreen();
        facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 0);
        Settle();
        facade->SetWindowDockBtn(0, 0, true);
    }
};

// Moved by 30 pixels both ways, the window covers 30 to 430 across and 30 to 330 down. That
// reaches past the middle lines at 400 and 300 into all four cells, so it takes the whole screen.
TEST_F(DockWindows, ADropBetweenCellsTakesTheCellsItCovers)
{
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    Drag(0, QPoint(200, 150), QPoint(230, 180));
    ASSERT_EQ(geo.count(), 1);
    EXPECT_TRUE(SameScale(geo[0][2].value<StructScaleRect>(), {0, 0, 1, 1}));
    EXPECT_EQ(WindowRect(0, 0), QRect(0, 0, 800, 600));
}

TEST_F(DockWindows, ADropExactlyOnACellIsReported)
{
    // Before, the window took the new place without being told apart from the
    // old one, so nothing was reported and the device kept the old place.
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    // A move of exactly one cell width, 400 pixels, so docking leaves the dropped rectangle
    // unchanged.
    Drag(0, QPoint(200, 150), QPoint(600, 150));
    ASSERT_EQ(geo.count(), 1);
    EXPECT_TRUE(SameScale(geo[0][2].value<StructScaleRect>(), {0.5, 0, 1, 0.5}));
}

// Docking applies to places set by the page as well as to drops: 0.1 to 0.4 lies within the first
// cell and grows to fill it. The stored scale and the widget's rectangle have to agree afterwards.
TEST_F(DockWindows, APlaceOnTheCellsMovesTheWindowThere)
{
    ASSERT_TRUE(facade->SetWindowScale(0, 0, StructScaleRect(0.5, 0.5, 1, 1)));
    EXPECT_EQ(WindowRect(0, 0), QRect(400, 300, 400, 300));
    ASSERT_TRUE(facade->SetWindowScale(0, 0, StructScaleRect(0.1, 0.1, 0.4, 0.4)));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0, 0, 0.5, 0.5}));
    EXPECT_EQ(WindowRect(0, 0), QRect(0, 0, 400, 300));
}

// Without docking, a second double click or the button brings the old place back. With docking on,
// neither does, and because the window does not change place, the geometry signal stays at its
// single report from the first double click.
TEST_F(DockWindows, MaximisedWithDockStaysMaximised)
{
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    QTest::mouseDClick(Area(0), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0, 0, 1, 1}));
    ASSERT_EQ(geo.count(), 1);
    QTest::mouseDClick(Area(0), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0, 0, 1, 1}));
    ClickWidget(TitleChild(0, 0, "pWindowMaxBtn"));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0, 0, 1, 1}));
    EXPECT_EQ(TitleChild(0, 0, "pWindowMaxBtn")->toolTip(), "Restore");
    EXPECT_EQ(geo.count(), 1);
}

// The two ways in are one toggle: a double click enlarges the window and its title button restores
// it, with the tool tip naming the state the next click leads to. Each change of place is reported
// once, so the second entry in the spy is the restored rectangle.
TEST_F(WallMouse, DoubleClickMaximisesAndRestores)
{
    OpenMiddleWindow();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    QSignalSpy selected(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    QTest::mouseDClick(Area(0), Qt::LeftButton, Qt::NoModifier, QPoint(300, 225));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0, 0, 1, 1}));
    EXPECT_EQ(TitleChild(0, 0, "pWindowMaxBtn")->toolTip(), "Restore");
    // A lower bound, since a double click is made up of several mouse events and the number of
    // selection signals is not what is tested here.
    EXPECT_GE(selected.count(), 1);
    ClickWidget(TitleChild(0, 0, "pWindowMaxBtn"));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0.25, 0.25, 0.5, 0.5}));
    EXPECT_EQ(TitleChild(0, 0, "pWindowMaxBtn")->toolTip(), "Max");
    ASSERT_EQ(geo.count(), 2);
    EXPECT_TRUE(SameScale(geo[1][2].value<StructScaleRect>(), {0.25, 0.25, 0.5, 0.5}));
}

struct LockCase {
    bool windowLocked;
    bool wallLocked;
    // The text expected in the lock signal.
    const char* text;
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.text;
}

class LockRefusals : public WallMouse, public ::testing::WithParamInterface<LockCase> {};

// With both locks set the wall's text is given, so the wall lock is looked at before the window's
// own. Every refused drag sends one lock signal, whether it would have moved or resized the
// window, which makes two here.
TEST_P(LockRefusals, ALockedWindowStaysAndTheReleaseSaysWhy)
{
    OpenMiddleWindow();
    facade->SetWindowLockBtn(0, 0, GetParam().windowLocked);
    facade->SetTVWallLockStatus(GetParam().wallLocked);
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    QSignalSpy lock(facade.get(), &NxTVWallOperateWnd::SignalLockEvent);
    Drag(0, QPoint(300, 225), QPoint(400, 300)); // move
    // x 398 is two pixels inside the right edge, a spot that grips the border on an unlocked
    // window.
    Drag(0, QPoint(398, 225), QPoint(500, 225)); // resize by the right border
    EXPECT_EQ(WindowRect(0, 0), QRect(200, 150, 200, 150));
    EXPECT_EQ(geo.count(), 0);
    ASSERT_EQ(lock.count(), 2);
    EXPECT_EQ(lock[0][0].toString(), GetParam().text);
    // Nor does a place from the page move it.
    EXPECT_TRUE(facade->SetWindowScale(0, 0, StructScaleRect(0, 0, 0.5, 0.5)));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0.25, 0.25, 0.5, 0.5}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LockRefusals,
                         ::testing::Values(LockCase{true, false, "Window locked!"},
                                           LockCase{false, true, "TVWall Locked!"},
                                           LockCase{true, true, "TVWall Locked!"}));

// The button answers with a toast, whereas a refused drag answers with the lock signal.
TEST_F(WallMouse, TheMaximiseButtonOfALockedWindowSaysSo)
{
    OpenMiddleWindow();
    facade->SetWindowLockBtn(0, 0, true);
    Click(0, QPoint(300, 225));
    // Created before the click, so that it is there to record the toast the click raises.
    NXGUI::NxToastRecorder toasts;
    ClickWidget(TitleChild(0, 0, "pWindowMaxBtn"));
    ASSERT_EQ(toasts.Toasts().size(), 1);
    EXPECT_EQ(toasts.Toasts()[0], qMakePair(QString("Window locked!"), 1));
    EXPECT_TRUE(SameScale(Scale(*facade, 0, 0), {0.25, 0.25, 0.5, 0.5}));
}

class Selection : public WallMouse {
protected:
    // The windows leave the column from x 200 to 399 empty, as well as the area below window 0.
    // Presses there hit the screen itself, which the band tests depend on.
    void OpenThree()
    {
        facade->OpenWindow(0, StructScaleRect(0.0, 0.0, 0.25, 0.25), 0); // (0, 0) 200 × 150
        facade->OpenWindow(0, StructScaleRect(0.5, 0.0, 0.75, 0.25), 1); // (400, 0)
        facade->OpenWindow(0, StructScaleRect(0.5, 0.5, 0.75, 0.75), 2); // (400, 300)
        Settle();
    }
};

// A click that changes the selection sends the selection signal; a click on the window that is
// already selected sends the clicked signal instead. A handler for one is therefore not run for
// the other.
TEST_F(Selection, SingleModeSelectsOneWindowAndTellsRepeatClicksApart)
{
    OpenThree();
    QSignalSpy selected(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    QSignalSpy clicked(facade.get(), &NxTVWallOperateWnd::SignalWindowClicked);
    Click(0, QPoint(100, 75));
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({0}));
    Click(0, QPoint(500, 75));
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({1}));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(clicked.count(), 0);
    Click(0, QPoint(500, 75));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(facade->GetSelectedScreenIndex(), 0);
}

// Clearing or re-sending the selection on a right click would make the menu act on something other
// than what the user had picked.
TEST_F(Selection, ARightClickOnASelectedWindowKeepsTheSelectionAndRelaysTheMenu)
{
    OpenThree();
    Click(0, QPoint(100, 75));
    // Set up after the left click, so that its selection signal is not counted.
    QSignalSpy selected(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    QList<int> eventTypes;
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowEvent, [&](int, int window, QEvent* event) {
        if (window == 0)
            eventTypes << event->type();
    });
    Click(0, QPoint(100, 75), Qt::RightButton);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({0}));
    EXPECT_TRUE(eventTypes.contains(QEvent::ContextMenu));
}

// A second click on a selected window takes it out and leaves the others alone. The drag starts on
// window 1 while it is selected, which in the extended mode would have moved it.
TEST_F(Selection, ToggleModeTogglesAndDragsNothing)
{
    OpenThree();
    facade->SetWindowSelectionMode(NXGUI::ToggleSelection);
    Click(0, QPoint(100, 75));
    Click(0, QPoint(500, 75));
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({0, 1}));
    Click(0, QPoint(100, 75));
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({1}));
    Drag(0, QPoint(500, 75), QPoint(600, 200));
    EXPECT_EQ(WindowRect(0, 1), QRect(400, 0, 200, 150));
}

// Where the press lands decides what the drag does: on a selected window it moves the selection,
// while on an unselected one or on the empty area it draws a band. A band needs to touch a window,
// not enclose it: the first one ends at (450, 400), inside window 2.
TEST_F(Selection, ExtendedModeBandsOnTheEmptyAreaAndFromAnUnselectedWindow)
{
    OpenThree();
    facade->SetWindowSelectionMode(NXGUI::ExtendedSelection);
    QSignalSpy selected(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    // Empty area: the press clears, the band selects what it touches.
    Drag(0, QPoint(300, 100), QPoint(450, 400));
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({1, 2}));
    // Nothing was selected before, so the press had nothing to clear and the single signal comes
    // from the band.
    EXPECT_EQ(selected.count(), 1);
    // From the unselected window 0 across window 1: a band that adds, nothing moves.
    Drag(0, QPoint(100, 75), QPoint(450, 100));
    EXPECT_EQ(facade->GetSelectedWindowIndexs(), QList<int>({0, 1, 2}));
    EXPECT_EQ(WindowRect(0, 0), QRect(0, 0, 200, 150));
    // A press on the empty area clears it all.
    Click(0, QPoint(300, 500));
    EXPECT_TRUE(facade->GetSelectedWindowIndexs().isEmpty());
}

// Several selected windows are not allowed in the single mode, so switching to it empties the
// selection rather than picking one to keep. The change is announced once, not per window.
TEST_F(Selection, BackToSingleModeClearsTheSelectedScreensWindows)
{
    OpenThree();
    facade->SetWindowSelectionMode(NXGUI::ExtendedSelection);
    Click(0, QPoint(100, 75));
    Click(0, QPoint(500, 75));
    QSignalSpy selected(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    facade->SetWindowSelectionMode(NXGUI::SingleSelection);
    EXPECT_TRUE(facade->GetSelectedWindowIndexs().isEmpty());
    EXPECT_EQ(selected.count(), 1);
}

} // namespace
