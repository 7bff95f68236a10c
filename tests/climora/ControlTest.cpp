// The six device controls on the panel, bound to a fake controller's devices
// through Nodolink over TCP: what a notification shows, what a click sends
// and changes on the controller, what a refusal tells and keeps, and the
// look of a device that went offline.
#include "CaseName.h"
#include "PanelFixture.h"

#include "controls/QAirconditionerControl.h"
#include "controls/QCentrolLightControl.h"
#include "controls/QCurtainControl.h"
#include "controls/QEnvironmentalDetectorControl.h"
#include "controls/QLightControl.h"
#include "controls/QVolumeControl.h"
#include "gauges/QIconButton.h"
#include "gauges/QIconTitleButton.h"
#include "gauges/QVolumeRoundDiaplayWidget.h"

#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceEvents.h>

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

namespace {

// The layout: one component of each type, in the order of the fake's devices.
const int kTypes[] = {7, 12, 10, 9, 11, 8};
// These arrays are read with the same index as kTypes, and that index is also the control's
// position on the panel. Index 5, for example, is type 8, "audio-1", "Background music" and
// "AudioProcessor". A change of order in one of them has to be made in all four, and in the
// accessors Lamp() to Audio().
const char* const kIds[] = {"lamp-1", "dimmer-1", "curtain-1", "aircon-1", "env-1", "audio-1"};
const char* const kNames[] = {"Ceiling lamp",    "Desk dimmer", "Window curtain",
                              "Air conditioner", "Room sensor", "Background music"};
// The type names as they stand in the DeviceType element and in the command records; kTypes holds
// the numbers the layout uses for the same types.
const char* const kTexts[] = {"CommLight", "LevelLight", "Curtain", "AirCondition", "EnvironmentMonitor",
                              "AudioProcessor"};

// Public: the tables' rows reach the fixture through a pointer.
class Controls : public PanelFixture {
public:
    using ClimoraFixture::Click;
    using ClimoraFixture::WaitFor;
    using PanelFixture::ClickCheck;

protected:
    // The bindings are written before the page starts with the layout, and the controller is added
    // last, so that its device list finds six controls already waiting for their devices.
    void SetUp() override
    {
        PanelFixture::SetUp();
        std::vector<Binding> bindings;
        std::vector<std::string> components;
        for (int i = 0; i < 6; ++i) {
            bindings.push_back({kIds[i], kNames[i], kTexts[i], "1"});
            // Three columns and two lines: index 4 lands at x 620, y 440. With a size of 616 by
            // 430 the controls do not overlap, so a click meets the control it is meant for.
            components.push_back(LayoutComponent(kTypes[i], (i % 3) * 620, (i / 3) * 440, 616, 430));
        }
        WriteBindings(bindings);
        StartWithLayout(components);
        ASSERT_EQ(Operator()->controlCount(), 6);
        std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
        // Two channels with different volumes show which one the control takes: the tests expect
        // -20, the first channel's, and not -30.
        devices[5].channels = {AmbixSim::SimChannel{0, 0, -20, 0}, AmbixSim::SimChannel{0, 1, -30, 0}};
        AddController(devices);
        // The device list binds every control and reads its state once.
        ASSERT_TRUE(WaitFor([&] { return Audio()->isOnline() && Environment()->getHumidity() == 45; }));
        // The reads made while binding are dropped, so a test starts with an empty list of
        // requests.
        m_controller->ClearRequests();
    }

public:
    // The cast gives null when the control at this index is of another class. The callers use the
    // result unchecked, so they rely on the order of kTypes and on the count checked in SetUp.
    template <class Control>
    Control* At(int index) const
    {
        return dynamic_cast<Control*>(Operator()->control(index));
    }
    QCentrolLightControl* Lamp() const { return At<QCentrolLightControl>(0); }
    QLightControl* Dimmer() const { return At<QLightControl>(1); }
    QCurtainControl* Curtain() const { return At<QCurtainControl>(2); }
    QAirconditionerControl* Air() const { return At<QAirconditionerControl>(3); }
    QEnvironmentalDetectorControl* Environment() const { return At<QEnvironmentalDetectorControl>(4); }
    QVolumeControl* Audio() const { return At<QVolumeControl>(5); }

    // The control interface is cast across to its widget, whose children are then searched by
    // object name and class. The result is null when the name exists but belongs to another class,
    // which the offline test uses to tell check boxes from other buttons.
    template <class Widget = QWidget>
    Widget* Child(int index, const char* name) const
    {
        return dynamic_cast<QWidget*>(Operator()->control(index))->findChild<Widget*>(name);
    }

    // Sends a NOTIFY for device `index` with these elements after its ID and
    // type, and returns once the panel has shown it and every notification
    // the controller sent before it.
    void NotifyDevice(int index, const std::string& fields)
    {
        // One content element can carry several devices; the burst below puts all six into one
        // notification, while this helper sends a single one.
        m_controller->Notify("<content>" + DeviceXml(index, fields) + "</content>");
        Barrier();
    }

    // A device element of a NOTIFY.
    static std::string DeviceXml(int index, const std::string& fields)
    {
        // The fields are put in as they are, without escaping, so they must be complete XML
        // elements.
        return "<Device><DeviceID>" + std::string(kIds[index]) + "</DeviceID><DeviceType>" + kTexts[index] +
               "</DeviceType>" + fields + "</Device>";
    }

    // The Method lines of every Control request since the last clear.
    std::vector<std::string> Methods() const
    {
        // The lists of the single requests are joined in the order the controller got them, so a
        // comparison also checks the order of two commands. Requests with another action, such as
        // status reads, are left out.
        std::vector<std::string> methods;
        for (const AmbixSim::SeenRequest& r : m_controller->Requests())
            if (r.action == "Control")
                methods.insert(methods.end(), r.methods.begin(), r.methods.end());
        return methods;
    }

    // A click where a check box takes it: on its indicator.
    // Returns once every control's command was answered and the answer shown
    // (a volume step's unmute follows its volume's answer).
    void CommandsAnswered()
    {
        // A fatal check inside a helper ends only the helper. After a time-out the test is marked
        // as failed but goes on with its next line.
        ASSERT_TRUE(WaitFor([&] {
            for (int i = 0; i < Operator()->controlCount(); ++i)
                if (Operator()->control(i)->commandOut())
                    return false;
            return true;
        }));
    }

    // This is the controller's side of the state, as opposed to what a control shows. When the ID
    // is unknown the test gets a failure and the record as it was made, not a crash.
    AmbixSim::SimDevice Device(int index) const
    {
        AmbixSim::SimDevice device;
        EXPECT_TRUE(m_controller->Find(kIds[index], &device));
        return device;
    }
};

// The style sheet is searched for the file name between its folder and the closing bracket, so a
// name that merely contains the wanted one does not match. A missing widget counts as not having
// the picture.
bool HasPicture(QWidget* widget, const QString& file)
{
    return widget && widget->styleSheet().contains("/AMBIX/" + file + ")");
}

// Nothing is sent here: the values are what the controls read when SetUp bound them to the fake's
// default devices.
TEST_F(Controls, EveryControlShowsTheStateItsDeviceReported)
{
    EXPECT_TRUE(Lamp()->isOnline());
    EXPECT_TRUE(Lamp()->isBinded());
    EXPECT_EQ(Child<QIconTitleButton>(0, "m_iconTextButton")->title(), "Ceiling lamp");
    EXPECT_TRUE(Child<QIconTitleButton>(0, "m_iconTextButton")->isOnline());
    EXPECT_EQ(Dimmer()->getLightBrightness(), 40);
    EXPECT_EQ(Curtain()->getCurtainStroke(), 100);
    EXPECT_EQ(Air()->getCurrentTemperature(), 26);
    EXPECT_EQ(Environment()->getPM(), 12);
    // The control and its dial each hold a volume, and both are checked. They can differ: an
    // offline device's dial goes to -56 while the control keeps the last value.
    EXPECT_EQ(Audio()->getVolume(), -20);
    EXPECT_EQ(Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->volume(), -20);
}

// One row of the table: the elements to notify for the device, and what its control must show
// afterwards.
struct NotifyCase {
    const char* name;
    int device;
    std::string fields;
    std::function<void(Controls*)> check;
};

// The cases share one panel and run in order, so each starts from what the one before left.
// Several depend on it: a value without a picture or a tool tip of its own keeps that of the case
// before, so the rows cannot be reordered freely.
TEST_F(Controls, ANotificationShowsThePictureToolTipAndCheckState)
{
    const auto lampLabel = [](Controls* t) { return t->Child<QLabel>(0, "m_labLight"); };
    const auto dimmerLabel = [](Controls* t) { return t->Child<QLabel>(1, "m_labLight"); };
    const auto curtainLabel = [](Controls* t) { return t->Child<QLabel>(2, "m_labCurtain"); };
    const std::vector<NotifyCase> cases = {
        {"lamp on", 0, "<Online>1</Online><On>1</On>",
         [&](Controls* t) {
             EXPECT_TRUE(HasPicture(lampLabel(t), "light_light_02.png"));
             EXPECT_TRUE(t->Child<QCheckBox>(0, "m_btnSwitch")->isChecked());
         }},
        {"lamp off", 0, "<Online>1</Online><On>0</On>",
         [&](Controls* t) {
             EXPECT_TRUE(HasPicture(lampLabel(t), "light_light_dis.png"));
             EXPECT_FALSE(t->Child<QCheckBox>(0, "m_btnSwitch")->isChecked());
         }},
        {"dimmer on at 80", 1, "<Online>1</Online><On>1</On><Bright>80</Bright>",
         [&](Controls* t) {
             // Level 80 has a picture of its own, which replaces the one that switching on brings;
             // level 20 further down has none.
             EXPECT_TRUE(HasPicture(dimmerLabel(t), "light_light_01.png")) << "the level's picture";
             EXPECT_TRUE(t->Child<QCheckBox>(1, "m_btnSwitch")->isChecked());
         }},
        {"dimmer off at 80", 1, "<Online>1</Online><On>0</On><Bright>80</Bright>",
         [&](Controls* t) {
             EXPECT_TRUE(HasPicture(dimmerLabel(t), "light_light_dis.png")) << "off is dark whatever the level";
             EXPECT_FALSE(t->Child<QCheckBox>(1, "m_btnSwitch")->isChecked());
             // The tool tip still tells the level while the light is off; only the picture goes
             // dark.
             EXPECT_EQ(dimmerLabel(t)->toolTip(), "亮度80");
         }},
        {"dimmer on at 20", 1, "<Online>1</Online><On>1</On><Bright>20</Bright>",
         [&](Controls* t) {
             // The case before left the dark picture. Switching on brings light_light_00, and
             // level 20 does not replace it.
             EXPECT_TRUE(HasPicture(dimmerLabel(t), "light_light_00.png")) << "the switch's picture stays";
             EXPECT_TRUE(t->Child<QCheckBox>(1, "m_btnSwitch")->isChecked());
             EXPECT_EQ(dimmerLabel(t)->toolTip(), "亮度20");
         }},
        {"curtain at 55", 2, "<Online>1</Online><Shading>55</Shading>",
         [&](Controls* t) {
             // The picture's number falls as the stroke rises: stroke 5 shows picture 10, 40 shows
             // 06 and 55 shows 05.
             EXPECT_TRUE(HasPicture(curtainLabel(t), "window_pic05_n.png"));
             EXPECT_EQ(curtainLabel(t)->toolTip(), "行程55%");
         }},
        {"curtain at 5", 2, "<Online>1</Online><Shading>5</Shading>",
         [&](Controls* t) { EXPECT_TRUE(HasPicture(curtainLabel(t), "window_pic10_n.png")); }},
        {"curtain at 110", 2, "<Online>1</Online><Shading>110</Shading>",
         [&](Controls* t) {
             // Stroke 110 lies beyond 100 and has no picture, so the one of the previous case
             // (stroke 5) remains. The tool tip and the stored stroke take the new value all the
             // same.
             EXPECT_TRUE(HasPicture(curtainLabel(t), "window_pic10_n.png")) << "the picture stays";
             EXPECT_EQ(curtainLabel(t)->toolTip(), "行程110%");
             EXPECT_EQ(t->Curtain()->getCurtainStroke(), 110);
         }},
        {"air heating, high fan, on", 3,
         "<Online>1</Online><On>1</On><Temperature>19</Temperature><Mode>2</Mode><WindSpeed>3</WindSpeed>",
         [&](Controls* t) {
             // Mode 2 is heating and wind speed 3 is the high fan. The tool tip set here is what
             // the next case expects to find again.
             EXPECT_TRUE(t->Child<QIconButton>(3, "m_btnMode")->pixmapName().endsWith("/air_hot"));
             EXPECT_EQ(t->Child<QIconButton>(3, "m_btnMode")->toolTip(), "制热");
             EXPECT_TRUE(t->Child<QIconButton>(3, "m_btnSpeed")->pixmapName().endsWith("/air_wind03"));
             EXPECT_EQ(t->Child<QIconButton>(3, "m_btnSwitch")->toolTip(), "状态:开");
             EXPECT_EQ(t->Air()->getCurrentTemperature(), 19);
         }},
        {"air mode 7", 3, "<Online>1</Online><On>1</On><Temperature>19</Temperature><Mode>7</Mode>",
         [&](Controls* t) {
             // Mode 7 is unknown to the control: the number is stored, the icon falls back to the
             // automatic one, and the tool tip stays at heating from the case before.
             EXPECT_EQ(t->Air()->getAirconditionerMode(), 7);
             EXPECT_TRUE(t->Child<QIconButton>(3, "m_btnMode")->pixmapName().endsWith("/air_auto"));
             EXPECT_EQ(t->Child<QIconButton>(3, "m_btnMode")->toolTip(), "制热") << "the previous tool tip";
         }},
        {"monitor readings", 4, "<Online>1</Online><Temperature>23</Temperature><Humidity>61</Humidity><PM25>450</PM25>",
         [&](Controls* t) {
             EXPECT_EQ(t->Environment()->getHumidity(), 61);
             EXPECT_EQ(t->Environment()->getPM(), 450) << "stored as it came";
         }},
        {"audio muted at -2", 5,
         "<Online>1</Online><Mute>1</Mute><AudioChannelState><AudioChannel><Type>0</Type><Channel>0</Channel>"
         "<Volume>-2</Volume><Mute>1</Mute></AudioChannel></AudioChannelState>",
         [&](Controls* t) {
             // The notification gives the mute twice, for the device and for the channel, and here
             // both are set.
             EXPECT_EQ(t->Audio()->getVolume(), -2);
             EXPECT_TRUE(t->Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->isMute());
         }},
    };
    // The trace adds the case's name to a failure, since the checks themselves are shared code and
    // their place alone would not tell the case.
    for (const NotifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyDevice(c.device, c.fields);
        c.check(this);
    }
}

// One row of the table: a state to start from, a click, the commands it must cause and the state
// after them.
struct ClickCase {
    const char* name;
    int device;
    std::string before; // a notification that sets the state first ("" none)
    std::function<void(Controls*)> click;
    // Compared as a whole and in order, so an extra command fails the case just as a missing one
    // does.
    std::vector<std::string> methods;
    std::function<void(Controls*)> check; // after the answer and the controller's notification
};

// Each case goes from the click through the controller and back: the command, the answer, then the
// notification of the change. A case with an empty "before" starts from the end of the previous
// one; "brightened at 100", for instance, needs the 100 that the case before it set.
TEST_F(Controls, AClickSendsItsCommandAndTheControllerChanges)
{
    // The inner function outlives this call, so it copies the name's pointer and the index; the
    // names are literals, which last as long as the program.
    const auto click = [](const char* name, int index) {
        return [=](Controls* t) { t->Click(t->Child(index, name)); };
    };
    // The dimmer steps by 8 within 0 and 100: 12 goes to 4 and 96 to 100 instead of 104, while 10
    // goes straight to 0 rather than 2. At 100 the command is sent all the same. The volume steps
    // by 6 within -56 and 12: 10 goes to 12 and -53 to -56. At either end no SetVolume is sent,
    // just the SetMute that takes the mute off.
    const std::vector<ClickCase> cases = {
        {"lamp switched on", 0, "<Online>1</Online><On>0</On>",
         [](Controls* t) { t->ClickCheck(t->Child<QCheckBox>(0, "m_btnSwitch")); }, {"SetPower(On=1)"},
         [](Controls* t) {
             // The controller's device and the control are checked separately: the first shows
             // that the command arrived, the second that its answer was taken over.
             EXPECT_EQ(t->Device(0).on, 1);
             EXPECT_EQ(t->Lamp()->switchStatus(), SwitchOn);
         }},
        {"dimmed from 12", 1, "<Online>1</Online><On>1</On><Bright>12</Bright>", click("m_btnDim", 1),
         {"SetBright(Bright=4)"}, [](Controls* t) { EXPECT_EQ(t->Dimmer()->getLightBrightness(), 4); }},
        {"dimmed from 10", 1, "<Online>1</Online><On>1</On><Bright>10</Bright>", click("m_btnDim", 1),
         {"SetBright(Bright=0)"}, [](Controls* t) { EXPECT_EQ(t->Device(1).bright, 0); }},
        {"brightened from 96", 1, "<Online>1</Online><On>1</On><Bright>96</Bright>", click("m_btnBrighten", 1),
         {"SetBright(Bright=100)"}, [](Controls* t) { EXPECT_EQ(t->Dimmer()->getLightBrightness(), 100); }},
        {"brightened at 100", 1, "", click("m_btnBrighten", 1), {"SetBright(Bright=100)"}, nullptr},
        {"dimmer switched off", 1, "<Online>1</Online><On>1</On><Bright>50</Bright>",
         [](Controls* t) { t->ClickCheck(t->Child<QCheckBox>(1, "m_btnSwitch")); }, {"SetPower(On=0)"},
         [](Controls* t) {
             EXPECT_EQ(t->Dimmer()->switchStatus(), SwitchOff);
             EXPECT_TRUE(HasPicture(t->Child<QLabel>(1, "m_labLight"), "light_light_dis.png"));
         }},
        {"dimmer brightened while off", 1, "<Online>1</Online><On>0</On><Bright>40</Bright>",
         click("m_btnBrighten", 1), {"SetBright(Bright=48)"},
         [](Controls* t) {
             // The level goes from 40 to 48 although the light is off. Brightening does not switch
             // it on, so the picture stays dark.
             EXPECT_EQ(t->Device(1).bright, 48);
             EXPECT_TRUE(HasPicture(t->Child<QLabel>(1, "m_labLight"), "light_light_dis.png")) << "still off";
         }},
        {"curtain closed", 2, "<Online>1</Online><Shading>0</Shading>", click("m_btnClose", 2), {"Close()"},
         [](Controls* t) { EXPECT_EQ(t->Device(2).shading, 100); }},
        {"curtain opened", 2, "", click("m_btnOpen", 2), {"Open()"},
         [](Controls* t) {
             // The stroke counts how far the curtain is closed: Close() ends at 100 and Open() at
             // 0.
             EXPECT_TRUE(t->WaitFor([&] { return t->Curtain()->getCurtainStroke() == 0; }))
                 << "the picture follows the controller's notification";
         }},
        {"curtain stopped", 2, "", click("m_btnStop", 2), {"Stop()"}, nullptr},
        {"air switched on", 3, "<Online>1</Online><On>0</On><Temperature>22</Temperature>", click("m_btnSwitch", 3),
         {"SetPower(On=1)"}, [](Controls* t) { EXPECT_EQ(t->Device(3).on, 1); }},
        {"air warmer", 3, "<Online>1</Online><On>1</On><Temperature>22</Temperature>", click("m_btnIncreaseTmp", 3),
         {"SetTemperature(Temperature=23)"}, [](Controls* t) { EXPECT_EQ(t->Device(3).temperature, 23); }},
        {"air cooler", 3, "<Online>1</Online><On>1</On><Temperature>22</Temperature>", click("m_btnDecreaseTmp", 3),
         {"SetTemperature(Temperature=21)"}, [](Controls* t) { EXPECT_EQ(t->Air()->getCurrentTemperature(), 21); }},
        {"air heating from the pop-up", 3, "<Online>1</Online><On>1</On><Mode>0</Mode>",
         [](Controls* t) {
             // The first click opens the pop-up, the second makes the choice. The pop-up is looked
             // up after the first click and as a child of the control.
             t->Click(t->Child(3, "m_btnMode"));
             auto* popup = t->Child(3, "ModePopup");
             ASSERT_NE(popup, nullptr);
             EXPECT_TRUE(popup->isVisible());
             // The notification set mode 0, which is the automatic one, so its button must be
             // checked before another is chosen.
             EXPECT_TRUE(popup->findChild<QPushButton*>("btnModeAuto")->isChecked());
             t->Click(popup->findChild<QPushButton*>("btnModeHeating"));
         },
         {"SetMode(Mode=2)"},
         [](Controls* t) {
             EXPECT_EQ(t->Device(3).mode, 2);
             // The check moves from one button to the other, so both ends are looked at.
             EXPECT_TRUE(t->Child<QPushButton>(3, "btnModeHeating")->isChecked());
             EXPECT_FALSE(t->Child<QPushButton>(3, "btnModeAuto")->isChecked());
         }},
        {"air fan high from the pop-up", 3, "<Online>1</Online><On>1</On><WindSpeed>1</WindSpeed>",
         [](Controls* t) {
             t->Click(t->Child(3, "m_btnSpeed"));
             t->Click(t->Child<QPushButton>(3, "btnFanHigh"));
         },
         {"SetWindSpeed(WindSpeed=3)"}, [](Controls* t) { EXPECT_EQ(t->Air()->getWindSpeedMode(), 3); }},
        {"volume up from 10", 5,
         "<Online>1</Online><Mute>0</Mute><AudioChannelState><AudioChannel><Type>0</Type><Channel>0</Channel>"
         "<Volume>10</Volume><Mute>0</Mute></AudioChannel></AudioChannelState>",
         click("m_btnVolumeInc", 5), {"SetVolume(Type=1,Channel=0,Volume=12)", "SetMute(Type=0,Channel=0,Mute=0)"},
         [](Controls* t) { EXPECT_EQ(t->Device(5).channels[0].volume, 12); }},
        {"volume up at 12", 5, "", click("m_btnVolumeInc", 5), {"SetMute(Type=0,Channel=0,Mute=0)"}, nullptr},
        {"volume down from -53", 5,
         "<Online>1</Online><Mute>0</Mute><AudioChannelState><AudioChannel><Type>0</Type><Channel>0</Channel>"
         "<Volume>-53</Volume><Mute>0</Mute></AudioChannel></AudioChannelState>",
         click("m_btnVolumeDec", 5), {"SetVolume(Type=1,Channel=0,Volume=-56)", "SetMute(Type=0,Channel=0,Mute=0)"},
         [](Controls* t) { EXPECT_EQ(t->Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->volume(), -56); }},
        {"volume down at -56", 5, "", click("m_btnVolumeDec", 5), {"SetMute(Type=0,Channel=0,Mute=0)"}, nullptr},
        {"dial muted", 5, "", click("m_wVolume", 5), {"SetMute(Type=0,Channel=0,Mute=1)"},
         [](Controls* t) { EXPECT_EQ(t->Device(5).mute, 1); }},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty())
            NotifyDevice(c.device, c.before);
        // Cleared after the preparing notification and right before the click, so that Methods()
        // holds what this click caused and nothing else.
        m_controller->ClearRequests();
        c.click(this);
        // The click returns before its command is answered. Without this wait the list could still
        // lack the SetMute, which a volume step sends only after the answer to its SetVolume.
        CommandsAnswered();
        EXPECT_EQ(Methods(), c.methods);
        // The monitor serves as a marker, because no case here uses it: its notification is sent
        // after the one the command caused, so once it is shown the earlier one has been shown
        // too.
        NotifyDevice(4, "<Online>1</Online>"); // the controller's own notification has arrived
        if (c.check)
            c.check(this);
        // No case expects a box, so the whole list since the start has to be empty, not just the
        // part since this click.
        EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(" | ").toStdString();
    }
}

// Like ClickCase, but with the box the operator gets in place of the commands, as the controller
// refuses them all.
struct RefusalCase {
    const char* name;
    int device;
    std::string before;
    std::function<void(Controls*)> click;
    QString box; // "" no box
    std::function<void(Controls*)> check;
};

TEST_F(Controls, ARefusedCommandTellsTheOperatorAndKeepsWhatTheControlShowed)
{
    const std::vector<RefusalCase> cases = {
        {"lamp switch", 0, "<Online>1</Online><On>0</On>",
         [](Controls* t) { t->ClickCheck(t->Child<QCheckBox>(0, "m_btnSwitch")); }, "灯光开关失败",
         [](Controls* t) {
             // The check box turned itself on with the click, and the refusal does not turn it
             // back. The control's own status stays off, so the two differ here.
             EXPECT_TRUE(t->Child<QCheckBox>(0, "m_btnSwitch")->isChecked()) << "as the operator clicked it";
             EXPECT_EQ(t->Lamp()->switchStatus(), SwitchOff);
         }},
        {"dimmer brighten", 1, "<Online>1</Online><On>1</On><Bright>40</Bright>",
         [](Controls* t) { t->Click(t->Child(1, "m_btnBrighten")); }, "设置灯光亮度失败",
         [](Controls* t) { EXPECT_EQ(t->Dimmer()->getLightBrightness(), 40); }},
        {"curtain open", 2, "", [](Controls* t) { t->Click(t->Child(2, "m_btnOpen")); }, "控制窗帘开关失败", nullptr},
        {"air switch", 3, "<Online>1</Online><On>0</On><Temperature>22</Temperature>",
         [](Controls* t) { t->Click(t->Child(3, "m_btnSwitch")); }, "控制空调开关失败",
         [](Controls* t) { EXPECT_EQ(t->Air()->switchStatus(), SwitchOff); }},
        {"air temperature", 3, "", [](Controls* t) { t->Click(t->Child(3, "m_btnIncreaseTmp")); }, "调节温度失败",
         [](Controls* t) { EXPECT_EQ(t->Air()->getCurrentTemperature(), 22); }},
        {"air fan", 3, "<Online>1</Online><On>1</On><WindSpeed>1</WindSpeed>",
         [](Controls* t) {
             t->Click(t->Child(3, "m_btnSpeed"));
             t->Click(t->Child<QPushButton>(3, "btnFanHigh"));
         },
         "",
         [](Controls* t) {
             // The fan tells its refusal without a box: the check returns to the button of wind
             // speed 1, which the notification had set.
             EXPECT_TRUE(t->Child<QPushButton>(3, "btnFanLow")->isChecked()) << "the previous choice";
             EXPECT_FALSE(t->Child<QPushButton>(3, "btnFanHigh")->isChecked());
             EXPECT_EQ(t->Air()->getWindSpeedMode(), 1);
         }},
        {"volume step", 5,
         "<Online>1</Online><Mute>0</Mute><AudioChannelState><AudioChannel><Type>0</Type><Channel>0</Channel>"
         "<Volume>0</Volume><Mute>0</Mute></AudioChannel></AudioChannelState>",
         [](Controls* t) { t->Click(t->Child(5, "m_btnVolumeInc")); }, "调节音量失败",
         [](Controls* t) {
             // Both the control's value and the dial stay at 0, not at the 6 that was asked for.
             // The next step is counted from this value, as the end of the test shows.
             EXPECT_EQ(t->Audio()->getVolume(), 0) << "the device kept its volume; so does the next step";
             EXPECT_EQ(t->Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->volume(), 0);
         }},
        {"dial mute", 5, "", [](Controls* t) { t->Click(t->Child(5, "m_wVolume")); }, "调节静音失败",
         [](Controls* t) { EXPECT_FALSE(t->Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->isMute()); }},
    };
    // Set once for the whole loop: with 0 the controller refuses every Control request until -1
    // lets them through again. The notifications that prepare a case are not affected.
    m_controller->SetControlResult(0);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty())
            NotifyDevice(c.device, c.before);
        // The boxes of all the cases pile up in one list, so a case looks only at those added
        // since this count.
        const int boxes = m_boxes.Boxes().size();
        c.click(this);
        CommandsAnswered();
        const QStringList texts = m_boxes.Texts().mid(boxes);
        // The whole list is compared, so a refusal has to give exactly one box, or none where the
        // case names none.
        EXPECT_EQ(texts, c.box.isEmpty() ? QStringList() : QStringList{c.box});
        if (c.check)
            c.check(this);
    }
    // The step after a refused one starts from the device's volume.
    m_controller->SetControlResult(-1);
    // The last volume notified was 0, and the refused step to 6 left it there. One more press must
    // therefore ask for 6; a control that had kept the refused value would ask for 12.
    m_controller->ClearRequests();
    Click(Child(5, "m_btnVolumeInc"));
    CommandsAnswered();
    EXPECT_EQ(Methods(), std::vector<std::string>({"SetVolume(Type=1,Channel=0,Volume=6)",
                                                    "SetMute(Type=0,Channel=0,Mute=0)"}));
}

TEST_F(Controls, ADeviceNeverSeenOrOfflineRefusesBeforeSending)
{
    // Offline: every control with buttons says so and sends nothing.
    for (int i : {0, 1, 2, 3})
        NotifyDevice(i, "<Online>0</Online>");
    // The expected text goes through the same translation context as the control's, so the test
    // holds whichever translation is loaded.
    const QString offline = QCoreApplication::translate("QControlComWidget", "device is offline");
    const std::vector<std::pair<int, const char*>> buttons = {
        {0, "m_btnSwitch"}, {1, "m_btnBrighten"}, {2, "m_btnClose"}, {3, "m_btnIncreaseTmp"}, {3, "m_btnSwitch"}};
    // The list is emptied once, here, so that both checks on Methods() below cover all the clicks
    // made since.
    m_controller->ClearRequests();
    for (const auto& [index, name] : buttons) {
        SCOPED_TRACE(name);
        const int before = m_boxes.Boxes().size();
        // The lamp's m_btnSwitch is a check box and the air conditioner's is not, though the names
        // are equal. A check box has to be clicked on its indicator; for the others the lookup
        // gives null and a plain click will do.
        if (auto* box = Child<QCheckBox>(index, name))
            ClickCheck(box);
        else
            Click(Child(index, name));
        EXPECT_EQ(m_boxes.Texts().mid(before), QStringList{offline});
    }
    // The click itself checks the box, so the control has to take the check back when it refuses.
    EXPECT_FALSE(Child<QCheckBox>(0, "m_btnSwitch")->isChecked()) << "unchecked again before the box";
    EXPECT_EQ(Air()->switchStatus(), SwitchOff);
    EXPECT_TRUE(Methods().empty());

    // Never seen on its controller: "device is not exist", also while the controller is online.
    NotifyDevice(0, "<Online>1</Online><On>0</On>");
    // The lamp has just been reported online, so the offline text cannot be the cause of a refusal
    // here; the missing existence alone is.
    Lamp()->setDeviceExist(false);
    const int before = m_boxes.Boxes().size();
    ClickCheck(Child<QCheckBox>(0, "m_btnSwitch"));
    EXPECT_EQ(m_boxes.Texts().mid(before),
              QStringList{QCoreApplication::translate("QControlComWidget", "device is not exist")});
    EXPECT_FALSE(Child<QCheckBox>(0, "m_btnSwitch")->isChecked());
    EXPECT_TRUE(Methods().empty());
}

// The devices first get values that differ from the idle ones (level 90, stroke 30, 28 degrees),
// since a reset of a value already idle would not be noticed.
TEST_F(Controls, AnOfflineDeviceShowsItsIdleLook)
{
    NotifyDevice(1, "<Online>1</Online><On>1</On><Bright>90</Bright>");
    NotifyDevice(2, "<Online>1</Online><Shading>30</Shading>");
    NotifyDevice(3, "<Online>1</Online><On>1</On><Temperature>28</Temperature><Mode>2</Mode><WindSpeed>2</WindSpeed>");
    // The lamp, the monitor and the audio device got no notification here; they go offline through
    // the logout with the rest.
    LogoutController(); // the panel takes every control offline
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(Child<QIconTitleButton>(i, "m_iconTextButton")->isOnline()) << i;
    EXPECT_TRUE(HasPicture(Child<QLabel>(0, "m_labLight"), "light_light_dis.png"));
    EXPECT_TRUE(HasPicture(Child<QLabel>(1, "m_labLight"), "light_light_dis.png"));
    EXPECT_EQ(Dimmer()->getLightBrightness(), 0);
    EXPECT_FALSE(Dimmer()->isBinded()) << "only the flag: the widgets stay enabled";
    EXPECT_TRUE(Child(1, "m_btnDim")->isEnabled());
    EXPECT_TRUE(HasPicture(Child<QLabel>(2, "m_labCurtain"), "window_pic00_n.png"));
    EXPECT_EQ(Child<QLabel>(2, "m_labCurtain")->toolTip(), "");
    // The stroke goes from 30 to 100, the closed end, with picture 00 and no tool tip.
    EXPECT_EQ(Curtain()->getCurtainStroke(), 100);
    // The idle air conditioner stands at 22 degrees, mode 0 and wind speed 0, in place of the 28,
    // 2 and 2 notified above.
    EXPECT_EQ(Air()->getCurrentTemperature(), 22);
    EXPECT_EQ(Air()->getAirconditionerMode(), 0);
    EXPECT_EQ(Air()->getWindSpeedMode(), 0);
    EXPECT_EQ(Air()->switchStatus(), SwitchOff);
    EXPECT_EQ(Child(3, "m_btnSwitch")->toolTip(), "");
    EXPECT_EQ(Environment()->getTemperature(), 0);
    EXPECT_EQ(Environment()->getHumidity(), 0);
    EXPECT_EQ(Environment()->getPM(), 0);
    // The dial is disabled and drops to the lowest volume, but the control's own volume is left
    // alone.
    EXPECT_FALSE(Child(5, "m_wVolume")->isEnabled());
    EXPECT_EQ(Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->volume(), -56);
    EXPECT_EQ(Audio()->getVolume(), -20) << "the kept volume is the device's last";
}

// The commands go straight to the device object and past the controls, so the panel can learn of
// the changes only from the controller's notifications.
TEST_F(Controls, ChangesMadeByAnotherClientShow)
{
    // The proxy hands out a weak reference; the lock keeps the device alive while the commands
    // below use it.
    std::shared_ptr<DeviceMgr::IDevice> device = m_proxy->FindDevice(m_handle).lock();
    ASSERT_TRUE(device);
    // The records are different structures that share the names of these two members, hence the
    // generic parameter. Both texts must fit the member arrays, as strcpy does not check their
    // length.
    const auto head = [](auto& record, int index) {
        std::strcpy(record.DeviceID, kIds[index]);
        std::strcpy(record.DeviceType, kTexts[index]);
    };
    // A value with a flag is sent as a pair, and the zeroed members keep their flags at false. The
    // ordinary lamp's On below is a plain number without a flag.
    ControlDimmingLamp dimmer = {};
    head(dimmer, 1);
    dimmer.On = {true, 1};
    dimmer.Bright = {true, 70};
    ASSERT_EQ(device->ControlDimmingLamp(&dimmer), 0);
    ControlOrdinaryLamp lamp = {};
    head(lamp, 0);
    lamp.On = 1;
    ASSERT_EQ(device->ControlOrdinaryLamp(&lamp), 0);
    ControlCurtains curtain = {};
    head(curtain, 2);
    curtain.Shading = {true, 40};
    ASSERT_EQ(device->ControlCurtains(&curtain), 0);
    ControlAirConditioning air = {};
    head(air, 3);
    air.Mode = {true, 1};
    ASSERT_EQ(device->ControlAirConditioning(&air), 0);
    auto bgm = std::make_unique<ControlBGM>();
    // The whole record is zeroed first, so that the channels after the first carry no value marked
    // as given.
    std::memset(bgm.get(), 0, sizeof *bgm);
    head(*bgm, 5);
    // The channel is named by type 1, as in the control's own SetVolume, while the notifications
    // carry type 0. The volume is given and the mute is not.
    bgm->Channels[0] = {1, 0, {true, -8}, {false, 0}};
    ASSERT_EQ(device->ControlBGM(bgm.get()), 0);
    // The five changes may show in any order, so a single wait covers them together.
    EXPECT_TRUE(WaitFor([&] {
        return Dimmer()->getLightBrightness() == 70 && Lamp()->switchStatus() == SwitchOn &&
               Curtain()->getCurtainStroke() == 40 && Air()->getAirconditionerMode() == 1 && Audio()->getVolume() == -8;
    }));
    EXPECT_TRUE(HasPicture(Child<QLabel>(1, "m_labLight"), "light_light_01.png"));
    EXPECT_TRUE(HasPicture(Child<QLabel>(2, "m_labCurtain"), "window_pic06_n.png"));

    // The environment's drift shows too.
    m_controller->SetDriftPeriodMs(100);
    // Either reading may move first, so a change in one of them is enough.
    const int humidity = Environment()->getHumidity();
    const int pm = Environment()->getPM();
    EXPECT_TRUE(WaitFor([&] { return Environment()->getHumidity() != humidity || Environment()->getPM() != pm; }));
}

TEST_F(Controls, AControlReadsOnlyRecordsOfItsOwnType)
{
    // A lamp's small record handed to the volume control is not read as its large one.
    ControlOrdinaryLamp lamp = {};
    // The ID is the audio device's own, so the type is the only thing by which the control can
    // turn the record away.
    std::strcpy(lamp.DeviceID, "audio-1");
    std::strcpy(lamp.DeviceType, "CommLight");
    // Had the record been read, the control would have gone offline; that it is still online shows
    // that it was not.
    lamp.Online = 0;
    Audio()->initControl(reinterpret_cast<tagAmbixBaseControl*>(&lamp));
    EXPECT_TRUE(Audio()->isOnline()) << "ignored";
    EXPECT_EQ(Audio()->getVolume(), -20);

    // A binding of another type is a failed status read, and reads nothing.
    AmbixDeviceInfo wrong = *Audio()->getDeviceInfo();
    std::strcpy(wrong.ID, "lamp-1");
    std::strcpy(wrong.type, "CommLight");
    Audio()->setDeviceInfo(wrong);
    m_controller->ClearRequests();
    EXPECT_FALSE(Audio()->readDeviceState());
    // The read fails in the control itself, before a request goes to the controller.
    EXPECT_TRUE(m_controller->Requests().empty());
}

// The same layout file is imported again (another file of the same controls
// would start unbound), so the panel's controls are made anew, while the
// controller keeps notifying from Nodolink's threads (its readings drift,
// another client switches the lamp): no notification reaches a control on its
// way out, and the new controls show the next one. Run under ASan and TSan.
TEST_F(Controls, ThePanelIsRebuiltWhileTheControllerKeepsNotifying)
{
    // Types, places and sizes are the same as in SetUp, so the file has the same controls and
    // their bindings hold.
    std::vector<std::string> components;
    for (int i = 0; i < 6; ++i)
        components.push_back(LayoutComponent(kTypes[i], (i % 3) * 620, (i / 3) * 440, 616, 430));
    const QString layout = WriteLayout("room.json", LayoutJson(components));
    m_controller->SetDriftPeriodMs(1);
    // Atomic, as the GUI thread sets it while the sending thread reads it.
    std::atomic<bool> stop{false};
    std::thread other([&] {
        // The lamp changes with each turn, so every notification brings a new state. The pause
        // keeps the sender below about 5000 a second.
        for (int i = 0; !stop; ++i) {
            m_controller->Notify("<content><Device><DeviceID>lamp-1</DeviceID><DeviceType>CommLight</DeviceType>"
                                 "<Online>1</Online><On>" +
                                 std::to_string(i % 2) + "</On></Device></content>");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // A QPointer becomes null when its widget is destroyed, which shows at the end that the
    // controls were really replaced.
    QPointer<QWidget> first = dynamic_cast<QWidget*>(Operator()->control(0));
    ASSERT_FALSE(first.isNull());
    for (int round = 0; round < 5; ++round) {
        // The import slot is called directly with the path, so no file is asked for. Pump then
        // gives the event loop time, so that waiting notifications meet the new controls before
        // the next rebuild.
        m_pagePtr->sltAutoImport(layout);
        Pump(20);
    }
    // The flag must be set before the join, or the loop in the thread would not end. The thread
    // uses local variables by reference, so it has to be gone before they are.
    stop = true;
    other.join();
    m_controller->SetDriftPeriodMs(0);
    EXPECT_TRUE(first.isNull()) << "the controls were made anew";
    ASSERT_EQ(Operator()->controlCount(), 6);

    // Which state the thread sent last is not known, so the lamp is switched on and then off: at
    // least one of the two is a real change.
    NotifyDevice(0, "<Online>1</Online><On>1</On>");
    EXPECT_TRUE(Child<QCheckBox>(0, "m_btnSwitch")->isChecked());
    NotifyDevice(0, "<Online>1</Online><On>0</On>");
    EXPECT_FALSE(Child<QCheckBox>(0, "m_btnSwitch")->isChecked());
}

// A burst of notifications while the GUI thread is busy: the records wait
// for it, a device's later state takes the place of the earlier ones it makes
// needless, and every control ends as if it had shown each one in turn: the
// dimmer that went offline stays marked unbound, the curtain's stroke without
// a picture keeps the picture of the stroke before, the unknown mode keeps
// the mode before's tool tip.
TEST_F(Controls, ABurstOfNotificationsEndsWithEveryControlOnItsDevicesLastState)
{
    // The number decides the values of the last round, which the checks below rely on: 121 is odd,
    // so the lamp ends on, and it is not a multiple of 5, so the dimmer ends online after going
    // offline in round 120.
    constexpr int kRounds = 121;
    std::vector<int> monitorTemperatures; // as the monitor got them
    // The signal has one overload for each kind of record, so the monitor's is picked by its type.
    // With the operator as context the connection ends with it.
    QObject::connect(Operator(), QOverload<EnvironmentMonitor>::of(&QAmbixOperator::sgnEventData), Operator(),
                     [&](EnvironmentMonitor record) { monitorTemperatures.push_back(record.Temperature); });
    const auto round = [](int r) {
        // Round 121 sends stroke 130, which has no picture, and round 120 sends 42, whose picture
        // must therefore remain. The earlier ones spread over 0 to 100; round 3, for example,
        // gives 111 % 101 = 10.
        const int stroke = r == kRounds ? 130 : r == kRounds - 1 ? 42 : (r * 37) % 101;
        // The same pattern for the mode: unknown 7 at the end, 3 right before it, and 0 to 4 in
        // the rounds before.
        const int mode = r == kRounds ? 7 : r == kRounds - 1 ? 3 : r % 5;
        return "<content>" + DeviceXml(0, "<Online>1</Online><On>" + std::to_string(r % 2) + "</On>") +
               DeviceXml(1, "<Online>" + std::to_string(r % 5 != 0) + "</Online><On>1</On><Bright>" +
                                std::to_string(r) + "</Bright>") +
               DeviceXml(2, "<Online>1</Online><Shading>" + std::to_string(stroke) + "</Shading>") +
               DeviceXml(3, "<Online>1</Online><On>1</On><Temperature>" + std::to_string(16 + r % 15) +
                                "</Temperature><Mode>" + std::to_string(mode) + "</Mode><WindSpeed>" +
                                std::to_string(r % 4) + "</WindSpeed>") +
               DeviceXml(4, "<Online>1</Online><Temperature>" + std::to_string(r) + "</Temperature><Humidity>" +
                                std::to_string(40 + r % 20) + "</Humidity><PM25>" + std::to_string(r) + "</PM25>") +
               DeviceXml(5, "<Online>1</Online><Mute>0</Mute><AudioChannelState><AudioChannel><Type>0</Type>"
                                "<Channel>0</Channel><Volume>" +
                                std::to_string(-56 + r % 68) +
                                "</Volume><Mute>0</Mute></AudioChannel></AudioChannelState>") +
               "</content>";
    };
    // The GUI thread waits for the sender meanwhile: what arrives waits for it.
    std::thread sender([&] {
        for (int r = 1; r <= kRounds; ++r)
            m_controller->Notify(round(r));
    });
    // The join blocks the GUI thread without running its event loop, which is what makes the
    // records pile up; Barrier then lets them all be handled.
    sender.join();
    Barrier();

    EXPECT_EQ(Lamp()->switchStatus(), SwitchOn);
    EXPECT_TRUE(Child<QCheckBox>(0, "m_btnSwitch")->isChecked());
    // The level is the number of the round and ends at 121; it is kept as it came, beyond 100.
    EXPECT_EQ(Dimmer()->getLightBrightness(), kRounds);
    EXPECT_TRUE(Dimmer()->isOnline());
    EXPECT_FALSE(Dimmer()->isBinded()) << "it went offline during the burst";
    EXPECT_EQ(Child<QLabel>(1, "m_labLight")->toolTip(), "亮度121");
    EXPECT_EQ(Curtain()->getCurtainStroke(), 130);
    // Round 121 has no picture for its stroke, so merging the records must not lose what round 120
    // showed.
    EXPECT_TRUE(HasPicture(Child<QLabel>(2, "m_labCurtain"), "window_pic06_n.png")) << "the picture of stroke 42";
    EXPECT_EQ(Child<QLabel>(2, "m_labCurtain")->toolTip(), "行程130%");
    // 16 + 121 % 15 = 17; the fan below is 121 % 4 = 1.
    EXPECT_EQ(Air()->getCurrentTemperature(), 17);
    EXPECT_EQ(Air()->getAirconditionerMode(), 7);
    EXPECT_EQ(Child(3, "m_btnMode")->toolTip(), "通风") << "the tool tip of mode 3";
    EXPECT_EQ(Air()->getWindSpeedMode(), 1);
    EXPECT_EQ(Environment()->getTemperature(), kRounds);
    // 40 + 121 % 20 = 41.
    EXPECT_EQ(Environment()->getHumidity(), 41);
    EXPECT_EQ(Environment()->getPM(), kRounds);
    // -56 + 121 % 68 = -56 + 53 = -3.
    EXPECT_EQ(Audio()->getVolume(), -3);
    ASSERT_FALSE(monitorTemperatures.empty());
    EXPECT_EQ(monitorTemperatures.back(), kRounds);
    // Sorted and without equal neighbours means strictly rising. Gaps are allowed, since a later
    // record may replace earlier ones, but none may come twice or out of turn.
    EXPECT_TRUE(std::is_sorted(monitorTemperatures.begin(), monitorTemperatures.end()) &&
                std::adjacent_find(monitorTemperatures.begin(), monitorTemperatures.end()) ==
                    monitorTemperatures.end())
        << "one device's records in the order they came";
}

// The page goes while notifications wait for the GUI thread: they reach
// nobody, and nothing of the panel is touched after it went. Run under ASan
// and TSan.
TEST_F(Controls, ThePanelGoesWhileNotificationsWaitForTheGuiThread)
{
    // A notification names two devices, the monitor and the lamp, and each makes an event, so 400
    // are awaited.
    constexpr int kNotifications = 200;
    // Subscribed after the panel: it sees each event after the panel took it.
    std::atomic<int> published{0};
    Foundation::CEventBus* bus = m_bus->GetEventBus();
    const int subscription =
        bus->Subscribe<DeviceMgr::tagEventData>([&](const DeviceMgr::tagEventData&) { ++published; });
    for (int i = 0; i < kNotifications; ++i)
        m_controller->Notify("<content>" +
                             DeviceXml(4, "<Online>1</Online><Temperature>" + std::to_string(i) +
                                              "</Temperature><Humidity>50</Humidity><PM25>9</PM25>") +
                             DeviceXml(0, "<Online>1</Online><On>" + std::to_string(i % 2) + "</On>") + "</content>");
    // Without a turn of the GUI thread's loop: everything waits in the panel.
    const auto start = std::chrono::steady_clock::now();
    // The loop sleeps instead of pumping events, as a turn of the event loop would hand the
    // waiting records to the panel. The time limit keeps a lost notification from hanging the
    // test.
    while (published < 2 * kNotifications &&
           std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kWaitMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(published.load(), 2 * kNotifications);
    QPointer<QWidget> panel = Operator();
    ClosePage();
    EXPECT_TRUE(panel.isNull());
    // The event loop runs only now, with the panel gone, so that anything still queued for it
    // would be delivered here.
    Pump(50);
    // The handler refers to the local counter, so it has to be taken off the bus before the
    // function ends.
    bus->Unsubscribe<DeviceMgr::tagEventData>(subscription);
}

// A control's command kept out: the GUI thread goes on meanwhile (what the
// page shows is noted, a second press is tried, the control may be bound to
// another device), and what the answer brings shows once it comes, only on
// the control still bound to the device the command went to. The command
// waits in the bus's queue, every worker taken, until the test lets it go:
// then the controller answers at once, never after the client's time-out,
// however loaded the machine is.
struct SilentCommandCase {
    const char* name;
    int device;
    std::string before; // a notification that sets the state first ("" none)
    bool refused;       // the controller refuses the command
    bool rebound;       // the control is bound to another device while the command is out
    std::function<void(Controls*)> click;
    QString box; // shown once the answer came ("" none)
    // What the control shows while the command is out, and afterwards; the
    // controller's device afterwards.
    std::function<void(Controls*)> whileHeld;
    std::function<void(Controls*)> after;
};

// Found by the test framework through the argument's type; without it a failure would print the
// bytes of the case instead of its name.
void PrintTo(const SilentCommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class SilentCommands : public Controls, public ::testing::WithParamInterface<SilentCommandCase> {
public:
    using Controls::Click;
};

// The steps have a fixed order: prepare the state, take every worker, click, look at the panel
// while the command waits in the queue, then release the workers and check the end. A notification
// sent later than HoldPool would be mixed up with the command being tested.
TEST_P(SilentCommands, TheGuiGoesOnAndTheAnswerShowsOnceItComes)
{
    const SilentCommandCase& c = GetParam();
    if (!c.before.empty())
        NotifyDevice(c.device, c.before);
    if (c.refused)
        m_controller->SetControlResult(0);
    HoldPool();
    Foundation::TaskPool* pool = m_bus->GetContext()->pTaskPool;
    // All the workers must be taken before the click. A free one would pick up the command at
    // once, and the queue would not show it as pending.
    ASSERT_TRUE(WaitFor([&] { return HeldWorkers() == pool->ThreadCount(); }));
    c.click(this);
    ASSERT_TRUE(WaitFor([pool] { return pool->PendingCount() == 1; })) << "the command is out";
    ASSERT_TRUE(Operator()->control(c.device)->commandOut());
    // Noted before the second press and the rebinding, and compared after the release. A box that
    // came later still shows in the full list checked at the end.
    const QStringList boxesWhileHeld = m_boxes.Texts();
    if (c.whileHeld)
        c.whileHeld(this);
    if (c.rebound) {
        // Another lamp of the controller, as a binding at this position.
        AmbixDeviceInfo other = *Operator()->control(c.device)->getDeviceInfo();
        // strncpy fills the rest of the array with zeros, so nothing of the old ID stays behind
        // the shorter or equal new one.
        std::strncpy(other.ID, "lamp-9", sizeof other.ID);
        // applyBindings gets a record for each position, so the other controls are given their
        // present ones again and only this one changes.
        std::vector<AmbixDeviceInfo> records;
        for (int i = 0; i < Operator()->controlCount(); ++i)
            records.push_back(i == c.device ? other : *Operator()->control(i)->getDeviceInfo());
        Operator()->applyBindings(records);
    }
    // Still the one command of the first click; the second press in whileHeld must not have queued
    // another.
    EXPECT_EQ(pool->PendingCount(), 1u) << "a second press sends nothing";
    ReleasePool();
    CommandsAnswered();
    ASSERT_TRUE(WaitFor([pool] { return PoolAt(*pool); }));
    Barrier();
    EXPECT_TRUE(boxesWhileHeld.isEmpty()) << boxesWhileHeld.join(" | ").toStdString();
    // The list runs from the start of the test, so this also covers boxes from a second press or
    // from the rebinding.
    EXPECT_EQ(m_boxes.Texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    if (c.after)
        c.after(this);
}

const std::string kLampOff = "<Online>1</Online><On>0</On>";
// From volume 0 a step up gives 6, well away from the end at 12, so the result is not cut short.
const std::string kAudioAtZero =
    "<Online>1</Online><Mute>0</Mute><AudioChannelState><AudioChannel><Type>0</Type><Channel>0</Channel>"
    "<Volume>0</Volume><Mute>0</Mute></AudioChannel></AudioChannelState>";

// Shared by the lamp's three cases: accepted, refused and rebound.
void ClickLamp(Controls* t)
{
    t->ClickCheck(t->Child<QCheckBox>(0, "m_btnSwitch"));
}

// The two flags in the middle of a case are refused and rebound, in that order. CaseName turns the
// names into test names, which may not contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, SilentCommands,
    ::testing::Values(
        SilentCommandCase{"lamp switched on", 0, kLampOff, false, false, ClickLamp, "",
                          [](Controls* t) {
                              EXPECT_EQ(t->Lamp()->switchStatus(), SwitchOff) << "not before the answer";
                              t->ClickCheck(t->Child<QCheckBox>(0, "m_btnSwitch")); // a second press waits
                          },
                          [](Controls* t) {
                              EXPECT_EQ(t->Device(0).on, 1);
                              EXPECT_EQ(t->Lamp()->switchStatus(), SwitchOn);
                              // The second press does not leave the box unchecked: once the answer
                              // is in, it agrees with the lamp.
                              EXPECT_TRUE(t->Child<QCheckBox>(0, "m_btnSwitch")->isChecked());
                          }},
        SilentCommandCase{"lamp refused", 0, kLampOff, true, false, ClickLamp, QString::fromUtf8("灯光开关失败"),
                          nullptr,
                          [](Controls* t) {
                              EXPECT_EQ(t->Device(0).on, 0);
                              EXPECT_EQ(t->Lamp()->switchStatus(), SwitchOff);
                          }},
        SilentCommandCase{"lamp rebound while its command is out", 0, kLampOff, false, true, ClickLamp, "", nullptr,
                          [](Controls* t) {
                              // The rebinding does not call the command back; it only keeps the
                              // answer from being shown on a control that now belongs to another
                              // device.
                              EXPECT_EQ(t->Device(0).on, 1) << "the command reached the first lamp";
                              EXPECT_EQ(t->Lamp()->switchStatus(), SwitchOff) << "not shown on the other";
                          }},
        SilentCommandCase{"dimmer brightened", 1, "<Online>1</Online><On>1</On><Bright>40</Bright>", false, false,
                          [](Controls* t) { t->Click(t->Child(1, "m_btnBrighten")); }, "",
                          [](Controls* t) {
                              EXPECT_EQ(t->Dimmer()->getLightBrightness(), 40);
                              t->Click(t->Child(1, "m_btnBrighten")); // a second press waits
                          },
                          [](Controls* t) {
                              // 40 + 8 = 48. Had the second press been sent as well, the level
                              // would be 56.
                              EXPECT_EQ(t->Device(1).bright, 48);
                              EXPECT_EQ(t->Dimmer()->getLightBrightness(), 48);
                          }},
        SilentCommandCase{"dimmer refused", 1, "<Online>1</Online><On>1</On><Bright>40</Bright>", true, false,
                          [](Controls* t) { t->Click(t->Child(1, "m_btnDim")); },
                          QString::fromUtf8("设置灯光亮度失败"), nullptr,
                          [](Controls* t) {
                              EXPECT_EQ(t->Device(1).bright, 40);
                              EXPECT_EQ(t->Dimmer()->getLightBrightness(), 40);
                          }},
        SilentCommandCase{"curtain opened", 2, "", false, false,
                          [](Controls* t) { t->Click(t->Child(2, "m_btnOpen")); }, "", nullptr,
                          [](Controls* t) { EXPECT_EQ(t->Device(2).shading, 0); }},
        SilentCommandCase{"curtain refused", 2, "", true, false,
                          [](Controls* t) { t->Click(t->Child(2, "m_btnOpen")); },
                          QString::fromUtf8("控制窗帘开关失败"), nullptr,
                          [](Controls* t) { EXPECT_EQ(t->Device(2).shading, 100); }},
        SilentCommandCase{"air warmer", 3, "<Online>1</Online><On>1</On><Temperature>22</Temperature>", false, false,
                          [](Controls* t) { t->Click(t->Child(3, "m_btnIncreaseTmp")); }, "",
                          [](Controls* t) { EXPECT_EQ(t->Air()->getCurrentTemperature(), 22); },
                          [](Controls* t) {
                              // The control showed 22 while the command waited, so the step to 23
                              // came with the answer.
                              EXPECT_EQ(t->Device(3).temperature, 23);
                              EXPECT_EQ(t->Air()->getCurrentTemperature(), 23);
                          }},
        SilentCommandCase{"air switch refused", 3, "<Online>1</Online><On>0</On>", true, false,
                          [](Controls* t) { t->Click(t->Child(3, "m_btnSwitch")); },
                          QString::fromUtf8("控制空调开关失败"), nullptr,
                          [](Controls* t) {
                              EXPECT_EQ(t->Device(3).on, 0);
                              EXPECT_EQ(t->Air()->switchStatus(), SwitchOff);
                          }},
        SilentCommandCase{"air fan refused", 3, "<Online>1</Online><On>1</On><WindSpeed>1</WindSpeed>", true, false,
                          [](Controls* t) {
                              t->Click(t->Child(3, "m_btnSpeed"));
                              t->Click(t->Child<QPushButton>(3, "btnFanHigh"));
                          },
                          "", nullptr,
                          [](Controls* t) {
                              // The choice returns to wind speed 1 and no box opens, just as when
                              // the refusal comes without a delay.
                              EXPECT_TRUE(t->Child<QPushButton>(3, "btnFanLow")->isChecked());
                              EXPECT_FALSE(t->Child<QPushButton>(3, "btnFanHigh")->isChecked());
                              EXPECT_EQ(t->Air()->getWindSpeedMode(), 1);
                          }},
        SilentCommandCase{"volume up", 5, kAudioAtZero, false, false,
                          [](Controls* t) { t->Click(t->Child(5, "m_btnVolumeInc")); }, "",
                          [](Controls* t) {
                              // The dial does not run ahead of the device: it moves to 6 only with
                              // the answer.
                              EXPECT_EQ(t->Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->volume(), 0);
                          },
                          [](Controls* t) {
                              EXPECT_EQ(t->Device(5).channels[0].volume, 6);
                              EXPECT_EQ(t->Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->volume(), 6);
                          }},
        SilentCommandCase{"dial mute refused", 5, kAudioAtZero, true, false,
                          [](Controls* t) { t->Click(t->Child(5, "m_wVolume")); }, QString::fromUtf8("调节静音失败"),
                          nullptr,
                          [](Controls* t) {
                              EXPECT_EQ(t->Device(5).mute, 0);
                              EXPECT_FALSE(t->Child<QVolumeRoundDiaplayWidget>(5, "m_wVolume")->isMute());
                          }}),
    [](const ::testing::TestParamInfo<SilentCommandCase>& info) { return CaseName(info.param.name); });

} // namespace
