// The decode SDK without a display: ports, input, decoding, capture.
#include "VideoTestSupport.h"
#include "PortFeed.h"

#include <ostream>

#include <vqnetsdk/VqNetSdk.h>
#include <vqplay/VqPlay.h>

#include <atomic>
#include <cstring>
#include <random>

namespace {

using namespace videotest;

constexpr int kChannel = 7;
// Pool size in bytes handed to OpenStream. It is large enough that the tests using it expect each
// input call to be accepted while the port is playing.
constexpr int kPool = 102400000;

// The frame numbers in the tests below rest on these settings: key frames are 0, 10, 20 and so on,
// and the picture counter runs from 0 to 99 before it wraps. Changing the rate means reworking
// those numbers.
SimVideo clipVideo()
{
    SimVideo v;
    v.width = 320;
    v.height = 240;
    v.fps = 10; // a key frame every 10 frames, 100 frames a loop
    return v;
}

// Fetched from the simulator once, on first use, and then shared by reference, so the tests must
// not alter it. Element i holds the access unit whose picture shows counter i.
const std::vector<std::vector<uint8_t>>& clip()
{
    static const std::vector<std::vector<uint8_t>> frames = [] {
        std::vector<std::vector<uint8_t>> f;
        EXPECT_TRUE(SimControl::cameraClip(clipVideo(), kChannel, &f));
        return f;
    }();
    return frames;
}

// What the port's decode callback saw of each picture.
struct Picture {
    int64_t index;
    bool key;
    PatternReading reading;
    // Covers the luma plane alone; colour is checked through the reading instead.
    uint64_t checksum;
};

// Runs as the port's decode callback, with user being the Recorder that openPort was given. It
// stores values computed from the planes rather than pointers to them, so nothing recorded depends
// on the frame's memory after the callback returns.
void recordPicture(int, const VQPLAY_FRAME* f, void* user)
{
    // Each byte is xored in and the sum multiplied, so the result depends on the order of the
    // bytes as well as their values. Checksums are compared only with each other, and unsigned
    // overflow simply wraps.
    uint64_t sum = 1469598103934665603ull;
    // Rows are stepped by stride but read only up to the width, which keeps padding bytes out of
    // the sum.
    for (int y = 0; y < f->nHeight; ++y)
        for (int x = 0; x < f->nWidth; ++x)
            sum = (sum ^ f->pPlanes[0][y * f->nStrides[0] + x]) * 1099511628211ull;
    static_cast<Recorder<Picture>*>(user)->add(
        Picture{f->nIndex, f->bKeyFrame != 0, readYuv(f->nWidth, f->nHeight, f->pPlanes, f->nStrides), sum});
}

// The struct is zeroed and dwSize filled in before the call. A failing call is recorded by EXPECT
// without ending the test, because a function that returns a value cannot use ASSERT; inside a
// waitFor predicate such a failure is recorded on each poll.
VQPLAY_STATISTICS stats(int port)
{
    VQPLAY_STATISTICS s{};
    s.dwSize = sizeof(s);
    EXPECT_EQ(VQPLAY_GetStatistics(port, &s), 1);
    return s;
}

// Every access unit fed has been decoded, dropped, refused or found damaged,
// except the last one, which the parser holds until the next one begins.
bool allAccounted(int port, int64_t fed)
{
    // With 30 units fed, the four counters must add up to 29. The sum works only when each input
    // call carries exactly one access unit, since a refused call then stands for one refused unit.
    const VQPLAY_STATISTICS s = stats(port);
    return s.nDecoded + s.nDropped + s.nRefused + s.nErrors + 1 == fed;
}

class VqPlayTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early. The result of FreePort is ignored because a
    // test may already have released its port, in which case the second release just fails.
    void TearDown() override
    {
        for (int port : m_ports)
            VQPLAY_FreePort(port);
    }

    // Takes a port through the order the SDK needs: get a number, set the mode, open the stream,
    // then play. The callback is set before Play so that it sees the pictures from the first one
    // on. Play gets window 0, so pictures are decoded but not drawn.
    int openPort(int pool = kPool, Recorder<Picture>* pictures = nullptr)
    {
        int port = 0;
        EXPECT_EQ(VQPLAY_GetFreePort(&port), 1);
        // Noted before the remaining calls, so TearDown releases the port whatever happens to
        // them.
        m_ports.push_back(port);
        const uint8_t header[1] = {0};
        EXPECT_EQ(VQPLAY_SetStreamOpenMode(port, VQPLAY_STREAM_REALTIME), 1);
        EXPECT_EQ(VQPLAY_OpenStream(port, header, 1, pool), 1);
        if (pictures) {
            EXPECT_EQ(VQPLAY_SetDecodeCallBack(port, &recordPicture, pictures), 1);
        }
        EXPECT_EQ(VQPLAY_Play(port, 0), 1);
        return port;
    }

    // Asks twice: the first call has no buffer and must fail, yet still reports the size needed;
    // the second fills a buffer of that size. At least one picture must have been decoded. A newer
    // picture may arrive between the calls, which is harmless as long as the picture dimensions
    // stay the same.
    std::vector<uint8_t> bitmap(int port)
    {
        int size = 0;
        EXPECT_EQ(VQPLAY_GetPicBMP(port, nullptr, 0, &size), 0);
        std::vector<uint8_t> image(size);
        int written = 0;
        EXPECT_EQ(VQPLAY_GetPicBMP(port, image.data(), size, &written), 1);
        EXPECT_EQ(written, size);
        return image;
    }

    // Feeds whole access units [first, last) of the clip, waiting while the
    // pool is full.
    void feed(int port, int first, int last)
    {
        // The same unit is offered again until the port takes it, so units go in in order and none
        // is skipped. Indexes past the end wrap, so 100 means unit 0 again. On a timeout the
        // ASSERT leaves only this function, and the calling test carries on.
        for (int i = first; i < last; ++i)
            ASSERT_TRUE(waitFor([&] {
                const auto& au = clip()[i % clip().size()];
                return VQPLAY_InputData(port, au.data(), static_cast<int>(au.size())) == 1;
            }));
    }

    // Ports taken through openPort, including those a test has since released itself.
    std::vector<int> m_ports;
};

// Simulated camera -> device SDK -> data callback -> decode port: the first
// picture shows the bars, the channel and a counter; a later one a higher count.
TEST_F(VqPlayTest, LiveStreamPicturesShowTheBarsChannelAndARisingCounter)
{
    loadVideoWorld();
    ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    const long login = VQNET_Login("10.2.0.1", 37777, "admin", "pw", nullptr, nullptr);
    ASSERT_NE(login, 0);
    Feed feed;
    // The port must be open and its number stored in feed before the callback is set, because
    // packets may arrive from that moment on.
    feed.port = openPort();
    // Channel 3 is the last of the decoder's four, counted from 0, and the pattern read back below
    // must show the same number.
    const long stream = VQNET_RealPlayEx(login, 3, 0, VQ_RTYPE_EXTRA2);
    ASSERT_EQ(VQNET_SetRealDataCallBack(stream, &feedPort, &feed, VQ_REALDATA_FLAG_RAW), 1);

    ASSERT_TRUE(waitFor([&] { return stats(feed.port).nDecoded >= 1; }));
    const PatternReading first = readBitmap(bitmap(feed.port));
    const int64_t decodedAtFirst = stats(feed.port).nDecoded; // the captured picture is among these
    EXPECT_TRUE(first.barsMatch);
    EXPECT_EQ(first.channel, 3);
    EXPECT_GE(first.counter, 0);
    int width = 0, height = 0;
    EXPECT_EQ(VQPLAY_GetPictureSize(feed.port, &width, &height), 1);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_GE(stats(feed.port).nFirstPictureMs, 0);

    // The count was read after the capture, so five more decoded pictures guarantee that the next
    // capture is a later picture and its counter must be strictly higher.
    ASSERT_TRUE(waitFor([&] { return stats(feed.port).nDecoded >= decodedAtFirst + 5; }));
    const PatternReading later = readBitmap(bitmap(feed.port));
    EXPECT_TRUE(later.barsMatch);
    EXPECT_GT(later.counter, first.counter);

    EXPECT_EQ(VQNET_StopRealPlay(stream), 1);
    const VQPLAY_STATISTICS s = stats(feed.port);
    EXPECT_EQ(s.nDropped + s.nRefused + s.nErrors, 0);
    EXPECT_EQ(s.nDrawn, 0); // no window
    // This fixture does not clean up the device SDK, unlike LoggedIn, so the test does it after
    // stopping the stream that uses the local feed.
    VQNET_Cleanup();
}

// The same stream cut into packets of any size decodes to the same pictures.
struct Split {
    const char* name;
    // Must return at least 1: the feeding loop advances by this amount and would never end on 0.
    // The generator comes by reference, so successive calls continue one random sequence.
    int (*next)(std::mt19937&); // size of the next packet
};

// GoogleTest uses this operator to print the parameter in its messages; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Split& c)
{
    return os << c.name;
}

class SplitInput : public VqPlayTest, public ::testing::WithParamInterface<Split> {};

TEST_P(SplitInput, DecodesLikeWholeAccessUnits)
{
    // The reference run: one access unit per call, giving the pictures that the split run must
    // reproduce.
    Recorder<Picture> whole;
    const int wholePort = openPort(kPool, &whole);
    const int frames = 30;
    feed(wholePort, 0, frames);
    ASSERT_TRUE(waitFor([&] { return allAccounted(wholePort, frames); }));

    std::vector<uint8_t> stream;
    for (int i = 0; i < frames; ++i)
        stream.insert(stream.end(), clip()[i].begin(), clip()[i].end());
    Recorder<Picture> split;
    const int splitPort = openPort(kPool, &split);
    // The fixed seed makes the packet sizes the same in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (size_t at = 0; at < stream.size();) {
        // The last packet is cut to what is left, so the read never passes the end of the stream.
        const size_t n = std::min<size_t>(GetParam().next(random), stream.size() - at);
        ASSERT_EQ(VQPLAY_InputData(splitPort, stream.data() + at, static_cast<int>(n)), 1);
        at += n;
    }
    // Packets no longer match access units here, so the test waits on the decoded count directly:
    // 29 of 30, with the last unit still held in the parser.
    ASSERT_TRUE(waitFor([&] { return stats(splitPort).nDecoded == frames - 1; }));

    const std::vector<Picture> a = whole.entries(), b = split.entries();
    ASSERT_EQ(a.size(), static_cast<size_t>(frames - 1));
    ASSERT_EQ(b.size(), a.size());
    // Equal checksums show that both runs decoded the same luma. The counter and key checks tie
    // picture i to clip frame i, so two runs that went wrong in the same way would still be
    // caught; keys must fall on 0, 10 and 20.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].checksum, a[i].checksum) << "picture " << i;
        EXPECT_EQ(b[i].reading.counter, static_cast<int>(i));
        EXPECT_EQ(b[i].reading.channel, kChannel);
        EXPECT_EQ(b[i].key, i % 10 == 0);
    }
    EXPECT_EQ(stats(splitPort).nErrors, 0);
}

// The last argument turns the name field into part of the test's name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SplitInput,
                         ::testing::Values(Split{"single_bytes", [](std::mt19937&) { return 1; }},
                                           Split{"seven_bytes", [](std::mt19937&) { return 7; }},
                                           Split{"random_up_to_3000",
                                                 [](std::mt19937& r) { return 1 + static_cast<int>(r() % 3000); }},
                                           Split{"blocks_of_4096", [](std::mt19937&) { return 4096; }}),
                         [](const ::testing::TestParamInfo<Split>& info) { return std::string(info.param.name); });

// Input faster than the port decodes: the small pool fills, input is
// refused, and the port throws whole frames away up to the next key frame.
// Every picture that comes out is whole and in order within its group.
TEST_F(VqPlayTest, OverfastInputDropsWholeFramesToTheNextKeyFrame)
{
    Recorder<Picture> pictures;
    size_t largest = 0;
    for (const auto& au : clip())
        largest = std::max(largest, au.size());
    // Twice the largest unit: any single frame fits into an empty pool, but a burst soon overruns
    // it.
    const int pool = static_cast<int>(largest) * 2;
    const int port = openPort(pool, &pictures);
    const int burst = 200; // two loops of the clip, as fast as input goes
    for (int i = 0; i < burst; ++i) {
        const auto& au = clip()[i % clip().size()];
        VQPLAY_InputData(port, au.data(), static_cast<int>(au.size())); // refusals are the point
    }
    // Then two groups of pictures at the pace the port takes them.
    for (int i = burst; i < burst + 20; ++i) {
        // An empty queue leaves room for any frame, so the input below must be accepted. These 20
        // units are clip frames 0 to 19 again and contain two key frames, which lets the port
        // recover from the burst before the final checks.
        ASSERT_TRUE(waitFor([&] { return stats(port).nQueuedBytes == 0; }));
        const auto& au = clip()[i % clip().size()];
        ASSERT_EQ(VQPLAY_InputData(port, au.data(), static_cast<int>(au.size())), 1);
    }
    const int fed = burst + 20;
    // GoogleTest evaluates the streamed message only when the assertion fails, so this lambda
    // costs nothing on success and then shows the counters as they stand after the timeout.
    ASSERT_TRUE(waitFor([&] { return allAccounted(port, fed); })) << [&] {
        const VQPLAY_STATISTICS s = stats(port);
        return "decoded " + std::to_string(s.nDecoded) + " dropped " + std::to_string(s.nDropped) + " refused " +
               std::to_string(s.nRefused) + " errors " + std::to_string(s.nErrors) + " of " + std::to_string(fed);
    }();

    const VQPLAY_STATISTICS s = stats(port);
    EXPECT_GT(s.nRefused, 0);
    EXPECT_GT(s.nDropped, 0);
    EXPECT_EQ(s.nErrors, 0);
    const std::vector<Picture> got = pictures.entries();
    ASSERT_EQ(static_cast<int64_t>(got.size()), s.nDecoded);
    // No counter is -1, so the first picture never counts as following and must itself be a key
    // frame.
    int previous = -1;
    for (const Picture& p : got) {
        EXPECT_TRUE(p.reading.barsMatch) << "picture " << p.index;
        ASSERT_GE(p.reading.counter, 0) << "picture " << p.index;
        EXPECT_EQ(p.reading.channel, kChannel);
        // The modulo lets 0 follow 99 across the end of the clip. After 23, a 24 follows and a 30
        // is a valid restart, while a 25 fails because it is neither.
        const bool follows = previous >= 0 && p.reading.counter == (previous + 1) % 100;
        // After a jump the stream resumes at a key frame.
        if (!follows) {
            EXPECT_EQ(p.reading.counter % 10, 0) << "picture " << p.index;
            EXPECT_TRUE(p.key);
        }
        previous = p.reading.counter;
    }
    // 220 units were fed, numbered 0 to 219. Unit 219 is still held, so the last picture comes
    // from unit 218 and shows counter 18.
    EXPECT_EQ(previous, (fed - 2) % 100); // the last frame waits in the parser
}

// Damaged input shows nothing until the next key frame, and decoding goes on
// from there.
struct Damage {
    const char* name;
    // Gets the intact frame and returns the bytes to feed in its place; an empty result means
    // nothing is fed.
    std::vector<uint8_t> (*apply)(const std::vector<uint8_t>& frame);
};

std::ostream& operator<<(std::ostream& os, const Damage& c)
{
    return os << c.name;
}

class DamagedInput : public VqPlayTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedInput, ShowsNothingUntilTheNextKeyFrame)
{
    Recorder<Picture> pictures;
    const int port = openPort(kPool, &pictures);
    // Lies inside the first group, so frames 5 to 9 come after the damage with no key frame before
    // 10. A value that is a multiple of 10 would damage a key frame and break the ranges checked
    // below.
    const int damagedFrame = 4;
    for (int i = 0; i < 30; ++i) {
        const std::vector<uint8_t> au = i == damagedFrame ? GetParam().apply(clip()[i]) : clip()[i];
        if (!au.empty()) {
            ASSERT_EQ(VQPLAY_InputData(port, au.data(), static_cast<int>(au.size())), 1);
        }
    }
    // Frames 10 .. 28 decode; 29 waits in the parser.
    ASSERT_TRUE(waitFor([&] {
        const std::vector<Picture> p = pictures.entries();
        return !p.empty() && p.back().reading.counter == 28;
    }));
    for (const Picture& p : pictures.entries()) {
        EXPECT_TRUE(p.reading.barsMatch);
        const int n = p.reading.counter;
        // Frames 0 to 3 may appear and 4 to 9 must not, even though 5 to 9 were fed undamaged.
        EXPECT_TRUE((n >= 0 && n < damagedFrame) || (n >= 10 && n <= 28)) << "showed frame " << n;
    }
    int from10 = 0;
    for (const Picture& p : pictures.entries())
        from10 += p.reading.counter >= 10;
    // Frames 10 to 28 make 19 pictures. The range check above would miss a gap among them; this
    // count does not.
    EXPECT_EQ(from10, 19);
}

// The first third stays intact, so the unit still begins like a real one and goes bad partway: of
// 900 bytes, 300 to 899 are replaced. The size is unchanged and the seed is fixed.
std::vector<uint8_t> garble(const std::vector<uint8_t>& f)
{
    std::vector<uint8_t> out = f;
    std::mt19937 random(11);
    for (size_t i = out.size() / 3; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(random());
    return out;
}
// Keeps the first half, rounded down, so the next unit's bytes follow right after the cut.
std::vector<uint8_t> truncate(const std::vector<uint8_t>& f)
{
    return std::vector<uint8_t>(f.begin(), f.begin() + f.size() / 2);
}
// The frame is never fed, so frame 5 arrives directly after frame 3.
std::vector<uint8_t> lose(const std::vector<uint8_t>&)
{
    return {};
}
// Nothing of the real frame remains. The leading 0, 0, 1 is a start code, so the parser meets what
// looks like a new unit with random content.
std::vector<uint8_t> noise(const std::vector<uint8_t>&)
{
    std::vector<uint8_t> out(2000);
    std::mt19937 random(5);
    for (auto& b : out)
        b = static_cast<uint8_t>(random());
    out[0] = out[1] = 0;
    out[2] = 1; // looks like the start of something
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedInput,
                         ::testing::Values(Damage{"garbled_tail", garble}, Damage{"truncated", truncate},
                                           Damage{"lost_frame", lose}, Damage{"random_bytes", noise}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(VqPlayTest, PortsRunOutAndComeBack)
{
    std::vector<int> taken;
    int port = 0;
    while (VQPLAY_GetFreePort(&port) == 1) {
        taken.push_back(port);
        // Also bounds the loop, should the SDK keep handing out ports.
        ASSERT_LE(taken.size(), static_cast<size_t>(VQPLAY_MAX_PORTS));
    }
    // The variable still held the last port taken, so this shows that the failing call resets it
    // to 0. The error is then asked for under 0, as there is no port to name.
    EXPECT_EQ(port, 0);
    EXPECT_EQ(VQPLAY_GetLastError(0), VQPLAY_ERR_NO_FREE_PORT);
    // Holds only if no earlier test in the process still has a port, which is why the fixture
    // releases what openPort took.
    EXPECT_EQ(taken.size(), static_cast<size_t>(VQPLAY_MAX_PORTS));
    EXPECT_EQ(*std::min_element(taken.begin(), taken.end()), 1);
    EXPECT_EQ(*std::max_element(taken.begin(), taken.end()), VQPLAY_MAX_PORTS);

    // With exactly one port free, the next request has to return that number. It is therefore
    // still listed once in taken, and the loop below releases each port once.
    ASSERT_EQ(VQPLAY_FreePort(taken[41]), 1);
    ASSERT_EQ(VQPLAY_GetFreePort(&port), 1);
    EXPECT_EQ(port, taken[41]);
    for (int p : taken)
        EXPECT_EQ(VQPLAY_FreePort(p), 1);
}

// Every call on a released port (or a number that never was one) fails with
// VQPLAY_ERR_PORT and touches nothing.
struct PortCall {
    const char* name;
    int (*call)(int port);
};

std::ostream& operator<<(std::ostream& os, const PortCall& c)
{
    return os << c.name;
}

class ReleasedPort : public VqPlayTest, public ::testing::WithParamInterface<PortCall> {};

TEST_P(ReleasedPort, FailsCleanly)
{
    const int port = openPort();
    feed(port, 0, 3);
    ASSERT_EQ(VQPLAY_FreePort(port), 1);
    // Covers the port just released and numbers outside 1 to VQPLAY_MAX_PORTS on both sides. The
    // error is read back under the same number that the call was given.
    for (int number : {port, 0, -1, VQPLAY_MAX_PORTS + 1}) {
        EXPECT_EQ(GetParam().call(number), 0) << "port " << number;
        EXPECT_EQ(VQPLAY_GetLastError(number), VQPLAY_ERR_PORT) << "port " << number;
    }
}

// Global because the table's lambdas must convert to plain function pointers and so cannot
// capture. It serves both as input bytes and as an output buffer.
uint8_t g_sink[64];
VQPLAY_RECT g_rect{0, 0, 10, 10};

// The port check has to come before the others: the bitmap entry, for instance, passes just 64
// bytes, yet must report the port and not the small buffer.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleasedPort,
    ::testing::Values(PortCall{"mode", [](int p) { return VQPLAY_SetStreamOpenMode(p, 0); }},
                      PortCall{"open", [](int p) { return VQPLAY_OpenStream(p, g_sink, 1, 1000); }},
                      PortCall{"play", [](int p) { return VQPLAY_Play(p, 0); }},
                      PortCall{"input", [](int p) { return VQPLAY_InputData(p, g_sink, 4); }},
                      PortCall{"stop", [](int p) { return VQPLAY_Stop(p); }},
                      PortCall{"close", [](int p) { return VQPLAY_CloseStream(p); }},
                      PortCall{"free", [](int p) { return VQPLAY_FreePort(p); }},
                      PortCall{"region", [](int p) { return VQPLAY_SetDisplayRegion(p, 0, &g_rect, 0, 1); }},
                      PortCall{"bitmap", [](int p) { return VQPLAY_GetPicBMP(p, g_sink, sizeof g_sink, nullptr); }},
                      PortCall{"size",
                               [](int p) {
                                   int w, h;
                                   return VQPLAY_GetPictureSize(p, &w, &h);
                               }},
                      PortCall{"refresh", [](int p) { return VQPLAY_RefreshPlay(p); }},
                      PortCall{"statistics",
                               [](int p) {
                                   VQPLAY_STATISTICS s{};
                                   s.dwSize = sizeof s;
                                   return VQPLAY_GetStatistics(p, &s);
                               }},
                      PortCall{"callback", [](int p) { return VQPLAY_SetDecodeCallBack(p, nullptr, nullptr); }}),
    [](const ::testing::TestParamInfo<PortCall>& info) { return std::string(info.param.name); });

// A bitmap buffer that is null, of negative size or too small fails and is
// not written past its size; the needed size is still reported.
struct BitmapCase {
    const char* name;
    bool nullBuffer;
    int shortBy; // buffer size = needed - shortBy (negative size when > needed)
    int expectedError;
};

std::ostream& operator<<(std::ostream& os, const BitmapCase& c)
{
    return os << c.name;
}

class BitmapBuffer : public VqPlayTest, public ::testing::WithParamInterface<BitmapCase> {};

TEST_P(BitmapBuffer, FailsWithoutWritingPastIt)
{
    const BitmapCase& c = GetParam();
    const int port = openPort();
    feed(port, 0, 3);
    // Without a decoded picture the call would fail for that reason instead of for the buffer.
    ASSERT_TRUE(waitFor([&] { return stats(port).nDecoded >= 1; }));
    const int needed = 54 + 320 * 240 * 4;
    // A shortBy of 1 << 30 exceeds the 307254 bytes needed and gives -1; 1 gives 307253; 320 * 240
    // * 4 gives 54, room for the header alone. The null case uses 0, so its size is right and only
    // the pointer is at fault.
    const int size = c.shortBy > needed ? -1 : needed - c.shortBy;
    // The 64 extra bytes lie beyond even a full image, and the fill value makes a stray write
    // there visible.
    std::vector<uint8_t> memory(needed + 64, 0xA5);
    int reported = 0;
    EXPECT_EQ(VQPLAY_GetPicBMP(port, c.nullBuffer ? nullptr : memory.data(), size, &reported), 0);
    EXPECT_EQ(VQPLAY_GetLastError(port), c.expectedError);
    EXPECT_EQ(reported, needed);
    // Bytes within the given size may have been changed by the failed call; from there on none
    // may. A size of -1 is raised to 0, so the whole buffer is checked in that case.
    for (size_t i = std::max(size, 0); i < memory.size(); ++i)
        ASSERT_EQ(memory[i], 0xA5) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, BitmapBuffer,
                         ::testing::Values(BitmapCase{"null", true, 0, VQPLAY_ERR_PARA},
                                           BitmapCase{"negative_size", false, 1 << 30, VQPLAY_ERR_PARA},
                                           BitmapCase{"one_byte_short", false, 1, VQPLAY_ERR_BUF_SMALL},
                                           BitmapCase{"header_only", false, 320 * 240 * 4, VQPLAY_ERR_BUF_SMALL}),
                         [](const ::testing::TestParamInfo<BitmapCase>& info) { return std::string(info.param.name); });

// The display region must be non-empty and inside the picture.
struct RegionCase {
    const char* name;
    int region;
    VQPLAY_RECT rect;
    // With 0 the rectangle is not judged, which is why the disabled case passes with an empty one.
    int enable;
    bool accepted;
};

std::ostream& operator<<(std::ostream& os, const RegionCase& c)
{
    return os << c.name;
}

class DisplayRegion : public VqPlayTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(DisplayRegion, IsCheckedAgainstThePicture)
{
    const RegionCase& c = GetParam();
    const int port = openPort();
    // Nothing has been decoded yet, so there is no picture size to check against, and even a good
    // rectangle is refused.
    EXPECT_EQ(VQPLAY_SetDisplayRegion(port, 0, &c.rect, 0, 1), 0);
    EXPECT_EQ(VQPLAY_GetLastError(port), VQPLAY_ERR_NO_PICTURE);
    feed(port, 0, 3);
    ASSERT_TRUE(waitFor([&] { return stats(port).nDecoded >= 1; }));
    EXPECT_EQ(VQPLAY_SetDisplayRegion(port, c.region, &c.rect, 0, c.enable), c.accepted ? 1 : 0);
    if (!c.accepted) {
        EXPECT_EQ(VQPLAY_GetLastError(port), VQPLAY_ERR_PARA);
    }
}

// Right and bottom are exclusive: 320 and 240 are accepted for a 320 x 240 picture, 321 and 241
// are not. The last case repeats a good rectangle with region 1, so the region number alone causes
// the refusal.
INSTANTIATE_TEST_SUITE_P(Table, DisplayRegion,
                         ::testing::Values(RegionCase{"inside", 0, {10, 20, 110, 100}, 1, true},
                                           RegionCase{"whole_picture", 0, {0, 0, 320, 240}, 1, true},
                                           RegionCase{"disabled", 0, {0, 0, 0, 0}, 0, true},
                                           RegionCase{"empty_width", 0, {50, 50, 50, 100}, 1, false},
                                           RegionCase{"empty_height", 0, {50, 50, 100, 50}, 1, false},
                                           RegionCase{"reversed", 0, {100, 100, 50, 50}, 1, false},
                                           RegionCase{"negative_left", 0, {-2, 0, 100, 100}, 1, false},
                                           RegionCase{"beyond_right", 0, {0, 0, 321, 100}, 1, false},
                                           RegionCase{"beyond_bottom", 0, {0, 0, 100, 241}, 1, false},
                                           RegionCase{"other_region", 1, {10, 20, 110, 100}, 1, false}),
                         [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

// A window handle without an X display: the port decodes and draws nothing.
TEST_F(VqPlayTest, WindowWithoutDisplayDecodesWithoutDrawing)
{
    // An unset variable and an empty one both count as no display. The test fails at once where a
    // display is configured, since its result would mean nothing there.
    ASSERT_EQ(std::getenv("DISPLAY") ? std::string(std::getenv("DISPLAY")) : std::string(), "");
    const int port = openPort();
    // The port is already playing without a window, so this also checks that a second Play with a
    // handle is accepted.
    ASSERT_EQ(VQPLAY_Play(port, 0x400001), 1);
    feed(port, 0, 5);
    ASSERT_TRUE(waitFor([&] { return stats(port).nDecoded == 4; }));
    EXPECT_EQ(VQPLAY_RefreshPlay(port), 1);
    EXPECT_EQ(stats(port).nDrawn, 0);
}

// Stop drops what is queued and refuses input; Play resumes at a key frame.
TEST_F(VqPlayTest, StopRefusesInputAndPlayResumesAtAKeyFrame)
{
    Recorder<Picture> pictures;
    const int port = openPort(kPool, &pictures);
    // Frames 0 to 3 are decoded and frame 4 is still in the parser when Stop comes.
    feed(port, 0, 5);
    ASSERT_TRUE(waitFor([&] { return stats(port).nDecoded == 4; }));
    ASSERT_EQ(VQPLAY_Stop(port), 1);
    EXPECT_EQ(VQPLAY_InputData(port, clip()[5].data(), static_cast<int>(clip()[5].size())), 0);
    EXPECT_EQ(VQPLAY_GetLastError(port), VQPLAY_ERR_ORDER);
    ASSERT_EQ(VQPLAY_Play(port, 0), 1);
    // Frames 6 to 9 have no key frame before them and are not shown; 10 and 11 are decoded and 12
    // waits in the parser. The count carries on across Stop, so 4 + 2 gives 6.
    feed(port, 6, 13);
    ASSERT_TRUE(waitFor([&] { return stats(port).nDecoded == 6; }));
    const std::vector<Picture> got = pictures.entries();
    EXPECT_EQ(got[4].reading.counter, 10);
    EXPECT_EQ(got[5].reading.counter, 11);
    EXPECT_EQ(VQPLAY_CloseStream(port), 1);
    // Closing works once; a second close is out of order. The last picture goes with the stream,
    // so the capture below reports no picture rather than a buffer that is too small.
    EXPECT_EQ(VQPLAY_CloseStream(port), 0);
    EXPECT_EQ(VQPLAY_GetLastError(port), VQPLAY_ERR_ORDER);
    EXPECT_EQ(VQPLAY_GetPicBMP(port, g_sink, sizeof g_sink, nullptr), 0);
    EXPECT_EQ(VQPLAY_GetLastError(port), VQPLAY_ERR_NO_PICTURE);
}

// A port released while a stream's thread feeds it: the feeding calls fail
// cleanly and nothing is left running.
TEST_F(VqPlayTest, PortReleasedWhileAStreamFeedsIt)
{
    loadVideoWorld();
    ASSERT_EQ(VQNET_Init(nullptr, nullptr), 1);
    const long login = VQNET_Login("10.2.0.1", 37777, "admin", "pw", nullptr, nullptr);
    Feed feed;
    feed.port = openPort();
    const long stream = VQNET_RealPlayEx(login, 0, 0, VQ_RTYPE_MAIN);
    ASSERT_EQ(VQNET_SetRealDataCallBack(stream, &feedPort, &feed, VQ_REALDATA_FLAG_RAW), 1);
    // Two decoded pictures prove that the stream is really feeding the port before it is released.
    ASSERT_TRUE(waitFor([&] { return stats(feed.port).nDecoded >= 2; }));
    ASSERT_EQ(VQPLAY_FreePort(feed.port), 1);
    // Video keeps real time at 50 frames a second, one every 20 ms, so about three frames fall
    // into this wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // a few packets into a released port
    // The stream must stop normally although its callback has been feeding a released port. It has
    // to stop before feed, which lives on this function's stack, goes away.
    EXPECT_EQ(VQNET_StopRealPlay(stream), 1);
    VQNET_Cleanup();
}

} // namespace
