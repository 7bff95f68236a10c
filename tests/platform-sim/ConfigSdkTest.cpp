// Configuration SDK on its own: texts to records and back.
#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// Takes the byte size of the whole array, not of one record, so two records go in as sizeof(in).
// The text buffer is 1 << 20 bytes and starts zeroed, and the returned string ends at the first
// zero byte. A refused pack is recorded as a failure, but the test goes on.
std::string pack(const char* name, const void* records, std::size_t size)
{
    std::vector<char> text(1 << 20);
    EXPECT_EQ(
        VQNET_PacketData(name, records, static_cast<uint32_t>(size), text.data(), static_cast<uint32_t>(text.size())),
        1);
    return text.data();
}
} // namespace

TEST(ConfigSdk, RemoteDeviceRoundTrip)
{
    VQ_CFG_REMOTE_DEVICE_INFO in[2];
    // Fields not set below stay zero, which the later check of the second record's bEnable relies
    // on.
    std::memset(in, 0, sizeof(in));
    std::strcpy(in[0].szId, "a");
    std::strcpy(in[0].szIp, "10.1.1.1");
    in[0].nPort = 554;
    std::strcpy(in[0].szProtocol, "Onvif");
    std::strcpy(in[0].szName, "Camera A");
    in[0].bEnable = 1;
    std::strcpy(in[1].szId, "b");
    const std::string text = pack(VQ_CFG_REMOTE_DEVICE, in, sizeof(in));

    // There is room for 128 records, so it is count that has to tell that just two were in the
    // text.
    std::vector<VQ_CFG_REMOTE_DEVICE_INFO> out(128);
    int count = 0;
    ASSERT_EQ(VQNET_ParseDataEx(VQ_CFG_REMOTE_DEVICE, text.c_str(), out.data(),
                                static_cast<uint32_t>(out.size() * sizeof(out[0])), &count),
              1);
    ASSERT_EQ(count, 2);
    // dwSize was zero in the packed records and in the output, so the 1004 comes from the parser
    // and is not an echo of the input.
    EXPECT_EQ(out[0].dwSize, 1004u);
    EXPECT_STREQ(out[0].szIp, "10.1.1.1");
    EXPECT_EQ(out[0].nPort, 554);
    EXPECT_STREQ(out[0].szProtocol, "Onvif");
    EXPECT_STREQ(out[0].szName, "Camera A");
    EXPECT_EQ(out[1].bEnable, 0);
}

TEST(ConfigSdk, VideoInputGroupsRoundTrip)
{
    auto in = std::make_unique<VQ_CFG_VIDEO_INPUT_GROUP_INFO>();
    std::memset(in.get(), 0, sizeof(*in));
    std::strcpy(in->szName, "Outdoor");
    in->nMemberCount = 2;
    std::strcpy(in->stMembers[0].szDeviceKey, "Local");
    in->stMembers[0].nChannel = 3;
    std::strcpy(in->stMembers[1].szDeviceKey, "uuid:x");
    in->stMembers[1].nChannel = 1;
    // One record's size is passed, so the text holds one group even though the parse below has
    // room for four.
    const std::string text = pack(VQ_CFG_VIDEO_INPUT_GROUP, in.get(), sizeof(*in));

    std::vector<VQ_CFG_VIDEO_INPUT_GROUP_INFO> out(4);
    int count = 0;
    ASSERT_EQ(VQNET_ParseDataEx(VQ_CFG_VIDEO_INPUT_GROUP, text.c_str(), out.data(),
                                static_cast<uint32_t>(out.size() * sizeof(out[0])), &count),
              1);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(out[0].szName, "Outdoor");
    EXPECT_EQ(out[0].nMemberCount, 2);
    EXPECT_STREQ(out[0].stMembers[1].szDeviceKey, "uuid:x");
    EXPECT_EQ(out[0].stMembers[0].nChannel, 3);
}

TEST(ConfigSdk, SingleObjectAndRoomForFewerRecords)
{
    VQ_CFG_CHANNEL_TITLE_INFO one;
    std::memset(&one, 0, sizeof(one));
    // A bare object is taken as a single record without an array around it, and the count pointer
    // may be null.
    ASSERT_EQ(VQNET_ParseData(VQ_CFG_CHANNEL_TITLE, "{\"Name\": \"Solo\"}", &one, sizeof(one), nullptr), 1);
    EXPECT_STREQ(one.szName, "Solo");

    VQ_CFG_CHANNEL_TITLE_INFO two[2];
    std::memset(two, 0, sizeof(two));
    int count = 0;
    // Three objects meet room for two: the call still succeeds, keeps the first two and reports 2,
    // the number written, not the number found.
    ASSERT_EQ(VQNET_ParseDataEx(VQ_CFG_CHANNEL_TITLE, R"([{"Name":"a"},{"Name":"b"},{"Name":"c"}])", two, sizeof(two),
                                &count),
              1);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(two[1].szName, "b");
    // The text gives no channel, so the 1 is the position of "b" in the array.
    EXPECT_EQ(two[1].nChannel, 1);
}

TEST(ConfigSdk, LongTextsAreCutOnCharacterBoundaries)
{
    std::string name;
    for (int i = 0; i < 100; ++i)
        name += "Ü"; // two bytes each
    VQ_CFG_VIDEO_IN_INFO rec;
    // The non-zero filler gives the szReserved check its meaning: that byte can only be 0
    // afterwards if the call wrote it.
    std::memset(&rec, 0xEE, sizeof(rec));
    ASSERT_EQ(VQNET_ParseData(VQ_CFG_VIDEO_IN, ("[{\"Name\": \"" + name + "\"}]").c_str(), &rec, sizeof(rec), nullptr),
              1);
    // The name is 200 bytes long. 31 characters fill 62 bytes, and the 32nd would need bytes 63
    // and 64, so it is dropped whole.
    EXPECT_EQ(std::strlen(rec.szName), 62u); // 63 bytes of room, cut before a half character
    EXPECT_EQ(rec.szReserved[0], 0) << "the record is cleared first";
}

// size is what the parser is told about its output buffer. The test's real buffer is larger than
// any size listed, so a row can claim too little room without a short allocation.
struct BadParse {
    const char* name;
    const char* text;
    uint32_t size;
    int error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadParse. Without it a failing row is printed as raw bytes.
static void PrintTo(const BadParse& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigSdkRefuses : public ::testing::TestWithParam<BadParse> {};

TEST_P(ConfigSdkRefuses, WithAReason)
{
    std::vector<char> buf(200000);
    EXPECT_EQ(VQNET_ParseData(GetParam().name, GetParam().text, buf.data(), GetParam().size, nullptr), 0);
    EXPECT_EQ(VQNET_GetLastError(), GetParam().error);
}

// Rows with 264 leave room for exactly one title record, so they fail on the text, or on its
// absence. The row with 100 has a valid empty array and fails on room alone: the size is checked
// even when there is no record to write.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigSdkRefuses,
                         ::testing::Values(BadParse{"ChannelTitle", "[{\"Name\": ", 264, VQ_ERR_PARSE},
                                           BadParse{"ChannelTitle", "[1, 2]", 264, VQ_ERR_PARSE},
                                           BadParse{"ChannelTitle", "\"text\"", 264, VQ_ERR_PARSE},
                                           BadParse{"ChannelTitle", "[]", 100, VQ_ERR_BUFFER_SMALL},
                                           BadParse{"NoSuchConfig", "[]", 1000, VQ_ERR_UNSUPPORTED},
                                           BadParse{"ChannelTitle", nullptr, 264, VQ_ERR_INVALID_PARAM}));

TEST(ConfigSdk, PackRefusesWhatDoesNotFit)
{
    VQ_CFG_CHANNEL_TITLE_INFO rec;
    std::memset(&rec, 0, sizeof(rec));
    std::strcpy(rec.szName, "A rather long channel title");
    // The title alone has 27 characters, so its text cannot fit into 10 bytes.
    char small[10];
    EXPECT_EQ(VQNET_PacketData(VQ_CFG_CHANNEL_TITLE, &rec, sizeof(rec), small, sizeof(small)), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_BUFFER_SMALL);
    EXPECT_EQ(VQNET_PacketData("Unknown", &rec, sizeof(rec), small, sizeof(small)), 0);
    EXPECT_EQ(VQNET_PacketData(VQ_CFG_CHANNEL_TITLE, &rec, 10, small, sizeof(small)), 0);
}
