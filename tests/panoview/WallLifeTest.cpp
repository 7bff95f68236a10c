// The wall life cycle on the simulated default world.
#include "PageFixture.h"

#include "canvas/QTvWallOperateWidget.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <formkit/base/NxKitTime.h>
#include <foundation/EventBus.h>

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
    long long UniqueIdOf(long deviceId)
    {
        auto device = m_devices->FindDevice(deviceId).lock();
        return device ? device->GetUniqueId() : 0;
    }
};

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

TEST_F(WallCycleTest, AHeldAnswerEndsAtTheTimeOutAndStillShowsWhenLate)
{
    OpenHall();
    NXGUI::SetKitTimeScale(0.001);
    SimControl::holdCalls("VQNET_GetDevConfig", false, "decoder-hall");
    // The busy indicator runs its own loop until the time-out ends it.
    QTest::mouseClick(HallNav(1)->Button(), Qt::LeftButton);
    NXGUI::SetKitTimeScale(1.0);
    EXPECT_TRUE(m_page->IsReady()) << "the time-out ended the request";
    EXPECT_EQ(m_page->ShownWallId(), 0);
    // A press while pending is undone; here nothing is pending any more, so the
    // press of the first wall is taken as a new request after the late answer.
    SimControl::releaseCalls("VQNET_GetDevConfig");
    ASSERT_TRUE(WaitFor([this] { return m_page->ShownWallId() == 1; })) << "the late answer shows";
    EXPECT_EQ(Canvas()->GetScreenCount(), 9);
}

TEST_F(WallCycleTest, AFailedLoadDropsTheWallAndShowsTheNext)
{
    OpenHall();
    SimControl::failCall("VQNET_GetDevConfig", 1, 1, "decoder-hall");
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
    OpenPage();
    ASSERT_TRUE(m_devices->AddDevice("City platform", kCityIp, 443, "system", "platform123", 4));
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(m_devices->AddDevice("Hall decoder", kHallIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 3; }));
    const long platform = m_page->ShownDeviceId();
    ASSERT_EQ(platform, DeviceIdOf(kCityIp));
    if (Canvas()->GetTotalWindowCount() == 0) {
        // A window to lose: opened on the platform's first screen.
        Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
        auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
        ASSERT_NE(tvWall, nullptr);
        const QByteArray screen = Canvas()->GetScreenUserData(0).toString().toLocal8Bit();
        tvWall->openWindow(platform, screen.constData(), 0, {}, {Panolink::TVWallRect_t{0, 0, 4096, 4096}});
        ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() > 0; }));
    }
    Panolink::ITVWall::GetTvWallUpdateStatus modified;
    modified.deviceId = platform;
    modified.tvWallId = m_page->ShownWallId();
    modified.update = true;
    m_bus->GetEventBus()->Publish(modified);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsModified(); }));
    m_hall = DeviceIdOf(kHallIp);
    m_boxes.PushAnswer(NXGUI::NxMessageBox::Cancel);
    QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton);
    EXPECT_EQ(m_boxes.Texts().last(),
              "The current configuration has been modified. Do you want to discard saving the configuration?");
    EXPECT_EQ(m_page->ShownDeviceId(), platform);
    EXPECT_FALSE(HallNav(0)->Button()->isChecked());
    m_boxes.PushAnswer(NXGUI::NxMessageBox::Ok);
    QTest::mouseClick(HallNav(0)->Button(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady() && m_page->ShownDeviceId() == m_hall; }));
    EXPECT_FALSE(m_page->IsModified());
}
