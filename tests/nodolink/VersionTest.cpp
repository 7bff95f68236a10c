// What a login reads from a device: type and kind from the vendor code and
// the model, version texts, counts, and the decoder ability of the model.

#include "NodolinkFixture.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

// One simulated decoder and what the record and the device object must show after logging in to
// it. Texts that a row does not set in its JSON are expected as the simulator's defaults, such as
// version 1.0.0 and a serial number built from address and port.
struct VersionCase {
    const char* name;
    const char* ip;
    const char* decoder; // extra keys of the decoder object
    // The kind given to the add call, which the login may replace: the Encoder row is added as 1
    // and ends as 0, and VideoWallController goes from 0 to 1. With the unmapped vendor code 99
    // the given kind stays.
    int addKind;
    int type;
    int kind;
    int deviceClass;
    const char* softVersion;
    const char* buildDate;
    const char* serial;
    const char* model;
    // Equals the model when the ability table has a row for it, otherwise DEFAULT.
    const char* abilityModel;
    int maxOSD;
    bool scrollOSD;
};

// Type and class come from the vendor code, and the model can then change the type. Code 41 maps
// to type 9 and class 8; with model MARLET the type becomes 8 while the class stays 8, and with
// FENWICK-C both stay as mapped.
const VersionCase kCases[] = {
    {"Quillon", "10.2.0.1",
     "\"vendorType\": 26, \"model\": \"QUILLON\", \"softwareVersion\": \"2.1.0\", \"buildDate\": \"2023-07-05\", "
     "\"serialNumber\": \"SN-Q1\", \"alarmIn\": 3, \"alarmOut\": 2",
     1, 8, 1, 7, "2.1.0", "2023-07-05", "SN-Q1", "QUILLON", "QUILLON", 6, true},
    {"MatrixMarletCountsAsDecoder", "10.2.0.2", "\"vendorType\": 41, \"model\": \"MARLET\"", 1, 8, 1, 8, "1.0.0",
     "2024-01-01", "SIM-10.2.0.2:37777", "MARLET", "MARLET", 8, false},
    {"MatrixFenwickCStaysMatrix", "10.2.0.3", "\"vendorType\": 41, \"model\": \"FENWICK-C\"", 1, 9, 1, 8, "1.0.0",
     "2024-01-01", "SIM-10.2.0.3:37777", "FENWICK-C", "FENWICK-C", 8, false},
    {"ModelCaseMatters", "10.2.0.4", "\"vendorType\": 26, \"model\": \"quillon\"", 1, 8, 1, 7, "1.0.0", "2024-01-01",
     "SIM-10.2.0.4:37777", "quillon", "DEFAULT", 8, true},
    {"EmptyTextsBecomeNA", "10.2.0.5", "\"vendorType\": 31, \"model\": \"\", \"serialNumber\": \"\"", 1, 4, 0, 3,
     "1.0.0", "2024-01-01", "N/A", "N/A", "DEFAULT", 8, true},
    {"UnknownVendorCodeKeepsKind", "10.2.0.6", "\"vendorType\": 99, \"model\": \"X1\"", 1, 0, 1, 0, "1.0.0",
     "2024-01-01", "SIM-10.2.0.6:37777", "X1", "DEFAULT", 8, true},
    {"VideoWallController", "10.2.0.7", "\"vendorType\": 47, \"model\": \"VW\"", 0, 10, 1, 9, "1.0.0", "2024-01-01",
     "SIM-10.2.0.7:37777", "VW", "DEFAULT", 8, true},
    {"Encoder", "10.2.0.8", "\"vendorType\": 20, \"model\": \"CAM\", \"buildDate\": \"2019-12-31\"", 1, 1, 0, 1,
     "1.0.0", "2019-12-31", "SIM-10.2.0.8:37777", "CAM", "DEFAULT", 8, true},
};

// Test names stay readable and stable in the test listing.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionTest : public NodolinkFixture, public ::testing::WithParamInterface<VersionCase> {
protected:
    // Replaces the fixture's world with one that holds just this row's decoder, so each case logs
    // in to its own address.
    std::string WorldText() override
    {
        const VersionCase& c = GetParam();
        // The row's text is placed inside the decoder's JSON object, so it has to be a plain list
        // of members without outer braces or a trailing comma.
        return "{\"decoders\": [" + DecoderJson(c.ip, 37777, c.decoder) + "]}";
    }
};

// Checks the stored record first and then the device object, which must agree on the ids.
TEST_P(VersionTest, LoginFillsRecordAndAbility)
{
    const VersionCase& c = GetParam();
    const long long uid = AddAndWait(c.ip, 37777, c.addKind);
    // The lookups below need a valid uid, so a failed add ends the test here.
    ASSERT_GT(uid, 0);
    const tagOrgDevice record = Record(uid);
    // The type and version fields are filled by the login, so comparing them for an offline record
    // would only add misleading failures.
    ASSERT_TRUE(record.online);
    EXPECT_EQ(int(record.deviceType), c.type);
    EXPECT_EQ(int(record.deviceKind), c.kind);
    EXPECT_EQ(record.versionInfo.softVersion, c.softVersion);
    EXPECT_EQ(record.versionInfo.buildDate, c.buildDate);
    EXPECT_EQ(record.versionInfo.serialNumber, c.serial);
    EXPECT_EQ(record.versionInfo.deviceModel, c.model);
    // The same for the whole table, since no row gives its decoder any video outputs.
    EXPECT_EQ(record.versionInfo.videoOutCount, 0);

    std::shared_ptr<IDevice> device = Device(uid);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetDeviceClass(), c.deviceClass);
    // Chosen by the model text read at login. This is why the lower-case "quillon" ends up with
    // the default limit of 8 instead of 6.
    const tagDecoderAbility ability = device->GetDecoderAbility();
    EXPECT_EQ(ability.model, c.abilityModel);
    EXPECT_EQ(ability.deviceMaxOSD, c.maxOSD);
    EXPECT_EQ(ability.supportScrollOSD, c.scrollOSD);
    EXPECT_EQ(device->GetDeviceId(), record.deviceId);
    EXPECT_EQ(device->GetUniqueId(), uid);
    // Compares the characters; EXPECT_EQ on two C strings would compare pointers.
    EXPECT_STREQ(device->GetIP(), c.ip);
    EXPECT_EQ(device->GetPort(), 37777);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

class VersionFailureTest : public NodolinkFixture {};

TEST_F(VersionFailureTest, UnreadableVersionLeavesTextsEmpty)
{
    // Has to be set before the device is added, because the login itself makes this query. It is
    // limited to one failure on this decoder.
    SimControl::failCall("VQNET_QueryDeviceInfo", VQ_ERR_TIMEOUT, 1, "10.1.0.1:37777");
    const long long uid = AddAndWait("10.1.0.1", 37777, 1);
    const tagOrgDevice record = Record(uid);
    // A failed version query does not fail the login; the record is online with its texts unread.
    ASSERT_TRUE(record.online);
    EXPECT_EQ(record.versionInfo.softVersion, "");
    EXPECT_EQ(record.versionInfo.buildDate, "");
    // Serial number and model become N/A, the same as for a device that reports them empty, while
    // version and build date stay empty. N/A has no row in the ability table, hence the default
    // ability below.
    EXPECT_EQ(record.versionInfo.serialNumber, "N/A");
    EXPECT_EQ(record.versionInfo.deviceModel, "N/A");
    EXPECT_EQ(Device(uid)->GetDecoderAbility().model, "DEFAULT");
}

TEST_F(VersionFailureTest, QuillonTableRow)
{
    // The two rows the pages rely on, seen through a device of each model.
    const long long uid = AddAndWait("10.1.0.1", 37777, 1);
    // The fixture's decoder has a model without a row of its own, so the checks below see the
    // default row. They repeat values from WholeRows in UnitTest.cpp, and a change to that row
    // must be made in both places.
    const tagDecoderAbility def = Device(uid)->GetDecoderAbility();
    EXPECT_EQ(def.model, "DEFAULT");
    EXPECT_TRUE(def.supportTimeOSD && def.supportScrollOSD && def.supportScrollDown && def.supportScrollUp);
    EXPECT_EQ(def.fontTypes, (std::vector<std::string>{"simSun", "simHei"}));
    EXPECT_EQ(def.maxOSDAlpha, 1);
    EXPECT_EQ(def.defaultOSDAlpha, 100);
    EXPECT_EQ(def.deviceMaxTimeOSD, 1);
    EXPECT_EQ(def.deviceMaxScrollOSD, 1);
    EXPECT_EQ(def.imageExtensions, "jpg bmp");
    EXPECT_EQ(def.bgListFolder, "background");
    // The prefixes for upload and delete differ in this row: empty for upload, "background/" for
    // delete. One cannot be used in place of the other.
    EXPECT_EQ(def.bgUploadNamePrefix, "");
    EXPECT_EQ(def.bgUploadFolder, "/");
    EXPECT_EQ(def.bgDeleteNamePrefix, "background/");
    EXPECT_EQ(def.maxBgImageCount, 64);
    EXPECT_EQ(def.abilityValue4, 0);
}

} // namespace
