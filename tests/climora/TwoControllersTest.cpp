// The page with two room-equipment controllers, A and B, whose devices share
// their IDs (lamp-1, dimmer-1, ...): a plan button runs on the controller
// whose plan it shows, a notification reaches only the control bound to its
// controller's device, one controller's loss leaves the other's work alone,
// an answer that came after the client's time-out is read again, and a
// controller that closes its connection shows offline at once. Judged by what
// each simulated controller holds and received, and by what the page shows
// once nothing is out.
#include "CaseName.h"
#include "TwoControllersFixture.h"

#include "controls/QControlFrame.h"
#include "plans/QComManagerWidgetPlan.h"
#include "plans/QComponentPlanWidget.h"
#include "plans/QPlanWidget.h"
#include "plans/QProManagerWidget.h"
#include "plans/QProgramWidget.h"

#include <climolink/AmbixApi.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/IDevice.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <QPushButton>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// "Lights on A" is A's scene-1 and switches A's lamp on; B's scene-1 takes
// B's dimmer to 90. While B's plans are late, the row still shows A's plan:
// it runs on A, and B's plan, once shown beside it, runs on B.
TEST_F(TwoControllers, APlanButtonRunsOnTheControllerWhosePlanItShows)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    std::vector<AmbixSim::SimDevice> devicesA = DevicesA();
    devicesA[0].on = 0;
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, devicesA, [](AmbixSim::FakeController& a) {
        a.AddScene("Lights on A", {Step("lamp-1", "CommLight", "<Power>On</Power>")});
    }));
    ASSERT_TRUE(WaitFor([this] { return PlanTexts() == QStringList{"Lights on A"}; })) << PlanTexts().join(",").toStdString();
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB(), [](AmbixSim::FakeController& b) {
        b.AddScene("Dim B", {Step("dimmer-1", "LevelLight", "<Power>On</Power><Bright>90</Bright>")});
        b.HoldSceneModeAnswers();
    }));
    ASSERT_TRUE(WaitFor([this] { return m_b.sim->Held() == 1; })) << "B's plans are read";
    ASSERT_EQ(m_pagePtr->ambixDeviceId(), m_b.handle) << "the page follows B";

    Click(PlanButton("Lights on A"));
    ASSERT_TRUE(WaitFor([this] { return Held(m_a, "lamp-1").on == 1; })) << "A's plan ran on A";
    EXPECT_EQ(SceneRuns(m_a), std::vector<std::string>{"scene-1"});
    m_b.sim->ReleaseHeld();
    ASSERT_TRUE(WaitFor([this] { return PlanTexts() == QStringList({"Lights on A", "Dim B"}); }))
        << "B's plans join A's: " << PlanTexts().join(",").toStdString();
    Click(PlanButton("Dim B"));
    ASSERT_TRUE(WaitFor([this] { return Held(m_b, "dimmer-1").bright == 90; }));
    Settle();

    EXPECT_EQ(SceneRuns(m_a), std::vector<std::string>{"scene-1"});
    EXPECT_EQ(SceneRuns(m_b), std::vector<std::string>{"scene-1"}) << "B ran its own plan, once";
    EXPECT_EQ(Held(m_b, "lamp-1").on, 0);
    EXPECT_EQ(Held(m_a, "dimmer-1").bright, 40);
    EXPECT_EQ(m_boxes.Texts(), QStringList()) << "no failure told";
}

// Another client switches B's lamp-1 on, then A's off: each notice reaches
// only the control bound to its controller's lamp.
TEST_F(TwoControllers, ANotificationReachesOnlyTheControlOfItsControllersDevice)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB()));
    Settle();
    ASSERT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    ASSERT_EQ(Look(1), "B lamp（B）, bound, online, exists, off");

    ASSERT_NO_FATAL_FAILURE(SwitchLampElsewhere(m_b, 1));
    Barrier(m_b.sim.get());
    Barrier(m_a.sim.get());
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, on");

    ASSERT_NO_FATAL_FAILURE(SwitchLampElsewhere(m_a, 0));
    Barrier(m_a.sim.get());
    Barrier(m_b.sim.get());
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, off");
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, on");
    EXPECT_EQ(Held(m_a, "lamp-1").on, 0);
    EXPECT_EQ(Held(m_b, "lamp-1").on, 1);
}

// The page follows B, whose plans are still being read, when A is logged
// out and deleted: B's plans come, B's controls stay online, and the page
// still has B; A's controls show that they have no controller, as the
// operator is told.
TEST_F(TwoControllers, AnotherControllersLossLeavesTheFollowedControllersWorkAlone)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB(), [](AmbixSim::FakeController& b) {
        b.AddScene("Dim B", {Step("dimmer-1", "LevelLight", "<Power>On</Power><Bright>90</Bright>")});
        b.HoldSceneModeAnswers();
    }));
    ASSERT_TRUE(WaitFor([this] { return m_b.sim->Held() == 1; }));

    // Not through the pool's Wait: B's plan load is being made there.
    const int portA = m_a.sim->Port();
    ASSERT_TRUE(m_proxy->LogoutDevice(m_a.uniqueId));
    ASSERT_TRUE(m_proxy->DeleteDevice(m_a.uniqueId));
    const std::string lost = NoControllerTitle("Ceiling lamp") + ", bound, offline, absent, off";
    ASSERT_TRUE(WaitFor([&] { return Look(0) == lost; })) << Look(0);
    m_b.sim->ReleaseHeld();
    ASSERT_TRUE(WaitFor([this] { return PlanTexts() == QStringList{"Dim B"}; }))
        << "B's plan load went on: " << PlanTexts().join(",").toStdString() << " follows " << m_pagePtr->ambixDeviceId()
        << " a " << m_a.handle << " b " << m_b.handle << " online " << m_pagePtr->deviceOnline() << " exists "
        << m_pagePtr->deviceExist() << " held " << m_b.sim->Held() << " gets " << SceneRequestsOf(m_b);
    Settle();

    EXPECT_EQ(Look(0), lost) << "A's lamp went with A";
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, off");
    EXPECT_TRUE(m_pagePtr->deviceOnline());
    EXPECT_TRUE(m_pagePtr->deviceExist());
    Click(PlanButton("Dim B"));
    ASSERT_TRUE(WaitFor([this] { return Held(m_b, "dimmer-1").bright == 90; }));
    Settle();
    EXPECT_EQ(m_boxes.Texts(), QStringList{LostControllerText({"Ceiling lamp", "Desk dimmer"}, portA)});
}

// B arrives, then A, whose lamp's state comes only after the client's
// time-out (its answers held until a second read is asked for): the lamp is
// read again and shows what A holds, and a click on it reaches A.
TEST_F(TwoControllers, AStateAnsweredAfterTheTimeOutIsReadAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB()));
    Settle();
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA(), [](AmbixSim::FakeController& a) { a.HoldAnswersNaming("lamp-1"); }));
    // Past the time-out: read again, or given up.
    ASSERT_TRUE(WaitFor([this] {
        return m_a.sim->Held() >= 2 || !dynamic_cast<QControlFrame*>(Operator()->control(0))->isStatusWaiting();
    }));
    m_a.sim->ReleaseHeld("lamp-1");
    Settle();
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, off");

    ClickCheck(dynamic_cast<QWidget*>(Operator()->control(0))->findChild<QCheckBox*>("m_btnSwitch"));
    ASSERT_TRUE(WaitFor([this] { return Held(m_a, "lamp-1").on == 0; }))
        << "the click reached A " << m_boxes.Texts().join("|").toStdString() << " " << Look(0);
    Settle();
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, off");
    EXPECT_EQ(Held(m_b, "lamp-1").on, 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// A dimmer step whose answer A sends only after the client's time-out: the
// page says the answer was late, shows the level read again, and takes the
// next step from it (40, 48, 56, not 48, 48).
TEST_F(TwoControllers, AStepAnsweredAfterTheTimeOutIsToldAndTheNextStartsFromTheStateRead)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB()));
    Settle();
    ASSERT_EQ(Look(2), "Desk dimmer（A）, bound, online, exists, on 40");
    auto* brighten = Operator()->findChildren<QPushButton*>("m_btnBrighten").at(0);
    m_a.sim->ClearRequests();
    m_a.sim->HoldAnswersNaming("dimmer-1");

    Click(brighten);
    // Past the time-out: the state is asked for, or the failure told.
    ASSERT_TRUE(WaitFor([this] { return m_a.sim->Held() >= 2 || !m_boxes.Texts().isEmpty(); }));
    m_a.sim->ReleaseHeld("dimmer-1");
    Settle();
    EXPECT_EQ(Look(2), "Desk dimmer（A）, bound, online, exists, on 48");
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QCoreApplication::translate(
                  "QControlComWidget",
                  "The controller's answer did not come in time; its state, read again, shows the command done")});

    Click(brighten);
    ASSERT_TRUE(WaitFor([this] { return Held(m_a, "dimmer-1").bright != 48; }));
    Settle();
    std::vector<std::string> steps;
    for (const AmbixSim::SeenRequest& r : m_a.sim->Requests())
        steps.insert(steps.end(), r.methods.begin(), r.methods.end());
    EXPECT_EQ(steps, (std::vector<std::string>{"SetBright(Bright=48)", "SetBright(Bright=56)"}));
    EXPECT_EQ(Held(m_a, "dimmer-1").bright, 56);
    EXPECT_EQ(Held(m_b, "dimmer-1").bright, 40);
    EXPECT_EQ(Look(2), "Desk dimmer（A）, bound, online, exists, on 56");
}

// A restarts: its connection closes and a fresh A (everything off) listens
// on the same port. A's control shows offline long before a silent
// controller would be dropped (60 s, 6 s at this time scale), B's stays; the
// operator logs A in again from the device list and its control shows A's
// new state.
TEST_F(TwoControllers, AControllerThatClosesItsConnectionShowsOfflineAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB()));
    Settle();
    ASSERT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");

    const int port = m_a.sim->Port();
    m_a.sim.reset();
    m_a.sim = std::make_unique<AmbixSim::FakeController>(AmbixSim::DefaultDevices());
    ASSERT_TRUE(m_a.sim->Start(port));
    EXPECT_TRUE(WaitFor([this] { return Look(0) == "Ceiling lamp（A）, bound, offline, exists, off"; }, 3000)) << Look(0);
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, off");

    const std::size_t from = m_events->Snapshot().size();
    ASSERT_TRUE(m_proxy->LoginDeviceAsync(m_a.uniqueId));
    ASSERT_TRUE(m_events->WaitForPrefix("ambix-updated", from, kWaitMs));
    ASSERT_TRUE(WaitFor([this] { return Look(0) == "Ceiling lamp（A）, bound, online, exists, off"; })) << Look(0);
    Settle();
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, off");
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, off");
}

// A renames its plan on the configuration dialog's plan page, the rename
// out; "预案管理" clicked again meanwhile changes nothing: the dialog closes
// with the answer, and A's button (not B's plan of the same ID) takes the
// new name.
TEST_F(TwoControllers, ThePlanPageClickedAgainWhileRenamesAreOutKeepsThem)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAMorningPlanOnEach());
    RunConfigDialog([this](QWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(RenameAsPlanWhileThePoolIsHeld(dialog, "Evening"));
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        Pump();
        EXPECT_TRUE(dialog->isVisible()) << "the renames still wait";
        ReleasePool();
        EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); }));
    });
    ASSERT_NO_FATAL_FAILURE(ExpectOnlyAsPlanRenamed("Evening"));
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// A renames its plan on the plan page, the rename out, and the operator
// closes the dialog: the rename is still answered, and A's button, not B's
// plan of the same ID, takes the new name.
TEST_F(TwoControllers, TheConfigDialogClosedWhileRenamesAreOutStillRenamesTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAMorningPlanOnEach());
    RunConfigDialog([this](QWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(RenameAsPlanWhileThePoolIsHeld(dialog, "Evening"));
        Click(dialog->findChild<QPushButton*>("btnCancel"));
        EXPECT_FALSE(dialog->isVisible()) << "the operator closed it";
    });
    ReleasePool();
    EXPECT_TRUE(WaitFor([this] { return PlanTexts() == QStringList({"Morning", "Evening"}); })) << PlanTexts().join(",").toStdString();
    ASSERT_NO_FATAL_FAILURE(ExpectOnlyAsPlanRenamed("Evening"));
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// A's plan is renamed or deleted on the plan page, a new plan is made on A,
// or A's plan "Morning" (A's lamp off) is run; A holds its answer past the
// client's time-out and does it only then, before the read made after the
// time-out is answered. That read (of A's plans, or of the states of the
// run plan's devices) shows it done, which the page takes, with a box
// saying the answer came too late, on A's plan button only.
enum class PlanAct { Rename, Delete, Create, Run };

struct LatePlanCase {
    const char* what;
    PlanAct act;
    QStringList buttons;
    std::vector<std::string> plansOfA;
    QStringList boxes;
    int lampOfA; // what A holds for lamp-1 once nothing is out
};

void PrintTo(const LatePlanCase& c, std::ostream* os)
{
    *os << c.what;
}

class LatePlanAnswer : public TwoControllers, public ::testing::WithParamInterface<LatePlanCase> {
protected:
    // The click sends the one request A holds, and A answers it after the
    // client's time-out. Every worker is asked for right after the click,
    // before the GUI thread takes any end: the call, queued first, keeps its
    // worker, and the read made once it has given up waiting (asked for on
    // the GUI thread) waits in the queue behind the others while A answers
    // the call, however long the machine takes to see A hold it.
    void ClickAnsweredLateBeforeTheReadAgain(QPushButton* button)
    {
        Click(button);
        HoldPool();
        Foundation::TaskPool* pool = m_bus->GetContext()->pTaskPool;
        ASSERT_TRUE(WaitFor([&] {
            return m_a.sim->Held() == 1 && HeldWorkers() == pool->ThreadCount() && pool->PendingCount() == 1;
        })) << "held " << m_a.sim->Held() << ", workers " << HeldWorkers() << ", queued " << pool->PendingCount();
        m_a.sim->ReleaseHeld();
        ReleasePool();
    }
};

TEST_P(LatePlanAnswer, IsReadAgainAndTakenWhenTheControllerShowsItDone)
{
    const LatePlanCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithAMorningPlanOnEach());
    if (c.act == PlanAct::Rename || c.act == PlanAct::Delete) {
        RunConfigDialog([&](QWidget* dialog) {
            Click(dialog->findChild<QPushButton*>("btnProgram"));
            auto* page = dialog->findChild<QProManagerWidget*>();
            QProgramWidget* tile = TileOfA(dialog);
            ASSERT_NE(tile, nullptr) << "A's Morning follows B's";
            m_a.sim->HoldSceneModeAnswers();
            if (c.act == PlanAct::Rename) {
                QLineEdit* name = tile->findChild<QLineEdit*>("letName");
                name->selectAll();
                QTest::keyClicks(name, "Evening");
                ASSERT_NO_FATAL_FAILURE(
                    ClickAnsweredLateBeforeTheReadAgain(dialog->findChild<QPushButton*>("btnConform")));
            } else {
                ASSERT_NO_FATAL_FAILURE(
                    ClickAnsweredLateBeforeTheReadAgain(tile->findChild<QPushButton*>("btnDelete")));
            }
            if (c.act == PlanAct::Rename)
                EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); })) << "closed with the answer";
            else
                EXPECT_TRUE(WaitFor([page] { return page->tiles().size() == 1; })) << "B's Morning stays";
        });
    } else if (c.act == PlanAct::Create) {
        RunPlanDialog([&](QPlanWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>("letPlanName"), "Evening");
            ASSERT_GE(dialog->componentList()->rows().size(), 1u);
            dialog->componentList()->rows()[0]->findChild<QCheckBox*>("cbxSelect")->setChecked(true);
            m_a.sim->HoldSceneModeAnswers();
            ASSERT_NO_FATAL_FAILURE(ClickAnsweredLateBeforeTheReadAgain(dialog->findChild<QPushButton*>("btnConform")));
            EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); })) << "closed with the plan made";
        });
    } else {
        m_a.sim->HoldSceneModeAnswers();
        ASSERT_NO_FATAL_FAILURE(ClickAnsweredLateBeforeTheReadAgain(PlanButtonWithTip("Morning（A）")));
    }
    Settle();
    EXPECT_EQ(PlanTips(), c.buttons) << "B's button stays B's";
    std::vector<std::string> plansOfA;
    for (const AmbixSim::SimScene& scene : m_a.sim->Scenes())
        plansOfA.push_back(scene.name);
    EXPECT_EQ(plansOfA, c.plansOfA);
    ASSERT_EQ(m_b.sim->Scenes().size(), 1u);
    EXPECT_EQ(m_b.sim->Scenes()[0].name, "Morning");
    EXPECT_EQ(m_boxes.Texts(), c.boxes);
    EXPECT_EQ(Held(m_a, "lamp-1").on, c.lampOfA);
    EXPECT_EQ(Held(m_b, "lamp-1").on, 0);
    EXPECT_EQ(Look(0), c.lampOfA ? "Ceiling lamp（A）, bound, online, exists, on" : "Ceiling lamp（A）, bound, online, exists, off");
    if (c.act == PlanAct::Create) {
        Click(PlanButton("Evening"));
        ASSERT_TRUE(WaitFor([this] { return SceneRuns(m_a) == std::vector<std::string>{"scene-2"}; }))
            << "the new button runs A's new plan";
        Settle();
        EXPECT_TRUE(SceneRuns(m_b).empty());
        EXPECT_EQ(m_boxes.Texts(), c.boxes) << "and it ran";
    }
}

const QString kPlansShowItDone = "The controller's answer did not come in time; its plans, read again, show it done";
const QString kDevicesShowItRun =
    "The controller's answer did not come in time; its devices, read again, show the plan run";

INSTANTIATE_TEST_SUITE_P(
    Table, LatePlanAnswer,
    ::testing::Values(
        LatePlanCase{"a rename", PlanAct::Rename, {"Morning（B）", "Evening（A）"}, {"Evening"}, {kPlansShowItDone}, 1},
        LatePlanCase{"a delete", PlanAct::Delete, {"Morning（B）"}, {}, {DeleteQuestion("Morning", "A"), kPlansShowItDone}, 1},
        LatePlanCase{"a new plan", PlanAct::Create, {"Morning（B）", "Morning（A）", "Evening（A）"}, {"Morning", "Evening"},
                     {kPlansShowItDone}, 1},
        LatePlanCase{"a plan run", PlanAct::Run, {"Morning（B）", "Morning（A）"}, {"Morning"}, {kDevicesShowItRun}, 0}),
    [](const ::testing::TestParamInfo<LatePlanCase>& info) { return CaseName(info.param.what); });

// The new-plan dialog closed while its plan is being made on A: the plan
// gets its button once A answers, and the button runs it on A.
TEST_F(TwoControllers, ANewPlanClosedWhileItIsMadeStillGetsItsButton)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_TRUE(WaitFor([this] { return SceneRequestsOf(m_a) >= 1 && Settled(); }));
    RunPlanDialog([this](QPlanWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("letPlanName"), "Evening");
        ASSERT_GE(dialog->componentList()->rows().size(), 1u);
        dialog->componentList()->rows()[0]->findChild<QCheckBox*>("cbxSelect")->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(ClickWhileThePoolIsHeld(dialog->findChild<QPushButton*>("btnConform")));
        Click(dialog->findChild<QPushButton*>("btnCancel"));
        EXPECT_FALSE(dialog->isVisible()) << "the operator closed it";
    });
    // Made once the dialog went.
    ReleasePool();
    ASSERT_TRUE(WaitFor([this] { return PlanTexts() == QStringList{"Evening"}; })) << PlanTexts().join(",").toStdString();
    Settle();
    ASSERT_EQ(m_a.sim->Scenes().size(), 1u);
    EXPECT_TRUE(m_b.sim->Scenes().empty());
    Click(PlanButton("Evening"));
    ASSERT_TRUE(WaitFor([this] { return SceneRuns(m_a).size() == 1; }));
    Settle();
    EXPECT_TRUE(SceneRuns(m_b).empty());
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// A click on a lamp right after the configuration dialog was confirmed
// reaches the lamp.
TEST_F(TwoControllers, ALampClickedRightAfterConfirmingTheDialogIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB()));
    Settle();
    ASSERT_EQ(Look(1), "B lamp（B）, bound, online, exists, off");
    auto* lampB = dynamic_cast<QWidget*>(Operator()->control(1))->findChild<QCheckBox*>("m_btnSwitch");
    RunConfigDialog([this, lampB](QWidget* dialog) {
        Click(dialog->findChild<QPushButton*>("btnConform"));
        // Through the page's window, as the pointer clicks: a window a dialog
        // still holds takes no click.
        QTest::mouseClick(lampB->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          lampB->mapTo(lampB->window(), CheckIndicator(lampB)));
    });
    ASSERT_TRUE(WaitFor([this] { return Held(m_b, "lamp-1").on == 1; }))
        << "the click reached B " << m_boxes.Texts().join("|").toStdString() << " " << Look(1) << " " << lampB->isChecked();
    Settle();
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, on");
    EXPECT_EQ(Held(m_a, "lamp-1").on, 1);
}

} // namespace
