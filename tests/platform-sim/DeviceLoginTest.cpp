// Device SDK login and logout from the world's state; handle ranges.
#include "SimTestSupport.h"

#include <vqnetsdk/VqNetSdk.h>
#include <zeksdk/ZekSdk.h>

#include <cstring>
#include <set>

using simtest::SimControl;

namespace {

// Each test gets a freshly loaded world, so locked accounts, failure counts and dropped links do
// not carry over from one test to the next. Handle numbers do carry on, so tests compare them with
// each other or with their range, not with fixed values.
class DeviceLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::loadSmallWorld();
        // A fatal failure in SetUp keeps the test body from running on an SDK that did not start.
        ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    }
    // This also runs after CallsBeforeInitialisationFail, which has already cleaned up, so
    // cleaning up twice has to work.
    void TearDown() override { VQNET_Cleanup(); }
};

// what becomes the last part of the test's name, so it must be unique among the rows and hold only
// letters, digits and underscores.
struct LoginCase {
    const char* what;
    const char* ip;
    int port;
    const char* user;
    const char* password;
    int error;
};

void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.what;
}

// Every row runs through SetUp on its own, so the wrong password of one row does not count towards
// a lock in another.
class DeviceLoginCases : public DeviceLogin, public ::testing::WithParamInterface<LoginCase> {};

} // namespace

TEST_P(DeviceLoginCases, GivesTheRightCode)
{
    const LoginCase& c = GetParam();
    int error = -1;
    VQ_NET_DEVICEINFO info;
    const long handle = VQNET_Login(c.ip, c.port, c.user, c.password, &info, &error);
    EXPECT_EQ(error, c.error);
    // A refused login reports its code twice, through the error pointer and through
    // VQNET_GetLastError, and both must agree. The handle is then 0, which is why a valid one has
    // to be positive.
    if (c.error == VQ_NOERROR) {
        EXPECT_GT(handle, 0);
    } else {
        EXPECT_EQ(handle, 0);
        EXPECT_EQ(VQNET_GetLastError(), c.error);
    }
}

// A wrong port on a known address gives the same code as an unknown address. The guard account is
// locked from the start, as its row makes just one attempt. The platform row uses an account that
// works through ZEKSDK_Login further down, yet the device SDK finds nothing to connect to there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceLoginCases,
    ::testing::Values(LoginCase{"ok", "10.0.0.1", 37777, "admin", "pw1", VQ_NOERROR},
                      LoginCase{"wrongPassword", "10.0.0.1", 37777, "admin", "nope", VQ_ERR_PASSWORD},
                      LoginCase{"unknownUser", "10.0.0.1", 37777, "nobody", "pw1", VQ_ERR_USER},
                      LoginCase{"unknownAddress", "10.9.9.9", 37777, "admin", "pw1", VQ_ERR_CONNECT},
                      LoginCase{"wrongPort", "10.0.0.1", 37778, "admin", "pw1", VQ_ERR_CONNECT},
                      LoginCase{"lockedAccount", "10.0.0.1", 37777, "guard", "pw2", VQ_ERR_LOCKED},
                      LoginCase{"platformAddress", "10.0.0.50", 443, "system", "pw9", VQ_ERR_CONNECT}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.what); });

TEST_F(DeviceLogin, FillsLoginInformationFromTheDevice)
{
    VQ_NET_DEVICEINFO info;
    // With this filler a byte the login leaves alone reads as 0xEE and not as a plausible zero.
    std::memset(&info, 0xEE, sizeof(info));
    int error = -1;
    ASSERT_GT(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", &info, &error), 0);
    // The record is read by byte offset, not by field name, so the test pins the memory layout a
    // caller receives: the serial number at byte 0 and the counters from byte 48.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "SN-DEC-1");
    EXPECT_EQ(bytes[48], 4);  // alarm inputs
    EXPECT_EQ(bytes[49], 2);  // alarm outputs
    EXPECT_EQ(bytes[51], 26); // vendor device type
    EXPECT_EQ(bytes[52], 3);  // channels
}

TEST_F(DeviceLogin, RepeatedWrongPasswordsLockTheAccount)
{
    int error = 0;
    // The third wrong password is still answered as a wrong password. The lock shows from the
    // fourth attempt on, even though that one brings the right password.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "bad", nullptr, &error), 0);
        EXPECT_EQ(error, VQ_ERR_PASSWORD);
    }
    EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_LOCKED);
    // The right password does not lift the lock. After this control call the very same login
    // succeeds.
    ASSERT_TRUE(SimControl::setAccountLocked("dec", "admin", false));
    EXPECT_GT(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0);
}

TEST_F(DeviceLogin, SuccessResetsTheFailureCount)
{
    int error = 0;
    // Two failures a round stay below the three that lock. If a success did not reset the count,
    // the first bad login of round 1 would be the third failure and that round's good login would
    // be refused.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "bad", nullptr, &error), 0);
        EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "bad", nullptr, &error), 0);
        EXPECT_GT(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0) << "round " << round;
    }
}

TEST_F(DeviceLogin, UnreachableDeviceAndInjectedFailure)
{
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    int error = 0;
    EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_CONNECT);
    // The link is restored first, so that the injected fault is the only thing left that can
    // refuse the next login.
    ASSERT_TRUE(SimControl::setLinkUp("dec", true));

    SimControl::failCall("VQNET_Login", VQ_ERR_BUSY, 1, "dec");
    EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_BUSY);
    EXPECT_GT(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0) << "the fault hits once";
}

TEST_F(DeviceLogin, LateAnswerBeyondTheConnectTimeoutFails)
{
    // The 60000 are simulated milliseconds. The login must give up at its connect timeout, and in
    // real time that may take less than two seconds.
    SimControl::delayCall("VQNET_Login", 60000, 1);
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "time is scaled";
}

TEST_F(DeviceLogin, LogoutEndsTheSession)
{
    const long handle = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(SimControl::sessionCount("dec"), 1);
    EXPECT_EQ(VQNET_Logout(handle), 1);
    EXPECT_EQ(SimControl::sessionCount("dec"), 0);
    // A handle is dead after its logout: a second logout and a query both fail with the same code.
    EXPECT_EQ(VQNET_Logout(handle), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_HANDLE);
    char names[256];
    int count = 0;
    EXPECT_EQ(VQNET_QueryChannelName(handle, names, sizeof(names), &count, 1000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_HANDLE);
}

TEST_F(DeviceLogin, HandlesArePositiveInTheirRangesAndNeverReused)
{
    std::set<long> seen;
    long previous = 0;
    for (int i = 0; i < 50; ++i) {
        const long handle = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
        // Device handles lie from 0x10000000 up to, but not including, 0x20000000, and platform
        // handles in the block above, so a handle of one SDK cannot equal one of the other.
        ASSERT_GE(handle, 0x10000000L);
        ASSERT_LT(handle, 0x20000000L);
        EXPECT_GT(handle, previous);
        EXPECT_TRUE(seen.insert(handle).second);
        previous = handle;
        // Logging out in each round frees the handle, which gives the numbering its chance to hand
        // the same value out again.
        ASSERT_EQ(VQNET_Logout(handle), 1);
    }
    // Search handles come from the same numbering.
    const long search = VQNET_StartSearchDevices([](const VQ_DEVICE_SEARCH_INFO*, void*) {}, nullptr, nullptr);
    EXPECT_GT(search, previous);
    EXPECT_EQ(VQNET_StopSearchDevices(search), 1);
    // The search handle becomes the new lower bound, so the login after the reload is compared
    // with the latest number given out.
    previous = search;
    // A new world does not restart the numbering.
    simtest::loadSmallWorld();
    ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    const long after = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
    EXPECT_GT(after, previous);

    ASSERT_EQ(ZEKSDK_Init(), ZEKSDK_OK);
    ZEKSDK_LOGIN_INFO login;
    std::memset(&login, 0, sizeof(login));
    std::strcpy(login.szUser, "system");
    std::strcpy(login.szPassword, "pw9");
    std::strcpy(login.szIp, "10.0.0.50");
    login.nPort = 443;
    int p1 = 0, p2 = 0;
    ASSERT_EQ(ZEKSDK_Login(&login, &p1), ZEKSDK_OK);
    ASSERT_EQ(ZEKSDK_Logout(p1), ZEKSDK_OK);
    ASSERT_EQ(ZEKSDK_Login(&login, &p2), ZEKSDK_OK);
    // p1 has the lower bound, p2 the upper one, and p2 is above p1, so the three checks together
    // place both handles in the platform range.
    EXPECT_GE(p1, 0x20000000);
    EXPECT_LT(p2, 0x30000000);
    EXPECT_GT(p2, p1);
    ZEKSDK_Cleanup();
}

TEST_F(DeviceLogin, CallsBeforeInitialisationFail)
{
    // Undoes the initialisation made by SetUp. The search has no error pointer, so its refusal can
    // be read only from VQNET_GetLastError.
    VQNET_Cleanup();
    int error = 0;
    EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_NOINIT);
    EXPECT_EQ(VQNET_StartSearchDevices([](const VQ_DEVICE_SEARCH_INFO*, void*) {}, nullptr, nullptr), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NOINIT);
}

TEST_F(DeviceLogin, RejectsNullArguments)
{
    int error = 0;
    // The info pointer is null here as in logins that succeed, so the refusal can only be due to
    // the missing address or, below, the missing password.
    EXPECT_EQ(VQNET_Login(nullptr, 37777, "admin", "pw1", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_INVALID_PARAM);
    EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", nullptr, nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_INVALID_PARAM);
}
