// The page's handlers on the TV-wall service's real answers for the hall
// decoder's 2x2 wall, and PTZ to the decoder.
#include "CanvasDriver.h"
#include "PageFixture.h"

#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "popups/OpenWidgetDialog.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <foundation/EventBus.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ModalDriver.h>
#include <QueuedSignalSpy.h>

#include <functional>
#include <memory>

using velmora::sim::SimControl;

namespace {

class WindowAnswersTest : public PageFixture {
public:
    int Windows(const char* block) { return Canvas()->GetWindowCount(Canvas()->FindScreenIndex(block)); }
    // Once the page has hall-top's window 0 with its camera, the operator
    // splits that window in two by its menu.
    void SplitTopWindowInTwo(const std::function<void()>& beforeSplit = {})
    {
        Panolink::WindowSource_t before;
        ASSERT_TRUE(WaitFor([&] {
            m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-top", 0, before);
            return before.enabled && m_page->PendingAnswers() == 0;
        }));
        ASSERT_EQ(before.device.address, "192.168.10.101");
        QTest::qWait(200);
        if (beforeSplit)
            beforeSplit();
        ModalDriver::WhenModal([](QWidget* dialog) {
            dialog->findChildren<QLineEdit*>().value(0)->setText("1");
            dialog->findChildren<QLineEdit*>().value(1)->setText("2");
            QTest::mouseClick(qobject_cast<OpenWidgetDialog*>(dialog)->OkButton(), Qt::LeftButton);
        });
        const int top = Canvas()->FindScreenIndex("hall-top");
        CanvasDriver::ChooseWindowMenuItem(Canvas(), top, Canvas()->FindWindowIndex(top, 0),
                                           QTvWallOperateWidget::MenuSplitMxN);
    }
    // The windows of hall-top that show the camera of window 0, on the decoder.
    static int DecoderWindowsOfTheCamera()
    {
        int windows = 0;
        for (const QJsonValue& window : TopBlock().value("windows").toArray())
            if (window.toObject().value("source").toObject().value("address").toString() == "192.168.10.101")
                ++windows;
        return windows;
    }
    static QJsonObject TopBlock() { return HallBlock("hall-top"); }
};

Panolink::TVWallRect_t Rect(int l, int t, int r, int b)
{
    return Panolink::TVWallRect_t{l, t, r, b};
}

} // namespace

TEST_F(WindowAnswersTest, AnOpenRefusedForTheLimitToastsAndOpensNothing)
{
    OpenHallWithService();
    Panolink::ITVWall::OpenWindowEvent refused;
    refused.deviceId = m_hall;
    refused.compositeId = "hall-br";
    refused.windows.resize(1);
    refused.windows[0].rect = Rect(0, 0, 4096, 4096);
    refused.belowLimit = false;
    m_bus->GetEventBus()->Publish(refused);
    ASSERT_TRUE(WaitFor([this] {
        return m_toasts.Texts().contains("The number of open windows has reached the upper limit!");
    }));
    EXPECT_EQ(Windows("hall-br"), 0);
}

TEST_F(WindowAnswersTest, AnOpenOnAnEmptyBlockAndACloseAreMirrored)
{
    OpenHallWithService();
    m_tvWall->openWindow(m_hall, "hall-br", 0, {}, {Rect(0, 0, 4096, 4096)});
    ASSERT_TRUE(WaitFor([this] { return Windows("hall-br") == 1; }));
    const int screen = Canvas()->FindScreenIndex("hall-br");
    const int id = Canvas()->GetWindowUserData(screen, Canvas()->GetAllWindowIndexs(screen).first()).toInt();
    EXPECT_EQ(m_page->WindowRegistry()->GetWindowName(m_hall, "hall-br", id).isNull(), false);
    m_tvWall->closeWindow(m_hall, "hall-br", id);
    ASSERT_TRUE(WaitFor([this] { return Windows("hall-br") == 0; }));
    EXPECT_EQ(m_page->WindowRegistry()->GetWindowName(m_hall, "hall-br", id), QString());
}

TEST_F(WindowAnswersTest, AReplacingWindowInheritsAForeignSourceUnchanged)
{
    OpenHallWithService();
    SplitTopWindowInTwo();
    // The new first window takes the replaced window's camera, address and login unchanged.
    auto inherited = [] {
        for (const QJsonValue& window : TopBlock().value("windows").toArray()) {
            const QJsonObject source = window.toObject().value("source").toObject();
            if (window.toObject().value("id").toInt() != 1 && source.value("address").toString() == "192.168.10.101")
                return source.value("password").toString() == "cam12345" && source.value("port").toInt() == 37777;
        }
        return false;
    };
    ASSERT_TRUE(WaitFor(inherited)) << SimControl::wallsJson("decoder-hall");
    EXPECT_EQ(SimControl::wallsJson("decoder-hall").find("\"address\":\"192.168.10.21\""), std::string::npos);
}

// The decoder's notice of the split, which gives the replaced window's id to
// a new window without a camera, comes before the open's answer: the first
// new window still takes the replaced window's camera.
TEST_F(WindowAnswersTest, AReplacingWindowInheritsTheSourceWhenTheNoticeComesFirst)
{
    OpenHallWithService();
    TestSupport::QueuedSignalSpy notices(m_page.data(), &QTvWallWidget::sgnTVWallSceneNotifyEvent);
    // The open is done on the decoder; its answer waits.
    SplitTopWindowInTwo([] { SimControl::holdCalls("VQNET_OperateSplit", true, "decoder-hall", 1); });
    ASSERT_TRUE(WaitHeld("VQNET_OperateSplit"));
    ASSERT_TRUE(WaitFor([&] { return notices.count() >= 1 && m_page->PendingAnswers() == 0; }));
    SimControl::releaseCalls("VQNET_OperateSplit");
    EXPECT_TRUE(WaitFor([&] { return DecoderWindowsOfTheCamera() == 1 && m_page->PendingAnswers() == 0; }, 3000))
        << SimControl::wallsJson("decoder-hall");
}

TEST_F(WindowAnswersTest, ASplitReplacesTheBlocksWindows)
{
    OpenHallWithService();
    m_tvWall->tvWallSplit(m_hall, 0, "hall-bl", {Rect(0, 0, 8192, 8192)});
    ASSERT_TRUE(WaitFor([this] { return Windows("hall-bl") == 1; }));
    EXPECT_EQ(m_page->WindowRegistry()->GetWindowName(m_hall, "hall-bl", 3), QString());
}

TEST_F(WindowAnswersTest, AFailedRaiseTakesTheWindowOffTheCanvas)
{
    // The page follows no scene notice of the decoder.
    SimControl::failCall("VQNET_AttachMonitorWallScene", 7 /* busy */, -1, "decoder-hall");
    OpenHallWithService();
    // The decoder loses window 1 of hall-top behind the page's back, then the
    // page's raise of it fails.
    QJsonObject top = TopBlock();
    QJsonArray kept;
    for (const QJsonValue& window : top.value("windows").toArray())
        if (window.toObject().value("id").toInt() != 1)
            kept.append(window);
    top["windows"] = kept;
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0,
                                        QJsonDocument(QJsonArray{top}).toJson(QJsonDocument::Compact).toStdString(),
                                        &error))
        << error;
    ASSERT_EQ(Windows("hall-top"), 2);
    Panolink::ITVWall::SetWindowTopEvent failed;
    failed.deviceId = m_hall;
    failed.compositeId = "hall-top";
    failed.windowId = 1;
    failed.success = false;
    m_bus->GetEventBus()->Publish(failed);
    ASSERT_TRUE(WaitFor([this] { return Windows("hall-top") == 1; }));
}

TEST_F(WindowAnswersTest, PtzTypesReachTheDecoder)
{
    OpenHallWithService();
    const int screen = Canvas()->FindScreenIndex("hall-top");
    const int window = Canvas()->FindWindowIndex(screen, 0);
    ASSERT_GE(window, 0);
    struct Case {
        int type;
        bool sent;
    };
    long long count = 0;
    velmora::sim::SimPtzCommand last;
    if (SimControl::lastPtzCommand("decoder-hall", &last))
        count = last.count;
    for (int type = 0; type <= 14; ++type) {
        m_page->OnPTZEvent(screen, window, type, 5, false);
        velmora::sim::SimPtzCommand now;
        const bool any = SimControl::lastPtzCommand("decoder-hall", &now);
        if (type <= 13) {
            ASSERT_TRUE(any) << type;
            EXPECT_EQ(now.count, count + 1) << "type " << type;
            count = now.count;
        } else {
            EXPECT_EQ(now.count, count) << "type 14 sends nothing";
        }
    }
}

// Another client changes the wall: in the decoder's scene notice, a window's
// source stays with the device it names unless it is an input of the wall
// device itself (channel numbers repeat from device to device); another
// logged-in device's source is marked remote with that device's id.
TEST_F(WindowAnswersTest, ASceneNoticeKeepsEachSourceWithItsDevice)
{
    OpenHallWithService();
    ASSERT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([this] { return DeviceIdOf(kControlIp) > 0; }));
    const long control = DeviceIdOf(kControlIp);
    struct Case {
        const char* address;
        int channel; // every one an input of the hall decoder too; a new one per case marks the notice's arrival
        long remoteId;
    };
    const Case cases[] = {
        {kControlIp, 1, control}, // another logged-in device
        {"192.168.10.101", 2, 0}, // a camera
        {kHallIp, 3, 0},          // the hall decoder's own input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " channel " + std::to_string(c.channel));
        const std::string blocks =
            std::string(R"([{"id": "hall-top", "windows": [{"id": 0, "rect": [0, 0, 4096, 8192], )") +
            R"("source": {"address": ")" + c.address + R"(", "port": 37777, "user": "admin", )" +
            R"("password": "admin123", "channel": )" + std::to_string(c.channel) + "}}]}]";
        std::string error;
        ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, blocks, &error)) << error;
        Panolink::WindowSource_t shown;
        ASSERT_TRUE(WaitFor([&] {
            m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-top", 0, shown);
            return shown.enabled && shown.channelB == c.channel;
        }));
        EXPECT_EQ(shown.device.address, c.address);
        EXPECT_EQ(IsRemoteSource(shown), c.remoteId != 0);
        EXPECT_EQ(RemoteDeviceId(shown), c.remoteId);
    }
}

// A window showing another logged-in device's camera steers that device.
TEST_F(WindowAnswersTest, PtzOfARemoteSourceReachesItsDevice)
{
    OpenHallWithService();
    ASSERT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([this] { return DeviceIdOf(kControlIp) > 0; }));
    const long control = DeviceIdOf(kControlIp);
    Panolink::WindowSource_t source;
    source.enabled = true;
    source.device.address = kControlIp;
    source.device.port = 37777;
    source.device.user = "admin";
    source.device.password = "admin123";
    source.device.remoteDevice = true;
    source.channelB = 1;
    source.channelA = 1;
    m_tvWall->setWindowSource(m_hall, "hall-top", 0, &source);
    ASSERT_TRUE(WaitFor([&] {
        Panolink::WindowSource_t shown;
        m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-top", 0, shown);
        return IsRemoteSource(shown) && RemoteDeviceId(shown) == control;
    }));
    auto countOf = [](const char* decoder) {
        velmora::sim::SimPtzCommand last;
        return SimControl::lastPtzCommand(decoder, &last) ? last.count : 0;
    };
    const long long hallBefore = countOf("decoder-hall");
    const long long controlBefore = countOf("wall-controller");
    const int screen = Canvas()->FindScreenIndex("hall-top");
    m_page->OnPTZEvent(screen, Canvas()->FindWindowIndex(screen, 0), 2, 4, false);
    EXPECT_EQ(countOf("wall-controller"), controlBefore + 1);
    EXPECT_EQ(countOf("decoder-hall"), hallBefore);
    velmora::sim::SimPtzCommand last;
    ASSERT_TRUE(SimControl::lastPtzCommand("wall-controller", &last));
    EXPECT_EQ(last.channel, 1);
}

// A flood of answers (a big wall's follow-ups) is handled in slices; the ones
// that wait keep their order behind the ones handled at once, so the last
// answer about a window is the one that stays.
TEST_F(WindowAnswersTest, AFloodOfAnswersKeepsItsOrder)
{
    OpenHallWithService();
    Panolink::WindowSource_t before;
    ASSERT_TRUE(WaitFor([&] {
        m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-top", 0, before);
        return before.enabled;
    }));
    constexpr int kAnswers = 3000;
    int reached = 0; // connected after the page's own relay, so it runs after it
    QObject counter;
    // The flood's answers only: the page's own reads of the loaded wall may
    // still be answering.
    QObject::connect(
        m_page.data(), &QTvWallWidget::sgnGetWindowTourSourceEvent, &counter,
        [&reached](Panolink::ITVWall::GetWindowTourSourceEvent answer) {
            reached += answer.source.device.address.rfind("10.7.", 0) == 0 ? 1 : 0;
        },
        Qt::QueuedConnection);
    for (int i = 0; i < kAnswers; ++i) {
        Panolink::ITVWall::GetWindowTourSourceEvent answer;
        answer.deviceId = m_hall;
        answer.compositeId = "hall-top";
        answer.windowId = 0;
        answer.success = true;
        answer.source.enabled = true;
        answer.source.device.address = "10.7." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        answer.source.device.port = 37777;
        m_bus->GetEventBus()->Publish(answer);
    }
    ASSERT_TRUE(WaitFor([&] { return reached == kAnswers && m_page->PendingAnswers() == 0; }))
        << reached << " reached, " << m_page->PendingAnswers() << " waiting";
    Panolink::WindowSource_t kept;
    m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-top", 0, kept);
    // The decoder's own answer about the window (the load's) may come last.
    if (kept.device.address != "192.168.10.101") {
        EXPECT_EQ(kept.device.address, "10.7.11.250");
    }
}

namespace {

// What the canvas shows: every window (block, id, rectangle), the captions of
// every block and the picture, to compare before and after an answer.
struct CanvasState {
    QStringList windows;
    QStringList captions;
    bool locked = false;
    QImage picture;
};

CanvasState StateOf(QTvWallOperateWidget* canvas)
{
    CanvasState state;
    for (int screen = 0; screen < canvas->GetScreenCount(); ++screen) {
        const QString block = canvas->GetScreenUserData(screen).toString();
        for (int window : canvas->GetAllWindowIndexs(screen)) {
            NXGUI::StructScaleRect scale;
            canvas->GetWindowScale(screen, window, scale);
            state.windows << QString("%1/%2 %3 %4 %5 %6")
                                 .arg(block)
                                 .arg(canvas->GetWindowUserData(screen, window).toInt())
                                 .arg(scale.dLeft)
                                 .arg(scale.dTop)
                                 .arg(scale.dRight)
                                 .arg(scale.dBottom);
        }
        std::vector<Panolink::OSDInfo_t> captions;
        canvas->GetScreenCaptions(block, captions);
        for (const Panolink::OSDInfo_t& caption : captions)
            state.captions << block + "/" + QString::fromStdString(caption.text);
    }
    state.locked = canvas->GetTVWallLockStatus();
    canvas->repaint();
    state.picture = canvas->grab().toImage();
    return state;
}

// A request to the twin decoder through the service, and the page's signal
// that carries its answer.
struct TwinRequest {
    const char* name;
    std::function<void(Panolink::ITVWall*, long)> send;
    std::function<std::unique_ptr<TestSupport::QueuedSignalSpy>(QTvWallWidget*)> answer;
};

template <typename E>
std::function<std::unique_ptr<TestSupport::QueuedSignalSpy>(QTvWallWidget*)> Answer(void (QTvWallWidget::*signal)(E))
{
    return [signal](QTvWallWidget* page) { return std::make_unique<TestSupport::QueuedSignalSpy>(page, signal); };
}

void PrintTo(const TwinRequest& request, std::ostream* os)
{
    *os << request.name;
}

class TwinAnswers : public WindowAnswersTest, public ::testing::WithParamInterface<TwinRequest> {};

} // namespace

// Another decoder uses the same composite ids and window ids as the shown
// hall wall. Its answers (to requests another part of the program made) reach
// the page like the hall's: none of them changes the hall's canvas.
TEST_P(TwinAnswers, LeaveTheShownWallOfTheOtherDecoderAlone)
{
    OpenHallWithService();
    AddTwinDecoder();
    // The operator has looked at the twin's wall before (the service then
    // knows its blocks), and is back on the hall's.
    ASSERT_TRUE(ShowWall(Selector()->FindTvWallNav(m_twin, 0)));
    ASSERT_TRUE(ShowWall(Selector()->FindTvWallNav(m_hall, 0)));
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 6 && m_page->PendingAnswers() == 0; }));
    QTest::qWait(100);
    const CanvasState before = StateOf(Canvas());
    ASSERT_EQ(before.windows.size(), 6);
    const std::unique_ptr<TestSupport::QueuedSignalSpy> answered = GetParam().answer(m_page.data());
    GetParam().send(m_tvWall, m_twin);
    ASSERT_TRUE(WaitFor([&] { return answered->count() > 0 && m_page->PendingAnswers() == 0; }));
    QTest::qWait(50);
    const CanvasState after = StateOf(Canvas());
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.captions, before.captions);
    EXPECT_EQ(after.locked, before.locked);
    EXPECT_TRUE(after.picture == before.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TwinAnswers,
    ::testing::Values(TwinRequest{"Close",
                                  [](Panolink::ITVWall* tvWall, long twin) { tvWall->closeWindow(twin, "hall-bl", 0); },
                                  Answer(&QTvWallWidget::sgnCloseWindowEvent)},
                      TwinRequest{"Move",
                                  [](Panolink::ITVWall* tvWall, long twin) {
                                      const Panolink::TVWallRect_t rect = Rect(0, 0, 2048, 2048);
                                      tvWall->moveWindow(twin, "hall-top", 0, &rect);
                                  },
                                  Answer(&QTvWallWidget::sgnMoveWindowEvent)},
                      TwinRequest{"Open",
                                  [](Panolink::ITVWall* tvWall, long twin) {
                                      tvWall->openWindow(twin, "hall-br", 0, {}, {Rect(0, 0, 4096, 4096)});
                                  },
                                  Answer(&QTvWallWidget::sgnOpenWindowEvent)},
                      TwinRequest{"Split",
                                  [](Panolink::ITVWall* tvWall, long twin) {
                                      tvWall->tvWallSplit(twin, 0, "hall-bl", {Rect(0, 0, 8192, 8192)});
                                  },
                                  Answer(&QTvWallWidget::sgnTvWallSplitEvent)},
                      TwinRequest{"Source",
                                  [](Panolink::ITVWall* tvWall, long twin) {
                                      Panolink::WindowSource_t source;
                                      source.enabled = true;
                                      source.device.address = "192.168.10.101";
                                      source.device.port = 37777;
                                      source.device.user = "admin";
                                      source.device.password = "cam12345";
                                      source.device.deviceName = "Twin camera";
                                      source.channelB = 5;
                                      tvWall->setWindowSource(twin, "hall-bl", 0, &source);
                                  },
                                  Answer(&QTvWallWidget::sgnGetWindowSourceEvent)},
                      TwinRequest{"Caption",
                                  [](Panolink::ITVWall* tvWall, long twin) { tvWall->getOSD(twin, "hall-top", -1); },
                                  Answer(&QTvWallWidget::sgnGetOSDEvent)},
                      TwinRequest{"WallLock",
                                  [](Panolink::ITVWall* tvWall, long twin) { tvWall->setTVWallLock(twin, 0, true); },
                                  Answer(&QTvWallWidget::sgnGetTvWallLockEvent)}),
    [](const ::testing::TestParamInfo<TwinRequest>& info) { return std::string(info.param.name); });

namespace {

// What the operator does to the hall's top-left window, and the SDK call the
// decoder answers it with.
struct LateRequest {
    const char* name;
    const char* call;
    std::function<void(QTvWallOperateWidget*, int screen)> act;
};

void PrintTo(const LateRequest& request, std::ostream* os)
{
    *os << request.name;
}

class LateAnswers : public WindowAnswersTest, public ::testing::WithParamInterface<LateRequest> {};

} // namespace

// The hall decoder answers a window operation only after the operator has
// gone on to the twin's wall, whose blocks and windows have the same ids: the
// late answer changes nothing on the twin's canvas.
TEST_P(LateAnswers, FromThePreviousDeviceLeaveTheShownWallAlone)
{
    OpenHallWithService();
    AddTwinDecoder();
    SimControl::holdCalls(GetParam().call, false, "decoder-hall");
    GetParam().act(Canvas(), Canvas()->FindScreenIndex("hall-top"));
    ASSERT_TRUE(WaitHeld(GetParam().call));
    ASSERT_TRUE(ShowWall(Selector()->FindTvWallNav(m_twin, 0)));
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 6 && m_page->PendingAnswers() == 0; }));
    QTest::qWait(100);
    const CanvasState before = StateOf(Canvas());
    TestSupport::QueuedSignalSpy closed(m_page.data(), &QTvWallWidget::sgnCloseWindowEvent);
    TestSupport::QueuedSignalSpy moved(m_page.data(), &QTvWallWidget::sgnMoveWindowEvent);
    SimControl::releaseCalls(GetParam().call);
    ASSERT_TRUE(WaitFor([&] { return closed.count() + moved.count() > 0 && m_page->PendingAnswers() == 0; }));
    QTest::qWait(50);
    EXPECT_EQ(StateOf(Canvas()).windows, before.windows);
    EXPECT_EQ(m_page->ShownDeviceId(), m_twin);
}

INSTANTIATE_TEST_SUITE_P(Operations, LateAnswers,
                         ::testing::Values(LateRequest{"Close", "VQNET_CloseSplitWindow",
                                                       [](QTvWallOperateWidget* canvas, int screen) {
                                                           CanvasDriver::ClickTitleButton(canvas, screen, 0,
                                                                                          "pWindowCloseBtn");
                                                       }},
                                           LateRequest{"Move", "VQNET_SetSplitWindowRect",
                                                       [](QTvWallOperateWidget* canvas, int screen) {
                                                           CanvasDriver::DragWindow(canvas, screen, 0, QPoint(40, 30));
                                                       }}),
                         [](const ::testing::TestParamInfo<LateRequest>& info) {
                             return std::string(info.param.name);
                         });
