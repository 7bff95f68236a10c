// Two controllers, A and B, holding the same devices under the same names,
// with four controls bound in reading order to A's lamp, B's lamp, A's
// dimmer and B's dimmer, while one controller is away, moved or slow:
// confirming the configuration dialog while A is logged out keeps A's
// bindings; a new plan never mixes A's and B's devices; A's record edited
// to another port takes A's controls along; a command or plan that got no
// answer is told as such (not as a refusal) and read again once the
// controller answers; a binding file of an older version binds in the
// device list's order at every start. Judged by what each simulated
// controller received and holds, and by the binding file.
#include "CaseName.h"
#include "TwoControllersFixture.h"

#include "config/QComponentWidget.h"
#include "plans/QComManagerWidgetPlan.h"
#include "plans/QComponentPlanWidget.h"
#include "plans/QPlanWidget.h"

#include <ProgramLogLines.h>
#include <services/devicemgr/DeviceCodes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

int Occurrences(const std::string& text, const QString& part)
{
    const std::string needle = part.toStdString();
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

class AwayController : public TwoControllers {
protected:
    // A and B hold the same devices under the same names; A's lamp and
    // dimmer are on, B's off.
    static std::vector<AmbixSim::SimDevice> SameDevices(bool on)
    {
        std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
        devices[0].on = on ? 1 : 0;
        devices[1].on = on ? 1 : 0;
        return devices;
    }

    // Lamp, lamp, dimmer, dimmer; A arrives, then B; the operator binds
    // them in reading order to A's lamp, B's lamp, A's dimmer, B's dimmer.
    void StartFourBound()
    {
        ASSERT_NO_FATAL_FAILURE(
            StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260),
                             LayoutComponent(12, 0, 270, 400, 260), LayoutComponent(12, 410, 270, 400, 260)}));
        ASSERT_EQ(Operator()->controlCount(), 4);
        ASSERT_NO_FATAL_FAILURE(Arrive(m_a, SameDevices(true)));
        ASSERT_NO_FATAL_FAILURE(Arrive(m_b, SameDevices(false)));
        Settle();
        // Each box offers "无", A's device, B's device.
        ASSERT_NO_FATAL_FAILURE(BindRows({1, 2, 1, 2}));
        ExpectLooks({"Ceiling lamp（A）, bound, online, exists, on", "Ceiling lamp（B）, bound, online, exists, off",
                     "Desk dimmer（A）, bound, online, exists, on 40",
                     "Desk dimmer（B）, bound, online, exists, off 40"});
    }

    // StartFourBound, then the program ends with A and B logged out; the
    // binding file as it was left.
    void EndWithFourBound(QByteArray& bound)
    {
        ASSERT_NO_FATAL_FAILURE(StartFourBound());
        bound = BindingBytes();
        ASSERT_NO_FATAL_FAILURE(Logout(m_a));
        ASSERT_NO_FATAL_FAILURE(Logout(m_b));
        delete m_pagePtr.data(); // the program ends
        Pump();
    }

    void ExpectLooks(const std::vector<std::string>& looks)
    {
        for (std::size_t i = 0; i < looks.size(); ++i)
            EXPECT_EQ(Look(static_cast<int>(i)), looks[i]) << "control " << i;
    }

    // The "Device" elements of the binding file, each "ID/name/type/bBind/IP:port".
    std::vector<std::string> FileBindings() const
    {
        QDomDocument doc;
        doc.setContent(BindingBytes());
        std::vector<std::string> out;
        for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            out.push_back(QStringList({e.attribute("ID"), e.attribute("name"), e.attribute("type"),
                                       e.attribute("bBind"), e.attribute("IP") + ":" + e.attribute("port")})
                              .join("/")
                              .toStdString());
        return out;
    }
    static std::string FileBinding(const char* id, const char* name, const char* type, int port)
    {
        return std::string(id) + "/" + name + "/" + type + "/1/127.0.0.1:" + std::to_string(port);
    }

    // Requests of `action` naming the device `id` the controller received since ClearRequests.
    static int RequestsNaming(const Controller& c, const std::string& action, const std::string& id)
    {
        int count = 0;
        for (const AmbixSim::SeenRequest& r : c.sim->Requests())
            count += r.action == action && r.body.find("<DeviceID>" + id + "</DeviceID>") != std::string::npos;
        return count;
    }
    // In "新建预案" of the four rows: the plan's name typed, these rows ticked, confirmed.
    void TickAndConfirm(QPlanWidget* dialog, const char* name, const std::vector<int>& ticked)
    {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("letPlanName"), name);
        const std::vector<QComponentPlanWidget*>& rows = dialog->componentList()->rows();
        ASSERT_EQ(rows.size(), 4u);
        for (int row : ticked)
            ClickCheck(rows[static_cast<std::size_t>(row)]->findChild<QCheckBox*>("cbxSelect"));
        Click(dialog->findChild<QPushButton*>("btnConform"));
    }
    static int PlansMade(const Controller& c)
    {
        int count = 0;
        for (const AmbixSim::SeenRequest& r : c.sim->Requests())
            count += r.action == "ConfigSceneMode" && r.body.find("<Mode>New</Mode>") != std::string::npos;
        return count;
    }
};

// A logs out; the operator opens "管理" and confirms without touching a row.
// A's rows offer A's devices as they are bound, marked away, and nothing in
// their place: the binding file is unchanged, A's controls stay A's (shown
// offline), and once A logs in again they switch A's lamp and dimmer, not B's.
TEST_F(AwayController, ConfirmingTheDialogWhileAIsAwayKeepsAsBindings)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    const QByteArray bound = BindingBytes();
    const std::vector<std::string> expected = {FileBinding("lamp-1", "Ceiling lamp", "CommLight", m_a.sim->Port()),
                                               FileBinding("lamp-1", "Ceiling lamp", "CommLight", m_b.sim->Port()),
                                               FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_a.sim->Port()),
                                               FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_b.sim->Port())};
    ASSERT_EQ(FileBindings(), expected);

    ASSERT_NO_FATAL_FAILURE(Logout(m_a));
    ASSERT_TRUE(WaitFor([this] { return Look(0) == "Ceiling lamp（A）, bound, offline, exists, off"; })) << Look(0);
    QStringList away;
    RunConfigDialog([&](QWidget* dialog) {
        for (QComponentWidget* row : Rows(dialog))
            away.append(row->findChild<QComboBox*>("cbxDevice")->currentData(Qt::ToolTipRole).toString());
        Click(dialog->findChild<QPushButton*>("btnConform"));
    });
    Settle();
    EXPECT_EQ(away, (QStringList{"Ceiling lamp（A）: its controller is away; the binding is kept", "Ceiling lamp（B）",
                                 "Desk dimmer（A）: its controller is away; the binding is kept", "Desk dimmer（B）"}));
    EXPECT_EQ(FileBindings(), expected);
    EXPECT_EQ(BindingBytes(), bound) << "the file is as it was";
    ExpectLooks({"Ceiling lamp（A）, bound, offline, exists, off", "Ceiling lamp（B）, bound, online, exists, off",
                 "Desk dimmer（A）, bound, offline, exists, off 0", "Desk dimmer（B）, bound, online, exists, off 40"});

    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_a));
    ExpectLooks({"Ceiling lamp（A）, bound, online, exists, on", "Ceiling lamp（B）, bound, online, exists, off",
                 "Desk dimmer（A）, bound, online, exists, on 40", "Desk dimmer（B）, bound, online, exists, off 40"});
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(0));
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(2));
    EXPECT_EQ(Held(m_a, "lamp-1").on, 0) << "control 1 switched A's lamp";
    EXPECT_EQ(Held(m_a, "dimmer-1").on, 0) << "control 3 switched A's dimmer";
    EXPECT_EQ(RequestsNaming(m_a, "Control", "lamp-1"), 1);
    EXPECT_EQ(RequestsNaming(m_a, "Control", "dimmer-1"), 1);
    EXPECT_EQ(RequestsNaming(m_b, "Control", "lamp-1") + RequestsNaming(m_b, "Control", "dimmer-1"), 0)
        << "B received no command";
    EXPECT_EQ(Held(m_b, "lamp-1").on, 0);
    EXPECT_EQ(Held(m_b, "dimmer-1").on, 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// B answers every request later than the client's time-out; the operator
// opens "管理", which proposes the four rows as they are bound, and confirms
// without touching a row: no binding changes (B's rows stay bound, in the
// file too). Once B answers at once again, its controls switch B's devices.
// B then logs out and the dialog is confirmed untouched again: B's rows are
// kept, and bound to B's devices once B is back.
TEST_F(AwayController, ConfirmingWhileBIsSlowKeepsBsBindings)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    const std::vector<std::string> expected = {FileBinding("lamp-1", "Ceiling lamp", "CommLight", m_a.sim->Port()),
                                               FileBinding("lamp-1", "Ceiling lamp", "CommLight", m_b.sim->Port()),
                                               FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_a.sim->Port()),
                                               FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_b.sim->Port())};
    ASSERT_EQ(FileBindings(), expected);
    m_b.sim->SetAnswerDelayUs(kSlowerThanTheTimeOutUs);
    auto confirmUntouched = [this](QStringList& proposed) {
        RunConfigDialog([&](QWidget* dialog) {
            for (QComponentWidget* row : Rows(dialog))
                proposed.append(row->findChild<QComboBox*>("cbxDevice")->currentData(Qt::ToolTipRole).toString());
            Click(dialog->findChild<QPushButton*>("btnConform"));
        });
        Settle();
    };
    QStringList proposed;
    ASSERT_NO_FATAL_FAILURE(confirmUntouched(proposed));
    EXPECT_EQ(proposed,
              (QStringList{"Ceiling lamp（A）", "Ceiling lamp（B）", "Desk dimmer（A）", "Desk dimmer（B）"}));
    EXPECT_EQ(FileBindings(), expected) << "B's rows stay bound";

    m_b.sim->SetAnswerDelayUs(0);
    ASSERT_TRUE(WaitFor([this] { return Look(3) == "Desk dimmer（B）, bound, online, exists, off 40"; })) << Look(3);
    m_a.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(3));
    EXPECT_EQ(Held(m_b, "dimmer-1").on, 1) << "control 4 switched B's dimmer";
    EXPECT_EQ(Held(m_a, "dimmer-1").on, 1) << "A's dimmer untouched";
    EXPECT_EQ(RequestsNaming(m_a, "Control", "dimmer-1"), 0);

    ASSERT_NO_FATAL_FAILURE(Logout(m_b));
    ASSERT_TRUE(WaitFor([this] { return Look(1) == "Ceiling lamp（B）, bound, offline, exists, off"; })) << Look(1);
    proposed.clear();
    ASSERT_NO_FATAL_FAILURE(confirmUntouched(proposed));
    EXPECT_EQ(FileBindings(), expected) << "B's rows kept while B is away";
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    ExpectLooks({"Ceiling lamp（A）, bound, online, exists, on", "Ceiling lamp（B）, bound, online, exists, off",
                 "Desk dimmer（A）, bound, online, exists, on 40", "Desk dimmer（B）, bound, online, exists, on 40"});
    m_a.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(1));
    EXPECT_EQ(Held(m_b, "lamp-1").on, 1) << "control 2 switched B's lamp";
    EXPECT_EQ(RequestsNaming(m_a, "Control", "lamp-1"), 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// B answers later than the client's time-out while "管理" is confirmed
// untouched, is logged out while still slow, "管理" is confirmed untouched
// again, and B logs in again answering at once: B's bound controls come
// online on B's new session, and a click on each reaches B, not A.
TEST_F(AwayController, BSlowAtAConfirmThenLoggedOutAndInAgainComesBackToItsControls)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    const QByteArray bound = BindingBytes();
    m_b.sim->SetAnswerDelayUs(kSlowerThanTheTimeOutUs);
    for (int confirm = 0; confirm < 2; ++confirm) {
        RunConfigDialog([this](QWidget* dialog) { Click(dialog->findChild<QPushButton*>("btnConform")); });
        Settle();
        EXPECT_EQ(BindingBytes(), bound) << "confirm " << confirm << " kept every binding";
        if (confirm == 0) {
            ASSERT_NO_FATAL_FAILURE(Logout(m_b));
            ASSERT_TRUE(WaitFor([this] { return Look(1) == "Ceiling lamp（B）, bound, offline, exists, off"; }))
                << Look(1);
        }
    }
    m_b.sim->SetAnswerDelayUs(0);
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    ASSERT_TRUE(WaitFor([this] {
        return Look(1) == "Ceiling lamp（B）, bound, online, exists, off" &&
               Look(3) == "Desk dimmer（B）, bound, online, exists, off 40";
    })) << Look(1) << " / " << Look(3);
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(1));
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(3));
    EXPECT_EQ(Held(m_b, "lamp-1").on, 1) << "control 2 switched B's lamp";
    EXPECT_EQ(Held(m_b, "dimmer-1").on, 1) << "control 4 switched B's dimmer";
    EXPECT_EQ(RequestsNaming(m_b, "Control", "lamp-1"), 1);
    EXPECT_EQ(RequestsNaming(m_b, "Control", "dimmer-1"), 1);
    EXPECT_EQ(RequestsNaming(m_a, "Control", "lamp-1") + RequestsNaming(m_a, "Control", "dimmer-1"), 0)
        << "A received no command";
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// The operator binds a row anew to B's dimmer while B holds every request
// naming it: the binding is stored as chosen, and the control shows that it
// waits while its read, given up at the time-out, is made again. Once B
// answers (the held requests answered late, after the page gave up on them)
// the control shows what B holds, and a click reaches B's dimmer.
TEST_F(AwayController, ABindingToAControllerThatHoldsItsAnswersIsKeptAndReadUntilAnswered)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    ASSERT_NO_FATAL_FAILURE(BindRows({1, 2, 1, 0}));
    ASSERT_EQ(FileBindings()[3].rfind("///", 0), 0u) << FileBindings()[3];
    m_b.sim->HoldAnswersNaming("dimmer-1");
    RunConfigDialog([&](QWidget* dialog) {
        Rows(dialog)[3]->findChild<QComboBox*>("cbxDevice")->setCurrentIndex(2); // B's dimmer
        Click(dialog->findChild<QPushButton*>("btnConform"));
    });
    auto* frame = dynamic_cast<QControlFrame*>(Operator()->control(3));
    // Past the time-out: read again, or given up.
    ASSERT_TRUE(WaitFor([&] { return m_b.sim->Held() >= 2 || !frame->isStatusWaiting(); }));
    EXPECT_TRUE(frame->isStatusWaiting()) << "the control waits for its state: " << Look(3);
    EXPECT_EQ(FileBindings()[3], FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_b.sim->Port()));

    m_b.sim->ReleaseHeld("dimmer-1");
    Settle();
    EXPECT_EQ(Look(3), "Desk dimmer（B）, bound, online, exists, off 40");
    EXPECT_EQ(FileBindings()[3], FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_b.sim->Port()));
    m_a.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(3));
    EXPECT_EQ(Held(m_b, "dimmer-1").on, 1) << "control 4 switched B's dimmer";
    EXPECT_EQ(Held(m_a, "dimmer-1").on, 1);
    EXPECT_EQ(RequestsNaming(m_a, "Control", "dimmer-1"), 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// B, the controller that arrived last (the one the plan page shows), logs
// out while A stays: the operator unbinds A's dimmer ("无") and confirms. The
// dialog judges each row by its own controller: A's row is rebound, B's
// rows keep their bindings (the file unchanged for them), and once B logs
// in again B's controls switch B's devices.
TEST_F(AwayController, ConfirmingWhileTheLastArrivedBIsAwayRebindsOnlyTheRowTheOperatorChanged)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    ASSERT_EQ(m_pagePtr->ambixDeviceId(), m_b.handle) << "the page follows B";
    ASSERT_NO_FATAL_FAILURE(Logout(m_b));
    ASSERT_TRUE(WaitFor([this] { return Look(1) == "Ceiling lamp（B）, bound, offline, exists, off"; })) << Look(1);
    bool closed = false;
    RunConfigDialog([&](QWidget* dialog) {
        const QList<QComponentWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 4);
        rows[2]->findChild<QComboBox*>("cbxDevice")->setCurrentIndex(0);
        Click(dialog->findChild<QPushButton*>("btnConform"));
        closed = WaitFor([dialog] { return !dialog->isVisible(); });
    });
    Settle();
    EXPECT_TRUE(closed) << "confirmed";
    EXPECT_EQ(m_boxes.Texts(), QStringList());
    const std::vector<std::string> file = FileBindings();
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[0], FileBinding("lamp-1", "Ceiling lamp", "CommLight", m_a.sim->Port()));
    EXPECT_EQ(file[1], FileBinding("lamp-1", "Ceiling lamp", "CommLight", m_b.sim->Port())) << "kept";
    EXPECT_EQ(file[2].rfind("///", 0), 0u) << file[2] << ": no device";
    EXPECT_EQ(file[3], FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_b.sim->Port())) << "kept";
    EXPECT_EQ(Look(2).rfind(", unbound, ") != std::string::npos, true) << Look(2);

    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, off");
    EXPECT_EQ(Look(3), "Desk dimmer（B）, bound, online, exists, off 40");
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(1));
    EXPECT_EQ(Held(m_b, "lamp-1").on, 1) << "control 2 switched B's lamp";
    EXPECT_EQ(RequestsNaming(m_a, "Control", "lamp-1"), 0);
    EXPECT_EQ(Held(m_a, "dimmer-1").on, 1) << "A's dimmer untouched";
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// A's record is deleted on the device page while the page runs: the
// operator is told which controls lost their controller, those show it, and
// keep their bindings; B's controls are untouched. The deletion's event
// comes on the thread that deleted it: the GUI thread, or a worker.
struct DeletedOn {
    const char* what;
    bool worker;
};

void PrintTo(const DeletedOn& c, std::ostream* os)
{
    *os << c.what;
}

class ControllerDeleted : public AwayController, public ::testing::WithParamInterface<DeletedOn> {};

TEST_P(ControllerDeleted, WhileThePageRunsItsControlsAreToldAndShowIt)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    const QByteArray bound = BindingBytes();
    const int portA = m_a.sim->Port();
    if (GetParam().worker) {
        bool deleted = false;
        std::thread worker([&] { deleted = m_proxy->DeleteDevice(m_a.uniqueId); });
        worker.join();
        ASSERT_TRUE(deleted);
    } else {
        ASSERT_TRUE(m_proxy->DeleteDevice(m_a.uniqueId));
    }
    ASSERT_TRUE(WaitFor([this] { return !m_boxes.Texts().isEmpty(); })) << "told";
    Settle();
    EXPECT_EQ(m_boxes.Texts(), QStringList{LostControllerText({"Ceiling lamp", "Desk dimmer"}, portA)});
    EXPECT_EQ(Look(0).rfind(NoControllerTitle("Ceiling lamp") + ", bound, offline, absent", 0), 0u) << Look(0);
    EXPECT_EQ(Look(2).rfind(NoControllerTitle("Desk dimmer") + ", bound, offline, absent", 0), 0u) << Look(2);
    EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, off");
    EXPECT_EQ(Look(3), "Desk dimmer（B）, bound, online, exists, off 40");
    EXPECT_EQ(BindingBytes(), bound) << "the bindings are kept";

    // The configuration dialog's rows of A's controls say so too, and keep them.
    QStringList rows;
    RunConfigDialog([&](QWidget* dialog) {
        for (QComponentWidget* row : Rows(dialog))
            rows.append(row->findChild<QComboBox*>("cbxDevice")->currentData(Qt::ToolTipRole).toString());
        Click(dialog->findChild<QPushButton*>("btnConform"));
    });
    Settle();
    const QString gone = QCoreApplication::translate(
        "QComponentWidget", "%1: its controller is no longer in the device list; the binding is kept");
    EXPECT_EQ(rows, (QStringList{gone.arg("Ceiling lamp（A）"), "Ceiling lamp（B）", gone.arg("Desk dimmer（A）"),
                                 "Desk dimmer（B）"}));
    EXPECT_EQ(BindingBytes(), bound) << "confirmed, the bindings are kept";
}

INSTANTIATE_TEST_SUITE_P(Table, ControllerDeleted,
                         ::testing::Values(DeletedOn{"on the GUI thread", false}, DeletedOn{"on a worker", true}),
                         [](const ::testing::TestParamInfo<DeletedOn>& info) { return CaseName(info.param.what); });

// A's record was deleted while the program was off (here: while the page was
// closed, A and B logged out): the next start marks the controls that lost
// their controller and says which in the log, once, with no box to stop
// the start; B's controls bind as before.
TEST_F(AwayController, AtTheStartBindingsWhoseControllerRecordIsGoneAreTold)
{
    QByteArray bound;
    ASSERT_NO_FATAL_FAILURE(EndWithFourBound(bound));
    const int portA = m_a.sim->Port();
    ASSERT_TRUE(m_proxy->DeleteDevice(m_a.uniqueId));
    m_bus->GetTaskPool()->Wait(0);
    const int seen = m_boxes.Texts().size();
    TestSupport::ProgramLogLines log;
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 4; }));
    ASSERT_TRUE(WaitFor([&] { return Look(0).rfind(NoControllerTitle("Ceiling lamp"), 0) == 0; })) << Look(0);
    Pump();
    EXPECT_EQ(Look(0).rfind(NoControllerTitle("Ceiling lamp") + ", bound, offline, absent", 0), 0u) << Look(0);
    EXPECT_EQ(Look(2).rfind(NoControllerTitle("Desk dimmer") + ", bound, offline, absent", 0), 0u) << Look(2);
    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    EXPECT_EQ(Look(1), "Ceiling lamp, bound, online, exists, off") << "B alone on the page";
    EXPECT_EQ(Look(0).rfind(NoControllerTitle("Ceiling lamp"), 0), 0u) << Look(0);
    EXPECT_EQ(m_boxes.Texts().mid(seen), QStringList()) << "no box at the start";
    EXPECT_EQ(Occurrences(log.Text(), LostControllerText({"Ceiling lamp", "Desk dimmer"}, portA, false)), 1)
        << "logged once: " << log.Text();
    EXPECT_EQ(BindingBytes(), bound) << "the bindings are kept";
}

// At the start the device page gives the service its records one by one,
// here after the page bound its controls: a controller not listed yet is
// not judged gone, no box stops the start and no control says it has no
// controller. Once the list is whole, the controller truly missing from it
// (A, deleted while the program was off) is told in the log and its
// controls show it; B's, whose record came late, bind as before.
class ListLoadedLate : public AwayController {
protected:
    bool DeviceListLoadedAtStart() override { return false; }
};

TEST_F(ListLoadedLate, AControllerNotListedYetIsJudgedOnlyOnceTheListIsWhole)
{
    QByteArray bound;
    ASSERT_NO_FATAL_FAILURE(EndWithFourBound(bound));
    const int portA = m_a.sim->Port();
    // The next start: the service's list is empty while the page starts.
    ASSERT_TRUE(m_proxy->DeleteDevice(m_a.uniqueId));
    ASSERT_TRUE(m_proxy->DeleteDevice(m_b.uniqueId));
    m_bus->GetTaskPool()->Wait(0);
    const int seen = m_boxes.Texts().size();
    TestSupport::ProgramLogLines log;
    const std::string noController = NoControllerTitle(""); // "（no controller）" in a title
    const auto noneWithoutController = [&](const char* when) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Look(i).find(noController), std::string::npos) << when << ": " << Look(i);
    };
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(WaitFor([&] { return Stack()->currentIndex() == 1 && Operator()->controlCount() == 4; }));
    Pump(200);
    noneWithoutController("no record yet");
    EXPECT_EQ(m_boxes.Texts().mid(seen), QStringList()) << "no box at the start";

    // B's record comes; A's never does. The list is not known whole yet.
    ASSERT_NO_FATAL_FAILURE(AddStarted(*m_b.sim, m_b.uniqueId, m_b.handle, "B"));
    Settle();
    noneWithoutController("B's record came");
    EXPECT_EQ(Look(1), "Ceiling lamp, bound, online, exists, off");
    EXPECT_EQ(Occurrences(log.Text(), QCoreApplication::translate("QAmbixMainWidget", "%1 (controller at %2)")
                                          .arg("Ceiling lamp", "127.0.0.1:" + QString::number(portA))),
              0)
        << log.Text();

    // The device page has given every record: A is missing.
    ASSERT_TRUE(m_proxy->SetDeviceListLoaded());
    ASSERT_TRUE(WaitFor([&] { return Look(0).rfind(NoControllerTitle("Ceiling lamp"), 0) == 0; })) << Look(0);
    Settle();
    EXPECT_EQ(Look(0).rfind(NoControllerTitle("Ceiling lamp") + ", bound, offline, absent", 0), 0u) << Look(0);
    EXPECT_EQ(Look(2).rfind(NoControllerTitle("Desk dimmer") + ", bound, offline, absent", 0), 0u) << Look(2);
    EXPECT_EQ(Look(1), "Ceiling lamp, bound, online, exists, off");
    EXPECT_EQ(Look(3), "Desk dimmer, bound, online, exists, off 40");
    EXPECT_EQ(m_boxes.Texts().mid(seen), QStringList()) << "no box";
    EXPECT_EQ(Occurrences(log.Text(), LostControllerText({"Ceiling lamp", "Desk dimmer"}, portA, false)), 1)
        << "logged once: " << log.Text();
    EXPECT_EQ(BindingBytes(), bound) << "the bindings are kept";
}

// In "新建预案" the operator ticks A's lamp and B's dimmer, names the plan and
// confirms: the dialog refuses to mix the controllers and says so, neither
// controller is sent a plan. A's lamp and A's dimmer make A's plan, on A.
TEST_F(AwayController, ANewPlanOfTwoControllersIsRefusedAndOneOfOneIsMade)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    RunPlanDialog([&](QPlanWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(TickAndConfirm(dialog, "Mixed", {0, 3}));
        Settle();
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for another choice";
    });
    Settle();
    const QString port = QString::number(m_a.sim->Port());
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QCoreApplication::translate("QComManagerWidgetPlan",
                                                      "A plan runs on one controller, and the ticked devices are on "
                                                      "two: %1 and %2. Tick the devices of one controller only.")
                              .arg("A", "B")});
    EXPECT_EQ(PlansMade(m_a), 0);
    EXPECT_EQ(PlansMade(m_b), 0);
    EXPECT_TRUE(m_a.sim->Scenes().empty());
    EXPECT_TRUE(m_b.sim->Scenes().empty());
    EXPECT_EQ(PlanTexts(), QStringList());

    RunPlanDialog([&](QPlanWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(TickAndConfirm(dialog, "Lights A", {0, 2}));
        EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); })) << "closed with the plan made";
    });
    Settle();
    EXPECT_EQ(PlansMade(m_a), 1);
    EXPECT_EQ(PlansMade(m_b), 0);
    ASSERT_EQ(m_a.sim->Scenes().size(), 1u);
    EXPECT_EQ(m_a.sim->Scenes()[0].steps.size(), 2u);
    EXPECT_EQ(PlanTexts(), QStringList{"Lights A"});
    EXPECT_EQ(m_boxes.Texts().size(), 1);
}

// B holds 16 plans, the most a controller takes. A plan of A's lamp and
// dimmer is still made on A (B's plans on the row do not count for A); one
// of B's lamp is refused with the box, and B is sent nothing.
TEST_F(AwayController, SixteenPlansOfOneControllerLeaveRoomForAnothersPlans)
{
    ASSERT_NO_FATAL_FAILURE(
        StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260),
                         LayoutComponent(12, 0, 270, 400, 260), LayoutComponent(12, 410, 270, 400, 260)}));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_a, SameDevices(true)));
    ASSERT_NO_FATAL_FAILURE(Arrive(m_b, SameDevices(false), [](AmbixSim::FakeController& b) {
        for (int i = 1; i <= 16; ++i)
            b.AddScene("B" + std::to_string(i), {Step("lamp-1", "CommLight", "<Power>On</Power>")});
    }));
    Settle();
    ASSERT_NO_FATAL_FAILURE(BindRows({1, 2, 1, 2}));
    ASSERT_TRUE(WaitFor([this] { return PlanButtons().size() == 16 && Settled(); }));
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    RunPlanDialog([&](QPlanWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(TickAndConfirm(dialog, "Lights A", {0, 2}));
        EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); })) << "closed with the plan made";
    });
    Settle();
    EXPECT_EQ(PlansMade(m_a), 1);
    ASSERT_EQ(m_a.sim->Scenes().size(), 1u);
    EXPECT_EQ(PlanTexts().size(), 17);
    EXPECT_TRUE(PlanButtonWithTip("Lights A（A）"));
    EXPECT_EQ(m_boxes.Texts(), QStringList());

    RunPlanDialog([&](QPlanWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(TickAndConfirm(dialog, "Lamp B", {1}));
        Settle();
        EXPECT_TRUE(dialog->isVisible());
    });
    Settle();
    // The box names the full controller: the other one may take the plan.
    EXPECT_EQ(m_boxes.Texts(),
              QStringList({QCoreApplication::translate("QPlanWidget", "%1: %2")
                               .arg("B", QCoreApplication::translate("QPlanWidget", "Plan Num is too more,only 16"))}));
    EXPECT_EQ(PlansMade(m_b), 0);
    EXPECT_EQ(m_b.sim->Scenes().size(), 16u);
}

// B, the controller the page follows, logs out; A stays. In "新建预案" the
// operator ticks A's lamp: the plan is made on A, as its row names A. With
// B's lamp ticked instead, one box says that B is not connected and what
// the operator can do, and nothing is sent.
TEST_F(AwayController, ANewPlanGoesToTheControllerItsRowsNameWhileTheFollowedOneIsAway)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    ASSERT_EQ(m_pagePtr->ambixDeviceId(), m_b.handle) << "the page follows B";
    ASSERT_NO_FATAL_FAILURE(Logout(m_b));
    ASSERT_TRUE(WaitFor([this] { return Look(1) == "Ceiling lamp（B）, bound, offline, exists, off"; })) << Look(1);
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    auto tickAndConfirm = [this](QPlanWidget* dialog, const char* name, int row) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("letPlanName"), name);
        const std::vector<QComponentPlanWidget*>& rows = dialog->componentList()->rows();
        ASSERT_EQ(rows.size(), 4u);
        ClickCheck(rows[static_cast<std::size_t>(row)]->findChild<QCheckBox*>("cbxSelect"));
        Click(dialog->findChild<QPushButton*>("btnConform"));
    };
    RunPlanDialog([&](QPlanWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(tickAndConfirm(dialog, "Lamp B", 1));
        Settle();
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for another choice";
    });
    Settle();
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QCoreApplication::translate("QComManagerWidgetPlan",
                                                      "The controller %1 of the ticked devices is not connected. Make "
                                                      "the plan once it is back, or tick the devices of a connected "
                                                      "controller.")
                              .arg("B")});
    EXPECT_EQ(PlansMade(m_a) + PlansMade(m_b), 0);

    RunPlanDialog([&](QPlanWidget* dialog) {
        ASSERT_NO_FATAL_FAILURE(tickAndConfirm(dialog, "Lamp A", 0));
        EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); })) << "closed with the plan made";
    });
    Settle();
    EXPECT_EQ(m_boxes.Texts().size(), 1) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(PlansMade(m_a), 1);
    ASSERT_EQ(m_a.sim->Scenes().size(), 1u);
    EXPECT_EQ(m_a.sim->Scenes()[0].name, "Lamp A");
    EXPECT_NE(m_a.sim->Scenes()[0].steps[0].find("<DeviceID>lamp-1<"), std::string::npos);
    EXPECT_TRUE(m_b.sim->Scenes().empty());
    ASSERT_NE(PlanButton("Lamp A"), nullptr);
    m_a.sim->ClearRequests();
    Click(PlanButton("Lamp A"));
    ASSERT_TRUE(WaitFor([this] { return !SceneRuns(m_a).empty(); })) << "the button runs A's plan";
    Settle();
}

// A's controller moves to another port, and the operator edits A's record
// in the device list to it (the device page's edit): A comes online there
// and its controls follow it; the binding file names A's new port.
TEST_F(AwayController, AControllerMovedToAnotherPortIsFollowed)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    const int oldPort = m_a.sim->Port();
    m_a.sim.reset();
    ASSERT_TRUE(WaitFor([this] { return Look(0) == "Ceiling lamp（A）, bound, offline, exists, off"; })) << Look(0);
    m_a.sim = std::make_unique<AmbixSim::FakeController>(SameDevices(true));
    ASSERT_TRUE(m_a.sim->Start());
    const int newPort = m_a.sim->Port();
    ASSERT_NE(newPort, oldPort);

    const std::size_t from = m_events->Snapshot().size();
    ASSERT_EQ(m_proxy->UpdateDevice("A", "127.0.0.1", static_cast<unsigned short>(newPort), "", "",
                                    DeviceMgr::DEVICE_KIND_AMBIX, m_a.uniqueId),
              1);
    ASSERT_TRUE(m_events->WaitForPrefix("ambix-updated", from, kWaitMs));
    m_bus->GetTaskPool()->Wait(0);
    m_a.handle = static_cast<long>(Record(m_a.uniqueId).deviceId);
    ASSERT_TRUE(WaitFor([this] { return Look(0) == "Ceiling lamp（A）, bound, online, exists, on"; })) << Look(0);
    Settle();
    ExpectLooks({"Ceiling lamp（A）, bound, online, exists, on", "Ceiling lamp（B）, bound, online, exists, off",
                 "Desk dimmer（A）, bound, online, exists, on 40", "Desk dimmer（B）, bound, online, exists, off 40"});
    EXPECT_EQ(FileBindings(),
              (std::vector<std::string>{FileBinding("lamp-1", "Ceiling lamp", "CommLight", newPort),
                                        FileBinding("lamp-1", "Ceiling lamp", "CommLight", m_b.sim->Port()),
                                        FileBinding("dimmer-1", "Desk dimmer", "LevelLight", newPort),
                                        FileBinding("dimmer-1", "Desk dimmer", "LevelLight", m_b.sim->Port())}));

    m_b.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(0));
    EXPECT_EQ(Held(m_a, "lamp-1").on, 0) << "control 1 switched A's lamp at its new port";
    EXPECT_EQ(RequestsNaming(m_a, "Control", "lamp-1"), 1);
    EXPECT_EQ(RequestsNaming(m_b, "Control", "lamp-1"), 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

// A command to B's lamp that B never answers (B holds every request naming
// its lamp, the read made after it too) is told as unanswered, not as a
// refusal; once B answers (its notice of the lamp switched late) the lamp is
// read again. A command B refuses is told as the refusal.
struct NoAnswerCase {
    const char* what;
    bool refused;
};

void PrintTo(const NoAnswerCase& c, std::ostream* os)
{
    *os << c.what;
}

class CommandAnswer : public AwayController, public ::testing::WithParamInterface<NoAnswerCase> {};

TEST_P(CommandAnswer, IsToldAsWhatTheControllerDid)
{
    ASSERT_NO_FATAL_FAILURE(StartFourBound());
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    if (GetParam().refused)
        m_b.sim->SetControlResult(0);
    else
        m_b.sim->HoldAnswersNaming("lamp-1");
    ClickCheck(Switch(1));
    ASSERT_TRUE(WaitFor([this] { return !m_boxes.Texts().isEmpty(); })) << "told";
    if (GetParam().refused) {
        ASSERT_TRUE(WaitFor([this] { return !Operator()->control(1)->commandOut(); }));
        Settle();
        EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8("灯光开关失败")});
        EXPECT_EQ(Held(m_b, "lamp-1").on, 0);
        EXPECT_EQ(RequestsNaming(m_b, "GetStatus", "lamp-1"), 0) << "a refusal leaves the state known";
    } else {
        EXPECT_EQ(m_boxes.Texts(), QStringList{kNoAnswerText});
        EXPECT_EQ(m_b.sim->Held(), 2) << "the command and the read made after it";
        m_b.sim->ClearRequests();
        m_b.sim->ReleaseHeld("lamp-1");
        ASSERT_TRUE(WaitFor([this] { return RequestsNaming(m_b, "GetStatus", "lamp-1") >= 2; }))
            << "read again once B answers (beside the held read, answered late)";
        Settle();
        EXPECT_EQ(Held(m_b, "lamp-1").on, 1) << "B switched it late";
        EXPECT_EQ(Look(1), "Ceiling lamp（B）, bound, online, exists, on");
        EXPECT_EQ(m_boxes.Texts(), QStringList{kNoAnswerText});
    }
    EXPECT_EQ(RequestsNaming(m_a, "Control", "lamp-1"), 0);
    EXPECT_EQ(Held(m_a, "lamp-1").on, 1);
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
}

INSTANTIATE_TEST_SUITE_P(Table, CommandAnswer,
                         ::testing::Values(NoAnswerCase{"no answer", false}, NoAnswerCase{"a refusal", true}),
                         [](const ::testing::TestParamInfo<NoAnswerCase>& info) { return CaseName(info.param.what); });

// A binding file of an older version names no controller. A and B are in
// the device list in that order, hold the same lamp, and log in one after
// the other, in either order: the binding takes A, the first of the device
// list, however they log in, and the file names A from then on.
struct LoginOrder {
    const char* what;
    bool aFirst;
};

void PrintTo(const LoginOrder& c, std::ostream* os)
{
    *os << c.what;
}

// Controllers whose records are added while they are down, and that come up
// (log in) when the test says.
class AwayAtStart : public AwayController {
protected:
    // A controller added away (AddAway) starts and logs in.
    void ComeUp(Controller& c, bool on, int port,
                const std::function<void(AmbixSim::FakeController&)>& prepare = nullptr)
    {
        c.sim = std::make_unique<AmbixSim::FakeController>(SameDevices(on));
        if (prepare)
            prepare(*c.sim);
        ASSERT_TRUE(c.sim->Start(port));
        ASSERT_NO_FATAL_FAILURE(LoginAgain(c));
    }
};

class OlderFile : public AwayAtStart, public ::testing::WithParamInterface<LoginOrder> {};

TEST_P(OlderFile, BindsInTheDeviceListsOrderWhicheverLogsInFirst)
{
    WriteBindings({{"lamp-1", "Ceiling lamp", "CommLight", "1"}, {"", "", "", "0"}});
    ASSERT_NO_FATAL_FAILURE(
        StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260)}));
    int portA = 0;
    int portB = 0;
    ASSERT_NO_FATAL_FAILURE(AddAway(m_a, "A", portA));
    ASSERT_NO_FATAL_FAILURE(AddAway(m_b, "B", portB));
    for (bool a : {GetParam().aFirst, !GetParam().aFirst})
        ASSERT_NO_FATAL_FAILURE(ComeUp(a ? m_a : m_b, a, a ? portA : portB));
    ASSERT_TRUE(WaitFor([this] { return BindingBytes().contains("port="); })) << BindingBytes().constData();
    Settle();
    EXPECT_EQ(Look(0), "Ceiling lamp（A）, bound, online, exists, on");
    EXPECT_EQ(FileBindings(),
              (std::vector<std::string>{FileBinding("lamp-1", "Ceiling lamp", "CommLight", portA), "///0/:"}));
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    ASSERT_NO_FATAL_FAILURE(ClickSwitch(0));
    EXPECT_EQ(Held(m_a, "lamp-1").on, 0);
    EXPECT_EQ(RequestsNaming(m_b, "Control", "lamp-1"), 0);
    EXPECT_EQ(Held(m_b, "lamp-1").on, 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Table, OlderFile,
                         ::testing::Values(LoginOrder{"A logs in first", true}, LoginOrder{"B logs in first", false}),
                         [](const ::testing::TestParamInfo<LoginOrder>& info) { return CaseName(info.param.what); });

// The plan row and the plan page of two controllers: A ("Meeting", "Leave")
// and B ("Welcome", and a "Meeting" of the same ID as A's), A first in the
// device list.
class EveryControllersPlans : public AwayAtStart {
protected:
    static QString Tr(const char* context, const char* text)
    {
        return QCoreApplication::translate(context, text);
    }
    static void PlansOfA(AmbixSim::FakeController& a)
    {
        a.AddScene("Meeting", {Step("lamp-1", "CommLight", "<Power>On</Power>")});
        a.AddScene("Leave", {Step("lamp-1", "CommLight", "<Power>Off</Power>")});
    }
    static void PlansOfB(AmbixSim::FakeController& b)
    {
        b.AddScene("Meeting", {Step("dimmer-1", "LevelLight", "<Power>On</Power><Bright>90</Bright>")});
        b.AddScene("Welcome", {Step("lamp-1", "CommLight", "<Power>On</Power>")});
    }
    // A and B in the device list in that order, logged in in the order asked.
    void StartBoth(bool aFirst)
    {
        ASSERT_NO_FATAL_FAILURE(
            StartWithLayout({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(7, 410, 0, 400, 260)}));
        ASSERT_NO_FATAL_FAILURE(AddAway(m_a, "A", m_portA));
        ASSERT_NO_FATAL_FAILURE(AddAway(m_b, "B", m_portB));
        for (bool a : {aFirst, !aFirst})
            ASSERT_NO_FATAL_FAILURE(ComeUp(a ? m_a : m_b, false, a ? m_portA : m_portB, a ? &PlansOfA : &PlansOfB));
        ASSERT_TRUE(WaitFor([this] { return PlanTips().size() == 4 && Settled(); }))
            << PlanTips().join(",").toStdString();
    }
    static QStringList Names(const Controller& c)
    {
        QStringList names;
        for (const auto& scene : c.sim->Scenes())
            names.append(QString::fromStdString(scene.name));
        return names;
    }
    static QString TileText(QProgramWidget* tile)
    {
        auto* controller = tile->findChild<QLabel*>("labController");
        return tile->findChild<QLineEdit*>("letName")->text() + "/" +
               (controller && controller->isVisible() ? controller->text() : QString());
    }
    // The configuration dialog's plan page, once every plan read has ended.
    QProManagerWidget* OpenPlanPage(QWidget* dialog)
    {
        auto* page = dialog->findChild<QProManagerWidget*>();
        Click(dialog->findChild<QPushButton*>("btnProgram"));
        return page;
    }

    int m_portA = 0;
    int m_portB = 0;
};

class PlanRowOrder : public EveryControllersPlans, public ::testing::WithParamInterface<LoginOrder> {};

// Whichever logs in first, the row shows A's plans, then B's, each named
// with its controller, and each button runs on its own controller.
TEST_P(PlanRowOrder, EveryControllersPlansShowInTheDeviceListsOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartBoth(GetParam().aFirst));
    EXPECT_EQ(PlanTips(), QStringList({"Meeting（A）", "Leave（A）", "Meeting（B）", "Welcome（B）"}));
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    Click(PlanButtonWithTip("Meeting（B）"));
    ASSERT_TRUE(WaitFor([this] { return Held(m_b, "dimmer-1").bright == 90; }));
    Settle();
    EXPECT_EQ(SceneRuns(m_b), std::vector<std::string>{"scene-1"});
    EXPECT_EQ(SceneRuns(m_a), std::vector<std::string>()) << "A's plan of the same ID is not run";
    EXPECT_EQ(Held(m_a, "lamp-1").on, 0);
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Table, PlanRowOrder,
                         ::testing::Values(LoginOrder{"A logs in first", true}, LoginOrder{"B logs in first", false}),
                         [](const ::testing::TestParamInfo<LoginOrder>& info) { return CaseName(info.param.what); });

// 预案管理 lists both controllers' plans in the device list's order, each
// tile naming its controller. B's "Meeting" renamed and A's "Leave" deleted
// there: each goes to its own controller only, and so do the buttons.
TEST_F(EveryControllersPlans, ThePlanPageEditsEachPlanOnItsOwnController)
{
    ASSERT_NO_FATAL_FAILURE(StartBoth(false));
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    RunConfigDialog([this](QWidget* dialog) {
        QProManagerWidget* page = OpenPlanPage(dialog);
        ASSERT_TRUE(WaitFor([page] { return !page->loading() && page->tiles().size() == 4; }))
            << page->tiles().size();
        QStringList tiles;
        for (QProgramWidget* tile : page->tiles())
            tiles.append(TileText(tile));
        EXPECT_EQ(tiles, QStringList({"Meeting/A", "Leave/A", "Meeting/B", "Welcome/B"}));

        m_boxes.Press(TestSupport::MessageBoxScript::First);
        QPointer<QProgramWidget> leave = page->tiles()[1];
        Click(leave->findChild<QPushButton*>("btnDelete"));
        ASSERT_TRUE(WaitFor([page] { return page->tiles().size() == 3u; }));

        QProgramWidget* meetingOfB = page->tiles()[1];
        ASSERT_EQ(TileText(meetingOfB), "Meeting/B");
        Click(meetingOfB->findChild<QPushButton*>("btnUpdate"));
        QLineEdit* name = meetingOfB->findChild<QLineEdit*>("letName");
        name->selectAll();
        QTest::keyClicks(name, "Night");
        Click(dialog->findChild<QPushButton*>("btnConform"));
        EXPECT_TRUE(WaitFor([dialog] { return !dialog->isVisible(); }));
    });
    Settle();
    EXPECT_EQ(Names(m_a), QStringList({"Meeting"})) << "A lost only its Leave";
    EXPECT_EQ(Names(m_b), QStringList({"Night", "Welcome"})) << "B's Meeting renamed";
    EXPECT_EQ(PlanTips(), QStringList({"Meeting（A）", "Night（B）", "Welcome（B）"}));
    EXPECT_EQ(m_boxes.Texts(), QStringList({DeleteQuestion("Leave", "A")}));
}

// B logs out: its plans stay on the row, each waiting for B, and a click on
// one sends nothing anywhere; 预案管理 shows A's plans and says B's show once
// it is back. B back, its plans run again. A controller of the list that
// never came is named by the row's word.
TEST_F(EveryControllersPlans, AControllerAwayHasItsPlansWaitOrTheWordSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(StartBoth(true));
    ASSERT_NO_FATAL_FAILURE(Logout(m_b));
    const QString waiting = Tr("QAmbixMainWidget", "%1, waiting for its controller");
    ASSERT_TRUE(WaitFor([&] { return PlanTips().size() == 4 && PlanTips()[3] == waiting.arg("Welcome（B）"); }))
        << PlanTips().join(",").toStdString();
    EXPECT_EQ(PlanTips(), QStringList({"Meeting（A）", "Leave（A）", waiting.arg("Meeting（B）"),
                                       waiting.arg("Welcome（B）")}));
    m_a.sim->ClearRequests();
    m_b.sim->ClearRequests();
    Click(PlanButtons()[2]);
    Settle();
    EXPECT_EQ(SceneRuns(m_a), std::vector<std::string>()) << "B's plan is not handed to A";
    EXPECT_EQ(SceneRuns(m_b), std::vector<std::string>());

    QString status;
    RunConfigDialog([&](QWidget* dialog) {
        QProManagerWidget* page = OpenPlanPage(dialog);
        ASSERT_TRUE(WaitFor([page] { return !page->loading(); }));
        QStringList tiles;
        for (QProgramWidget* tile : page->tiles())
            tiles.append(TileText(tile));
        EXPECT_EQ(tiles, QStringList({"Meeting/A", "Leave/A"}));
        auto* label = page->findChild<QLabel*>("labPlanStatus");
        status = label->isVisible() ? label->text() : QString();
    });
    EXPECT_EQ(status, Tr("QProManagerWidget", "The plans of %1 show once it is back").arg("B"));

    ASSERT_NO_FATAL_FAILURE(LoginAgain(m_b));
    ASSERT_TRUE(WaitFor([this] { return PlanTips().size() == 4 && PlanTips()[3] == "Welcome（B）"; }))
        << PlanTips().join(",").toStdString();
    EXPECT_TRUE(PlanButtons()[2]->isEnabled());
    Click(PlanButtons()[2]);
    ASSERT_TRUE(WaitFor([this] { return Held(m_b, "dimmer-1").bright == 90; }));
    Settle();
    EXPECT_EQ(SceneRuns(m_a), std::vector<std::string>());

    // C is in the list and has not come: the row says its plans show then.
    Controller c;
    int portC = 0;
    ASSERT_NO_FATAL_FAILURE(AddAway(c, "C", portC));
    Pump();
    auto* word = m_pagePtr->findChild<QLabel*>("labPlansAway");
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(word->isVisible());
    EXPECT_EQ(word->text(), Tr("QAmbixMainWidget", "The plans of %1 show once it is back").arg("C"));
    EXPECT_EQ(m_boxes.Texts(), QStringList());
}

} // namespace
