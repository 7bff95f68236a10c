// A plan's recall and save take their place in the order of the wall's
// blocks, behind what the operator asked of the windows before them, and a
// save's answer is found by its number: a late one never doubles a tile nor
// shows a plan the decoder does not store. Each test holds the decoder's
// call, acts through the canvas and the plan tiles, then judges the decoder's
// walls and plans and what the page shows.
#include "HallWall.h"
#include "PrePlanPage.h"
#include "RequestAnswersFixture.h"

#include <formkit/base/NxKitTime.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <simworld/SimControl.h>

#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

using velmora::sim::SimControl;
using namespace CanvasDriver;

namespace {

// A block's windows as (id, rect), by id.
std::vector<std::pair<int, QJsonArray>> Layout(const QJsonArray& windows)
{
    std::vector<std::pair<int, QJsonArray>> layout;
    for (const QJsonValue& w : windows)
        layout.emplace_back(w.toObject().value("id").toInt(), w.toObject().value("rect").toArray());
    std::sort(layout.begin(), layout.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return layout;
}

// The windows of a block as the decoder's stored plan of that name keeps them.
QJsonArray StoredWindows(const QString& plan, const char* block)
{
    for (const QJsonValue& c : HallWall().value("collections").toArray())
        if (c.toObject().value("name").toString() == plan)
            for (const QJsonValue& b : c.toObject().value("blocks").toArray())
                if (b.toObject().value("id").toString() == block)
                    return b.toObject().value("windows").toArray();
    return {};
}

// The names of the decoder's stored video plans.
QStringList StoredVideoPlans()
{
    QStringList names;
    for (const QJsonValue& c : HallWall().value("collections").toArray())
        if (c.toObject().value("type").toInt() == 1)
            names << c.toObject().value("name").toString();
    names.sort();
    return names;
}

class PlanOrder : public PrePlanPage {
public:
    void TearDown() override
    {
        NXGUI::SetKitTimeScale(1.0);
        PrePlanPage::TearDown();
    }
    int Top() { return Canvas()->FindScreenIndex("hall-top"); }
    int Index(int windowId) { return Canvas()->FindWindowIndex(Top(), windowId); }
    bool Settled() { return m_page->PendingAnswers() == 0 && m_page->IsReady(); }
    // The hall with its video plans shown.
    void OpenHallPlans()
    {
        OpenHall();
        ASSERT_TRUE(WaitTiles(1, {"Morning"}));
        OpenSection("VideoPlan");
        ASSERT_TRUE(WaitFor([&] { return Settled(); }));
        QTest::qWait(300); // the wall's follow-up reads
    }
    void ClickWindow(int windowId)
    {
        QMdiSubWindow* sub = WindowWidget(Canvas(), Top(), Index(windowId));
        ASSERT_NE(sub, nullptr);
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    }
    // The operator clicks window 1, whose raise the decoder holds.
    void RaiseHeld()
    {
        SimControl::holdCalls("VQNET_OperateSplit:SetTopWindow", false, "decoder-hall", 1);
        ASSERT_NO_FATAL_FAILURE(ClickWindow(1));
        ASSERT_TRUE(WaitHeld("VQNET_OperateSplit:SetTopWindow"));
    }
    std::vector<std::pair<int, QJsonArray>> CanvasLayout()
    {
        std::vector<std::pair<int, QJsonArray>> layout;
        for (int index : Canvas()->GetAllWindowIndexs(Top())) {
            NXGUI::StructScaleRect scale;
            Canvas()->GetWindowScale(Top(), index, scale);
            layout.emplace_back(
                Canvas()->GetWindowUserData(Top(), index).toInt(),
                QJsonArray{static_cast<int>(scale.dLeft * 8192 + 0.5), static_cast<int>(scale.dTop * 8192 + 0.5),
                           static_cast<int>(scale.dRight * 8192 + 0.5), static_cast<int>(scale.dBottom * 8192 + 0.5)});
        }
        std::sort(layout.begin(), layout.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return layout;
    }
};

struct BeforeTheRecall {
    const char* name;
    enum Act {
        Drag,
        Close
    } act;
};

void PrintTo(const BeforeTheRecall& row, std::ostream* os)
{
    *os << row.name;
}

class ARecall : public PlanOrder, public ::testing::WithParamInterface<BeforeTheRecall> {};

} // namespace

// A raise is held at the decoder; the operator drags window 0 (or closes it),
// then recalls "Morning" by a double click on its tile. The recall runs after
// them: the decoder's top block ends as Morning stores it, and so does the
// canvas.
TEST_P(ARecall, RunsAfterWhatWasAskedOfTheWindowsBeforeIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallPlans());
    const auto morning = Layout(StoredWindows("Morning", "hall-top"));
    ASSERT_EQ(morning.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(RaiseHeld());
    if (GetParam().act == BeforeTheRecall::Drag)
        DragWindow(Canvas(), Top(), Index(0), QPoint(40, 0));
    else
        ASSERT_TRUE(ClickTitleButton(Canvas(), Top(), Index(0), "pWindowCloseBtn"));
    QTest::mouseDClick(Tile(1, "Morning"), Qt::LeftButton);
    QTest::qWait(300); // a recall that overtakes runs now
    SimControl::releaseCalls("VQNET_OperateSplit:SetTopWindow");

    EXPECT_TRUE(WaitFor(
        [&] {
            return Layout(BlockWindows("decoder-hall", "hall-top")) == morning && CanvasLayout() == morning &&
                   Settled();
        },
        5000));
    QTest::qWait(300); // anything late
    EXPECT_EQ(Layout(BlockWindows("decoder-hall", "hall-top")), morning) << "the decoder's wall is not Morning";
    EXPECT_EQ(CanvasLayout(), morning);
}

// The decoder stores a save and holds its answer past the page's wait (20 s,
// here 1 s): the page gives up and tells it. Add pressed again waits, told,
// until the decoder answers the first, then saves a plan of its own, which
// the operator sees: the first save's name is still the device's, and a
// second save under it would store over the first plan.
TEST_F(PlanOrder, AddAfterASaveGivenUpOnSavesAPlanOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallPlans());
    const int before = StoredVideoPlans().size();
    ClearToasts();
    NXGUI::SetKitTimeScale(0.05);
    SimControl::holdCalls("VQNET_SaveMonitorWallCollection", true, "decoder-hall", 1);
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHeld("VQNET_SaveMonitorWallCollection"));
    ASSERT_TRUE(WaitToast("The device did not answer the plan's save in time.")) << Toasts().join("|").toStdString();
    NXGUI::SetKitTimeScale(1.0);
    ASSERT_EQ(StoredVideoPlans().size(), before + 1);
    ASSERT_FALSE(Page(1)->busySign()->isVisible());

    // The decoder still holds the first save: the second waits for it, and
    // the operator hears so.
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor(
        [&] {
            return Toasts().join("|").contains(
                "The device has not yet finished what was asked of this block before: saving plan");
        },
        3000))
        << Toasts().join("|").toStdString();
    QTest::qWait(200); // a save that overtakes the held one lands now
    EXPECT_EQ(StoredVideoPlans().size(), before + 1) << "the second save overtook the one the decoder holds";
    SimControl::releaseCalls("VQNET_SaveMonitorWallCollection");
    EXPECT_TRUE(WaitFor([&] { return StoredVideoPlans().size() == before + 2; }, 5000))
        << "the second Add stored no plan of its own: " << StoredVideoPlans().join(",").toStdString();
    auto tiles = [&] {
        QStringList names = Page(1)->getPrePlanNames();
        names.sort();
        return names;
    };
    EXPECT_TRUE(WaitFor([&] { return tiles() == StoredVideoPlans() && Settled(); }, 5000))
        << "tiles " << tiles().join(",").toStdString() << ", decoder " << StoredVideoPlans().join(",").toStdString();
    QTest::qWait(200); // the late answer
    EXPECT_EQ(tiles(), StoredVideoPlans());
    EXPECT_EQ(StoredVideoPlans().size(), before + 2);
}

// While a save waits for the device, Add pressed again saves nothing and
// says so; the busy sign shows the wait.
TEST_F(PlanOrder, AddWhileASaveWaitsSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallPlans());
    const int before = StoredVideoPlans().size();
    ClearToasts();
    SimControl::holdCalls("VQNET_SaveMonitorWallCollection", false, "decoder-hall", 1);
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHeld("VQNET_SaveMonitorWallCollection"));
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    EXPECT_TRUE(Toasts().contains("A plan is still being saved: wait for the device's answer."))
        << Toasts().join("|").toStdString();
    EXPECT_TRUE(Page(1)->busySign()->isSpinning());
    SimControl::releaseCalls("VQNET_SaveMonitorWallCollection");
    EXPECT_TRUE(WaitFor([&] { return !Page(1)->isSavePending() && Settled(); }));
    QTest::qWait(200);
    EXPECT_EQ(StoredVideoPlans().size(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Acts, ARecall,
                         ::testing::Values(BeforeTheRecall{"Drag", BeforeTheRecall::Drag},
                                           BeforeTheRecall{"Close", BeforeTheRecall::Close}),
                         [](const ::testing::TestParamInfo<BeforeTheRecall>& info) {
                             return std::string(info.param.name);
                         });

// A raise is held; window 0's close waits behind it; the operator adds a
// video plan at once. The plan is saved after the close: the decoder stores
// the wall without the closed window, and the new tile shows it so.
TEST_F(PlanOrder, ASaveRightAfterACloseStoresTheWallWithoutTheClosedWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallPlans());
    ASSERT_NO_FATAL_FAILURE(RaiseHeld());
    ASSERT_TRUE(ClickTitleButton(Canvas(), Top(), Index(0), "pWindowCloseBtn"));
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    QTest::qWait(300); // a save that overtakes runs now
    SimControl::releaseCalls("VQNET_OperateSplit:SetTopWindow");

    ASSERT_TRUE(WaitFor([&] { return Page(1)->getPrePlanNames().size() == 2 && Settled(); }, 5000));
    const QString saved = Page(1)->getPrePlanNames().at(1);
    std::vector<int> stored;
    for (const auto& window : Layout(StoredWindows(saved, "hall-top")))
        stored.push_back(window.first);
    EXPECT_EQ(stored, std::vector<int>{1}) << "the decoder stored the closed window";
    std::vector<int> shown;
    for (const Panolink::TVWallScene_t& scene : Tile(1, saved)->getPrePlanInfo().scenes)
        if (scene.compositeId == "hall-top")
            for (const Panolink::WindowInfo_t& window : scene.windows)
                shown.push_back(window.windowId);
    EXPECT_EQ(shown, std::vector<int>{1}) << "the tile shows the closed window";
}

// The decoder holds a save past the page's wait (20 s, here 1 s); the page
// gives up and the operator presses Add again, which the decoder stores; then
// the first save is let go and answers late. The page shows one tile for each
// video plan the decoder stores, none twice, and neither save stored over the
// other.
TEST_F(PlanOrder, ASaveAnsweredAfterThePageGaveUpLeavesOneTileAPlan)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallPlans());
    ClearToasts();
    NXGUI::SetKitTimeScale(0.05);
    SimControl::holdCalls("VQNET_SaveMonitorWallCollection", false, "decoder-hall", 1);
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHeld("VQNET_SaveMonitorWallCollection"));
    ASSERT_TRUE(WaitToast("The device did not answer the plan's save in time.")) << Toasts().join("|").toStdString();
    QTest::mouseClick(Page(1)->addButton(), Qt::LeftButton);
    QTest::qWait(300); // a second save that is sent is answered now
    SimControl::releaseCalls("VQNET_SaveMonitorWallCollection");

    auto tiles = [&] {
        QStringList names = Page(1)->getPrePlanNames();
        names.sort();
        return names;
    };
    // Each press stored a plan of its own.
    EXPECT_TRUE(
        WaitFor([&] { return StoredVideoPlans().size() == 3 && tiles() == StoredVideoPlans() && Settled(); }, 5000))
        << "tiles " << tiles().join(",").toStdString() << ", decoder " << StoredVideoPlans().join(",").toStdString();
    QTest::qWait(300); // the late answer
    EXPECT_EQ(tiles(), StoredVideoPlans());
    const QStringList names = tiles();
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()).size(), static_cast<std::size_t>(names.size()))
        << "a tile shows twice: " << names.join(",").toStdString();
}
