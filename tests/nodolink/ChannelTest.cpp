// Channel objects of ordinary network devices: names from the channel
// titles or, when those cannot be read, from the channel-name query, and the
// connection flag from the remote-channel states.

#include "NodolinkFixture.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

// The text has no braces of its own, so a case has to put it inside a "configs" object. Entry 0 of
// the remote channels belongs to r1 and entry 1 to r2; a device with a third channel finds no
// entry for it.
const char* kRemotes =
    "\"RemoteDevice\": [{\"Id\": \"r1\", \"Address\": \"10.5.0.1\", \"Port\": 37777, \"Name\": \"Cam 1\"},"
    "                   {\"Id\": \"r2\", \"Address\": \"10.5.0.2\", \"Port\": 37777, \"Name\": \"Cam 2\"}],"
    "\"RemoteChannel\": [{\"Enable\": true, \"Device\": \"r1\", \"Channel\": 0},"
    "                    {\"Enable\": true, \"Device\": \"r2\", \"Channel\": 0}]";

// One row of the table. The length of names is also the expected channel count, and connected is
// indexed with the same i, so both lists must have equal length.
struct ChannelCase {
    const char* name;
    // DecoderJson puts this after a comma inside the decoder object, so it carries neither a
    // leading comma nor braces.
    std::string decoder;            // extra keys of the decoder object
    bool failTitles;                // the "ChannelTitle" text cannot be read
    std::vector<std::string> names; // channel i has id i and this name
    std::vector<bool> connected;    // flag4 per channel
};

std::vector<ChannelCase> ChannelCases()
{
    // Two rows share a decoder with 4 channels and 2 titles. With readable titles the count stays
    // 4 and the last two names are empty; with failing titles the expected list shrinks to the 2
    // named channels. In RemoteChannelStates r1 is not marked offline, so channel 0 is connected;
    // r2 is set to false and channel 2 has no remote entry, so both expect false.
    return {
        {"TitlesGiveNames",
         "\"vendorType\": 26, \"channels\": 3, \"channelTitles\": [\"Door\", \"Hall\", \"Yard\"]",
         false,
         {"Door", "Hall", "Yard"},
         {false, false, false}},
        {"ZeroChannelsStillGetChannelZero",
         "\"vendorType\": 26, \"channels\": 0, \"channelTitles\": [\"Only\"]",
         false,
         {"Only"},
         {false}},
        {"CountFromLoginNotFromTitles",
         "\"vendorType\": 26, \"channels\": 4, \"channelTitles\": [\"A\", \"B\"]",
         false,
         {"A", "B", "", ""},
         {false, false, false, false}},
        {"UnreadableTitlesFallBackToNameQuery",
         "\"vendorType\": 26, \"channels\": 4, \"channelTitles\": [\"A\", \"B\"]",
         true,
         {"A", "B"},
         {false, false}},
        {"UnknownClassHasNoChannels", "\"vendorType\": 99, \"channels\": 2", false, {}, {}},
        {"RemoteChannelStates",
         std::string("\"vendorType\": 26, \"channels\": 3, \"remoteOnline\": {\"r2\": false}, \"configs\": {") +
             kRemotes + "}",
         false,
         {"Channel 1", "Channel 2", "Channel 3"},
         {true, false, false}},
        {"RecorderWithRemoteChannelsSkipsStates",
         std::string("\"vendorType\": 31, \"channels\": 2, \"configs\": {") + kRemotes + "}",
         false,
         {"Channel 1", "Channel 2"},
         {false, false}},
        {"EncoderSkipsStates",
         std::string("\"vendorType\": 20, \"channels\": 2, \"configs\": {") + kRemotes + "}",
         false,
         {"Channel 1", "Channel 2"},
         {false, false}},
    };
}

// Test names stay readable and stable in the test listing.
void PrintTo(const ChannelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Replaces the fixture's default world by one built from the current row, so the rows can differ
// in vendor type, channel count and configs while the address stays the same.
class ChannelTest : public NodolinkFixture, public ::testing::WithParamInterface<ChannelCase> {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [" + DecoderJson("10.3.0.1", 37777, GetParam().decoder) + "]}";
    }
};

TEST_P(ChannelTest, BuildsChannels)
{
    const ChannelCase& c = GetParam();
    // The failure has to be in place before the device is added, because the channel load starts
    // by itself after the login.
    if (c.failTitles)
        SimControl::failCall("VQNET_GetDevConfig", VQ_ERR_NO_CONFIG, -1, "10.3.0.1:37777");
    // Returns after the channel load has been published, so the checks below can read the channels
    // without waiting again.
    const long long uid = AddAndWait("10.3.0.1", 37777, 0);
    std::shared_ptr<IDevice> device = Device(uid);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->IsOnline());

    // Ids are expected to run from 0 without gaps: three names give 0, 1, 2, and no names give an
    // empty list.
    std::vector<int> expectedIds;
    for (size_t i = 0; i < c.names.size(); ++i)
        expectedIds.push_back(static_cast<int>(i));
    EXPECT_EQ(device->GetVideoInChannelIds(), expectedIds);
    for (size_t i = 0; i < c.names.size(); ++i) {
        std::shared_ptr<IChannel> channel = device->GetChannel(static_cast<int>(i));
        // A missing channel also ends up as a null pointer here, so the one assertion below covers
        // both a missing channel and one of another type.
        auto* videoIn = dynamic_cast<IChannelVideoIn*>(channel.get());
        ASSERT_NE(videoIn, nullptr) << "channel " << i;
        EXPECT_EQ(videoIn->GetKind(), 1);
        EXPECT_STREQ(videoIn->GetName(), c.names[i].c_str());
        EXPECT_EQ(videoIn->GetFlag4(), c.connected[i]) << "channel " << i;
        EXPECT_FALSE(videoIn->GetFlag());
        EXPECT_FALSE(videoIn->GetFlag2());
        EXPECT_EQ(videoIn->GetChannelNo(), -1);
        EXPECT_EQ(videoIn->GetExtra(), -1);
    }
    // The id just past the last one must give no channel; in the row without channels that is id
    // 0.
    EXPECT_FALSE(device->GetChannel(static_cast<int>(c.names.size())));
    EXPECT_TRUE(device->GetGroupTree().subGroups.empty());
    EXPECT_TRUE(device->GetVideoOutChannelIds().empty());
    // Every channel load ends with exactly one update, even without channels.
    int channelEvents = 0;
    // The returned texts are dropped, as just the count matters here.
    TextsWithoutChannels(m_events->Snapshot(), &channelEvents);
    EXPECT_EQ(channelEvents, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ChannelTest, ::testing::ValuesIn(ChannelCases()),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) { return info.param.name; });

class ChannelReloadTest : public NodolinkFixture {};

// Counts how many rebuilds publish when they are asked for one after another and when a second
// request overtakes the first.
TEST_F(ChannelReloadTest, QueryChannelsAgainPublishesOnce)
{
    const long long uid = AddAndWait("10.1.0.1", 37777, 1);
    std::shared_ptr<IDevice> device = Device(uid);
    ASSERT_TRUE(device);
    // Forgets the events of the first load. Otherwise the wait below would find the old "channels
    // H1 u1" and return at once.
    m_events->Take();
    device->QueryChannelsAsync();
    ASSERT_TRUE(m_events->WaitForText("channels H1 u1", kEventTimeoutMs));
    EXPECT_EQ(device->GetVideoInChannelIds().size(), 4u);
    // A restart during a rebuild stops the first worker: it publishes nothing.
    SimControl::delayCall("VQNET_GetDevConfig", 20000, 1, "10.1.0.1:37777");
    m_events->Take();
    // The delay of 20000 simulated ms is about 20 real ms, long enough for the second request to
    // meet the first worker still in its call.
    device->QueryChannelsAsync();
    device->QueryChannelsAsync();
    ASSERT_TRUE(m_events->WaitForText("channels H1 u1", kEventTimeoutMs));
    m_bus->GetTaskPool()->Wait(0);
    device->QueryChannelsAsync(); // joins the last worker
    ASSERT_TRUE(m_events->WaitForCount(2, kEventTimeoutMs));
    int channelEvents = 0;
    TextsWithoutChannels(m_events->Take(), &channelEvents);
    // Three requests, two events: the second and the third publish, the overtaken first does not.
    // A first worker that still published would make it 3.
    EXPECT_EQ(channelEvents, 2);
}

} // namespace
