// Windows of the MDI wall: stacking, deletion (also from their own signals and
// in the middle of a drag), the title bar and its overflow panel, the video host.
#include "WallFixture.h"

#include <formkit/TVWall/NxVideoRefreshRegistry.h>

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using NXGUI::NxTVWallOperateWnd;
using NXGUI::StructScaleRect;
using WallTest::SameScale;

// Opens windows on one 800 × 600 screen, drives them with facade calls and mouse events, and reads
// the outcome back from getters, signal spies, title bar children, stacking and rendered pixels.
// The screen fills the wall, so a fraction times 800 or 600 gives the pixel position the mouse
// helpers take. Windows are addressed by index, and deleting one shifts the later ones down, so an
// old index can then name another window. The title bar is made at the first selection, so its
// buttons are looked up after a click or a selection call. The refresh tests share a global call
// list that outlives a single test.
class WallWindows : public WallTest::WallFixture {
protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        MakeWall(800, 600);
        AddWholeScreen();
    }
    // Three overlapping windows with values 1, 2, 3.
    void OpenStack()
    {
        // In pixels the windows start at (0, 0), (80, 60) and (160, 120) and measure 400 × 300, so
        // all three share the region from (160, 120) to (400, 300).
        for (int i = 0; i < 3; ++i) {
            const int index = facade->OpenWindow(0, StructScaleRect(0.1 * i, 0.1 * i, 0.1 * i + 0.5, 0.1 * i + 0.5), i);
            // The value goes to the index OpenWindow returned, with renumbering off, so that the
            // values end up as 1, 2, 3 exactly as written.
            facade->SetWindowZValue(0, index, i + 1, false);
        }
        Settle();
    }
    QList<int> Values()
    {
        QList<int> values;
        for (int i = 0; i < facade->GetWindowCount(0); ++i)
            values << facade->GetWindowZValue(0, i);
        return values;
    }
    // Which window is drawn on top where all three overlap.
    int TopAtOverlap()
    {
        // childAt returns the deepest child at the point, which may be a title bar or content
        // widget, so the loop climbs to the enclosing display window. The point (300, 250) lies in
        // the region shared by the windows of OpenStack. With no such window there the result is
        // -1.
        QWidget* hit = Area(0)->childAt(QPoint(300, 250));
        while (hit && !hit->inherits("NXGUI::NxTVWallDisplayWindow"))
            hit = hit->parentWidget();
        for (int i = 0; i < facade->GetWindowCount(0); ++i) {
            if (Window(0, i) == hit)
                return i;
        }
        return -1;
    }
};

TEST_F(WallWindows, RenumberingClosesTheGapAndRestacks)
{
    OpenStack();
    // Window 2 already has the value 3. The call with renumbering on also puts it on top, which
    // gives the test a known stacking to start from.
    ASSERT_TRUE(facade->SetWindowZValue(0, 2, 3, true));
    ASSERT_EQ(TopAtOverlap(), 2);
    // Window 0 leaves value 1 for value 3, and the values above its old one move down to close the
    // gap: 2 becomes 1 and 3 becomes 2, giving {3, 1, 2}.
    ASSERT_TRUE(facade->SetWindowZValue(0, 0, 3, true));
    EXPECT_EQ(Values(), QList<int>({3, 1, 2}));
    EXPECT_EQ(TopAtOverlap(), 0);
    EXPECT_EQ(facade->GetMaxWindowZValue(0), 3);
    int window = -1, z = 0;
    facade->GetMaxWindowZValue(0, window, z);
    EXPECT_EQ(window, 0);
    EXPECT_EQ(z, 3);
}

TEST_F(WallWindows, WithoutRenumberingOnlyTheValueChanges)
{
    OpenStack();
    facade->SetWindowZValue(0, 2, 3, true);
    ASSERT_EQ(TopAtOverlap(), 2);
    // With the flag off the other windows keep their values, so 3 now occurs twice, and the
    // drawing order stays as it was with window 2 on top.
    ASSERT_TRUE(facade->SetWindowZValue(0, 0, 3, false));
    EXPECT_EQ(Values(), QList<int>({3, 2, 3}));
    EXPECT_EQ(TopAtOverlap(), 2);
    int window = -1, z = 0;
    facade->GetMaxWindowZValue(0, window, z);
    EXPECT_EQ(window, 0); // the first of equal values
    // Three windows have the indexes 0 to 2, so index 3 is refused.
    EXPECT_FALSE(facade->SetWindowZValue(0, 3, 1, true));
}

TEST_F(WallWindows, ALoneWindowIsRaisedWhateverTheFlag)
{
    facade->OpenWindow(0, StructScaleRect(0, 0, 1, 1), 0);
    // The value 5 is kept as given although there is a single window: it is not pulled down to the
    // window count.
    EXPECT_TRUE(facade->SetWindowZValue(0, 0, 5, false));
    EXPECT_EQ(facade->GetWindowZValue(0, 0), 5);
    // The 9 is a marker. On a screen without windows GetMaxWindowZValue leaves the window argument
    // untouched and sets the value to -1, so callers must test the value and not the index.
    int window = 9, z = 0;
    facade->DeleteWindow(0, 0);
    facade->GetMaxWindowZValue(0, window, z);
    EXPECT_EQ(window, 9);
    EXPECT_EQ(z, -1);
}

TEST_F(WallWindows, DeletingRenumbersAndTitlesCountFromOne)
{
    OpenStack();
    facade->SetSelectedWindowIndexs(0, 0, true); // the title bar is made at the first selection
    ASSERT_TRUE(TitleChild(0, 0, "pTitleLabel"));
    EXPECT_EQ(TitleChild(0, 0, "pTitleLabel")->property("text").toString(), QString());
    EXPECT_FALSE(facade->DeleteWindow(0, 3));
    ASSERT_TRUE(facade->DeleteWindow(0, 1));
    EXPECT_EQ(facade->GetWindowCount(0), 2);
    // The user data stays with its window while the index does not: the window opened with 2 was
    // at index 2 and is now at index 1.
    EXPECT_EQ(facade->GetAllWindowUserDatas(0), QList<int>({0, 2}));
    EXPECT_EQ(facade->GetAllWindowIndexs(0), QList<int>({0, 1}));
    Settle();
    EXPECT_EQ(Screen(0)->subWindowList().size(), 2); // two windows (caption hosts come with the first caption)
}

TEST_F(WallWindows, AWindowClosedFromItsOwnCloseButtonGoesAtOnce)
{
    OpenStack();
    // The slot deletes the window while the click on that window's own button is still being
    // handled, so the facade has to cope with losing the sender in the middle of its signal.
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowCloseBtnClicked,
                     [this](int screen, int window) { EXPECT_TRUE(facade->DeleteWindow(screen, window)); });
    QSignalSpy selected(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    // Window 1 ends at y 360 and window 2 at y 420, so (480, 400) hits window 2 and nothing above
    // or below it. The click also creates the title bar that holds the close button.
    Click(0, QPoint(480, 400)); // window 2 alone
    ClickWidget(TitleChild(0, 2, "pWindowCloseBtn"));
    EXPECT_EQ(facade->GetWindowCount(0), 2);
    EXPECT_EQ(selected.count(), 2); // selected, then gone while selected
    Settle();
    EXPECT_EQ(facade->GetAllWindowUserDatas(0), QList<int>({0, 1}));
}

TEST_F(WallWindows, DeletingThePressedWindowEndsTheDrag)
{
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.25, 0.25), 0);
    facade->OpenWindow(0, StructScaleRect(0.5, 0.5, 0.75, 0.75), 1);
    Settle();
    // The window is deleted from inside the relay of its own press, before the move and the
    // release arrive. The window at index 1 then takes index 0, so a drag remembered by index
    // alone would carry on with the wrong window.
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowEvent, [this](int screen, int window, QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress && window == 0)
            facade->DeleteWindow(screen, window);
    });
    Press(0, QPoint(100, 75));
    MoveTo(0, QPoint(150, 100));
    Release(0, QPoint(150, 100));
    Settle();
    // The spy starts after the release, so signals caused by the press and the deletion are not
    // counted.
    QSignalSpy selected(facade.get(), &NxTVWallOperateWnd::SignalWindowSelectedChanged);
    // Hovering over the other window, no button held: before, the drag went on
    // and the hover selected it.
    MoveTo(0, QPoint(450, 350));
    MoveTo(0, QPoint(500, 380));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_TRUE(facade->GetSelectedWindowIndexs().isEmpty());
    // Index 0 is now the second window, still at 0.5 × 800 = 400 and 0.5 × 600 = 300 with a size
    // of 200 × 150, so neither the drag nor the hover moved it.
    EXPECT_EQ(WindowRect(0, 0), QRect(400, 300, 200, 150));
}

TEST_F(WallWindows, DisplayOnlyWindowsReportOnlyTheirDoubleClick)
{
    // The last argument, false, makes the window display-only. It covers (200, 150) to (600, 450),
    // so the drag and the double click at (400, 300) start at its centre.
    facade->OpenWindow(0, StructScaleRect(0.25, 0.25, 0.75, 0.75, false), 0);
    Settle();
    QSignalSpy geo(facade.get(), &NxTVWallOperateWnd::SignalWindowGeoChanged);
    QSignalSpy doubled(facade.get(), &NxTVWallOperateWnd::SignalWindowDoubleClicked);
    QList<int> types;
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowEvent,
                     [&](int, int, QEvent* event) { types << event->type(); });
    Drag(0, QPoint(400, 300), QPoint(450, 350));
    // A 50 pixel drag in both directions leaves the rectangle as opened, and no geometry signal is
    // sent.
    EXPECT_EQ(WindowRect(0, 0), QRect(200, 150, 400, 300));
    QTest::mouseDClick(Area(0), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(doubled.count(), 1);
    EXPECT_EQ(geo.count(), 0);
    // Presses are not relayed for display-only windows; releases are.
    EXPECT_FALSE(types.contains(QEvent::MouseButtonPress));
    EXPECT_TRUE(types.contains(QEvent::MouseButtonRelease));
    StructScaleRect scale;
    facade->GetScreenScale(0, scale);
    EXPECT_FALSE(scale.bInteractive); // the screen reports the flag of its last window
}

// One window width in pixels with what the title bar must show at that width.
struct OverflowCase {
    int width;
    QStringList shown; // tool buttons shown in the title bar
    bool label;
    bool more;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const OverflowCase& c, std::ostream* os)
{
    *os << c.width << " pixels wide";
}

class TitleOverflow : public WallWindows, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(TitleOverflow, HidesTheLeftmostButtonsThatDoNotFit)
{
    const OverflowCase& c = GetParam();
    // The division turns pixels into the fraction the facade takes: 300 / 800.0 = 0.375. A height
    // of 0.5 gives 300 pixels, so the click at y 200 lands in the window and selects it, which
    // brings up the title bar.
    facade->OpenWindow(0, StructScaleRect(0, 0, c.width / 800.0, 0.5), 0);
    Settle();
    Click(0, QPoint(c.width / 2, 200));
    QStringList shown;
    QWidget* label = TitleChild(0, 0, "pTitleLabel");
    QWidget* bar = label->parentWidget();
    // The names are collected in child order and compared as a list, so a changed order of the
    // buttons fails the test just as a missing button does.
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button->isVisible())
            shown << button->objectName();
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(label->isVisible(), c.label);
    EXPECT_EQ(TitleChild(0, 0, "pTitleBtn")->isVisible(), c.more);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, c.width, 24));
}

// The order is that of the title bar from the left, so mid(n) is the list after the n leftmost
// buttons have been hidden.
const QStringList kAll{"pWindowCircleOffBtn", "pWindowPtzOffBtn", "pWindowUnLockBtn", "pWindowVolumeOffBtn",
                       "pWindowDockOffBtn",   "pWindowMaxBtn",    "pWindowCloseBtn"};

// The buttons give way first: seven at 300 pixels, five at 150, three at 100. At 60 the label goes
// too, and the button for the overflow panel appears beside the close button. At 40 that button no
// longer fits either, and the close button stays alone.
INSTANTIATE_TEST_SUITE_P(Widths, TitleOverflow,
                         ::testing::Values(OverflowCase{300, kAll, true, false},
                                           OverflowCase{150, kAll.mid(2), true, false},
                                           OverflowCase{100, kAll.mid(4), true, false},
                                           OverflowCase{60, {"pWindowCloseBtn"}, false, true},
                                           OverflowCase{40, {"pWindowCloseBtn"}, false, false}));

TEST_F(WallWindows, ShowMoreOpensTheTwinsBelowTheTitleBar)
{
    // At 60 pixels the overflow button is shown, as in the 60 case of the width table.
    facade->OpenWindow(0, StructScaleRect(0, 0, 60 / 800.0, 0.5), 0);
    Settle();
    Click(0, QPoint(30, 200));
    QWidget* more = TitleChild(0, 0, "pTitleBtn");
    ClickWidget(more);
    QWidget* twin = TitleChild(0, 0, "pWindowDockOffBtnEx");
    ASSERT_TRUE(twin);
    QWidget* panel = twin->parentWidget();
    ASSERT_TRUE(panel->isVisible());
    // The panel is placed in global coordinates. The last pixel column of the window is 59, so the
    // panel's top left corner is at (41, 23) inside the window, on the last row of the 24 pixel
    // title bar.
    EXPECT_EQ(panel->pos(), Window(0, 0)->mapToGlobal(QPoint(59 - 18, 23)));
    EXPECT_EQ(panel->size(), QSize(17, 100)); // tour, lock, audio, dock, maximise
    // The dock twin relays its click and closes the panel.
    QSignalSpy dock(facade.get(), &NxTVWallOperateWnd::SignalWindowDockBtnClicked);
    ClickWidget(twin);
    EXPECT_EQ(dock.count(), 1);
    EXPECT_FALSE(panel->isVisible());
    // The button toggles: after the twin has closed the panel, the next click opens it and the one
    // after closes it again.
    ClickWidget(more);
    EXPECT_TRUE(panel->isVisible());
    ClickWidget(more);
    EXPECT_FALSE(panel->isVisible());
}

// One button pair of the title bar. The setter, getter and click signal are held as member
// pointers so that a single test body serves all the pairs, and the two names are the object names
// the button carries in its off and on states.
struct PairCase {
    const char* name;
    void (NxTVWallOperateWnd::*set)(int, int, bool);
    bool (NxTVWallOperateWnd::*get)(int, int) const;
    const char* offName;
    const char* onName;
    const char* onTip;
    void (NxTVWallOperateWnd::*clicked)(int, int);
};

void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.name;
}

class ButtonPairs : public WallWindows, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ButtonPairs, TheStateRenamesTheButtonAndItsTwin)
{
    const PairCase& c = GetParam();
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 0);
    Settle();
    QSignalSpy clicked(facade.get(), c.clicked);
    Click(0, QPoint(200, 150)); // the title bar shows on the selected window
    ClickWidget(TitleChild(0, 0, c.offName));
    EXPECT_EQ(clicked.count(), 1) << c.name; // the page decides the state
    EXPECT_FALSE((facade.get()->*c.get)(0, 0));
    (facade.get()->*c.set)(0, 0, true);
    EXPECT_TRUE((facade.get()->*c.get)(0, 0));
    QWidget* on = TitleChild(0, 0, c.onName);
    ASSERT_TRUE(on) << c.name;
    EXPECT_EQ(on->toolTip(), c.onTip);
    // The twin in the overflow panel carries the button's name with "Ex" appended and is renamed
    // along with it. The temporary byte array lives until the call has returned, so its pointer
    // stays valid that long.
    EXPECT_TRUE(TitleChild(0, 0, (QByteArray(c.onName) + "Ex").constData()));
    // The same button changes its object name, so a lookup by the old name must find nothing. Code
    // that searches by name has to know the current state.
    EXPECT_FALSE(TitleChild(0, 0, c.offName));
    (facade.get()->*c.set)(0, 0, false);
    EXPECT_TRUE(TitleChild(0, 0, c.offName));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ButtonPairs,
    ::testing::Values(PairCase{"tour", &NxTVWallOperateWnd::SetWindowTourBtn,
                               &NxTVWallOperateWnd::GetWindowTourBtnStatus, "pWindowCircleOffBtn", "pWindowCircleOnBtn",
                               "close WindowCircle", &NxTVWallOperateWnd::SignalWindowTourBtnClicked},
                      PairCase{"lock", &NxTVWallOperateWnd::SetWindowLockBtn,
                               &NxTVWallOperateWnd::GetWindowLockBtnStatus, "pWindowUnLockBtn", "pWindowLockBtn",
                               "WindowUnLock", &NxTVWallOperateWnd::SignalWindowLockBtnClicked},
                      PairCase{"audio", &NxTVWallOperateWnd::SetWindowVolumeBtn,
                               &NxTVWallOperateWnd::GetWindowVolumeBtnStatus, "pWindowVolumeOffBtn",
                               "pWindowVolumeOnBtn", "Close Volume", &NxTVWallOperateWnd::SignalWindowVolumeBtnClicked},
                      PairCase{"dock", &NxTVWallOperateWnd::SetWindowDockBtn,
                               &NxTVWallOperateWnd::GetWindowDockBtnStatus, "pWindowDockOffBtn", "pWindowDockOnBtn",
                               "Move", &NxTVWallOperateWnd::SignalWindowDockBtnClicked}));

TEST_F(WallWindows, ButtonsLeftOutAtCreationKeepTheirStateOff)
{
    // The flags apply to screens added later: screen 1 gets windows without the lock and tour
    // buttons, while screen 0, added in SetUp, keeps them even for a window opened afterwards.
    facade->ShowWndLockBtn(false);
    facade->ShowWndCircleBtn(false);
    facade->AddScreen(StructScaleRect(0, 0, 1, 1), 1); // screens added from now on
    facade->OpenWindow(1, StructScaleRect(0, 0, 0.5, 0.5), 0);
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 0);
    Settle();
    // Without a lock button the setter has no effect, and the getter goes on answering false.
    facade->SetWindowLockBtn(1, 0, true);
    EXPECT_FALSE(facade->GetWindowLockBtnStatus(1, 0));
    // The title bars are made at the first selection.
    facade->SetSelectedWindowIndexs(1, 0, true);
    facade->SetSelectedWindowIndexs(0, 0, true);
    ASSERT_TRUE(TitleChild(1, 0, "pWindowCloseBtn"));
    EXPECT_FALSE(TitleChild(1, 0, "pWindowUnLockBtn"));
    EXPECT_FALSE(TitleChild(1, 0, "pWindowCircleOffBtn"));
    EXPECT_TRUE(TitleChild(0, 0, "pWindowUnLockBtn"));
    facade->SetWindowMeetingBtn(0, 0, true);
    EXPECT_TRUE(facade->GetWindowMeetingBtnStatus(0, 0));
}

// The video host.

std::vector<std::string> g_refreshCalls;
// Callbacks are registered as plain function pointers and cannot capture anything, hence the
// global list. The text is copied into it, so the pointer need not stay valid after the call.
void RecordRefresh(const char* param)
{
    g_refreshCalls.emplace_back(param);
}

int TextPixels(QWidget* host)
{
    // The host paints no background: render it over white and count dark pixels.
    QImage image(host->size(), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without the fill the count would include leftovers
    // from memory.
    image.fill(Qt::white);
    host->render(&image);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

TEST_F(WallWindows, TheHostShowsItsStateAsText)
{
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 124 / 600.0), 0);
    Settle();
    QWidget* host = facade->GetWindowWidget(0, 0);
    ASSERT_TRUE(host);
    // The window is 400 × 124 pixels. The host leaves 1 pixel free at the left and right and 2 at
    // the top and bottom: 1 + 398 + 1 and 2 + 120 + 2.
    EXPECT_EQ(host->geometry(), QRect(1, 2, 398, 120)); // unselected: the whole window
    EXPECT_NE(host->winId(), WId(0));
    // Two states, request and timeout, draw text. Playing, empty and unset hosts must leave no
    // dark pixel.
    const struct {
        const char* state;
        bool text;
    } cases[] = {{"request", true}, {"timeout", true}, {"play", false}, {"empty", false}, {"", false}};
    for (const auto& c : cases) {
        host->setProperty("state", QString(c.state));
        EXPECT_EQ(TextPixels(host) > 0, c.text) << c.state;
    }
    Click(0, QPoint(200, 60));
    EXPECT_EQ(host->geometry(), QRect(2, 22, 396, 100)); // selected: below the title bar
    // The next host may be allocated where this one was: the pointers alone cannot tell them apart.
    const QPointer<QWidget> deleted(host);
    facade->DeleteWindowWidget(0, 0);
    // The host is destroyed within the call and not at a later event loop pass, so callers must
    // drop their pointer, and its native handle, before calling.
    EXPECT_TRUE(deleted.isNull());
    EXPECT_NE(facade->GetWindowWidget(0, 0), nullptr);
}

TEST_F(WallWindows, RepaintsCallOnlyARegisteredRefreshFunction)
{
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 0);
    Settle();
    QWidget* host = facade->GetWindowWidget(0, 0);
    const quint64 token = NXGUI::RegisterVideoRefreshCallback(&RecordRefresh);
    ASSERT_NE(token, 0u);
    // Registering the same function again returns the token it already has.
    EXPECT_EQ(NXGUI::RegisterVideoRefreshCallback(&RecordRefresh), token);
    const struct {
        quint64 value;
        const char* param;
        size_t calls;
    } cases[] = {
        {token, "1234\n2\n0\n7\n9", 1},
        {token, "", 0},
        {token + 1000, "1\n2", 0},
        // An address is not a token: the host never jumps to it.
        {quint64(reinterpret_cast<quintptr>(&RecordRefresh)), "1\n2", 0},
        {0, "1\n2", 0},
    };
    for (const auto& c : cases) {
        g_refreshCalls.clear();
        host->setProperty("refresh-callback", QVariant::fromValue<quint64>(c.value));
        host->setProperty("refresh-callback-param", QString::fromUtf8(c.param));
        // repaint() paints before it returns, so the calls can be counted on the next line.
        // update() would paint later, from the event loop.
        Window(0, 0)->repaint();
        EXPECT_EQ(g_refreshCalls.size(), c.calls) << c.param;
        if (c.calls) {
            EXPECT_EQ(g_refreshCalls[0], c.param);
        }
    }
    NXGUI::UnregisterVideoRefreshCallback(token);
    g_refreshCalls.clear();
    // The property still holds the old token, but after unregistering it no longer leads to a
    // function.
    host->setProperty("refresh-callback", QVariant::fromValue<quint64>(token));
    host->setProperty("refresh-callback-param", QString("x"));
    Window(0, 0)->repaint();
    EXPECT_TRUE(g_refreshCalls.empty());
}

// Video switched off and on again: hidden, the host leaves the window to its
// own content text and refresh calls; shown again, it is the same host with
// the same native window.
TEST_F(WallWindows, AHiddenHostComesBackWithItsNativeWindow)
{
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 0);
    facade->SetWindowContentText(0, 0, QStringLiteral("Camera 7"));
    Settle();
    // The window as it looks without a host, kept as the reference for the state after hiding.
    const QImage bare = Window(0, 0)->grab().toImage();
    QWidget* host = facade->GetWindowWidget(0, 0);
    ASSERT_TRUE(host);
    const WId handle = host->winId();
    const quint64 token = NXGUI::RegisterVideoRefreshCallback(&RecordRefresh);
    host->setProperty("refresh-callback", QVariant::fromValue<quint64>(token));
    host->setProperty("refresh-callback-param", QString("1\n2"));
    Settle();
    ASSERT_NE(Window(0, 0)->grab().toImage(), bare); // the host covers the content text

    const QPointer<QWidget> kept(host);
    facade->HideWindowWidget(0, 0);
    Settle();
    // Unlike DeleteWindowWidget, hiding keeps the object alive, so the pointer and the native
    // handle remain usable.
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(Window(0, 0)->grab().toImage(), bare);
    g_refreshCalls.clear();
    Window(0, 0)->repaint();
    EXPECT_TRUE(g_refreshCalls.empty());

    // Asking for the widget shows the hidden host again instead of making a new one. Its refresh
    // properties are still set, so the next repaint calls the function once without further
    // set-up.
    EXPECT_EQ(facade->GetWindowWidget(0, 0), host);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->winId(), handle);
    Window(0, 0)->repaint();
    EXPECT_EQ(g_refreshCalls.size(), 1u);
    // The registration and the call list are global, so both are cleared for the tests that
    // follow.
    NXGUI::UnregisterVideoRefreshCallback(token);
    g_refreshCalls.clear();
}

TEST_F(WallWindows, APlayingHostIsLeftToTheDecoder)
{
    facade->OpenWindow(0, StructScaleRect(0, 0, 0.5, 0.5), 0);
    Settle();
    QWidget* host = facade->GetWindowWidget(0, 0);
    // Switching updates off also sets WA_PaintOnScreen on the host, and switching them on clears
    // it. The two must change together, or Qt would paint over the picture or leave the host
    // undrawn.
    facade->SetWindowUpdateEnable(0, 0, false);
    EXPECT_FALSE(host->updatesEnabled());
    EXPECT_TRUE(host->testAttribute(Qt::WA_PaintOnScreen));
    // A window move re-enables the window's own updates, not the host's.
    Click(0, QPoint(200, 150));
    // The window is already selected by the click, so this drag moves it by 100 pixels each way.
    Drag(0, QPoint(200, 150), QPoint(300, 250));
    EXPECT_FALSE(host->updatesEnabled());
    facade->SetWindowUpdateEnable(0, 0, true);
    EXPECT_TRUE(host->updatesEnabled());
    EXPECT_FALSE(host->testAttribute(Qt::WA_PaintOnScreen));
}

} // namespace
