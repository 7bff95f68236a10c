// A controller slow while Velmora logs in to it: its device list, its plans
// or both are asked for and given up at the client's wait. Once it answers
// at once again, with no operator action, the page shows its plans and its
// controls come online, and a click reaches it. Judged by what the
// simulated controller holds and what the page shows.
#include "CaseName.h"
#include "TwoControllersFixture.h"

#include <QLabel>

#include <ostream>
#include <string>

namespace {

struct SlowCase {
    const char* name;
    bool list;  // its device list is held at the login
    bool plans; // its plans are held
    int held;   // requests held once the page has given up on all it asked at the login
};

void PrintTo(const SlowCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlowLogin : public TwoControllers, public ::testing::WithParamInterface<SlowCase> {
protected:
    void SetUp() override
    {
        TwoControllers::SetUp();
        WriteBindings({kLampA, kDimmerA});
        ASSERT_NO_FATAL_FAILURE(
            StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(12, 410, 0, 400, 260)}));
        ASSERT_EQ(Operator()->controlCount(), 2);
    }

    // The word on controllers whose plans the row cannot show, when it shows.
    QString PlansAwayWord() const
    {
        auto* word = m_page->findChild<QLabel*>("labPlansAway");
        return word && !word->isHidden() ? word->text() : QString();
    }
};

TEST_P(SlowLogin, AControllerSlowAtItsLoginComesToWorkOnThePageByItself)
{
    const SlowCase slow = GetParam();
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, DevicesA(), [slow](AmbixSim::FakeController& a) {
        a.AddScene("Morning", {Step("lamp-1", "CommLight", "<Power>Off</Power>")});
        if (slow.list)
            a.HoldDeviceListAnswers();
        if (slow.plans)
            a.HoldSceneModeAnswers();
    }));
    // Every ask of the login given up at the client's wait (the list once,
    // the plans five times in a row), and no read of the page out.
    ASSERT_TRUE(WaitFor([&] { return m_a.sim->Held() >= slow.held && Settled(); })) << m_a.sim->Held();
    Pump();
    EXPECT_EQ(PlansAwayWord(), QString()) << "the controller is here, not away";

    // From now on it answers at once; the operator does nothing.
    m_a.sim->ReleaseHeld();
    ASSERT_TRUE(WaitFor([this] {
        return PlanTexts() == QStringList{"Morning"} && Look(0) == "Ceiling lamp, bound, online, exists, on" &&
               Look(1) == "Desk dimmer, bound, online, exists, on 40";
    })) << PlanTexts().join(",").toStdString()
        << " / " << Look(0) << " / " << Look(1);
    EXPECT_EQ(PlansAwayWord(), QString());
    Settle();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(1));
    EXPECT_EQ(Held(m_a, "dimmer-1").on, 0) << "the click switched the controller's dimmer";
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Table, SlowLogin,
                         ::testing::Values(SlowCase{"its device list", true, false, 1},
                                           SlowCase{"its plans", false, true, 5},
                                           SlowCase{"its device list and its plans", true, true, 6}),
                         [](const ::testing::TestParamInfo<SlowCase>& info) { return CaseName(info.param.name); });

} // namespace
