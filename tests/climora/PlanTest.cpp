// Scene-mode plans made and kept from the room page, against a fake
// controller over TCP through Nodolink: the new-plan dialog (name rule,
// delays, rows, refusals, the plan created with its steps and its button
// running it) and the plan page of the configuration dialog (tiles from the
// controller, delete, rename, and plans made elsewhere left whole).
#include "PanelFixture.h"

#include "plans/QComManagerWidgetPlan.h"
#include "plans/QComponentPlanWidget.h"
#include "plans/QPlanWidget.h"
#include "plans/QProManagerWidget.h"
#include "plans/QProgramWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>

namespace {

// Drives the plan dialogs through their widgets and judges the outcome by what the fake controller
// stored and received and by the boxes shown. OpenRoom prepares the page and the controller and
// then clears the request log, so the modes and status reads a test counts begin with its own
// actions. The body of a dialog is a lambda run while that dialog is open; most checks on the
// stored scenes follow once it has returned. Boxes are answered by the script in m_boxes, which
// also keeps their texts for comparison.
struct Component {
    // The layout's component type. In kRoom 7 goes with a lamp, 12 with a dimmer, 10 with a
    // curtain and 9 with an air conditioner; these four get a row in the new-plan dialog, while 8
    // and 11 do not.
    int type;
    const char* id; // bound device, or "" for none
    const char* name;
    const char* typeText;
};

// One of each type, in the order of the fake's own devices.
const std::vector<Component> kRoom = {
    {7, "lamp-1", "Ceiling lamp", "CommLight"},         {12, "dimmer-1", "Desk dimmer", "LevelLight"},
    {10, "curtain-1", "Window curtain", "Curtain"},     {9, "aircon-1", "Air conditioner", "AirCondition"},
    {11, "env-1", "Room sensor", "EnvironmentMonitor"}, {8, "audio-1", "Background music", "AudioProcessor"},
};

// The default devices already hold lamp-1, so extra lamps are numbered from 2: extraLamps = 5
// appends lamp-2 to lamp-6, all switched on. They go to the end so that the indexes tests use for
// the default devices, such as 1 for the dimmer, stay valid.
std::vector<AmbixSim::SimDevice> RoomDevices(int extraLamps = 0)
{
    std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
    for (int i = 2; i < 2 + extraLamps; ++i) {
        AmbixSim::SimDevice lamp;
        lamp.id = "lamp-" + std::to_string(i);
        lamp.name = "Lamp " + std::to_string(i);
        lamp.type = "CommLight";
        lamp.on = 1;
        devices.push_back(lamp);
    }
    return devices;
}

// A printed step of a plan as the fake keeps it: one lamp switched.
std::string LampStep(const std::string& id, int on)
{
    // The brackets around the conditional are needed: + binds tighter than ?:, so without them the
    // whole text joined so far would become the condition.
    return "<Device><DeviceID>" + id + "</DeviceID><Type>CommLight</Type><DelayTime>0</DelayTime>"
           "<State><Power>" + (on ? "On" : "Off") + "</Power></State></Device>";
}

class Plans : public PanelFixture {
public:
    using ClimoraFixture::DeleteController;
    using ClimoraFixture::m_controller;

protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // A box with no scripted press gets its first button, so an unexpected one does not leave
        // the test waiting on it. The first button of the delete question is OK; a test that wants
        // Cancel must script it beforehand.
        m_boxes.PressByDefault(TestSupport::MessageBoxScript::First);
    }

    // The page with a layout of these components bound as given, and a
    // controller with these devices that has bound every control.
    void OpenRoom(const std::vector<Component>& room, std::vector<AmbixSim::SimDevice> devices)
    {
        // Filled side by side with the layout components, entry i of both describing the same
        // component; bound counts the ones with a device ID, which is the number the wait below
        // expects.
        std::vector<Binding> bindings;
        std::vector<std::string> components;
        int bound = 0;
        for (std::size_t i = 0; i < room.size(); ++i) {
            // The last field is "1" for a component with a device ID and "0" for one whose ID is
            // empty, tested by the first character of the ID.
            bindings.push_back({room[i].id, room[i].name, room[i].typeText, room[i].id[0] ? "1" : "0"});
            components.push_back(LayoutComponent(room[i].type, static_cast<int>(i % 3) * 620,
                                                 static_cast<int>(i / 3) * 440, 616, 430));
            bound += room[i].id[0] != '\0';
        }
        // The order matters: bindings first, then the page that uses them, then the controller.
        // The wait below expects the page to bind its controls by itself once the controller has
        // arrived.
        WriteBindings(bindings);
        ASSERT_NO_FATAL_FAILURE(StartWithLayout(components));
        ASSERT_NO_FATAL_FAILURE(AddController(std::move(devices)));
        ASSERT_TRUE(WaitFor([&] { return BoundControls() == bound && m_pagePtr->deviceOnline(); }));
        // The page asks for the controller's plans on its own when the controller arrives. Waiting
        // for that request here keeps it from turning up later among the requests a test counts.
        ASSERT_TRUE(WaitFor([&] { return SceneRequests() >= 1; }));
        // The controls have read their devices' states.
        ASSERT_TRUE(WaitFor([&] { return !AControlWaits(); }));
        Pump();
        // Drops the requests made by the set-up, so that SceneModes and StatusReads start from
        // nothing in each test.
        m_controller->ClearRequests();
    }

    // Counts the page's controls that hold a controller handle in deviceId; 0 means the control is
    // bound to none. Controls without a row in the new-plan dialog, such as the sensor, count as
    // well.
    int BoundControls() const
    {
        std::vector<AmbixDeviceInfo*> infos;
        Operator()->getControlInfos(infos);
        int bound = 0;
        for (const AmbixDeviceInfo* info : infos)
            bound += info->deviceId != 0;
        return bound;
    }

    // Makes the scenes on the controller, then logs out and in so that the
    // page has a button for each.
    void ReloadWithScenes(const std::function<void()>& make)
    {
        // The page does not see scenes added to the controller behind its back; it reads the plans
        // when the controller logs in, hence the logout and login that follow.
        make();
        LogoutController();
        ASSERT_NO_FATAL_FAILURE(LoginController());
        // Counts only scenes with both an ID and a name, as the page makes no button for the
        // others. With four scenes of which one has lost its ID, the wait is for three buttons.
        std::size_t scenes = 0;
        for (const AmbixSim::SimScene& scene : m_controller->Scenes())
            scenes += !scene.id.empty() && !scene.name.empty();
        ASSERT_TRUE(WaitFor([&] { return PlanButtons().size() == scenes; }));
        ASSERT_TRUE(WaitFor([&] { return !AControlWaits(); }));
        // Removes the page's own read of the plans from the log, so the first Get a test sees is
        // the one made by the dialog's plan page.
        m_controller->ClearRequests();
    }

    // Opens the configuration dialog's plan page, runs `action` on its page
    // once the page has the controller's plans (read off the GUI thread).
    void RunPlanPage(const std::function<void(QWidget* dialog, QProManagerWidget* page)>& action)
    {
        RunConfigDialog([&](QWidget* dialog) {
            Click(dialog->findChild<QPushButton*>("btnProgram"));
            auto* page = dialog->findChild<QProManagerWidget*>();
            // A failed ASSERT returns from this lambda alone: the action is skipped and the
            // failure recorded, but the calling test goes on after RunPlanPage.
            ASSERT_TRUE(WaitFor([page] { return !page->loading(); }));
            action(dialog, page);
        });
    }

    // An index into the result is a row number, not a component number: components without a row
    // are left out, so those after them would move up.
    static std::vector<QComponentPlanWidget*> Rows(QPlanWidget* dialog)
    {
        return dialog->componentList()->rows();
    }
    // The tick is set directly, while the delay is typed key by key so that it passes through the
    // box's own input rules. Without a delay the box keeps what it shows, which is 0 in a newly
    // opened dialog.
    static void Tick(QComponentPlanWidget* row, const char* delay = nullptr)
    {
        row->findChild<QCheckBox*>("cbxSelect")->setChecked(true);
        if (delay) {
            QLineEdit* box = row->findChild<QLineEdit*>("edtTime");
            box->clear();
            QTest::keyClicks(box, delay);
        }
    }
    // Clicks the dialog's "确认" and returns once what it sent has been
    // answered (the button waits, disabled, meanwhile) or the dialog closed.
    void Confirm(QWidget* dialog)
    {
        auto* confirm = dialog->findChild<QPushButton*>("btnConform");
        Click(confirm);
        // Both ways out end the wait: an accepted plan closes the dialog, a refused one leaves it
        // open with the button enabled again. The caller has to check which of the two happened.
        EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible() || confirm->isEnabled(); }));
    }

    // Returns the modes of the ConfigSceneMode requests since the log was cleared, in order of
    // arrival. A request without both tags is skipped, so it would be missing from the list rather
    // than appear as an empty entry.
    std::vector<std::string> SceneModes() const
    {
        std::vector<std::string> modes;
        for (const AmbixSim::SeenRequest& r : m_controller->Requests()) {
            if (r.action != "ConfigSceneMode")
                continue;
            const std::size_t from = r.body.find("<Mode>");
            const std::size_t to = r.body.find("</Mode>");
            // "<Mode>" is 6 characters long. With the tag at offset 10 and the text "Get", the end
            // tag is at 19, so the piece starts at 16 and is 19 - 10 - 6 = 3 long.
            if (from != std::string::npos && to != std::string::npos)
                modes.push_back(r.body.substr(from + 6, to - from - 6));
        }
        return modes;
    }
    // The new-plan dialog reads the state of a ticked device when the plan is confirmed, so this
    // count also tells how far a confirmation got before it was refused.
    int StatusReads() const
    {
        int count = 0;
        for (const AmbixSim::SeenRequest& r : m_controller->Requests())
            count += r.action == "GetStatus";
        return count;
    }

    // A controller the test moved aside to add another; it goes after the
    // device manager.
    std::unique_ptr<AmbixSim::FakeController> m_firstController;
};

// ---- the new-plan dialog ----------------------------------------------------

TEST_F(Plans, RowsComeForEveryComponentButMusicAndMonitorsThreeToALine)
{
    // All six components are bound, so the two missing rows below can only come from their types.
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    ASSERT_TRUE(Button("btnNewPlan")->isEnabled());
    RunPlanDialog([&](QPlanWidget* dialog) {
        const std::vector<QComponentPlanWidget*> rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 4u) << "types 8 and 11 have no row";
        const char* const names[] = {"Ceiling lamp", "Desk dimmer", "Window curtain", "Air conditioner"};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->findChild<QLabel*>("labelType")->text(), names[i]);
            EXPECT_EQ(rows[i]->findChild<QLineEdit*>("edtTime")->text(), "0");
            EXPECT_FALSE(rows[i]->findChild<QLabel*>("labelPic")->pixmap(Qt::ReturnByValue).isNull()) << i;
            EXPECT_TRUE(rows[i]->isBinded());
            // Rows stand 280 apart across and 148 down, with a margin of 5. The fourth, i = 3,
            // begins the second line at (5, 153).
            EXPECT_EQ(rows[i]->pos(), QPoint(5 + static_cast<int>(i % 3) * 280, 5 + static_cast<int>(i / 3) * 148));
        }
        // Four rows take two lines of 138 with 10 added for each: 276 + 20 = 296.
        EXPECT_EQ(dialog->componentList()->height(), 2 * 138 + 2 * 10);
        EXPECT_EQ(dialog->findChild<QLabel*>("label")->text(), QString::fromUtf8("预案名称"));
    });
}

TEST_F(Plans, ANameHoldsNineteenBytesOfUtf8)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    // The order of these rows counts: a refused text must bring back the one accepted just before
    // it, so the second and the last depend on their predecessors. Each Chinese character takes 3
    // bytes, so six make 18 and a seventh would make 21, above the limit of 19.
    const struct {
        const char* typed;
        const char* shown;
    } rows[] = {
        {"一二三四五六", "一二三四五六"},            // 18 bytes
        {"一二三四五六七", "一二三四五六"},          // 21: back to the last accepted
        {"Nineteen characters", "Nineteen characters"}, // 19
        {"Twenty characters!!", "Twenty characters!!"},  // 19 as well
        {"Twenty characters!!!", "Twenty characters!!"}, // 20
    };
    RunPlanDialog([&](QPlanWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("letPlanName");
        for (const auto& row : rows) {
            name->setText(QString::fromUtf8(row.typed)); // a paste replaces the text
            EXPECT_EQ(name->text(), QString::fromUtf8(row.shown)) << row.typed;
        }
        // Typed text arrives one letter at a time, so each letter is accepted or refused by
        // itself. The letters a to s are the first 19; t and those after it are refused and leave
        // the name as it is.
        name->clear();
        QTest::keyClicks(name, "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(name->text(), "abcdefghijklmnopqrs") << "typing stops at 19 bytes";
    });
}

TEST_F(Plans, ADelayRunsFromZeroToSixtySeconds)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    // Each entry is typed over a selected 0. Numbers above 60 become 60 (75, and 61 as the nearest
    // one), letters are dropped, so 6a0 reads as 60, and with no digit typed the 0 stays.
    const struct {
        const char* keys;
        const char* shown;
    } rows[] = {{"75", "60"}, {"45", "45"}, {"ab", "0"}, {"6a0", "60"}, {"61", "60"}, {"", "0"}};
    RunPlanDialog([&](QPlanWidget* dialog) {
        QLineEdit* box = Rows(dialog)[0]->findChild<QLineEdit*>("edtTime");
        for (const auto& row : rows) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_EQ(box->text(), "0") << "a cleared box shows 0";
            // The box has just put a 0 back by itself. Selecting it again lets the first key
            // replace it instead of being added to it.
            box->selectAll();
            QTest::keyClicks(box, row.keys);
            EXPECT_EQ(box->text(), row.shown) << row.keys;
        }
    });
}

// A number pasted into the delay box, however long, is a delay of at most
// 60 seconds in the box and in the step the controller stores.
TEST_F(Plans, APastedDelayOfAnyLengthIsAtMostSixtySeconds)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    // Shown and stored differ in the last row: the leading zeros stay in the box as pasted, but
    // the step holds the number 7. The others would go wrong if the text were forced into an
    // integer type: 2^64 wraps to 0 in 64 bits, and 2^31 turns negative in a signed 32-bit number.
    const struct {
        const char* pasted;
        const char* shown;
        const char* stored;
    } rows[] = {
        {"99999999999999999999", "60", "<DelayTime>60</DelayTime>"},           // 20 digits, above any 64-bit integer
        {"18446744073709551616", "60", "<DelayTime>60</DelayTime>"},           // 2^64
        {"2147483648", "60", "<DelayTime>60</DelayTime>"},                     // 2^31
        {"000000000000000000000007", "000000000000000000000007", "<DelayTime>7</DelayTime>"},
    };
    // Counts the plans made so far. It gives each plan its own name and is also the number of
    // scenes expected after each row, because the plans of earlier rows stay on the controller.
    int plan = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pasted);
        RunPlanDialog([&](QPlanWidget* dialog) {
            dialog->findChild<QLineEdit*>("letPlanName")->setText(QString("Paste %1").arg(++plan));
            QComponentPlanWidget* first = Rows(dialog)[0];
            Tick(first);
            QLineEdit* box = first->findChild<QLineEdit*>("edtTime");
            box->selectAll();
            // Goes through the clipboard and the paste key, so the whole number reaches the box as
            // one change and not digit by digit as typed keys do.
            QApplication::clipboard()->setText(QString::fromLatin1(row.pasted));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), row.shown);
            Confirm(dialog);
        });
        const std::vector<AmbixSim::SimScene> scenes = m_controller->Scenes();
        ASSERT_EQ(scenes.size(), static_cast<std::size_t>(plan));
        ASSERT_EQ(scenes.back().steps.size(), 1u);
        // Looks at the step the controller stored, since a limit applied to the box's text alone
        // would not prove that the number sent is limited too.
        EXPECT_NE(scenes.back().steps[0].find(row.stored), std::string::npos) << scenes.back().steps[0];
    }
}

TEST_F(Plans, ACreatedPlanHoldsTheDevicesStatesAndDelaysAndItsButtonRunsIt)
{
    // Lamp on and brightness 40 are the states the plan has to capture. They are changed to off
    // and 10 further down, so that running the plan has something to bring back.
    std::vector<AmbixSim::SimDevice> devices = RoomDevices();
    devices[0].on = 1;      // lamp-1
    devices[1].on = 1;      // dimmer-1
    devices[1].bright = 40;
    devices[2].shading = 30; // curtain-1
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, devices));
    RunPlanDialog([&](QPlanWidget* dialog) {
        dialog->findChild<QLineEdit*>("letPlanName")->setText(QString::fromUtf8("会议模式"));
        const std::vector<QComponentPlanWidget*> rows = Rows(dialog);
        Tick(rows[0], "5");
        Tick(rows[1], "12");
        Confirm(dialog);
        EXPECT_TRUE(m_boxes.Boxes().isEmpty()) << m_boxes.Texts().join("|").toStdString();
        // The dialog may still be visible while it is closing, so either sign counts as accepted.
        EXPECT_TRUE(!dialog->isVisible() || dialog->isClosing()) << "closed after the controller took it";
    });
    EXPECT_EQ(StatusReads(), 2) << "one read per ticked row";
    const std::vector<AmbixSim::SimScene> scenes = m_controller->Scenes();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "会议模式");
    ASSERT_EQ(scenes[0].steps.size(), 2u);
    // Steps stand in the order of the rows, lamp before dimmer, and each carries the delay typed
    // in its own row, 5 and 12.
    EXPECT_NE(scenes[0].steps[0].find("<DeviceID>lamp-1</DeviceID>"), std::string::npos) << scenes[0].steps[0];
    EXPECT_NE(scenes[0].steps[0].find("<DelayTime>5</DelayTime>"), std::string::npos) << scenes[0].steps[0];
    EXPECT_NE(scenes[0].steps[0].find("On"), std::string::npos) << scenes[0].steps[0];
    EXPECT_NE(scenes[0].steps[1].find("<DeviceID>dimmer-1</DeviceID>"), std::string::npos) << scenes[0].steps[1];
    EXPECT_NE(scenes[0].steps[1].find("<DelayTime>12</DelayTime>"), std::string::npos) << scenes[0].steps[1];
    EXPECT_NE(scenes[0].steps[1].find("40"), std::string::npos) << "the brightness found: " << scenes[0].steps[1];

    ASSERT_EQ(PlanButtons().size(), 1u);
    EXPECT_EQ(PlanTexts(), QStringList({QString::fromUtf8("会议模式")}));
    // The button is tied to the plan by the ID the controller holds for it, kept in the ModeID
    // property, and not merely by its text.
    EXPECT_EQ(PlanButtons()[0]->property("ModeID").toString().toStdString(), scenes[0].id);

    // Switch the lamp off and dim from elsewhere; the button brings the plan's states back.
    std::shared_ptr<DeviceMgr::IDevice> device = m_proxy->FindDevice(m_handle).lock();
    ASSERT_TRUE(device);
    // The braces zero the whole structure, so fields not set here are 0. The call goes straight to
    // the device object, past the page, as a change made by someone else would.
    ControlOrdinaryLamp off{};
    std::strcpy(off.DeviceID, "lamp-1");
    std::strcpy(off.DeviceType, "CommLight");
    off.On = 0;
    ASSERT_EQ(device->ControlOrdinaryLamp(&off), 0);
    ControlDimmingLamp dim{};
    std::strcpy(dim.DeviceID, "dimmer-1");
    std::strcpy(dim.DeviceType, "LevelLight");
    dim.Bright = {true, 10};
    ASSERT_EQ(device->ControlDimmingLamp(&dim), 0);
    AmbixSim::SimDevice lamp;
    ASSERT_TRUE(m_controller->Find("lamp-1", &lamp));
    // Must hold before the click: the lamp was on when the plan was made, so if it had never gone
    // off, a button that does nothing would pass the check below.
    ASSERT_EQ(lamp.on, 0);
    Click(PlanButtons()[0]);
    // Run off the GUI thread: the controller's devices follow.
    EXPECT_TRUE(WaitFor([&] { return m_controller->Find("lamp-1", &lamp) && lamp.on == 1; }));
    AmbixSim::SimDevice dimmer;
    ASSERT_TRUE(m_controller->Find("dimmer-1", &dimmer));
    EXPECT_EQ(dimmer.bright, 40);
}

TEST_F(Plans, SixTickedLampsGiveFiveStepsAndTheOtherTypesAllTheirs)
{
    std::vector<Component> room;
    for (int i = 1; i <= 6; ++i) {
        // Component keeps bare character pointers, so the strings must outlive the loop body that
        // fills them; the static arrays see to that. Index 0 stays unused, as i runs from 1 to 6.
        static std::string ids[7], names[7];
        ids[i] = "lamp-" + std::to_string(i);
        names[i] = i == 1 ? "Ceiling lamp" : "Lamp " + std::to_string(i);
        room.push_back({7, ids[i].c_str(), names[i].c_str(), "CommLight"});
    }
    room.push_back(kRoom[2]); // the curtain after the lamps
    // Five extra lamps, lamp-2 to lamp-6, join the default lamp-1, so that each of the six lamp
    // rows finds its device.
    ASSERT_NO_FATAL_FAILURE(OpenRoom(room, RoomDevices(5)));
    RunPlanDialog([&](QPlanWidget* dialog) {
        dialog->findChild<QLineEdit*>("letPlanName")->setText("All lamps");
        for (QComponentPlanWidget* row : Rows(dialog))
            Tick(row);
        Confirm(dialog);
        EXPECT_TRUE(m_boxes.Boxes().isEmpty()) << "the sixth lamp is left out without a box";
    });
    const std::vector<AmbixSim::SimScene> scenes = m_controller->Scenes();
    ASSERT_EQ(scenes.size(), 1u);
    // Seven rows are ticked and six steps stored: five lamps and the curtain. The limit holds for
    // the lamps alone, so the curtain, which comes after the dropped lamp, still gets its step at
    // index 5.
    ASSERT_EQ(scenes[0].steps.size(), 6u);
    // The "<" after the number closes the ID in the search text, so that lamp-1 would not also
    // match a longer ID such as lamp-10.
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(scenes[0].steps[i].find("<DeviceID>lamp-" + std::to_string(i + 1) + "<"), std::string::npos) << i;
    EXPECT_NE(scenes[0].steps[5].find("<DeviceID>curtain-1<"), std::string::npos);
    EXPECT_EQ(StatusReads(), 6) << "the sixth lamp is not read";
}

TEST_F(Plans, RefusalsKeepTheDialogOpenAndSendNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    // One refusal. The before hook runs ahead of the dialog, and whileOpen runs once the dialog is
    // open and filled in, just before the confirmation.
    struct Case {
        const char* what;
        const char* name;
        bool tick;
        std::function<void(Plans*)> before;
        QStringList boxes;
        // Status reads expected: 0 when the refusal comes before any device is read, 1 when the
        // read itself or the New request after it is refused.
        int reads;
        std::function<void(Plans*)> whileOpen = nullptr; // after the dialog took the page's state
        bool controllerLost = false; // every control's controller went from the device list
    };
    // The device's controller, as the boxes name it (its name in the device
    // list is only its address): its address and port.
    const QString controller = ControllerAddress();
    // The cases follow the course of a confirmation: name, ticked rows, the read of each state,
    // then the New request. A failure ordered by a before hook is for one answer to the named
    // action, so it is used up within its own case.
    const std::vector<Case> cases = {
        {"empty name", "", true, nullptr, {"Plan Name can not empty"}, 0},
        {"nothing ticked", "Plan", false, nullptr, {"No Select Device"}, 0},
        {"status refused", "Plan", true,
         [](Plans* t) { t->m_controller->FailNextAnswers(1, 500, "GetStatus"); },
         {QCoreApplication::translate("QComManagerWidgetPlan",
                                      "The state of %1 could not be read from its controller %2. Check the device and "
                                      "confirm again, or untick it.")
              .arg("Ceiling lamp", controller)},
         1},
        {"New refused", "Plan", true,
         [](Plans* t) { t->m_controller->FailNextAnswers(1, 500, "ConfigSceneMode"); }, {"新建预案失败"}, 1},
        // Last: the controller stays gone. The dialog still has the page's
        // word that it is there; the row's own lookup finds nothing, and one
        // box says what the operator can do.
        // The page tells first which controls lost their controller.
        {"the row's controller gone while the dialog is open", "Plan", true, nullptr,
         {QCoreApplication::translate("QComManagerWidgetPlan",
                                      "The controller %1 of the ticked devices is not connected. Make the plan once "
                                      "it is back, or tick the devices of a connected controller.")
              .arg(controller)},
         0,
         [](Plans* t) { t->DeleteController(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one page and one controller. Clearing the log here and noting the number
        // of boxes below lets each case be judged by its own requests and messages.
        m_controller->ClearRequests();
        const int from = m_boxes.Boxes().size();
        if (c.before)
            c.before(this);
        RunPlanDialog([&](QPlanWidget* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("letPlanName");
            name->setText(c.name);
            if (c.tick)
                Tick(Rows(dialog)[0]);
            if (c.whileOpen)
                c.whileOpen(this);
            Confirm(dialog);
            EXPECT_TRUE(dialog->isVisible() && !dialog->isClosing()) << "the dialog stays";
            EXPECT_EQ(name->text(), c.name) << "inputs kept";
            EXPECT_EQ(Rows(dialog)[0]->isSelected(), c.tick);
        });
        // In the last case whileOpen deletes the controller before the confirmation is clicked, so
        // the page's box about the lost controls comes ahead of the dialog's refusal. It names all
        // six controls in layout order, including the two without a row.
        QStringList expected;
        if (c.controllerLost)
            expected << LostControllerText({"Ceiling lamp", "Desk dimmer", "Window curtain", "Air conditioner",
                                            "Room sensor", "Background music"},
                                           m_controller->Port());
        expected << c.boxes;
        EXPECT_EQ(m_boxes.Texts().mid(from), expected);
        EXPECT_EQ(StatusReads(), c.reads);
        // Checked after each case, since a plan left by one would still be there in the next. The
        // refused New did reach the controller, so here it shows that nothing was stored or given
        // a button.
        EXPECT_TRUE(m_controller->Scenes().empty());
        EXPECT_TRUE(PlanButtons().empty());
    }
}

TEST_F(Plans, ConfirmingAgainAfterARefusedNewReadsTheStatesAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    AmbixSim::SimDevice lamp;
    ASSERT_TRUE(m_controller->Find("lamp-1", &lamp));
    // The other client sets the opposite of this, so the test does not depend on whether the
    // default lamp starts on or off.
    const int before = lamp.on;
    // Refuses one answer only, so the first New fails and the one sent by the second confirmation
    // goes through.
    m_controller->FailNextAnswers(1, 500, "ConfigSceneMode");
    RunPlanDialog([&](QPlanWidget* dialog) {
        dialog->findChild<QLineEdit*>("letPlanName")->setText("Evening");
        Tick(Rows(dialog)[0], "7");
        Confirm(dialog);
        ASSERT_EQ(m_boxes.Texts(), QStringList({QString::fromUtf8("新建预案失败")}));
        ASSERT_EQ(StatusReads(), 1);
        // Another client switches the lamp before the operator tries again.
        std::shared_ptr<DeviceMgr::IDevice> device = m_proxy->FindDevice(m_handle).lock();
        ASSERT_TRUE(device);
        ControlOrdinaryLamp other{};
        std::strcpy(other.DeviceID, "lamp-1");
        std::strcpy(other.DeviceType, "CommLight");
        other.On = before ? 0 : 1;
        ASSERT_EQ(device->ControlOrdinaryLamp(&other), 0);
        // Name, tick and delay are not entered again: the second confirmation has to work with
        // what the open dialog kept.
        Confirm(dialog);
        EXPECT_TRUE(!dialog->isVisible() || dialog->isClosing()) << "closed after the controller took it";
    });
    EXPECT_EQ(m_boxes.Texts().size(), 1) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(StatusReads(), 2) << "the second confirmation read the lamp again";
    EXPECT_EQ(SceneModes(), std::vector<std::string>({"New", "New"}));
    const std::vector<AmbixSim::SimScene> scenes = m_controller->Scenes();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "Evening");
    ASSERT_EQ(scenes[0].steps.size(), 1u);
    EXPECT_NE(scenes[0].steps[0].find("<DelayTime>7</DelayTime>"), std::string::npos) << scenes[0].steps[0];
    // If the lamp was on at first, the step must now say Off. A state remembered from the first
    // confirmation would put On here.
    EXPECT_NE(scenes[0].steps[0].find(std::string("<Power>") + (before ? "Off" : "On") + "</Power>"),
              std::string::npos)
        << "the lamp's state at the second confirmation: " << scenes[0].steps[0];
    EXPECT_EQ(PlanTexts(), QStringList({"Evening"}));
}

// A plan is one controller's: rows ticked on two controllers are refused with
// a word and make no plan anywhere; rows of one make the plan on theirs.
TEST_F(Plans, RowsOnTwoControllersAreRefusedAndRowsOfOneGoToTheirController)
{
    // Row 0 and 2 on the page's first controller, row 1 on a second one that
    // arrives after it.
    const std::vector<Component> room = {kRoom[0], {7, "hall-lamp", "Hall lamp", "CommLight"}, kRoom[1]};
    AmbixSim::SimDevice hallLamp;
    hallLamp.id = "hall-lamp";
    hallLamp.name = "Hall lamp";
    hallLamp.type = "CommLight";
    hallLamp.on = 1;
    std::vector<Binding> bindings;
    std::vector<std::string> components;
    for (std::size_t i = 0; i < room.size(); ++i) {
        bindings.push_back({room[i].id, room[i].name, room[i].typeText, "1"});
        components.push_back(LayoutComponent(room[i].type, static_cast<int>(i) * 620, 0, 616, 430));
    }
    WriteBindings(bindings);
    ASSERT_NO_FATAL_FAILURE(StartWithLayout(components));
    ASSERT_NO_FATAL_FAILURE(AddController(RoomDevices()));
    // AddController replaces m_controller and m_handle, so the first controller's pointer and
    // handle are copied here and its ownership moved aside. The plain pointers stay valid, because
    // moving a unique_ptr does not move the object and both owners are members of the fixture.
    AmbixSim::FakeController* first = m_controller.get();
    const long firstHandle = m_handle;
    m_firstController = std::move(m_controller);
    ASSERT_NO_FATAL_FAILURE(AddController({hallLamp}));
    AmbixSim::FakeController* second = m_controller.get();
    ASSERT_TRUE(WaitFor([&] { return BoundControls() == 3 && m_pagePtr->deviceOnline(); }));
    std::vector<AmbixDeviceInfo*> infos;
    Operator()->getControlInfos(infos);
    // Without this split, control 0 on the first controller and control 1 on the second, the cases
    // below would not mix controllers at all.
    ASSERT_EQ(infos[0]->deviceId, firstHandle);
    ASSERT_EQ(infos[1]->deviceId, m_handle);
    Pump();

    struct Case {
        const char* what;
        // Row numbers. They equal the component numbers here, since lamps and dimmers each have a
        // row.
        std::vector<int> ticked;
        AmbixSim::FakeController* gets; // null: refused
        std::vector<const char*> steps; // device IDs, in order
    };
    // The mixed choice is tried both ways round, once with the first controller's row leading and
    // once with the second's, so a check made against just one of them would show.
    const std::vector<Case> cases = {
        {"rows of both controllers", {0, 1}, nullptr, {}},
        {"rows of both, the first's last", {1, 2}, nullptr, {}},
        {"the first controller's rows", {0, 2}, first, {"lamp-1", "dimmer-1"}},
        {"the second controller's row", {1}, second, {"hall-lamp"}},
    };
    // The box has to name both controllers, and their ports are what tells the two fakes apart in
    // its text.
    const QString port1 = QString::number(first->Port());
    const QString port2 = QString::number(second->Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Plans stay from case to case, so counts are compared with those taken here. In the last
        // case the first controller already holds the plan of the case before and must still hold
        // just that one.
        const std::size_t firstBefore = first->Scenes().size();
        const std::size_t secondBefore = second->Scenes().size();
        const int boxesBefore = m_boxes.Texts().size();
        RunPlanDialog([&](QPlanWidget* dialog) {
            dialog->findChild<QLineEdit*>("letPlanName")->setText(c.gets == first ? "To the first" : "To the second");
            for (int row : c.ticked)
                Tick(Rows(dialog)[static_cast<std::size_t>(row)]);
            Confirm(dialog);
            if (c.gets)
                EXPECT_TRUE(!dialog->isVisible() || dialog->isClosing()) << m_boxes.Texts().join("|").toStdString();
            else
                EXPECT_TRUE(dialog->isVisible()) << "kept for another choice";
        });
        if (!c.gets) {
            // Exactly one box for a refused choice, and an ASSERT because the text is taken from
            // the end of the list next.
            ASSERT_EQ(m_boxes.Texts().size(), boxesBefore + 1);
            const QString told = m_boxes.Texts().last();
            EXPECT_TRUE(told.startsWith("A plan runs on one controller")) << told.toStdString();
            EXPECT_TRUE(told.contains(port1) && told.contains(port2)) << told.toStdString();
            EXPECT_EQ(first->Scenes().size(), firstBefore);
            EXPECT_EQ(second->Scenes().size(), secondBefore);
            continue;
        }
        // The controller that must not receive anything; its count is compared with its own
        // earlier value, not with zero.
        AmbixSim::FakeController* other = c.gets == first ? second : first;
        const std::vector<AmbixSim::SimScene> scenes = c.gets->Scenes();
        ASSERT_EQ(scenes.size(), (c.gets == first ? firstBefore : secondBefore) + 1);
        ASSERT_EQ(scenes.back().steps.size(), c.steps.size()) << "all steps";
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_NE(scenes.back().steps[i].find("<DeviceID>" + std::string(c.steps[i]) + "<"), std::string::npos)
                << scenes.back().steps[i];
        EXPECT_EQ(other->Scenes().size(), other == first ? firstBefore : secondBefore) << "nothing on the other controller";
        EXPECT_EQ(m_boxes.Texts().size(), boxesBefore) << m_boxes.Texts().join("|").toStdString();
    }
}

TEST_F(Plans, SixteenPlansAreTheMostAndNothingIsReadBeyond)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    // The buttons are put on the page through its slot, called by name, and no scene is made on
    // the controller. The limit is therefore reached by the plans the page holds: P0 to P15 are
    // sixteen.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(m_pagePtr, "sltNewButton", Q_ARG(QString, QString("P%1").arg(i)),
                                              Q_ARG(QString, QString("id-%1").arg(i))));
    RunPlanDialog([&](QPlanWidget* dialog) {
        dialog->findChild<QLineEdit*>("letPlanName")->setText("Seventeenth");
        Tick(Rows(dialog)[0]);
        Confirm(dialog);
    });
    EXPECT_EQ(m_boxes.Texts(),
              QStringList({QCoreApplication::translate("QPlanWidget", "%1: %2")
                               .arg(ControllerAddress(),
                                    QCoreApplication::translate("QPlanWidget", "Plan Num is too more,only 16"))}));
    // The row was ticked and bound, so no read and no scene request means that the limit is
    // checked before the dialog turns to the devices.
    EXPECT_EQ(StatusReads(), 0);
    EXPECT_TRUE(SceneModes().empty());
}

TEST_F(Plans, AControllerGoneOrWithoutBoundRowsIsRefusedFirst)
{
    // Only the sensor and the music stay bound, and neither has a row. The page thus has a
    // controller it works with, while each row of the dialog is without a device.
    std::vector<Component> unbound = kRoom;
    unbound[0].id = ""; // the only lamp row has no device
    unbound[1].id = "";
    unbound[2].id = "";
    unbound[3].id = "";
    ASSERT_NO_FATAL_FAILURE(OpenRoom(unbound, RoomDevices()));
    // The same dialog is confirmed in three states: controller online, logged out and deleted.
    // Name and ticks are the same each time, so the differing messages come from the controller's
    // state alone.
    const auto confirmTicked = [&] {
        RunPlanDialog([&](QPlanWidget* dialog) {
            dialog->findChild<QLineEdit*>("letPlanName")->setText("Plan");
            for (QComponentPlanWidget* row : Rows(dialog)) {
                EXPECT_EQ(row->findChild<QLabel*>("labelType")->text(), QString::fromUtf8("设备未绑定！"));
                Tick(row);
            }
            Confirm(dialog);
        });
    };
    confirmTicked();
    EXPECT_EQ(m_boxes.Texts(), QStringList({"No Bind Device"}));
    // The rows are still unbound, yet the answer changes to the controller being offline: its
    // connection is checked ahead of the bindings.
    LogoutController();
    confirmTicked();
    EXPECT_EQ(m_boxes.Texts().mid(1), QStringList({"device is offline"}));
    const int port = m_controller->Port();
    DeleteController();
    confirmTicked();
    // Two boxes are added here: the page's, naming just the two controls that were bound, and then
    // the dialog's refusal.
    EXPECT_EQ(m_boxes.Texts().mid(2),
              QStringList({LostControllerText({"Room sensor", "Background music"}, port), "device is not exist"}));
    EXPECT_TRUE(SceneModes().empty());
}

// ---- the plan page of the configuration dialog ------------------------------

TEST_F(Plans, ThePageShowsATilePerPlanWithAnIdAndDeletesAfterOk)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    ASSERT_NO_FATAL_FAILURE(ReloadWithScenes([&] {
        MakeScene("Morning");
        MakeScene("Lost");
        MakeScene("Evening");
        MakeScene("Night");
        // Blanks the ID of "Lost", the second scene. It stays on the controller but gets neither a
        // tile nor a button, so the reload waits for three.
        ASSERT_TRUE(m_controller->SetSceneId(m_controller->Scenes()[1].id, ""));
    }));
    const std::string evening = m_controller->Scenes()[2].id;
    RunPlanPage([&](QWidget*, QProManagerWidget* page) {
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->tiles().size(), 3u) << "a plan without ID has no tile";
        const char* const names[] = {"Morning", "Evening", "Night"};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(page->tiles()[i]->findChild<QLineEdit*>("letName")->text(), names[i]);
            EXPECT_FALSE(page->tiles()[i]->findChild<QPushButton*>("btnConfirm")->isVisible());
            // The three tiles fit on one line at x = 5, 285 and 565, which is why the page is only
            // one tile high.
            EXPECT_EQ(page->tiles()[i]->pos(), QPoint(5 + static_cast<int>(i) * 280, 5));
        }
        const int height = page->height();
        EXPECT_EQ(height, 72 + 10);

        // Cancel: nothing sent, the tile stays.
        m_boxes.Press(TestSupport::MessageBoxScript::Second);
        Click(page->tiles()[1]->findChild<QPushButton*>("btnDelete"));
        EXPECT_EQ(m_boxes.Boxes().last().text, DeleteQuestion("Evening", ControllerAddress()));
        EXPECT_EQ(m_boxes.Boxes().last().buttonTexts, QStringList({"OK", "Cancel"}));
        // The one Get is the page's own load, so a Delete sent in spite of Cancel would appear
        // behind it.
        EXPECT_EQ(SceneModes(), std::vector<std::string>({"Get"}));
        ASSERT_EQ(page->tiles().size(), 3u);

        // Ok: the plan goes from the controller, the tile and the button.
        m_boxes.Press(TestSupport::MessageBoxScript::First);
        // A QPointer becomes null when its object is destroyed. That lets the test tell a tile
        // that has merely left the page's list from one that is really gone.
        QPointer<QProgramWidget> tile = page->tiles()[1];
        Click(tile->findChild<QPushButton*>("btnDelete"));
        // Deleted off the GUI thread: the tile goes with the answer.
        ASSERT_TRUE(WaitFor([page] { return page->tiles().size() == 2u; }));
        EXPECT_EQ(SceneModes(), std::vector<std::string>({"Get", "Delete"}));
        // "Night" was the third tile at x = 565 and moves up into the free place at 285.
        EXPECT_EQ(page->tiles()[1]->pos(), QPoint(5 + 280, 5)) << "laid out again";
        Pump();
        EXPECT_FALSE(tile) << "the tile goes once its own signal has returned";
    });
    std::vector<std::string> left;
    for (const AmbixSim::SimScene& s : m_controller->Scenes())
        left.push_back(s.name);
    // "Lost" is still on the controller although it has no button, so this list has one name more
    // than the row of buttons below.
    EXPECT_EQ(left, std::vector<std::string>({"Morning", "Lost", "Night"}));
    EXPECT_EQ(PlanTexts(), QStringList({"Morning", "Night"}));
    (void)evening;
}

TEST_F(Plans, OnlyARenamedPlanIsSentAndItsButtonRenamed)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    // A plan made elsewhere: a name longer than the page can hold, six lamps.
    std::vector<std::string> sixLamps;
    for (int i = 1; i <= 6; ++i)
        sixLamps.push_back(LampStep("lamp-" + std::to_string(i), 1));
    // Cut by the client library at 19 bytes, in the middle of a character.
    const std::string longName = "一二三四五六七八九十 made elsewhere";
    ASSERT_NO_FATAL_FAILURE(ReloadWithScenes([&] {
        MakeScene("Morning");
        // A name over 19 bytes and a sixth lamp are both more than the new-plan dialog would put
        // into a plan, so a needless rewrite of this one would show in its stored name or steps.
        m_controller->AddScene(longName, sixLamps);
        MakeScene("Evening");
    }));
    const std::vector<AmbixSim::SimScene> before = m_controller->Scenes();
    RunPlanPage([&](QWidget* dialog, QProManagerWidget* page) {
        // The name begins with ten Chinese characters of 3 bytes each. Six of them, 18 bytes, are
        // the most that fit whole into 19, and this shortened name must not count as a rename.
        ASSERT_EQ(page->tiles().size(), 3u);
        // The library cut the name at a character's end: an accepted name, unchanged.
        EXPECT_EQ(page->tiles()[1]->planName(), QString::fromUtf8("一二三四五六"));
        EXPECT_FALSE(page->tiles()[1]->isRenamed());
        QLineEdit* evening = page->tiles()[2]->findChild<QLineEdit*>("letName");
        Click(page->tiles()[2]->findChild<QPushButton*>("btnUpdate"));
        evening->selectAll();
        QTest::keyClicks(evening, "Night");
        // The button that confirms has the same object name in this dialog as in the new-plan
        // dialog, so the one helper serves both.
        Confirm(dialog);
    });
    EXPECT_EQ(SceneModes(), std::vector<std::string>({"Get", "Modify"})) << "one Modify, for the renamed plan";
    const std::vector<AmbixSim::SimScene> after = m_controller->Scenes();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].name, "Morning");
    EXPECT_EQ(after[1].name, longName) << "the plan made elsewhere keeps its whole name";
    EXPECT_EQ(after[1].steps, before[1].steps) << "and all six steps";
    EXPECT_EQ(after[2].name, "Night");
    EXPECT_EQ(after[2].steps, before[2].steps);
    EXPECT_EQ(PlanTexts().at(2), "Night");
    EXPECT_EQ(PlanTexts().at(0), "Morning");
}

TEST_F(Plans, ARefusedRenameKeepsTheButtonAndARefusedLoadLeavesThePageEmpty)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    ASSERT_NO_FATAL_FAILURE(ReloadWithScenes([&] { MakeScene("Evening"); }));
    RunPlanPage([&](QWidget* dialog, QProManagerWidget* page) {
        ASSERT_EQ(page->tiles().size(), 1u);
        QLineEdit* name = page->tiles()[0]->findChild<QLineEdit*>("letName");
        name->selectAll();
        QTest::keyClicks(name, "Night");
        // Ordered after the page has loaded, so that it strikes the Modify sent by the
        // confirmation and not the Get that fills the page.
        m_controller->FailNextAnswers(1, 500, "ConfigSceneMode");
        Confirm(dialog);
    });
    EXPECT_EQ(m_boxes.Texts(), QStringList({QString::fromUtf8("修改预案失败")}));
    EXPECT_EQ(m_controller->Scenes()[0].name, "Evening");
    EXPECT_EQ(PlanTexts(), QStringList({"Evening"}));

    // Ordered before the dialog opens this time, so that it strikes the Get and the page ends up
    // without tiles.
    m_controller->FailNextAnswers(1, 500, "ConfigSceneMode");
    RunPlanPage([&](QWidget*, QProManagerWidget* page) { EXPECT_TRUE(page->tiles().empty()); });
    EXPECT_EQ(m_boxes.Texts().mid(1), QStringList({PlansNotReadText(ControllerAddress())}));
}

TEST_F(Plans, ATileNameHoldsNineteenBytesAndAWideOneIsCutWhenTheBoxIsLeft)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    ASSERT_NO_FATAL_FAILURE(ReloadWithScenes([&] { MakeScene("Evening"); }));
    RunPlanPage([&](QWidget*, QProManagerWidget* page) {
        QProgramWidget* tile = page->tiles()[0];
        QLineEdit* name = tile->findChild<QLineEdit*>("letName");
        name->setText("WWWWWWWWWWWWWWWWWWW"); // 19 bytes, wider than the box
        EXPECT_EQ(tile->planName(), "WWWWWWWWWWWWWWWWWWW");
        name->setText("WWWWWWWWWWWWWWWWWWWW"); // 20: refused
        EXPECT_EQ(tile->planName(), "WWWWWWWWWWWWWWWWWWW");
        // The box's text and the tile's name are kept apart: the text may be cut and end in an
        // ellipsis, the character 0x2026, while planName still returns all 19 bytes.
        EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
        QFocusEvent out(QEvent::FocusOut);
        // The refusal above has already left a cut text in the box. The full name is put back
        // first, as otherwise an ellipsis found below would say nothing about leaving the box.
        name->setText("WWWWWWWWWWWWWWWWWWW");
        QCoreApplication::sendEvent(name, &out);
        EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << "cut once the box is left";
        EXPECT_EQ(name->cursorPosition(), 0);
        EXPECT_EQ(tile->planName(), "WWWWWWWWWWWWWWWWWWW") << "the name kept whole";
        // The move is sent straight to the box, without a real pointer; after it the tool tip
        // holds the whole name that the cut text no longer shows.
        QEvent move(QEvent::MouseMove);
        QCoreApplication::sendEvent(name, &move);
        EXPECT_EQ(name->toolTip(), "WWWWWWWWWWWWWWWWWWW");
        // One button serves both ways: the first click opens the name for typing and draws a
        // border, the second closes it and takes the border away.
        Click(tile->findChild<QPushButton*>("btnUpdate"));
        EXPECT_TRUE(name->styleSheet().startsWith("border: 1px solid"));
        Click(tile->findChild<QPushButton*>("btnUpdate"));
        EXPECT_EQ(name->styleSheet(), "border: none");
    });
}

TEST_F(Plans, ThePencilOpensTheNameForTypingAndEnterEndsTheRename)
{
    ASSERT_NO_FATAL_FAILURE(OpenRoom(kRoom, RoomDevices()));
    ASSERT_NO_FATAL_FAILURE(ReloadWithScenes([&] { MakeScene("Evening"); }));
    RunPlanPage([&](QWidget* dialog, QProManagerWidget* page) {
        QProgramWidget* tile = page->tiles()[0];
        QLineEdit* name = tile->findChild<QLineEdit*>("letName");
        Click(tile->findChild<QPushButton*>("btnUpdate"));
        ASSERT_EQ(QApplication::focusWidget(), name) << "typing goes to the name";
        // The keys go to whatever widget has the focus rather than to the name box directly, and
        // nothing is selected by hand. So the click itself must have moved the focus and selected
        // the old name.
        QTest::keyClicks(QApplication::focusWidget(), "Late");
        EXPECT_EQ(tile->planName(), "Late") << "what is typed replaces the name";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), name) << "Enter ends the rename";
        EXPECT_EQ(name->styleSheet(), "border: none");
        EXPECT_TRUE(dialog->isVisible()) << "Enter leaves the dialog open";
        // Enter ends the typing but does not undo the change: the tile still counts as renamed,
        // with the new name ready for a confirmation.
        EXPECT_TRUE(tile->isRenamed());
        EXPECT_EQ(tile->planName(), "Late");
    });
}

TEST(PlanTile, ANameReadThatFillsItsWholeFieldIsShownButNeverSent)
{
    auto plan = std::make_unique<tagAmbixSceneItem>();
    std::memset(plan.get(), 0, sizeof *plan);
    // All 20 bytes are filled and no zero ends them, so a reader that looks for the end of the
    // string would run on past the field. The tool tip below must therefore hold exactly 20
    // letters.
    std::memset(plan->Name, 'A', sizeof plan->Name); // 20 bytes, no end
    std::strcpy(plan->ID, "scene-9");
    // Declared before the tile that takes it as parent, so the tile is destroyed first and
    // detaches itself. The other way round the page would try to delete an object on the stack.
    QWidget page;
    QProgramWidget tile(*plan, std::weak_ptr<DeviceMgr::IDevice>(), &page);
    // 20 bytes are one more than an accepted name may have, so the tile has none to return. It
    // does not count as renamed either, and so gives a confirmation nothing to send.
    EXPECT_EQ(tile.planName(), QString()) << "no accepted name";
    EXPECT_FALSE(tile.isRenamed());
    QLineEdit* name = tile.findChild<QLineEdit*>("letName");
    EXPECT_TRUE(name->text().startsWith("AAAA")) << "shown as read";
    EXPECT_EQ(name->toolTip(), QString(20, 'A'));
    // 21 bytes are refused as well, and there is no accepted name to go back to, so the box falls
    // back to the name as it was read.
    name->setText(QString(21, 'B'));
    EXPECT_TRUE(name->text().startsWith("AAAA")) << "a refused text shows the name read again";
    // Seven bytes are within the limit, so this is the tile's first accepted name, and from here
    // on it counts as renamed.
    name->setText("Renamed");
    EXPECT_TRUE(tile.isRenamed());
    EXPECT_EQ(tile.planName(), "Renamed");
}

} // namespace
