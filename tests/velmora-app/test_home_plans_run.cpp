// Home-page pre-plans run for real: a double click on a card runs its plan through
// the device-manager and TV-wall modules on a simulated world and the fake
// room-equipment controller, and the operator sees the outcome.
#include "HomePlansWorld.h"
#include "MainPage/MainPrePlan/MainPrePlan.h"
#include "MainPage/MainPrePlan/MainPrePlanConfg.h"
#include "MainPage/MainPrePlan/MainPrePlanDlg.h"
#include "MainPage/MainPrePlan/MainPrePlanItem.h"
#include "MainPage/MainPrePlan/MainPrePlanPage.h"

#include <GateOpener.h>
#include <GuiTicks.h>
#include <MessageBoxScript.h>
#include <climolink/AmbixApi.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <services/devicemgr/IDevice.h>
#include <simworld/SimControl.h>

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <functional>
#include <ostream>
#include <memory>

using velmora::sim::SimControl;

namespace {

// Adds to the simulated world a way to ask the controller which id a scene has now, for tests that
// compare ids before and after a change.
class HomePlansRun : public HomePlansWorld {
public:
    // The controller's scene of that name, by the client library's own "Get".
    std::string SceneId(long controllerId, const char* name)
    {
        std::unique_ptr<tagAmbixSceneMode> mode(new tagAmbixSceneMode);
        // Cleared first, so that Count reads as zero and the loop finds nothing if the call fills
        // nothing in.
        std::memset(mode.get(), 0, sizeof *mode);
        mode->Mode = "Get";
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_EQ(Device(controllerId)->ManagerSceneMode(mode.get()), 0);
        for (int i = 0; i < mode->Count; ++i)
            if (std::strcmp(mode->Scenes[i].Name, name) == 0)
                return mode->Scenes[i].ID;
        // Empty when no scene has the name. Of several scenes with one name, the loop returns the
        // first.
        return std::string();
    }
};

// The status says what happens to a wall's screens after its plan is loaded: 0 switches them on, 1
// switches them off, -1 leaves them as they are.
MainPlanInfo Plan(const char* name, int status, const QVector<TvWallPlanInfo>& walls,
                  const QVector<AmbixPlanInfo>& scenes = {})
{
    MainPlanInfo plan;
    plan.mainPlanName = name;
    plan.screenStatus = status;
    plan.tvWallPlans = walls;
    plan.ambixPlans = scenes;
    return plan;
}

// Device address, wall name, pre-plan name: a plan refers to all three by text, and the run has to
// turn them into ids and numbers.
const TvWallPlanInfo kHallDay{"10.4.0.1", "Hall", "Day"};
const TvWallPlanInfo kHallNight{"10.4.0.1", "Hall", "Night"};
const TvWallPlanInfo kSideDay{"10.4.0.2", "Side", "Day"};
const AmbixPlanInfo kMeeting{"127.0.0.1", "Meeting", ""};
// Written as title, colon, text, the form in which the boxes are collected. The tests also compare
// a row's box with it to decide whether the card must stay selected.
const QString kSuccess = "Prompt: enable main preplan success";
// The text contains the plan's name, so a row that expects it must call its plan P.
const QString kNothingToRun = "Prompt: The plan P holds no TV-wall pre-plan, scene mode or screen switch: nothing was "
                              "enabled. Choose what it enables with its edit button.";

// One row per situation: the devices, the plan, what the operator sees and what
// the devices then show.
struct RunCase {
    const char* name;
    // Runs before the area with the plan's card is built, so the devices are already in place when
    // the card appears.
    std::function<void(HomePlansRun&)> prepare;
    MainPlanInfo plan;
    // The one box the run may show; a second box fails the row as much as a wrong text does.
    QString box;
    std::function<void(HomePlansRun&)> check;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

// The full world most rows start from: two decoders, a platform and a controller. Meeting is the
// first scene added and so gets the id scene-1, which later checks name; a scene added before it
// would shift that.
void Everything(HomePlansRun& t)
{
    t.LoginDecoder("10.4.0.1");
    t.LoginDecoder("10.4.0.2");
    t.LoginPlatform();
    t.LoginController();
    t.m_controller->AddScene("Meeting", {HomePlansRun::Step("lamp-1", "CommLight", "<Power>On</Power>")});
}

// The fixture already brings its own test base, so the parameter comes through WithParamInterface;
// TestWithParam would add a second one.
class HomePlansRunTable : public HomePlansRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(HomePlansRunTable, ShowsTheOutcomeAndChangesTheDevices)
{
    const RunCase& c = GetParam();
    c.prepare(*this);
    Area({c.plan});
    // Rows without a controller leave the pointer null. Clearing the requests here means that
    // ControlledScenes later reports only what the run itself sent.
    if (m_controller)
        m_controller->ClearRequests();
    const QStringList boxes = Run(c.plan.mainPlanName);
    EXPECT_EQ(boxes, QStringList{c.box});
    // The operator's row is expected whatever the outcome, also for a failed run and for a plan
    // that holds nothing.
    EXPECT_EQ(OperatorRows(), QStringList{"enable mainpreplan " + c.plan.mainPlanName});
    // The card stays selected after a success only.
    MainPrePlanItem* card = m_area->page()->items().value(0);
    // value(0) gives null when the page has no cards, so this must hold before the card is used.
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->isSelected(), c.box == kSuccess);
    // The selection is kept twice, as the card's own flag and as the page's pointer, and the two
    // must agree.
    EXPECT_EQ(m_area->page()->selectedItem() == card, c.box == kSuccess);
    c.check(*this);
}

// Fits both function fields of a row: no devices to prepare, or nothing further to check.
void Nothing(HomePlansRun&) {}

// A run takes its walls first and then its scenes, and stops at the first failure. What was done
// before the failure stays done, so the failing rows check both the loaded plan and the untouched
// devices after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomePlansRunTable,
    ::testing::Values(
        RunCase{"NoDevice", Nothing, Plan("P", -1, {kHallDay}), "Error: no Device online", Nothing},
        RunCase{"NoneOnline", [](HomePlansRun& t) { t.Logout(t.LoginDecoder("10.4.0.1")); }, Plan("P", -1, {kHallDay}),
                "Error: TVwall Dev 10.4.0.1 can not find", Nothing},
        RunCase{"NoneOnlineWithOnlyScenes", [](HomePlansRun& t) { t.Logout(t.LoginDecoder("10.4.0.1")); },
                Plan("P", -1, {}, {kMeeting}), "Error: can not find any online ambixdevices", Nothing},
        RunCase{"DisabledWall", Everything, Plan("P", -1, {{"10.4.0.1", "Lobby", "Late"}}),
                "Error: TVwall name Lobby not exist",
                [](HomePlansRun&) { EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 1), ""); }},
        RunCase{"StatusOffLoadsThenSwitchesTheWallOff", Everything, Plan("P", 1, {kHallDay}), kSuccess,
                [](HomePlansRun&) {
                    EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Day");
                    // One character for each screen of the wall. Hall starts as "10", so "00"
                    // shows that the screen that was on went off.
                    EXPECT_EQ(HomePlansRun::Power("10.4.0.1", 0), "00");
                    EXPECT_EQ(HomePlansRun::Power("10.4.0.1", 1), "1"); // another wall
                }},
        RunCase{"StatusOnSwitchesEveryScreenOn", Everything, Plan("P", 0, {kHallNight}), kSuccess,
                [](HomePlansRun&) {
                    EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Night");
                    // From "10", only the second screen has to change, and the first must not be
                    // toggled off.
                    EXPECT_EQ(HomePlansRun::Power("10.4.0.1", 0), "11");
                }},
        RunCase{"StatusLeaveMakesNoPowerCall", Everything, Plan("P", -1, {kHallDay}), kSuccess,
                [](HomePlansRun&) {
                    EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Day");
                    // Still the state Hall started in, which shows that loading a plan alone does
                    // not touch the power.
                    EXPECT_EQ(HomePlansRun::Power("10.4.0.1", 0), "10");
                }},
        RunCase{"PlatformTaskByNumber", Everything, Plan("P", 1, {{"10.4.0.50", "City", "Alarm"}}), kSuccess,
                [](HomePlansRun&) { EXPECT_EQ(HomePlansRun::PlatformTask(), 8); }},
        RunCase{"WallsThenScenes", Everything, Plan("P", -1, {kHallNight, kSideDay}, {kMeeting}), kSuccess,
                [](HomePlansRun& t) {
                    EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Night");
                    EXPECT_EQ(HomePlansRun::Collection("10.4.0.2", 0), "Day");
                    // One scene in the plan must give exactly one control request.
                    EXPECT_EQ(t.ControlledScenes().size(), 1u);
                    AmbixSim::SimDevice lamp;
                    // A failed ASSERT here leaves only this lambda; the test body goes on after
                    // it.
                    ASSERT_TRUE(t.m_controller->Find("lamp-1", &lamp));
                    EXPECT_EQ(lamp.on, 1);
                }},
        RunCase{"FirstOfTwoEntriesFailing", Everything,
                Plan("P", -1, {{"10.4.0.1", "Hall", "Missing"}, kSideDay}, {kMeeting}),
                "Error: TVwall preplan Missing not exist",
                [](HomePlansRun& t) {
                    // Side comes second in the plan and its pre-plan exists, so an empty
                    // collection means that the run stopped at the first entry and did not skip
                    // over it.
                    EXPECT_EQ(HomePlansRun::Collection("10.4.0.2", 0), "");
                    EXPECT_TRUE(t.ControlledScenes().empty());
                }},
        RunCase{"TwoScenesOfOneNameRunTheFirst",
                [](HomePlansRun& t) {
                    t.LoginController();
                    // The two scenes differ only in switching the lamp on or off. The first added
                    // gets scene-1, so the id in the check tells which of them ran.
                    t.m_controller->AddScene("Dup", {HomePlansRun::Step("lamp-1", "CommLight", "<Power>On</Power>")});
                    t.m_controller->AddScene("Dup", {HomePlansRun::Step("lamp-1", "CommLight", "<Power>Off</Power>")});
                },
                Plan("P", -1, {}, {{"127.0.0.1", "Dup", ""}}), kSuccess,
                [](HomePlansRun& t) { EXPECT_EQ(t.ControlledScenes(), std::vector<std::string>{"scene-1"}); }},
        RunCase{"AListingFault",
                [](HomePlansRun& t) {
                    Everything(t);
                    SimControl::failCall("VQNET_GetDevConfig", 0x80000017, -1, "10.4.0.2");
                },
                Plan("P", -1, {kHallDay}), "Error: getAllTvWallBaseInfo failed",
                [](HomePlansRun&) { EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), ""); }},
        RunCase{"AFailedPowerCallSaysSo",
                [](HomePlansRun& t) {
                    Everything(t);
                    // Only the power call fails, and it comes after the load: the wall shows Day
                    // while its screens are still "10". The load is not taken back.
                    SimControl::failCall("VQNET_SetWallPower", 0x80000017, -1);
                },
                Plan("P", 1, {kHallDay}), "Error: TVwall name Hall screen power failed",
                [](HomePlansRun&) {
                    EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Day");
                    EXPECT_EQ(HomePlansRun::Power("10.4.0.1", 0), "10");
                }},
        RunCase{"AFailedSceneStopsTheRun",
                [](HomePlansRun& t) {
                    Everything(t);
                    // Makes the controller refuse the scene. The walls ran before it, so Day stays
                    // on Hall although the run reports an error.
                    t.m_controller->SetControlResult(0);
                },
                Plan("P", -1, {kHallDay}, {kMeeting}), "Error: AMBIX preplan Meeting enable failed",
                [](HomePlansRun&) { EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Day"); }},
        // A plan holding nothing runs nothing and says so, online devices or not.
        RunCase{"AnEmptyPlanRunsNothingAndSaysSo", Everything, Plan("P", -1, {}), kNothingToRun, Nothing},
        RunCase{"AnEmptyPlanWithoutDevicesSaysItHoldsNothing", Nothing, Plan("P", -1, {}), kNothingToRun, Nothing}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// A run whose device holds its answer (a decoder over its pre-plan load, a
// controller over its scene modes): the area shows its busy sign at once and
// the GUI thread goes on; another double click meanwhile runs nothing; once
// the device answers, the box says what the run came to.
struct HeldRunCase {
    const char* name;
    // Sets up the wait before the double click, so that the run's call cannot slip past the
    // device.
    std::function<void(HomePlansRun&)> hold;
    std::function<bool(HomePlansRun&)> held; // the run's call waits at the device
    // Has to undo exactly what hold set up; until then the run cannot end and no box appears.
    std::function<void(HomePlansRun&)> release;
    MainPlanInfo plan;
    QString box;
    std::function<void(HomePlansRun&)> check;
};

void PrintTo(const HeldRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomePlansHeldRun : public HomePlansRun, public ::testing::WithParamInterface<HeldRunCase> {};

// Holding, waiting, releasing and the gate opener must all name the same call, so they share this
// constant.
const char kLoad[] = "VQNET_LoadMonitorWallCollection";

void HoldLoad(HomePlansRun&)
{
    // Holds the call on this one decoder only; loads on the other decoder are not stopped.
    SimControl::holdCalls(kLoad, false, "10.4.0.1", 1);
}

bool LoadHeld(HomePlansRun&)
{
    // Gives up after five seconds and returns false, which the test reports as a run that never
    // reached the device.
    return SimControl::waitForHeldCalls(kLoad, 1, 5000);
}

void ReleaseLoad(HomePlansRun&)
{
    SimControl::releaseCalls(kLoad);
}

TEST_P(HomePlansHeldRun, ShowsItsWaitAndLeavesTheGuiFree)
{
    const HeldRunCase& c = GetParam();
    Everything(*this);
    // The second card's plan holds nothing. If the double click on it did start a run, the box
    // about an empty plan would appear beside the expected one.
    Area({c.plan, Plan("Other", -1, {})});
    m_controller->ClearRequests();
    // Set only after the area is built and the requests are cleared, so that the call held is one
    // made by the run.
    c.hold(*this);
    // A run made on the GUI thread would wait for the gate for ever.
    const GateOpener opener(kLoad, 5000);
    GuiTicks ticks;
    // Must exist before the first double click in order to see each box the run brings up.
    TestSupport::MessageBoxScript boxes;
    MainPrePlanItem* card = m_area->page()->items().value(0);
    MainPrePlanItem* other = m_area->page()->items().value(1);
    ASSERT_TRUE(card && other);
    QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // An EXPECT, so that a failure here still reaches the release below and does not leave a call
    // held.
    EXPECT_TRUE(c.held(*this)) << "the run's device call did not wait at the device";
    // Searched for only once the run is under way. It may be null, so each later use checks the
    // pointer first.
    const auto* busy = m_area->findChild<NXGUI::NxBusySpinner*>();
    EXPECT_TRUE(busy && busy->isVisible() && busy->isSpinning()) << "no busy sign while the run waits";
    EXPECT_TRUE(ticks.TurnAgain()) << "the GUI thread stood still while the device held its answer";
    // The outcome is not known while the device holds its answer, so no box may be up yet.
    EXPECT_TRUE(boxes.Boxes().isEmpty());
    // Pressed again, on the same card or another: no second run.
    QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseDClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    c.release(*this);
    // Turns the event loop while waiting, so that the finished run can report back to the GUI
    // thread. Both conditions count: the box must have come and the busy sign must be gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes().isEmpty() && !(busy && busy->isVisible()); }, 30000));
    QStringList seen;
    for (const TestSupport::SeenMessageBox& box : boxes.Boxes())
        seen << box.title + ": " + box.text;
    // Three double clicks were made but only one box may result, which shows that the two made
    // during the wait were dropped and not queued.
    EXPECT_EQ(seen, QStringList{c.box});
    // The dropped double clicks must leave no operator rows either.
    EXPECT_EQ(OperatorRows(), QStringList{"enable mainpreplan " + c.plan.mainPlanName});
    EXPECT_EQ(card->isSelected(), c.box == kSuccess);
    // A double click that was dropped must not move the selection to the other card.
    EXPECT_FALSE(other->isSelected());
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, HomePlansHeldRun,
    ::testing::Values(
        HeldRunCase{"DecoderHoldsThePlanLoad", HoldLoad, LoadHeld, ReleaseLoad, Plan("P", 1, {kHallDay}), kSuccess,
                    [](HomePlansRun&) {
                        EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Day");
                        // The power is switched only after the held load has returned, so both
                        // effects must be there at the end.
                        EXPECT_EQ(HomePlansRun::Power("10.4.0.1", 0), "00");
                    }},
        HeldRunCase{"ALaterEntryFails", HoldLoad, LoadHeld, ReleaseLoad,
                    Plan("P", -1, {kHallDay, {"10.4.0.2", "Side", "Missing"}}, {kMeeting}),
                    "Error: TVwall preplan Missing not exist",
                    [](HomePlansRun& t) {
                        // The held entry still completes after the release; the failure belongs to
                        // the second entry, and the scene after that one is never reached.
                        EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Day");
                        EXPECT_TRUE(t.ControlledScenes().empty());
                    }},
        HeldRunCase{"ControllerHoldsItsScenes",
                    [](HomePlansRun& t) { t.m_controller->HoldSceneModeAnswers(); },
                    [](HomePlansRun& t) { return QTest::qWaitFor([&t] { return t.m_controller->Held() >= 1; }, 5000); },
                    [](HomePlansRun& t) { t.m_controller->ReleaseHeld(); }, Plan("P", -1, {kHallDay}, {kMeeting}),
                    kSuccess,
                    [](HomePlansRun& t) {
                        EXPECT_EQ(HomePlansRun::Collection("10.4.0.1", 0), "Day");
                        EXPECT_EQ(t.ControlledScenes(), std::vector<std::string>{"scene-1"});
                    }}),
    [](const ::testing::TestParamInfo<HeldRunCase>& info) { return std::string(info.param.name); });

// A plan must find its scene by name at each run. An id remembered from the first run would point
// to a scene that no longer exists.
TEST_F(HomePlansRun, ASceneDeletedAndMadeAgainStillRuns)
{
    const long controller = LoginController();
    m_controller->AddScene("Meeting", {Step("lamp-1", "CommLight", "<Power>On</Power>")});
    Area({Plan("P", -1, {}, {kMeeting})});
    EXPECT_EQ(Run("P"), QStringList{kSuccess});
    // Read after the first run and before the deletion, to be compared with the id of the new
    // scene.
    const std::string first = SceneId(controller, "Meeting");

    // The room-equipment page deletes it and makes it again: a new id, the same name.
    std::unique_ptr<tagAmbixSceneMode> mode(new tagAmbixSceneMode);
    std::memset(mode.get(), 0, sizeof *mode);
    mode->Mode = "Delete";
    std::strcpy(mode->Scenes[0].ID, first.c_str());
    ASSERT_EQ(Device(controller)->ManagerSceneMode(mode.get()), 0);
    // The same structure is used again, so it is cleared; otherwise the deleted scene's id would
    // still stand in the request for the new one.
    std::memset(mode.get(), 0, sizeof *mode);
    mode->Mode = "New";
    std::strcpy(mode->Scenes[0].Name, "Meeting");
    std::strcpy(mode->Scenes[0].CommLight[0].DeviceID, "lamp-1");
    mode->Scenes[0].CommLight[0].On = 1;
    ASSERT_EQ(Device(controller)->ManagerSceneMode(mode.get()), 0);
    const std::string second = SceneId(controller, "Meeting");
    // If the new scene got the old id, the second run would pass without showing anything, so the
    // test stops here.
    ASSERT_NE(second, first);

    // Drops the first run's requests, so that the list below holds the second run's scene alone.
    m_controller->ClearRequests();
    EXPECT_EQ(Run("P"), QStringList{kSuccess});
    EXPECT_EQ(ControlledScenes(), std::vector<std::string>{second});
}

// Reads the same devices in two ways, all at once as for a run and device by device as for the
// dialog, and requires the same walls, ids and plan names from both.
TEST_F(HomePlansRun, TheEngineListsWhatTheDialogOffers)
{
    Everything(*this);
    // A second scene, so that the order of the listed scenes can be checked as well as their
    // number.
    m_controller->AddScene("Leave", {Step("lamp-1", "CommLight", "<Power>Off</Power>")});
    CMainPrePlan engine(Context());
    QString error;
    ASSERT_TRUE(engine.getAllOnlineDeviceObj(error)) << qPrintable(error);
    TvWallPlanTree tree;
    ASSERT_TRUE(engine.getAllTvWallPlanInfo(tree, error)) << qPrintable(error);
    ASSERT_EQ(tree.keys(), QStringList({"10.4.0.1", "10.4.0.2", "10.4.0.50"}));
    EXPECT_EQ(tree["10.4.0.1"].walls.keys(), QStringList{"Hall"}); // Lobby is disabled
    EXPECT_EQ(tree["10.4.0.1"].walls["Hall"].plans.keys(), QStringList({"Day", "Night"}));
    // A decoder's plan carries the number 0 and is told apart by its name, while the platform's
    // task below has a number of its own.
    EXPECT_EQ(tree["10.4.0.1"].walls["Hall"].plans["Day"].planNumber, "0");
    EXPECT_EQ(tree["10.4.0.50"].walls["City"].tvWallId, 3);
    EXPECT_EQ(tree["10.4.0.50"].walls["City"].plans["Alarm"].planNumber, "8");
    // The dialog's form: the devices first, each device's walls read when it opens.
    TvWallPlanTree devices;
    ASSERT_TRUE(engine.getAllTvWallDevices(devices, error)) << qPrintable(error);
    ASSERT_EQ(devices.keys(), tree.keys());
    for (const TvWallDevInfo& listed : devices) {
        // In this form a device has no walls yet, and the flag is what tells that apart from a
        // device that really has none.
        EXPECT_TRUE(listed.wallsToRead);
        EXPECT_TRUE(listed.walls.isEmpty());
        EXPECT_EQ(listed.deviceId, tree[listed.devIP].deviceId);
        TvWallDevInfo read;
        ASSERT_TRUE(engine.getTvWallDevicePlans(listed.devIP, read, error)) << qPrintable(error);
        // Reading the device clears the flag, so an empty wall list would now mean that there are
        // no walls.
        EXPECT_FALSE(read.wallsToRead);
        EXPECT_EQ(read.deviceId, listed.deviceId);
        // Checked before the loop below, which looks up each wall by name in the other tree and
        // needs it to be there.
        ASSERT_EQ(read.walls.keys(), tree[listed.devIP].walls.keys()) << qPrintable(listed.devIP);
        for (const TvWallInfo& wall : read.walls) {
            EXPECT_EQ(wall.tvWallId, tree[listed.devIP].walls[wall.name].tvWallId);
            EXPECT_EQ(wall.plans.keys(), tree[listed.devIP].walls[wall.name].plans.keys());
        }
    }
    TvWallDevInfo unknown;
    // An unknown address gives false and an error text that names it. This differs from the next
    // case, where the device is found but reading its walls fails.
    EXPECT_FALSE(engine.getTvWallDevicePlans("10.4.0.99", unknown, error));
    EXPECT_EQ(error, "TVwall Dev 10.4.0.99 can not find");
    SimControl::failCall("VQNET_GetDevConfig", 0x80000017, -1, "10.4.0.2");
    EXPECT_FALSE(engine.getTvWallDevicePlans("10.4.0.2", unknown, error));
    EXPECT_EQ(error, "getAllTvWallBaseInfo failed");
    // Removes the fault from the simulated world, so that it does not reach the calls that follow.
    SimControl::clearFaults();
    QVector<AmbixPlanInfo> scenes;
    ASSERT_TRUE(engine.getAllAMBIXPlanInfo(scenes, error)) << qPrintable(error);
    // Must hold before the two entries are read by index.
    ASSERT_EQ(scenes.size(), 2);
    EXPECT_EQ(scenes[0].devIP, "127.0.0.1");
    EXPECT_EQ(scenes[0].planName, "Meeting");
    // The listing gives the scene's current id along with its name.
    EXPECT_EQ(scenes[0].planId, "scene-1");
    EXPECT_EQ(scenes[1].planName, "Leave");
}

} // namespace
