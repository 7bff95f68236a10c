// Device lists and scene modes through the exports.

#include "ControllerFixture.h"

using namespace ClimolinkTest;

namespace {

// Checks how device lists and scene records survive the trip through the exported C calls to the
// fake controller and back. The list tests start a controller with generated lamps, ask for the
// list and compare what was stored in the caller's fixed-size record. The scene tests fill one
// record, send it with a Mode such as "New", "Get", "Modify" or "Delete", and then look both at
// the controller's own scenes and at a second record read back. They build on each other's data:
// the lamp ids and slot values written by the helpers are the literals expected later.
std::vector<AmbixSim::SimDevice> Lamps(int count)
{
    std::vector<AmbixSim::SimDevice> devices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        devices[static_cast<std::size_t>(i)].id = "lamp-" + std::to_string(i);
        devices[static_cast<std::size_t>(i)].name = "Lamp " + std::to_string(i);
        devices[static_cast<std::size_t>(i)].type = "CommLight";
    }
    return devices;
}

struct ListCase {
    int devices;
    int listed;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.devices << " devices";
}

// Each case starts its own controller, so the device count is the only thing that differs between
// runs.
class DeviceLists : public ControllerFixture, public testing::WithParamInterface<ListCase> {};

TEST_P(DeviceLists, StoreWhatFitsWithTheSessionHandle)
{
    StartController(Lamps(GetParam().devices));
    auto list = std::make_unique<tagAmbixDeviceArray>();
    // The fill is not zero, so the case with no devices passes only if the call really writes
    // Count.
    std::memset(list.get(), 0x5a, sizeof *list);
    ASSERT_EQ(AMBIX_API_GetDeviceList(m_handle, "All", list.get()), 0);
    ASSERT_EQ(list->Count, GetParam().listed);
    // With nothing listed the index below would be -1, in front of the array.
    if (GetParam().listed > 0) {
        // Looking at the last stored entry shows which devices were kept: for 205 devices it is
        // Items[202], which must be lamp-202, so the first 203 are stored in order and the last
        // two are dropped.
        const tagAmbixDeviceItem& last = list->Items[GetParam().listed - 1];
        EXPECT_EQ(std::string(last.DeviceID), "lamp-" + std::to_string(GetParam().listed - 1));
        EXPECT_STREQ(last.DeviceType, "CommLight");
        EXPECT_EQ(last.Session, static_cast<std::int32_t>(m_handle));
    }
}

// The pair 203 and 205 brackets the limit: one list that just fills it and one that is two devices
// too long.
INSTANTIATE_TEST_SUITE_P(Table, DeviceLists,
                         testing::Values(ListCase{0, 0}, ListCase{6, 6}, ListCase{203, 203}, ListCase{205, 203}));

TEST_F(ControllerFixture, LongNamesAreCutOnACharacterBoundary)
{
    std::vector<AmbixSim::SimDevice> devices = Lamps(1);
    devices[0].name = "Deckenleuchte Saal Nord, Tisch über Bühne"; // "ü" in bytes 31 and 32
    devices[0].id = std::string(40, 'x');
    StartController(devices);
    auto list = std::make_unique<tagAmbixDeviceArray>();
    ASSERT_EQ(AMBIX_API_GetDeviceList(m_handle, "All", list.get()), 0);
    ASSERT_EQ(list->Count, 1);
    // The 31 bytes in front of the "ü" stay, the trailing space included. Keeping byte 31 without
    // byte 32 would leave half a UTF-8 character at the end.
    EXPECT_STREQ(list->Items[0].DeviceName, "Deckenleuchte Saal Nord, Tisch ");
    // The id is 40 bytes of plain ASCII, so here the length alone decides the cut: 31 characters
    // stay.
    EXPECT_EQ(std::string(list->Items[0].DeviceID), std::string(31, 'x'));
}

// A scene record: eight steps, more than five of them lamps would not fit,
// so five lamps, two curtains and an air conditioner.
tagAmbixSceneMode* NewScene(std::unique_ptr<tagAmbixSceneMode>& holder, const char* name)
{
    // The holder owns the record and the returned pointer only borrows it, so the holder must
    // outlive each use of that pointer.
    holder = std::make_unique<tagAmbixSceneMode>();
    std::memset(holder.get(), 0, sizeof *holder);
    holder->Mode = "New";
    tagAmbixSceneItem& scene = holder->Scenes[0];
    // The copy has no bound, so the name must fit the field together with its terminator.
    std::strcpy(scene.Name, name);
    for (int i = 0; i < 5; ++i) {
        std::snprintf(scene.CommLight[i].DeviceID, sizeof scene.CommLight[i].DeviceID, "lamp-%d", i);
        // On runs 0, 1, 0, 1, 0 and the delay equals the index, so steps that changed places would
        // show: lamp-3 must come back with On 1 and delay 3.
        scene.CommLight[i].On = i % 2;
        scene.CommLight[i].DelayTime = i;
    }
    std::strcpy(scene.Curtain[0].DeviceID, "curtain-1");
    Set(scene.Curtain[0].Action, 1);
    std::strcpy(scene.Curtain[1].DeviceID, "curtain-2");
    Set(scene.Curtain[1].Shading, 40);
    // Slot 2 is used on purpose while 0 and 1 stay empty. Reading back must find this step in slot
    // 0, since positions are not kept, only the order within a type.
    std::strcpy(scene.AirCondition[2].DeviceID, "aircon-1");
    Set(scene.AirCondition[2].On, 1);
    Set(scene.AirCondition[2].Mode, 1);
    Set(scene.AirCondition[2].WindSpeed, 3);
    Set(scene.AirCondition[2].Temperature, 23);
    std::strcpy(scene.AudioProcessor[0].DeviceID, "audio-1");
    Set(scene.AudioProcessor[0].Mute, 1);
    Set(scene.AudioProcessor[0].Channels[0].Volume, 35);
    return holder.get();
}

TEST_F(ControllerFixture, ScenesKeepEveryStepThroughARename)
{
    std::unique_ptr<tagAmbixSceneMode> created;
    tagAmbixSceneMode* mode = NewScene(created, "Meeting");
    ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, mode), 0);
    // The record was zeroed, so an ID here was written into the caller's record by the "New" call.
    ASSERT_STRNE(mode->Scenes[0].ID, "");
    ASSERT_EQ(m_controller->Scenes().size(), 1u);
    // Five lamps, two curtains, one air conditioner and one audio processor make nine steps.
    EXPECT_EQ(m_controller->Scenes()[0].steps.size(), 9u);
    EXPECT_NE(m_controller->Scenes()[0].steps[0].find("lamp-0"), std::string::npos) << "lamps go first";

    auto read = std::make_unique<tagAmbixSceneMode>();
    std::memset(read.get(), 0, sizeof *read);
    read->Mode = "Get";
    ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, read.get()), 0);
    ASSERT_EQ(read->Count, 1);

    // Rename with the steps as read, the way the page does it.
    tagAmbixSceneItem& item = read->Scenes[0];
    EXPECT_STREQ(item.Name, "Meeting");
    EXPECT_STREQ(item.CommLight[4].DeviceID, "lamp-4");
    EXPECT_EQ(item.CommLight[3].On, 1);
    EXPECT_EQ(item.CommLight[3].DelayTime, 3);
    EXPECT_STREQ(item.Curtain[1].DeviceID, "curtain-2");
    EXPECT_TRUE(item.Curtain[0].Action.Set) << "a curtain's Method is read back";
    EXPECT_EQ(item.Curtain[0].Action.Value, 1);
    EXPECT_STREQ(item.AirCondition[0].DeviceID, "aircon-1") << "steps fill the next free slot of their type";
    EXPECT_EQ(item.AirCondition[0].WindSpeed.Value, 3);
    EXPECT_EQ(item.AudioProcessor[0].Channels[0].Volume.Value, 35) << "the audio channel state is read back";

    // A full copy carries the scene's ID and all its steps along, while the original stays
    // unchanged for the comparisons at the end.
    auto rename = std::make_unique<tagAmbixSceneMode>(*read);
    rename->Mode = "Modify";
    // Even with a Count of 0 the first scene is sent, as the new name and the nine steps below
    // show.
    rename->Count = 0;
    std::strcpy(rename->Scenes[0].Name, "Lecture");
    ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, rename.get()), 0);

    const auto scenes = m_controller->Scenes();
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "Lecture");
    EXPECT_EQ(scenes[0].steps.size(), 9u) << "the rename sent every step";
    auto again = std::make_unique<tagAmbixSceneMode>();
    // Zeroing both read records matters for the byte comparisons: unused slots and padding that
    // the call does not write are then equal.
    std::memset(again.get(), 0, sizeof *again);
    again->Mode = "Get";
    ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, again.get()), 0);
    ASSERT_EQ(again->Count, 1);
    EXPECT_EQ(0, std::memcmp(&again->Scenes[0].CommLight, &item.CommLight, sizeof item.CommLight));
    EXPECT_EQ(0, std::memcmp(&again->Scenes[0].Curtain, &item.Curtain, sizeof item.Curtain));
    EXPECT_EQ(0, std::memcmp(&again->Scenes[0].AirCondition, &item.AirCondition, sizeof item.AirCondition));
    EXPECT_EQ(0, std::memcmp(&again->Scenes[0].AudioProcessor, &item.AudioProcessor, sizeof item.AudioProcessor));
}

TEST_F(ControllerFixture, GetStoresSixteenScenesAndRunAppliesTheirSteps)
{
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<tagAmbixSceneMode> holder;
        // The temporary string lives until the end of this statement, which is enough because the
        // name is copied into the record.
        tagAmbixSceneMode* mode = NewScene(holder, ("Plan " + std::to_string(i)).c_str());
        ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, mode), 0);
    }
    auto read = std::make_unique<tagAmbixSceneMode>();
    std::memset(read.get(), 0, sizeof *read);
    read->Mode = "Get";
    ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, read.get()), 0);
    // All 20 scenes were accepted, but the record takes 16. They arrive in creation order, so the
    // last one is "Plan 15" and the plans 16 to 19 are left out.
    EXPECT_EQ(read->Count, 16);
    EXPECT_STREQ(read->Scenes[15].Name, "Plan 15");

    // This points into the record that was read, so that record has to stay alive while the id is
    // used. The call takes the address of the pointer, not the text itself.
    const char* id = read->Scenes[0].ID;
    ASSERT_EQ(AMBIX_API_ControlContextualMode(m_handle, &id), 0);
    AmbixSim::SimDevice air;
    ASSERT_TRUE(m_controller->Find("aircon-1", &air));
    EXPECT_EQ(air.on, 1);
    EXPECT_EQ(air.temperature, 23);
    EXPECT_EQ(air.windSpeed, 3);
    const char* missing = "scene-404";
    EXPECT_EQ(AMBIX_API_ControlContextualMode(m_handle, &missing), -1);

    auto remove = std::make_unique<tagAmbixSceneMode>();
    std::memset(remove.get(), 0, sizeof *remove);
    remove->Mode = "Delete";
    // Only the ID is filled in, which is enough to delete. The controller still holds all 20
    // scenes, so 19 must remain.
    std::strcpy(remove->Scenes[0].ID, read->Scenes[0].ID);
    ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, remove.get()), 0);
    EXPECT_EQ(m_controller->Scenes().size(), 19u);
}

TEST_F(ControllerFixture, ANewSceneWithoutStepsSendsNoScene)
{
    auto mode = std::make_unique<tagAmbixSceneMode>();
    std::memset(mode.get(), 0, sizeof *mode);
    mode->Mode = "New";
    std::strcpy(mode->Scenes[0].Name, "Empty");
    // The login has already left a request in the log; without clearing it the count of one below
    // would not hold.
    m_controller->ClearRequests();
    ASSERT_EQ(AMBIX_API_ManagerContextualMode(m_handle, mode.get()), 0);
    const auto requests = m_controller->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "ConfigSceneMode");
    EXPECT_EQ(requests[0].body.find("<Scene>"), std::string::npos);
}

} // namespace
