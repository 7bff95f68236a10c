// Room-equipment controllers (kind 2) in the device-manager module, loaded
// through the program's loader and bus, against our fake controller on
// 127.0.0.1. The client library's waits are scaled (this program runs with
// VELMORA_CLIMOLINK_TIME_SCALE=0.1: 60 s of silence are 6 s, answers wait 500 ms).

#include <NodolinkBusFixture.h>
#include <ProgramLogLines.h>
#include <SanitizerSlowdown.h>

#include <ambixsim/FakeController.h>
#include <climolink/AmbixApi.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/DeviceEvents.h>

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace DeviceMgr;

namespace {

const int kWaitMs = 10000 * kSanitizerSlowdown; // bound of every wait; tests end far sooner

// Fixture that runs fake controllers next to the bus and records what the bus publishes about
// them. The handlers subscribed in SetUp append to three lists, which tests read through Lists,
// Notices and Cleared. m_mutex guards those lists, because events can arrive while the test thread
// is reading.
class AmbixBus : public NodolinkBusFixture {
protected:
    std::string WorldText() override { return "{}"; }
    bool RecordDeviceTypes() override { return true; }

    // The base SetUp has to run first: the subscriptions need the event bus that m_bus provides.
    void SetUp() override
    {
        NodolinkBusFixture::SetUp();
        Foundation::CEventBus* bus = m_bus->GetEventBus();
        bus->Subscribe<tagAmbixDeviceList>([this](const tagAmbixDeviceList& e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lists.push_back(e.devices);
        });
        bus->Subscribe<tagEventData>([this](const tagEventData& e) {
            // Whatever the event type, the record is read through its common head, which holds the
            // device's ID and type. A curtain notice becomes "2 curtain-1 Curtain device": event
            // type, ID, device type, and whether the event carried a device pointer.
            const auto* head = static_cast<const tagAmbixBaseControl*>(e.record);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_notices.push_back(std::to_string(e.type) + " " + head->DeviceID + " " + head->DeviceType +
                                (e.device ? " device" : " none"));
        });
        bus->Subscribe<AmbixDeviceClearPlanEvent>([this](const AmbixDeviceClearPlanEvent& e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cleared.push_back(e.deviceId);
        });
    }

    // The base goes first, so the controllers still answer while it tears down; only then are the
    // current and the earlier ones destroyed.
    void TearDown() override
    {
        NodolinkBusFixture::TearDown();
        m_controller.reset();
        m_earlier.clear();
    }

    // Starts a controller with these devices and adds it as a kind-2 record.
    // An earlier controller keeps running (and its port taken): a new one on
    // the port an earlier record names would be refused as that record's twin.
    long long AddController(std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices())
    {
        if (m_controller)
            m_earlier.push_back(std::move(m_controller));
        m_controller = std::make_unique<AmbixSim::FakeController>(std::move(devices));
        EXPECT_TRUE(m_controller->Start());
        return AddStartedController();
    }

    // Adds m_controller, already started, as a kind-2 record, logged in.
    long long AddStartedController()
    {
        const int port = m_controller->Port();
        // The wait ends with the first organisation event for this record. The space closing the
        // prefix matters: "org u1 " does not match an event of record 12.
        const long long uniqueId =
            AddDeviceAndWait("127.0.0.1", port, "", "", DEVICE_KIND_AMBIX, kWaitMs,
                             [](long long id, const std::vector<std::string>& events) {
                                 const std::string prefix = "org u" + std::to_string(id) + " ";
                                 return std::any_of(events.begin(), events.end(), [&](const std::string& t) {
                                     return t.compare(0, prefix.size(), prefix) == 0;
                                 });
                             });
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. Callers therefore check the returned id themselves before they go on.
        EXPECT_GT(uniqueId, 0) << "no record was added for 127.0.0.1:" << port;
        if (uniqueId > 0) {
            EXPECT_TRUE(Record(uniqueId).online) << "the login to 127.0.0.1:" << port << " failed";
        }
        return uniqueId;
    }

    // Returns a copy made under the lock, as Notices and Cleared do, so a test can index the
    // result while handlers go on appending. Each call takes a new copy, which may be longer than
    // the last.
    std::vector<std::vector<AmbixDeviceInfo>> Lists()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lists;
    }
    std::vector<std::string> Notices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_notices;
    }
    std::vector<long> Cleared()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cleared;
    }

    // Polls the condition about once a millisecond, for at most kWaitMs rounds, and asks once more
    // after the last sleep so that a late success still counts. The caller must not hold m_mutex:
    // the conditions call accessors that lock it, and it is not recursive.
    template <class F>
    bool Eventually(F condition)
    {
        for (int i = 0; i < kWaitMs; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    std::unique_ptr<AmbixSim::FakeController> m_controller;
    // Controllers replaced by a later AddController. They keep running, and keep their ports,
    // until TearDown.
    std::vector<std::unique_ptr<AmbixSim::FakeController>> m_earlier;
    std::mutex m_mutex;
    std::vector<std::vector<AmbixDeviceInfo>> m_lists;
    std::vector<std::string> m_notices;
    std::vector<long> m_cleared;
};

// Follows one login through its results: the stored record, the update event, the published device
// list and the subscription at the controller.
TEST_F(AmbixBus, ALoginPublishesTheDeviceListAndAnOnlineIntelligenceRecord)
{
    const long long uniqueId = AddController();
    ASSERT_GT(uniqueId, 0);
    const tagOrgDevice record = Record(uniqueId);
    EXPECT_TRUE(record.online);
    EXPECT_EQ(record.deviceType, DEVICE_TYPE_INTELLIGENCE);
    EXPECT_EQ(record.deviceKind, DEVICE_KIND_AMBIX);
    EXPECT_GE(record.deviceId, 0x30000000LL);

    const auto texts = m_events->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ambix-updated H1"), texts.end());

    const auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 6u);
    EXPECT_STREQ(lists[0][0].ID, "lamp-1");
    EXPECT_STREQ(lists[0][0].name, "Ceiling lamp");
    EXPECT_STREQ(lists[0][5].type, "AudioProcessor");
    EXPECT_STREQ(lists[0][0].IP, "127.0.0.1");
    // Every list entry checked here belongs to the controller: its deviceId is the handle of the
    // controller's record, narrowed to 32 bits, and not a number of the lamp itself.
    EXPECT_EQ(lists[0][0].deviceId, static_cast<std::int32_t>(record.deviceId));
    EXPECT_EQ(lists[0][0].bOnline, 0);
    EXPECT_EQ(lists[0][0].bBind, 0);
    EXPECT_EQ(m_controller->Subscribers(), 1) << "the device subscribed to notifications";
}

// A refused subscription leaves the login in place, and the log names the
// controller whose notifications will not come.
TEST_F(AmbixBus, ARefusedSubscriptionIsLoggedWithTheControllersAddress)
{
    m_controller = std::make_unique<AmbixSim::FakeController>(AmbixSim::DefaultDevices());
    ASSERT_TRUE(m_controller->Start());
    // The fault must be in place before the record is added, because subscribing is part of the
    // login. That is why this test starts the controller itself instead of calling AddController.
    m_controller->FailNextAnswers(1, 500, "Subscribe");
    TestSupport::ProgramLogLines log;
    const long long uniqueId = AddStartedController();
    ASSERT_GT(uniqueId, 0);
    EXPECT_TRUE(Record(uniqueId).online);
    const std::string text = log.Text();
    EXPECT_NE(text.find("[127.0.0.1:" + std::to_string(m_controller->Port()) + "] SubscribeEvent failed\n"),
              std::string::npos)
        << text;
}

TEST_F(AmbixBus, EmptyListsAndLongNames)
{
    std::vector<AmbixSim::SimDevice> devices(1);
    devices[0].id = "lamp-1";
    devices[0].type = "CommLight";
    devices[0].name = "Deckenleuchte Saal Nord, Tisch über Tor"; // 40 bytes, "ü" in bytes 31 and 32
    ASSERT_EQ(devices[0].name.size(), 40u);
    ASSERT_GT(AddController(devices), 0);
    ASSERT_EQ(Lists().size(), 1u);
    ASSERT_EQ(Lists()[0].size(), 1u);
    // The expected text is the 31 bytes in front of the "ü", trailing space included. The letter
    // takes two bytes, so a cut one byte later would leave half a character behind.
    EXPECT_STREQ(Lists()[0][0].name, "Deckenleuchte Saal Nord, Tisch ") << "cut to 31 bytes or less";

    // The first controller goes on running, and its list stays recorded, so the empty list of the
    // second is found at index 1.
    ASSERT_GT(AddController({}), 0);
    ASSERT_EQ(Lists().size(), 2u);
    EXPECT_TRUE(Lists()[1].empty()) << "a controller without devices publishes an empty list";
}

// Sends one request through each control slot of the device and then reads the fake controller's
// state to see that it arrived. The steps build on each other: the status query and the scene rely
// on what earlier requests set.
TEST_F(AmbixBus, TheControllerSlotsForwardToTheLibrary)
{
    const long long uniqueId = AddController();
    ASSERT_GT(uniqueId, 0);
    const long handle = static_cast<long>(Record(uniqueId).deviceId);
    std::shared_ptr<IDevice> device = m_proxy->FindDevice(handle).lock();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetDeviceId(), handle);
    EXPECT_EQ(device->GetDeviceClass(), DEVICE_CLASS_AMBIX);
    EXPECT_STREQ(device->GetIP(), "127.0.0.1");

    ControlOrdinaryLamp lamp = {};
    std::strcpy(lamp.DeviceID, "lamp-1");
    std::strcpy(lamp.DeviceType, "CommLight");
    lamp.On = 1;
    EXPECT_EQ(device->ControlOrdinaryLamp(&lamp), 0);
    ControlDimmingLamp dimmer = {};
    std::strcpy(dimmer.DeviceID, "dimmer-1");
    dimmer.Bright = {true, 80};
    EXPECT_EQ(device->ControlDimmingLamp(&dimmer), 0);
    ControlCurtains curtain = {};
    std::strcpy(curtain.DeviceID, "curtain-1");
    curtain.Action = {true, 0};
    EXPECT_EQ(device->ControlCurtains(&curtain), 0);
    ControlAirConditioning air = {};
    std::strcpy(air.DeviceID, "aircon-1");
    air.Temperature = {true, 19};
    EXPECT_EQ(device->ControlAirConditioning(&air), 0);
    ControlBGM bgm = {};
    std::strcpy(bgm.DeviceID, "audio-1");
    bgm.Mute = {true, 1};
    EXPECT_EQ(device->ControlBGM(&bgm), 0);

    AmbixSim::SimDevice state;
    ASSERT_TRUE(m_controller->Find("dimmer-1", &state));
    EXPECT_EQ(state.bright, 80);
    ASSERT_TRUE(m_controller->Find("curtain-1", &state));
    EXPECT_EQ(state.shading, 0);
    ASSERT_TRUE(m_controller->Find("audio-1", &state));
    EXPECT_EQ(state.mute, 1);

    // The slot takes a pointer to the common head, but the buffer behind it must be the full
    // structure that fits the type in the key, here air conditioning. The 19 expected back was set
    // by the control request above.
    ControlAirConditioning out = {};
    tagAMBIX_DEVICE_ID key = {"aircon-1", "AirCondition"};
    ASSERT_EQ(device->GetDeviceStatusByID(&key, reinterpret_cast<tagAmbixBaseControl*>(&out)), 0);
    EXPECT_EQ(out.Temperature.Value, 19);

    auto mode = std::make_unique<tagAmbixSceneMode>();
    // Zeroing leaves every scene and lamp entry empty except the few fields filled in below. The
    // lamp's entry thus keeps its state at zero, which is what later switches it off.
    std::memset(mode.get(), 0, sizeof *mode);
    mode->Mode = "New";
    std::strcpy(mode->Scenes[0].Name, "Evening");
    std::strcpy(mode->Scenes[0].CommLight[0].DeviceID, "lamp-1");
    ASSERT_EQ(device->ManagerSceneMode(mode.get()), 0);
    // Read only after ManagerSceneMode has succeeded, since the zeroed structure held no ID
    // before. The structure has to stay alive until ControlSceneMode has used the text.
    const char* sceneId = mode->Scenes[0].ID;
    EXPECT_EQ(device->ControlSceneMode(&sceneId), 0);
    ASSERT_TRUE(m_controller->Find("lamp-1", &state));
    EXPECT_EQ(state.on, 0) << "the scene switched the lamp off again";

    lamp.On = 1;
    // The same lamp request returned 0 at the start of this test, so the -1 now comes from the
    // controller's changed answer and not from the request.
    m_controller->SetControlResult(0);
    EXPECT_EQ(device->ControlOrdinaryLamp(&lamp), -1) << "the controller's refusal is a failure";
}

// One message that names two devices must give two events, in the order of the message. The test
// waits for both before it looks at either, as they arrive some time after Notify.
TEST_F(AmbixBus, NotificationsArePublishedAsEventData)
{
    ASSERT_GT(AddController(), 0);
    m_controller->Notify("<content><Device><DeviceType>Curtain</DeviceType><DeviceID>curtain-1</DeviceID>"
                         "<Shading>10</Shading></Device><Device><DeviceType>EnvironmentMonitor</DeviceType>"
                         "<DeviceID>env-1</DeviceID></Device></content>");
    ASSERT_TRUE(Eventually([&] { return Notices().size() == 2; }));
    EXPECT_EQ(Notices()[0], "2 curtain-1 Curtain device");
    EXPECT_EQ(Notices()[1], "4 env-1 EnvironmentMonitor device");
}

// A controller that reports its state the moment a client subscribes, before
// it answers the subscription: the notice reaches the bus.
TEST_F(AmbixBus, ANotificationRightAfterSubscribingIsNotLost)
{
    // Set up by hand because the notice must be arranged before the login; AddController would
    // start the controller and log in at one go.
    m_controller = std::make_unique<AmbixSim::FakeController>();
    m_controller->NotifyOnSubscribe("<content><Device><DeviceType>Curtain</DeviceType><DeviceID>curtain-1</DeviceID>"
                                    "<Shading>30</Shading></Device></content>");
    ASSERT_TRUE(m_controller->Start());
    ASSERT_GT(AddStartedController(), 0);
    ASSERT_TRUE(Eventually([&] { return !Notices().empty(); }));
    EXPECT_EQ(Notices()[0], "2 curtain-1 Curtain device");
}

// Cuts off a logged-in controller and checks the order of events: first the offline record, then
// the disconnect, and the clear-plan event with the handle. At the time scale of 0.1, silence is
// noticed after about 6 s, within the 10 s that kWaitMs allows at least.
TEST_F(AmbixBus, ASilentControllerGoesOffline)
{
    const long long uniqueId = AddController();
    ASSERT_GT(uniqueId, 0);
    // Handle and device pointer are fetched while the session lives. Afterwards the device reports
    // 0 as its id, and the clear-plan event could not be compared with anything.
    const long handle = static_cast<long>(Record(uniqueId).deviceId);
    std::shared_ptr<IDevice> device = Device(uniqueId);
    ASSERT_TRUE(device);
    // Marks the end of the events recorded so far, so that those of the login are left out of the
    // search below.
    const std::size_t from = m_events->Snapshot().size();
    m_controller->SetFault(AmbixSim::Fault::Silence);
    const std::string disconnect = "disconnect 127.0.0.1:" + std::to_string(m_controller->Port());
    ASSERT_TRUE(m_events->WaitForText(disconnect, kWaitMs));
    const auto texts = m_events->Texts(from);
    const auto offline = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) {
        return t.compare(0, ("org u" + std::to_string(uniqueId) + " on=0").size(),
                         "org u" + std::to_string(uniqueId) + " on=0") == 0;
    });
    EXPECT_NE(offline, texts.end()) << "the offline record comes first";
    EXPECT_LT(offline - texts.begin(), std::find(texts.begin(), texts.end(), disconnect) - texts.begin());
    ASSERT_TRUE(Eventually([&] { return !Cleared().empty(); }));
    EXPECT_EQ(Cleared()[0], handle);
    EXPECT_FALSE(Record(uniqueId).online);
    // The library forgot the session: so did the device, and a logout has
    // nothing left to end.
    EXPECT_FALSE(device->IsOnline());
    EXPECT_EQ(device->GetDeviceId(), 0);
    EXPECT_TRUE(m_proxy->LogoutDevice(uniqueId));
}

// Ends one session by logging out and another by deleting its record without a logout first; in
// both cases the controller must see its connection close.
TEST_F(AmbixBus, LogoutAndDeleteEndTheSession)
{
    const long long uniqueId = AddController();
    ASSERT_GT(uniqueId, 0);
    const long handle = static_cast<long>(Record(uniqueId).deviceId);
    std::shared_ptr<IDevice> device = Device(uniqueId);
    ASSERT_TRUE(device);
    ASSERT_TRUE(m_proxy->LogoutDevice(uniqueId));
    EXPECT_EQ(device->GetDeviceId(), 0);
    ASSERT_TRUE(Eventually([&] { return !Cleared().empty(); }));
    EXPECT_EQ(Cleared()[0], handle) << "the clear-plan event carries the old handle";
    EXPECT_TRUE(Eventually([&] { return m_controller->Connections() == 0; }));
    ControlOrdinaryLamp lamp = {};
    EXPECT_EQ(device->ControlOrdinaryLamp(&lamp), -1);
    device.reset();

    // This replaces m_controller, so the connection count checked at the end is that of the second
    // controller.
    const long long second = AddController();
    ASSERT_GT(second, 0);
    ASSERT_TRUE(m_proxy->DeleteDevice(second));
    EXPECT_TRUE(m_events->WaitForPrefix("ambix-deleted ", 0, kWaitMs));
    EXPECT_TRUE(Eventually([&] { return m_controller->Connections() == 0; }));
}

} // namespace
