// Matrices (class 8) and video-wall controllers (class 9): cameras as
// channel objects, remote-device names matched by address, port and
// protocol, the video-input directory and the "VideoInputGroup" groups.

#include "NodolinkFixture.h"

#include <simworld/SimControl.h>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

// The data is built around edge cases. r1 and r2 share address and port and differ in protocol, so
// a match by address alone would mix up their names. r3 is disabled and gives no VideoInputs. The
// Lobby group names a device r9 that is not in the list, one group has no members, and "Floor 2"
// has neither channels nor directories.
const char* kWallDecoder =
    "\"channels\": 2, \"channelTitles\": [\"In A\", \"In B\"],"
    "\"remoteOnline\": {\"r1\": false},"
    "\"configs\": {"
    "  \"RemoteDevice\": ["
    "    {\"Id\": \"r1\", \"Enable\": true, \"Address\": \"10.5.0.9\", \"Port\": 37777, \"Protocol\": \"Onvif\","
    "     \"Name\": \"Onvif cam\", \"VideoInputs\": 1, \"UserName\": \"u\", \"Password\": \"p\"},"
    "    {\"Id\": \"r2\", \"Enable\": true, \"Address\": \"10.5.0.9\", \"Port\": 37777, \"Protocol\": \"General\","
    "     \"Name\": \"General box\", \"VideoInputs\": 2, \"Usage\": 2},"
    "    {\"Id\": \"r3\", \"Enable\": false, \"Address\": \"10.5.0.10\", \"Port\": 80, \"Protocol\": \"Private\","
    "     \"Name\": \"Other\"}],"
    "  \"VideoInputGroup\": ["
    "    {\"Name\": \"Lobby\", \"Members\": [{\"Device\": \"Local\", \"Channel\": 1},"
    "                                         {\"Device\": \"r2\", \"Channel\": 1},"
    "                                         {\"Device\": \"r9\", \"Channel\": 0}]},"
    "    {\"Name\": \"Empty\", \"Members\": []}]"
    "},"
    "\"videoInDirectory\": {"
    "  \"channels\": [{\"name\": \"Top input\", \"device\": \"Local\", \"channel\": 0}],"
    "  \"directories\": ["
    "    {\"name\": \"Floor 1\", \"channels\": [{\"name\": \"Door\", \"device\": \"r1\", \"channel\": 0}],"
    "     \"directories\": [{\"name\": \"Room 101\","
    "                        \"channels\": [{\"name\": \"Desk\", \"device\": \"r2\", \"channel\": 1}]}]},"
    "    {\"name\": \"Floor 2\"}]"
    "}";

// What one channel object must report. The id counts through all cameras of the wall device, while
// channelNo starts again at 0 on each remote device: "General box 2" has id 4 but channelNo 1.
struct CameraExpectation {
    int id;
    const char* name;
    bool local;   // flag2
    bool enabled; // flag1
    bool usage2;  // flag3
    int channelNo;
    // Local inputs have no remote device behind them, so they report an empty address and port -1.
    const char* deviceIp;
    int devicePort;
    const char* deviceName;
    // Not always the configured text: r3 is set up with "Private" and is expected to return an
    // empty string.
    const char* protocol; // GetText
};

// Ids follow the configuration order: two local inputs, one for r1, two for r2 and one for r3,
// which makes six. The name gets a number only where a device has several inputs, so r2 gives
// "General box 1" and "General box 2" while its device name stays "General box".
const CameraExpectation kCameras[] = {
    {0, "In A", true, true, false, 0, "", -1, "", ""},
    {1, "In B", true, true, false, 1, "", -1, "", ""},
    {2, "Onvif cam", false, true, false, 0, "10.5.0.9", 37777, "Onvif cam", "Onvif"},
    {3, "General box 1", false, true, true, 0, "10.5.0.9", 37777, "General box", "General"},
    {4, "General box 2", false, true, true, 1, "10.5.0.9", 37777, "General box", "General"},
    {5, "Other", false, false, false, 0, "10.5.0.10", 80, "Other", ""},
};

// The fields are name, device key, channel number, index and remote flag. "Desk|r2|1|4|1" is
// channel 1 of r2, which is camera 4, and remote.
std::string Describe(const tagOrgChannel& c)
{
    return c.name + "|" + c.deviceKey + "|" + std::to_string(c.channelNo) + "|" + std::to_string(c.index) + "|" +
           std::to_string(c.isRemote);
}

// The parameter is the vendor code, so both device classes are held to the same cameras and trees.
class WallTreeTest : public NodolinkFixture, public ::testing::WithParamInterface<int> {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [" +
               DecoderJson("10.4.0.1", 37777, "\"vendorType\": " + std::to_string(GetParam()) + ", " + kWallDecoder) +
               "]}";
    }
};

// The cameras are checked before the trees, because the index in a tree entry refers to the camera
// ids confirmed there.
TEST_P(WallTreeTest, CamerasAndTrees)
{
    const long long uid = AddAndWait("10.4.0.1", 37777, 1);
    std::shared_ptr<IDevice> device = Device(uid);
    ASSERT_TRUE(device);
    // Vendor code 41 maps to class 8 and 47 to class 9.
    EXPECT_EQ(device->GetDeviceClass(), GetParam() == 41 ? 8 : 9);

    EXPECT_EQ(device->GetVideoInChannelIds(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (const CameraExpectation& e : kCameras) {
        SCOPED_TRACE("camera " + std::to_string(e.id));
        // The cast gives a null pointer if the channel is of another type, and the assertion then
        // stops the test before it is used.
        auto channel = std::dynamic_pointer_cast<IChannelVideoIn>(device->GetChannel(e.id));
        ASSERT_TRUE(channel);
        EXPECT_STREQ(channel->GetName(), e.name);
        EXPECT_EQ(channel->GetFlag2(), e.local);
        EXPECT_EQ(channel->GetFlag(), e.enabled);
        EXPECT_EQ(channel->GetFlag3(), e.usage2);
        // Set for all cameras, including the disabled one, unlike GetFlag.
        EXPECT_TRUE(channel->GetFlag4());
        EXPECT_EQ(channel->GetChannelNo(), e.channelNo);
        EXPECT_STREQ(channel->GetDeviceIP(), e.deviceIp);
        EXPECT_EQ(channel->GetDevicePort(), e.devicePort);
        EXPECT_STREQ(channel->GetDeviceName(), e.deviceName);
        EXPECT_STREQ(channel->GetText(), e.protocol);
    }

    // Kept in a local variable because the references below point into it.
    const tagOrgGroup tree = device->GetGroupTree();
    // The order is fixed: the video-input directory comes first and the input groups second. An
    // assertion is needed, as both are accessed by index.
    ASSERT_EQ(tree.subGroups.size(), 2u);
    const tagOrgGroup& dir = tree.subGroups[0];
    EXPECT_EQ(dir.code, ".");
    ASSERT_EQ(dir.channels.size(), 1u);
    EXPECT_EQ(Describe(dir.channels[0]), "Top input|Local|0|0|0");
    ASSERT_EQ(dir.subGroups.size(), 2u);
    EXPECT_EQ(dir.subGroups[0].name, "Floor 1");
    // A code is the path of positions from the root. The root's own "." is not repeated in it, and
    // each level adds its part, so Room 101 gets ".SubDirectorys[0].SubDirectorys[0]".
    EXPECT_EQ(dir.subGroups[0].code, ".SubDirectorys[0]");
    ASSERT_EQ(dir.subGroups[0].channels.size(), 1u);
    // Channel 0 of r1 is camera 2. The entry keeps the directory's name, "Door", and not the
    // camera's name, "Onvif cam".
    EXPECT_EQ(Describe(dir.subGroups[0].channels[0]), "Door|r1|0|2|1");
    ASSERT_EQ(dir.subGroups[0].subGroups.size(), 1u);
    const tagOrgGroup& room = dir.subGroups[0].subGroups[0];
    EXPECT_EQ(room.name, "Room 101");
    EXPECT_EQ(room.code, ".SubDirectorys[0].SubDirectorys[0]");
    ASSERT_EQ(room.channels.size(), 1u);
    EXPECT_EQ(Describe(room.channels[0]), "Desk|r2|1|4|1");
    // A directory without channels still appears and still counts for the position in the code.
    EXPECT_EQ(dir.subGroups[1].name, "Floor 2");
    EXPECT_EQ(dir.subGroups[1].code, ".SubDirectorys[1]");
    EXPECT_TRUE(dir.subGroups[1].channels.empty());

    const tagOrgGroup& inputs = tree.subGroups[1];
    ASSERT_EQ(inputs.subGroups.size(), 2u);
    const tagOrgGroup& lobby = inputs.subGroups[0];
    EXPECT_EQ(lobby.name, "Lobby");
    ASSERT_EQ(lobby.channels.size(), 3u);
    // Group members carry no name of their own, so it is taken from the camera found by device and
    // channel.
    EXPECT_EQ(Describe(lobby.channels[0]), "In B|Local|1|1|0");
    EXPECT_EQ(Describe(lobby.channels[1]), "General box 2|r2|1|4|1");
    // A member whose device is unknown is kept, with an empty name and index -1. Code that uses
    // the index must check for this.
    EXPECT_EQ(Describe(lobby.channels[2]), "|r9|0|-1|1");
    EXPECT_EQ(inputs.subGroups[1].name, "Empty");
    EXPECT_TRUE(inputs.subGroups[1].channels.empty());

    // Remote-device states, first matching device in id order.
    EXPECT_FALSE(device->GetRemoteChannelState("10.5.0.9", 37777));
    // r3 is not listed under remoteOnline and so counts as online, although it is disabled. The
    // address in the next line belongs to no remote device and gives true as well. The check above
    // is false because r1, the first match for that address and port, is listed as offline.
    EXPECT_TRUE(device->GetRemoteChannelState("10.5.0.10", 80));
    EXPECT_TRUE(device->GetRemoteChannelState("10.5.0.99", 37777));
}

// Adds the device directly instead of using AddAndWait, since it has to look at the tree between
// the online event and the channels event.
TEST_P(WallTreeTest, TreeIsEmptyWhileRebuilt)
{
    // Slow directory answers keep the channel worker busy for a while
    // (four queries of 200 ms each at this time scale).
    SimControl::setTimeScale(0.01);
    // Must be in place before the device is added. The world has four directories: the root, Floor
    // 1, Room 101 and Floor 2. At 20000 * 0.01 = 200 ms each, the tree stays unfinished for about
    // 800 ms.
    SimControl::delayCall("VQNET_QueryVideoInDirectory", 20000, -1, "10.4.0.1:37777");
    ASSERT_TRUE(m_proxy->AddDevice("wall", "10.4.0.1", 37777, "admin", "admin123", 1));
    // The record is already online here while its channels are still being read. The exact text
    // relies on this being the first record and the first login.
    ASSERT_TRUE(m_events->WaitForText("org u1 on=1 upd=1 id=H1 err=0", kEventTimeoutMs));
    std::shared_ptr<IDevice> device = Device(1);
    ASSERT_TRUE(device);
    // Has to run within the delay set above; if the worker had already finished, the tree would
    // hold its two groups.
    const tagOrgGroup during = device->GetGroupTree();
    EXPECT_TRUE(during.subGroups.empty());
    // After this event the tree is complete, so readers should wait for it before using the
    // groups.
    ASSERT_TRUE(m_events->WaitForText("channels H1 u1", kEventTimeoutMs));
    EXPECT_EQ(device->GetGroupTree().subGroups.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Classes, WallTreeTest, ::testing::Values(41, 47),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives the two vendor codes readable test names; a new code in the
                             // list needs its own name here, as names must be unique.
                             return info.param == 41 ? std::string("Matrix") : std::string("VideoWallController");
                         });

} // namespace
