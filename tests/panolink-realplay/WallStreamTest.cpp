// Wall windows and previews end to end: streams of a decoder and of a
// platform reach decode ports, the first packet of a wall open publishes one
// FirstFrameEvent (from the new stream after a reopen, never for previews),
// every close ends its stream and releases its port, failures inside the
// tasks only log, and a preview's picture can be read.

#include "RealPlayFixture.h"
#include "VideoTestSupport.h"

#include <SanitizerSlowdown.h>
#include <foundation/EventBus.h>
#include <vqplay/VqPlay.h>

#include <simworld/SimControl.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

using Panolink::IRealPlay;
using velmora::sim::SimControl;

namespace {

const int kScreen = 3;
const int kWindow = 5;
const WId kWallWindow = 0x5001;

enum class Source {
    Decoder,
    Platform
};

struct WallCase {
    const char* name;
    Source source;
    int channel;
    const char* channelId;
    bool streams;        // the stream starts
    const char* logLine; // a line the open and close write
};

std::ostream& operator<<(std::ostream& out, const WallCase& c)
{
    return out << c.name;
}

const WallCase kWallCases[] = {
    {"decoder", Source::Decoder, 2, "", true, "[CRealImp::CloseVideo::CloseRealVideoDecode]SetEvent"},
    {"decoder_no_such_channel", Source::Decoder, 9, "", false, "VQNET_RealPlayEx failed,err="},
    {"platform", Source::Platform, 2, "cam-a", true, "ZEKSDK_StopRealPlay success"},
    {"platform_camera_offline", Source::Platform, 3, "cam-off", false, "请求码流失败后关闭视频"},
};

class WallStreamTest : public RealPlayFixture, public ::testing::WithParamInterface<WallCase> {
protected:
    long Device(Source source) const { return source == Source::Decoder ? m_decoder : m_platform; }
};

// Open and close of one wall window; a stream that cannot start still lets
// its close finish, and nothing stays behind.
TEST_P(WallStreamTest, OpenThenCloseLeavesNothingRunning)
{
    const WallCase& c = GetParam();
    const long device = Device(c.source);
    const int nSeq = NextSeq();
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(device, c.channel, 3, kWallWindow, kScreen, kWindow, c.channelId, nSeq));
    if (c.streams) {
        ASSERT_TRUE(WaitForFrames(1));
        const IRealPlay::FirstFrameEvent e = Frames()[0];
        EXPECT_EQ(e.screenId, kScreen);
        EXPECT_EQ(e.windowId, kWindow);
        EXPECT_EQ(e.windowHandle, kWallWindow);
        EXPECT_EQ(Streams(), 1);
        // Later packets publish nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(Frames().size(), 1u);
    }
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(device, kScreen, kWindow, kWallWindow, nSeq));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
    EXPECT_TRUE(m_log->WaitForLine(c.logLine)) << c.logLine;
    EXPECT_TRUE(m_log->WaitForLine("SetEvent【触发完成事件,窗口号=0】,nSeq=" + std::to_string(nSeq) + " success"));
    if (!c.streams) {
        EXPECT_TRUE(Frames().empty());
    }
}

// A close asked for right after its open waits for the open's record.
TEST_P(WallStreamTest, CloseRightAfterOpenFinishes)
{
    const WallCase& c = GetParam();
    const long device = Device(c.source);
    for (int round = 0; round < 3; ++round) {
        const int nSeq = NextSeq();
        ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(device, c.channel, 3, kWallWindow, kScreen, kWindow, c.channelId, nSeq));
        ASSERT_TRUE(m_pRealPlay->ClosePlayVideo(device, kScreen, kWindow, kWallWindow, nSeq));
    }
    Settle();
    EXPECT_EQ(Streams(), 0);
    EXPECT_EQ(PortsInUse(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, WallStreamTest, ::testing::ValuesIn(kWallCases),
                         [](const ::testing::TestParamInfo<WallCase>& info) { return info.param.name; });

// A stream the platform refuses and says why is told at once, once, with its
// window and open; a refusal without a reason the operator can act on is not
// (the window times out as before).
struct RefusalCase {
    const char* name;
    Source source;
    int channel;
    const char* channelId;
    const char* failedCall; // made to fail with an unknown error, or null
    int reason;             // the event's, 0: no event
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
    return out << c.name;
}

class StreamRefusalTest : public RealPlayFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StreamRefusalTest, ToldAtOnceWhenThePlatformSaysWhy)
{
    const RefusalCase& c = GetParam();
    auto refusals = std::make_shared<std::vector<IRealPlay::StreamRefusedEvent>>();
    auto mutex = std::make_shared<std::mutex>();
    m_bus->GetEventBus()->Subscribe<IRealPlay::StreamRefusedEvent>(
        [refusals, mutex](const IRealPlay::StreamRefusedEvent& e) {
            std::lock_guard<std::mutex> lock(*mutex);
            refusals->push_back(e);
        });
    auto count = [&] {
        std::lock_guard<std::mutex> lock(*mutex);
        return refusals->size();
    };
    if (c.failedCall)
        SimControl::failCall(c.failedCall, 4343);
    const long device = c.source == Source::Decoder ? m_decoder : m_platform;
    const int nSeq = NextSeq();
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(device, c.channel, 3, kWallWindow, kScreen, kWindow, c.channelId, nSeq));
    if (c.reason != 0) {
        ASSERT_TRUE(WaitFor([&] { return count() >= 1; }));
    }
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(device, kScreen, kWindow, kWallWindow, nSeq));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
    Settle();
    std::lock_guard<std::mutex> lock(*mutex);
    ASSERT_EQ(refusals->size(), c.reason != 0 ? 1u : 0u);
    if (c.reason != 0) {
        const IRealPlay::StreamRefusedEvent& e = refusals->front();
        EXPECT_EQ(e.screenId, kScreen);
        EXPECT_EQ(e.windowId, kWindow);
        EXPECT_EQ(e.windowHandle, kWallWindow);
        EXPECT_EQ(e.nSeq, nSeq);
        EXPECT_EQ(e.reason, c.reason);
    }
    EXPECT_TRUE(Frames().empty());
}

const RefusalCase kRefusalCases[] = {
    {"camera_offline", Source::Platform, 3, "cam-off", nullptr, IRealPlay::CameraOffline},
    {"camera_unknown", Source::Platform, 4, "no-such-camera", nullptr, IRealPlay::CameraUnknown},
    {"platform_error_without_reason", Source::Platform, 2, "cam-a", "ZEKSDK_StartRealPlay", 0},
    {"decoder_no_such_channel", Source::Decoder, 9, "", nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Sources, StreamRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

using RealPlayTest = RealPlayFixture;

// A reopen while the old stream still sends: its packets neither take the
// event nor draw; the new stream publishes the event once, with its window.
TEST_F(RealPlayTest, ReopenTakesTheEventFromTheNewStream)
{
    const WId first = 0x5101;
    const WId second = 0x5102;
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, first, kScreen, kWindow, "", 1));
    ASSERT_TRUE(WaitForFrames(1));

    // The reopen's task stands at stopping the old stream, which goes on sending.
    SimControl::holdCalls("VQNET_StopRealPlay");
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, second, kScreen, kWindow, "", 2));
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_StopRealPlay", 1, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // several old packets
    EXPECT_EQ(Frames().size(), 1u);
    SimControl::releaseCalls("VQNET_StopRealPlay");

    ASSERT_TRUE(WaitForFrames(2));
    const IRealPlay::FirstFrameEvent e = Frames()[1];
    EXPECT_EQ(e.windowHandle, second);
    EXPECT_EQ(e.screenId, kScreen);
    EXPECT_EQ(e.windowId, kWindow);
    EXPECT_TRUE(WaitForStreamsAndPorts(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Frames().size(), 2u);

    // Each open closes with its own handle and nSeq.
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, first, 1));
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, second, 2));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
}

// Reopens asked for while the window's first open stands at its stream start
// run in the order they were asked for: the last open's stream is the one
// that plays, and no open asked for earlier takes the window back from it.
TEST_F(RealPlayTest, ReopensRunInTheOrderAsked)
{
    const WId first = 0x5301;
    const int opens = 6;
    const WId last = first + opens - 1;
    SimControl::holdCalls("VQNET_RealPlayEx");
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, first, kScreen, kWindow, "", 1));
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_RealPlayEx", 1, 10000));
    for (int seq = 2; seq <= opens; ++seq) {
        EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, first + seq - 2, seq - 1));
        ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, first + seq - 1, kScreen, kWindow, "", seq));
    }
    SimControl::releaseCalls("VQNET_RealPlayEx");

    EXPECT_TRUE(WaitForStreamsAndPorts(1));
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<IRealPlay::FirstFrameEvent> frames = Frames();
        return !frames.empty() && frames.back().windowHandle == last;
    })) << "the window plays the stream of handle " << (Frames().empty() ? 0 : Frames().back().windowHandle);
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, last, opens));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
}

// A reopen with the nSeq of the open before it: both closes are waiting when
// the reopen ends, and each takes a stream of its own, so both streams end.
TEST_F(RealPlayTest, TwoClosesOfOneSeqEachCloseOneOpen)
{
    const WId first = 0x5201;
    const WId second = 0x5202;
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, first, kScreen, kWindow, "", 7));
    ASSERT_TRUE(WaitForFrames(1));

    SimControl::holdCalls("VQNET_StopRealPlay");
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, second, kScreen, kWindow, "", 7));
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_StopRealPlay", 1, 10000));
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, first, 7));
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, second, 7));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // both closes find the first record
    SimControl::releaseCalls("VQNET_StopRealPlay");

    EXPECT_TRUE(WaitForStreamsAndPorts(0));
}

// A stream whose stop was refused runs on after its close released its port.
// Its first packet stands still in a FirstFrameEvent subscriber while the
// port goes to another user; once the packet goes on, nothing of it may reach
// that port (a pool of one byte counts every input it is offered as refused).
TEST_F(RealPlayTest, APortHandedOnNeverTakesTheOldStreamsPackets)
{
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    Foundation::CEventBus* bus = m_bus->GetEventBus();
    const int subscription = bus->Subscribe<IRealPlay::FirstFrameEvent>([gate](const IRealPlay::FirstFrameEvent&) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        if (gate->entered)
            return;
        gate->entered = true;
        gate->changed.notify_all();
        gate->changed.wait_for(lock, std::chrono::seconds(20 * kSanitizerSlowdown), [&] { return gate->open; });
    });
    auto openGate = [gate] {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
    };

    SimControl::failCall("VQNET_StopRealPlay", 7, 1, "dec");
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, kWallWindow, kScreen, kWindow, "", 11));
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(15 * kSanitizerSlowdown),
                                           [&] { return gate->entered; }));
    }
    const std::vector<std::string> got = m_log->Lines("GetPort=");
    ASSERT_EQ(got.size(), 1u);
    const int port = std::stoi(got[0].substr(got[0].find("GetPort=") + 8));

    // The close: the stop is refused, the port released.
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, kWallWindow, 11));
    const bool released = m_log->WaitForLine("ReleasePort=" + std::to_string(port) + ",", 15000 * kSanitizerSlowdown);
    // The port goes to a user of our own (ports come round robin: the others are taken first).
    std::vector<int> others;
    int mine = 0;
    for (int i = 0; released && i < VQPLAY_MAX_PORTS && mine != port; ++i) {
        int next = 0;
        if (!VQPLAY_GetFreePort(&next) || next == 0)
            break;
        if (next == port)
            mine = next;
        else
            others.push_back(next);
    }
    for (int other : others)
        VQPLAY_FreePort(other);
    const bool opened = mine == port && VQPLAY_SetStreamOpenMode(port, VQPLAY_STREAM_REALTIME) == 1 &&
                        VQPLAY_OpenStream(port, nullptr, 0, 1) == 1;
    openGate();

    // A reopen stops the old stream for good (its packet has gone through by
    // then) before the new one starts and sends its first frame.
    SimControl::clearFaults();
    EXPECT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, kWallWindow, kScreen, kWindow, "", 12));
    EXPECT_TRUE(WaitForFrames(2));
    ASSERT_TRUE(released);
    ASSERT_TRUE(opened);
    VQPLAY_STATISTICS stats{};
    stats.dwSize = sizeof stats;
    ASSERT_EQ(VQPLAY_GetStatistics(port, &stats), 1) << "the old record closed the port again";
    EXPECT_EQ(stats.nRefused, 0) << "the old stream fed the port it had given up";
    EXPECT_EQ(stats.nQueuedBytes, 0);

    VQPLAY_FreePort(port);
    bus->Unsubscribe<IRealPlay::FirstFrameEvent>(subscription);
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, kWallWindow, 12));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
}

TEST_F(RealPlayTest, PreviewsPublishNoFirstFrame)
{
    OpenPreviews({0, 1});
    ASSERT_FALSE(HasFatalFailure());
    int width = 0, height = 0;
    ASSERT_TRUE(WaitFor([&] { return m_pRealPlay->getPictureSize(m_decoder, 1, &width, &height); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Frames().empty());
}

// The picture of an open preview: its size, and a bitmap file image that
// fits or is refused with its size.
TEST_F(RealPlayTest, PreviewPictureAndBitmap)
{
    OpenPreviews({2});
    ASSERT_FALSE(HasFatalFailure());
    int width = 0, height = 0;
    ASSERT_TRUE(WaitFor([&] { return m_pRealPlay->getPictureSize(m_decoder, 2, &width, &height); }));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    const int imageSize = 54 + 320 * 240 * 4;
    std::vector<char> buffer(imageSize + 16, 0);
    int pictureSize = 0;
    ASSERT_TRUE(
        m_pRealPlay->capturePicture(m_decoder, 2, buffer.data(), static_cast<int>(buffer.size()), &pictureSize));
    EXPECT_EQ(pictureSize, imageSize);
    const videotest::PatternReading shown =
        videotest::readBitmap(std::vector<uint8_t>(buffer.begin(), buffer.begin() + imageSize));
    EXPECT_TRUE(shown.barsMatch);
    EXPECT_EQ(shown.channel, 2);

    pictureSize = 0;
    EXPECT_FALSE(m_pRealPlay->capturePicture(m_decoder, 2, buffer.data(), 100, &pictureSize));
    EXPECT_EQ(pictureSize, imageSize);

    EXPECT_TRUE(m_pRealPlay->setDisplayRegion(m_decoder, 2, 10, 10, 100, 80));
    EXPECT_FALSE(m_pRealPlay->setDisplayRegion(m_decoder, 2, 300, 200, 100, 80)); // outside the picture
}

// Slots 4 to 6 answer only for previews; the other slots' fixed answers.
TEST_F(RealPlayTest, WallKeysHaveNoSnapshotAndRefreshAnswersFalse)
{
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 0, 3, kWallWindow, kScreen, kWindow, "", 7));
    ASSERT_TRUE(WaitForFrames(1));
    int width = 0, height = 0, size = 0;
    char buffer[64];
    EXPECT_FALSE(m_pRealPlay->getPictureSize(m_decoder, kWindow, &width, &height));
    EXPECT_FALSE(m_pRealPlay->capturePicture(m_decoder, kWindow, buffer, sizeof buffer, &size));
    EXPECT_FALSE(m_pRealPlay->setDisplayRegion(m_decoder, kWindow, 0, 0, 10, 10));
    EXPECT_FALSE(m_pRealPlay->refreshPlayVideo(m_decoder, kScreen, kWindow, kWallWindow));
    EXPECT_EQ(m_pRealPlay->addPreviewRequest(0, 0, 0, 99, 0, nullptr, 0), 1);
}

// A close naming a handle the key was not opened with is refused and the
// stream goes on; the right handle closes it.
TEST_F(RealPlayTest, CloseWithAnotherHandleLeavesTheStreamRunning)
{
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 0, 3, kWallWindow, kScreen, kWindow, "", 8));
    ASSERT_TRUE(WaitForFrames(1));
    EXPECT_FALSE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, 0x7777, 8));
    EXPECT_TRUE(m_log->WaitForLine("【未打开视频,窗口=00007777,ScreenID=3,nWindowID=5】ClosePlayVideo"));
    EXPECT_FALSE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow + 1, kWallWindow, 8)); // no such key
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Streams(), 1);
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, kScreen, kWindow, kWallWindow, 8));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
}

// Devices without a real-play back end get no stream object.
TEST_F(RealPlayTest, UnknownDeviceOpensNothing)
{
    EXPECT_FALSE(m_pRealPlay->OpenPlayVideo(m_decoder + 1000, 0, 3, kWallWindow, kScreen, kWindow, "", 9));
    EXPECT_TRUE(m_log->WaitForLine("[CRealPlay::CreateImp]【type="));
    EXPECT_FALSE(m_pRealPlay->ClosePlayVideo(m_decoder + 1000, kScreen, kWindow, kWallWindow, 9));
}

} // namespace
