// A plan run on a controller that stops answering: the run and the read made
// after it both get no answer in time, and the page says the controller did
// not answer (no refusal). The controller answers again and runs the plan
// late: its next notice has the plan's devices read, each step judged by what
// its kind of device reports after it, and the page says the plan ran after
// all and marks it. B holds the shipped world's devices and plans (with a
// curtain step each) and one without a curtain. Judged by what the
// controllers hold and the boxes shown.
#include "CaseName.h"
#include "TwoControllersFixture.h"

#include <ControllerWorld.h>

#include <QCoreApplication>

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

} // namespace
