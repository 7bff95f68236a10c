// A login that is still under way when the operator changes the device or asks
// for another login: the record keeps what the operator entered, the device
// holds exactly one session, and no page hears of a session opened with what
// the record no longer says.

#include "NodolinkFixture.h"

#include <simworld/SimControl.h>

#include <string>
#include <vector>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

const char* kRacedDecoderId = "10.1.0.1:37777";

struct LoginRaceCase {
    const char* what;
    bool update;                     // UpdateDevice with a new name and account during the login
    bool secondLogin;                // LoginDeviceAsync during the login
    std::vector<std::string> events; // every device event but channel updates, in order
};

void PrintTo(const LoginRaceCase& c, std::ostream* os)
{
    *os << c.what;
}

class LoginRaceTest : public NodolinkFixture, public ::testing::WithParamInterface<LoginRaceCase> {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [{\"ip\": \"10.1.0.1\", \"port\": 37777, \"name\": \"Wall decoder\", \"channels\": 4, "
               "\"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}, "
               "{\"name\": \"operator\", \"password\": \"operator456\"}]}], \"platforms\": []}";
    }
};

TEST_P(LoginRaceTest, RecordKeepsTheOperatorsValuesAndTheDeviceOneSession)
{
    const LoginRaceCase& c = GetParam();
    // The first login stands still in the device SDK while the test acts.
    SimControl::holdCalls("VQNET_Login", false, kRacedDecoderId);
    ASSERT_TRUE(m_proxy->AddDevice("Wall decoder", "10.1.0.1", 37777, "admin", "admin123", 1));
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_Login", 1, kEventTimeoutMs));
    if (c.update) {
        EXPECT_EQ(m_proxy->UpdateDevice("Renamed decoder", "10.1.0.1", 37777, "operator", "operator456", 1, 1), 1);
    }
    if (c.secondLogin) {
        EXPECT_TRUE(m_proxy->LoginDeviceAsync(1));
    }
    SimControl::releaseCalls("VQNET_Login");
    m_bus->GetTaskPool()->Wait(0);
    ASSERT_TRUE(m_events->WaitForText("channels H1 u1", kEventTimeoutMs));

    const tagOrgDevice record = Record(1);
    EXPECT_TRUE(record.online);
    EXPECT_EQ(record.name, c.update ? "Renamed decoder" : "Wall decoder");
    EXPECT_EQ(record.user, c.update ? "operator" : "admin");
    EXPECT_EQ(record.password, c.update ? "operator456" : "admin123");
    EXPECT_EQ(SimControl::sessionCount(kRacedDecoderId), 1);
    const std::shared_ptr<IDevice> device = Device(1);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(std::string(device->GetUser()), record.user);
    EXPECT_EQ(device->GetDeviceId(), record.deviceId);
    EXPECT_TRUE(SimControl::sessionConnected(static_cast<long>(record.deviceId)));

    int channelEvents = 0;
    EXPECT_EQ(TextsWithoutChannels(m_events->Snapshot(), &channelEvents), c.events);
    EXPECT_EQ(channelEvents, 1);

    // The one session is the one a logout closes.
    EXPECT_TRUE(m_proxy->LogoutDevice(1));
    EXPECT_EQ(SimControl::sessionCount(kRacedDecoderId), 0);
}

const std::vector<std::string> kAddedThenOnline = {"org u1 on=0 upd=0 id=-1 err=0", "updated H1",
                                                   "org u1 on=1 upd=1 id=H1 err=0"};
// The session the first login opened with the old account is closed unseen.
const std::vector<std::string> kAddedUpdatedThenOnline = {
    "org u1 on=0 upd=0 id=-1 err=0", "org u1 on=0 upd=1 id=-1 err=0", "updated H1", "org u1 on=1 upd=1 id=H1 err=0"};

INSTANTIATE_TEST_SUITE_P(Cases, LoginRaceTest,
                         ::testing::Values(LoginRaceCase{"updateDuringLogin", true, false, kAddedUpdatedThenOnline},
                                           LoginRaceCase{"secondLoginDuringLogin", false, true, kAddedThenOnline},
                                           LoginRaceCase{"updateThenSecondLogin", true, true, kAddedUpdatedThenOnline}),
                         [](const ::testing::TestParamInfo<LoginRaceCase>& info) {
                             return std::string(info.param.what);
                         });

} // namespace
