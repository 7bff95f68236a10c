// Status notifications from the fake controller to the event callback.

#include "ControllerFixture.h"

#include <mutex>

using namespace ClimolinkTest;

namespace {

// Checks that status notifications sent by the fake controller reach the registered callback with
// the right type, order and field values. The callback copies the interesting fields of each
// record into a flat entry and appends it to a list guarded by a mutex. The tests subscribe, cause
// a change or send a notification by hand, and poll snapshots of that list until the expected
// entries are there. Fields that do not belong to the delivered type keep their starting values.
struct Delivered {
    long handle;
    int type;
    std::string id;
    std::string typeText;
    int on;      // CommLight / LevelLight / AirCondition
    bool onSet;  // LevelLight
    int shading; // Curtain
    int online;  // CommLight
};

// The fixture hands itself to the library as the user pointer, so it must stay alive for as long
// as the callback can run.
class Notifications : public ControllerFixture {
protected:
    // It is static because the export takes a plain function pointer; the fixture comes back
    // through the user argument. Texts are copied into strings here, so nothing kept refers to the
    // record after the call returns.
    static void OnEvent(long handle, int type, void* record, void* user)
    {
        auto* self = static_cast<Notifications*>(user);
        const auto* head = static_cast<const tagAmbixBaseControl*>(record);
        // Online starts at -1, which tells "not a CommLight" apart from a lamp reported as offline
        // with 0.
        Delivered d{handle, type, head->DeviceID, head->DeviceType, 0, false, 0, -1};
        // The type decides which record the pointer really refers to, so each cast stands behind
        // its own type check.
        if (type == AMBIX_COMM_LIGHT) {
            d.on = static_cast<const ControlOrdinaryLamp*>(record)->On;
            d.online = static_cast<const ControlOrdinaryLamp*>(record)->Online;
        }
        if (type == AMBIX_LEVEL_LIGHT) {
            d.on = static_cast<const ControlDimmingLamp*>(record)->On.Value;
            d.onSet = static_cast<const ControlDimmingLamp*>(record)->On.Set;
        }
        if (type == AMBIX_CURTAIN)
            d.shading = static_cast<const ControlCurtains*>(record)->Shading.Value;
        // The record is decoded before the lock is taken, so the lock covers just the shared list.
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_delivered.push_back(d);
    }

    // A failed ASSERT returns from this helper only, and it needs a void function to compile.
    void Subscribe()
    {
        ASSERT_EQ(AMBIX_API_SubscribeEvent(m_handle), 0);
        ASSERT_EQ(AMBIX_API_SetEventCallBack(m_handle, &OnEvent, this), 0);
    }

    // Returns a copy made under the lock, so a test can walk through it while further events
    // arrive. Two calls in a row may give different lists.
    std::vector<Delivered> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_delivered;
    }

    // Guards m_delivered, which the callback fills while the test polls it.
    std::mutex m_mutex;
    std::vector<Delivered> m_delivered;
};

TEST_F(Notifications, AControlIsNotifiedWithItsNewState)
{
    Subscribe();
    auto lamp = Device<ControlDimmingLamp>("dimmer-1", "LevelLight");
    // Zeros are the interesting values here: a value of 0 must not be mistaken for one that was
    // not given.
    Set(lamp.On, 0);
    Set(lamp.Bright, 0);
    ASSERT_EQ(AMBIX_API_ControlDimmingLamp(m_handle, &lamp), 0);
    ASSERT_TRUE(eventually([&] { return Events().size() == 1; }));
    // The list is a temporary, so the entry is copied out of it; a reference would dangle after
    // this line.
    const Delivered d = Events()[0];
    EXPECT_EQ(d.handle, m_handle);
    EXPECT_EQ(d.type, AMBIX_LEVEL_LIGHT);
    EXPECT_EQ(d.id, "dimmer-1");
    EXPECT_EQ(d.typeText, "LevelLight");
    EXPECT_TRUE(d.onSet) << "values read from a notification are set, also when 0";
    EXPECT_EQ(d.on, 0);
}

TEST_F(Notifications, ADeviceTakenOfflineAndOnlineAgainIsNotifiedOnEachChange)
{
    Subscribe();
    // An unknown id is refused and must give no event, since the wait below expects exactly one.
    EXPECT_FALSE(m_controller->SetDeviceOnline("no-such-lamp", false));
    ASSERT_TRUE(m_controller->SetDeviceOnline("lamp-1", false));
    ASSERT_TRUE(eventually([&] { return Events().size() == 1; }));
    EXPECT_EQ(Events()[0].id, "lamp-1");
    EXPECT_EQ(Events()[0].online, 0);
    auto state = Zeroed<ControlOrdinaryLamp>();
    tagAMBIX_DEVICE_ID key = {"lamp-1", "CommLight"};
    ASSERT_EQ(AMBIX_API_GetDeviceStatusByID(m_handle, &key, reinterpret_cast<tagAmbixBaseControl*>(&state)), 0);
    EXPECT_EQ(state.Online, 0) << "a status read says so too";

    ASSERT_TRUE(m_controller->SetDeviceOnline("lamp-1", false)) << "no change: no notification";
    ASSERT_TRUE(m_controller->SetDeviceOnline("lamp-1", true));
    // Waiting for at least two and then asking for exactly two catches a surplus event from the
    // repeated offline call. Such an event would also come before the online one, and
    // Events()[1].online would be 0.
    ASSERT_TRUE(eventually([&] { return Events().size() >= 2; }));
    EXPECT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1].online, 1);
}

TEST_F(Notifications, ADeviceWithAFlapPeriodGoesOfflineAndOnlineInTurn)
{
    std::vector<AmbixSim::SimDevice> devices = AmbixSim::DefaultDevices();
    // This has to be the device with the id "lamp-1", because the search below looks for that id.
    devices[0].flapMs = 40;
    // The new controller is started before subscribing, because the subscription and the callback
    // belong to the handle in use at that moment.
    ASSERT_NO_FATAL_FAILURE(StartController(devices));
    Subscribe();
    const auto seen = [&](int online) {
        for (const Delivered& d : Events())
            if (d.id == "lamp-1" && d.online == online)
                return true;
        return false;
    };
    // Both states have to turn up at some time; neither their order nor the number of changes is
    // checked.
    ASSERT_TRUE(eventually([&] { return seen(0) && seen(1); }, 5000));
}

TEST_F(Notifications, TwoInOneReadAreBothDeliveredInOrder)
{
    Subscribe();
    const std::string first = "NOTIFY\r\nSeq:0\r\n<content><Device><DeviceType>AirCondition</DeviceType>"
                              "<DeviceID>aircon-1</DeviceID><On>1</On></Device><Device><DeviceType>Curtain"
                              "</DeviceType><DeviceID>curtain-1</DeviceID><Shading>25</Shading></Device></content>";
    const std::string second = "NOTIFY\r\nSeq:0\r\n<content><Device><DeviceType>CommLight</DeviceType>"
                               "<DeviceID>lamp-1</DeviceID><On>1</On><Online/></Device></content>";
    // A zero byte ends each message, and both go out in one call, so the reader has to split them.
    // The first carries two devices and the second one, which makes three events.
    m_controller->SendRaw(first + '\0' + second + '\0');
    ASSERT_TRUE(eventually([&] { return Events().size() == 3; }));
    const auto events = Events();
    EXPECT_EQ(events[0].type, AMBIX_AIR_CONDITION);
    EXPECT_EQ(events[1].type, AMBIX_CURTAIN);
    EXPECT_EQ(events[1].shading, 25);
    EXPECT_EQ(events[2].type, AMBIX_COMM_LIGHT);
    EXPECT_EQ(events[2].on, 1);
}

struct BodyCase {
    const char* name;
    const char* body;
    std::vector<int> types; // delivered, in order
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Reuses the callback and the list of the fixture above for a table of message bodies.
class NotificationBodies : public Notifications, public testing::WithParamInterface<BodyCase> {};

TEST_P(NotificationBodies, DeliverTheDevicesUpToTheFirstBadOne)
{
    Subscribe();
    m_controller->Notify(GetParam().body);
    // A marker notification after it shows the first was handled.
    m_controller->Notify("<c><Device><DeviceType>EnvironmentMonitor</DeviceType></Device></c>");
    // Events come in order, so once the marker is last, whatever the body under test delivers is
    // already in the list. For broken bodies it also shows that the session goes on afterwards.
    ASSERT_TRUE(eventually([&] { return !Events().empty() && Events().back().type == AMBIX_ENVIRONMENT_MONITOR; }));
    std::vector<int> types;
    for (const Delivered& d : Events())
        types.push_back(d.type);
    // Takes the marker off again, which leaves the types delivered by the case itself.
    types.pop_back();
    EXPECT_EQ(types, GetParam().types);
}

// A bad device ends its message instead of being skipped: Curtain, Fan, CommLight delivers the
// Curtain alone, although the CommLight after the Fan is well formed. Text that is not XML
// delivers nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationBodies,
    testing::Values(
        BodyCase{"UnknownTypeStopsAfterEarlierOnes",
                 "<c><Device><DeviceType>Curtain</DeviceType></Device><Device><DeviceType>Fan</DeviceType></Device>"
                 "<Device><DeviceType>CommLight</DeviceType></Device></c>",
                 {AMBIX_CURTAIN}},
        BodyCase{"MissingTypeEndsSilently",
                 "<c><Device><DeviceType>AudioProcessor</DeviceType></Device><Device/><Device><DeviceType>"
                 "CommLight</DeviceType></Device></c>",
                 {AMBIX_AUDIO_PROCESSOR}},
        BodyCase{"NoDeviceElement", "<c></c>", {}}, BodyCase{"NotXml", "<<<not xml", {}},
        BodyCase{"EmptyStateElementsLeaveFields",
                 "<c><Device><DeviceType>LevelLight</DeviceType><On></On><Bright/></Device></c>",
                 {AMBIX_LEVEL_LIGHT}}),
    [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST_F(Notifications, NoCallbackNoDeliveryAndUnsubscribedStillDelivered)
{
    Subscribe();
    // A null function takes the callback away while the session stays subscribed.
    ASSERT_EQ(AMBIX_API_SetEventCallBack(m_handle, nullptr, nullptr), 0);
    m_controller->Notify("<c><Device><DeviceType>CommLight</DeviceType></Device></c>");
    auto lamp = Device<ControlOrdinaryLamp>("lamp-1", "CommLight");
    ASSERT_EQ(AMBIX_API_ControlOrdinaryLamp(m_handle, &lamp), 0); // the answer follows the notification
    EXPECT_TRUE(Events().empty());

    ASSERT_EQ(AMBIX_API_SetEventCallBack(m_handle, &OnEvent, this), 0);
    ASSERT_EQ(AMBIX_API_UnsubscribeEvent(m_handle), 0);
    m_controller->SendRaw(std::string("NOTIFY\r\nSeq:0\r\n<c><Device><DeviceType>Curtain</DeviceType></Device></c>") +
                          '\0');
    // Exactly one event also shows that what arrived while no callback was set was not saved up
    // and delivered later.
    EXPECT_TRUE(eventually([&] { return Events().size() == 1; })) << "the library does not filter notifications";
}

} // namespace
