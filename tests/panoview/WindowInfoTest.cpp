// The window information dialog: its values on screens of known, odd and no
// size, OK on the wall and in scene preview, a locked window, a rectangle
// past the screen's edge.
#include "CanvasDriver.h"
#include "PageFixture.h"

#include "windowinfo/QWindowInfoDialog.h"

#include <formkit/dialogs/NxWindowTitleLabel.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using velmora::sim::SimControl;

namespace {

// The size in pixels goes into stateValue1 and stateValue2 of the single output. 0 and 0 make a
// screen that reports no size. The id doubles as the name, and each caller passes its own column.
Panolink::TVWallScreen_t SizedScreen(const char* id, int column, int width, int height)
{
    Panolink::TVWallScreen_t screen;
    screen.compositeId = id;
    screen.name = id;
    screen.rect = Panolink::TVWallRect_t{column, 0, column, 0};
    Panolink::TVWallOutput_t output;
    output.stateValue1 = width;
    output.stateValue2 = height;
    screen.outputs.push_back(output);
    return screen;
}

// A canvas of its own with a 3840 x 2160 screen, a 1919 x 1079 screen and one
// whose outputs report no size.
class WindowInfoValues : public ::testing::Test {
public:
    // The wall id 1 given to loadTvWall is the one Dialog() passes on, so the dialog and the
    // canvas speak of the same wall. The layout holds screens only, no windows: the values shown
    // come from the rectangle each test hands over.
    void SetUp() override
    {
        Panolink::TVWallLayout_t layout;
        layout.screens = {SizedScreen("uhd", 0, 3840, 2160), SizedScreen("odd", 1, 1919, 1079),
                          SizedScreen("zero", 2, 0, 0)};
        canvas.SetShowMode(1);
        canvas.loadTvWall(1, layout);
    }
    // Window 4 with the name "Lobby" on wall 1. The null pointer stands where the wall fixture
    // below passes its ITVWall, so nothing here can reach a decoder. Scene preview is off.
    std::unique_ptr<QWindowInfoDialog> Dialog(const char* screen, NXGUI::StructScaleRect rect, bool locked = false)
    {
        return std::make_unique<QWindowInfoDialog>(1, screen, 4, "Lobby", rect, nullptr, locked, false, &canvas);
    }
    // The order, X, Y, width, height, has to match ValueCase::values, as the two lists are
    // compared whole.
    static QStringList Values(QWindowInfoDialog& d)
    {
        return {d.LeftEdit()->text(), d.TopEdit()->text(), d.WidthEdit()->text(), d.HeightEdit()->text()};
    }
    // The button is found by its object name, so renaming it in the dialog breaks these tests. A
    // real click is used so that the dialog's own OK handling runs.
    static void PressOk(QWindowInfoDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("OkButton"), Qt::LeftButton); }

    // Dialogs get a plain pointer to this canvas. They are locals of the test bodies and so are
    // gone before the fixture's members are destroyed.
    QTvWallOperateWidget canvas;
    NXGUI::NxToastRecorder toasts;
};

// The rectangle holds the window's edges as fractions of the screen: left, top, right, bottom. The
// expected values are a position and a size, so width is right minus left.
struct ValueCase {
    const char* screen;
    NXGUI::StructScaleRect rect;
    QStringList values; // X, Y, width, height
};

// GoogleTest finds this by argument lookup and uses it to print the parameter. Cases on the same
// screen print alike; their index in the test name tells them apart.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.screen;
}

// WindowInfoValues already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class WindowInfoValueTable : public WindowInfoValues, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(WindowInfoValueTable, ShowsEvenPixelsCappedAtTheScreen)
{
    auto d = Dialog(GetParam().screen, GetParam().rect);
    EXPECT_EQ(Values(*d), GetParam().values);
    EXPECT_EQ(d->WindowIdLabel()->text(), "5") << "window 4 is titled 窗口 5";
    EXPECT_EQ(d->ControlIdLabel()->text(), "Lobby");
}

// In the first case the left edge moves to 962, so 3840 - 962 = 2878 is left for the width; 2880,
// the even number above 2879, would end at 3842. In the capped case 0.9 gives 3456 and 1944, which
// leaves 3840 - 3456 = 384 and 2160 - 1944 = 216. On the odd screen 1920 x 1080 would be even but
// larger than the screen. Without a size, 0.25 of 8192 is 2048 and the width is (0.5 - 0.25) *
// 8192 = 2048.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowInfoValueTable,
    ::testing::Values(
        // 961 pixels, odd, goes up to 962; 1080.
        ValueCase{"uhd", NXGUI::StructScaleRect(961.0 / 3840, 0.5, 1.0, 1.0, true), {"962", "1080", "2878", "1080"}},
        ValueCase{"uhd", NXGUI::StructScaleRect(0, 0, 0.5, 0.5, true), {"0", "0", "1920", "1080"}},
        // Past the screen: capped.
        ValueCase{"uhd", NXGUI::StructScaleRect(0.9, 0.9, 1.2, 1.3, true), {"3456", "1944", "384", "216"}},
        // An odd screen caps at its odd size.
        ValueCase{"odd", NXGUI::StructScaleRect(0, 0, 1.0, 1.0, true), {"0", "0", "1919", "1079"}},
        // No size: the 8192 space.
        ValueCase{"zero", NXGUI::StructScaleRect(0.25, 0, 0.5, 1.0, true), {"2048", "0", "2048", "8192"}}));

// The dialog itself fills in 1919 x 1079 here, and OK refuses it unedited. A result of 0 is also
// what a fresh dialog holds, so it is the visibility check that shows the dialog stayed open.
TEST_F(WindowInfoValues, OddValuesAreRefusedAndTheDialogStays)
{
    auto d = Dialog("odd", NXGUI::StructScaleRect(0, 0, 1.0, 1.0, true));
    d->show();
    PressOk(*d);
    EXPECT_TRUE(toasts.Texts().contains("Window coordinate should be even!"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
}

// The rectangle gives 0, 0, 1920, 1080, all even and inside the screen, so the lock is the only
// ground for refusal.
TEST_F(WindowInfoValues, ALockedWindowSaysSoAndCloses)
{
    auto d = Dialog("uhd", NXGUI::StructScaleRect(0, 0, 0.5, 0.5, true), true);
    d->show();
    PressOk(*d);
    EXPECT_TRUE(toasts.Texts().contains("Window locked!"));
    EXPECT_EQ(d->result(), 0);
}

// The validators are asked directly because QLineEdit::setText does not validate. The limit
// itself, 3840, is accepted. Past it the test only demands "not Acceptable", since a validator may
// answer Invalid or Intermediate.
TEST_F(WindowInfoValues, TheFieldsTakeNoValuePastTheScreen)
{
    auto d = Dialog("uhd", NXGUI::StructScaleRect(0, 0, 0.5, 0.5, true));
    int pos = 0;
    QString text = "3841";
    EXPECT_NE(d->LeftEdit()->validator()->validate(text, pos), QValidator::Acceptable);
    text = "3840";
    EXPECT_EQ(d->LeftEdit()->validator()->validate(text, pos), QValidator::Acceptable);
    text = "2161";
    EXPECT_NE(d->HeightEdit()->validator()->validate(text, pos), QValidator::Acceptable);
}

// On the hall decoder: hall-top is two outputs of 1920 x 1080 side by side.
class WindowInfoOnTheWall : public PageFixture {
public:
    // This override hides the base's SetUp, so the base has to be called by hand, and before
    // OpenHall.
    void SetUp() override
    {
        PageFixture::SetUp();
        OpenHall();
    }
    // Reads the simulated decoder, not the canvas, so a test can tell what was really sent. The
    // array is left, top, right, bottom in units of 8192 for the whole screen. It is empty when
    // hall-top has no window 0. Only the first wall is searched.
    QJsonArray HallTopWindow0Rect()
    {
        const QJsonArray walls = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                     .object()
                                     .value("walls")
                                     .toArray();
        for (const QJsonValue& b : walls.at(0).toObject().value("blocks").toArray())
            if (b.toObject().value("id").toString() == "hall-top")
                for (const QJsonValue& w : b.toObject().value("windows").toArray())
                    if (w.toObject().value("id").toInt() == 0)
                        return w.toObject().value("rect").toArray();
        return QJsonArray();
    }
    // Builds the dialog for window 0 of hall-top from what the canvas shows at this moment.
    // FindWindowIndex turns the window id into the index GetWindowScale wants. The rectangle is
    // passed at construction, so a test that changes the window first must call this afterwards.
    std::unique_ptr<QWindowInfoDialog> Dialog(bool preview)
    {
        const int screen = Canvas()->FindScreenIndex("hall-top");
        NXGUI::StructScaleRect rect;
        Canvas()->GetWindowScale(screen, Canvas()->FindWindowIndex(screen, 0), rect);
        Panolink::SDKTvWallSvr* proxy = m_page->GetSDKTvWallSvr();
        auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy->getFuncMdl(Panolink::SDK_FUNC_TVWALL));
        return std::make_unique<QWindowInfoDialog>(m_hall, "hall-top", 0, "", rect, tvWall, false, preview, Canvas());
    }
    // Takes pixels, not fractions. setText skips the validators, so the check made on OK is what
    // the tests meet.
    void Enter(QWindowInfoDialog& d, int x, int y, int w, int h)
    {
        d.LeftEdit()->setText(QString::number(x));
        d.TopEdit()->setText(QString::number(y));
        d.WidthEdit()->setText(QString::number(w));
        d.HeightEdit()->setText(QString::number(h));
    }
};

// The window starts on the left output, 1920 of 3840 pixels. Entering 3840 x 540 must arrive as
// 8192 x 4096: 3840 / 3840 * 8192 and 540 / 1080 * 8192.
TEST_F(WindowInfoOnTheWall, FullWidthFromXZeroMovesTheWindow)
{
    auto d = Dialog(false);
    ASSERT_EQ(d->ScreenWidth(), 3840);
    ASSERT_EQ(d->ScreenHeight(), 1080);
    EXPECT_EQ(d->LeftEdit()->text(), "0");
    EXPECT_EQ(d->WidthEdit()->text(), "1920");
    EXPECT_EQ(d->HeightEdit()->text(), "1080");
    // The window's title bar shows once the window is selected.
    const int screen = Canvas()->FindScreenIndex("hall-top");
    const int index = Canvas()->FindWindowIndex(screen, 0);
    QMdiSubWindow* window = CanvasDriver::WindowWidget(Canvas(), screen, index);
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
    const auto* title =
        dynamic_cast<NXGUI::NxWindowTitleLabel*>(CanvasDriver::TitleChild(Canvas(), screen, index, "pTitleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->TitleText(), "Window " + d->WindowIdLabel()->text())
        << "one numbering for the operator";
    d->show();
    Enter(*d, 0, 0, 3840, 540);
    QTest::mouseClick(d->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return !d->isVisible(); }, 3000));
    // The decoder's state is polled separately from the closing of the dialog, as a closed dialog
    // alone does not prove that the move arrived.
    ASSERT_TRUE(WaitFor([&] { return HallTopWindow0Rect() == QJsonArray{0, 0, 8192, 4096}; }))
        << SimControl::wallsJson("decoder-hall");
}

// Both numbers are even and each fits the screen by itself; only the sum, 2 + 3840 = 3842, goes
// past 3840. The focus lands on the width.
TEST_F(WindowInfoOnTheWall, FullWidthFromXTwoStaysOpenAndSendsNothing)
{
    const QJsonArray before = HallTopWindow0Rect();
    auto d = Dialog(false);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    Enter(*d, 2, 0, d->ScreenWidth(), 540);
    QTest::mouseClick(d->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    EXPECT_TRUE(d->WidthEdit()->hasFocus() || QApplication::focusWidget() == d->WidthEdit());
    // Keeps the event loop running so that a move sent by mistake would have time to arrive.
    // Comparing at once could pass too early.
    QTest::qWait(150);
    EXPECT_EQ(HallTopWindow0Rect(), before);
}

// Another client closes the window while its dialog is open and opens one
// that gets its id: OK moves neither.
TEST_F(WindowInfoOnTheWall, AWindowThatTookTheIdMeanwhileIsNotMoved)
{
    // The dialog is made while the first window 0 still exists, so it belongs to that window and
    // not to its successor.
    auto d = Dialog(false);
    d->show();
    const int screen = Canvas()->FindScreenIndex("hall-top");
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, R"([{"id": "hall-top", "windows": []}])", &error)) << error;
    // The canvas must see window 0 gone before the next scene brings a new one. Otherwise both
    // changes could look like one window that moved.
    ASSERT_TRUE(WaitFor([&] { return Canvas()->FindWindowIndex(screen, 0) < 0; }));
    ASSERT_TRUE(SimControl::changeScene(
        "decoder-hall", 0, R"([{"id": "hall-top", "windows": [{"id": 0, "rect": [4096, 0, 8192, 8192]}]}])", &error))
        << error;
    ASSERT_TRUE(WaitFor([&] { return Canvas()->FindWindowIndex(screen, 0) >= 0; }));
    ASSERT_EQ(HallTopWindow0Rect(), (QJsonArray{4096, 0, 8192, 8192}));
    // If this were sent, the new window would go from the right half to [0, 0, 8192, 4096], which
    // the last check would catch.
    Enter(*d, 0, 0, 3840, 540);
    QTest::mouseClick(d->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return !d->isVisible(); }, 3000));
    EXPECT_TRUE(WaitFor([&] { return m_toasts.Texts().contains("The window was closed meanwhile, nothing was moved."); }));
    QTest::qWait(100);
    EXPECT_EQ(HallTopWindow0Rect(), (QJsonArray{4096, 0, 8192, 8192})) << SimControl::wallsJson("decoder-hall");
}

// 960 of 3840 and 270 of 1080 are both a quarter. As left and top are 0, dRight and dBottom equal
// the width and height. The canvas is read right after the click, without a wait. The decoder's
// rectangle, taken before both dialogs, must be the same at the end.
TEST_F(WindowInfoOnTheWall, InScenePreviewTheWindowMovesOnTheCanvasOnly)
{
    m_page->OnRealTvBtnClicked();
    ASSERT_TRUE(m_page->IsScenePreview());
    const QJsonArray before = HallTopWindow0Rect();
    auto d = Dialog(true);
    d->show();
    Enter(*d, 0, 0, 960, 270);
    QTest::mouseClick(d->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    const int screen = Canvas()->FindScreenIndex("hall-top");
    NXGUI::StructScaleRect rect;
    Canvas()->GetWindowScale(screen, Canvas()->FindWindowIndex(screen, 0), rect);
    EXPECT_DOUBLE_EQ(rect.dRight, 0.25);
    EXPECT_DOUBLE_EQ(rect.dBottom, 0.25);
    // All zeros close the window on the canvas.
    auto zero = Dialog(true);
    zero->show();
    Enter(*zero, 0, 0, 0, 0);
    QTest::mouseClick(zero->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    // FindWindowIndex answers -1 for a window that is not on the canvas.
    EXPECT_EQ(Canvas()->FindWindowIndex(screen, 0), -1);
    QTest::qWait(150);
    EXPECT_EQ(HallTopWindow0Rect(), before);
}

} // namespace
