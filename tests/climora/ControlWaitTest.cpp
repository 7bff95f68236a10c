// A lamp whose controller stops answering: while its command waits for the
// answer (and for the read made after it), the control shows that it waits;
// that it got no answer is told in one box (not as a refusal), and a second
// command of the same control left unanswered while that box shows adds no box
// over it.
#include "PanelFixture.h"

#include "controls/QControlComWidget.h"
#include "gauges/QIconTitleButton.h"

#include <QCheckBox>
#include <QCoreApplication>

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

} // namespace
