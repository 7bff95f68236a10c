// Two controllers, A and B, whose devices share IDs and names: each control
// stays bound to the device of its own controller when A is logged out and in
// from the device list, when B is restarted and logged in again, and when
// the program starts again and reads the bindings from the file, with B
// logged in first. Judged by what each simulated controller holds and
// received. A binding file an older version wrote (no controller named) is
// read, bound once, and then kept with the controller.
#include "TwoControllersFixture.h"

#include "config/QComponentWidget.h"
#include "plans/QComManagerWidgetPlan.h"
#include "plans/QComponentPlanWidget.h"
#include "plans/QPlanWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class OwnController : public TwoControllers {
protected:
    // A and B hold the same devices under the same names; A's lamp is on, B's off.
    static std::vector<AmbixSim::SimDevice> LampOn()
    {
        std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
        devices[0].on = 1;
        return devices;
    }

    // Two lamp controls, no binding yet; A arrives, then B.
    void StartBothHere()
    {
        ASSERT_NO_FATAL_FAILURE(
            StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260)}));
        ASSERT_EQ(Operator()->controlCount(), 2);
        ASSERT_NO_FATAL_FAILURE(Arrive(m_a, LampOn()));
        ASSERT_NO_FATAL_FAILURE(Arrive(m_b, AmbixSim::DefaultDevices()));
        Settle();
    }

    // Control 0 on A's lamp, control 1 on B's.
    void BindAsTheOperatorDid()
    {
        ASSERT_NO_FATAL_FAILURE(BindRows({1, 2}));
        ASSERT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
        ASSERT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, off");
    }

    // Lamp switches each controller received since ClearRequests.
    static int LampCommands(const Controller& c)
    {
        int count = 0;
        for (const AmbixSim::SeenRequest& r : c.sim->Requests())
            count += r.action == "Control" && r.body.find("lamp-1") != std::string::npos;
        return count;
    }

    // The controls follow their own controller: a click on control 0 switches
    // A's lamp off and nothing of B; B's lamp switched on elsewhere shows on
    // control 1 only; A's lamp switched on elsewhere shows on control 0 only.
    void ExpectEachControlOnItsOwnController()
    {
        m_a.sim->ClearRequests();
        m_b.sim->ClearRequests();
        ASSERT_NO_FATAL_FAILURE(ClickSwitch(0));
        EXPECT_EQ(Held(m_a, "lamp-1").on, 0) << "control 0 switched A's lamp";
        EXPECT_EQ(LampCommands(m_a), 1);
        EXPECT_EQ(LampCommands(m_b), 0) << "and sent nothing to B";
        EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, off");

        ASSERT_NO_FATAL_FAILURE(SwitchLampElsewhere(m_b, 1));
        Barrier(m_b.sim.get());
        Barrier(m_a.sim.get());
        EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, off");
        EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, on") << "B's notice reached B's control";

        ASSERT_NO_FATAL_FAILURE(SwitchLampElsewhere(m_a, 1));
        Barrier(m_a.sim.get());
        Barrier(m_b.sim.get());
        EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
        EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, on");

        m_a.sim->ClearRequests();
        ASSERT_NO_FATAL_FAILURE(ClickSwitch(1));
        EXPECT_EQ(Held(m_b, "lamp-1").on, 0) << "control 1 switched B's lamp";
        EXPECT_EQ(Held(m_a, "lamp-1").on, 1);
        EXPECT_EQ(LampCommands(m_a), 0);
        EXPECT_EQ(m_boxes.Texts(), QStringList());
    }

    // B goes away (its program ends): only control 1 shows offline.
    void ExpectLosingBPutsOnlyItsControlOffline()
    {
        m_b.sim.reset();
        ASSERT_TRUE(WaitFor([this] { return Look(1) == "Ceiling lamp（B）, bound, offline, exists, off"; })) << Look(1);
        Settle();
        EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    }
};

TEST_F(OwnController, AfterALogsOutAndInEachControlStaysOnItsController)
{
    ASSERT_NO_FATAL_FAILURE(StartBothHere());
    ASSERT_NO_FATAL_FAILURE(BindAsTheOperatorDid());
    ASSERT_NO_FATAL_FAILURE(Logout(m_a));
    ASSERT_TRUE(WaitFor([this] { return Look(0) == "Ceiling lamp（A）, bound, offline, exists, off"; })) << Look(0);
    EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, off");
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_a));
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, off");
    ExpectEachControlOnItsOwnController();
}

TEST_F(OwnController, AfterBIsRestartedAndLoggedInEachControlStaysOnItsController)
{
    ASSERT_NO_FATAL_FAILURE(StartBothHere());
    ASSERT_NO_FATAL_FAILURE(BindAsTheOperatorDid());
    const int port = m_b.sim->Port();
    m_b.sim.reset();
    m_b.sim = std::make_unique<AmbixSim::FakeController>(AmbixSim::DefaultDevices());
    ASSERT_TRUE(m_b.sim->Start(port));
    ASSERT_TRUE(WaitFor([this] { return Look(1) == "Ceiling lamp（B）, bound, offline, exists, off"; })) << Look(1);
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, off");
    ExpectEachControlOnItsOwnController();
    ExpectLosingBPutsOnlyItsControlOffline();
}

// The program ends (its controllers logged out) and starts again: the page
// reads the bindings from the file, and B logs in before A.
TEST_F(OwnController, AfterARestartThatReadsTheFileEachControlStaysOnItsController)
{
    ASSERT_NO_FATAL_FAILURE(StartBothHere());
    ASSERT_NO_FATAL_FAILURE(BindAsTheOperatorDid());
    ASSERT_NO_FATAL_FAILURE(Logout(m_a));
    ASSERT_NO_FATAL_FAILURE(Logout(m_b));
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 2; }));
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_a));
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, off");
    ExpectEachControlOnItsOwnController();
    ExpectLosingBPutsOnlyItsControlOffline();
}

// A file as the earlier version wrote it names no controller: its bindings
// bind as they always did (to the first controller listing the device),
// once; the file then names that controller, and keeps its records. Two
// controls bound to one lamp both follow it.
TEST_F(OwnController, AnOlderBindingFileIsReadBoundOnceAndKeptWithItsController)
{
    WriteBindings({kLampA, {"", "", "", "0"}, kLampA});
    const QByteArray older = BindingBytes();
    ASSERT_NO_FATAL_FAILURE(StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260),
                                             LayoutComponent(7, 820, 0, 400, 260)}));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, LampOn()));
    Settle();
    ASSERT_TRUE(WaitFor([this] { return BindingBytes().contains("port="); })) << BindingBytes().constData();
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(BindingBytes()));
    std::vector<QDomElement> devices;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        devices.push_back(e);
    ASSERT_EQ(devices.size(), 3u) << older.constData();
    for (int i : {0, 2}) {
        EXPECT_EQ(devices[i].attribute("ID"), "lamp-1");
        EXPECT_EQ(devices[i].attribute("name"), "Ceiling lamp");
        EXPECT_EQ(devices[i].attribute("type"), "CommLight");
        EXPECT_EQ(devices[i].attribute("bBind"), "1");
        EXPECT_EQ(devices[i].attribute("IP"), "127.0.0.1");
        EXPECT_EQ(devices[i].attribute("port"), QString::number(m_a.sim->Port()));
    }
    EXPECT_EQ(devices[1].attribute("bBind"), "0");
    EXPECT_FALSE(devices[1].hasAttribute("port")) << "an empty place names no controller";

    // B arrives with the same lamp: the controls stay on A, now and after a restart with B first.
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, AmbixSim::DefaultDevices()));
    Settle();
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    ASSERT_NO_FATAL_FAILURE(Logout(m_a));
    ASSERT_NO_FATAL_FAILURE(Logout(m_b));
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 3; }));
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_a));
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(Look(2), "Ceiling lamp（A）, bound, online, exists, on");
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(0));
    EXPECT_EQ(Held(m_a, "lamp-1").on, 0);
    EXPECT_EQ(LampCommands(m_b), 0);
    EXPECT_EQ(Look(2), "Ceiling lamp（A）, bound, online, exists, off") << "both controls of A's lamp follow it";
    ASSERT_NO_FATAL_FAILURE(SwitchLampElsewhere(m_b, 1));
    Barrier(m_b.sim.get());
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, off") << "B's notice is not A's";
    ASSERT_NO_FATAL_FAILURE(SwitchLampElsewhere(m_a, 1));
    Barrier(m_a.sim.get());
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(Look(2), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

} // namespace

namespace {

QStringList ItemTips(QComboBox* box)
{
    QStringList tips;
    for (int i = 1; i < box->count(); ++i)
        tips.append(box->itemData(i, Qt::ToolTipRole).toString());
    return tips;
}

// With A and B on the page, what the page shows of a device names its
// controller: the controls' titles, the binding rows, the new-plan dialog's
// rows and the plan buttons.
TEST_F(OwnController, WithTwoControllersWhatThePageShowsNamesTheController)
{
    ASSERT_NO_FATAL_FAILURE(
        StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260)}));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, LampOn()));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, AmbixSim::DefaultDevices(), [](AmbixSim::FakeController& b) {
        b.AddScene("Morning", {Step("lamp-1", "CommLight", "<Power>On</Power>")});
    }));
    ASSERT_TRUE(WaitFor([this] { return PlanTexts() == QStringList{"Morning"}; }));
    Settle();
    EXPECT_EQ(PlanButton("Morning")->toolTip(), "Morning（B）");

    RunConfigDialog([&](QWidget* dialog) {
        QList<QComponentWidget*> rows = dialog->findChildren<QComponentWidget*>();
        ASSERT_EQ(rows.size(), 2);
        for (QComponentWidget* row : rows)
            EXPECT_EQ(ItemTips(row->findChild<QComboBox*>("cbxDevice")),
                      (QStringList{"Ceiling lamp（A）", "Ceiling lamp（B）"}));
        QStringList addresses;
        for (QComponentWidget* row : rows)
            addresses.append(row->findChild<QLabel*>("labelIP")->text());
        addresses.sort();
        QStringList ports = {"127.0.0.1:" + QString::number(m_a.sim->Port()),
                             "127.0.0.1:" + QString::number(m_b.sim->Port())};
        ports.sort();
        EXPECT_EQ(addresses, ports) << "each row proposes its own lamp, with its controller's port";
    });
    ASSERT_NO_FATAL_FAILURE(BindAsTheOperatorDid());

    QStringList steps;
    RunPlanDialog([&](QPlanWidget* dialog) {
        for (QComponentPlanWidget* row : dialog->componentList()->rows())
            steps.append(row->findChild<QLabel*>("labelType")->toolTip());
    });
    EXPECT_EQ(steps, (QStringList{"Ceiling lamp（A）", "Ceiling lamp（B）"}));
}

} // namespace
