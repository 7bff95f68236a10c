// Every window and wall request of the page finds its own answer: a camera
// dropped on a screen goes to the window its own open made, or is dropped and
// told when that open fails; a wall read given up on never stands in for a
// later one; two opens on one platform screen get two windows; a late answer
// for a window closed since never lands on a window opened under its id; a
// window's source cleared is answered, refused or not; a failed replace shows
// the windows the decoder kept.
#include "RequestAnswersFixture.h"

#include "popups/OpenWidgetDialog.h"
#include "popups/QTvMenuButton.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"
#include "windowlist/QWndMgrWidget.h"

#include <formkit/base/NxKitTime.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ModalDriver.h>
#include <QueuedSignalSpy.h>

#include <cmath>
#include <functional>
#include <ostream>

using velmora::sim::SimControl;
using namespace CanvasDriver;

namespace {

// How the decoder fails the open of the first drop.
struct FailedOpen {
    const char* name;
    std::function<void()> fail;          // before the drop
    std::function<void()> whileOut;      // once the drop's open is out
    bool windowOpened;                   // the decoder opened the window all the same
};

void PrintTo(const FailedOpen& failed, std::ostream* os)
{
    *os << failed.name;
}

class DropOnAFailingOpen : public RequestAnswers, public ::testing::WithParamInterface<FailedOpen> {};

} // namespace

// The first camera's open fails. The operator is told, and the drop is
// settled: a second camera dropped on the same spot is the one the decoder
// shows, in the page's window too. Where the decoder opened the window before
// failing (its read-back), the first camera is in that window.
TEST_P(DropOnAFailingOpen, SettlesItsOwnDropAndNoOther)
{
    OpenHallSettled();
    const FailedOpen& failed = GetParam();
    failed.fail();
    ASSERT_TRUE(DropCamera(3));
    failed.whileOut();
    if (failed.windowOpened) {
        ASSERT_TRUE(WaitFor([&] { return DecoderChannel() == 3 && PageChannel() == 3 && Settled(); }))
            << "decoder " << DecoderChannel() << ", page " << PageChannel();
        EXPECT_EQ(Canvas()->PendingDrops(), 0);
        return;
    }
    ASSERT_TRUE(WaitFor([&] { return m_toasts.Texts().contains("Open window failed! (error code 7)"); }))
        << m_toasts.Texts().join("|").toStdString();
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    EXPECT_EQ(Canvas()->GetWindowCount(Screen()), 0);
    ASSERT_TRUE(DropCamera(4));
    ASSERT_TRUE(WaitFor([&] { return DecoderChannel() >= 0 && PageChannel() >= 0 && Settled(); }))
        << "decoder " << DecoderChannel() << ", page " << PageChannel();
    QTest::qWait(100);
    EXPECT_EQ(DecoderChannel(), 4);
    EXPECT_EQ(PageChannel(), 4);
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DropOnAFailingOpen,
    ::testing::Values(
        FailedOpen{"DecoderBusy", [] { SimControl::failCall("VQNET_OperateSplit", VQ_ERR_BUSY, 1, "decoder-hall"); },
                   [] {}, false},
        // The window opens; the read of the block's windows after it fails.
        FailedOpen{"ReadBackFails",
                   [] { SimControl::holdCalls("VQNET_OperateSplit", true, "decoder-hall", 1); },
                   [] {
                       ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_OperateSplit", 1, kWaitMs));
                       SimControl::failCall("VQNET_OperateSplit", VQ_ERR_TIMEOUT, 1, "decoder-hall");
                       SimControl::releaseCalls("VQNET_OperateSplit");
                   },
                   true}),
    [](const ::testing::TestParamInfo<FailedOpen>& info) { return std::string(info.param.name); });

namespace {

// How the decoder answers "Close Channel" on a window that shows channel 3.
struct SourceFault {
    const char* name;
    std::vector<const char*> failing; // each fails its next call
    bool told;                        // the operator reads "Set WindowSource failed!"
    int shown;                        // the channel the decoder and the page then show (-1: none)
};

void PrintTo(const SourceFault& fault, std::ostream* os)
{
    *os << fault.name;
}

class ClearOnAFailingWindow : public RequestAnswers, public ::testing::WithParamInterface<SourceFault> {};

} // namespace

// Every source write is answered. A refusal is told and the window shows
// what the decoder kept, read back or, unread, as it was; a write the decoder
// took but could not read back shows what was sent.
TEST_P(ClearOnAFailingWindow, IsAnsweredWithWhatTheWindowShows)
{
    OpenHallSettled();
    ASSERT_TRUE(DropCamera(3));
    ASSERT_TRUE(WaitFor([&] { return DecoderChannel() == 3 && PageChannel() == 3 && Settled(); }));
    QTest::qWait(200);
    const SourceFault& fault = GetParam();
    for (const char* call : fault.failing)
        SimControl::failCall(call, VQ_ERR_BUSY, 1, "decoder-hall");
    TestSupport::QueuedSignalSpy sources(m_page.data(), &QTvWallWidget::sgnGetWindowSourceEvent);
    ChooseWindowMenuItem(Canvas(), Screen(), 0, QTvWallOperateWidget::MenuCloseChannel);
    ASSERT_TRUE(WaitFor([&] { return sources.count() >= 1 && Settled(); }))
        << sources.count() << " answers; " << m_toasts.Texts().join("|").toStdString();
    QTest::qWait(100);
    EXPECT_EQ(m_toasts.Texts().contains("Set WindowSource failed!"), fault.told)
        << m_toasts.Texts().join("|").toStdString();
    EXPECT_EQ(DecoderChannel(), fault.shown);
    EXPECT_EQ(PageChannel(), fault.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ClearOnAFailingWindow,
    ::testing::Values(SourceFault{"Refused", {"VQNET_SetSplitSource"}, true, 3},
                      SourceFault{"RefusedAndUnread", {"VQNET_SetSplitSource", "VQNET_GetSplitSource"}, true, 3},
                      SourceFault{"TakenButUnread", {"VQNET_GetSplitSource"}, false, -1}),
    [](const ::testing::TestParamInfo<SourceFault>& info) { return std::string(info.param.name); });

// A window split two by three: the decoder closes it, then refuses the six
// new windows. The operator is told, and the canvas shows the block as the
// decoder left it, without the closed window, also from a decoder that sends
// no notice of its walls' changes.
TEST_F(RequestAnswers, AFailedReplaceShowsWhatTheDecoderKept)
{
    SimControl::failCall("VQNET_AttachMonitorWallScene", VQ_ERR_BUSY, -1, "decoder-hall");
    OpenHallSettled();
    ASSERT_TRUE(DropCamera(3));
    ASSERT_TRUE(WaitFor([&] { return DecoderChannel() == 3 && PageChannel() == 3 && Settled(); }));
    QTest::qWait(200);
    SimControl::failCall("VQNET_OperateSplit", VQ_ERR_BUSY, 1, "decoder-hall");
    ModalDriver::WhenModal([](QWidget* dialog) {
        dialog->findChildren<QLineEdit*>().value(0)->setText("2");
        dialog->findChildren<QLineEdit*>().value(1)->setText("3");
        QTest::mouseClick(qobject_cast<OpenWidgetDialog*>(dialog)->OkButton(), Qt::LeftButton);
    });
    ChooseWindowMenuItem(Canvas(), Screen(), 0, QTvWallOperateWidget::MenuSplitMxN);
    ASSERT_TRUE(WaitFor([&] { return m_toasts.Texts().contains("Open window failed! (error code 7)"); }))
        << m_toasts.Texts().join("|").toStdString();
    ASSERT_EQ(BlockWindows("decoder-hall", "hall-br").size(), 0);
    EXPECT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Screen()) == 0 && Settled(); }, 3000))
        << Canvas()->GetWindowCount(Screen()) << " windows on the canvas";
}

// A refresh whose read of the wall times out, then a second refresh: the
// first read's late answer, from before a window was opened, comes while the
// second is out. The page waits for the second's and shows what the decoder
// holds.
TEST_F(RequestAnswers, ALateWallAnswerIsNotTakenForANewerRequest)
{
    OpenHallSettled();
    SimControl::holdCalls("VQNET_GetMonitorWallScene", true, "decoder-hall", 1);
    // The page's 20 s in 2 s.
    NXGUI::SetKitTimeScale(0.1);
    PressTool("Refresh");
    ASSERT_TRUE(WaitFor([&] { return m_toasts.Texts().contains("The wall's device did not answer in time."); }));
    ASSERT_TRUE(WaitFor([&] { return m_page->IsReady(); }));
    NXGUI::SetKitTimeScale(1.0);
    ASSERT_TRUE(WaitHeld("VQNET_GetMonitorWallScene"));

    // Another console opens a seventh window.
    m_tvWall->openWindow(m_hall, "hall-br", 0, {}, {Panolink::TVWallRect_t{0, 0, 4096, 4096}});
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetTotalWindowCount() == 7 && Settled(); }));

    // The wall's configuration, the refresh's first read (the device manager reads
    // other tables of the decoder on its own thread meanwhile).
    const char* const wallRead = "VQNET_GetDevConfig:MonitorWall";
    SimControl::holdCalls(wallRead, false, "decoder-hall", 1);
    TestSupport::QueuedSignalSpy walls(m_page.data(), &QTvWallWidget::sgnGetSingleTVWallEvent);
    bool lateAnswered = false;
    QTimer::singleShot(0, m_page, [&] {
        // Inside the busy indicator's loop: the second refresh waits at the
        // decoder while the first one's answer comes.
        if (!SimControl::waitForHeldCalls(wallRead, 1, kWaitMs))
            return;
        SimControl::releaseCalls("VQNET_GetMonitorWallScene");
        lateAnswered = WaitFor([&] { return walls.count() == 1 && m_page->PendingAnswers() == 0; });
        SimControl::releaseCalls(wallRead);
    });
    PressTool("Refresh");
    ASSERT_TRUE(WaitFor([&] { return walls.count() == 2 && Settled(); })) << walls.count() << " wall answers";
    EXPECT_TRUE(lateAnswered);
    QTest::qWait(100);
    EXPECT_EQ(BlockWindows("decoder-hall", "hall-br").size(), 1);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 7);
    EXPECT_EQ(Canvas()->GetWindowCount(Screen()), 1);
}

// The operator selects a window, whose source the page then reads; the
// decoder's answer is held while the window is closed and another is opened
// under its id (another console's doing, with no source). The late answer
// leaves the new window as the decoder shows it.
TEST_F(RequestAnswers, ALateSourceAnswerSkipsAWindowThatReusedTheId)
{
    OpenHallSettled();
    const int windowId = HoldTheSourceReadOfACamerasWindow();
    ASSERT_GE(windowId, 0);

    // Another console, straight at the decoder: the block's requests through
    // this service wait for the read the decoder holds.
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, R"([{"id": "hall-br", "windows": []}])", &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Screen()) == 0 && Settled(); }));
    const std::string reopened = R"([{"id": "hall-br", "windows": [{"id": )" + std::to_string(windowId) +
                                 R"(, "rect": [0, 0, 4096, 4096]}]}])";
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, reopened, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Screen()) == 1 && Settled(); }));
    ASSERT_EQ(Canvas()->GetWindowUserData(Screen(), 0).toInt(), windowId) << "the id is not reused";
    ASSERT_EQ(DecoderChannel(), -1);
    ReleaseTheSourceReadAndExpectNoSource();
}

// The same when the window leaves through a read of the wall: the decoder
// refused the page's subscription to its scene notices, so the page learns
// of another console's change only by reading the wall (here as the operator
// comes back to the page). The source read of the window, answered after a
// window opened under its id, never lands on that window.
TEST_F(RequestAnswers, ALateSourceAnswerSkipsAWindowThatReusedTheIdAfterARead)
{
    SimControl::failCall("VQNET_AttachMonitorWallScene", VQ_ERR_BUSY, 1, "decoder-hall");
    OpenHallSettled();
    const int windowId = HoldTheSourceReadOfACamerasWindow();
    ASSERT_GE(windowId, 0);

    // Another console empties the bottom-right block; nothing tells the page.
    QJsonObject wall = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                           .object()
                           .value("walls")
                           .toArray()
                           .at(0)
                           .toObject();
    QJsonArray blocks = wall.value("blocks").toArray();
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks[i].toObject().value("id").toString() == "hall-br") {
            QJsonObject block = blocks[i].toObject();
            block["windows"] = QJsonArray();
            blocks[i] = block;
        }
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, QJsonDocument(blocks).toJson().toStdString(), &error))
        << error;
    ASSERT_EQ(DecoderChannel(), -2);
    QTest::qWait(100);
    ASSERT_EQ(Canvas()->GetWindowCount(Screen()), 1) << "a notice came";

    // Back on the page, the read shows the block empty.
    auto comeBack = [&] {
        m_host->hide();
        QTest::qWait(20);
        m_host->show();
        return QTest::qWaitForWindowExposed(m_host.get());
    };
    ASSERT_TRUE(comeBack());
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Screen()) == 0 && Settled(); }));
    // The other console opens a window there, straight at the decoder (the
    // block's requests through this service wait for the read the decoder
    // holds); the next return shows it.
    const std::string reopened = R"([{"id": "hall-br", "windows": [{"id": )" + std::to_string(windowId) +
                                 R"(, "rect": [0, 0, 4096, 4096]}]}])";
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, reopened, &error)) << error;
    ASSERT_TRUE(comeBack());
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Screen()) == 1 && Settled(); }));
    ASSERT_EQ(Canvas()->GetWindowUserData(Screen(), 0).toInt(), windowId) << "the id is not reused";
    ASSERT_EQ(DecoderChannel(), -1);
    ReleaseTheSourceReadAndExpectNoSource();
}

// Two cameras dropped on the two halves of a platform's wide screen while the
// platform takes its time with the first: both windows open, under their own
// ids, on the platform and on the canvas.
TEST_F(OnThePlatform, TwoOpensOnOneScreenBothOpen)
{
    ShowCity();
    SimControl::holdCalls("ZEKSDK_TVWallOpenWindows", false, "platform-city", 1);
    ASSERT_TRUE(DropCamera(1, 0.25));
    ASSERT_TRUE(WaitHeld("ZEKSDK_TVWallOpenWindows"));
    ASSERT_TRUE(DropCamera(2, 0.75));
    QTest::qWait(200); // the second open's time to reach the platform, if it may
    SimControl::releaseCalls("ZEKSDK_TVWallOpenWindows");

    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 2 && Settled(); }))
        << Canvas()->GetWindowCount(m_wide) << " windows; " << m_toasts.Texts().join("|").toStdString();
    QTest::qWait(100);
    EXPECT_EQ(CityScreenWindows(3).size(), 2) << SimControl::platformWallsJson("platform-city");
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    EXPECT_NE(Canvas()->GetWindowUserData(m_wide, 0).toInt(), Canvas()->GetWindowUserData(m_wide, 1).toInt());
}

namespace {

// An operator's request on a platform window that the platform refuses (the
// operation's code fails), the reason the operator reads, and whether the
// canvas then shows what the platform holds.
struct RefusedOnThePlatform {
    const char* name;
    int operation;
    std::function<void(OnThePlatform&)> act; // on the canvas's window 0
    const char* told;
    std::function<bool(OnThePlatform&)> showsThePlatform;
};

void PrintTo(const RefusedOnThePlatform& request, std::ostream* os)
{
    *os << request.name;
}

class ARefusedPlatformRequest : public OnThePlatform, public ::testing::WithParamInterface<RefusedOnThePlatform> {};

// The left edge of the canvas's window 0 and the platform's, as shares of the screen.
bool LeftAsThePlatform(OnThePlatform& t)
{
    NXGUI::StructScaleRect scale;
    t.Canvas()->GetWindowScale(t.m_wide, 0, scale);
    const double platform = t.PlatformWindow(0).value("rect").toArray().at(0).toDouble(-100) / 100;
    return std::abs(scale.dLeft - platform) < 0.002;
}

// Window 0 is below window 1, on the canvas as on the platform.
bool BelowAsThePlatform(OnThePlatform& t)
{
    const bool platformBelow =
        t.PlatformWindow(0).value("zOrder").toInt() < t.PlatformWindow(1).value("zOrder").toInt();
    return platformBelow && t.Canvas()->GetWindowZValue(t.m_wide, 0) < t.Canvas()->GetWindowZValue(t.m_wide, 1);
}

} // namespace

// Two windows side by side on the wide screen, the first one opened below
// the second. Each refused request is answered: the operator reads what
// failed and why, the page waits for nothing more, and the canvas shows what
// the platform holds.
TEST_P(ARefusedPlatformRequest, IsToldAndLeavesTheCanvasAsThePlatformHoldsIt)
{
    ShowCity();
    ASSERT_TRUE(DropCamera(1, 0.25));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 1 && Settled(); }));
    ASSERT_TRUE(DropCamera(2, 0.75));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 2 && Settled(); }));
    QTest::qWait(100);
    ASSERT_EQ(CityScreenWindows(3).size(), 2);
    ASSERT_TRUE(BelowAsThePlatform(*this));

    const RefusedOnThePlatform& request = GetParam();
    SimControl::failCall("ZEKSDK_MapToTVWallEx:" + std::to_string(request.operation), 4321, 1, "platform-city");
    request.act(*this);
    ASSERT_TRUE(WaitFor([&] { return m_toasts.Texts().contains(request.told) && Settled(); }))
        << m_toasts.Texts().join("|").toStdString();
    EXPECT_TRUE(WaitFor([&] { return request.showsThePlatform(*this) && Settled(); }, 3000))
        << SimControl::platformWallsJson("platform-city");
    EXPECT_EQ(Canvas()->GetWindowCount(m_wide), 2);
    EXPECT_EQ(CityScreenWindows(3).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ARefusedPlatformRequest,
    ::testing::Values(
        // The window dragged aside goes back where the platform kept it.
        RefusedOnThePlatform{"MoveWindow", 6,
                             [](OnThePlatform& t) { DragWindow(t.Canvas(), t.m_wide, 0, QPoint(40, 0)); },
                             "Move window failed! (error code 4321)", LeftAsThePlatform},
        // The window pressed comes up at once, and goes back under the other.
        RefusedOnThePlatform{"RaiseWindow", 7,
                             [](OnThePlatform& t) {
                                 QMdiSubWindow* window = WindowWidget(t.Canvas(), t.m_wide, 0);
                                 QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
                             },
                             "Raising the window failed! (error code 4321)", BelowAsThePlatform}),
    [](const ::testing::TestParamInfo<RefusedOnThePlatform>& info) { return std::string(info.param.name); });

namespace {

// An operator's request on the hall wall that the decoder fails, the reason
// the operator reads, and whether the page then shows what the decoder holds.
struct FailedRequest {
    const char* name;
    std::function<void()> fault;
    std::function<void(RequestAnswers&)> act;
    const char* told;
    std::function<bool(RequestAnswers&)> showsTheDecoder;
};

void PrintTo(const FailedRequest& request, std::ostream* os)
{
    *os << request.name;
}

class AFailedRequest : public RequestAnswers, public ::testing::WithParamInterface<FailedRequest> {};

int Top(RequestAnswers& t)
{
    return t.Canvas()->FindScreenIndex("hall-top");
}

// The left edge of the top block's window 0, on the canvas and on the decoder.
int CanvasLeft(RequestAnswers& t)
{
    NXGUI::StructScaleRect scale;
    t.Canvas()->GetWindowScale(Top(t), t.Canvas()->FindWindowIndex(Top(t), 0), scale);
    return static_cast<int>(scale.dLeft * 8192 + 0.5);
}

int DecoderLeft()
{
    for (const QJsonValue& w : BlockWindows("decoder-hall", "hall-top"))
        if (w.toObject().value("id").toInt() == 0)
            return w.toObject().value("rect").toArray().at(0).toInt();
    return -1;
}

bool DecoderLocked()
{
    const QJsonArray walls = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                 .object()
                                 .value("walls")
                                 .toArray();
    return walls.at(0).toObject().value("locked").toBool();
}

// The operator closes the top block's window 0 by its title button.
void CloseTopWindow(RequestAnswers& t)
{
    ASSERT_TRUE(ClickTitleButton(t.Canvas(), Top(t), t.Canvas()->FindWindowIndex(Top(t), 0), "pWindowCloseBtn"));
}

bool TopAsTheDecoder(RequestAnswers& t)
{
    return t.Canvas()->GetWindowCount(Top(t)) == static_cast<int>(BlockWindows("decoder-hall", "hall-top").size());
}

void Busy(const char* call)
{
    SimControl::failCall(call, VQ_ERR_BUSY, 1, "decoder-hall");
}

// The decoder's record of the top block's window, by id.
QJsonObject DecoderWindow(int windowId)
{
    for (const QJsonValue& w : BlockWindows("decoder-hall", "hall-top"))
        if (w.toObject().value("id").toInt() == windowId)
            return w.toObject();
    return {};
}

// The canvas's index of the top block's window that stands below the other.
int LowerTopWindow(RequestAnswers& t)
{
    return t.Canvas()->GetWindowZValue(Top(t), 0) < t.Canvas()->GetWindowZValue(Top(t), 1) ? 0 : 1;
}

// The top block's two windows stacked as the decoder stacks them.
bool StackedAsTheDecoder(RequestAnswers& t)
{
    auto z = [&](int index) {
        return DecoderWindow(t.Canvas()->GetWindowUserData(Top(t), index).toInt()).value("zOrder").toInt();
    };
    return (z(0) < z(1)) == (t.Canvas()->GetWindowZValue(Top(t), 0) < t.Canvas()->GetWindowZValue(Top(t), 1));
}

// The operator selects the top block's window 0, then, with the decoder
// busy, presses its tour button.
void StartTourOfTopWindow(RequestAnswers& t)
{
    const int window = t.Canvas()->FindWindowIndex(Top(t), 0);
    QMdiSubWindow* sub = WindowWidget(t.Canvas(), Top(t), window);
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    ASSERT_TRUE(t.WaitFor([&] { return t.Settled(); }));
    QTest::qWait(200);
    Busy("VQNET_OperateSplit");
    QWidget* button = sub->findChild<QWidget*>("pWindowCircleOffBtn");
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The window list's row of the top block's window 0, that block chosen in the list.
int WindowListRow(RequestAnswers& t)
{
    QWndMgrWidget* list = t.m_page->findChild<QWndMgrWidget*>();
    if (!list || !list->isVisible())
        return -1;
    const int block = list->ScreenChooser()->findData("hall-top");
    if (block < 0)
        return -1;
    list->ScreenChooser()->setCurrentIndex(block);
    const std::vector<Panolink::WindowInfo_t>& windows = list->ShownScene().windows;
    for (size_t row = 0; row < windows.size(); ++row)
        if (windows[row].windowId == 0)
            return static_cast<int>(row);
    return -1;
}

bool DecoderNumbersShown()
{
    velmora::sim::SimDecoder decoder;
    return SimControl::decoder("decoder-hall", &decoder) && decoder.showOutputNumbers;
}

} // namespace

// Each request is answered: the operator reads what failed and why, the page
// waits for nothing more, and it shows what the decoder holds.
TEST_P(AFailedRequest, IsToldAndLeavesThePageAsTheDecoderHoldsIt)
{
    OpenHallSettled();
    const FailedRequest& request = GetParam();
    const int windows = Canvas()->GetTotalWindowCount();
    request.fault();
    request.act(*this);
    ASSERT_TRUE(WaitFor([&] { return m_toasts.Texts().contains(request.told) && Settled(); }))
        << m_toasts.Texts().join("|").toStdString();
    EXPECT_TRUE(WaitFor([&] { return request.showsTheDecoder(*this) && Settled(); }, 3000));
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), windows);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AFailedRequest,
    ::testing::Values(
        FailedRequest{"CloseWindow", [] { Busy("VQNET_CloseSplitWindow"); }, CloseTopWindow,
                      "Close window failed! (error code 7)", TopAsTheDecoder},
        FailedRequest{"CloseWindowTimedOut",
                      [] { SimControl::delayCall("VQNET_CloseSplitWindow", 600000, 1, "decoder-hall"); },
                      CloseTopWindow, "Close window failed! (error code 3)", TopAsTheDecoder},
        // The window dragged aside goes back where the decoder kept it.
        FailedRequest{"MoveWindow", [] { Busy("VQNET_SetSplitWindowRect"); },
                      [](RequestAnswers& t) {
                          DragWindow(t.Canvas(), Top(t), t.Canvas()->FindWindowIndex(Top(t), 0), QPoint(40, 0));
                      },
                      "Move window failed! (error code 7)",
                      [](RequestAnswers& t) { return CanvasLeft(t) == DecoderLeft(); }},
        FailedRequest{"WindowSound", [] { Busy("VQNET_SetSplitAudio"); },
                      [](RequestAnswers& t) {
                          ASSERT_TRUE(ClickTitleButton(t.Canvas(), Top(t), t.Canvas()->FindWindowIndex(Top(t), 0),
                                                       "pWindowVolumeOffBtn"));
                      },
                      "Switching the window's sound failed! (error code 7)",
                      [](RequestAnswers& t) {
                          return !t.Canvas()->GetWindowVolumeBtnStatus(Top(t), t.Canvas()->FindWindowIndex(Top(t), 0));
                      }},
        // The window pressed comes up at once, and goes back where the decoder keeps it.
        FailedRequest{"RaiseWindow", [] { Busy("VQNET_OperateSplit"); },
                      [](RequestAnswers& t) {
                          QMdiSubWindow* sub = WindowWidget(t.Canvas(), Top(t), LowerTopWindow(t));
                          QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
                      },
                      "Raising the window failed! (error code 7)", StackedAsTheDecoder},
        // The tour button switched at the press goes back.
        FailedRequest{"StartTour", [] {}, StartTourOfTopWindow, "Switching the window's tour failed! (error code 7)",
                      [](RequestAnswers& t) {
                          const int window = t.Canvas()->FindWindowIndex(Top(t), 0);
                          return !t.Canvas()->GetWindowTourBtnStatus(Top(t), window) &&
                                 !t.m_page->WindowRegistry()->IsWindowTouring(t.m_hall, "hall-top", 0) &&
                                 !DecoderWindow(0).value("touring").toBool(true);
                      }},
        FailedRequest{"LockWall", [] { Busy("VQNET_OperateMonitorWall"); },
                      [](RequestAnswers& t) { t.PressTool("Lock"); }, "Locking the wall failed! (error code 7)",
                      [](RequestAnswers& t) { return !DecoderLocked() && !t.Canvas()->GetTVWallLockStatus(); }},
        // Locked from the window list: the window, its list row and its
        // title button stay unlocked.
        FailedRequest{"LockWindow", [] { Busy("VQNET_OperateSplit"); },
                      [](RequestAnswers& t) {
                          t.PressTool("WindowMgr");
                          const int row = WindowListRow(t);
                          ASSERT_GE(row, 0);
                          QPushButton* lock = t.m_page->findChild<QWndMgrWidget*>()->RowButton(row, "btnUnlock");
                          ASSERT_NE(lock, nullptr);
                          QTest::mouseClick(lock, Qt::LeftButton);
                      },
                      "Locking the window failed! (error code 7)",
                      [](RequestAnswers& t) {
                          const int row = WindowListRow(t);
                          return !DecoderWindow(0).value("locked").toBool() &&
                                 !t.Canvas()->GetWindowLockBtnStatus(Top(t), t.Canvas()->FindWindowIndex(Top(t), 0)) &&
                                 row >= 0 && t.m_page->findChild<QWndMgrWidget*>()->RowButton(row, "btnUnlock");
                      }},
        // The screen numbers' tool goes back to what the decoder shows.
        FailedRequest{"ScreenNumbers", [] { Busy("VQNET_ControlDevice"); },
                      [](RequestAnswers& t) { t.PressTool("ShowNum"); },
                      "Showing the screen numbers failed! (error code 7)",
                      [](RequestAnswers& t) {
                          return !DecoderNumbersShown() && !t.m_page->ToolButton("ShowNum")->isChecked();
                      }}),
    [](const ::testing::TestParamInfo<FailedRequest>& info) { return std::string(info.param.name); });
