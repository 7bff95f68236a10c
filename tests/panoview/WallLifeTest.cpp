// The wall life cycle on the simulated default world.
#include "PageFixture.h"

#include "CanvasDriver.h"
#include "canvas/QTvWallOperateWidget.h"
#include "popups/QTvMenuButton.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <formkit/TVWall/NxTVWallDisplayWnd.h>
#include <formkit/base/NxKitTime.h>
#include <foundation/EventBus.h>

#include <ModalDriver.h>
#include <QueuedSignalSpy.h>

using velmora::sim::SimControl;

namespace {

class WallLifeTest : public PageFixture {};

QJsonArray WallsOf(const std::string& decoderId)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson(decoderId)))
        .object()
        .value("walls")
        .toArray();
}

} // namespace

TEST_F(WallLifeTest, TheSelectorListsTheWorldsWallsAndTheFirstLoads)
{
    OpenPage();
    AddWorldDevices();
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 4; }))
        << Selector()->Buttons().size() << " walls";
    ASSERT_TRUE(WaitShown());
    QStringList names;
    for (QTvWallNav* nav : Selector()->Buttons())
        names << nav->GetTvWallName();
    names.sort();
    EXPECT_EQ(names, QStringList({"City 2x2", "Control room 2x2", "Hall 2x2", "Hall 3x3"}));

    const long shown = m_page->ShownDeviceId();
    if (shown == DeviceIdOf(kHallIp) || shown == DeviceIdOf(kControlIp)) {
        const std::string decoder = shown == DeviceIdOf(kHallIp) ? "decoder-hall" : "wall-controller";
        const QJsonArray walls = WallsOf(decoder);
        // A decoder's wall id is its place in the decoder's list.
        ASSERT_LT(m_page->ShownWallId(), walls.size()) << SimControl::wallsJson(decoder);
        const QJsonObject wall = walls.at(m_page->ShownWallId()).toObject();
        const QJsonArray blocks = wall.value("blocks").toArray();
        EXPECT_EQ(Canvas()->GetScreenCount(), blocks.size());
        int windows = 0;
        for (const QJsonValue& block : blocks)
            windows += block.toObject().value("windows").toArray().size();
        EXPECT_EQ(Canvas()->GetTotalWindowCount(), windows);
    }
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_page->ShownDeviceId(), m_page->ShownWallId()));
    EXPECT_TRUE(m_page->Form().tvWallListBtn->isEnabled());
}

// The program starts on its home page while the devices log in, each when its
// login answers; one of them answers late. Whichever it is, the selector lists
// the walls in the device list's order and the TV-wall page opens on its first.
class FirstWallTest : public PageFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstWallTest, ThePageOpensOnTheSameWallWhateverOrderTheDevicesLogIn)
{
    const std::string late = GetParam();
    OpenPage();
    m_host->hide();
    SimControl::holdCalls("VQNET_Login", false, late);
    AddWorldDevices();
    ASSERT_TRUE(WaitHeld("VQNET_Login"));
    // The others' walls are in and one is loaded before the late device answers.
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() >= 2; }));
    ASSERT_TRUE(WaitShown());
    SimControl::releaseCalls("VQNET_Login");
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 4; }));

    m_host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    QStringList order;
    for (QTvWallNav* nav : Selector()->Buttons())
        order << nav->GetTvWallName();
    EXPECT_EQ(order, QStringList({"Hall 2x2", "Hall 3x3", "Control room 2x2", "City 2x2"})) << late;
    ASSERT_TRUE(WaitFor([this] {
        return m_page->IsReady() && m_page->ShownDeviceId() == DeviceIdOf(kHallIp) && m_page->ShownWallId() == 0;
    })) << late << ": the page shows wall " << m_page->ShownWallId() << " of device " << m_page->ShownDeviceId();
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6);
    EXPECT_TRUE(Selector()->Buttons().front()->Button()->isChecked());
    EXPECT_TRUE(Selector()->Buttons().front()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(LateDevice, FirstWallTest, ::testing::Values("decoder-hall", "wall-controller"));

// A wall the operator has seen is not taken away under the operator's eyes
// when a device that comes first in the list logs in later.
TEST_F(WallLifeTest, AWallTheOperatorSeesStaysWhenAnEarlierDeviceLogsIn)
{
    OpenPage();
    SimControl::holdCalls("VQNET_Login", false, "decoder-hall");
    AddWorldDevices();
    ASSERT_TRUE(WaitHeld("VQNET_Login"));
    ASSERT_TRUE(WaitShown());
    const long shown = m_page->ShownDeviceId();
    const int wall = m_page->ShownWallId();
    SimControl::releaseCalls("VQNET_Login");
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 4; }));
    EXPECT_EQ(Selector()->Buttons().front()->GetTvWallName(), "Hall 2x2");
    EXPECT_TRUE(WaitShown());
    EXPECT_EQ(m_page->ShownDeviceId(), shown);
    EXPECT_EQ(m_page->ShownWallId(), wall);
}

TEST_F(WallLifeTest, PressingTheHallWallLoadsItsLayoutAndScene)
{
    OpenPage();
    AddWorldDevices();
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 4; }));
    ASSERT_TRUE(WaitShown());
    const long hall = DeviceIdOf(kHallIp);
    ASSERT_GT(hall, 0);
    const QJsonArray walls = WallsOf("decoder-hall");
    int hallWall = -1;
    for (int i = 0; i < walls.size(); ++i)
        if (walls.at(i).toObject().value("name").toString() == "Hall 2x2")
            hallWall = i;
    ASSERT_GE(hallWall, 0);
    QTvWallNav* nav = Selector()->FindTvWallNav(hall, hallWall);
    ASSERT_NE(nav, nullptr);
    if (m_page->ShownDeviceId() != hall || m_page->ShownWallId() != hallWall) {
        nav->Button()->click();
        ASSERT_TRUE(WaitFor([&] { return m_page->IsReady() && m_page->ShownWallId() == hallWall &&
                                         m_page->ShownDeviceId() == hall; }));
    }
    EXPECT_EQ(Canvas()->GetScreenCount(), 3);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6);
    EXPECT_TRUE(nav->Button()->isChecked());
}

namespace {

class WallCycleTest : public PageFixture {
public:
    QTvWallNav* HallNav(int wallId) { return Selector()->FindTvWallNav(m_hall, wallId); }
    // Pages the selector to the button and presses it; returns once the press
    // is handled (a wall request waits inside the busy indicator's loop).
    void PressWall(QTvWallNav* nav)
    {
        ASSERT_NE(nav, nullptr);
        for (int i = 0; i < 4 && nav->isHidden(); ++i)
            Selector()->nextPage();
        QTest::mouseClick(nav->Button(), Qt::LeftButton);
    }
    // The hall decoder and the city platform, the platform's wall shown with
    // at least one window and reported changed (unsaved); the hall's buttons
    // come first in the selector.
    void OpenModifiedCity()
    {
        OpenPage();
        ASSERT_TRUE(m_devices->AddDevice("Hall decoder", kHallIp, 37777, "admin", "admin123", 1));
        ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 2; }));
        ASSERT_TRUE(WaitShown());
        m_hall = DeviceIdOf(kHallIp);
        ASSERT_TRUE(m_devices->AddDevice("City platform", kCityIp, 443, "system", "platform123", 4));
        ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 3; }));
        m_city = DeviceIdOf(kCityIp);
        QTvWallNav* city = nullptr;
        for (QTvWallNav* nav : Selector()->Buttons())
            if (nav->GetDevID() == m_city)
                city = nav;
        ASSERT_TRUE(ShowWall(city));
        if (Canvas()->GetTotalWindowCount() == 0) {
            // A window to lose: opened on the platform's first screen.
            Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
            auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
            ASSERT_NE(tvWall, nullptr);
            const QByteArray screen = Canvas()->GetScreenUserData(0).toString().toLocal8Bit();
            tvWall->openWindow(m_city, screen.constData(), 0, {}, {Panolink::TVWallRect_t{0, 0, 4096, 4096}});
            ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() > 0; }));
        }
        Panolink::ITVWall::GetTvWallUpdateStatus modified;
        modified.deviceId = m_city;
        modified.tvWallId = m_page->ShownWallId();
        modified.update = true;
        m_bus->GetEventBus()->Publish(modified);
        ASSERT_TRUE(WaitFor([this] { return m_page->IsModified(); }));
    }
    long m_city = 0;
};

QJsonObject DecoderWall(const std::string& decoderId, int wall)
{
    return WallsOf(decoderId).at(wall).toObject();
}

int WindowCount(const QJsonObject& wall, const char* screensKey)
{
    int count = 0;
    for (const QJsonValue& screen : wall.value(screensKey).toArray())
        count += screen.toObject().value("windows").toArray().size();
    return count;
}

int DecoderWindows(const std::string& decoderId, int wall)
{
    return WindowCount(DecoderWall(decoderId, wall), "blocks");
}

int CityWindows()
{
    const QJsonObject city =
        QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::platformWallsJson("platform-city"))).object();
    return WindowCount(city.value("walls").toArray().at(0).toObject(), "screens");
}

bool ShowsNumbers(const std::string& decoderId)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson(decoderId)))
        .object()
        .value("showOutputNumbers")
        .toBool();
}

// The rectangle of a window of a block of a decoder's wall.
QJsonArray WindowRect(const std::string& decoderId, int wall, const char* block, int windowId)
{
    for (const QJsonValue& b : DecoderWall(decoderId, wall).value("blocks").toArray())
        if (b.toObject().value("id").toString() == block)
            for (const QJsonValue& w : b.toObject().value("windows").toArray())
                if (w.toObject().value("id").toInt() == windowId)
                    return w.toObject().value("rect").toArray();
    return QJsonArray();
}

// Another client puts windows on a block of the hall's first wall.
void ChangeHallBlock(const char* block, int windows)
{
    QJsonArray list;
    for (int i = 0; i < windows; ++i)
        list.append(QJsonObject{{"id", i}, {"rect", QJsonArray({0, i * 4096, 8192, (i + 1) * 4096})}});
    const QJsonArray blocks({QJsonObject{{"id", block}, {"windows", list}}});
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, QJsonDocument(blocks).toJson().toStdString(), &error))
        << error;
}

} // namespace

TEST_F(WallCycleTest, AnotherWallLoadsAndTheOldOneIsReleased)
{
    OpenHall();
    ASSERT_EQ(m_page->ShownWallId(), 0);
    QTest::mouseClick(HallNav(1)->Button(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady() && m_page->ShownWallId() == 1; }));
    EXPECT_EQ(Canvas()->GetScreenCount(), 9);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 1);
    EXPECT_TRUE(HallNav(1)->Button()->isChecked());
    EXPECT_FALSE(HallNav(0)->Button()->isChecked());
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_hall, 1));
    // A press on the wall already shown changes nothing.
    QTest::mouseClick(HallNav(1)->Button(), Qt::LeftButton);
    EXPECT_TRUE(m_page->IsReady());
    EXPECT_EQ(m_page->ShownWallId(), 1);
}

// A wall request whose answer does not come ends at the busy indicator's
// time-out. The page then works on the wall it still shows: its decoder's
// notices reach the canvas, the tools reach that wall, and the late answer of
// the abandoned request changes nothing.
TEST_F(WallCycleTest, AfterATimeOutThePageWorksOnTheShownWallAndDropsTheLateAnswer)
{
    OpenHall();
    AddTwinDecoder();
    SimControl::holdCalls("VQNET_GetDevConfig:MonitorWall", false, "decoder-twin");
    NXGUI::SetKitTimeScale(0.001);
    // Inside the busy indicator's loop the GUI thread waits until the request
    // stands at the decoder, so the page's time-out comes after it was asked
    // (on a loaded machine the time-out could end the wait before the request
    // left, and no late answer would ever come).
    bool asked = false;
    std::function<void(int)> waitUntilAsked = [&](int turnsLeft) {
        if (m_page->IsReady() && turnsLeft > 0) {
            QTimer::singleShot(0, [&, turnsLeft] { waitUntilAsked(turnsLeft - 1); });
            return;
        }
        asked = SimControl::waitForHeldCalls("VQNET_GetDevConfig:MonitorWall", 1, kWaitMs);
    };
    QTimer::singleShot(0, [&] { waitUntilAsked(100); });
    PressWall(Selector()->FindTvWallNav(m_twin, 0));
    NXGUI::SetKitTimeScale(1.0);
    ASSERT_TRUE(WaitFor([&] { return asked; })) << "the request never reached the decoder";
    ASSERT_TRUE(m_page->IsReady()) << "the time-out ended the request";
    EXPECT_EQ(m_page->ShownDeviceId(), m_hall);
    EXPECT_EQ(m_page->CurrentDeviceId(), m_hall);
    EXPECT_EQ(m_page->CurrentWallId(), 0);
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_hall, 0));
    EXPECT_FALSE(Selector()->IsCurrentTvWall(m_twin, 0));
    EXPECT_TRUE(HallNav(0)->Button()->isChecked());
    EXPECT_FALSE(Selector()->FindTvWallNav(m_twin, 0)->Button()->isChecked());

    // Another client's change, while nothing else of the hall is on its way:
    // only the decoder's notice brings it to the canvas. It comes before the
    // tools, whose notices and reads reach the page late on a loaded machine:
    // one sent before the change and taken after it would show the old
    // windows again until the change's own notice follows. From here on every
    // answer and notice of the hall holds its three windows; the twin's wall,
    // the late answer's, holds six.
    ChangeHallBlock("hall-bl", 1);
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 3; })) << Canvas()->GetTotalWindowCount();
    ASSERT_EQ(DecoderWindows("decoder-twin", 0), 6);

    // Each press waits, as the operator does, until the tool shows the
    // decoder's answer: the decoder holds the new state before its answer
    // reaches the page.
    QTvMenuButton* lock = m_page->ToolButton("Lock");
    ASSERT_NE(lock, nullptr);
    PressTool("Lock");
    ASSERT_TRUE(WaitFor([&] { return lock->objectName() == "pLockBtn_S"; })) << lock->objectName().toStdString();
    EXPECT_TRUE(DecoderWall("decoder-hall", 0).value("locked").toBool());
    EXPECT_FALSE(DecoderWall("decoder-twin", 0).value("locked").toBool());
    PressTool("Lock");
    ASSERT_TRUE(WaitFor([&] { return lock->objectName() == "pLockBtn_N"; })) << lock->objectName().toStdString();
    EXPECT_FALSE(DecoderWall("decoder-hall", 0).value("locked").toBool());
    EXPECT_FALSE(DecoderWall("decoder-twin", 0).value("locked").toBool());

    const bool numbers = ShowsNumbers("decoder-hall");
    PressTool("ShowNum");
    ASSERT_TRUE(WaitFor([&] { return ShowsNumbers("decoder-hall") != numbers; }));
    EXPECT_EQ(ShowsNumbers("decoder-twin"), numbers);

    // The top block's two windows go onto a 2 x 2 grid on the shown wall only.
    PressTool("AutoLayout");
    ASSERT_TRUE(WaitFor([] {
        return WindowRect("decoder-hall", 0, "hall-top", 1) == QJsonArray({4096, 0, 8192, 4096});
    })) << SimControl::wallsJson("decoder-hall");
    EXPECT_EQ(WindowRect("decoder-twin", 0, "hall-top", 1), QJsonArray({4096, 0, 8192, 8192}));

    TestSupport::QueuedSignalSpy answered(m_page.data(), &QTvWallWidget::sgnGetSingleTVWallEvent);
    SimControl::releaseCalls("VQNET_GetDevConfig:MonitorWall");
    ASSERT_TRUE(WaitFor([&] { return answered.count() > 0 && m_page->PendingAnswers() == 0; }));
    QTest::qWait(50);
    EXPECT_TRUE(m_page->IsReady());
    EXPECT_EQ(m_page->ShownDeviceId(), m_hall);
    EXPECT_EQ(m_page->ShownWallId(), 0);
    EXPECT_EQ(Canvas()->GetDeviceId(), m_hall);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 3);
    // Still attached: the next notice of the shown wall reaches the canvas.
    ChangeHallBlock("hall-bl", 2);
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 4; })) << Canvas()->GetTotalWindowCount();
}

// The shown wall's device logs out and the page asks for the next wall, on
// a page the operator sees (with the busy indicator) or on a hidden one
// (without it). The next wall's decoder never answers: either way the request
// ends at the busy indicator's time-out with the same message, and the
// selector then answers the operator's press.
class UnansweredWallRequest : public WallCycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnansweredWallRequest, EndsAtTheTimeOutAndTheSelectorAnswersAgain)
{
    const bool hidden = GetParam();
    const QString timedOut = "The wall's device did not answer in time.";
    OpenHall();
    AddTwinDecoder();
    ASSERT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 5 && DeviceIdOf(kControlIp) > 0; }))
        << Selector()->Buttons().size() << " walls";
    const long control = DeviceIdOf(kControlIp);
    if (hidden)
        m_host->hide();
    SimControl::holdCalls("VQNET_GetDevConfig:MonitorWall", false, "decoder-twin");
    // The page's 20 s in 2 s.
    NXGUI::SetKitTimeScale(0.1);
    ASSERT_TRUE(m_devices->LogoutDevice(UniqueIdOf(m_hall)));
    ASSERT_TRUE(WaitFor([&] { return m_toasts.Texts().contains(timedOut); })) << m_toasts.Texts().join("|").toStdString();
    EXPECT_TRUE(WaitHeld("VQNET_GetDevConfig:MonitorWall")) << "the twin was not asked";
    if (hidden) {
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    }
    // The page may ask for its first wall again as it shows; that request
    // ends the same way.
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady(); }));
    QTvWallNav* controlNav = nullptr;
    for (QTvWallNav* nav : Selector()->Buttons())
        if (nav->GetDevID() == control)
            controlNav = nav;
    ASSERT_NE(controlNav, nullptr);
    PressWall(controlNav);
    ASSERT_TRUE(WaitFor([&] { return m_page->IsReady() && m_page->ShownDeviceId() == control; }))
        << "shown: device " << m_page->ShownDeviceId();
    EXPECT_TRUE(controlNav->Button()->isChecked());
    EXPECT_GT(Canvas()->GetScreenCount(), 0);
    SimControl::releaseCalls("VQNET_GetDevConfig:MonitorWall");
}

INSTANTIATE_TEST_SUITE_P(PageSeenOrHidden, UnansweredWallRequest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Hidden" : "Seen"; });

// The device of the wall being asked for logs out before the answer: the
// request ends there, and the wall on the canvas, another device's, stays
// shown and attached.
TEST_F(WallCycleTest, ALogoutOfTheWallAskedForKeepsTheShownWall)
{
    OpenHall();
    AddTwinDecoder();
    SimControl::holdCalls("VQNET_GetDevConfig:MonitorWall", false, "decoder-twin");
    const long long twin = UniqueIdOf(m_twin);
    // Inside the busy indicator's loop, once the request is out.
    QTimer::singleShot(0, [this, twin] { m_devices->LogoutDevice(twin); });
    PressWall(Selector()->FindTvWallNav(m_twin, 0));
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 2 && m_page->IsReady(); }));
    EXPECT_EQ(m_page->ShownDeviceId(), m_hall);
    EXPECT_EQ(m_page->CurrentDeviceId(), m_hall);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6);
    EXPECT_TRUE(HallNav(0)->Button()->isChecked());
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_hall, 0));
    ChangeHallBlock("hall-bl", 1);
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 3; })) << Canvas()->GetTotalWindowCount();
    SimControl::releaseCalls("VQNET_GetDevConfig:MonitorWall");
}

TEST_F(WallCycleTest, AFailedLoadDropsTheWallAndShowsTheNext)
{
    OpenHall();
    SimControl::failCall("VQNET_GetDevConfig:MonitorWall", 1, 1, "decoder-hall");
    QTest::mouseClick(HallNav(1)->Button(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return m_toasts.Texts().contains("Get TV Wall failed!"); })) << m_toasts.Texts().join("|").toStdString();
    SimControl::clearFaults();
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady() && m_page->ShownDeviceId() == m_hall; }));
    EXPECT_EQ(Selector()->Buttons().size(), 1);
    EXPECT_EQ(HallNav(1), nullptr);
}

TEST_F(WallCycleTest, AnotherClientsChangeShowsOnlyForTheShownWall)
{
    OpenHall();
    std::string error;
    // The 3x3 wall changes: not shown, nothing moves here.
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 1, "[]", &error)) << error;
    QTest::qWait(100);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6);
    // The shown wall's bottom-left block gets one full window.
    ASSERT_TRUE(SimControl::changeScene(
        "decoder-hall", 0, R"([{"id": "hall-bl", "windows": [{"id": 0, "rect": [0, 0, 8192, 8192]}]}])", &error))
        << error;
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 3; })) << Canvas()->GetTotalWindowCount();
    const int screen = Canvas()->FindScreenIndex("hall-bl");
    ASSERT_EQ(Canvas()->GetWindowCount(screen), 1);
    NXGUI::StructScaleRect scale;
    Canvas()->GetWindowScale(screen, Canvas()->FindWindowIndex(screen, 0), scale);
    EXPECT_DOUBLE_EQ(scale.dRight, 1.0);
    EXPECT_DOUBLE_EQ(scale.dBottom, 1.0);
}

// While the operator previews a scene, another client's change of the shown
// wall leaves the preview alone.
TEST_F(WallCycleTest, AnotherClientsChangeIsIgnoredInScenePreview)
{
    OpenHall();
    m_page->OnRealTvBtnClicked();
    ASSERT_TRUE(m_page->IsScenePreview());
    // The notice is emitted on the simulator's thread: the spy records it on this one.
    TestSupport::QueuedSignalSpy notified(m_page.data(), &QTvWallWidget::sgnTVWallSceneNotifyEvent);
    std::string error;
    ASSERT_TRUE(SimControl::changeScene(
        "decoder-hall", 0, R"([{"id": "hall-bl", "windows": [{"id": 0, "rect": [0, 0, 8192, 8192]}]}])", &error))
        << error;
    // The notification reaches the page (its handler is queued to this thread).
    ASSERT_TRUE(WaitFor([&] { return notified.count() > 0; }));
    QTest::qWait(200);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6);
    EXPECT_EQ(Canvas()->GetWindowCount(Canvas()->FindScreenIndex("hall-bl")), 4);
    EXPECT_TRUE(m_page->IsScenePreview());
}

TEST_F(WallCycleTest, LoggingOutTheShownDeviceShowsTheNextOrNothing)
{
    OpenPage();
    AddWorldDevices();
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 4; }));
    ASSERT_TRUE(WaitShown());
    QSignalSpy changed(m_page.data(), &QTvWallWidget::sgnCurrentDeviceChanged);
    // Log the shown device out while others have walls: the next wall shows.
    for (int round = 0; round < 3; ++round) {
        const long shown = m_page->ShownDeviceId();
        ASSERT_GT(shown, 0) << "round " << round;
        ASSERT_TRUE(m_devices->LogoutDevice(UniqueIdOf(shown)));
        if (round < 2) {
            ASSERT_TRUE(WaitFor([&] { return m_page->IsReady() && m_page->ShownDeviceId() > 0 &&
                                             m_page->ShownDeviceId() != shown; }))
                << "round " << round;
        } else {
            ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().isEmpty(); }));
        }
    }
    EXPECT_EQ(m_page->CurrentDeviceId(), -1);
    EXPECT_EQ(m_page->ShownDeviceId(), -1);
    int rows = 0;
    int cols = 0;
    Canvas()->GetGridCount(&rows, &cols);
    EXPECT_EQ(rows * cols, 1);
    EXPECT_EQ(Canvas()->GetScreenCount(), 0);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).value<long>(), -1);
    EXPECT_FALSE(m_page->Form().tvWallListBtn->isEnabled());
}

TEST_F(WallCycleTest, APlatformWallWithUnsavedChangesAsksFirst)
{
    OpenModifiedCity();
    m_boxes.Press(TestSupport::MessageBoxScript::Second);
    QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton);
    EXPECT_EQ(m_boxes.Texts().last(),
              "The current configuration has been modified. Do you want to discard saving the configuration?");
    EXPECT_EQ(m_page->ShownDeviceId(), m_city);
    EXPECT_FALSE(HallNav(0)->Button()->isChecked());
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady() && m_page->ShownDeviceId() == m_hall; }));
    EXPECT_FALSE(m_page->IsModified());
}

namespace {

// The button of the discard question the operator presses.
class DiscardQuestion : public WallCycleTest,
                        public ::testing::WithParamInterface<TestSupport::MessageBoxScript::Button> {};

} // namespace

// The question runs its own loop. The pressed wall's device logs out while it
// is open, taking the wall's button with it; either answer then leaves the
// platform's wall shown and asks for nothing.
TEST_P(DiscardQuestion, ALogoutWhileItIsOpenLeavesTheShownWall)
{
    OpenModifiedCity();
    const long long hall = UniqueIdOf(m_hall);
    m_boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
        m_devices->LogoutDevice(hall);
        ModalDriver::WaitFor([this] { return Selector()->Buttons().size() == 1; });
    });
    m_boxes.Press(GetParam());
    QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton);
    ASSERT_EQ(m_boxes.Boxes().size(), 1);
    ASSERT_EQ(m_boxes.PendingPresses(), 0);
    ASSERT_EQ(Selector()->Buttons().size(), 1);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady(); }));
    EXPECT_EQ(m_page->ShownDeviceId(), m_city);
    EXPECT_EQ(m_page->CurrentDeviceId(), m_city);
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_city, m_page->ShownWallId()));
    EXPECT_TRUE(Selector()->Buttons().first()->Button()->isChecked());
    EXPECT_GT(Canvas()->GetTotalWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DiscardQuestion,
                         ::testing::Values(TestSupport::MessageBoxScript::Second, TestSupport::MessageBoxScript::First),
                         [](const ::testing::TestParamInfo<TestSupport::MessageBoxScript::Button>& info) {
                             return std::string(info.param == TestSupport::MessageBoxScript::First ? "Ok" : "Cancel");
                         });

// A press the operator takes back at the question leaves the shown wall the
// current one: clearing the screen empties the shown wall, not the pressed one.
TEST_F(WallCycleTest, ClearScreenAfterACancelledPressEmptiesTheShownWall)
{
    OpenModifiedCity();
    m_boxes.Press(TestSupport::MessageBoxScript::Second);
    QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton);
    ASSERT_EQ(m_page->ShownDeviceId(), m_city);
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_city, m_page->ShownWallId()));
    EXPECT_FALSE(Selector()->IsCurrentTvWall(m_hall, 0));
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    PressTool("ClearScreen");
    ASSERT_TRUE(WaitFor([] { return CityWindows() == 0; })) << SimControl::platformWallsJson("platform-city");
    EXPECT_EQ(DecoderWindows("decoder-hall", 0), 6);
}

// The same for a press undone because a refresh was pending, when that
// refresh then ends at its time-out.
TEST_F(WallCycleTest, ClearScreenAfterAnUndonePressEmptiesTheShownWall)
{
    OpenHall();
    ASSERT_TRUE(ShowWall(HallNav(1)));
    ASSERT_EQ(DecoderWindows("decoder-hall", 1), 1);
    SimControl::holdCalls("VQNET_GetDevConfig:MonitorWall", false, "decoder-hall");
    NXGUI::SetKitTimeScale(0.001);
    // Pressed inside the busy indicator's loop, before its time-out.
    QTimer::singleShot(0, [this] { QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton); });
    PressTool("Refresh");
    NXGUI::SetKitTimeScale(1.0);
    ASSERT_TRUE(m_page->IsReady());
    ASSERT_EQ(m_page->ShownWallId(), 1);
    EXPECT_TRUE(Selector()->IsCurrentTvWall(m_hall, 1));
    EXPECT_FALSE(Selector()->IsCurrentTvWall(m_hall, 0));
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    PressTool("ClearScreen");
    ASSERT_TRUE(WaitFor([] { return DecoderWindows("decoder-hall", 1) == 0; }))
        << SimControl::wallsJson("decoder-hall");
    EXPECT_EQ(DecoderWindows("decoder-hall", 0), 6);
    SimControl::releaseCalls("VQNET_GetDevConfig:MonitorWall");
}

namespace {

// The canvas as the operator sees it: each screen's grid, and its windows in
// stacking order with their id, place in pixels and whether they are free.
// Read through the kit's exported wall widget: its screen and window classes
// are not exported, and a sanitizer's type checks need their type info.
std::string CanvasPicture(QTvWallOperateWidget* canvas)
{
    NXGUI::NxTVWallDisplayWnd* wall = nullptr;
    for (QWidget* child : canvas->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->inherits("NXGUI::NxTVWallDisplayWnd") && !child->isHidden())
            wall = static_cast<NXGUI::NxTVWallDisplayWnd*>(child);
    if (!wall)
        return std::string();
    std::string s;
    for (int screen = 0; screen < canvas->GetScreenCount(); ++screen) {
        QMdiArea* area = CanvasDriver::ScreenArea(canvas, screen);
        if (!area)
            continue;
        int rows = 0;
        int cols = 0;
        wall->GetScreenGrid(screen, rows, cols);
        s += wall->GetScreenUserData(screen).toString().toStdString() + " " + std::to_string(rows) + "x" +
             std::to_string(cols) + ":";
        const QList<int> windows = wall->GetAllWindowIndexs(screen);
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
            if (!sub->inherits("NXGUI::NxTVWallDisplayWindow") || sub->isHidden())
                continue;
            const auto index = std::find_if(windows.cbegin(), windows.cend(), [&](int window) {
                return wall->GetWindowObject(screen, window) == sub;
            });
            if (index == windows.cend())
                continue;
            NXGUI::StructScaleRect scale;
            wall->GetWindowScale(screen, *index, scale);
            const QRect g = sub->geometry();
            s += " #" + wall->GetWindowUserData(screen, *index).toString().toStdString() + "(" +
                 std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
                 std::to_string(g.height()) + (scale.bInteractive ? " free" : "") + ")";
        }
        s += "\n";
    }
    return s;
}

} // namespace

// A home-page plan loads a plan on the shown wall while the operator is on
// another page: back on the TV-wall page the canvas is the one a fresh load
// of the wall shows (its grid, its cells, its windows in their order). The
// decoder's notice of the change reaches the page while it is hidden, or only
// after the operator is back (it comes its own way, and the operator may be
// quicker).
class HiddenPagePlan : public WallCycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HiddenPagePlan, ShowsAsAFreshLoad)
{
    const bool noticeAfterReturn = GetParam();
    OpenHall();
    m_host->resize(1600, 900);
    QTest::qWait(50);
    m_host->hide();
    QTest::qWait(20);
    const QJsonArray quarters({QJsonObject{{"id", 0}, {"rect", QJsonArray({0, 0, 4096, 4096})}},
                               QJsonObject{{"id", 1}, {"rect", QJsonArray({4096, 0, 8192, 4096})}},
                               QJsonObject{{"id", 2}, {"rect", QJsonArray({0, 4096, 4096, 8192})}},
                               QJsonObject{{"id", 3}, {"rect", QJsonArray({4096, 4096, 8192, 8192})}}});
    const QJsonArray blocks({QJsonObject{{"id", "hall-top"}, {"splitMode", 4}, {"windows", quarters}},
                             QJsonObject{{"id", "hall-bl"}, {"splitMode", 1},
                                         {"windows", QJsonArray({QJsonObject{{"id", 0}, {"rect", QJsonArray({0, 0, 8192, 8192})}}})}}});
    // A read of the wall made on return answers only after the notice: the
    // notice, applied over a fresh load, would restack its windows.
    if (noticeAfterReturn)
        SimControl::holdCalls("VQNET_GetMonitorWallScene", true, "decoder-hall", 1);
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, QJsonDocument(blocks).toJson().toStdString(), &error))
        << error;
    // The notice reaches the page through the GUI thread's event loop: shown
    // at once, the page is back before it comes.
    if (!noticeAfterReturn) {
        ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 5; }))
            << "the hidden page took no notice";
    }
    m_host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    if (noticeAfterReturn) {
        ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 5; })) << "no notice";
        SimControl::releaseCalls("VQNET_GetMonitorWallScene");
    }
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 5 && m_page->IsReady(); }));
    // Every block of this plan is split: once the canvas knows it, no window is free.
    ASSERT_TRUE(WaitFor([this] { return CanvasPicture(Canvas()).find("free") == std::string::npos; }))
        << CanvasPicture(Canvas());
    QTest::qWait(100);
    const std::string shown = CanvasPicture(Canvas());
    EXPECT_EQ(std::count(shown.cbegin(), shown.cend(), '#'), 5) << shown;

    QTest::mouseClick(HallNav(1)->Button(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady() && m_page->ShownWallId() == 1; }));
    QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady() && m_page->ShownWallId() == 0; }));
    QTest::qWait(200);
    EXPECT_EQ(shown, CanvasPicture(Canvas()));
}

INSTANTIATE_TEST_SUITE_P(Notice, HiddenPagePlan, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterReturn" : "WhileHidden");
                         });

namespace {

class ReturnToThePage : public WallCycleTest {
public:
    // The hall shown, the operator away and back on the page, the decoder
    // holding the answer to the page's read of the wall on return.
    void ReturnWithTheReadHeld()
    {
        OpenHall();
        m_host->resize(1600, 900);
        QTest::qWait(50);
        m_host->hide();
        QTest::qWait(20);
        SimControl::holdCalls("VQNET_GetMonitorWallScene", true, "decoder-hall", 1);
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
        ASSERT_TRUE(WaitHeld("VQNET_GetMonitorWallScene"));
    }
};

} // namespace

// Back on the page, a window clicked while the return's read of the wall is
// still out stays chosen when the read answers: its block, its selection and
// its title buttons, on the same window (the read does not draw it anew).
TEST_F(ReturnToThePage, AWindowClickedWhileTheReadIsOutStaysChosen)
{
    ASSERT_NO_FATAL_FAILURE(ReturnWithTheReadHeld());

    // The top block's right window: the block is chosen by the click alone.
    const int top = Canvas()->FindScreenIndex("hall-top");
    ASSERT_GE(top, 0);
    Canvas()->SetSelectedScreenIndex(top == 0 ? 1 : 0);
    QPointer<QMdiSubWindow> clicked = CanvasDriver::WindowWidget(Canvas(), top, Canvas()->FindWindowIndex(top, 1));
    ASSERT_FALSE(clicked.isNull());
    QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, clicked->rect().center());
    ASSERT_TRUE(WaitFor([&] {
        return Canvas()->GetSelectedScreenIndex() == top &&
               Canvas()->GetSelectedWindowIndexs().contains(Canvas()->FindWindowIndex(top, 1));
    }));

    TestSupport::QueuedSignalSpy reads(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    SimControl::releaseCalls("VQNET_GetMonitorWallScene");
    ASSERT_TRUE(WaitFor([&] { return reads.count() >= 1 && m_page->IsReady(); })) << "the read did not answer";
    QTest::qWait(50);
    const int window = Canvas()->FindWindowIndex(top, 1);
    ASSERT_GE(window, 0);
    EXPECT_EQ(Canvas()->GetSelectedScreenIndex(), top);
    EXPECT_EQ(Canvas()->GetSelectedWindowIndexs(), QList<int>{window});
    QMdiSubWindow* shown = CanvasDriver::WindowWidget(Canvas(), top, window);
    ASSERT_NE(shown, nullptr);
    // The read showed the window as it was: it was not drawn anew.
    EXPECT_EQ(shown, clicked.data());
    const QWidget* close = shown->findChild<QWidget*>("pWindowCloseBtn");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible()) << "the chosen window shows no close button";
}

namespace {

// Streams the simulator started, once they stop coming (every window's video
// asked for). Under a sanitizer the page asks for them further apart.
int SettledStreamsStarted()
{
    int started = -1;
    for (int i = 0; i < 50 && started != SimControl::streamsStarted(); ++i) {
        started = SimControl::streamsStarted();
        QTest::qWait(200 * kSanitizerSlowdown);
    }
    return started;
}

} // namespace

// Back on the page the read of the wall changes only what changed: with the
// windows' video shown, every window the read shows as it was keeps its
// widget and its live stream; the simulator opens no stream again.
TEST_F(WallCycleTest, AReturnToThePageKeepsEveryLiveStream)
{
    OpenHall();
    PressTool("BackDisplay");
    ASSERT_TRUE(m_page->IsBackDisplay());
    std::vector<QPointer<QObject>> windows;
    for (int screen = 0; screen < Canvas()->GetScreenCount(); ++screen)
        for (int window : Canvas()->GetAllWindowIndexs(screen))
            windows.emplace_back(Canvas()->GetWindowObject(screen, window));
    ASSERT_EQ(windows.size(), 6u);
    // Every window plays before the operator leaves (on a slow run the page
    // asks for the streams one by one, a fraction of a second apart).
    ASSERT_TRUE(WaitFor([] { return SimControl::streamCount() == 6; })) << "not every window plays its video";
    const int started = SettledStreamsStarted();
    const int streams = SimControl::streamCount();

    TestSupport::QueuedSignalSpy reads(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    m_host->hide();
    QTest::qWait(20);
    m_host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    ASSERT_TRUE(WaitFor([&] { return reads.count() >= 1 && m_page->IsReady() && Canvas()->Order()->Pending() == 0; }))
        << "the return read nothing";
    EXPECT_EQ(SettledStreamsStarted(), started) << "streams opened again";
    EXPECT_EQ(SimControl::streamCount(), streams);
    for (const QPointer<QObject>& window : windows)
        EXPECT_FALSE(window.isNull()) << "a window was drawn anew";
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6);
}

// Back on the page, the operator presses a window of the split bottom-left
// block before the return's read answers and lets go after it: the click
// chooses the window (a split block's window is chosen as the button comes up).
TEST_F(ReturnToThePage, AClickAcrossTheReadChoosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(ReturnWithTheReadHeld());

    const int block = Canvas()->FindScreenIndex("hall-bl");
    ASSERT_GE(block, 0);
    const int index = Canvas()->FindWindowIndex(block, 2);
    ASSERT_GE(index, 0);
    QPointer<QMdiSubWindow> pressed = CanvasDriver::WindowWidget(Canvas(), block, index);
    ASSERT_FALSE(pressed.isNull());
    const QPoint middle = pressed->rect().center();
    const QPoint inArea = pressed->geometry().center();
    QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, middle);

    TestSupport::QueuedSignalSpy reads(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    SimControl::releaseCalls("VQNET_GetMonitorWallScene");
    ASSERT_TRUE(WaitFor([&] { return reads.count() >= 1 && m_page->IsReady(); })) << "the read did not answer";
    QTest::qWait(50);
    if (pressed)
        QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, middle);
    else
        QTest::mouseRelease(CanvasDriver::ScreenArea(Canvas(), block)->viewport(), Qt::LeftButton, Qt::NoModifier,
                            inArea);
    EXPECT_TRUE(WaitFor(
        [&] {
            const int shown = Canvas()->FindWindowIndex(block, 2);
            return Canvas()->GetSelectedScreenIndex() == block && Canvas()->GetSelectedWindowIndexs().contains(shown);
        },
        2000))
        << "the click was lost";
}
