// The fake controller's world file: the keys of a device's starting state,
// and values the controls could not show refused with the place named.

#include "ControllerWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Every test gets a new folder of its own with one world file in it, which Read writes and parses
// in one go; TearDown removes both.
class ControllerWorldFile : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char folder[] = "/tmp/ambix-world-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/world.json";
    }
    void TearDown() override
    {
        // rmdir takes only an empty folder, so the file goes first.
        std::remove(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }
    bool Read(const std::string& devices, std::vector<AmbixSim::ControllerSpec>* specs, std::string* error)
    {
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the parser opens the file. The devices land inside a JSON array: several are
        // parted by commas.
        std::ofstream(m_path) << R"({"controllers": [{"name": "Room", "port": 0, "devices": [)" << devices << "]}]}";
        return AmbixSim::ReadControllerWorld(m_path, specs, error);
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(ControllerWorldFile, VolumeOnlineAndFlapSetADevicesStart)
{
    std::vector<AmbixSim::ControllerSpec> specs;
    std::string error;
    ASSERT_TRUE(Read(R"({"id": "audio-1", "type": "AudioProcessor", "channels": 2, "volume": -44},
                        {"id": "audio-2", "type": "AudioProcessor", "channels": 1},
                        {"id": "lamp-1", "type": "CommLight", "online": false, "flapMs": 3000},
                        {"id": "lamp-2", "type": "CommLight", "online": 0},
                        {"id": "lamp-3", "type": "CommLight"})",
                     &specs, &error))
        << error;
    ASSERT_EQ(specs.size(), 1u);
    const std::vector<AmbixSim::SimDevice>& d = specs[0].devices;
    ASSERT_EQ(d.size(), 5u);
    ASSERT_EQ(d[0].channels.size(), 2u);
    EXPECT_EQ(d[0].channels[0].volume, -44);
    // One volume serves both channels of the device.
    EXPECT_EQ(d[0].channels[1].volume, -44);
    EXPECT_EQ(d[1].channels[0].volume, AmbixSim::kSimStartVolume);
    EXPECT_EQ(d[2].online, 0);
    EXPECT_EQ(d[2].flapMs, 3000);
    // The number 0 counts as false here.
    EXPECT_EQ(d[3].online, 0);
    // lamp-3 gives neither key: it starts online with a flap of 0.
    EXPECT_EQ(d[4].online, 1);
    EXPECT_EQ(d[4].flapMs, 0);
}

TEST_F(ControllerWorldFile, AVolumeOutsideTheDialsRangeOrANegativeFlapIsRefused)
{
    // Each entry holds one bad value: -44 passes as a volume above, 50 and -57 do not.
    for (const char* device : {R"({"id": "a", "type": "AudioProcessor", "channels": 1, "volume": 50})",
                               R"({"id": "a", "type": "AudioProcessor", "channels": 1, "volume": -57})",
                               R"({"id": "a", "type": "CommLight", "flapMs": -1})"}) {
        std::vector<AmbixSim::ControllerSpec> specs;
        std::string error;
        EXPECT_FALSE(Read(device, &specs, &error)) << device;
        // Indexes count from 0, so this names the first device of the first controller.
        EXPECT_NE(error.find("controllers[0].devices[0]"), std::string::npos) << error;
    }
}

} // namespace
