// The canvas's window operations and sources on the hall decoder's 2x2 wall
// (hall-top: two windows in a free layout over two cells; hall-bl: four
// windows, split mode 4; hall-br: empty), driven by real events, on both
// roads: outside scene preview the device's answer changes the canvas; in
// scene preview only the canvas and the registry change.
#include "CanvasDriver.h"
#include "PageFixture.h"

#include "canvas/QTvWallManager.h"
#include "canvas/WallUnits.h"
#include "channellist/ChannelListWidget.h"
#include "dragdrop/LiveObjects.h"
#include "map/QTvWallMapWidget.h"
#include "map/TVWallEagleEye.h"
#include "page/QTvWallWidget.h"

#include "popups/OpenWidgetDialog.h"

#include <ModalDriver.h>
#include <services/devicemgr/IDevice.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqWallTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

using velmora::sim::SimControl;
using namespace CanvasDriver;

namespace {

constexpr char kEastIp[] = "192.168.10.31";

class CanvasOperationsTest : public PageFixture {
public:
    void SetUp() override
    {
        PageFixture::SetUp();
        OpenHall();
        m_tree = std::make_unique<TestTree>();
    }
    void TearDown() override
    {
        m_tree.reset();
        PageFixture::TearDown();
    }
    int Screen(const char* block) { return Canvas()->FindScreenIndex(block); }
    int Windows(const char* block) { return Canvas()->GetWindowCount(Screen(block)); }
    QJsonObject Block(const char* block) { return HallBlock(block); }
    int DeviceWindows(const char* block) { return Block(block).value("windows").toArray().size(); }
    Panolink::WindowSource_t Source(const char* block, int windowId)
    {
        Panolink::WindowSource_t source;
        m_page->WindowRegistry()->GetWindowSource(m_hall, block, windowId, source);
        return source;
    }
    int WindowIdAt(const char* block, int index)
    {
        return Canvas()->GetWindowUserData(Screen(block), index).toInt();
    }
    QPoint ScreenCentre(const char* block) { return ScreenArea(Canvas(), Screen(block))->viewport()->rect().center(); }
    void EnterScenePreview()
    {
        m_page->OnRealTvBtnClicked();
        ASSERT_TRUE(m_page->IsScenePreview());
        QTest::qWait(50);
    }
    bool Toasted(const char* text)
    {
        return WaitFor([&] { return m_toasts.Texts().contains(QString::fromUtf8(text)); }, 3000);
    }

    std::unique_ptr<TestTree> m_tree;
};

TEST_F(CanvasOperationsTest, AChannelDroppedOnAnEmptyScreenOpensAWindowThatTakesIt)
{
    m_tree->Choose(m_tree->AddChannel(m_hall, 3));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnScreen(Canvas(), Screen("hall-br"), ScreenCentre("hall-br"), mime.get()));
    // Nothing on the canvas before the device answers.
    EXPECT_EQ(Windows("hall-br"), 0);
    ASSERT_TRUE(WaitFor([&] { return Windows("hall-br") == 1; }));
    const int id = WindowIdAt("hall-br", 0);
    ASSERT_TRUE(WaitFor([&] { return Source("hall-br", id).channelB == 3; }));
    EXPECT_EQ(Source("hall-br", id).device.address, kHallIp);
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    EXPECT_EQ(Block("hall-br").value("windows").toArray().at(0).toObject().value("source").toObject()
                  .value("channel").toInt(),
              3);
}

// A window filling the bottom-right screen: its bottom-right corner, where the
// wall's is, takes the operator's drag, and the eagle eye beside it still opens.
TEST_F(CanvasOperationsTest, TheWallsBottomRightCornerTakesADragAndTheEagleEyeStaysReachable)
{
    m_tree->Choose(m_tree->AddChannel(m_hall, 3));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnScreen(Canvas(), Screen("hall-br"), ScreenCentre("hall-br"), mime.get()));
    ASSERT_TRUE(WaitFor([&] { return Windows("hall-br") == 1; }));
    const auto heldRect = [&] {
        return Block("hall-br").value("windows").toArray().at(0).toObject().value("rect").toArray();
    };
    ASSERT_EQ(heldRect(), (QJsonArray{0, 0, 8192, 8192})) << "the window fills the screen";
    QMdiSubWindow* window = WindowWidget(Canvas(), Screen("hall-br"), 0);
    ASSERT_NE(window, nullptr);
    TVWallEagleEye* eye = m_page->Form().pTvWallMapWidget->EagleEye();
    ASSERT_TRUE(eye->isVisible());

    // Whatever lies under the mouse there gets the press.
    QWidget* top = window->window();
    const auto widgetAt = [top](const QPoint& global) { return top->childAt(top->mapFromGlobal(global)); };
    const QPoint corner = window->mapToGlobal(window->rect().bottomRight() - QPoint(2, 2));
    QWidget* under = widgetAt(corner);
    ASSERT_NE(under, nullptr);
    ASSERT_FALSE(under == eye || eye->isAncestorOf(under)) << "the eagle eye covers the corner";
    const QPoint from = under->mapFromGlobal(corner);
    // (The moves go to it as the window system hands them on, with the button held:
    // the page lies partly outside the headless screen, where no cursor goes.)
    QTest::mousePress(under, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from - QPoint(15, 15) * step;
        QMouseEvent move(QEvent::MouseMove, at, under->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(under, &move);
    }
    QTest::mouseRelease(under, Qt::LeftButton, Qt::NoModifier, from - QPoint(60, 60));
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray rect = heldRect();
        return rect.at(0).toInt() == 0 && rect.at(1).toInt() == 0 && rect.at(2).toInt() < 8192 &&
               rect.at(3).toInt() < 8192;
    })) << SimControl::wallsJson("decoder-hall");

    const QPoint button = eye->mapToGlobal(QPoint(5, 5));
    ASSERT_EQ(widgetAt(button), eye);
    QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(eye->IsCollapsed());
}

TEST_F(CanvasOperationsTest, ADropOpenRefusedForTheLimitIsForgottenWithItsRequest)
{
    SimControl::failCall("VQNET_OperateSplit", VQ_ERR_WINDOW_LIMIT, 1, "decoder-hall");
    m_tree->Choose(m_tree->AddChannel(m_hall, 3));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnScreen(Canvas(), Screen("hall-br"), ScreenCentre("hall-br"), mime.get()));
    ASSERT_TRUE(Toasted("The number of open windows has reached the upper limit!"));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->PendingDrops() == 0; }));
    // The next window opened for another reason gets no source.
    Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
    auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    tvWall->openWindow(m_hall, "hall-br", 0, {}, {Panolink::TVWallRect_t{0, 0, 4096, 4096}});
    ASSERT_TRUE(WaitFor([&] { return Windows("hall-br") == 1; }));
    QTest::qWait(100);
    EXPECT_FALSE(Source("hall-br", WindowIdAt("hall-br", 0)).enabled);
}

TEST_F(CanvasOperationsTest, AFullScreenRefusesADropAndASplitBeyondItsCapability)
{
    m_tree->Choose(m_tree->AddChannel(m_hall, 3));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    DropOnScreen(Canvas(), Screen("hall-bl"), QPoint(1, 1), mime.get());
    EXPECT_TRUE(Toasted("The number of open windows has reached the upper limit!"));
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    ChooseWindowMenuItem(Canvas(), Screen("hall-bl"), 0, QTvWallOperateWidget::MenuSplit4);
    EXPECT_TRUE(Toasted("Split failed! Exceeding the Split capability!"));
    QTest::qWait(100);
    EXPECT_EQ(DeviceWindows("hall-bl"), 4);
    EXPECT_EQ(Windows("hall-bl"), 4);
}

// Drops at the left edge, inside, and on or past the last cell boundary of
// hall-top (two cells wide), in scene preview: the new window's cell.
struct DropColumnCase {
    double x;     // fraction of the screen's width
    int leftUnit; // the new window's left edge in 0..8192
};

void PrintTo(const DropColumnCase& c, std::ostream* os)
{
    *os << "at " << c.x << " of the width";
}

class DropColumns : public CanvasOperationsTest, public ::testing::WithParamInterface<DropColumnCase> {};

TEST_P(DropColumns, LandInTheCellUnderThePoint)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    const int before = Windows("hall-top");
    m_tree->Choose(m_tree->AddChannel(m_hall, 5));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    QWidget* viewport = ScreenArea(Canvas(), screen)->viewport();
    const QPoint pos(static_cast<int>(GetParam().x * viewport->width()), viewport->height() / 2);
    ASSERT_TRUE(DropOnScreen(Canvas(), screen, pos, mime.get()));
    ASSERT_EQ(Windows("hall-top"), before + 1);
    NXGUI::StructScaleRect scale;
    Canvas()->GetWindowScale(screen, before, scale);
    EXPECT_EQ(static_cast<int>(scale.dLeft * 8192 + 0.5), GetParam().leftUnit);
    EXPECT_EQ(static_cast<int>(scale.dRight * 8192 + 0.5), GetParam().leftUnit + 4096);
    // The dropped channel went to the new window, locally.
    EXPECT_EQ(Source("hall-top", WindowIdAt("hall-top", before)).channelB, 5);
    EXPECT_EQ(DeviceWindows("hall-top"), 2);
}

INSTANTIATE_TEST_SUITE_P(EdgesAndInside, DropColumns,
                         ::testing::Values(DropColumnCase{0.0, 0}, DropColumnCase{0.3, 0}, DropColumnCase{0.7, 4096},
                                           DropColumnCase{0.9999, 4096}, DropColumnCase{1.0, 4096}));

TEST_F(CanvasOperationsTest, ScenePreviewNumbersNewWindowsWithTheSmallestFreeIds)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    // Close window 0 on the canvas (its title close button), leaving 1.
    ASSERT_TRUE(ClickTitleButton(Canvas(), screen, Canvas()->FindWindowIndex(screen, 0), "pWindowCloseBtn"));
    ASSERT_EQ(Windows("hall-top"), 1);
    EXPECT_EQ(DeviceWindows("hall-top"), 2); // nothing sent
    Canvas()->RequestOpenWindows(screen, {NXGUI::StructScaleRect(0, 0, 0.5, 0.5, true),
                                          NXGUI::StructScaleRect(0, 0.5, 0.5, 1, true)});
    std::vector<Panolink::TVWallScene_t> scenes;
    Canvas()->GetCurrentScene(scenes);
    std::vector<int> ids;
    for (const auto& scene : scenes)
        if (scene.compositeId == "hall-top")
            for (const auto& window : scene.windows)
                ids.push_back(window.windowId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
}

TEST_F(CanvasOperationsTest, CloseOutsidePreviewWaitsForTheDevice)
{
    const int screen = Screen("hall-top");
    SimControl::holdCalls("VQNET_CloseSplitWindow", false, "decoder-hall");
    ASSERT_TRUE(ClickTitleButton(Canvas(), screen, 0, "pWindowCloseBtn"));
    ASSERT_TRUE(WaitHeld("VQNET_CloseSplitWindow"));
    QTest::qWait(50);
    EXPECT_EQ(Windows("hall-top"), 2);
    SimControl::releaseCalls("VQNET_CloseSplitWindow");
    ASSERT_TRUE(WaitFor([&] { return Windows("hall-top") == 1; }));
    EXPECT_EQ(DeviceWindows("hall-top"), 1);
}

TEST_F(CanvasOperationsTest, AMoveInScenePreviewChangesOnlyTheCanvas)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    const QJsonArray before = Block("hall-top").value("windows").toArray();
    NXGUI::StructScaleRect was;
    Canvas()->GetWindowScale(screen, 0, was);
    // Window 0 fills the screen's height: it moves sideways.
    DragWindow(Canvas(), screen, 0, QPoint(40, 0));
    NXGUI::StructScaleRect now;
    Canvas()->GetWindowScale(screen, 0, now);
    EXPECT_GT(now.dLeft, was.dLeft);
    QTest::qWait(150);
    EXPECT_EQ(Block("hall-top").value("windows").toArray(), before);
}

TEST_F(CanvasOperationsTest, AMoveOnTheWallIsSentAndMirroredFromTheAnswer)
{
    const int screen = Screen("hall-top");
    DragWindow(Canvas(), screen, 0, QPoint(40, 0));
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray rect = Block("hall-top").value("windows").toArray().at(0).toObject().value("rect").toArray();
        return rect.at(0).toInt() > 0;
    })) << SimControl::wallsJson("decoder-hall");
    const QJsonArray rect = Block("hall-top").value("windows").toArray().at(0).toObject().value("rect").toArray();
    NXGUI::StructScaleRect scale;
    ASSERT_TRUE(WaitFor([&] {
        Canvas()->GetWindowScale(screen, Canvas()->FindWindowIndex(screen, 0), scale);
        return static_cast<int>(scale.dLeft * 8192 + 0.5) == rect.at(0).toInt();
    }));
}

// Wherever within a unit the mouse leaves a moved window, the scene the page
// reads back from the canvas (what a saved plan holds) is what the decoder holds.
class MoveFractions : public CanvasOperationsTest, public ::testing::WithParamInterface<double> {};

TEST_P(MoveFractions, TheSceneReadBackHoldsWhatTheDecoderHolds)
{
    const int screen = Screen("hall-top");
    const int index = Canvas()->FindWindowIndex(screen, 0);
    NXGUI::StructScaleRect scale;
    ASSERT_TRUE(Canvas()->GetWindowScale(screen, index, scale));
    const double shift = (300 + GetParam()) / 8192.0;
    scale.dLeft += shift;
    scale.dRight -= 1000 / 8192.0;
    // As the screen commits a drag: the window takes it and reports it.
    ASSERT_TRUE(Canvas()->SetWindowScale(screen, index, scale));
    QJsonArray held;
    ASSERT_TRUE(WaitFor([&] {
        for (const QJsonValue& w : Block("hall-top").value("windows").toArray())
            if (w.toObject().value("id").toInt() == 0)
                held = w.toObject().value("rect").toArray();
        return held.at(0).toInt() >= 300;
    })) << SimControl::wallsJson("decoder-hall");
    std::vector<Panolink::TVWallScene_t> scenes;
    Canvas()->GetCurrentScene(scenes);
    const auto top = std::find_if(scenes.begin(), scenes.end(), [](const auto& s) { return s.compositeId == "hall-top"; });
    ASSERT_NE(top, scenes.end());
    const auto window = std::find_if(top->windows.begin(), top->windows.end(), [](const auto& w) { return w.windowId == 0; });
    ASSERT_NE(window, top->windows.end());
    EXPECT_EQ((QJsonArray{window->rect.left, window->rect.top, window->rect.right, window->rect.bottom}), held);
}

INSTANTIATE_TEST_SUITE_P(Units, MoveFractions, ::testing::Values(0.21, 0.79));

// Title buttons in scene preview only turn on the canvas.
struct ToggleCase {
    const char* button;
    bool (NXGUI::NxTVWallOperateWnd::*status)(int, int) const;
};

void PrintTo(const ToggleCase& c, std::ostream* os)
{
    *os << c.button;
}

class PreviewToggles : public CanvasOperationsTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(PreviewToggles, TurnTheButtonAndSendNothing)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    const QJsonArray before = Block("hall-top").value("windows").toArray();
    ASSERT_TRUE(ClickTitleButton(Canvas(), screen, 0, GetParam().button));
    EXPECT_TRUE((Canvas()->*GetParam().status)(screen, 0));
    QTest::qWait(150);
    EXPECT_EQ(Block("hall-top").value("windows").toArray(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PreviewToggles,
    ::testing::Values(ToggleCase{"pWindowUnLockBtn", &NXGUI::NxTVWallOperateWnd::GetWindowLockBtnStatus},
                      ToggleCase{"pWindowVolumeOffBtn", &NXGUI::NxTVWallOperateWnd::GetWindowVolumeBtnStatus},
                      ToggleCase{"pWindowDockOffBtn", &NXGUI::NxTVWallOperateWnd::GetWindowDockBtnStatus}));

// Title-bar switches on the wall turn only with the decoder's answer. The
// title bar has no meeting-mode button: the facade's signal stands for it.
struct WallToggleCase {
    const char* button; // null: the meeting-mode signal
    int window;
    bool (NXGUI::NxTVWallOperateWnd::*status)(int, int) const;
    const char* field; // the window's flag on the decoder
};

void PrintTo(const WallToggleCase& c, std::ostream* os)
{
    *os << c.field;
}

class WallToggles : public CanvasOperationsTest, public ::testing::WithParamInterface<WallToggleCase> {};

TEST_P(WallToggles, TurnWithTheAnswer)
{
    const WallToggleCase& c = GetParam();
    const int screen = Screen("hall-top");
    if (c.button) {
        ASSERT_TRUE(ClickTitleButton(Canvas(), screen, c.window, c.button));
    } else {
        emit Canvas()->SignalWindowMeetingBtnClicked(screen, c.window);
        EXPECT_FALSE((Canvas()->*c.status)(screen, c.window)) << "not before the answer";
    }
    ASSERT_TRUE(WaitFor([&] { return (Canvas()->*c.status)(screen, c.window); }));
    EXPECT_TRUE(Block("hall-top").value("windows").toArray().at(c.window).toObject().value(c.field).toBool());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, WallToggles,
    ::testing::Values(
        WallToggleCase{"pWindowUnLockBtn", 0, &NXGUI::NxTVWallOperateWnd::GetWindowLockBtnStatus, "locked"},
        WallToggleCase{"pWindowVolumeOffBtn", 1, &NXGUI::NxTVWallOperateWnd::GetWindowVolumeBtnStatus, "audio"},
        WallToggleCase{nullptr, 0, &NXGUI::NxTVWallOperateWnd::GetWindowMeetingBtnStatus, "meeting"},
        WallToggleCase{"pWindowDockOffBtn", 1, &NXGUI::NxTVWallOperateWnd::GetWindowDockBtnStatus, "docked"}),
    [](const ::testing::TestParamInfo<WallToggleCase>& info) { return std::string(info.param.field); });

TEST_F(CanvasOperationsTest, PressingALowerWindowRaisesItOnTheWall)
{
    const int screen = Screen("hall-top");
    const int lower = Canvas()->FindWindowIndex(screen, 0);
    const int upper = Canvas()->FindWindowIndex(screen, 1);
    ASSERT_LT(Canvas()->GetWindowZValue(screen, lower), Canvas()->GetWindowZValue(screen, upper));
    QMdiSubWindow* sub = WindowWidget(Canvas(), screen, lower);
    ASSERT_TRUE(sub);
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    EXPECT_GT(Canvas()->GetWindowZValue(screen, lower), Canvas()->GetWindowZValue(screen, upper));
    auto zOf = [&](int id) {
        for (const QJsonValue& w : Block("hall-top").value("windows").toArray())
            if (w.toObject().value("id").toInt() == id)
                return w.toObject().value("zOrder").toInt();
        return -1;
    };
    ASSERT_TRUE(WaitFor([&] { return zOf(0) > zOf(1); }));
    // The device's order, applied without restacking, keeps the window on top.
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowZValue(screen, lower) == zOf(0); }));
    EXPECT_GT(Canvas()->GetWindowZValue(screen, lower), Canvas()->GetWindowZValue(screen, upper));
}

// hall-top's second window (its first one's title bar lies under the hall's
// caption, which stays above the windows).
TEST_F(CanvasOperationsTest, TheTourButtonOnTheWallStartsTheWindowsTour)
{
    const int screen = Screen("hall-top");
    const int index = Canvas()->FindWindowIndex(screen, 1);
    m_tree->Choose(m_tree->AddDevice(m_hall, {4, 5}));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnWindow(Canvas(), screen, index, mime.get()));
    auto window = [&] {
        for (const QJsonValue& w : Block("hall-top").value("windows").toArray())
            if (w.toObject().value("id").toInt() == 1)
                return w.toObject();
        return QJsonObject();
    };
    auto tourChannels = [&] {
        std::set<int> channels;
        for (const QJsonValue& entry : window().value("tour").toArray())
            channels.insert(entry.toObject().value("channel").toInt());
        return channels;
    };
    ASSERT_TRUE(WaitFor([&] { return tourChannels() == std::set<int>{4, 5}; }));
    ASSERT_TRUE(ClickTitleButton(Canvas(), screen, index, "pWindowCircleOffBtn"));
    // The button and the registry turn at once.
    EXPECT_TRUE(Canvas()->GetWindowTourBtnStatus(screen, index));
    EXPECT_TRUE(m_page->WindowRegistry()->IsWindowTouring(m_hall, "hall-top", 1));
    ASSERT_TRUE(WaitFor([&] { return window().value("touring").toBool(); }));
    // The decoder steps through both channels.
    std::set<int> shown;
    ASSERT_TRUE(WaitFor([&] {
        shown.insert(window().value("source").toObject().value("channel").toInt());
        return shown == std::set<int>{4, 5};
    }));
    ASSERT_TRUE(ClickTitleButton(Canvas(), screen, index, "pWindowCircleOnBtn"));
    EXPECT_FALSE(Canvas()->GetWindowTourBtnStatus(screen, index));
    EXPECT_FALSE(m_page->WindowRegistry()->IsWindowTouring(m_hall, "hall-top", 1));
    ASSERT_TRUE(WaitFor([&] { return !window().value("touring").toBool(); }));
}

// A logged-out device keeps its channels in the trees: a drop of one opens
// nothing, and says why.
TEST_F(CanvasOperationsTest, AChannelOfAnOfflineDeviceOpensNoWindow)
{
    ASSERT_TRUE(m_devices->AddDevice("East recorder", kEastIp, 37777, "admin", "admin123", 0));
    ASSERT_TRUE(WaitFor([&] { return DeviceIdOf(kEastIp) > 0; }));
    const long east = DeviceIdOf(kEastIp);
    auto device = m_devices->FindDevice(east).lock();
    ASSERT_TRUE(device);
    ASSERT_TRUE(m_devices->LogoutDevice(device->GetUniqueId()));
    ASSERT_FALSE(device->IsOnline());
    device.reset();
    m_tree->Choose(m_tree->AddChannel(east, 1));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    EXPECT_FALSE(DropOnScreen(Canvas(), Screen("hall-br"), ScreenCentre("hall-br"), mime.get()));
    EXPECT_TRUE(Toasted("The dropped source cannot be shown: its device is not online!"));
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    QTest::qWait(150);
    EXPECT_EQ(DeviceWindows("hall-br"), 0);
    EXPECT_EQ(Windows("hall-br"), 0);
}

TEST_F(CanvasOperationsTest, ALockedWindowRefusesToDock)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    Canvas()->SetWindowLockBtn(screen, 0, true);
    Canvas()->OnWindowDockBtnClicked(screen, 0);
    EXPECT_TRUE(Toasted("Window locked!"));
    EXPECT_FALSE(Canvas()->GetWindowDockBtnStatus(screen, 0));
}

TEST_F(CanvasOperationsTest, GridWindowsOfAScreenRelayNoTitleButtons)
{
    // hall-bl is split into four: its windows are not moved or closed by their title.
    EnterScenePreview();
    ClickTitleButton(Canvas(), Screen("hall-bl"), 0, "pWindowCloseBtn");
    EXPECT_EQ(Windows("hall-bl"), 4);
}

TEST_F(CanvasOperationsTest, SplittingAWindowIntoThreeByThreeReplacesIt)
{
    // hall-br takes any number of windows (free layout): one window, then a 3x3 split.
    Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
    auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    tvWall->openWindow(m_hall, "hall-br", 0, {}, {Panolink::TVWallRect_t{0, 0, 8192, 8192}});
    ASSERT_TRUE(WaitFor([&] { return Windows("hall-br") == 1; }));
    ChooseWindowMenuItem(Canvas(), Screen("hall-br"), 0, QTvWallOperateWidget::MenuSplit9);
    ASSERT_TRUE(WaitFor([&] { return DeviceWindows("hall-br") == 9; })) << SimControl::wallsJson("decoder-hall");
    ASSERT_TRUE(WaitFor([&] { return Windows("hall-br") == 9; })) << Windows("hall-br");
    EXPECT_EQ(DeviceWindows("hall-br"), 9);
}

// The menu's splits of a window filling hall-br, in scene preview: the
// window gives way to that many equal windows covering its place.
struct SplitCase {
    int item;
    int side;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << "item " << c.item << ", side " << c.side;
}

class Splits : public CanvasOperationsTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(Splits, ReplaceTheWindowByEqualCells)
{
    EnterScenePreview();
    const int screen = Screen("hall-br");
    Canvas()->RequestOpenWindows(screen, {NXGUI::StructScaleRect(0, 0, 1, 1, true)});
    ASSERT_EQ(Windows("hall-br"), 1);
    ChooseWindowMenuItem(Canvas(), screen, 0, GetParam().item);
    const int side = GetParam().side;
    ASSERT_EQ(Windows("hall-br"), side * side);
    double area = 0;
    for (int index : Canvas()->GetAllWindowIndexs(screen)) {
        NXGUI::StructScaleRect scale;
        Canvas()->GetWindowScale(screen, index, scale);
        EXPECT_NEAR(scale.dRight - scale.dLeft, 1.0 / side, 1e-3);
        area += (scale.dRight - scale.dLeft) * (scale.dBottom - scale.dTop);
    }
    EXPECT_NEAR(area, 1.0, 1e-3);
    EXPECT_EQ(DeviceWindows("hall-br"), 0);
}

INSTANTIATE_TEST_SUITE_P(MenuRows, Splits,
                         ::testing::Values(SplitCase{QTvWallOperateWidget::MenuSplit4, 2},
                                           SplitCase{QTvWallOperateWidget::MenuSplit9, 3},
                                           SplitCase{QTvWallOperateWidget::MenuSplit16, 4},
                                           SplitCase{QTvWallOperateWidget::MenuSplit25, 5},
                                           SplitCase{QTvWallOperateWidget::MenuSplit36, 6}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             return "Side" + std::to_string(info.param.side);
                         });

TEST_F(CanvasOperationsTest, MxNTwoByThreeSplitsAWindowIntoTwoRowsOfThree)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    ModalDriver::WhenModal([](QWidget* dialog) {
        auto* rows = dialog->findChildren<QLineEdit*>().value(0);
        auto* cols = dialog->findChildren<QLineEdit*>().value(1);
        rows->setText("2");
        cols->setText("3");
        auto* ok = qobject_cast<OpenWidgetDialog*>(dialog)->OkButton();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ChooseWindowMenuItem(Canvas(), screen, 0, QTvWallOperateWidget::MenuSplitMxN);
    ASSERT_EQ(Windows("hall-top"), 7);
    std::set<std::pair<int, int>> corners;
    for (int index : Canvas()->GetAllWindowIndexs(screen)) {
        NXGUI::StructScaleRect scale;
        Canvas()->GetWindowScale(screen, index, scale);
        if (scale.dRight <= 0.5 + 1e-9)
            corners.insert({static_cast<int>(scale.dLeft * 8192 + 0.5), static_cast<int>(scale.dTop * 8192 + 0.5)});
    }
    EXPECT_EQ(corners.size(), 6u);
    EXPECT_TRUE(corners.count({0, 4096}));
    EXPECT_TRUE(corners.count({2731, 0}));
}

TEST_F(CanvasOperationsTest, MxNOneByOneDoesNothing)
{
    EnterScenePreview();
    ModalDriver::WhenModal([](QWidget* dialog) {
        dialog->findChildren<QLineEdit*>().value(0)->setText("1");
        dialog->findChildren<QLineEdit*>().value(1)->setText("1");
        QTest::mouseClick(qobject_cast<OpenWidgetDialog*>(dialog)->OkButton(), Qt::LeftButton);
    });
    ChooseWindowMenuItem(Canvas(), Screen("hall-top"), 0, QTvWallOperateWidget::MenuSplitMxN);
    EXPECT_EQ(Windows("hall-top"), 2);
}

TEST_F(CanvasOperationsTest, TheMenuOffersItsRowsByDeviceClassAndSource)
{
    const auto rows = WindowMenuRows(Canvas(), Screen("hall-top"), 0);
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& [number, enabled] : rows)
        EXPECT_TRUE(enabled) << number;
    // A window without a source: "Close Channel" and "Channel List" disabled.
    std::unique_ptr<QMenu> menu(Canvas()->BuildWindowMenu(false, false));
    for (QAction* action : menu->actions()) {
        const int number = action->data().toInt();
        EXPECT_EQ(action->isEnabled(), number != QTvWallOperateWidget::MenuCloseChannel &&
                                           number != QTvWallOperateWidget::MenuChannelList)
            << number;
    }
    // A platform: eight rows, no "Window Infomation" and no "Bottom".
    std::unique_ptr<QMenu> platform(Canvas()->BuildWindowMenu(true, true));
    std::vector<int> numbers;
    for (QAction* action : platform->actions())
        numbers.push_back(action->data().toInt());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
}

TEST_F(CanvasOperationsTest, ChannelListShowsTheWindowsTourWithItsChannelNames)
{
    const int screen = Screen("hall-bl");
    std::vector<Panolink::WindowSource_t> tour(2);
    ASSERT_TRUE(Canvas()->BuildSourceFromChannel(m_hall, 1, tour[0]));
    ASSERT_TRUE(Canvas()->BuildSourceFromChannel(m_hall, 2, tour[1]));
    // The tour is the decoder's, written by another client: the page shows it
    // once the decoder's answer is in. Written into the page's registry
    // instead, it would be replaced by the answer to the page's own read of
    // the window's tour when the hall opened, should that come in later.
    const int windowId = WindowIdAt("hall-bl", 0);
    Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
    auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    ASSERT_NE(tvWall, nullptr);
    tvWall->setWindowTour(m_hall, "hall-bl", windowId, tour, false);
    ASSERT_TRUE(WaitFor([&] {
        std::vector<Panolink::WindowSource_t> listed;
        m_page->WindowRegistry()->GetWindowTourSources(m_hall, "hall-bl", windowId, listed);
        return listed.size() == tour.size();
    }));
    std::vector<Panolink::WindowSource_t> shown;
    ModalDriver::WhenModal([&](QWidget* dialog) {
        if (auto* editor = dialog->findChild<ChannelListWidget*>())
            shown = editor->sources();
        dialog->close();
    });
    ChooseWindowMenuItem(Canvas(), screen, 0, QTvWallOperateWidget::MenuChannelList);
    ASSERT_EQ(shown.size(), 2u);
    DeviceMgr::SDKDeviceMgrSvr devices(m_bus->GetContext());
    auto hall = devices.FindDevice(m_hall).lock();
    ASSERT_TRUE(hall);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].channelB, tour[i].channelB);
        EXPECT_EQ(QString::fromStdString(shown[i].device.deviceName),
                  QTvWallOperateWidget::ChannelNameOf(*hall, tour[i].channelB));
    }
}

TEST_F(CanvasOperationsTest, BottomInScenePreviewOnlyLowersTheWindowOnTheCanvas)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    const QJsonArray before = Block("hall-top").value("windows").toArray();
    const int index = Canvas()->FindWindowIndex(screen, 1);
    const int other = Canvas()->FindWindowIndex(screen, 0);
    ASSERT_GT(Canvas()->GetWindowZValue(screen, index), Canvas()->GetWindowZValue(screen, other));
    ChooseWindowMenuItem(Canvas(), screen, index, QTvWallOperateWidget::MenuBottom);
    EXPECT_EQ(Canvas()->GetWindowZValue(screen, index), 0);
    QTest::qWait(100);
    EXPECT_EQ(Block("hall-top").value("windows").toArray(), before);
}

namespace {

// A window of hall-bl closed by the decoder's answer while the menu of its
// window 2 is open.
struct ClosedWhileOpen {
    const char* name;
    int closed;
};

void PrintTo(const ClosedWhileOpen& closed, std::ostream* os)
{
    *os << closed.name;
}

class MenuWhileAnswers : public CanvasOperationsTest, public ::testing::WithParamInterface<ClosedWhileOpen> {};

} // namespace

// The window menu runs its own loop, in which answers close windows and the
// indexes of the others shift. "Close Channel" clears the source of the
// window the menu was opened on, found again by its id, and of no other; when
// that window itself went, nothing is sent.
TEST_P(MenuWhileAnswers, CloseChannelActsOnTheMenusOwnWindow)
{
    const int screen = Screen("hall-bl");
    ASSERT_EQ(Windows("hall-bl"), 4);
    ASSERT_EQ(WindowIdAt("hall-bl", 2), 2);
    Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
    auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    ASSERT_NE(tvWall, nullptr);
    const int closed = GetParam().closed;
    ChooseWindowMenuItem(Canvas(), screen, 2, QTvWallOperateWidget::MenuCloseChannel, [&] {
        tvWall->closeWindow(m_hall, "hall-bl", closed);
        WaitFor([&] { return Windows("hall-bl") == 3; });
    });
    ASSERT_EQ(Windows("hall-bl"), 3);
    auto sourceOn = [this](int windowId) {
        for (const QJsonValue& window : Block("hall-bl").value("windows").toArray())
            if (window.toObject().value("id").toInt() == windowId)
                return window.toObject().value("source").toObject().value("enabled").toBool();
        return false;
    };
    if (closed != 2) {
        ASSERT_TRUE(WaitFor([&] { return !sourceOn(2); })) << SimControl::wallsJson("decoder-hall");
    } else {
        QTest::qWait(200);
    }
    for (int id : {0, 1, 3})
        if (id != closed) {
            EXPECT_TRUE(sourceOn(id)) << "window " << id;
        }
}

INSTANTIATE_TEST_SUITE_P(Closed, MenuWhileAnswers,
                         ::testing::Values(ClosedWhileOpen{"AWindowBeforeIt", 0}, ClosedWhileOpen{"ItsOwnWindow", 2}),
                         [](const ::testing::TestParamInfo<ClosedWhileOpen>& info) {
                             return std::string(info.param.name);
                         });

// The channels the decoder shows in a block's windows (-1: none).
std::multiset<int> ShownChannels(const QJsonObject& block)
{
    std::multiset<int> shown;
    for (const QJsonValue& w : block.value("windows").toArray()) {
        const QJsonObject source = w.toObject().value("source").toObject();
        shown.insert(source.isEmpty() ? -1 : source.value("channel").toInt(-1));
    }
    return shown;
}

// Cameras dropped on an empty screen before the decoder answers the open:
// meanwhile the operator clicks another camera in the tree, or drops another
// one. Each new window shows the camera dropped to open it.
struct DropsBeforeTheAnswer {
    const char* name;
    std::vector<int> dropped; // channels, one drop each, before any answer
    int chosenAfter;          // the tree's row clicked afterwards
};

void PrintTo(const DropsBeforeTheAnswer& c, std::ostream* os)
{
    *os << c.name;
}

class DropsBeforeAnswers : public CanvasOperationsTest, public ::testing::WithParamInterface<DropsBeforeTheAnswer> {};

TEST_P(DropsBeforeAnswers, EachWindowShowsTheCameraDroppedToOpenIt)
{
    SimControl::holdCalls("VQNET_OperateSplit", false, "decoder-hall");
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    std::multiset<int> expected;
    for (int channel : GetParam().dropped) {
        m_tree->Choose(m_tree->AddChannel(m_hall, channel));
        ASSERT_TRUE(DropOnScreen(Canvas(), Screen("hall-br"), ScreenCentre("hall-br"), mime.get()));
        expected.insert(channel);
    }
    const int drops = static_cast<int>(expected.size());
    // The first open waits at the decoder; the block's later opens wait behind it.
    ASSERT_TRUE(WaitHeld("VQNET_OperateSplit"));
    m_tree->Choose(m_tree->AddChannel(m_hall, GetParam().chosenAfter));
    SimControl::releaseCalls("VQNET_OperateSplit");
    ASSERT_TRUE(WaitFor([&] { return DeviceWindows("hall-br") == drops && Windows("hall-br") == drops; }));
    // Every window with a source, or the last write is still on its way.
    WaitFor([&] { return !ShownChannels(Block("hall-br")).count(-1); }, 3000);
    EXPECT_EQ(ShownChannels(Block("hall-br")), expected);
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
}

INSTANTIATE_TEST_SUITE_P(CanvasOperationsTest, DropsBeforeAnswers,
                         ::testing::Values(DropsBeforeTheAnswer{"ThenAClickInTheTree", {3}, 4},
                                           DropsBeforeTheAnswer{"TwoDrops", {3, 4}, 5}),
                         [](const ::testing::TestParamInfo<DropsBeforeTheAnswer>& info) {
                             return std::string(info.param.name);
                         });

// A drop on a window selects it (which reads its source) and writes the
// camera at once. The read did its work first and its answer comes late: the
// window keeps the dropped camera, as the decoder does.
TEST_F(CanvasOperationsTest, ALateReadOfAWindowsSourceLeavesItTheDroppedCamera)
{
    const int screen = Screen("hall-top");
    // Another window selected first: the drop selects window 0 anew.
    QMdiSubWindow* other = WindowWidget(Canvas(), screen, Canvas()->FindWindowIndex(screen, 1));
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, other->rect().center());
    QTest::qWait(150);
    auto decoderChannel = [&] {
        for (const QJsonValue& w : Block("hall-top").value("windows").toArray())
            if (w.toObject().value("id").toInt() == 0)
                return w.toObject().value("source").toObject().value("channel").toInt(-1);
        return -1;
    };
    ASSERT_EQ(decoderChannel(), 0);
    SimControl::holdCalls("VQNET_GetSplitSource", true, "decoder-hall", 1);
    m_tree->Choose(m_tree->AddChannel(m_hall, 7));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnWindow(Canvas(), screen, Canvas()->FindWindowIndex(screen, 0), mime.get()));
    ASSERT_TRUE(WaitHeld("VQNET_GetSplitSource"));
    QTest::qWait(150); // were the write beside the read, it would be answered by now
    SimControl::releaseCalls("VQNET_GetSplitSource");
    ASSERT_TRUE(WaitFor([&] { return decoderChannel() == 7 && Source("hall-top", 0).channelB == 7; }));
    QTest::qWait(150);
    EXPECT_EQ(Source("hall-top", 0).channelB, decoderChannel());
}

// A channel dropped on an empty screen gets its window when the decoder
// answers the open; the operator meanwhile works on another screen. The
// source goes to the new window on the screen it was dropped on.
TEST_F(CanvasOperationsTest, ADropsSourceGoesToItsOwnScreenWhenAnotherIsChosenMeanwhile)
{
    SimControl::holdCalls("VQNET_OperateSplit", false, "decoder-hall");
    m_tree->Choose(m_tree->AddChannel(m_hall, 3));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnScreen(Canvas(), Screen("hall-br"), ScreenCentre("hall-br"), mime.get()));
    ASSERT_TRUE(WaitHeld("VQNET_OperateSplit"));
    // A press on a window of the top screen selects that screen.
    QMdiSubWindow* top = WindowWidget(Canvas(), Screen("hall-top"), 0);
    ASSERT_NE(top, nullptr);
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, top->rect().center());
    ASSERT_EQ(Canvas()->GetSelectedScreenIndex(), Screen("hall-top"));
    const QJsonArray topBefore = Block("hall-top").value("windows").toArray();
    SimControl::releaseCalls("VQNET_OperateSplit");
    ASSERT_TRUE(WaitFor([&] { return Windows("hall-br") == 1; }));
    const int id = WindowIdAt("hall-br", 0);
    ASSERT_TRUE(WaitFor([&] { return Source("hall-br", id).channelB == 3; }));
    EXPECT_EQ(Block("hall-br")
                  .value("windows")
                  .toArray()
                  .at(0)
                  .toObject()
                  .value("source")
                  .toObject()
                  .value("channel")
                  .toInt(),
              3);
    QTest::qWait(100);
    // The top screen's windows keep their sources (their stacking may change with the press).
    const QJsonArray topAfter = Block("hall-top").value("windows").toArray();
    ASSERT_EQ(topAfter.size(), topBefore.size());
    for (int i = 0; i < topAfter.size(); ++i)
        EXPECT_EQ(topAfter.at(i).toObject().value("source"), topBefore.at(i).toObject().value("source")) << i;
}

TEST_F(CanvasOperationsTest, ThePtzButtonOfAWindowWithoutSourceSaysUnsupported)
{
    EnterScenePreview();
    const int screen = Screen("hall-br");
    Canvas()->RequestOpenWindows(screen, {NXGUI::StructScaleRect(0, 0, 1, 1, true)});
    ASSERT_EQ(Windows("hall-br"), 1);
    Canvas()->OnWindowPTZBtnClicked(screen, 0);
    EXPECT_TRUE(Toasted("PTZ unsupported!"));
}

TEST_F(CanvasOperationsTest, TheTourButtonDoesNothingInScenePreview)
{
    EnterScenePreview();
    const int screen = Screen("hall-top");
    ASSERT_TRUE(ClickTitleButton(Canvas(), screen, 0, "pWindowCircleOffBtn"));
    EXPECT_FALSE(Canvas()->GetWindowTourBtnStatus(screen, 0));
    EXPECT_FALSE(m_page->WindowRegistry()->IsWindowTouring(m_hall, "hall-top", WindowIdAt("hall-top", 0)));
}

// Sources dropped on a window.
TEST_F(CanvasOperationsTest, ADeviceOfTwentyChannelsGivesATourOfSixteen)
{
    std::vector<int> channels;
    for (int i = 0; i < 20; ++i)
        channels.push_back(i);
    m_tree->Choose(m_tree->AddDevice(m_hall, channels));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnWindow(Canvas(), Screen("hall-bl"), 0, mime.get()));
    ASSERT_TRUE(WaitFor([&] {
        return Block("hall-bl").value("windows").toArray().at(0).toObject().value("tour").toArray().size() == 16;
    }));
}

TEST_F(CanvasOperationsTest, OneMoreChannelJoinsATourOfFifteenButNotOfSixteen)
{
    const int screen = Screen("hall-bl");
    std::vector<Panolink::WindowSource_t> tour;
    for (int i = 0; i < 15; ++i) {
        Panolink::WindowSource_t source;
        ASSERT_TRUE(Canvas()->BuildSourceFromChannel(m_hall, i, source));
        tour.push_back(source);
    }
    m_page->WindowRegistry()->SetWindowTourSources(m_hall, "hall-bl", WindowIdAt("hall-bl", 0), tour);
    m_tree->Choose(m_tree->AddChannel(m_hall, 15));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    ASSERT_TRUE(DropOnWindow(Canvas(), screen, 0, mime.get()));
    ASSERT_TRUE(WaitFor([&] {
        return Block("hall-bl").value("windows").toArray().at(0).toObject().value("tour").toArray().size() == 16;
    }));
    tour.resize(16, tour.front());
    m_page->WindowRegistry()->SetWindowTourSources(m_hall, "hall-bl", WindowIdAt("hall-bl", 0), tour);
    ASSERT_TRUE(DropOnWindow(Canvas(), screen, 0, mime.get()));
    EXPECT_TRUE(Toasted("The training signal canot exceed 16!"));
}

TEST_F(CanvasOperationsTest, ATouringWindowRefusesANewSource)
{
    const int screen = Screen("hall-bl");
    Canvas()->SetWindowTourBtn(screen, 0, true);
    m_tree->Choose(m_tree->AddChannel(m_hall, 2));
    const auto mime = Mime(Panoview::kTreeDragFormat, m_tree->Payload());
    DropOnWindow(Canvas(), screen, 0, mime.get());
    EXPECT_TRUE(Toasted("Is Touring, if you want to change the signal, please stop the window tour first!"));
}

TEST_F(CanvasOperationsTest, ForeignDataAndUnknownTokensDoNothing)
{
    const int screen = Screen("hall-br");
    const auto foreign = Mime("text/plain", "12345");
    EXPECT_FALSE(DropOnScreen(Canvas(), screen, ScreenCentre("hall-br"), foreign.get()));
    // A number that is no live object's token, and one of a destroyed tree.
    auto gone = std::make_unique<TestTree>();
    const QByteArray stale = gone->Payload();
    gone.reset();
    EnterScenePreview();
    const int id = WindowIdAt("hall-top", 0);
    const Panolink::WindowSource_t before = Source("hall-top", id);
    for (const QByteArray& payload : {QByteArray("140737488355328"), stale, QByteArray("0"), QByteArray("-1x")}) {
        const auto mime = Mime(Panoview::kTreeDragFormat, payload);
        DropOnWindow(Canvas(), Screen("hall-top"), 0, mime.get());
        EXPECT_EQ(Source("hall-top", id).device.address, before.device.address) << payload.constData();
        EXPECT_EQ(Source("hall-top", id).channelB, before.channelB) << payload.constData();
    }
    EXPECT_EQ(Windows("hall-br"), 0);
}

// Forged drops on the empty screen and on a window: payloads of the page's
// drag formats that name no live source. The decoder's wall is as it was, and
// nothing waits for a window.
struct ForgedDrop {
    const char* name;
    const char* format;
    enum Payload {
        Text,
        DestroyedTree,
        ForeignToken,
        LiveTree
    } kind;
    const char* text;
};

void PrintTo(const ForgedDrop& c, std::ostream* os)
{
    *os << c.name;
}

class ForgedDrops : public CanvasOperationsTest, public ::testing::WithParamInterface<ForgedDrop> {
public:
    QByteArray Payload()
    {
        switch (GetParam().kind) {
        case ForgedDrop::Text:
            return QByteArray(GetParam().text);
        case ForgedDrop::DestroyedTree: {
            auto gone = std::make_unique<TestTree>();
            gone->Choose(gone->AddChannel(m_hall, 3));
            return gone->Payload();
        }
        case ForgedDrop::ForeignToken:
            // Another instance's token: the same counter under another salt.
            return QByteArray::number(m_tree->Payload().toULongLong() ^ (quint64(1) << 40));
        case ForgedDrop::LiveTree:
            return m_tree->Payload();
        }
        return QByteArray();
    }
};

TEST_P(ForgedDrops, LeaveTheDecodersWallAsItWas)
{
    m_tree->Choose(m_tree->AddChannel(m_hall, 3));
    // The walls as the decoder holds them (its clock goes on).
    auto walls = [] {
        return QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
            .object()
            .value("walls");
    };
    const QJsonValue before = walls();
    const auto mime = Mime(GetParam().format, Payload());
    DropOnScreen(Canvas(), Screen("hall-br"), ScreenCentre("hall-br"), mime.get());
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    // Nor is the lower window of the top screen raised on the decoder.
    const int top = Screen("hall-top");
    DropOnWindow(Canvas(), top, Canvas()->GetWindowZValue(top, 0) <= Canvas()->GetWindowZValue(top, 1) ? 0 : 1,
                 mime.get());
    // A request, had one gone out, is answered within this time.
    QTest::qWait(300);
    EXPECT_TRUE(walls() == before) << "the decoder's walls changed";
    EXPECT_EQ(Windows("hall-br"), 0);
    EXPECT_EQ(DeviceWindows("hall-br"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, ForgedDrops,
    ::testing::Values(
        ForgedDrop{"Empty", Panoview::kTreeDragFormat, ForgedDrop::Text, ""},
        ForgedDrop{"Zero", Panoview::kTreeDragFormat, ForgedDrop::Text, "0"},
        ForgedDrop{"MinusOne", Panoview::kTreeDragFormat, ForgedDrop::Text, "-1"},
        ForgedDrop{"TwoToTheSixtyFour", Panoview::kTreeDragFormat, ForgedDrop::Text, "18446744073709551616"},
        ForgedDrop{"TwentyOneDigits", Panoview::kTreeDragFormat, ForgedDrop::Text, "123456789012345678901"},
        ForgedDrop{"DestroyedTree", Panoview::kTreeDragFormat, ForgedDrop::DestroyedTree, ""},
        ForgedDrop{"AnotherProcess", Panoview::kTreeDragFormat, ForgedDrop::ForeignToken, ""},
        ForgedDrop{"PreviewZero", Panoview::kPreviewDragFormat, ForgedDrop::Text, "0"},
        ForgedDrop{"TreeTokenAsPreview", Panoview::kPreviewDragFormat, ForgedDrop::LiveTree, ""},
        ForgedDrop{"TreeTokenAsText", "text/plain", ForgedDrop::LiveTree, ""}),
    [](const ::testing::TestParamInfo<ForgedDrop>& info) { return std::string(info.param.name); });

TEST_F(CanvasOperationsTest, TheDisplayRegionLandsInTheLastEntryOfAQuillonDecoder)
{
    const int screen = Screen("hall-bl");
    std::vector<Panolink::WindowSource_t> tour(2);
    ASSERT_TRUE(Canvas()->BuildSourceFromChannel(m_hall, 1, tour[0]));
    ASSERT_TRUE(Canvas()->BuildSourceFromChannel(m_hall, 2, tour[1]));
    m_page->WindowRegistry()->SetWindowTourSources(m_hall, "hall-bl", WindowIdAt("hall-bl", 0), tour);
    Canvas()->SelectWindow(screen, 0);
    Canvas()->SetWindowDisplayRegion(100, 200, 4000, 5000);
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray t = Block("hall-bl").value("windows").toArray().at(0).toObject().value("tour").toArray();
        return t.size() == 2 && t.at(1).toObject().value("region").toArray() == QJsonArray{100, 200, 4000, 5000};
    })) << SimControl::wallsJson("decoder-hall");
}

// A video-wall controller (class 9) docks a window on the canvas only.
class ControllerCanvasTest : public PageFixture {};

TEST_F(ControllerCanvasTest, DockOnlyTurnsTheButton)
{
    OpenPage();
    ASSERT_TRUE(m_devices->AddDevice("Control room wall", kControlIp, 37777, "admin", "admin123", 1));
    ASSERT_TRUE(WaitShown());
    const long control = DeviceIdOf(kControlIp);
    ASSERT_EQ(m_page->ShownDeviceId(), control);
    ASSERT_EQ(m_page->GetDeviceType(control), 9);
    Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
    auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    tvWall->openWindow(control, "ctrl-1", 0, {}, {Panolink::TVWallRect_t{0, 0, 4096, 4096}});
    const int screen = Canvas()->FindScreenIndex("ctrl-1");
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(screen) == 1; }));
    ASSERT_TRUE(ClickTitleButton(Canvas(), screen, 0, "pWindowDockOffBtn"));
    EXPECT_TRUE(Canvas()->GetWindowDockBtnStatus(screen, 0));
    QTest::qWait(150);
    const QJsonObject walls = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("wall-controller")))
                                  .object();
    EXPECT_FALSE(walls.value("walls").toArray().at(0).toObject().value("blocks").toArray().at(0).toObject()
                     .value("windows").toArray().at(0).toObject().value("docked").toBool())
        ;
}

} // namespace

// A double click on a window: in a free block it fills the block on the
// decoder and the canvas; in a split block the decoder keeps its cell, and so
// does the canvas (no neighbour drawn over).
struct DoubleClickCase {
    const char* name;
    const char* block;
    std::vector<int> canvasAfter;  // in the wall's units
    std::vector<int> decoderAfter; // the window's rectangle on the decoder
};

static void PrintTo(const DoubleClickCase& c, std::ostream* os)
{
    *os << c.name;
}

// Where the canvas shows window id of that screen, in wall units (empty when
// it shows none).
static std::vector<int> ShownRect(QTvWallOperateWidget* canvas, int screen, int id)
{
    NXGUI::StructScaleRect scale;
    const int index = canvas->FindWindowIndex(screen, id);
    if (index < 0 || !canvas->GetWindowScale(screen, index, scale))
        return std::vector<int>();
    const Panolink::TVWallRect_t rect = WallUnits::ToRoundedUnits(scale);
    return std::vector<int>{rect.left, rect.top, rect.right, rect.bottom};
}

class WindowDoubleClicks : public CanvasOperationsTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(WindowDoubleClicks, ShowWhatTheDecoderHolds)
{
    const DoubleClickCase c = GetParam();
    const int screen = Screen(c.block);
    ASSERT_GE(screen, 0);
    const int id = WindowIdAt(c.block, 0);
    auto decoderRect = [&] {
        std::vector<int> rect;
        for (const QJsonValue& w : Block(c.block).value("windows").toArray())
            if (w.toObject().value("id").toInt() == id)
                for (const QJsonValue& v : w.toObject().value("rect").toArray())
                    rect.push_back(v.toInt());
        return rect;
    };
    auto canvasRect = [&] { return ShownRect(Canvas(), screen, id); };
    QMdiSubWindow* window = WindowWidget(Canvas(), screen, Canvas()->FindWindowIndex(screen, id));
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
    ASSERT_TRUE(WaitFor([&] { return decoderRect() == c.decoderAfter && m_page->PendingAnswers() == 0; }));
    QTest::qWait(100);
    EXPECT_EQ(decoderRect(), c.decoderAfter);
    EXPECT_EQ(canvasRect(), c.canvasAfter);
    // A refresh shows the decoder's windows as they are: nothing moves.
    PressTool("Refresh");
    ASSERT_TRUE(WaitShown());
    QTest::qWait(100);
    EXPECT_EQ(canvasRect(), c.canvasAfter) << "after a refresh";
}

// Another console's subscription to the hall decoder's scene notices, under
// the smallest handle: the decoder tells it of each change just before it
// tells the page, on its one notification thread. While it holds a notice,
// the page's notices of that change and of every later one wait behind it.
class NoticeLatch {
public:
    ~NoticeLatch()
    {
        Open();
        if (m_handle != 0)
            VQNET_DetachMonitorWallScene(m_handle);
        if (m_login != 0)
            VQNET_Logout(m_login);
    }
    bool Attach(int wallId)
    {
        int error = 0;
        m_login = VQNET_Login(kHallIp, 37777, "admin", "admin123", nullptr, &error);
        if (m_login == 0)
            return false;
        SimControl::giveNextSubscriptionHandle(1);
        VQ_IN_ATTACH_WALL_SCENE in{sizeof(VQ_IN_ATTACH_WALL_SCENE), wallId, &NoticeLatch::OnNotice, this};
        m_handle = VQNET_AttachMonitorWallScene(m_login, &in, nullptr, 3000);
        return m_handle == 1;
    }
    // Notices from now on wait.
    void Hold() { SetPasses(0); }
    // The one waiting goes on, and so do the page's behind it; the next waits.
    void PassOne() { SetPasses(1); }
    void Open() { SetPasses(-1); }
    // Whether the count-th notice since the attach waits.
    bool Holds(int count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen == count && m_waiting;
    }

private:
    static void OnNotice(long, const VQ_MONITORWALL_SCENE_NOTIFY*, void* user)
    {
        auto* self = static_cast<NoticeLatch*>(user);
        std::unique_lock<std::mutex> lock(self->m_mutex);
        ++self->m_seen;
        self->m_waiting = self->m_passes == 0;
        self->m_changed.notify_all();
        self->m_changed.wait(lock, [self] { return self->m_passes != 0; });
        self->m_waiting = false;
        if (self->m_passes > 0)
            --self->m_passes;
    }
    void SetPasses(int passes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_passes = passes;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_passes = -1; // -1: every notice goes on
    int m_seen = 0;
    bool m_waiting = false;
    long m_login = 0;
    long m_handle = 0;
};

// The press on a window raises it, the double click fills the block; the
// decoder's notice of the raise, which shows the window where it stood, comes
// only after the move's answer. The window stays where the answer put it.
TEST_F(CanvasOperationsTest, ASceneNoticeSentBeforeADoubleClicksMoveLeavesTheWindowFillingTheBlock)
{
    const int screen = Screen("hall-top");
    const int id = WindowIdAt("hall-top", 0);
    auto canvasRect = [&] { return ShownRect(Canvas(), screen, id); };
    const std::vector<int> before{0, 0, 4096, 8192};
    const std::vector<int> filling{0, 0, 8192, 8192};
    ASSERT_EQ(canvasRect(), before);
    const QJsonArray held{0, 0, 8192, 8192};
    auto decoderHolds = [&] {
        for (const QJsonValue& w : Block("hall-top").value("windows").toArray())
            if (w.toObject().value("id").toInt() == id)
                return w.toObject().value("rect").toArray() == held;
        return false;
    };
    NoticeLatch notices;
    ASSERT_TRUE(notices.Attach(m_page->ShownWallId()));
    notices.Hold();
    QMdiSubWindow* window = WindowWidget(Canvas(), screen, Canvas()->FindWindowIndex(screen, id));
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
    ASSERT_TRUE(WaitFor([&] { return notices.Holds(1); })) << "the press raised nothing on the decoder";
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
    ASSERT_TRUE(WaitFor([&] {
        return decoderHolds() && Canvas()->Order()->Pending() == 0 && m_page->PendingAnswers() == 0;
    })) << SimControl::wallsJson("decoder-hall");
    ASSERT_EQ(canvasRect(), filling) << "the move's answer";

    // The raise's notice reaches the page; the move's waits behind the next one held.
    notices.PassOne();
    ASSERT_TRUE(WaitFor([&] { return notices.Holds(2); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitFor([&] { return m_page->PendingAnswers() == 0; }));
    EXPECT_EQ(canvasRect(), filling) << "a notice older than the move put the window back";

    // The move's own notice shows the window where the canvas has it.
    notices.Open();
    QTest::qWait(100);
    ASSERT_TRUE(WaitFor([&] { return m_page->PendingAnswers() == 0; }));
    EXPECT_EQ(canvasRect(), filling);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, WindowDoubleClicks,
    ::testing::Values(DoubleClickCase{"FreeBlock", "hall-top", {0, 0, 8192, 8192}, {0, 0, 8192, 8192}},
                      DoubleClickCase{"SplitBlock", "hall-bl", {0, 0, 4096, 4096}, {0, 0, 4096, 4096}}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return std::string(info.param.name); });
