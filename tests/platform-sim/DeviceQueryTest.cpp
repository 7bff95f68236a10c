// Device queries and configuration texts answered from the device's state:
// a write is seen by the next read, through every call that shows it.
#include "SimTestSupport.h"

#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>

#include <cstring>
#include <memory>
#include <vector>

using simtest::SimControl;

namespace {

// One mebibyte, kept as an int because the configuration calls are given their buffer length as an
// int.
constexpr int kTextLen = 1024 * 1024;

// Logs in to two devices of the small world, "dec" on m_dec and "wall" on m_wall. The read and
// write helpers go through the text form and both SDKs, so a round trip tests the conversion as
// well as the device. The handles are not logged out one by one; VQNET_Cleanup ends the test.
class DeviceQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::loadSmallWorld();
        ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
        m_dec = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
        m_wall = VQNET_Login("10.0.0.2", 37777, "admin", "pw1", nullptr, nullptr);
        ASSERT_GT(m_dec, 0);
        ASSERT_GT(m_wall, 0);
        // Every readConfig call and many direct reads share this buffer, so a text needed after
        // the next read has to be copied out first.
        m_text.assign(kTextLen, '\0');
    }
    void TearDown() override { VQNET_Cleanup(); }

    // Fetches the text, parses it into room records and shrinks the result to the number parsed.
    // Channel -1 asks for the whole table, 0 and up for one channel. Record must be the type that
    // belongs to name, as nothing here checks it. The parser stops when the room is full, so room
    // should exceed the expected number or surplus entries go unnoticed.
    template <typename Record>
    std::vector<Record> readConfig(long handle, const char* name, int channel, int room)
    {
        int error = -1;
        EXPECT_EQ(VQNET_GetDevConfig(handle, name, channel, m_text.data(), kTextLen, &error, 5000), 1);
        EXPECT_EQ(error, VQ_NOERROR);
        std::vector<Record> records(room);
        int count = 0;
        EXPECT_EQ(VQNET_ParseDataEx(name, m_text.data(), records.data(),
                                    static_cast<uint32_t>(records.size() * sizeof(Record)), &count),
                  1);
        records.resize(count);
        return records;
    }

    // Packs the records and sends the text. A pack failure is reported here, while the device's
    // result and error go back to the caller, who has to check them. It uses its own buffer, so
    // m_text keeps the last text read.
    template <typename Record>
    int writeConfig(long handle, const char* name, int channel, const std::vector<Record>& records, int* error)
    {
        std::vector<char> text(kTextLen);
        EXPECT_EQ(VQNET_PacketData(name, records.data(), static_cast<uint32_t>(records.size() * sizeof(Record)),
                                   text.data(), kTextLen),
                  1);
        // The length given is that of the whole buffer, not of the text, so the device has to take
        // the text up to its terminating zero.
        return VQNET_SetDevConfig(handle, name, channel, text.data(), kTextLen, error, nullptr, 5000);
    }

    std::vector<std::string> channelNames(long handle)
    {
        std::vector<char> buf(256 * VQ_CHANNEL_NAME_LEN);
        int count = 0;
        EXPECT_EQ(VQNET_QueryChannelName(handle, buf.data(), static_cast<int>(buf.size()), &count, 5000), 1);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.emplace_back(buf.data() + i * VQ_CHANNEL_NAME_LEN);
        return names;
    }

    long m_dec = 0;
    long m_wall = 0;
    std::vector<char> m_text;
};

} // namespace

TEST_F(DeviceQuery, VersionRecordCarriesTheDevicesValues)
{
    // The record is checked by byte offset, so this pins the layout a caller sees. The 0xEE filler
    // shows up wherever the query writes nothing.
    std::vector<unsigned char> buf(1004, 0xEE);
    int len = 0;
    ASSERT_EQ(VQNET_QueryDeviceInfo(m_dec, VQ_DEVINFO_VERSION, buf.data(), 1004, &len, 5000), 1);
    EXPECT_EQ(len, 1004);
    EXPECT_STREQ(reinterpret_cast<const char*>(&buf[0]), "SN-DEC-1");
    EXPECT_STREQ(reinterpret_cast<const char*>(&buf[49]), "QUILLON");
    EXPECT_STREQ(reinterpret_cast<const char*>(&buf[88]), "2.6.1");
    uint32_t date = 0;
    // Copying the four bytes avoids reading a byte buffer through an integer pointer. The year is
    // in the upper 16 bits, then month and day take 8 bits each: 2024, 3 and 15 make 0x07E8030F.
    std::memcpy(&date, &buf[216], 4);
    EXPECT_EQ(date >> 16, 2024u);
    EXPECT_EQ((date >> 8) & 0xFF, 3u);
    EXPECT_EQ(date & 0xFF, 15u);

    // Four bytes short of the record is refused outright, not answered with a cut record. The next
    // call has enough room, so only its unknown type 99 can be the reason.
    EXPECT_EQ(VQNET_QueryDeviceInfo(m_dec, VQ_DEVINFO_VERSION, buf.data(), 1000, &len, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_BUFFER_SMALL);
    EXPECT_EQ(VQNET_QueryDeviceInfo(m_dec, 99, buf.data(), 1004, &len, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_UNSUPPORTED);
}

TEST_F(DeviceQuery, ChannelTitlesRoundTripThroughWriteAndRead)
{
    // Room for 16 makes the count of 3 a finding about the device and not a limit set by the
    // buffer.
    auto titles = readConfig<VQ_CFG_CHANNEL_TITLE_INFO>(m_dec, VQ_CFG_CHANNEL_TITLE, -1, 16);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[1].dwSize, 264u);
    EXPECT_STREQ(titles[1].szName, "Two");

    // Only one title is changed in the table just read. The others are written back as they were,
    // and the name query below confirms that "One" and "Three" survive.
    std::strcpy(titles[1].szName, "Entrance Ü");
    int error = -1;
    ASSERT_EQ(writeConfig(m_dec, VQ_CFG_CHANNEL_TITLE, -1, titles, &error), 1);
    EXPECT_EQ(error, VQ_NOERROR);

    // Seen by the next read, by the channel-name query and by the state.
    auto again = readConfig<VQ_CFG_CHANNEL_TITLE_INFO>(m_dec, VQ_CFG_CHANNEL_TITLE, -1, 16);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_STREQ(again[1].szName, "Entrance Ü");
    EXPECT_EQ(channelNames(m_dec), (std::vector<std::string>{"One", "Entrance Ü", "Three"}));
    EXPECT_NE(SimControl::configText("dec", "ChannelTitle").find("Entrance"), std::string::npos);

    // One channel at a time.
    std::vector<VQ_CFG_CHANNEL_TITLE_INFO> one(1);
    std::memset(one.data(), 0, sizeof(one[0]));
    std::strcpy(one[0].szName, "Third");
    // Channel numbers start at 0, so a single record written to channel 2 renames the third
    // channel.
    ASSERT_EQ(writeConfig(m_dec, VQ_CFG_CHANNEL_TITLE, 2, one, &error), 1);
    auto single = readConfig<VQ_CFG_CHANNEL_TITLE_INFO>(m_dec, VQ_CFG_CHANNEL_TITLE, 2, 1);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_STREQ(single[0].szName, "Third");
}

TEST_F(DeviceQuery, BadWritesAreRefusedAndChangeNothing)
{
    // The text is taken once before the refused writes and compared after the last of them, so a
    // change made by any one would show.
    const std::string before = SimControl::configText("dec", "ChannelTitle");
    int error = 0;
    const char broken[] = "[{\"Name\": ";
    // sizeof counts the terminating zero, just as the literal 3 does for "[]" below.
    EXPECT_EQ(VQNET_SetDevConfig(m_dec, "ChannelTitle", -1, broken, sizeof(broken), &error, nullptr, 5000), 0);
    EXPECT_EQ(error, VQ_ERR_PARSE);
    const char object[] = "{\"Name\": \"x\"}";
    EXPECT_EQ(VQNET_SetDevConfig(m_dec, "ChannelTitle", -1, object, sizeof(object), &error, nullptr, 5000), 0);
    EXPECT_EQ(error, VQ_ERR_PARSE) << "a whole table must be an array";
    // An object is the right shape for one channel, so here it is channel 7 that is refused: the
    // device has three, numbered 0 to 2.
    EXPECT_EQ(VQNET_SetDevConfig(m_dec, "ChannelTitle", 7, object, sizeof(object), &error, nullptr, 5000), 0);
    EXPECT_EQ(error, VQ_ERR_INVALID_PARAM);
    EXPECT_EQ(VQNET_SetDevConfig(m_dec, "NoSuchTable", -1, "[]", 3, &error, nullptr, 5000), 0);
    EXPECT_EQ(error, VQ_ERR_NO_CONFIG);
    EXPECT_EQ(SimControl::configText("dec", "ChannelTitle"), before);

    char small[8];
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "ChannelTitle", -1, small, sizeof(small), &error, 5000), 0);
    EXPECT_EQ(error, VQ_ERR_BUFFER_SMALL);
}

TEST_F(DeviceQuery, LateAnswersTimeOutAgainstTheCallersWait)
{
    int error = 0;
    // Delays and waits are both in simulated milliseconds. An answer after 3000 misses a wait of
    // 1000, while the one after 500 below arrives in time.
    SimControl::delayCall("VQNET_GetDevConfig", 3000, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1000), 0);
    EXPECT_EQ(error, VQ_ERR_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    SimControl::delayCall("VQNET_GetDevConfig", 500, 1);
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1000), 1);

    // The fault is meant for one call on "wall". The read on m_dec must neither fail nor use it
    // up, and the code 4242 then reaches the caller unchanged.
    SimControl::failCall("VQNET_GetDevConfig", 4242, 1, "wall");
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1000), 1)
        << "a fault aimed at another device";
    EXPECT_EQ(VQNET_GetDevConfig(m_wall, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1000), 0);
    EXPECT_EQ(error, 4242);
}

// A test can fault one configuration table: the reads and writes of the
// others (the device manager's channel titles) pass and leave the fault.
TEST_F(DeviceQuery, AFaultNamingOneConfigurationHitsOnlyThatTable)
{
    int error = 0;
    // A colon and a table name after the call's name narrow the fault to that table. The title
    // read that follows must leave its single use for the MonitorWall read.
    SimControl::failCall("VQNET_GetDevConfig:MonitorWall", 4242, 1);
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1000), 1);
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "MonitorWall", -1, m_text.data(), kTextLen, &error, 1000), 0);
    EXPECT_EQ(error, 4242);
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "MonitorWall", -1, m_text.data(), kTextLen, &error, 1000), 1)
        << "the fault was for one call";

    ASSERT_EQ(VQNET_GetDevConfig(m_dec, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1000), 1);
    // The title table is written back just as it was read, so the write is valid and has no reason
    // to fail. The + 1 below counts the terminating zero.
    const std::string titles(m_text.data());
    SimControl::delayCall("VQNET_SetDevConfig:MonitorWall", 3000, 1);
    EXPECT_EQ(VQNET_SetDevConfig(m_dec, "ChannelTitle", -1, titles.c_str(), static_cast<int>(titles.size() + 1),
                                 &error, nullptr, 1000),
              1);
    // The delay of 3000 exceeds the wait of 1000, so the call ends in a timeout, whatever the
    // device would have said to this text.
    EXPECT_EQ(VQNET_SetDevConfig(m_dec, "MonitorWall", -1, "{}", 3, &error, nullptr, 1000), 0);
    EXPECT_EQ(error, VQ_ERR_TIMEOUT);
}

// A device on a network answers each call after its own time (the world's
// "answerMs"), login included; a wait shorter than that times out.
TEST_F(DeviceQuery, ADeviceAnswersEachCallAfterItsAnswerTime)
{
    std::string text;
    ASSERT_TRUE(SimControl::addDecoder(R"({"id": "slow", "ip": "10.0.0.9", "answerMs": 3000,
                                           "users": [{"name": "admin", "password": "pw1"}]})",
                                       &text))
        << text;
    // Turns simulated milliseconds into real time. Microseconds keep short waits from rounding to
    // nothing: at a scale of 0.001, 3000 simulated milliseconds are 3000 microseconds. The cast
    // rounds down, so the lower bound is not set too high.
    const auto realMs = [](int simMs) {
        return std::chrono::microseconds(static_cast<long>(simMs * SimControl::timeScale() * 1000));
    };
    auto start = std::chrono::steady_clock::now();
    // The login takes no wait argument. An answer time of 3000 is within its connect timeout, so
    // it succeeds, only late.
    const long slow = VQNET_Login("10.0.0.9", 37777, "admin", "pw1", nullptr, nullptr);
    ASSERT_GT(slow, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, realMs(3000));

    int error = 0;
    start = std::chrono::steady_clock::now();
    // The same answer time of 3000 passes with a wait of 5000 and times out with the wait of 1000
    // below.
    EXPECT_EQ(VQNET_GetDevConfig(slow, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 5000), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, realMs(3000));
    EXPECT_EQ(VQNET_GetDevConfig(slow, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1000), 0);
    EXPECT_EQ(error, VQ_ERR_TIMEOUT);
    // The other devices keep answering within any wait.
    EXPECT_EQ(VQNET_GetDevConfig(m_dec, "ChannelTitle", -1, m_text.data(), kTextLen, &error, 1), 1);
    VQNET_Logout(slow);
}

TEST_F(DeviceQuery, WallCamerasFollowTheRemoteDeviceTable)
{
    std::vector<VQ_MATRIX_CAMERA_INFO> cams(16);
    // Both structures carry their own size in the first field, and the call checks it. The out
    // structure also brings the caller's array and its capacity, and gets the number of cameras
    // back.
    VQ_IN_MATRIX_GET_CAMERAS in{sizeof(VQ_IN_MATRIX_GET_CAMERAS)};
    VQ_OUT_MATRIX_GET_CAMERAS out{sizeof(VQ_OUT_MATRIX_GET_CAMERAS), cams.data(), 16, 0};
    ASSERT_EQ(VQNET_MatrixGetCameras(m_wall, &in, &out, 5000), 1);
    // Own inputs come first, at 0 and 1. Index 2 is the only channel of the first remote device,
    // and 3 and 4 are the channels of the second, which is why cams[4] has channel number 1 within
    // its device.
    ASSERT_EQ(out.nRetCameraCount, 5); // 2 own inputs, 1 + 2 remote channels
    EXPECT_STREQ(cams[0].szName, "HDMI 1");
    EXPECT_EQ(cams[0].bRemoteDevice, 0);
    EXPECT_EQ(cams[2].bRemoteDevice, 1);
    EXPECT_EQ(cams[2].nUniqueChannel, 2);
    EXPECT_STREQ(cams[2].stRemote.szIp, "10.0.1.1");
    EXPECT_EQ(cams[2].stRemote.nProtocol, VQ_PROTOCOL_GENERAL);
    EXPECT_EQ(cams[4].stRemote.nProtocol, VQ_PROTOCOL_ONVIF);
    EXPECT_EQ(cams[4].nChannelNo, 1);
    EXPECT_STREQ(cams[4].stRemote.szName, "Remote two");
    EXPECT_EQ(cams[4].dwSize, 1104u);
    EXPECT_EQ(cams[4].stRemote.dwSize, 696u);

    // Drop the second remote device: its cameras go.
    auto remotes = readConfig<VQ_CFG_REMOTE_DEVICE_INFO>(m_wall, VQ_CFG_REMOTE_DEVICE, -1, 128);
    ASSERT_EQ(remotes.size(), 2u);
    EXPECT_STREQ(remotes[1].szProtocol, "Onvif");
    // A whole-table write replaces the table, so leaving a record out deletes that device. Its two
    // cameras go and 5 becomes 3.
    remotes.resize(1);
    int error = 0;
    ASSERT_EQ(writeConfig(m_wall, VQ_CFG_REMOTE_DEVICE, -1, remotes, &error), 1);
    ASSERT_EQ(VQNET_MatrixGetCameras(m_wall, &in, &out, 5000), 1);
    EXPECT_EQ(out.nRetCameraCount, 3);

    // Room for fewer: the first ones.
    out.nMaxCameraCount = 2;
    ASSERT_EQ(VQNET_MatrixGetCameras(m_wall, &in, &out, 5000), 1);
    EXPECT_EQ(out.nRetCameraCount, 2);
    // Only the size field is changed here, and a size that does not match the structure is refused
    // before any shorter list is considered a success.
    out.dwSize = 16;
    EXPECT_EQ(VQNET_MatrixGetCameras(m_wall, &in, &out, 5000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
}

TEST_F(DeviceQuery, RemoteStatesComeFromTheRemoteDevices)
{
    char answer[32767];
    ASSERT_EQ(VQNET_InvokeMethod(m_wall, VQ_METHOD_REMOTE_DEVICE_STATUS, nullptr, answer, sizeof(answer), 1000), 1);
    std::vector<VQ_REMOTE_DEVICE_STATUS> status(256);
    int count = 0;
    // The method's answer is a text too, and the configuration SDK parses it with the method's
    // name in place of a table's name.
    ASSERT_EQ(VQNET_ParseDataEx(VQ_METHOD_REMOTE_DEVICE_STATUS, answer, status.data(),
                                static_cast<uint32_t>(status.size() * sizeof(status[0])), &count),
              1);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(status[0].szDeviceId, "r1");
    EXPECT_EQ(status[0].byOnline, 1);
    EXPECT_EQ(status[1].byOnline, 0);

    auto states = std::make_unique<VQ_REMOTE_CHANNEL_STATES>();
    std::memset(states.get(), 0, sizeof(*states));
    states->dwSize = sizeof(*states);
    // Channel -1 returns the states of all remote channels. Asking for channel 0 further down
    // returns a single state, placed in the first slot.
    ASSERT_EQ(
        VQNET_QueryDeviceState(m_wall, VQ_DEVSTATE_REMOTE_CHANNEL, -1, states.get(), sizeof(*states), nullptr, 5000),
        1);
    ASSERT_EQ(states->nCount, 2);
    EXPECT_EQ(states->stStates[0].byChannel, 0);
    EXPECT_EQ(states->stStates[0].byConnected, 1);
    EXPECT_STREQ(states->stStates[0].szIp, "10.0.1.1");
    EXPECT_EQ(states->stStates[1].byConnected, 0) << "channel 1 is not bound";

    ASSERT_TRUE(SimControl::setRemoteDeviceOnline("wall", "r1", false));
    ASSERT_EQ(
        VQNET_QueryDeviceState(m_wall, VQ_DEVSTATE_REMOTE_CHANNEL, 0, states.get(), sizeof(*states), nullptr, 5000), 1);
    ASSERT_EQ(states->nCount, 1);
    EXPECT_EQ(states->stStates[0].byConnected, 0);

    EXPECT_EQ(VQNET_InvokeMethod(m_wall, "netApp.reboot", nullptr, answer, sizeof(answer), 1000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_UNSUPPORTED);
}

TEST_F(DeviceQuery, VideoInputDirectoryByPath)
{
    std::vector<VQ_VIDEOIN_DIR_ENTRY> entries(8);
    VQ_IN_VIDEOIN_DIRECTORY in{sizeof(VQ_IN_VIDEOIN_DIRECTORY), "", 1};
    VQ_OUT_VIDEOIN_DIRECTORY out{sizeof(VQ_OUT_VIDEOIN_DIRECTORY), entries.data(), 8, 0};
    ASSERT_EQ(VQNET_QueryVideoInDirectory(m_wall, &in, &out, 30000), 1);
    ASSERT_EQ(out.nRetCount, 3);
    // nType decides which part of an entry holds the data, stSubDir or stChannel. Here the
    // subdirectories come before the channels.
    EXPECT_EQ(entries[0].nType, VQ_VIDEOIN_ENTRY_SUBDIR);
    EXPECT_STREQ(entries[0].stSubDir.szName, "A");
    EXPECT_STREQ(entries[1].stSubDir.szName, "B");
    EXPECT_EQ(entries[2].nType, VQ_VIDEOIN_ENTRY_CHANNEL);
    EXPECT_STREQ(entries[2].stChannel.szDeviceKey, "Local");

    // Each step of the path picks a subdirectory by its index from 0, so this one leads to the
    // first subdirectory inside the first, two levels down. The entries array is used again, and
    // only the first nRetCount entries belong to the new answer.
    in.pszPath = ".SubDirectorys[0].SubDirectorys[0]";
    ASSERT_EQ(VQNET_QueryVideoInDirectory(m_wall, &in, &out, 30000), 1);
    ASSERT_EQ(out.nRetCount, 1);
    EXPECT_STREQ(entries[0].stChannel.szName, "Remote two b");
    EXPECT_STREQ(entries[0].stChannel.szDeviceKey, "r2");
    EXPECT_EQ(entries[0].stChannel.nChannel, 1);

    // The form of this path is right, but the top level has only two subdirectories. The next path
    // fails on a step with an unknown name.
    in.pszPath = ".SubDirectorys[5]";
    EXPECT_EQ(VQNET_QueryVideoInDirectory(m_wall, &in, &out, 30000), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
    in.pszPath = ".Bogus";
    EXPECT_EQ(VQNET_QueryVideoInDirectory(m_wall, &in, &out, 30000), 0);
}
