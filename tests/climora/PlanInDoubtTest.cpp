// A plan run on a controller that stops answering: the run and the read made
// after it both get no answer in time, and the page says the controller did
// not answer (no refusal). The controller answers again and runs the plan
// late: its next notice has the plan's devices read, each step judged by what
// its kind of device reports after it, and the page says the plan ran after
// all and marks it. B holds the shipped world's devices and plans (with a
// curtain step each) and one without a curtain. A controller that answers
// every request later than the client's wait: a run it carried out is told
// once its devices report the plan's states, and a run it never carried out
// is read again a few times at most, then given up. Judged by what the
// controllers hold and received, and the boxes shown.
#include "CaseName.h"
#include "TwoControllersFixture.h"

#include <ControllerWorld.h>

#include <QCoreApplication>

#include <cstring>
#include <memory>
#include <ostream>

namespace {

struct LatePlan {
    const char* name;
    // What B holds once the plan ran: lamp, dimmer level, curtain stroke, air conditioner.
    int lamp;
    int dimmer;
    int curtain;
    int aircon;
};

void PrintTo(const LatePlan& c, std::ostream* os)
{
    *os << c.name;
}

class PlanInDoubt : public TwoControllers, public ::testing::WithParamInterface<LatePlan> {
protected:
    // The controller of the shipped world, its plans, and "Lamp and air"
    // (lamp on, air conditioner 24), which has no curtain step.
    static AmbixSim::ControllerSpec Shipped()
    {
        std::vector<AmbixSim::ControllerSpec> specs;
        std::string error;
        const std::string path = qEnvironmentVariable("VELMORA_APP_DIR").toStdString() + "/Config/ambix-world.json";
        EXPECT_TRUE(AmbixSim::ReadControllerWorld(path, &specs, &error)) << error;
        return specs.empty() ? AmbixSim::ControllerSpec() : specs.front();
    }
};

TEST_P(PlanInDoubt, APlanRunLateIsToldOnceTheControllerAnswersAgain)
{
    const LatePlan& c = GetParam();
    const AmbixSim::ControllerSpec shipped = Shipped();
    ASSERT_EQ(shipped.devices.size(), 6u);
    std::vector<AmbixSim::SimDevice> devicesB = shipped.devices;
    devicesB[0].name = "B lamp";
    devicesB[1].name = "B dimmer";
    // The plan finds the curtain at the other end from where it takes it.
    int curtainBefore = 0;
    for (AmbixSim::SimDevice& d : devicesB)
        if (d.type == "Curtain") {
            if (c.curtain >= 0)
                d.shading = 100 - c.curtain;
            curtainBefore = d.shading;
        }
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, devicesB, [&shipped](AmbixSim::FakeController& b) {
        for (const AmbixSim::SceneSpec& scene : shipped.scenes)
            b.AddScene(scene.name, scene.steps);
        b.AddScene("Lamp and air",
                   {Step("lamp-1", "CommLight", "<Power>On</Power>"),
                    Step("aircon-1", "AirCondition", "<Power>On</Power><Temperature>24</Temperature>")});
    }));
    ASSERT_TRUE(WaitFor([this] { return PlanTexts().size() == 3 && Settled(); }))
        << PlanTexts().join(",").toStdString();
    QPushButton* plan = PlanButton(c.name);
    ASSERT_NE(plan, nullptr);

    m_b.sim->HoldSceneModeAnswers();
    Click(plan);
    ASSERT_TRUE(WaitFor([&] { return !m_boxes.Texts().isEmpty(); })) << "told";
    EXPECT_EQ(m_boxes.Texts(), QStringList{kNoAnswerText}) << "no answer is no refusal";
    EXPECT_EQ(m_b.sim->Held(), 2) << "the run and the read of the plans, neither answered";

    // B answers again, late: it runs the plan then.
    m_b.sim->ReleaseHeld();
    const QString late =
        QCoreApplication::translate(
            "QAmbixMainWidget", "The plan \"%1\" ran after all: the controller's devices, read once it answered again, "
                                "show it")
            .arg(c.name);
    ASSERT_TRUE(WaitFor([&] { return m_boxes.Texts().contains(late); })) << m_boxes.Texts().join("|").toStdString();
    Settle();
    EXPECT_EQ(m_boxes.Texts(), (QStringList{kNoAnswerText, late}));
    EXPECT_TRUE(plan->isChecked()) << "marked as the plan that ran last";
    EXPECT_EQ(Held(m_b, "lamp-1").on, c.lamp);
    if (c.dimmer >= 0) {
        EXPECT_EQ(Held(m_b, "dimmer-1").bright, c.dimmer);
    }
    EXPECT_EQ(Held(m_b, "curtain-1").shading, c.curtain >= 0 ? c.curtain : curtainBefore);
    EXPECT_EQ(Held(m_b, "aircon-1").on, c.aircon);
    EXPECT_EQ(Held(m_a, "lamp-1").on, 1) << "A untouched";
    EXPECT_EQ(SceneRuns(m_a), std::vector<std::string>());
}

// "Meeting" and "Leave" as shipped (each with a curtain step), and a plan without one.
INSTANTIATE_TEST_SUITE_P(ShippedPlans, PlanInDoubt,
                         ::testing::Values(LatePlan{"Meeting", 1, 80, 100, 1}, LatePlan{"Leave", 0, -1, 0, 0},
                                           LatePlan{"Lamp and air", 1, -1, -1, 1}),
                         [](const ::testing::TestParamInfo<LatePlan>& info) { return CaseName(info.param.name); });

class SlowPlanRun : public TwoControllers {
protected:
    // A arrives with "Evening", which switches its lamp (on) off; then A
    // answers every request late.
    void StartSlowWithAPlan()
    {
        ASSERT_NO_FATAL_FAILURE(StartPage());
        ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA(), [](AmbixSim::FakeController& a) {
            a.AddScene("Evening", {Step("lamp-1", "CommLight", "<Power>Off</Power>")});
        }));
        ASSERT_TRUE(WaitFor([this] { return PlanTexts() == QStringList{"Evening"} && Settled(); }))
            << PlanTexts().join(",").toStdString();
        m_a.sim->SetAnswerDelayUs(kSlowerThanTheTimeOutUs);
    }

    // A status read through A's device object; 0 once A answered it in time,
    // and so every request before it (A serves one at a time).
    int ReadLamp()
    {
        const std::shared_ptr<DeviceMgr::IDevice> device = m_proxy->FindDevice(m_a.handle).lock();
        if (!device)
            return -1;
        ControlOrdinaryLamp lamp;
        std::memset(&lamp, 0, sizeof lamp);
        tagAMBIX_DEVICE_ID key = {"lamp-1", "CommLight"};
        return device->GetDeviceStatusByID(&key, reinterpret_cast<tagAmbixBaseControl*>(&lamp));
    }
};

TEST_F(SlowPlanRun, ARunTheSlowControllerCarriedOutIsToldOnceItsDevicesReportIt)
{
    ASSERT_NO_FATAL_FAILURE(StartSlowWithAPlan());
    Click(PlanButton("Evening"));
    const QString now = QCoreApplication::translate(
        "QAmbixMainWidget",
        "The controller's answer did not come in time; the states its devices reported since show the plan run");
    const QString later = QCoreApplication::translate(
        "QAmbixMainWidget", "The plan \"%1\" ran after all: the states its controller's devices reported since show it")
                              .arg("Evening");
    ASSERT_TRUE(WaitFor([&] { return m_boxes.Texts().contains(now) || m_boxes.Texts().contains(later); }))
        << m_boxes.Texts().join("|").toStdString();
    Settle();
    // Told once it is known: at the end of the read made after the run, or
    // at the first notice after it when that one came later.
    EXPECT_TRUE(m_boxes.Texts() == QStringList{now} || m_boxes.Texts() == (QStringList{kNoAnswerText, later}))
        << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(Held(m_a, "lamp-1").on, 0) << "the plan ran";
    m_a.sim->SetAnswerDelayUs(0);
}

TEST_F(SlowPlanRun, ARunInDoubtIsReadAgainAFewTimesAtMostThenGivenUp)
{
    ASSERT_NO_FATAL_FAILURE(StartSlowWithAPlan());
    m_a.sim->SetControlResult(0); // it never carries the plan out
    const int before = SceneRequestsOf(m_a);
    Click(PlanButton("Evening"));
    ASSERT_TRUE(WaitFor([&] { return !m_boxes.Texts().isEmpty(); }));
    Settle();
    EXPECT_EQ(m_boxes.Texts(), QStringList{kNoAnswerText});
    // Six notices, each handed on, its read (if any) ended before the next.
    for (int notice = 0; notice < 6; ++notice) {
        Barrier(m_a.sim.get());
        Settle();
    }
    m_a.sim->SetAnswerDelayUs(0);
    ASSERT_TRUE(WaitFor([this] { return ReadLamp() == 0; })) << "every request before answered";
    EXPECT_EQ(SceneRequestsOf(m_a) - before, 1 + 3) << "the read after the run, then three after notices";
    EXPECT_EQ(m_boxes.Texts(), QStringList{kNoAnswerText});
    EXPECT_EQ(Held(m_a, "lamp-1").on, 1) << "the plan never ran";
}

} // namespace
