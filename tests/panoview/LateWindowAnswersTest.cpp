// An answer applies to the window that asked, never to a window opened
// under its id since, and the requests on one block reach the device in the
// order the operator made them. Each test holds a request of the operator at
// the device while the operator closes the window and drops a camera on the
// block, which the device opens under the freed id; it then lets the request
// go and judges the page by what the device holds.
#include "RequestAnswersFixture.h"

#include <formkit/base/NxKitTime.h>
#include <simworld/SimControl.h>

#include <QMdiSubWindow>
#include <QTest>

#include <QueuedSignalSpy.h>

#include <functional>
#include <ostream>
#include <vector>

using velmora::sim::SimControl;
using namespace CanvasDriver;

namespace {

class LateWindowAnswers : public RequestAnswers {
public:
    // A camera of the hall decoder shown in the bottom-right block's only window.
    void ShowCameraBottomRight()
    {
        OpenHallSettled();
        ASSERT_TRUE(DropCamera(3));
        ASSERT_TRUE(WaitFor([&] { return DecoderChannel() == 3 && PageChannel() == 3 && Settled(); }));
        QTest::qWait(200); // the decoder's notices of the open
    }
    // A page that lets the dropped camera's open overtake the held request
    // does it now; a page that keeps the block's order opens nothing yet.
    void LetTheOpenOvertakeIfItMay(const std::function<bool()>& opened) { WaitFor(opened, 500); }
    // The bottom-right window's close pressed; the decoder holds it at its
    // start, or once done (afterWork) before it answers.
    void CloseWhileTheDecoderHoldsIt(bool afterWork)
    {
        ShowCameraBottomRight();
        SimControl::holdCalls("VQNET_CloseSplitWindow", afterWork, "decoder-hall", 1);
        CloseByTitle(Screen(), 0);
        ASSERT_TRUE(WaitHeld("VQNET_CloseSplitWindow"));
    }
    // The decoder and the page end with that channel in the bottom-right
    // block's only window (-2: no window), whatever comes late.
    void ExpectBottomRightShows(int channel)
    {
        EXPECT_TRUE(WaitFor([&] { return DecoderChannel() == channel && PageChannel() == channel && Settled(); }, 3000))
            << "decoder " << DecoderChannel() << ", page " << PageChannel();
        QTest::qWait(200); // any late answer or notice
        EXPECT_EQ(DecoderChannel(), channel);
        EXPECT_EQ(PageChannel(), channel);
        EXPECT_FALSE(CloseFailureTold()) << m_toasts.Texts().join("|").toStdString();
    }
    bool CloseFailureTold() const
    {
        for (const QString& text : m_toasts.Texts())
            if (text.startsWith("Close window failed!"))
                return true;
        return false;
    }
};

} // namespace

// Item: the close of the bottom-right window is done at the decoder and its
// answer held; a camera dropped meanwhile opens under the freed id. The old
// window's answer removes that window, not the new one.
TEST_F(LateWindowAnswers, ALateCloseAnswerLeavesTheNewerWindow)
{
    ASSERT_NO_FATAL_FAILURE(CloseWhileTheDecoderHoldsIt(true));
    ASSERT_TRUE(DropCamera(4));
    LetTheOpenOvertakeIfItMay([&] { return DecoderChannel() == 4; });
    SimControl::releaseCalls("VQNET_CloseSplitWindow");
    ExpectBottomRightShows(4);
}

namespace {

// Close pressed twice while the decoder holds the first close: alone, or
// with a camera dropped on the block before the decoder answers.
struct SecondClose {
    const char* name;
    bool cameraDropped;
};

void PrintTo(const SecondClose& row, std::ostream* os)
{
    *os << row.name;
}

class CloseTwice : public LateWindowAnswers, public ::testing::WithParamInterface<SecondClose> {};

} // namespace

// The second press is taken as the first one still out: one close reaches
// the decoder, no failure is told for a close that worked, and a window
// opened meanwhile under the freed id stays.
TEST_P(CloseTwice, IsTakenOnce)
{
    ASSERT_NO_FATAL_FAILURE(CloseWhileTheDecoderHoldsIt(false));
    ASSERT_EQ(Canvas()->GetWindowCount(Screen()), 1) << "the window stays until the decoder answers";
    CloseByTitle(Screen(), 0);
    if (GetParam().cameraDropped) {
        ASSERT_TRUE(DropCamera(4));
        LetTheOpenOvertakeIfItMay([&] { return DecoderChannel() == 4; });
    } else {
        LetTheOpenOvertakeIfItMay([&] { return DecoderChannel() == -2; });
    }
    SimControl::releaseCalls("VQNET_CloseSplitWindow");
    ExpectBottomRightShows(GetParam().cameraDropped ? 4 : -2);
}

INSTANTIATE_TEST_SUITE_P(Presses, CloseTwice,
                         ::testing::Values(SecondClose{"Alone", false}, SecondClose{"WithACameraDropped", true}),
                         [](const ::testing::TestParamInfo<SecondClose>& info) {
                             return std::string(info.param.name);
                         });

// Two drags of the top block's window 0, the first held at the decoder and
// the second queued behind it, then the window closed and a camera dropped
// where it stood: the camera's window opens under id 0 where it was dropped,
// and the drags never move it.
TEST_F(LateWindowAnswers, MovesOfAClosedWindowNeverMoveTheNewOne)
{
    OpenHallSettled();
    const QJsonArray cell = TopWindow(0).value("rect").toArray();
    ASSERT_EQ(cell.size(), 4);
    SimControl::holdCalls("VQNET_SetSplitWindowRect", false, "decoder-hall", 1);
    DragWindow(Canvas(), Top(), Canvas()->FindWindowIndex(Top(), 0), QPoint(40, 0));
    ASSERT_TRUE(WaitHeld("VQNET_SetSplitWindowRect"));
    DragWindow(Canvas(), Top(), Canvas()->FindWindowIndex(Top(), 0), QPoint(40, 0));
    CloseByTitle(Top(), Canvas()->FindWindowIndex(Top(), 0));
    ASSERT_TRUE(DropCameraTopLeft(4));
    LetTheOpenOvertakeIfItMay([&] { return TopChannel(0) == 4; });
    SimControl::releaseCalls("VQNET_SetSplitWindowRect");

    EXPECT_TRUE(WaitFor([&] { return TopChannel(0) == 4 && Settled(); }, 3000)) << "channel " << TopChannel(0);
    QTest::qWait(200);
    EXPECT_EQ(TopWindow(0).value("rect").toArray(), cell);
    EXPECT_EQ(TopCanvasRect(0), cell);
    EXPECT_EQ(Canvas()->GetWindowCount(Top()), 2);
}

// The operator drags the top block's window 0 twice while the decoder holds
// the answer to the first move: the first move's answer leaves the window
// where the second drag left it (it does not snap back meanwhile), and the
// second move's answer places it there, on the decoder too.
TEST_F(LateWindowAnswers, AnEarlierMovesAnswerLeavesTheWindowWhereTheLaterDragLeftIt)
{
    OpenHallSettled();
    const std::string move = "VQNET_SetSplitWindowRect";
    SimControl::holdCalls(move, true, "decoder-hall", 1);
    DragWindow(Canvas(), Top(), Canvas()->FindWindowIndex(Top(), 0), QPoint(40, 0));
    ASSERT_TRUE(WaitHeld(move));
    const QJsonArray first = TopWindow(0).value("rect").toArray();
    DragWindow(Canvas(), Top(), Canvas()->FindWindowIndex(Top(), 0), QPoint(40, 0));
    const QJsonArray dragged = TopCanvasRect(0);
    ASSERT_NE(dragged, first);

    // The second move, sent once the first is answered, is held before the
    // decoder makes it.
    TestSupport::QueuedSignalSpy moves(m_page.data(), &QTvWallWidget::sgnMoveWindowEvent);
    SimControl::holdCalls(move, false, "decoder-hall", 1);
    SimControl::releaseCalls(move, true);
    ASSERT_TRUE(WaitFor([&] { return moves.count() >= 1; }));
    ASSERT_TRUE(WaitHeld(move)) << "the second move was not sent";
    QTest::qWait(100); // the decoder's notice of the first move
    EXPECT_EQ(TopCanvasRect(0), dragged) << "the window went back to the first move's place";

    SimControl::releaseCalls(move);
    EXPECT_TRUE(WaitFor([&] { return TopWindow(0).value("rect").toArray() == dragged && Settled(); }, 3000))
        << "decoder " << QJsonDocument(TopWindow(0)).toJson().toStdString();
    QTest::qWait(200);
    EXPECT_EQ(TopCanvasRect(0), dragged);
}

// The same on a video platform's wide screen: its moves, closes and opens
// of one screen keep the operator's order too.
TEST_F(OnThePlatform, MovesOfAClosedWindowNeverMoveTheNewOne)
{
    ShowCity();
    ASSERT_TRUE(DropCamera(1, 0.25));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 1 && Settled(); }));
    QTest::qWait(100);
    const int firstId = Canvas()->GetWindowUserData(m_wide, 0).toInt();
    const QJsonArray cell = PlatformWindow(0).value("rect").toArray();
    ASSERT_EQ(cell.size(), 4);
    const std::string move = "ZEKSDK_MapToTVWallEx:6";
    SimControl::holdCalls(move, false, "platform-city", 1);
    DragWindow(Canvas(), m_wide, 0, QPoint(40, 0));
    ASSERT_TRUE(WaitHeld(move));
    DragWindow(Canvas(), m_wide, 0, QPoint(40, 0));
    ASSERT_TRUE(ClickTitleButton(Canvas(), m_wide, 0, "pWindowCloseBtn"));
    ASSERT_TRUE(DropCamera(2, 0.25));
    auto platformWindow = [&](int id) {
        for (const QJsonValue& w : CityScreenWindows(3))
            if (w.toObject().value("id").toInt() == id)
                return w.toObject();
        return QJsonObject();
    };
    // A page that lets the open overtake the held move does it now.
    WaitFor([&] { return CityScreenWindows(3).size() == 1 && Canvas()->PendingDrops() == 0; }, 500);
    SimControl::releaseCalls(move);

    EXPECT_TRUE(WaitFor(
        [&] { return Canvas()->PendingDrops() == 0 && Canvas()->GetWindowCount(m_wide) == 1 && Settled(); }, 3000));
    QTest::qWait(200);
    ASSERT_EQ(CityScreenWindows(3).size(), 1) << velmora::sim::SimControl::platformWallsJson("platform-city");
    ASSERT_EQ(Canvas()->GetWindowUserData(m_wide, 0).toInt(), firstId) << "the id is not reused";
    EXPECT_EQ(platformWindow(firstId).value("rect").toArray(), cell)
        << velmora::sim::SimControl::platformWallsJson("platform-city");
    NXGUI::StructScaleRect scale;
    Canvas()->GetWindowScale(m_wide, 0, scale);
    EXPECT_NEAR(scale.dLeft, cell.at(0).toDouble() / 100, 0.002);
}

namespace {

// A switch of a window's title bar whose answer the decoder holds, and what
// the decoder's window record and the canvas's button say of it.
struct WindowSwitch {
    const char* name;
    std::vector<const char*> buttons; // the off look's object names, either may show
    const char* field;                // the decoder's window flag
    const char* gate;                 // the switch's own call, held once done
    bool (QTvWallOperateWidget::*shown)(int, int) const;
};

void PrintTo(const WindowSwitch& row, std::ostream* os)
{
    *os << row.name;
}

class ALateSwitchAnswer : public LateWindowAnswers, public ::testing::WithParamInterface<WindowSwitch> {};

} // namespace

// The top block's window 0 switched (locked, ...): the decoder does it and
// holds the answer while the operator closes the window and drops a camera
// there, which opens under id 0. The old window's answer never marks the new
// one: the canvas shows it as the decoder holds it.
TEST_P(ALateSwitchAnswer, NeverMarksTheNewerWindow)
{
    OpenHallSettled();
    const WindowSwitch& row = GetParam();
    QMdiSubWindow* sub = WindowWidget(Canvas(), Top(), Canvas()->FindWindowIndex(Top(), 0));
    ASSERT_NE(sub, nullptr);
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    ASSERT_TRUE(WaitFor([&] { return Settled(); }));
    QTest::qWait(200); // the raise of the press answered
    QWidget* button = nullptr;
    for (const char* name : row.buttons)
        if (QWidget* found = sub->findChild<QWidget*>(name); found && found->isVisible())
            button = found;
    ASSERT_NE(button, nullptr);
    // Held by its own name: a late raise or window read of the page passes.
    SimControl::holdCalls(row.gate, true, "decoder-hall", 1);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    ASSERT_TRUE(WaitHeld(row.gate));
    ASSERT_TRUE(TopWindow(0).value(row.field).toBool()) << "the decoder switched the old window";
    CloseByTitle(Top(), Canvas()->FindWindowIndex(Top(), 0));
    ASSERT_TRUE(DropCameraTopLeft(4));
    LetTheOpenOvertakeIfItMay([&] { return TopChannel(0) == 4; });
    SimControl::releaseCalls(row.gate);

    EXPECT_TRUE(WaitFor([&] { return TopChannel(0) == 4 && Canvas()->PendingDrops() == 0 && Settled(); }, 3000))
        << "channel " << TopChannel(0);
    QTest::qWait(200);
    const int window = Canvas()->FindWindowIndex(Top(), 0);
    ASSERT_GE(window, 0);
    EXPECT_FALSE(TopWindow(0).value(row.field).toBool(true));
    EXPECT_FALSE((Canvas()->*row.shown)(Top(), window));
}

INSTANTIATE_TEST_SUITE_P(Switches, ALateSwitchAnswer,
                         ::testing::Values(WindowSwitch{"Lock",
                                                        {"pWindowLockBtn", "pWindowUnLockBtn"},
                                                        "locked",
                                                        "VQNET_OperateSplit:SetLock",
                                                        &QTvWallOperateWidget::GetWindowLockBtnStatus},
                                           WindowSwitch{"Dock",
                                                        {"pWindowDockOffBtn"},
                                                        "docked",
                                                        "VQNET_OperateSplit:SetDock",
                                                        &QTvWallOperateWidget::GetWindowDockBtnStatus}),
                         [](const ::testing::TestParamInfo<WindowSwitch>& info) {
                             return std::string(info.param.name);
                         });
