// A lamp whose controller stops answering: while its command waits for the
// answer (and for the read made after it), the control shows that it waits;
// that it got no answer is told in one box (not as a refusal), and a second
// command of the same control left unanswered while that box shows adds no box
// over it. A control whose status reads keep getting no answer while its
// controller and device are online is not refused as offline: the operator
// is told that its state is not known yet, and once read it takes commands.
#include "CaseName.h"
#include "PanelFixture.h"

#include "controls/QControlComWidget.h"
#include "controls/QControlFrame.h"
#include "gauges/QIconTitleButton.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <ostream>
#include <utility>

namespace {

class ControlWait : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}});
        ASSERT_NO_FATAL_FAILURE(StartWithLayout({LayoutComponent(7, 0, 0, 400, 260)}));
        ASSERT_NO_FATAL_FAILURE(AddController());
        ASSERT_TRUE(WaitFor([this] { return !AControlWaits() && Title()->isOnline(); }));
    }

    QWidget* Lamp() const { return dynamic_cast<QWidget*>(Operator()->control(0)); }
    QIconTitleButton* Title() const { return Lamp()->findChild<QIconTitleButton*>("m_iconTextButton"); }
    QCheckBox* Switch() const { return Lamp()->findChild<QCheckBox*>("m_btnSwitch"); }
    bool Ended() const { return !Operator()->control(0)->commandOut(); }

    const QString kWaiting = QCoreApplication::translate("QIconTitleButton", "Waiting for the controller's answer...");
};

TEST_F(ControlWait, ACommandWaitingForItsAnswerShowsOnTheControl)
{
    m_controller->HoldAnswersNaming("lamp-1");
    ClickCheck(Switch());
    ASSERT_TRUE(WaitFor([this] { return m_controller->Held() == 1; }));
    EXPECT_EQ(Title()->toolTip(), kWaiting) << "the command waits";
    // Past the answer time: the state is read, and the control still waits.
    ASSERT_TRUE(WaitFor([this] { return m_controller->Held() == 2 || Ended(); }));
    EXPECT_EQ(Title()->toolTip(), kWaiting) << "the read made after it waits";
    ASSERT_TRUE(WaitFor([this] { return Ended(); }));
    EXPECT_EQ(m_boxes.Texts(), QStringList{kNoAnswerText});
    EXPECT_EQ(Title()->toolTip(), QString()) << "nothing waits any more";
    m_controller->ReleaseHeld();
}

TEST_F(ControlWait, ASecondFailureWhileTheControlsBoxShowsAddsNoBox)
{
    m_controller->HoldAnswersNaming("lamp-1");
    bool again = false;
    m_boxes.WhileShown([this, &again](const TestSupport::SeenMessageBox&) {
        if (std::exchange(again, true))
            return;
        // The control's next command fails as well while the box shows.
        ClickCheck(Switch());
        EXPECT_TRUE(WaitFor([this] { return !Operator()->control(0)->commandOut(); }));
        Pump();
    });
    ClickCheck(Switch());
    ASSERT_TRUE(WaitFor([this, &again] { return again && Ended(); }));
    Pump();
    EXPECT_EQ(m_boxes.Texts(), QStringList{kNoAnswerText}) << "one box at a time for one control";
    m_controller->ReleaseHeld();
}

struct UnreadCase {
    const char* name;
    int type;       // the component's type code
    const char* id; // the device bound
    const char* text;
};

void PrintTo(const UnreadCase& c, std::ostream* os)
{
    *os << c.name;
}

class StateUnread : public PanelFixture, public ::testing::WithParamInterface<UnreadCase> {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        const UnreadCase& c = GetParam();
        WriteBindings({{c.id, c.name, c.text, "1"}});
        ASSERT_NO_FATAL_FAILURE(StartWithLayout({LayoutComponent(c.type, 0, 0, 400, 260)}));
    }

    QControlFrame* Frame() const { return dynamic_cast<QControlFrame*>(Operator()->control(0)); }
    QCheckBox* Switch() const { return Frame()->findChild<QCheckBox*>("m_btnSwitch"); }
    int Commands(const AmbixSim::FakeController& sim) const
    {
        int count = 0;
        for (const AmbixSim::SeenRequest& r : sim.Requests())
            count += r.action == "Control";
        return count;
    }

    ExtraController m_c;
};

TEST_P(StateUnread, ACommandWhileTheStateReadsGetNoAnswerSaysTheStateIsNotKnownYet)
{
    const UnreadCase& c = GetParam();
    // Online, and so is its device; every read of the device gets no answer in time.
    ASSERT_NO_FATAL_FAILURE(StartController(m_c, AmbixSim::DefaultDevices(),
                                            [&c](AmbixSim::FakeController& sim) { sim.HoldAnswersNaming(c.id); }));
    ASSERT_TRUE(WaitFor([this] { return m_c.sim->Held() >= 2; })) << "read, given up, and read again";
    ASSERT_TRUE(Frame()->isStatusWaiting());
    ASSERT_TRUE(Operator()->control(0)->deviceExist());

    ClickCheck(Switch());
    Pump();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QCoreApplication::translate(
                                   "QControlComWidget", "The device's state is not known yet: its controller has not "
                                                        "answered the read, which is made again")});
    EXPECT_FALSE(Switch()->isChecked());
    EXPECT_EQ(Commands(*m_c.sim), 0) << "nothing sent on a state not known";

    // Answered at last: the state shows, and the next click is sent.
    m_c.sim->ReleaseHeld(c.id);
    ASSERT_TRUE(WaitFor([this] { return !Frame()->isStatusWaiting(); }));
    ASSERT_FALSE(Switch()->isChecked());
    ClickCheck(Switch());
    ASSERT_TRUE(WaitFor([this] { return Commands(*m_c.sim) == 1 && !Operator()->control(0)->commandOut(); }));
    AmbixSim::SimDevice device;
    ASSERT_TRUE(m_c.sim->Find(c.id, &device));
    EXPECT_EQ(device.on, 1) << "switched on";
    EXPECT_EQ(m_boxes.Texts().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, StateUnread,
                         ::testing::Values(UnreadCase{"Ceiling lamp", 7, "lamp-1", "CommLight"},
                                           UnreadCase{"Desk dimmer", 12, "dimmer-1", "LevelLight"}),
                         [](const ::testing::TestParamInfo<UnreadCase>& info) { return CaseName(info.param.name); });

} // namespace
