// A process whose VELMORA_SIM_WORLD names a broken file starts with an empty
// world and a clear error, and keeps working.
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetSdk.h>
#include <zeksdk/ZekSdk.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using velmora::sim::SimControl;

namespace {

// The world is chosen before anything touches it: before the first test.
class ChosenWorld : public ::testing::Environment {
public:
    void SetUp() override { setenv("VELMORA_SIM_WORLD", BROKEN_WORLD_FILE, 1); }
};

::testing::Environment* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new ChosenWorld);

} // namespace

TEST(EnvWorld, BrokenChosenWorldGivesClearErrorAndEmptyWorld)
{
    ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    EXPECT_NE(SimControl::worldSource().find("broken-world.json"), std::string::npos);
    EXPECT_EQ(SimControl::startupError(), "broken-world.json: decoders[1].users[0].password: missing");
    EXPECT_TRUE(SimControl::deviceIds().empty());

    int error = 0;
    EXPECT_EQ(VQNET_Login("10.20.0.1", 37777, "admin", "pw", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_CONNECT);
    VQNET_Cleanup();
}

TEST(EnvWorld, ChosenWorldCanBeReplacedAtRunTime)
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(
        R"({"decoders": [{"ip": "10.20.0.1", "users": [{"name": "admin", "password": "pw"}]}]})", &error))
        << error;
    ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    int code = -1;
    const long handle = VQNET_Login("10.20.0.1", 37777, "admin", "pw", nullptr, &code);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(code, VQ_NOERROR);
    VQNET_Cleanup();
}
