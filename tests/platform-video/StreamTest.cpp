// Live streams of the simulated cameras through the device and platform SDKs.
#include "VideoTestSupport.h"

#include <ostream>

#include <vqnetsdk/VqNetSdk.h>
#include <zeksdk/ZekSdk.h>

#include <atomic>
#include <cstring>

namespace {

using namespace videotest;
using Clock = std::chrono::steady_clock;

// Opens live streams through the device and platform SDKs and checks what reaches their data
// callbacks, on which thread, when, and until when. Recording callbacks copy packets into a
// Recorder that the test thread polls and then compares with the camera's clip. Other callbacks
// sleep, block or stop their own stream to test how calls and callbacks wait for each other. A
// device stream is opened first and given its callback second, while a platform stream takes both
// in one request. The object passed as user data lives on the test's stack, so the stream has to
// end before the test returns.
Recorder<Packet>* asRecorder(void* user)
{
    return static_cast<Recorder<Packet>*>(user);
}

// Copies the bytes, since the test compares them long after the callback has returned. Thread and
// arrival time are noted here because they can be known only inside the call.
void recordDevice(long, int type, const uint8_t* data, int size, long key, void* user)
{
    EXPECT_EQ(type, VQ_REALDATA_RAW);
    asRecorder(user)->add(
        Packet{std::vector<uint8_t>(data, data + size), key != 0, std::this_thread::get_id(), Clock::now()});
}

// This callback gets no key frame flag, so key is stored as false for platform packets and says
// nothing about the frame.
void recordPlatform(int, const char* data, int size, void* user)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    asRecorder(user)->add(
        Packet{std::vector<uint8_t>(bytes, bytes + size), false, std::this_thread::get_id(), Clock::now()});
}

class StreamTest : public LoggedIn {
protected:
    // Channel numbers start at 0. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value; callers therefore go on with a 0 handle if the start failed.
    // The recorder must outlive the stream.
    long startDevice(int channel, Recorder<Packet>* into)
    {
        const long stream = VQNET_RealPlayEx(m_login, channel, 0, VQ_RTYPE_EXTRA2);
        EXPECT_NE(stream, 0) << VQNET_GetLastError();
        EXPECT_EQ(VQNET_SetRealDataCallBack(stream, &recordDevice, into, VQ_REALDATA_FLAG_RAW), 1);
        return stream;
    }

    // Fills a request that is valid apart from what the caller changes afterwards, as the start
    // failure test does with the stream type. The code must fit szChannelCode with its terminator.
    ZEKSDK_REALPLAY_REQUEST request(const char* code, ZEKSDK_REALDATA_CALLBACK callback, void* user) const
    {
        ZEKSDK_REALPLAY_REQUEST r{};
        std::strcpy(r.szChannelCode, code);
        r.nStreamType = ZEKSDK_STREAM_ASSISTANT;
        r.nTransport = ZEKSDK_TRANSPORT_TCP;
        r.pfnData = callback;
        r.pUser = user;
        return r;
    }
};

// The clip a camera loops over: H.264 access units with a key frame (with its
// parameter sets) opening every group of pictures, and no B slices.
TEST_F(StreamTest, CameraClipIsClosedGroupsOfPicturesWithoutBFrames)
{
    std::vector<std::vector<uint8_t>> clip;
    ASSERT_TRUE(SimControl::cameraClip(worldVideo(), 1, &clip));
    ASSERT_EQ(static_cast<int>(clip.size()), velmora::sim::clipFrames(worldVideo()));
    const int gop = velmora::sim::gopFrames(worldVideo());
    for (size_t i = 0; i < clip.size(); ++i) {
        const std::vector<int> types = nalTypes(clip[i]);
        ASSERT_FALSE(types.empty()) << "frame " << i;
        // In H.264, NAL type 5 is a slice of an IDR picture and type 7 a sequence parameter set.
        // The checks work both ways: with groups of 10, frames 0, 10 and 20 must be IDR and no
        // frame between them may be.
        const bool idr = std::find(types.begin(), types.end(), 5) != types.end();
        EXPECT_EQ(idr, i % gop == 0) << "frame " << i;
        if (idr) {
            EXPECT_EQ(types[0], 7) << "parameter sets lead frame " << i;
        }
        // The slice type is the second exp-Golomb field after the NAL header;
        // B slices are types 1 and 6.
        for (size_t k = 0; k + 4 < clip[i].size(); ++k) {
            // NAL units are found by their 00 00 01 start code. The header byte follows it, and
            // its low five bits are the type: 0x65 & 0x1f is 5.
            if (!(clip[i][k] == 0 && clip[i][k + 1] == 0 && clip[i][k + 2] == 1))
                continue;
            const int type = clip[i][k + 3] & 0x1f;
            // Other units, such as parameter sets, do not begin with the slice header that is read
            // below.
            if (type == 1 || type == 5) {
                uint32_t bits = static_cast<uint32_t>(clip[i][k + 4]) << 24 | clip[i][k + 5] << 16 |
                                clip[i][k + 6] << 8 | clip[i][k + 7];
                // Reads one unsigned exp-Golomb number from the top of bits and shifts it out, so
                // successive calls give successive fields. The count of leading zeros tells how
                // many bits follow the first 1.
                auto ue = [&bits]() {
                    int zeros = 0;
                    while (!(bits & 0x80000000u)) {
                        ++zeros;
                        bits <<= 1;
                    }
                    // After the zeros are gone, the number plus one stands in the top zeros + 1
                    // bits. For a slice starting with 0x88, or 1 0001000, the first call gives 1 -
                    // 1 = 0; the second counts three zeros, reads 1000 and gives 8 - 1 = 7.
                    const uint32_t value = (bits >> (31 - zeros)) - 1;
                    bits <<= zeros + 1;
                    return value;
                };
                ue(); // first macroblock
                const uint32_t sliceType = ue() % 5;
                EXPECT_NE(sliceType, 1u) << "frame " << i;
            }
            // With the loop's own step this passes the whole three-byte start code.
            k += 2;
        }
    }
}

// A stream starts at the clip's key frame, follows the clip, runs on a
// thread of its own and keeps the frame rate in real time although the
// world's time scale is 100 times faster.
TEST_F(StreamTest, DeviceStreamStartsAtKeyFrameAndKeepsRealTimePace)
{
    std::vector<std::vector<uint8_t>> clip;
    ASSERT_TRUE(SimControl::cameraClip(worldVideo(), 2, &clip));
    Recorder<Packet> got;
    const long stream = startDevice(2, &got);
    // Sixteen packets are needed for the fifteen intervals measured below.
    ASSERT_TRUE(waitFor([&] { return got.size() >= 16; }));
    // Stopped before the entries are read, so that no packet is still being added.
    ASSERT_EQ(VQNET_StopRealPlay(stream), 1);
    const std::vector<Packet> packets = got.entries();
    EXPECT_TRUE(packets[0].key);
    for (size_t i = 0; i < packets.size(); ++i) {
        // The packet's position is its frame's position in the clip, so a skipped, repeated or
        // reordered frame fails here.
        EXPECT_EQ(packets[i].data, clip[i]) << "packet " << i;
        EXPECT_NE(packets[i].thread, std::this_thread::get_id());
    }
    // 15 frame intervals of 20 ms.
    const double ms = std::chrono::duration<double, std::milli>(packets[15].at - packets[0].at).count();
    // The nominal time is 300 ms and the bounds are 210 and 1200. A stream that followed the
    // world's time scale would need about 3 ms and fail the lower one; the wide upper bound leaves
    // room for a loaded machine.
    EXPECT_GT(ms, 15 * 20 * 0.7);
    EXPECT_LT(ms, 15 * 20 * 4.0);
}

// A remote device's inputs are numbered after the decoder's own channels and
// each has a camera of its own: the stream shows that channel's number.
TEST_F(StreamTest, RemoteSourceStreamsItsOwnCamera)
{
    // The decoder's own channels are 0 to 3, so these two are the remote inputs.
    for (int channel : {4, 5}) {
        std::vector<std::vector<uint8_t>> clip;
        ASSERT_TRUE(SimControl::cameraClip(worldVideo(), channel, &clip));
        Recorder<Packet> got;
        const long stream = startDevice(channel, &got);
        ASSERT_TRUE(waitFor([&] { return got.size() >= 2; })) << "channel " << channel;
        ASSERT_EQ(VQNET_StopRealPlay(stream), 1);
        EXPECT_EQ(got.entries()[0].data, clip[0]) << "channel " << channel;
    }
}

TEST_F(StreamTest, PlatformStreamSendsTheCameraOfItsCode)
{
    std::vector<std::vector<uint8_t>> clip;
    ASSERT_TRUE(SimControl::cameraClip(worldVideo(), 2, &clip)); // cam-a is channel number 2
    Recorder<Packet> got;
    const ZEKSDK_REALPLAY_REQUEST r = request("cam-a", &recordPlatform, &got);
    int stream = 0;
    ASSERT_EQ(ZEKSDK_StartRealPlay(m_platform, &r, &stream), ZEKSDK_OK);
    EXPECT_GE(stream, 0x20000000);
    ASSERT_TRUE(waitFor([&] { return got.size() >= 3; }));
    // A stop through another session's handle must be refused and leave the stream alone; the
    // proper stop after it still has to succeed.
    EXPECT_EQ(ZEKSDK_StopRealPlay(m_platform + 1, stream), ZEKSDK_ERR_INVALID_HANDLE);
    ASSERT_EQ(ZEKSDK_StopRealPlay(m_platform, stream), ZEKSDK_OK);
    const std::vector<Packet> packets = got.entries();
    // The wait promises three packets, and more may have come, so only the first three are
    // compared.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(packets[i].data, clip[i]) << "packet " << i;
    // The stop has used up the handle, so a second one must not find it.
    EXPECT_EQ(ZEKSDK_StopRealPlay(m_platform, stream), ZEKSDK_ERR_INVALID_HANDLE);
}

// A channel of the device's second list numbers on after its cameras (4 here):
// it sends a picture of its own, not that of the camera numbered as it is
// within its list.
TEST_F(StreamTest, PlatformSecondListChannelSendsItsOwnCamera)
{
    std::vector<std::vector<uint8_t>> clip;
    ASSERT_TRUE(SimControl::cameraClip(worldVideo(), 4, &clip));
    Recorder<Packet> got;
    const ZEKSDK_REALPLAY_REQUEST r = request("nvr$1$0$4", &recordPlatform, &got);
    int stream = 0;
    ASSERT_EQ(ZEKSDK_StartRealPlay(m_platform, &r, &stream), ZEKSDK_OK);
    ASSERT_TRUE(waitFor([&] { return got.size() >= 1; }));
    ASSERT_EQ(ZEKSDK_StopRealPlay(m_platform, stream), ZEKSDK_OK);
    EXPECT_EQ(got.entries()[0].data, clip[0]);
}

// Each way a stream start can fail gives its own code.
struct StartFailure {
    const char* name;
    // Runs after the fixture has logged in, so a dropped link or an injected failure meets the
    // stream start and not the login.
    void (*prepare)();
    bool platform;
    int channel; // device channel, or: 0 cam-a, 1 cam-off, 2 unknown code
    int streamType;
    // Compared with the last error for a device row, and with the return value itself for a
    // platform row.
    int expected;
};

std::ostream& operator<<(std::ostream& os, const StartFailure& c)
{
    return os << c.name;
}

// Stands in rows that need no preparation, so the test can call prepare without checking for null.
void nothing() {}
void dropDecoder()
{
    SimControl::setLinkUp("dec", false);
}
void dropPlatform()
{
    SimControl::setLinkUp("plat", false);
}
// The injected number must come back unchanged as the last error, so it has to match the one in
// the table row.
void failDeviceStart()
{
    SimControl::failCall("VQNET_RealPlayEx", 4242);
}
void failPlatformStart()
{
    SimControl::failCall("ZEKSDK_StartRealPlay", 4343);
}

// Inherits request and the logins from StreamTest and adds the table row.
class StreamStartFailure : public StreamTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StreamStartFailure, GivesItsCode)
{
    const StartFailure& f = GetParam();
    f.prepare();
    if (!f.platform) {
        EXPECT_EQ(VQNET_RealPlayEx(m_login, f.channel, 0, f.streamType), 0);
        EXPECT_EQ(VQNET_GetLastError(), f.expected);
    } else {
        // Indexed by the row's channel, so platform rows must keep to 0, 1 or 2.
        const char* codes[] = {"cam-a", "cam-off", "no-such-camera"};
        // The null user data would break recordPlatform if a packet arrived; it is enough here
        // because every row expects the start to fail.
        ZEKSDK_REALPLAY_REQUEST r = request(codes[f.channel], &recordPlatform, nullptr);
        r.nStreamType = f.streamType;
        int stream = 0;
        EXPECT_EQ(ZEKSDK_StartRealPlay(m_platform, &r, &stream), f.expected);
    }
    // A refused start must not leave a half-opened stream behind.
    EXPECT_EQ(SimControl::streamCount(), 0);
}

// Each row spoils one thing and keeps the rest valid, so the code can have one cause. Channels -1
// and 6 lie just outside the valid 0 to 5: four of the decoder's own and two remote inputs.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamStartFailure,
    ::testing::Values(StartFailure{"device_channel_below", nothing, false, -1, VQ_RTYPE_MAIN, VQ_ERR_BAD_CHANNEL},
                      StartFailure{"device_channel_beyond", nothing, false, 6, VQ_RTYPE_MAIN, VQ_ERR_BAD_CHANNEL},
                      StartFailure{"device_stream_type", nothing, false, 0, 7, VQ_ERR_BAD_STREAM_TYPE},
                      StartFailure{"device_link_down", dropDecoder, false, 0, VQ_RTYPE_MAIN, VQ_ERR_NETWORK},
                      StartFailure{"device_injected", failDeviceStart, false, 0, VQ_RTYPE_MAIN, 4242},
                      StartFailure{"platform_unknown_camera", nothing, true, 2, ZEKSDK_STREAM_MAIN,
                                   ZEKSDK_ERR_NOT_FOUND},
                      StartFailure{"platform_offline_camera", nothing, true, 1, ZEKSDK_STREAM_MAIN, ZEKSDK_ERR_OFFLINE},
                      StartFailure{"platform_stream_type", nothing, true, 0, 3, ZEKSDK_ERR_STREAM_TYPE},
                      StartFailure{"platform_link_down", dropPlatform, true, 0, ZEKSDK_STREAM_MAIN, ZEKSDK_ERR_NETWORK},
                      StartFailure{"platform_injected", failPlatformStart, true, 0, ZEKSDK_STREAM_MAIN, 4343}),
    [](const ::testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

TEST_F(StreamTest, DeviceCallsRefuseWindowsUnknownHandlesAndMissingFlags)
{
    // The third argument is a window, and anything but 0 is refused; the other tests pass 0 and
    // take the data by callback.
    EXPECT_EQ(VQNET_RealPlayEx(m_login, 0, 0x1234, VQ_RTYPE_MAIN), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_UNSUPPORTED);
    EXPECT_EQ(VQNET_RealPlayEx(m_login + 1000, 0, 0, VQ_RTYPE_MAIN), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_HANDLE);
    EXPECT_EQ(VQNET_StopRealPlay(m_login), 0); // a login handle is no stream
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_HANDLE);
    const long stream = VQNET_RealPlayEx(m_login, 0, 0, VQ_RTYPE_MAIN);
    ASSERT_NE(stream, 0);
    // A callback without the raw data flag is refused. Flags of 0 are accepted together with a
    // null callback, which is how StreamStop clears one.
    EXPECT_EQ(VQNET_SetRealDataCallBack(stream, &recordDevice, nullptr, 0), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
    // The injected failure applies to one call. The stream survives the failed stop, so the same
    // handle can be stopped again.
    SimControl::failCall("VQNET_StopRealPlay", 77);
    EXPECT_EQ(VQNET_StopRealPlay(stream), 0);
    EXPECT_EQ(VQNET_GetLastError(), 77);
    EXPECT_EQ(VQNET_StopRealPlay(stream), 1);
}

// Counts before it sleeps, so a call still in progress is included. Each call lasts as long as
// five frames.
void slowDevice(long, int, const uint8_t*, int, long, void* user)
{
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST_F(StreamTest, SlowCallbackDelaysOnlyItsOwnStream)
{
    std::atomic<int> slow{0};
    const long slowStream = VQNET_RealPlayEx(m_login, 0, 0, VQ_RTYPE_MAIN);
    ASSERT_EQ(VQNET_SetRealDataCallBack(slowStream, &slowDevice, &slow, VQ_REALDATA_FLAG_RAW), 1);
    Recorder<Packet> fast;
    const long fastStream = startDevice(1, &fast);
    // Twenty frames at 20 ms take about 400 ms, in which the slow callback gets through some four
    // or five calls, and 3 * 5 = 15 is still below 20. If both streams shared a thread, their
    // counts would stay about equal and the check would fail.
    ASSERT_TRUE(waitFor([&] { return fast.size() >= 20; }));
    // One frame in 20 ms against one call in 100 ms, however loaded the machine.
    EXPECT_GE(static_cast<int>(fast.size()), 3 * slow.load());
    EXPECT_EQ(VQNET_StopRealPlay(fastStream), 1);
    EXPECT_EQ(VQNET_StopRealPlay(slowStream), 1);
}

// A callback held inside: stopping (or clearing the callback) from another
// thread waits for it, and nothing of that stream runs afterwards.
struct Held {
    std::atomic<int> calls{0};
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    // Set as the last step of the held call, so a stopper that sees it true knows the callback had
    // done its work.
    std::atomic<bool> finished{false};
    void hold()
    {
        ++calls;
        // The exchange gives the earlier value, so the first call goes on to wait and later ones
        // are counted and return.
        if (entered.exchange(true))
            return;
        waitFor([this] { return release.load(); });
        finished = true;
    }
};

void holdDevice(long, int, const uint8_t*, int, long, void* user)
{
    static_cast<Held*>(user)->hold();
}
void holdPlatform(int, const char*, int, void* user)
{
    static_cast<Held*>(user)->hold();
}

struct StopCase {
    const char* name;
    bool platform;
    // Looked at before platform and acts on the device stream, so it may be set in device rows
    // only.
    bool clearOnly; // clear the callback instead of stopping the stream
};

std::ostream& operator<<(std::ostream& os, const StopCase& c)
{
    return os << c.name;
}

class StreamStop : public StreamTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StreamStop, ReturnsOnceNoCallbackRunsAndNoneRunsAfter)
{
    Held held;
    long stream = 0;
    int platformStream = 0;
    if (!GetParam().platform) {
        stream = VQNET_RealPlayEx(m_login, 3, 0, VQ_RTYPE_MAIN);
        ASSERT_EQ(VQNET_SetRealDataCallBack(stream, &holdDevice, &held, VQ_REALDATA_FLAG_RAW), 1);
    } else {
        const ZEKSDK_REALPLAY_REQUEST r = request("cam-a", &holdPlatform, &held);
        ASSERT_EQ(ZEKSDK_StartRealPlay(m_platform, &r, &platformStream), ZEKSDK_OK);
    }
    // Without a callback inside, the stop would have nothing to wait for and could return at once,
    // proving nothing.
    ASSERT_TRUE(waitFor([&] { return held.entered.load(); }));
    std::atomic<bool> returned{false};
    std::atomic<bool> finishedFirst{false};
    // The stop needs a thread of its own: it blocks until the callback is released, and the
    // release comes from the test thread.
    std::thread stopper([&] {
        if (GetParam().clearOnly)
            EXPECT_EQ(VQNET_SetRealDataCallBack(stream, nullptr, nullptr, 0), 1);
        else if (GetParam().platform)
            EXPECT_EQ(ZEKSDK_StopRealPlay(m_platform, platformStream), ZEKSDK_OK);
        else
            EXPECT_EQ(VQNET_StopRealPlay(stream), 1);
        // Read directly after the call returns, so it tells whether the callback had finished by
        // then and not some time later.
        finishedFirst = held.finished.load();
        returned = true;
    });
    // Gives a stop that fails to wait enough time to return and be caught by the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    held.release = true;
    stopper.join();
    EXPECT_TRUE(finishedFirst.load());
    // Taken once the stop has returned; from here on the count may not change.
    const int calls = held.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // five frame times
    EXPECT_EQ(held.calls.load(), calls);
}

INSTANTIATE_TEST_SUITE_P(Table, StreamStop,
                         ::testing::Values(StopCase{"device_stop", false, false},
                                           StopCase{"device_clear_callback", false, true},
                                           StopCase{"platform_stop", true, false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

struct SelfStop {
    std::atomic<long> stream{0};
    std::atomic<int> calls{0};
    // Stays -1 until the stop has returned inside the callback, which is what the test waits for.
    std::atomic<int> result{-1};
};

void stopFromInside(long, int, const uint8_t*, int, long, void* user)
{
    auto* s = static_cast<SelfStop*>(user);
    // The old value 2 marks the third call. A stop made here cannot wait for the running callback
    // as one from another thread does, since it would be waiting for itself.
    if (s->calls++ == 2)
        s->result = VQNET_StopRealPlay(s->stream);
}

TEST_F(StreamTest, StopFromInsideTheCallbackEndsTheStream)
{
    SelfStop s;
    // The handle is stored before the callback is installed, so the callback cannot read it as 0.
    s.stream = VQNET_RealPlayEx(m_login, 0, 0, VQ_RTYPE_MAIN);
    ASSERT_EQ(VQNET_SetRealDataCallBack(s.stream, &stopFromInside, &s, VQ_REALDATA_FLAG_RAW), 1);
    ASSERT_TRUE(waitFor([&] { return s.result.load() != -1; }));
    EXPECT_EQ(s.result.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Three calls and no more: the one that stopped the stream was the last.
    EXPECT_EQ(s.calls.load(), 3);
    EXPECT_EQ(SimControl::streamCount(), 0);
}

TEST_F(StreamTest, DroppedLinkSilencesTheStreamWhichResumesAtAKeyFrame)
{
    VQNET_SetAutoReconnect([](long, const char*, long, void*) {}, nullptr);
    SimControl::setReconnectDelay(1000); // 10 ms
    Recorder<Packet> got;
    const long stream = startDevice(1, &got);
    ASSERT_TRUE(waitFor([&] { return got.size() >= 5; }));
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    // Taken after the link is down, so what follows can only be a frame that was already being
    // delivered.
    const size_t silent = got.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // five frame times
    EXPECT_LE(got.size(), silent + 1);                           // one frame may have been on its way
    // Noted before the link comes back, so every packet of the resumed stream is later, while one
    // that straggled in after the drop is earlier.
    const auto restored = Clock::now();
    ASSERT_TRUE(SimControl::setLinkUp("dec", true));
    ASSERT_TRUE(waitFor([&] { return got.size() > 0 && got.entries().back().at > restored; }));
    // Entries are in order of arrival, so the first one after the restoring is where the stream
    // resumed. The loop ends there, because the frames after it need not be key frames.
    for (const Packet& p : got.entries())
        if (p.at > restored) {
            EXPECT_TRUE(p.key);
            break;
        }
    EXPECT_EQ(VQNET_StopRealPlay(stream), 1);
}

TEST_F(StreamTest, LogoutEndsTheStreamItsHandleStillStops)
{
    Recorder<Packet> got;
    const long stream = startDevice(0, &got);
    ASSERT_TRUE(waitFor([&] { return got.size() >= 2; }));
    // Ends the session while the stream is open. The packets must cease without a stop, yet the
    // stream's handle stays valid, so a caller that stops it later still gets 1.
    ASSERT_EQ(VQNET_Logout(m_login), 1);
    const size_t ended = got.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // five frame times
    EXPECT_LE(got.size(), ended + 1);                            // one frame may have been on its way
    EXPECT_EQ(VQNET_StopRealPlay(stream), 1);
}

} // namespace
