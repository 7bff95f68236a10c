// Every request the page makes of a block goes in the block's order: nothing
// more reaches a window once its close is asked, a write held at the device
// lands on the window it was made for and never on one opened under its id
// after, a silent device ends the operator's wait after the page's time
// while the block waits for the device (a logout ends a call it never ends)
// and the operator hears what waits, and an answer's subscriber that throws
// ends alone. Each test holds or silences the device's call through the
// simulator, acts as the operator on the canvas, then judges the device's end
// state and the canvas.
#include "RequestAnswersFixture.h"

#include "selector/QTvWallNav.h"
#include "settings/DecodePolicyWidget.h"
#include "settings/SliderEx.h"

#include <formkit/base/NxKitTime.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <foundation/EventBus.h>
#include <simworld/SimControl.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <thread>

using velmora::sim::SimControl;
using namespace CanvasDriver;

namespace {

// The decoder's or the platform's record of a window of the block under test.
using WindowRecord = std::function<QJsonObject(int windowId)>;

QJsonObject CityWindow(int windowId)
{
    for (const QJsonValue& w : CityScreenWindows(3))
        if (w.toObject().value("id").toInt() == windowId)
            return w.toObject();
    return {};
}

class BlockRequests : public OnThePlatform {
public:
    void TearDown() override
    {
        NXGUI::SetKitTimeScale(1.0);
        OnThePlatform::TearDown();
    }
    // The city platform's wide screen with two cameras, windows 0 (left
    // quarter) and 1 (right quarter).
    void ShowCityWithTwoWindows()
    {
        ShowCity();
        ASSERT_TRUE(DropCamera(1, 0.25));
        ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 1 && Settled(); }));
        ASSERT_TRUE(DropCamera(2, 0.75));
        ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 2 && Settled(); }));
        QTest::qWait(100);
    }
    int Index(int screen, int windowId) { return Canvas()->FindWindowIndex(screen, windowId); }
    // The window's title button shown now among those names.
    QWidget* ShownTitleButton(int screen, int window, std::initializer_list<const char*> names)
    {
        QMdiSubWindow* sub = WindowWidget(Canvas(), screen, window);
        if (!sub)
            return nullptr;
        for (const char* name : names)
            if (QWidget* found = sub->findChild<QWidget*>(name); found && found->isVisible())
                return found;
        return nullptr;
    }
    void ClickWindow(int screen, int window)
    {
        QMdiSubWindow* sub = WindowWidget(Canvas(), screen, window);
        ASSERT_NE(sub, nullptr);
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    }
    // The operator draws a window on the screen's empty area, from one point
    // to the other, in shares of the screen.
    void DrawWindow(int screen, QPointF from, QPointF to)
    {
        QWidget* area = ScreenArea(Canvas(), screen)->viewport();
        const QSize size = area->size();
        auto at = [&](QPointF share) {
            return QPoint(static_cast<int>(share.x() * size.width()), static_cast<int>(share.y() * size.height()));
        };
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at(from));
        QMouseEvent move(QEvent::MouseMove, at(to), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at(to));
    }
    QJsonArray CanvasRect(int screen, int windowId)
    {
        NXGUI::StructScaleRect scale;
        Canvas()->GetWindowScale(screen, Index(screen, windowId), scale);
        return QJsonArray{static_cast<int>(scale.dLeft * 8192 + 0.5), static_cast<int>(scale.dTop * 8192 + 0.5),
                          static_cast<int>(scale.dRight * 8192 + 0.5), static_cast<int>(scale.dBottom * 8192 + 0.5)};
    }
};

// ---------------------------------------------------------------- a close asked

struct AfterTheClose {
    const char* name;
    bool platform;
    enum Act {
        Drag,
        Lock,
        Raise
    } act;
};

void PrintTo(const AfterTheClose& row, std::ostream* os)
{
    *os << row.name;
}

class ACloseAsked : public BlockRequests, public ::testing::WithParamInterface<AfterTheClose> {};

} // namespace

// Window 0's close is held at the device; a camera is dropped on the block
// (the device will open it as window 0); the old window still shows and the
// operator drags it, presses its lock, or clicks window 1 and then the old
// window. Nothing of that reaches the camera's window: it stays where it was
// dropped, unlocked, under window 1; the old window's refusal is told.
TEST_P(ACloseAsked, SendsNothingMoreForTheWindowNorToItsSuccessor)
{
    const AfterTheClose& row = GetParam();
    int screen = -1;
    std::string call;
    std::string device;
    WindowRecord windowOf;
    QJsonArray cell; // where the dropped camera opens
    if (row.platform) {
        ASSERT_NO_FATAL_FAILURE(ShowCityWithTwoWindows());
        screen = m_wide;
        call = "ZEKSDK_MapToTVWallEx:5";
        device = "platform-city";
        windowOf = CityWindow;
        cell = CityWindow(0).value("rect").toArray();
    } else {
        OpenHallSettled();
        screen = Top();
        call = "VQNET_CloseSplitWindow";
        device = "decoder-hall";
        windowOf = TopWindow;
        cell = QJsonArray{0, 0, 4096, 8192};
    }
    ASSERT_EQ(Canvas()->GetWindowCount(screen), 2);
    SimControl::holdCalls(call, false, device, 1);
    CloseByTitle(screen, Index(screen, 0));
    ASSERT_TRUE(WaitHeld(call));
    ASSERT_TRUE(row.platform ? DropCamera(3, 0.25) : DropCameraTopLeft(4));
    const int old = Index(screen, 0);
    ASSERT_GE(old, 0) << "the old window shows until the device answers";
    switch (row.act) {
    case AfterTheClose::Drag:
        DragWindow(Canvas(), screen, old, QPoint(40, 0));
        break;
    case AfterTheClose::Lock: {
        QWidget* lock = ShownTitleButton(screen, old, {"pWindowLockBtn", "pWindowUnLockBtn"});
        ASSERT_NE(lock, nullptr);
        QTest::mouseClick(lock, Qt::LeftButton, Qt::NoModifier, lock->rect().center());
        break;
    }
    case AfterTheClose::Raise:
        ASSERT_NO_FATAL_FAILURE(ClickWindow(screen, Index(screen, 1)));
        ASSERT_NO_FATAL_FAILURE(ClickWindow(screen, Index(screen, 0)));
        break;
    }
    QTest::qWait(300); // whatever the page sends goes out now
    SimControl::releaseCalls(call);

    auto newWindowShown = [&] {
        const QJsonObject w = windowOf(0);
        const bool camera = row.platform ? !w.value("sources").toArray().isEmpty()
                                         : w.value("source").toObject().value("channel").toInt(-1) == 4;
        return camera && Canvas()->PendingDrops() == 0 && Canvas()->GetWindowCount(screen) == 2 && Settled();
    };
    ASSERT_TRUE(WaitFor(newWindowShown, 5000)) << AllTold();
    QTest::qWait(300); // anything queued behind
    const QJsonObject camera = windowOf(0);
    switch (row.act) {
    case AfterTheClose::Drag:
        EXPECT_EQ(camera.value("rect").toArray(), cell) << "the drag moved the camera's window";
        if (!row.platform) {
            EXPECT_EQ(CanvasRect(screen, 0), cell);
        }
        break;
    case AfterTheClose::Lock:
        EXPECT_FALSE(camera.value("locked").toBool(true)) << "the lock reached the camera's window";
        EXPECT_FALSE(Canvas()->GetWindowLockBtnStatus(screen, Index(screen, 0)));
        break;
    case AfterTheClose::Raise:
        EXPECT_LT(camera.value("zOrder").toInt(), windowOf(1).value("zOrder").toInt())
            << "the old window's raise lifted the camera's window";
        EXPECT_LT(Canvas()->GetWindowZValue(screen, Index(screen, 0)),
                  Canvas()->GetWindowZValue(screen, Index(screen, 1)));
        break;
    }
    EXPECT_TRUE(Told("Window 1 is closing")) << AllTold();
}

INSTANTIATE_TEST_SUITE_P(Acts, ACloseAsked,
                         ::testing::Values(AfterTheClose{"DecoderDrag", false, AfterTheClose::Drag},
                                           AfterTheClose{"DecoderLock", false, AfterTheClose::Lock},
                                           AfterTheClose{"DecoderRaise", false, AfterTheClose::Raise},
                                           AfterTheClose{"PlatformDrag", true, AfterTheClose::Drag},
                                           AfterTheClose{"PlatformRaise", true, AfterTheClose::Raise}),
                         [](const ::testing::TestParamInfo<AfterTheClose>& info) {
                             return std::string(info.param.name);
                         });

// Window 0 closed, then a camera dropped where it stood: the decoder opens it
// as window 0 again. What another client then does on the block shows on the
// canvas: the notices that list window 0 tell of the camera's window.
TEST_F(BlockRequests, AfterAClosedWindowsIdIsOpenedAgainTheBlocksNoticesShow)
{
    OpenHallSettled();
    const int screen = Top();
    ASSERT_EQ(Canvas()->GetWindowCount(screen), 2);
    CloseByTitle(screen, Index(screen, 0));
    ASSERT_TRUE(WaitFor([&] { return TopWindow(0).isEmpty() && Index(screen, 0) < 0 && Settled(); }, 5000));
    ASSERT_TRUE(DropCameraTopLeft(4));
    ASSERT_TRUE(WaitFor(
        [&] {
            return TopWindow(0).value("source").toObject().value("channel").toInt(-1) == 4 && Index(screen, 0) >= 0 &&
                   Canvas()->PendingDrops() == 0 && Settled();
        },
        5000));

    Panolink::SDKTvWallSvr other(m_bus->GetContext());
    auto* wall = dynamic_cast<Panolink::ITVWall*>(other.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    ASSERT_NE(wall, nullptr);
    const Panolink::TVWallRect_t quarter{4096, 0, 8192, 4096};
    wall->moveWindow(m_hall, "hall-top", 1, &quarter);
    const QJsonArray moved{4096, 0, 8192, 4096};
    ASSERT_TRUE(WaitFor([&] { return TopWindow(1).value("rect").toArray() == moved; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return CanvasRect(screen, 1) == moved; }, 5000))
        << "the canvas keeps window 1 at " << QJsonDocument(CanvasRect(screen, 1)).toJson().toStdString();
}

// ----------------------------------------------------- writes in the block's order

namespace {

struct HeldWrite {
    const char* name;
    bool platform;
    enum Kind {
        Source,
        TourList,
        Sound,
        Policy
    } kind;
    const char* call;
    int window; // the window written, closed and drawn again
};

void PrintTo(const HeldWrite& row, std::ostream* os)
{
    *os << row.name;
}

class AHeldWrite : public BlockRequests, public ::testing::WithParamInterface<HeldWrite> {};

} // namespace

// A write to a window is held at the device; the operator closes the window
// and draws an empty one in its place, which the device opens under the same
// id. Let go, the write lands on the window it was made for: the new window
// is empty.
TEST_P(AHeldWrite, NeverLandsOnTheWindowDrawnInItsPlace)
{
    const HeldWrite& row = GetParam();
    int screen = -1;
    std::string device;
    WindowRecord windowOf;
    long devId = 0;
    if (row.platform) {
        ASSERT_NO_FATAL_FAILURE(ShowCityWithTwoWindows());
        screen = m_wide;
        device = "platform-city";
        windowOf = CityWindow;
        devId = m_city;
    } else {
        OpenHallSettled();
        screen = Top();
        device = "decoder-hall";
        windowOf = TopWindow;
        devId = m_hall;
    }
    const int index = Index(screen, row.window);
    ASSERT_GE(index, 0);
    // The panel is open (its read answered) before the write is held.
    DecodePolicyWidget* policy = nullptr;
    if (row.kind == HeldWrite::Policy) {
        Canvas()->SelectWindow(screen, index);
        PressTool("DecodePolicy");
        policy = m_page->DecodePolicyPanel();
        ASSERT_NE(policy, nullptr);
        ASSERT_TRUE(WaitFor([&] { return policy->isVisible(); }));
        QTest::qWait(100);
    }
    SimControl::holdCalls(row.call, false, device, 1);
    switch (row.kind) {
    case HeldWrite::Source: {
        TestTree tree;
        tree.Choose(tree.AddChannel(devId, row.platform ? 3 : 4));
        const auto mime = Mime(Panoview::kTreeDragFormat, tree.Payload());
        ASSERT_TRUE(DropOnWindow(Canvas(), screen, index, mime.get()));
        break;
    }
    case HeldWrite::TourList: {
        TestTree tree;
        tree.Choose(tree.AddDevice(devId, {4, 5, 6}));
        const auto mime = Mime(Panoview::kTreeDragFormat, tree.Payload());
        ASSERT_TRUE(DropOnWindow(Canvas(), screen, index, mime.get()));
        break;
    }
    case HeldWrite::Sound:
        ASSERT_TRUE(ClickTitleButton(Canvas(), screen, index, "pWindowVolumeOffBtn"));
        break;
    case HeldWrite::Policy:
        QTest::mouseClick(policy->StepUpButton(), Qt::LeftButton);
        QTest::keyClick(policy, Qt::Key_Escape);
        break;
    }
    ASSERT_TRUE(WaitHeld(row.call)) << AllTold();
    const QJsonObject before = windowOf(row.window);
    CloseByTitle(screen, Index(screen, row.window));
    // Drawn over the place the window stood in (the screen's empty area as
    // the operator presses it).
    const double left = row.window == 0 ? 0.05 : 0.55;
    DrawWindow(screen, QPointF(left, 0.2), QPointF(left + 0.3, 0.8));
    // A page that lets the close and the drawn window's open overtake the
    // held write does it now.
    WaitFor([&] { return windowOf(row.window).value("rect") != before.value("rect"); }, 500);
    SimControl::releaseCalls(row.call);

    auto drawnShown = [&] {
        const QJsonObject w = windowOf(row.window);
        return !w.isEmpty() && w.value("rect") != before.value("rect") && Canvas()->GetWindowCount(screen) == 2 &&
               Settled();
    };
    ASSERT_TRUE(WaitFor(drawnShown, 5000)) << AllTold();
    QTest::qWait(300); // anything queued behind
    const QJsonObject drawn = windowOf(row.window);
    if (row.platform) {
        EXPECT_TRUE(drawn.value("sources").toArray().isEmpty()) << "the held write reached the drawn window";
        EXPECT_FALSE(drawn.value("audio").toBool(true));
    } else {
        EXPECT_FALSE(drawn.contains("source")) << "the held write reached the drawn window";
        EXPECT_TRUE(drawn.value("tour").toArray().isEmpty());
        EXPECT_FALSE(drawn.value("audio").toBool(true));
        EXPECT_EQ(drawn.value("decodePolicy").toInt(-1), 0);
    }
    Panolink::WindowSource_t shown;
    m_page->WindowRegistry()->GetWindowSource(devId, Canvas()->GetScreenUserData(screen).toString(), row.window, shown);
    EXPECT_FALSE(shown.enabled) << "the canvas shows a source on the drawn window";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, AHeldWrite,
    ::testing::Values(HeldWrite{"DecoderSource", false, HeldWrite::Source, "VQNET_SetSplitSource", 0},
                      HeldWrite{"DecoderTourList", false, HeldWrite::TourList, "VQNET_SetSplitTourSource", 1},
                      HeldWrite{"DecoderSound", false, HeldWrite::Sound, "VQNET_SetSplitAudio", 0},
                      HeldWrite{"DecoderPolicy", false, HeldWrite::Policy, "VQNET_SetDecodePolicy", 0},
                      HeldWrite{"PlatformSource", true, HeldWrite::Source, "ZEKSDK_MapToTVWallEx:1", 0}),
    [](const ::testing::TestParamInfo<HeldWrite>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ a silent device

// Every raise the decoder takes goes unanswered until the decoder's own 5 s
// wait gives it up. The operator clicks window 0 three times, then closes
// window 1 (clicking it first, as its title bar shows then). The close waits
// for the one raise out, not for one a click (four raises would hold it for
// 20 s): it reaches the decoder well within two of the decoder's waits, and
// the operator hears what waits.
TEST_F(BlockRequests, ASilentRaiseHoldsTheBlockForOneRaiseAndTheOperatorHearsWhatWaits)
{
    OpenHallSettled();
    const double scale = 0.1; // real ms per simulated ms, for the decoder and the page alike
    SimControl::setTimeScale(scale);
    NXGUI::SetKitTimeScale(scale);
    SimControl::delayCall("VQNET_OperateSplit:SetTopWindow", 600000, -1, "decoder-hall");
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Index(Top(), 0)));
    QElapsedTimer pressed;
    pressed.start();
    CloseByTitle(Top(), Index(Top(), 1));
    ASSERT_TRUE(WaitFor([&] { return TopWindow(1).isEmpty(); })) << AllTold();
    const double waitedSeconds = pressed.elapsed() / scale / 1000.0;
    EXPECT_LT(waitedSeconds, 12.0) << "the close waited behind every click's raise";
    EXPECT_TRUE(WaitFor([&] { return Index(Top(), 1) < 0; }));
    EXPECT_TRUE(Told("The device has not answered raising Window 1 yet; closing Window 2 waits for it.")) << AllTold();
    SimControl::clearFaults();
}

// A video platform never gives up a call: one raise held there is given up
// by the page after its time, and the operator is told, but the platform may
// still make it, so nothing more of the block reaches the platform while it
// holds the raise. The operator presses window 0 (its raise held) and closes
// window 1: the close waits, the operator hears what waits and, once the
// platform held the raise a while, the way out. Logging the platform out
// ends the held call; logged in again, the wall is read and the close goes.
TEST_F(BlockRequests, AHeldRaiseOnAPlatformHoldsTheBlockUntilItsSessionEnds)
{
    ASSERT_NO_FATAL_FAILURE(ShowCityWithTwoWindows());
    NXGUI::SetKitTimeScale(0.05);
    const std::string raise = "ZEKSDK_MapToTVWallEx:7";
    SimControl::holdCalls(raise, false, "platform-city");
    ASSERT_NO_FATAL_FAILURE(ClickWindow(m_wide, Index(m_wide, 0)));
    ASSERT_TRUE(WaitHeld(raise));
    CloseByTitle(m_wide, Index(m_wide, 1));
    EXPECT_TRUE(WaitFor([&] { return Told("The device did not answer raising Window 1 in time."); }, 5000))
        << AllTold();
    EXPECT_TRUE(Told("The device has not answered raising Window 1 yet; closing Window 2 waits for it.")) << AllTold();
    EXPECT_TRUE(WaitFor([&] { return Told("The device still holds a request of a block"); }, 5000)) << AllTold();
    EXPECT_FALSE(CityWindow(1).isEmpty()) << "the close overtook the raise the platform holds";
    EXPECT_GE(Index(m_wide, 1), 0);
    NXGUI::SetKitTimeScale(1.0);

    // The way out: the platform's session logged out. The held call ends
    // with it, and the page's requests of the platform with them: its
    // blocks are free, and nothing waits any more.
    std::shared_ptr<DeviceMgr::IDevice> device = m_devices->FindDevice(m_city).lock();
    ASSERT_TRUE(device);
    const long long uniqueId = device->GetUniqueId();
    device.reset();
    ASSERT_TRUE(m_devices->LogoutDevice(uniqueId));
    EXPECT_TRUE(WaitFor([&] { return !SimControl::waitForHeldCalls(raise, 1, 0); })) << "the logout left the call held";
    EXPECT_TRUE(WaitFor([&] { return Canvas()->Order()->Pending() == 0; })) << "the block still waits";
    EXPECT_FALSE(CityWindow(1).isEmpty()) << "the waiting close was sent after the logout";
    SimControl::releaseCalls(raise);
    // Logged in again, the wall is read when the operator presses it.
    ASSERT_TRUE(m_devices->LoginDeviceAsync(uniqueId));
    auto cityNav = [&]() -> QTvWallNav* {
        const long city = DeviceIdOf(kCityIp);
        for (QTvWallNav* nav : Selector()->Buttons())
            if (city > 0 && nav->GetDevID() == city)
                return nav;
        return nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return cityNav() && m_page->IsReady(); })) << AllTold();
    m_city = DeviceIdOf(kCityIp);
    QTest::mouseClick(cityNav()->Button(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return m_page->IsReady() && m_page->ShownDeviceId() == m_city && AllSettled(); }))
        << AllTold();
}

// Another client's raise of window 0, held at the platform, is first in the
// block's queue in the service. The operator's raise of window 0 waits behind
// it there, unsent, until the page gives it up after its time: the service
// drops it, no answer of it will ever come, and it holds nothing. The
// operator's close of window 1 waits for the other client's call alone, and
// reaches the platform once that one ends.
TEST_F(BlockRequests, ARequestGivenUpBeforeItWasSentHoldsNothing)
{
    ASSERT_NO_FATAL_FAILURE(ShowCityWithTwoWindows());
    const std::string raise = "ZEKSDK_MapToTVWallEx:7";
    SimControl::holdCalls(raise, false, "platform-city");
    Panolink::SDKTvWallSvr other(m_bus->GetContext());
    auto* wall = dynamic_cast<Panolink::ITVWall*>(other.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    ASSERT_NE(wall, nullptr);
    const QByteArray block = Canvas()->GetScreenUserData(m_wide).toString().toLocal8Bit();
    wall->setWindowTop(m_city, block.constData(), 0);
    ASSERT_TRUE(WaitHeld(raise));
    NXGUI::SetKitTimeScale(0.05);
    ASSERT_NO_FATAL_FAILURE(ClickWindow(m_wide, Index(m_wide, 0)));
    EXPECT_TRUE(WaitFor([&] { return Told("The device did not answer raising Window 1 in time."); }, 5000))
        << AllTold();
    NXGUI::SetKitTimeScale(1.0);
    CloseByTitle(m_wide, Index(m_wide, 1));
    SimControl::releaseCalls(raise);
    EXPECT_TRUE(WaitFor([&] { return CityWindow(1).isEmpty(); }))
        << "the close waited for the raise the service never sent: " << AllTold();
    EXPECT_TRUE(WaitFor([&] { return Index(m_wide, 1) < 0 && Canvas()->Order()->Pending() == 0; })) << AllTold();
}

// --------------------------------------------------------- a subscriber that throws

// Another listener of the service's answers throws on a raise's answer. The
// throw ends that listener alone: the page still takes the answer, the block's
// next request (window 1's close) reaches the decoder, and the modules end
// when the host ends them.
TEST_F(BlockRequests, AnAnswersSubscriberThatThrowsEndsAlone)
{
    OpenHallSettled();
    std::atomic<int> thrown{0};
    m_bus->GetEventBus()->Subscribe<Panolink::ITVWall::SetWindowTopEvent>(
        [&thrown](const Panolink::ITVWall::SetWindowTopEvent&) {
            ++thrown;
            throw std::runtime_error("a listener's fault");
        });
    ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Index(Top(), 0)));
    ASSERT_TRUE(WaitFor([&] { return thrown.load() == 1; }));
    CloseByTitle(Top(), Index(Top(), 1));
    EXPECT_TRUE(WaitFor([&] { return TopWindow(1).isEmpty() && Index(Top(), 1) < 0 && Settled(); }, 5000))
        << "the block's next request never left: " << AllTold();

    // The modules end within a bound when the host ends them.
    std::atomic<bool> ended{false};
    std::thread watchdog([&ended] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (!ended.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ended.load()) {
            std::fprintf(stderr, "FAILED: the modules' end did not return\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    SimControl::clearFaults();
    m_host.reset();
    QCoreApplication::processEvents();
    m_devices.reset();
    m_loader.reset();
    ended = true;
    watchdog.join();
}
