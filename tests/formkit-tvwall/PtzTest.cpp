// The PTZ panel of a window: command types and steps, the size limit, the
// speed slider, and the rules that close the panel (stopping a held movement).
#include "WallFixture.h"

#include <formkit/feedback/NxFeedbackScript.h>

#include <QPushButton>
#include <QSignalSpy>

namespace {

using NXGUI::NxTVWallOperateWnd;
using NXGUI::StructScaleRect;

// The closing cases below are plain functions outside the class, so Area() is made public for the
// one that turns the wheel over the wall.
class PtzPanel : public WallTest::WallFixture {
public:
    using WallFixture::Area;

protected:
    void SetUp() override
    {
        WallFixture::SetUp();
        MakeWall(800, 600);
        AddWholeScreen();
        // Window 0: 400 × 300 at (100, 100); window 1 elsewhere.
        facade->OpenWindow(0, StructScaleRect(0.125, 1.0 / 6, 0.625, 2.0 / 3), 0);
        facade->OpenWindow(0, StructScaleRect(0.75, 0.75, 1, 1), 1);
        Settle();
        // This point is the middle of window 0 and selects it. The case that closes the panel by
        // deselecting needs that start.
        Click(0, QPoint(300, 250));
    }
    QPushButton* Button(const char* name) const { return Window(0, 0)->findChild<QPushButton*>(name); }
    // The title button has this name only while the panel is closed; opening renames it to
    // pWindowPtzOnBtn. A second call while the panel is open would therefore find no widget to
    // click.
    void OpenByButton() { ClickWidget(TitleChild(0, 0, "pWindowPtzOffBtn")); }
    // A missing button counts as a closed panel, so this can also be asked after window 0 was
    // deleted. The second window of the set-up still gives the lookup something to search then.
    bool PanelShown() const
    {
        QPushButton* left = Button("PTZLeftBtn");
        return left && left->isVisible() && Window(0, 0)->findChild<QWidget*>("PTZToolBar")->isVisible();
    }
};

struct CommandCase {
    const char* button;
    int type;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.button;
}

class PtzCommands : public PtzPanel, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(PtzCommands, PressStartsAndReleaseStopsWithTheSpeed)
{
    OpenByButton();
    ASSERT_TRUE(PanelShown());
    QSignalSpy ptz(facade.get(), &NxTVWallOperateWnd::SignalPTZEvent);
    QPushButton* button = Button(GetParam().button);
    ASSERT_TRUE(button) << GetParam().button;
    ASSERT_TRUE(button->isVisible()) << GetParam().button;
    ClickWidget(button);
    ASSERT_EQ(ptz.count(), 2) << GetParam().button;
    // The arguments are screen, window, command type, step and the stop flag. One click is a press
    // and a release, so it yields the start with false and then the stop with true, both with the
    // step 1 that applies at first.
    EXPECT_EQ(ptz[0], QList<QVariant>({0, 0, GetParam().type, 1, false}));
    EXPECT_EQ(ptz[1], QList<QVariant>({0, 0, GetParam().type, 1, true}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, PtzCommands,
                         ::testing::Values(CommandCase{"PTZTopBtn", 0}, CommandCase{"PTZBottomBtn", 1},
                                           CommandCase{"PTZLeftBtn", 2}, CommandCase{"PTZRightBtn", 3},
                                           CommandCase{"PTZLeftTopBtn", 4}, CommandCase{"PTZLeftBottomBtn", 5},
                                           CommandCase{"PTZRightTopBtn", 6}, CommandCase{"PTZRightBottomBtn", 7},
                                           CommandCase{"PTZZoomIncBtn", 8}, CommandCase{"PTZFocusIncBtn", 9},
                                           CommandCase{"PTZApertureIncBtn", 10}, CommandCase{"PTZZoomDecBtn", 11},
                                           CommandCase{"PTZFocusDecBtn", 12}, CommandCase{"PTZApertureDecBtn", 13}));

TEST_F(PtzPanel, TheButtonsStandAlongTheWindowsEdges)
{
    OpenByButton();
    const QPoint origin = Window(0, 0)->mapToGlobal(QPoint(0, 0));
    // The buttons' geometry is global although they are found below the window, so the window's
    // origin has to be added; the tool bar's is relative to the window. In the 400 × 300 window,
    // (300 - 30) / 2 = 135 centres the left button, and 400 - 30 - 5 = 365 puts the right one 5
    // from the edge.
    EXPECT_EQ(Button("PTZLeftBtn")->geometry(), QRect(origin + QPoint(5, 135), QSize(30, 30)));
    EXPECT_EQ(Button("PTZRightBottomBtn")->geometry(), QRect(origin + QPoint(365, 241), QSize(30, 30)));
    EXPECT_EQ(Window(0, 0)->findChild<QWidget*>("PTZToolBar")->geometry(), QRect(2, 273, 395, 24));
    EXPECT_EQ(TitleChild(0, 0, "pWindowPtzOnBtn")->toolTip(), "Close WindowPtz");
    ClickWidget(TitleChild(0, 0, "pWindowPtzOnBtn")); // the renamed button closes it
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(TitleChild(0, 0, "pWindowPtzOffBtn"));
}

TEST_F(PtzPanel, TheClickIsRelayedAfterTheWindowToggledItsPanel)
{
    // The slot asks for the panel while the signal is being sent. Were the click relayed before
    // the toggle, the flag would stay false, and a page that answers it would act on the old
    // state.
    bool shownWhenRelayed = false;
    QObject::connect(facade.get(), &NxTVWallOperateWnd::SignalWindowPTZBtnClicked,
                     [&](int screen, int window) { shownWhenRelayed = screen == 0 && window == 0 && PanelShown(); });
    OpenByButton();
    EXPECT_TRUE(shownWhenRelayed);
    // The page closes it when the source has no PTZ.
    facade->SetWindowPTZBtn(0, 0, false);
    EXPECT_FALSE(PanelShown());
}

struct SizeCase {
    int width, height;
    bool opens;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.width << 'x' << c.height;
}

class PtzSizeLimit : public PtzPanel, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PtzSizeLimit, SmallWindowsRefuseThePanel)
{
    facade->SetWindowScale(0, 0, StructScaleRect(0, 0, GetParam().width / 800.0, GetParam().height / 600.0));
    // The fractions must come back as whole pixels, for the limit is tested to the pixel: a width
    // of 249 or a height of 149 is refused, 250 × 150 opens.
    ASSERT_EQ(WindowRect(0, 0).size(), QSize(GetParam().width, GetParam().height));
    NXGUI::NxToastRecorder toasts;
    OpenByButton();
    EXPECT_EQ(PanelShown(), GetParam().opens);
    const QList<QPair<QString, int>> tooSmall{{"Window too small to open ptz.", 1}};
    using Toasts = QList<QPair<QString, int>>;
    EXPECT_EQ(toasts.Toasts(), GetParam().opens ? Toasts() : tooSmall);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PtzSizeLimit,
                         ::testing::Values(SizeCase{249, 150, false}, SizeCase{250, 149, false},
                                           SizeCase{250, 150, true}));

// act is a plain function pointer, so the lambdas cannot capture anything and get the fixture and
// the facade as arguments.
struct CloseCase {
    const char* what;
    void (*act)(PtzPanel&, NxTVWallOperateWnd&);
    const char* toast; // null: none
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.what;
}

class PtzClosing : public PtzPanel, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PtzClosing, ClosesWithAToastAndStopsAHeldMovement)
{
    OpenByButton();
    QSignalSpy ptz(facade.get(), &NxTVWallOperateWnd::SignalPTZEvent);
    // A direction held down while the panel goes away.
    QTest::mousePress(Button("PTZLeftBtn"), Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    // Only the press has come so far, so one start is recorded and the stop below can come only
    // from closing the panel.
    ASSERT_EQ(ptz.count(), 1);
    NXGUI::NxToastRecorder toasts;
    GetParam().act(*this, *facade);
    EXPECT_FALSE(PanelShown()) << GetParam().what;
    if (GetParam().toast)
        EXPECT_TRUE(toasts.Toasts().contains(qMakePair(QString(GetParam().toast), 0)))
            << GetParam().what << " " << toasts.Texts().join("|").toStdString();
    else
        EXPECT_TRUE(toasts.Toasts().isEmpty()) << GetParam().what;
    // Before, the camera kept moving: the release never came.
    ASSERT_EQ(ptz.count(), 2) << GetParam().what;
    EXPECT_EQ(ptz[1], QList<QVariant>({0, 0, 2, 1, true}));
    // The button may be gone with its window. If it is still there, the late release must not send
    // a second stop.
    if (QPushButton* left = Button("PTZLeftBtn")) {
        QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
        EXPECT_EQ(ptz.count(), 2) << "one stop per press";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PtzClosing,
    ::testing::Values(
        CloseCase{"deselected", [](PtzPanel&, NxTVWallOperateWnd& f) { f.SetSelectedWindowIndexs(0, 1, true); },
                  "Hide ptz, window unselected"},
        CloseCase{"moved",
                  [](PtzPanel&, NxTVWallOperateWnd& f) {
                      // Both side edges shift by 0.125, so the window keeps its width of 400 and
                      // only moves, from x = 100 to 200.
                      f.SetWindowScale(0, 0, StructScaleRect(0.25, 1.0 / 6, 0.75, 2.0 / 3));
                  },
                  "Hide ptz, window moved"},
        CloseCase{"resized",
                  [](PtzPanel&, NxTVWallOperateWnd& f) {
                      // The left edge stays and the right one goes from 500 to 600: a change of
                      // size, which has its own toast.
                      f.SetWindowScale(0, 0, StructScaleRect(0.125, 1.0 / 6, 0.75, 2.0 / 3));
                  },
                  "Hide ptz, window resized"},
        CloseCase{"wall zoomed",
                  [](PtzPanel& t, NxTVWallOperateWnd&) {
                      WallTest::Wheel(t.Area(0), QPoint(700, 500), 120);
                      // The zoom is noticed by a periodic look and not at once, so the test has to
                      // wait; 120 ms leaves room for about three looks.
                      QTest::qWait(120); // the watch looks every 40 ms
                  },
                  "Hide ptz, window moved"},
        CloseCase{"closed by the page", [](PtzPanel&, NxTVWallOperateWnd& f) { f.SetWindowPTZBtn(0, 0, false); },
                  nullptr},
        CloseCase{"window deleted", [](PtzPanel&, NxTVWallOperateWnd& f) { f.DeleteWindow(0, 0); }, nullptr}));

TEST_F(PtzPanel, DeselectingAWindowWithoutPanelSaysNothing)
{
    NXGUI::NxToastRecorder toasts;
    facade->SetSelectedWindowIndexs(0, 1, true);
    EXPECT_TRUE(toasts.Toasts().isEmpty());
}

TEST_F(PtzPanel, TheSliderStartsAtTheSpeedInForceAndSetsTheStep)
{
    OpenByButton();
    QPushButton* speed = Button("PTZSpeedBtn");
    ClickWidget(speed);
    QWidget* speedWidget = Window(0, 0)->findChild<QWidget*>("PTZSpeedWidget");
    ASSERT_TRUE(speedWidget->isVisible());
    EXPECT_TRUE(speed->isChecked());
    QWidget* slider = nullptr;
    for (QWidget* child : speedWidget->findChildren<QWidget*>()) {
        if (child->inherits("TVWallDisplayPTZSlider"))
            slider = child;
    }
    ASSERT_TRUE(slider);
    QPushButton* handle = slider->findChild<QPushButton*>();
    // Step 1 is the bottom place (before, the handle showed 4).
    EXPECT_EQ(handle->geometry().top(), 129);
    // Up by 17: step 2; far up: 8, the top; far down: 1.
    const struct {
        int dy;
        int top;
        int step;
    } drags[] = {{-17, 112, 2}, {-300, 5, 8}, {400, 129, 1}, {-62, 67, 4}};
    // Each drag starts where the last one left the handle, and its top stays between 5 and 129:
    // 129 - 17 = 112, then -300 stops at 5, 400 stops at 129, and 129 - 62 = 67, which gives step
    // 4.
    for (const auto& d : drags) {
        // Positions on the slider, which stays where it is while the handle moves.
        const QPoint start = handle->geometry().center();
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(slider, start + QPoint(0, d.dy));
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, d.dy));
        EXPECT_EQ(handle->geometry().top(), d.top) << d.dy;
        // A new spy for each drag counts from zero; the step shows only in the command sent after
        // the drag.
        QSignalSpy ptz(facade.get(), &NxTVWallOperateWnd::SignalPTZEvent);
        ClickWidget(Button("PTZZoomDecBtn"));
        ASSERT_EQ(ptz.count(), 2);
        EXPECT_EQ(ptz[0], QList<QVariant>({0, 0, 11, d.step, false})) << d.dy;
    }
    ClickWidget(speed);
    EXPECT_FALSE(speedWidget->isVisible());
}

} // namespace
