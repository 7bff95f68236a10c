// The decode SDK under a real X server (run by xvfb-run): a port played into
// a native window shows the pattern in that window's pixels.
#include "X11TestWindow.h"
#include "PortFeed.h"

#include <vqplay/VqPlay.h>

#include <SanitizerSlowdown.h>

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace videotest;

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 360;
constexpr int kChannel = 5;

const char* x11World()
{
    return R"({ "decoders": [ { "id": "dec", "ip": "10.3.0.1", "port": 37777, "channels": 8,
                 "users": [ {"name": "admin", "password": "pw"} ],
                 "video": { "width": 640, "height": 360, "fps": 25 } } ] })";
}

// The shared memory segments this process made (the X server maps them too):
// their ids, and all their bytes.
struct Segments {
    std::vector<long> ids;
    long long bytes = 0;
};

Segments OurSegments()
{
    Segments ours;
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        std::istringstream row(line);
        long key = 0, id = 0, perms = 0, cpid = 0;
        long long size = 0;
        row >> key >> id >> perms >> size >> cpid;
        if (cpid == ::getpid()) {
            ours.ids.push_back(id);
            ours.bytes += size;
        }
    }
    return ours;
}

// A port that plays into the window.
int OpenPort(xcb_window_t window)
{
    int port = 0;
    const uint8_t header[1] = {0};
    if (VQPLAY_GetFreePort(&port) != 1 || VQPLAY_SetStreamOpenMode(port, VQPLAY_STREAM_REALTIME) != 1 ||
        VQPLAY_OpenStream(port, header, 1, 102400000) != 1 || VQPLAY_Play(port, window) != 1)
        return 0;
    return port;
}

// A window of our own on our own connection; vqplay draws into it through
// its connection.
class X11PlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.open(480, 270)) << "no X server; run under xvfb-run";
        m_conn = m_x.conn;
        m_window = m_x.window;

        std::string error;
        ASSERT_TRUE(SimControl::loadWorldText(x11World(), &error)) << error;
        ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
        m_login = VQNET_Login("10.3.0.1", 37777, "admin", "pw", nullptr, nullptr);
        ASSERT_NE(m_login, 0);
        m_feed.port = OpenPort(m_window);
        ASSERT_NE(m_feed.port.load(), 0);
        ASSERT_NO_FATAL_FAILURE(StartStream(kChannel));
    }

    void StartStream(int channel)
    {
        m_stream = VQNET_RealPlayEx(m_login, channel, 0, VQ_RTYPE_EXTRA2);
        ASSERT_NE(m_stream, 0);
        ASSERT_EQ(VQNET_SetRealDataCallBack(m_stream, &feedPort, &m_feed, VQ_REALDATA_FLAG_RAW), 1);
    }

    void TearDown() override
    {
        if (m_stream)
            VQNET_StopRealPlay(m_stream);
        VQPLAY_FreePort(m_feed.port);
        VQNET_Cleanup();
    }

    VQPLAY_STATISTICS stats() const
    {
        VQPLAY_STATISTICS s{};
        s.dwSize = sizeof(s);
        VQPLAY_GetStatistics(m_feed.port, &s);
        return s;
    }

    // As a tour's step does: the window's stream and port are closed, then
    // a new port on the window plays the channel's stream.
    void ReopenPort(int channel)
    {
        VQNET_StopRealPlay(m_stream);
        m_stream = 0;
        VQPLAY_FreePort(m_feed.port);
        m_feed.port = OpenPort(m_window);
        ASSERT_NE(m_feed.port.load(), 0);
        ASSERT_NO_FATAL_FAILURE(StartStream(channel));
    }

    bool drawnMore(int64_t than, int limitMs = 10000 * kSanitizerSlowdown) const
    {
        return waitFor([&] { return stats().nDrawn > than; }, limitMs);
    }

    // A new port on the window fed the clip's first units at once; the last
    // of them in 16-byte pieces.
    void FeedBacklog(int units)
    {
        SimVideo video;
        video.width = kPictureWidth;
        video.height = kPictureHeight;
        video.fps = 10;
        std::vector<std::vector<uint8_t>> clip;
        ASSERT_TRUE(SimControl::cameraClip(video, kChannel, &clip));
        ASSERT_LE(units, static_cast<int>(clip.size()));
        ASSERT_TRUE(drawnMore(0));
        VQNET_StopRealPlay(m_stream);
        m_stream = 0;
        VQPLAY_FreePort(m_feed.port);
        m_feed.port = OpenPort(m_window);
        ASSERT_NE(m_feed.port.load(), 0);
        for (int i = 0; i + 1 < units; ++i)
            ASSERT_EQ(VQPLAY_InputData(m_feed.port, clip[i].data(), static_cast<int>(clip[i].size())), 1);
        // The start of the next access unit ends the last picture's; the
        // parser holds the unit itself, as it holds every stream's last.
        const std::vector<uint8_t>& next = clip[units - 1];
        for (size_t at = 0; at < next.size(); at += 16)
            ASSERT_EQ(VQPLAY_InputData(m_feed.port, next.data() + at,
                                       static_cast<int>(std::min<size_t>(16, next.size() - at))),
                      1);
    }

    Grab grab() const { return m_x.grab(); }
    // The pattern as the window shows it: picture coordinates scaled to the window.
    PatternReading windowPattern(const Grab& g) const { return g.pattern(kPictureWidth, kPictureHeight); }

    // The port's last picture, read from its bitmap.
    PatternReading lastPicture() const
    {
        int size = 0;
        VQPLAY_GetPicBMP(m_feed.port, nullptr, 0, &size);
        std::vector<uint8_t> image(static_cast<size_t>(std::max(size, 0)));
        if (image.empty() || VQPLAY_GetPicBMP(m_feed.port, image.data(), size, nullptr) != 1)
            return PatternReading();
        return readBitmap(image);
    }

    // Waits until the window shows that picture. vqplay draws through a
    // connection of its own, and the server may serve a request of ours
    // before one vqplay has already sent.
    bool windowShows(const PatternReading& picture) const
    {
        return waitFor(
            [&] {
                const PatternReading shown = windowPattern(grab());
                return shown.barsMatch && shown.counter == picture.counter;
            },
            10000 * kSanitizerSlowdown);
    }

    X11TestWindow m_x;
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_window = 0;
    Feed m_feed;
    long m_login = 0;
    long m_stream = 0;
};

TEST_F(X11PlayTest, WindowShowsThePattern)
{
    ASSERT_TRUE(drawnMore(3));
    const Grab g = grab();
    ASSERT_FALSE(g.pixels.empty());
    const PatternReading shown = windowPattern(g);
    EXPECT_TRUE(shown.barsMatch);
    EXPECT_EQ(shown.channel, kChannel);
    EXPECT_GE(shown.counter, 0);
}

TEST_F(X11PlayTest, DisplayRegionFillsTheWindowWithThatPart)
{
    ASSERT_TRUE(drawnMore(0));
    // The red bar (the sixth), away from its edges.
    const velmora::sim::PatternLayout l = velmora::sim::patternLayout(kPictureWidth, kPictureHeight);
    const VQPLAY_RECT red{l.barLeft(5, kPictureWidth) + 8, 8, l.barLeft(6, kPictureWidth) - 8, l.barsBottom - 8};
    ASSERT_EQ(VQPLAY_SetDisplayRegion(m_feed.port, 0, &red, 0, 1), 1);
    const int64_t before = stats().nDrawn;
    ASSERT_TRUE(drawnMore(before + 2));
    const Grab g = grab();
    ASSERT_FALSE(g.pixels.empty());
    for (int y = 2; y < g.height; y += g.height / 8)
        for (int x = 2; x < g.width; x += g.width / 8) {
            const Rgb c = g.at(x, y);
            EXPECT_NEAR(c.r, 191, 24) << x << "," << y;
            EXPECT_NEAR(c.g, 0, 24) << x << "," << y;
            EXPECT_NEAR(c.b, 0, 24) << x << "," << y;
        }
    ASSERT_EQ(VQPLAY_SetDisplayRegion(m_feed.port, 0, nullptr, 0, 0), 1);
    ASSERT_TRUE(drawnMore(stats().nDrawn + 2));
    EXPECT_TRUE(windowPattern(grab()).barsMatch);
}

// With the stream stopped, a cleared window gets its picture back by a refresh.
TEST_F(X11PlayTest, RefreshRedrawsTheLastPicture)
{
    ASSERT_TRUE(drawnMore(2));
    ASSERT_EQ(VQNET_StopRealPlay(m_stream), 1);
    m_stream = 0;
    // Whatever was still queued is drawn before the window is cleared.
    ASSERT_TRUE(waitFor([&] { return stats().nQueuedBytes == 0; }));
    int64_t settled = -1;
    ASSERT_TRUE(waitFor([&] {
        const int64_t now = stats().nDrawn;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const bool still = now == settled;
        settled = now;
        return still;
    }));
    // Cleared once the last picture is on screen: vqplay's requests are served
    // in order, so none of the stream's pictures can land after the clear.
    const PatternReading last = lastPicture();
    ASSERT_GE(last.counter, 0);
    ASSERT_TRUE(windowShows(last));
    xcb_clear_area(m_conn, 0, m_window, 0, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    EXPECT_FALSE(windowPattern(grab()).barsMatch);
    const int64_t before = stats().nDrawn;
    ASSERT_EQ(VQPLAY_RefreshPlay(m_feed.port), 1);
    ASSERT_TRUE(drawnMore(before));
    // Counted once sent; on screen once the server has drawn it.
    EXPECT_TRUE(windowShows(last));
}

// The picture follows the window's size.
TEST_F(X11PlayTest, ResizedWindowGetsThePictureAtItsNewSize)
{
    ASSERT_TRUE(drawnMore(0));
    const uint32_t size[] = {320, 180};
    xcb_configure_window(m_conn, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(m_conn);
    ASSERT_TRUE(drawnMore(stats().nDrawn + 3));
    const Grab g = grab();
    EXPECT_EQ(g.width, 320);
    const PatternReading shown = windowPattern(g);
    EXPECT_TRUE(shown.barsMatch);
    EXPECT_EQ(shown.channel, kChannel);
}

// X errors (a window that is gone) never end the program; decoding goes on.
TEST_F(X11PlayTest, DestroyedWindowStopsDrawingNotDecoding)
{
    ASSERT_TRUE(drawnMore(0));
    xcb_destroy_window(m_conn, m_window);
    xcb_flush(m_conn);
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    const int64_t decoded = stats().nDecoded;
    ASSERT_TRUE(waitFor([&] { return stats().nDecoded > decoded + 5; }));
    const int64_t drawn = stats().nDrawn;
    ASSERT_TRUE(waitFor([&] { return stats().nDecoded > decoded + 10; }));
    EXPECT_LE(stats().nDrawn, drawn + 1);
    EXPECT_EQ(VQPLAY_RefreshPlay(m_feed.port), 1);
}

// A port fed faster than it decodes (a stream's backlog at once) draws each
// picture while it decodes the next. Every picture is drawn, in order, and
// the window ends on the last one once the port has caught up, also when
// that picture came out while more input was queued and the input after it
// held no picture (the rest of the last access unit, in pieces). Freed while
// it is behind, the port ends at once, its pictures still to draw dropped.
class X11PlayBehind : public X11PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(X11PlayBehind, EveryPictureIsDrawnAndTheWindowEndsOnTheLast)
{
    const int units = GetParam();
    ASSERT_NO_FATAL_FAILURE(FeedBacklog(units));
    ASSERT_TRUE(waitFor([&] { return stats().nDecoded == units - 1 && stats().nQueuedBytes == 0; }, 30000))
        << stats().nDecoded << " of " << units - 1 << " pictures decoded";
    ASSERT_TRUE(waitFor([&] { return stats().nDrawn == units - 1; })) << stats().nDrawn << " drawn";
    const PatternReading last = lastPicture();
    ASSERT_GE(last.counter, 0);
    EXPECT_TRUE(windowShows(last)) << "the window shows picture " << windowPattern(grab()).counter << ", not "
                                   << last.counter;
}

TEST_P(X11PlayBehind, FreedWhileBehindItEndsAndThePortServesAgain)
{
    const int units = GetParam();
    ASSERT_NO_FATAL_FAILURE(FeedBacklog(units));
    ASSERT_TRUE(drawnMore(0));
    const int port = m_feed.port;
    ASSERT_EQ(VQPLAY_FreePort(port), 1);
    VQPLAY_STATISTICS freed{};
    freed.dwSize = sizeof(freed);
    EXPECT_EQ(VQPLAY_GetStatistics(port, &freed), 0);
    m_feed.port = OpenPort(m_window);
    ASSERT_NE(m_feed.port.load(), 0);
    ASSERT_NO_FATAL_FAILURE(StartStream(kChannel));
    ASSERT_TRUE(drawnMore(2));
    EXPECT_TRUE(windowShows(lastPicture()));
}

INSTANTIATE_TEST_SUITE_P(Table, X11PlayBehind, ::testing::Values(40, 41));

// Once Stop() or Play() on another window returns, the old window gets at
// most the picture being drawn at that moment, also while the port is
// behind: its decode thread then waits for room with the next picture, read
// for the old window. Tried again and again, as the moment falls differently
// each time.
struct AwayCase {
    const char* name;
    bool stop; // else Play() on a window nobody made, where nothing drawn counts
};

void PrintTo(const AwayCase& c, std::ostream* os)
{
    *os << c.name;
}

class X11PlayAway : public X11PlayTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(X11PlayAway, TheOldWindowGetsAtMostThePictureBeingDrawn)
{
    // A large window: drawing takes longer than decoding, so the decode
    // thread is the one that waits.
    const uint32_t size[] = {1024, 768};
    xcb_configure_window(m_conn, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    constexpr int kTries = 20;
    for (int t = 0; t < kTries; ++t) {
        ASSERT_NO_FATAL_FAILURE(FeedBacklog(40));
        ASSERT_TRUE(drawnMore(1));
        const xcb_window_t nobodys = xcb_generate_id(m_conn);
        const int64_t before = stats().nDrawn;
        ASSERT_EQ(GetParam().stop ? VQPLAY_Stop(m_feed.port) : VQPLAY_Play(m_feed.port, nobodys), 1);
        const int64_t after = stats().nDrawn;
        // A picture finished during the call: the one being drawn at its
        // return is unknown, so only what comes after that counts.
        const int64_t limit = (before == after ? before : after) + 1;
        int64_t decoded = -1, drawn = -1;
        ASSERT_TRUE(waitFor([&] {
            const VQPLAY_STATISTICS s = stats();
            const bool still = s.nQueuedBytes == 0 && s.nDecoded == decoded && s.nDrawn == drawn;
            decoded = s.nDecoded;
            drawn = s.nDrawn;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return still;
        }, 30000));
        EXPECT_LE(drawn, limit) << "try " << t << ": " << drawn - before << " pictures drawn after the call began";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, X11PlayAway,
                         ::testing::Values(AwayCase{"stop", true}, AwayCase{"play_elsewhere", false}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.name); });

// A port opened on the window after the last one closed draws into the
// buffers that one left (their pages already in place): no new shared memory,
// and the new port's picture, not the old one's.
TEST_F(X11PlayTest, APortOpenedAgainDrawsItsPictureIntoTheBuffersTheLastOneLeft)
{
    constexpr int kOtherChannel = 3;
    ASSERT_TRUE(drawnMore(3));
    ASSERT_EQ(windowPattern(grab()).channel, kChannel);
    const Segments before = OurSegments();
    ASSERT_NO_FATAL_FAILURE(ReopenPort(kOtherChannel));
    ASSERT_TRUE(drawnMore(3));
    EXPECT_EQ(OurSegments().ids, before.ids);
    const PatternReading shown = windowPattern(grab());
    EXPECT_TRUE(shown.barsMatch);
    EXPECT_EQ(shown.channel, kOtherChannel);
}

// What closed ports leave for the next ones stays within 32 MB, the oldest
// freed first: ports drawn one after another into a window of ever larger
// sizes (about 9 MB of buffers each, none fitting the last port's) keep
// only the newest buffers.
TEST_F(X11PlayTest, WhatClosedPortsLeaveStaysBoundedTheOldestFreedFirst)
{
    ASSERT_TRUE(drawnMore(0));
    // Each segment with the step that made it (0: before this test's steps).
    std::map<long, int> madeAt;
    for (long id : OurSegments().ids)
        madeAt[id] = 0;
    constexpr int kSteps = 6;
    for (uint32_t step = 1; step <= kSteps; ++step) {
        const uint32_t size[] = {1200 + 8 * step, 900 + 6 * step};
        xcb_configure_window(m_conn, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
        ASSERT_NO_FATAL_FAILURE(ReopenPort(kChannel));
        ASSERT_TRUE(drawnMore(2));
        for (long id : OurSegments().ids)
            madeAt.emplace(id, static_cast<int>(step));
    }
    VQNET_StopRealPlay(m_stream);
    m_stream = 0;
    VQPLAY_FreePort(m_feed.port);
    m_feed.port = 0;

    // The X server lets go of a freed segment when it gets to its detach:
    // read until two readings 50 ms apart agree.
    Segments left;
    int oldestLeft = 0, newestGone = 0;
    const bool settled = waitFor([&] {
        const Segments earlier = OurSegments();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left = OurSegments();
        oldestLeft = kSteps + 1;
        newestGone = -1;
        for (long id : left.ids)
            if (madeAt.count(id))
                oldestLeft = std::min(oldestLeft, madeAt[id]);
        for (const auto& made : madeAt)
            if (std::find(left.ids.begin(), left.ids.end(), made.first) == left.ids.end())
                newestGone = std::max(newestGone, made.second);
        return left.ids == earlier.ids && left.bytes <= (32ll << 20) && newestGone <= oldestLeft;
    }, 10000);
    EXPECT_TRUE(settled) << left.bytes << " bytes kept; the oldest kept from step " << oldestLeft
                         << ", one from step " << newestGone << " freed";
    // The last port's buffers are among those kept (a server without shared
    // memory made none).
    const bool lastMadeAny = std::any_of(madeAt.begin(), madeAt.end(), [](const auto& m) { return m.second == kSteps; });
    const bool lastKept = std::any_of(left.ids.begin(), left.ids.end(), [&](long id) { return madeAt.count(id) && madeAt[id] == kSteps; });
    EXPECT_EQ(lastKept, lastMadeAny);
}

} // namespace
