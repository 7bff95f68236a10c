// Login, class from the server type, logout and the identity getters.
#include "PlatFixture.h"

#include "plat/PlatDeviceType.h"

#include <services/devicemgr/DeviceCodes.h>
#include <simworld/SimControl.h>
#include <zeksdk/ZekSdkTypes.h>

using velmora::sim::SimControl;

namespace {

// Three platforms: one of each server type, and a third that accepts only https. The ids nimbra
// and tessaro are also the names under which the simulator counts sessions.
class PlatLoginTest : public PlatFixture {
protected:
    std::string WorldText() override
    {
        return "{\"decoders\": [], \"platforms\": [" + PlatformJson("nimbra", "10.0.0.50", 1, std::string()) + ", " +
               PlatformJson("tessaro", "10.0.0.51", 2, std::string()) + ", " +
               PlatformJson("secure", "10.0.0.52", 1, std::string(), "\"transport\": \"https\"") + "]}";
    }
};

// Runs a whole session per server type on a fresh device: the values before the login, those taken
// from it, and the state after the logout.
TEST_F(PlatLoginTest, ServerTypeGivesClass)
{
    struct Case {
        const char* ip;
        int deviceClass;
    } const cases[] = {
        {"10.0.0.50", DeviceMgr::DEVICE_CLASS_NIMBRA},
        {"10.0.0.51", DeviceMgr::DEVICE_CLASS_TESSARO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        std::unique_ptr<Nodolink::CPlatDevice> device = NewDevice();
        // The class is unknown until a platform has answered, so it is 0 here, while the handle
        // and the port are -1.
        EXPECT_EQ(device->GetDeviceClass(), 0);
        EXPECT_EQ(device->GetDeviceId(), -1);
        EXPECT_EQ(device->GetPort(), -1);
        // Starts at -1, so that a 0 afterwards shows that Login wrote it.
        int error = -1;
        const long handle = device->Login(c.ip, 443, "system", "platform123", nullptr, &error);
        ASSERT_GT(handle, 0);
        EXPECT_GE(handle, 0x20000000L);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(device->GetDeviceClass(), c.deviceClass);
        EXPECT_EQ(device->GetDeviceId(), handle);
        EXPECT_TRUE(device->IsOnline());
        EXPECT_STREQ(device->GetIP(), c.ip);
        EXPECT_EQ(device->GetPort(), 443);
        EXPECT_STREQ(device->GetUser(), "system");
        EXPECT_STREQ(device->GetDeviceModel(), "Orvix");
        EXPECT_EQ(device->GetDecoderAbility().model, "DEFAULT");
        // Counted on the platform's side: the login must open exactly one session there, and the
        // logout must close it instead of only marking the device offline.
        EXPECT_EQ(SimControl::sessionCount(c.deviceClass == DeviceMgr::DEVICE_CLASS_NIMBRA ? "nimbra" : "tessaro"), 1);

        EXPECT_TRUE(device->Logout());
        EXPECT_FALSE(device->IsOnline());
        EXPECT_EQ(SimControl::sessionCount(c.deviceClass == DeviceMgr::DEVICE_CLASS_NIMBRA ? "nimbra" : "tessaro"), 0);
    }
}

// One row reaches the platform with a wrong password, the other uses an address that no platform
// of this world has. Both must leave the device as it was before the login, with a different error
// code for each.
TEST_F(PlatLoginTest, FailedLoginKeepsTheDeviceOffline)
{
    struct Case {
        const char* ip;
        const char* password;
        int error;
    } const cases[] = {
        {"10.0.0.50", "wrong", ZEKSDK_ERR_PASSWORD},
        {"10.0.0.99", "platform123", ZEKSDK_ERR_CONNECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        std::unique_ptr<Nodolink::CPlatDevice> device = NewDevice();
        // Starts at 0, the success value, so the code compared below must come from Login.
        int error = 0;
        EXPECT_EQ(device->Login(c.ip, 443, "system", c.password, nullptr, &error), -1);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(device->GetDeviceId(), -1);
        EXPECT_FALSE(device->IsOnline());
        EXPECT_EQ(device->GetDeviceClass(), 0);
    }
}

// One device object is used for both attempts, which also shows that a failed login does not
// prevent a later one.
TEST_F(PlatLoginTest, HttpsFlagChoosesTheTransportOfTheNextLogin)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = NewDevice();
    EXPECT_EQ(device->SetHttpsEnable(false), 0);
    int error = 0;
    EXPECT_EQ(device->Login("10.0.0.52", 443, "system", "platform123", nullptr, &error), -1);
    EXPECT_EQ(error, ZEKSDK_ERR_PROTOCOL);
    EXPECT_EQ(device->SetHttpsEnable(true), 0);
    EXPECT_GT(device->Login("10.0.0.52", 443, "system", "platform123", nullptr, &error), 0);
    // The variable still held the protocol error of the first attempt, so a successful login has
    // to write 0 itself.
    EXPECT_EQ(error, 0);
}

TEST_F(PlatLoginTest, LongTextsAreCutToTheirFields)
{
    // A user name longer than its field is cut, so the platform sees an
    // unknown user rather than a corrupted record.
    std::unique_ptr<Nodolink::CPlatDevice> device = NewDevice();
    const std::string user(300, 'u');
    int error = 0;
    EXPECT_EQ(device->Login("10.0.0.50", 443, user.c_str(), "platform123", nullptr, &error), -1);
    // The password is the right one, so the error must point to the user name.
    EXPECT_EQ(error, ZEKSDK_ERR_USER);
}

// Needs no world or bus, as the mapping is a plain function of the number. The rows test the edges
// of the accepted values: 501 and 515 give 3 while 500 and 516 give 0, and 101 and 302 give 9
// while 100 and 303 give 0. A number without a mapping, including a negative one, gives 0.
TEST(PlatDeviceTypeTest, PlatformTypesMapToDeviceTypes)
{
    struct Case {
        int platformType;
        int deviceType;
    } const cases[] = {
        {2, 1},   {26, 1}, {1, 3},  {4, 3},   {5, 3},   {7, 3},   {9, 3},   {11, 3},  {25, 3},
        {27, 3},  {42, 3}, {44, 3}, {501, 3}, {515, 3}, {3, 7},   {6, 4},   {10, 5},  {101, 9},
        {302, 9}, {43, 0}, {0, 0},  {45, 0},  {100, 0}, {303, 0}, {500, 0}, {516, 0}, {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Nodolink::MapPlatDeviceType(c.platformType), c.deviceType) << "platform type " << c.platformType;
}

// The device is never logged in here, so these answers do not depend on a session.
TEST_F(PlatLoginTest, RoomEquipmentOperationsAreRefused)
{
    std::unique_ptr<Nodolink::CPlatDevice> device = NewDevice();
    EXPECT_EQ(device->ManagerSceneMode(nullptr), -1);
    EXPECT_EQ(device->ControlBGM(nullptr), -1);
    // The answer is true even for an address and channel this device has never heard of.
    EXPECT_TRUE(device->GetRemoteChannelState("1.2.3.4", 1));
    EXPECT_TRUE(device->GetVideoInChannelIds().empty());
    // The unique id is -1 until SetUniqueId assigns one from outside; a login handle is a separate
    // number.
    EXPECT_EQ(device->GetUniqueId(), -1);
    device->SetUniqueId(7);
    EXPECT_EQ(device->GetUniqueId(), 7);
    device->SetName("Platform");
    EXPECT_STREQ(device->GetName(), "Platform");
}

} // namespace
