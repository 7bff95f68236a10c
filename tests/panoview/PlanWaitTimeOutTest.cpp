// The plan page's wait for a device that went silent: each request it waits
// for (a save, a clear, a combined plan's add, a recall) ends at the page's
// time-out, the operator reads which one gave up, and the page's buttons work
// again.
#include "PrePlanPage.h"

#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanThumbnail.h"

#include <formkit/base/NxKitTime.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <simworld/SimControl.h>

#include <QTest>

#include <QueuedSignalSpy.h>

#include <ostream>

using velmora::sim::SimControl;

namespace {

// A request of a plan page, the decoder call that answers it, and what the
// operator reads when the page stops waiting for it.
struct SilentPlanRequest {
    const char* name;
    int page;
    const char* section;
    const char* call;
    void (*press)(PrePlanPage& t);
    bool (*waiting)(CPrePlanDlg& page);
    const char* told;
};

void PrintTo(const SilentPlanRequest& request, std::ostream* os)
{
    *os << request.name;
}

class ASilentDevice : public PrePlanPage, public ::testing::WithParamInterface<SilentPlanRequest> {
public:
    void TearDown() override
    {
        NXGUI::SetKitTimeScale(1.0);
        PrePlanPage::TearDown();
    }
};

} // namespace

// The decoder holds the request past the page's wait (20 s, here in 1 s):
// the page stops waiting, says which request gave up, and the press that
// sends it works again.
TEST_P(ASilentDevice, EndsEveryWaitAndSaysWhichGaveUp)
{
    const SilentPlanRequest& request = GetParam();
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    ASSERT_TRUE(WaitTiles(3, {"Day"}));
    OpenSection(request.section);
    CPrePlanDlg* page = Page(request.page);
    ClearToasts();
    NXGUI::SetKitTimeScale(0.05);
    SimControl::holdCalls(request.call, false, "decoder-hall", 1);
    request.press(*this);
    ASSERT_TRUE(WaitHeld(request.call));
    EXPECT_TRUE(request.waiting(*page));

    ASSERT_TRUE(WaitToast(request.told)) << Toasts().join("|").toStdString();
    EXPECT_FALSE(request.waiting(*page));
    EXPECT_FALSE(page->busySign()->isVisible());
    NXGUI::SetKitTimeScale(1.0);
    // The same press sends again.
    request.press(*this);
    EXPECT_TRUE(request.waiting(*page));
    SimControl::releaseCalls(request.call);
    EXPECT_TRUE(WaitFor([&] { return !request.waiting(*page) && !page->busySign()->isVisible(); }));
}

// The request the page gave up on is then answered: the answer is late, so
// the page reads the wall again, as after any late answer.
TEST_P(ASilentDevice, AnsweredLateHasTheWallReadAgain)
{
    const SilentPlanRequest& request = GetParam();
    OpenHall();
    ASSERT_TRUE(WaitTiles(1, {"Morning"}));
    ASSERT_TRUE(WaitTiles(3, {"Day"}));
    OpenSection(request.section);
    ClearToasts();
    NXGUI::SetKitTimeScale(0.05);
    SimControl::holdCalls(request.call, false, "decoder-hall", 1);
    request.press(*this);
    ASSERT_TRUE(WaitHeld(request.call));
    ASSERT_TRUE(WaitToast(request.told)) << Toasts().join("|").toStdString();
    NXGUI::SetKitTimeScale(1.0);
    QTest::qWait(200);
    TestSupport::QueuedSignalSpy scenes(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    SimControl::releaseCalls(request.call);
    EXPECT_TRUE(WaitFor([&] { return scenes.count() >= 1; })) << "the wall was not read again";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ASilentDevice,
    ::testing::Values(
        SilentPlanRequest{"Save", 1, "VideoPlan", "VQNET_SaveMonitorWallCollection",
                          [](PrePlanPage& t) { QTest::mouseClick(t.Page(1)->addButton(), Qt::LeftButton); },
                          [](CPrePlanDlg& p) { return p.isSavePending(); },
                          "The device did not answer the plan's save in time."},
        SilentPlanRequest{"Clear", 1, "VideoPlan", "VQNET_RenameMonitorWallCollection",
                          [](PrePlanPage& t) {
                              t.m_boxes.Press(TestSupport::MessageBoxScript::First);
                              QTest::mouseClick(t.Page(1)->clearButton(), Qt::LeftButton);
                          },
                          [](CPrePlanDlg& p) { return p.isDeleteAllPending(); },
                          "The device did not answer the clearing of the plans in time."},
        SilentPlanRequest{"Combine", 3, "ComBinePlan", "VQNET_SetDevConfig",
                          [](PrePlanPage& t) {
                              QTest::mouseClick(t.Page(3)->addButton(), Qt::LeftButton);
                              QTest::mouseClick(t.Page(3)->combineSelector()->okButton(), Qt::LeftButton);
                          },
                          [](CPrePlanDlg& p) { return p.isCombinePending(); },
                          "The device did not answer the combined plan's add in time."},
        SilentPlanRequest{"Recall", 1, "VideoPlan", "VQNET_LoadMonitorWallCollection",
                          [](PrePlanPage& t) { QTest::mouseDClick(t.Tile(1, "Morning"), Qt::LeftButton); },
                          [](CPrePlanDlg& p) { return p.busySign()->isVisible(); },
                          "The device did not answer the plan's recall in time."}),
    [](const ::testing::TestParamInfo<SilentPlanRequest>& info) { return std::string(info.param.name); });
