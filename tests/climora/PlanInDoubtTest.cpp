// A plan run on a controller that stops answering: the run and the read made
// after it both get no answer in time, and the failure is told. The controller answers again and runs the plan late: its next
// notice has the plan's devices read, and the page says the plan ran after
// all and marks it. Judged by what the controllers hold and the boxes shown.
#include "TwoControllersFixture.h"

#include <QCoreApplication>

namespace {

class PlanInDoubt : public TwoControllers {};

TEST_F(PlanInDoubt, APlanRunLateIsToldOnceTheControllerAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartPage());
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, DevicesB(), [](AmbixSim::FakeController& b) {
        b.AddScene("Meeting", {Step("lamp-1", "CommLight", "<Power>On</Power>"),
                               Step("aircon-1", "AirCondition", "<Power>On</Power><Temperature>24</Temperature>")});
    }));
    ASSERT_TRUE(WaitFor([this] { return PlanTexts() == QStringList{"Meeting"} && Settled(); }));
    QPushButton* meeting = PlanButton("Meeting");
    ASSERT_NE(meeting, nullptr);

    m_b.sim->HoldSceneModeAnswers();
    Click(meeting);
    const QString failed = QString::fromUtf8("控制情景模式失败");
    ASSERT_TRUE(WaitFor([&] { return m_boxes.Texts().contains(failed); })) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(m_b.sim->Held(), 2) << "the run and the read of the plans, neither answered";
    EXPECT_EQ(Held(m_b, "lamp-1").on, 0);

    // B answers again, late: it runs the plan then.
    m_b.sim->ReleaseHeld();
    const QString late = QCoreApplication::translate(
                             "QAmbixMainWidget",
                             "The plan \"%1\" ran after all: the controller's devices, read once it answered again, "
                             "show it")
                             .arg("Meeting");
    ASSERT_TRUE(WaitFor([&] { return m_boxes.Texts().contains(late); })) << m_boxes.Texts().join("|").toStdString();
    Settle();
    EXPECT_EQ(m_boxes.Texts(), (QStringList{failed, late}));
    EXPECT_TRUE(meeting->isChecked()) << "marked as the plan that ran last";
    EXPECT_EQ(Held(m_b, "lamp-1").on, 1);
    EXPECT_EQ(Held(m_b, "aircon-1").temperature, 24);
    EXPECT_EQ(Held(m_a, "lamp-1").on, 1) << "A untouched";
    EXPECT_EQ(Look(1), "B lamp（B）, bound, online, exists, on");
}

} // namespace
