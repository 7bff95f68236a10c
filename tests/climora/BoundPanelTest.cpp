// The control panel with the module's own controls, bound to a fake
// controller's devices through Nodolink over TCP: what each control shows
// (title, bound marker, online icon, whether its device was seen, its
// state) after the bindings were stored, listed, confirmed or refused, after
// notifications, and after the controller went, came back or the page
// started anew; which states were read, and what the binding file keeps.
#include "CaseName.h"
#include "PanelFixture.h"

#include "controls/QCentrolLightControl.h"
#include "controls/QLightControl.h"
#include "gauges/QIconTitleButton.h"

#include <ProgramLogLines.h>
#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceEvents.h>

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QLabel>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

const Binding kLamp = {"lamp-1", "Ceiling lamp", "CommLight", "1"};
const Binding kDimmer = {"dimmer-1", "Desk dimmer", "LevelLight", "1"};
// A second lamp of the controller, switched off.
AmbixSim::SimDevice HallLamp()
{
    AmbixSim::SimDevice lamp;
    lamp.id = "lamp-2";
    lamp.name = "Hall lamp";
    lamp.type = "CommLight";
    return lamp;
}

class BoundPanel;

struct PanelCase {
    const char* what;
    std::vector<int> layout;     // component types, left to right
    std::vector<Binding> stored; // the binding file at the start (none: no file)
    std::function<void(BoundPanel*)> act;
    // Each control afterwards: "title, bound|unbound, online|offline,
    // exists|absent, state" (lamp: on|off; dimmer: on|off and its level).
    std::vector<std::string> looks;
    std::vector<std::string> reads; // devices whose state the present controller was asked for, in order
    std::vector<std::string> file = {}; // "ID:bBind" of the binding file afterwards; empty: as stored
    std::string console = "";       // a line printed meanwhile
};

void PrintTo(const PanelCase& c, std::ostream* os)
{
    *os << c.what;
}

class BoundPanel : public PanelFixture, public ::testing::WithParamInterface<PanelCase> {
public:
    using ClimoraFixture::DeleteController;
    using ClimoraFixture::LoginController;
    using ClimoraFixture::LogoutController;
    using ClimoraFixture::m_controller;
    using ClimoraFixture::WaitFor;
    using PanelFixture::AControlWaits;
    using PanelFixture::Barrier;
    using PanelFixture::ConfirmRows;
    using PanelFixture::HoldPool;
    using PanelFixture::OpenPage;
    using PanelFixture::ReleasePool;

    // The controller logs in with the fake's devices (the lamp and the dimmer
    // switched on) and `extra` ones; returns once the panel has read `reads` states.
    // `port`: the one it listens on (any when 0).
    void Arrive(int reads, const std::vector<AmbixSim::SimDevice>& extra = {}, int port = 0)
    {
        std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
        devices[0].on = 1;
        devices[1].on = 1;
        devices.insert(devices.end(), extra.begin(), extra.end());
        ASSERT_NO_FATAL_FAILURE(AddController(devices, port));
        ASSERT_TRUE(WaitFor([&] { return static_cast<int>(Reads().size()) == reads; })) << Reads().size();
        Pump();
    }

    // The controller answers its held requests naming `id` (all when empty);
    // returns once the reads that waited for them have ended (the workers
    // still busy are those of the requests held on) and the page has taken
    // what they brought.
    void ReleaseHeld(const std::string& id)
    {
        const std::size_t before = Reads().size();
        const int held = m_controller->Held();
        m_controller->ReleaseHeld(id);
        const int left = m_controller->Held();
        ASSERT_TRUE(WaitFor([&] { return Reads().size() == before + static_cast<std::size_t>(held - left); }));
        Foundation::TaskPool* pool = m_bus->GetContext()->pTaskPool;
        ASSERT_TRUE(WaitFor([&] { return PoolAt(*pool, static_cast<std::size_t>(left)); }));
        Pump();
    }

    // With a second lamp at the controller, the operator binds the control to
    // the ceiling lamp; the controller holds the answers naming either lamp,
    // and returns once the read of the ceiling lamp's state waits.
    void BindTheCeilingLampHeld()
    {
        ASSERT_NO_FATAL_FAILURE(Arrive(0, {HallLamp()}));
        ASSERT_NO_FATAL_FAILURE(Import());
        m_controller->HoldAnswersNaming(kLamp.id.toStdString());
        m_controller->HoldAnswersNaming(HallLamp().id);
        ConfirmRows({kLamp.name});
        ASSERT_TRUE(WaitFor([this] { return m_controller->Held() == 1; }));
    }

    // Another program damaged the binding file: the next save moves it aside
    // and says so in a box.
    void DamageBindingFile()
    {
        QFile file(BindingFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("damaged by another program");
    }

    // The next box gets its first button pressed, after `action` ran while it showed.
    void WhileTheNextBoxShows(const std::function<void()>& action)
    {
        m_boxes.Press(TestSupport::MessageBoxScript::First);
        m_boxes.WhileShown([action](const TestSupport::SeenMessageBox&) { action(); });
    }

    // The operator imports the case's layout again: new controls, no bindings.
    void Import()
    {
        m_files.PushAnswer(WriteLayout("again.json", Layout()));
        Click(Button("btnImport"));
        ASSERT_EQ(Operator()->controlCount(), static_cast<int>(GetParam().layout.size()));
    }

    // Another client's change or the controller's own report, as a NOTIFY.
    void Notify(const Binding& device, const std::string& fields)
    {
        m_controller->Notify("<content><Device><DeviceID>" + device.id.toStdString() + "</DeviceID><DeviceType>" +
                             device.type.toStdString() + "</DeviceType>" + fields + "</Device></content>");
        Barrier();
    }

    // A status record of the controller published on the bus as the
    // device-manager service does, with this type code and this DeviceType text.
    void Publish(int type, const char* typeText)
    {
        const std::shared_ptr<DeviceMgr::IDevice> controller = m_proxy->FindDevice(m_handle).lock();
        ASSERT_TRUE(controller);
        ControlOrdinaryLamp record = {};
        std::strcpy(record.DeviceID, "lamp-1");
        std::strcpy(record.DeviceType, typeText);
        record.Online = 0;
        record.On = 0;
        DeviceMgr::tagEventData event;
        event.type = type;
        event.record = &record;
        event.device = controller.get();
        m_bus->GetEventBus()->Publish(event);
        Barrier();
    }

    std::vector<std::string> Reads() const
    {
        std::vector<std::string> ids;
        for (const AmbixSim::SeenRequest& r : m_controller ? m_controller->Requests()
                                                           : std::vector<AmbixSim::SeenRequest>()) {
            const std::size_t from = r.body.find("<DeviceID>");
            const std::size_t to = r.body.find("</DeviceID>");
            if (r.action == "GetStatus" && from != std::string::npos && to != std::string::npos)
                ids.push_back(r.body.substr(from + 10, to - from - 10));
        }
        return ids;
    }

    std::vector<std::string> Looks() const
    {
        std::vector<std::string> looks;
        for (int i = 0; i < Operator()->controlCount(); ++i)
            looks.push_back(ControlLook(Operator()->control(i)));
        return looks;
    }

    QByteArray Layout() const
    {
        std::vector<std::string> components;
        int x = 0;
        for (int type : GetParam().layout) {
            components.push_back(LayoutComponent(type, x, 0, 400, 260));
            x += 410;
        }
        return LayoutJson(components);
    }
};

TEST_P(BoundPanel, ShowsWhatItsBindingsAndTheControllerSay)
{
    const PanelCase& c = GetParam();
    if (!c.stored.empty())
        WriteBindings(c.stored);
    StoreLayoutPath(WriteLayout("room.json", Layout()));
    OpenPage();
    ASSERT_EQ(Operator()->controlCount(), static_cast<int>(c.layout.size()));
    const std::vector<std::string> stored = BindingTexts(ReadBindings());

    TestSupport::ProgramLogLines programLog;
    if (c.act)
        c.act(this);
    // Reads are made off the GUI thread: what they decide is in once none waits.
    EXPECT_TRUE(WaitFor([this] { return !AControlWaits(); }));
    const std::string console = programLog.Text();

    EXPECT_TRUE(WaitFor([&] { return Looks() == c.looks; }));
    EXPECT_EQ(Looks(), c.looks);
    EXPECT_EQ(Reads(), c.reads);
    if (c.file.empty()) {
        // The bindings stay; the controller that listed their devices is added to them.
        EXPECT_EQ(BindingTexts(ReadBindings()), stored) << "the binding file keeps its records";
    } else {
        std::vector<std::string> file;
        for (const Binding& b : ReadBindings())
            file.push_back((b.id + ":" + b.bind).toStdString());
        EXPECT_EQ(file, c.file);
    }
    if (!c.console.empty()) {
        EXPECT_NE(console.find(c.console + "\n"), std::string::npos) << console;
    }
}

const auto kArrives = [](BoundPanel* t) { t->Arrive(2); };

INSTANTIATE_TEST_SUITE_P(
    Table, BoundPanel,
    ::testing::Values(
        // Stored bindings: by position, read once the controller lists the device.
        PanelCase{"stored bindings wait for their controller",
                  {7, 12},
                  {kLamp, kDimmer},
                  nullptr,
                  {"Ceiling lamp, bound, offline, absent, off", "Desk dimmer, bound, offline, absent, off 0"},
                  {}},
        PanelCase{"three records for two controls bind by position",
                  {7, 12},
                  {kLamp, kDimmer, {"lamp-2", "Extra", "CommLight", "1"}},
                  kArrives,
                  {"Ceiling lamp, bound, online, exists, on", "Desk dimmer, bound, online, exists, on 40"},
                  {"lamp-1", "dimmer-1"}},
        PanelCase{"an empty ID titles a control without binding it, another type's record binds nothing",
                  {7, 7, 12},
                  {{"", "", "", "1"}, {"curtain-1", "Window curtain", "Curtain", "1"}, kDimmer},
                  [](BoundPanel* t) {
                      t->Arrive(1);
                      t->Notify({"curtain-1", "", "Curtain", ""}, "<Online>1</Online><Shading>30</Shading>");
                  },
                  {", unbound, offline, absent, off", "普通灯, unbound, offline, absent, off",
                   "Desk dimmer, bound, online, exists, on 40"},
                  {"dimmer-1"}},
        PanelCase{"a listed device of another name matches nothing",
                  {7, 12},
                  {kLamp, {"dimmer-1", "Another name", "LevelLight", "1"}},
                  [](BoundPanel* t) { t->Arrive(1); },
                  {"Ceiling lamp, bound, online, exists, on", "Another name, bound, offline, absent, off 0"},
                  {"lamp-1"}},
        // Notifications.
        PanelCase{"a device's notifications reach every control bound to it",
                  {7, 7},
                  {kLamp, kLamp},
                  [](BoundPanel* t) {
                      t->Arrive(2);
                      t->Notify(kLamp, "<Online>1</Online><On>0</On>");
                  },
                  {"Ceiling lamp, bound, online, exists, off", "Ceiling lamp, bound, online, exists, off"},
                  {"lamp-1", "lamp-1"}},
        PanelCase{"a record of type 6 reaches nobody",
                  {7},
                  {kLamp},
                  [](BoundPanel* t) {
                      t->Arrive(1);
                      t->Publish(6, "CommLight");
                  },
                  {"Ceiling lamp, bound, online, exists, on"},
                  {"lamp-1"}},
        PanelCase{"a record whose type text is another type's is refused by the control",
                  {7},
                  {kLamp},
                  [](BoundPanel* t) {
                      t->Arrive(1);
                      t->Publish(AMBIX_COMM_LIGHT, "LevelLight");
                  },
                  {"Ceiling lamp, bound, online, exists, on"},
                  {"lamp-1"}},
        // The controller goes and comes back.
        PanelCase{"a logout takes every control offline",
                  {7, 12},
                  {kLamp, kDimmer},
                  [](BoundPanel* t) {
                      t->Arrive(2);
                      t->LogoutController();
                  },
                  {"Ceiling lamp, bound, offline, exists, off", "Desk dimmer, bound, offline, exists, off 0"},
                  {"lamp-1", "dimmer-1"}},
        PanelCase{"a deleted controller leaves every control offline and without device",
                  {7, 12},
                  {kLamp, kDimmer},
                  [](BoundPanel* t) {
                      t->Arrive(2);
                      t->LogoutController();
                      t->DeleteController();
                  },
                  {"Ceiling lamp（no controller）, bound, offline, absent, off",
                   "Desk dimmer（no controller）, bound, offline, absent, off 0"},
                  {"lamp-1", "dimmer-1"}},
        PanelCase{"a reconnection reads every state again",
                  {7, 12},
                  {kLamp, kDimmer},
                  [](BoundPanel* t) {
                      t->Arrive(2);
                      t->LogoutController();
                      t->LoginController();
                  },
                  {"Ceiling lamp, bound, online, exists, on", "Desk dimmer, bound, online, exists, on 40"},
                  {"lamp-1", "dimmer-1", "lamp-1", "dimmer-1"}},
        PanelCase{"after a restart the controller's next login reads every state",
                  {7, 12},
                  {kLamp, kDimmer},
                  [](BoundPanel* t) {
                      t->Arrive(2);
                      t->OpenPage();
                      t->LogoutController();
                      t->LoginController();
                  },
                  {"Ceiling lamp, bound, online, exists, on", "Desk dimmer, bound, online, exists, on 40"},
                  {"lamp-1", "dimmer-1", "lamp-1", "dimmer-1"}},
        // Bindings the operator confirms in the dialog.
        PanelCase{"a confirm binds the rows' devices and reads each once",
                  {7, 12, 7},
                  {},
                  [](BoundPanel* t) {
                      t->Arrive(0);
                      t->Import();
                      t->ConfirmRows({});
                  },
                  {"Ceiling lamp, bound, online, exists, on", "Desk dimmer, bound, online, exists, on 40",
                   "普通灯, unbound, offline, absent, off"},
                  {"lamp-1", "dimmer-1"},
                  {"lamp-1:1", "dimmer-1:1", ":1"}},
        PanelCase{"a refused status read keeps the binding and is printed, the bound look stays",
                  {7},
                  {},
                  [](BoundPanel* t) {
                      t->Arrive(0);
                      t->Import();
                      t->m_controller->FailNextAnswers(1, 500, "GetStatus");
                      t->ConfirmRows({});
                  },
                  {"Ceiling lamp, bound, offline, absent, off"},
                  {"lamp-1"},
                  {"lamp-1:1"},
                  "get bind info [ID=lamp-1]failed"},
        PanelCase{"a control bound anew while its device's state is read shows its new device, not the old one's late answer",
                  {7},
                  {},
                  [](BoundPanel* t) {
                      ASSERT_NO_FATAL_FAILURE(t->Arrive(0, {HallLamp()}));
                      ASSERT_NO_FATAL_FAILURE(t->Import());
                      // One worker makes the reads, in order: the new device's read
                      // waits behind the old one's, whose answer the controller holds.
                      // The old one's end (its answer, or its time-out on a loaded
                      // machine) thus comes while the control waits for the new one's.
                      t->HoldPool(1);
                      t->m_controller->HoldAnswersNaming(kLamp.id.toStdString());
                      t->ConfirmRows({kLamp.name});
                      ASSERT_TRUE(t->WaitFor([t] { return t->m_controller->Held() == 1; }));
                      t->ConfirmRows({"Hall lamp"});
                      t->m_controller->ReleaseHeld();
                      t->ReleasePool();
                  },
                  {"Hall lamp, bound, online, exists, off"},
                  {"lamp-1", "lamp-2"},
                  {"lamp-2:1"}},
        PanelCase{"a control bound anew shows its new device when the old one's answer comes while the confirm's box is up",
                  {7},
                  {},
                  [](BoundPanel* t) {
                      t->BindTheCeilingLampHeld();
                      t->DamageBindingFile();
                      t->WhileTheNextBoxShows([t] { t->ReleaseHeld("lamp-1"); });
                      t->ConfirmRows({"Hall lamp"});
                      ASSERT_TRUE(t->WaitFor([t] { return t->m_controller->Held() == 1; }));
                      t->ReleaseHeld("lamp-2");
                  },
                  {"Hall lamp, bound, online, exists, off"},
                  {"lamp-1", "lamp-2"},
                  {"lamp-2:1"}},
        PanelCase{"a controller gone at binding keeps the binding and leaves the control unbound",
                  {7},
                  {},
                  [](BoundPanel* t) {
                      t->Arrive(0);
                      t->Import();
                      t->ConfirmRows({}, [t] { t->DeleteController(); });
                  },
                  {"普通灯, unbound, offline, absent, off"},
                  {},
                  {"lamp-1:1"}},
        PanelCase{"a controller logged out at binding binds the control at its next login",
                  {7},
                  {},
                  [](BoundPanel* t) {
                      t->Arrive(0);
                      t->Import();
                      t->ConfirmRows({}, [t] { t->LogoutController(); });
                      t->LoginController();
                  },
                  {"Ceiling lamp, bound, online, exists, on"},
                  {"lamp-1"},
                  {"lamp-1:1"}},
        PanelCase{"a controller gone at binding binds the control when it is back",
                  {7},
                  {},
                  [](BoundPanel* t) {
                      t->Arrive(0);
                      t->Import();
                      t->ConfirmRows({}, [t] { t->DeleteController(); });
                      // Added again where it was.
                      t->Arrive(1, {}, t->m_controller->Port());
                  },
                  {"Ceiling lamp, bound, online, exists, on"},
                  {"lamp-1"},
                  {"lamp-1:1"}}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return CaseName(info.param.what); });

// A controller that lists its devices and then stops answering: the reads of
// the listed devices' states wait on their own, the page goes on, and each
// control shows (on its title, as a tool tip) that it waits. Once the reads
// give up, the controls show their devices offline.
class SilentAfterItsList : public PanelFixture {
protected:
    const QString kWaiting = "Reading the device's state...";
    static QString TitleTip(QControlComWidget* control)
    {
        return dynamic_cast<QWidget*>(control)->findChild<QIconTitleButton*>("m_iconTextButton")->toolTip();
    }
    QStringList Tips() const
    {
        QStringList tips;
        for (int i = 0; i < Operator()->controlCount(); ++i)
            tips << TitleTip(Operator()->control(i));
        return tips;
    }
    // Status reads the controller received, answered or not.
    int StatusReadsSeen() const
    {
        int count = 0;
        for (const AmbixSim::SeenRequest& r : m_controller->Requests())
            count += r.action == "GetStatus";
        return count;
    }
};

TEST_F(SilentAfterItsList, ControlsShowTheyWaitWhileThePageGoesOn)
{
    WriteBindings({kLamp, kDimmer});
    StoreLayoutPath(
        WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(12, 410, 0, 400, 260)})));
    OpenPage();
    ASSERT_EQ(Operator()->controlCount(), 2);
    // Silent from the moment its list is out, before the page has it.
    Foundation::CEventBus* bus = m_bus->GetEventBus();
    const int subscription = bus->Subscribe<DeviceMgr::tagAmbixDeviceList>(
        [this](const DeviceMgr::tagAmbixDeviceList&) { m_controller->SetFault(AmbixSim::Fault::Silence); });
    ASSERT_NO_FATAL_FAILURE(AddController());
    EXPECT_TRUE(WaitFor([&] { return Tips() == QStringList({kWaiting, kWaiting}); })) << Tips().join("|").toStdString();
    EXPECT_TRUE(WaitFor([&] { return Tips() == QStringList({"", ""}); }));
    for (int i = 0; i < Operator()->controlCount(); ++i)
        EXPECT_FALSE(dynamic_cast<QWidget*>(Operator()->control(i))
                         ->findChild<QIconTitleButton*>("m_iconTextButton")
                         ->isOnline())
            << i;
    bus->Unsubscribe<DeviceMgr::tagAmbixDeviceList>(subscription);
    m_controller->SetFault(AmbixSim::Fault::None);
}

// The tool tips a title takes, in order, and the binding file's records
// ("ID:bBind") at the first that says the control waits: what the operator
// was shown while the reads were out, however long they took.
class TipRecorder : public QObject {
public:
    explicit TipRecorder(std::function<std::vector<std::string>()> file) : m_file(std::move(file)) {}
    std::map<QObject*, QStringList> tips;
    std::vector<std::string> fileWhileWaiting;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTipChange) {
            const QString tip = static_cast<QWidget*>(watched)->toolTip();
            tips[watched] << tip;
            if (!tip.isEmpty() && fileWhileWaiting.empty())
                fileWhileWaiting = m_file();
        }
        return false;
    }

private:
    std::function<std::vector<std::string>()> m_file;
};

// The operator confirms bindings as the controller stops answering: the
// dialog closes and the page goes on at once, each bound control shows that
// it waits for its device's state, and the binding file holds the bindings.
// A read given up at the time-out is no answer: the controls go on waiting,
// are read again, the file keeps the bindings, and once the controller
// answers again the controls show their devices' states.
TEST_F(SilentAfterItsList, ControlsBoundToItShowTheyWait)
{
    OpenPage();
    ASSERT_NO_FATAL_FAILURE(AddController());
    m_files.PushAnswer(
        WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(12, 410, 0, 400, 260)})));
    Click(Button("btnImport"));
    ASSERT_EQ(Operator()->controlCount(), 2);
    auto file = [this] {
        std::vector<std::string> records;
        for (const Binding& b : ReadBindings())
            records.push_back((b.id + ":" + b.bind).toStdString());
        return records;
    };
    TipRecorder recorder(file);
    std::vector<QObject*> titles;
    for (int i = 0; i < Operator()->controlCount(); ++i) {
        titles.push_back(dynamic_cast<QWidget*>(Operator()->control(i))->findChild<QIconTitleButton*>("m_iconTextButton"));
        titles.back()->installEventFilter(&recorder);
    }
    const int readsBefore = StatusReadsSeen();
    ConfirmRows({}, [this] { m_controller->SetFault(AmbixSim::Fault::Silence); });
    // Past the time-out of both reads: each is made again, the controls still wait.
    EXPECT_TRUE(WaitFor([&] { return StatusReadsSeen() >= readsBefore + 4; })) << StatusReadsSeen() - readsBefore;
    EXPECT_EQ(recorder.tips[titles[0]], QStringList{kWaiting});
    EXPECT_EQ(recorder.tips[titles[1]], QStringList{kWaiting});
    EXPECT_EQ(recorder.fileWhileWaiting, std::vector<std::string>({"lamp-1:1", "dimmer-1:1"}));
    EXPECT_EQ(file(), std::vector<std::string>({"lamp-1:1", "dimmer-1:1"}));
    m_controller->SetFault(AmbixSim::Fault::None);
    const QStringList waitedAndEnded = {kWaiting, ""};
    EXPECT_TRUE(WaitFor([&] {
        return recorder.tips[titles[0]] == waitedAndEnded && recorder.tips[titles[1]] == waitedAndEnded;
    })) << recorder.tips[titles[0]].join("|").toStdString() << " / " << recorder.tips[titles[1]].join("|").toStdString();
    for (QObject* title : titles)
        title->removeEventFilter(&recorder);
    EXPECT_EQ(ControlLook(Operator()->control(0)), "Ceiling lamp, bound, online, exists, off");
    EXPECT_EQ(file(), std::vector<std::string>({"lamp-1:1", "dimmer-1:1"}));
}

// The operator confirms bindings and the binding file, damaged by another
// program, is moved aside with a box. While the box shows, the controller
// logs in again and its list starts reads of the bound devices' states,
// which wait in the pool's queue until the box has closed. The confirm's own
// reads, made after the box, must leave no control waiting for one of them
// for good: each shows its device's state once nothing is out.
TEST_F(SilentAfterItsList, AListThatComesWhileTheBindingsBoxShowsLeavesNoControlWaiting)
{
    // The list's reads queue behind workers held from the moment it is out:
    // subscribed before the page, the hold comes before the page has the list.
    auto armed = std::make_shared<std::atomic<bool>>(false);
    Foundation::CEventBus* bus = m_bus->GetEventBus();
    const int subscription = bus->Subscribe<DeviceMgr::tagAmbixDeviceList>([this, armed](const DeviceMgr::tagAmbixDeviceList&) {
        if (armed->exchange(false))
            HoldPool();
    });
    OpenPage();
    std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
    devices[0].on = 1;
    devices[1].on = 1;
    ASSERT_NO_FATAL_FAILURE(AddController(devices));
    m_files.PushAnswer(
        WriteLayout("room.json", LayoutJson({LayoutComponent(7, 0, 0, 400, 260), LayoutComponent(12, 410, 0, 400, 260)})));
    Click(Button("btnImport"));
    ASSERT_EQ(Operator()->controlCount(), 2);
    {
        QFile file(BindingFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("damaged by another program");
    }
    bool listWaited = false;
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    m_boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
        LogoutController();
        EXPECT_FALSE(AControlWaits());
        *armed = true;
        ASSERT_TRUE(m_proxy->LoginDeviceAsync(m_uniqueId));
        listWaited = WaitFor([&] { return Tips() == QStringList({kWaiting, kWaiting}); });
    });
    ConfirmRows({});
    bus->Unsubscribe<DeviceMgr::tagAmbixDeviceList>(subscription);
    EXPECT_TRUE(listWaited) << "the list's reads did not start while the box showed";
    ReleasePool();

    EXPECT_TRUE(WaitFor([this] { return !AControlWaits(); })) << Tips().join("|").toStdString();
    std::vector<std::string> looks;
    for (int i = 0; i < Operator()->controlCount(); ++i)
        looks.push_back(ControlLook(Operator()->control(i)));
    EXPECT_EQ(looks, std::vector<std::string>({"Ceiling lamp, bound, online, exists, on",
                                               "Desk dimmer, bound, online, exists, on 40"}));
    std::vector<std::string> file;
    for (const Binding& b : ReadBindings())
        file.push_back((b.id + ":" + b.bind).toStdString());
    EXPECT_EQ(file, std::vector<std::string>({"lamp-1:1", "dimmer-1:1"}));
}

} // namespace
