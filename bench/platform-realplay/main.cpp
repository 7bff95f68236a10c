// Live video benchmark, in one run:
// (a) vqplay decoding a clip and drawing every picture, scaled, into a
//     window, against a plain libavcodec loop that decodes the same clip with
//     the same settings and scales every picture to the same size. The target
//     figure draws into a hidden window: the whole of our path, while the X
//     server copies no pixels; a shown window adds that copy (a virtual
//     server's, measured for information);
// (b) 16 simulated cameras of 1280x720 at 25 frames a second for 10 s, each
//     stream's data callback feeding its own decode port that draws into a
//     window: frames dropped and CPU per stream.
// (c) the TV-wall service's real-play module loaded through the program's
//     loader: OpenPlayVideo into a window to the port's first decoded
//     picture, median of rounds at zero simulated delay, against starting the
//     device stream and a port directly;
// (d) 16 wall windows opened through that module (proxy, Panolink, pool,
//     simulator, vqplay) for 10 s: frames dropped.
// (e) the TV-wall page's canvas with one 4x4 screen on the 16 channels: back
//     display on to each window's first decoded picture, median and slowest,
//     against the same 16 OpenPlayVideo into plain native windows of the
//     windows' size (interleaved rounds); then frames dropped while all 16
//     play for 10 s;
// (f) one window drag step (a mouse move and the painting it causes) while
//     all 16 play, against video off.
// Drawing needs an X server: without DISPLAY the program runs itself again
// under xvfb-run when it can, else both sides of (a) only decode.
// `bench_realplay a` runs only (a) into the hidden window and its target line
// (for profiling one side against the other); `bench_realplay e` runs only
// (e)'s first pictures and their two target lines (for A/B turns).
// It ends with one line per target, for example:
//   target vqplay over libavcodec pictures per second: 0.90 x vs 0.9 x -> met
//   target frames dropped, 16 streams for 10 s: 0.00 frames vs 0 frames -> met
//   target OpenPlayVideo to first picture, median: 45.00 ms vs 200 ms -> met
//   target frames dropped, 16 wall windows through the service for 10 s: 0.00 frames vs 0 frames -> met
//   target canvas back display to first pictures, median over plain windows: 1.05 x vs 1.2 x -> met
//   target canvas back display to the slowest first picture: 80.00 ms vs 200 ms -> met
//   target frames dropped, 16 canvas windows for 10 s: 0.00 frames vs 0 frames -> met
//   target window drag step, 16 windows playing, median: 3.00 ms vs 16.7 ms -> met
// (each "-> missed" when on the wrong side of its limit).
#include "WallCanvasRuns.h"

#include <BenchRounds.h>
#include <BenchTarget.h>
#include <host/AppDir.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqplay/VqPlay.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <QString>
#include <QTextCodec>

#include <xcb/xcb.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using velmora::sim::SimControl;
using velmora::sim::SimVideo;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 25;
constexpr int kStreams = 16;
constexpr int kStreamSeconds = 10;
constexpr int kLoops = 4;       // clip loops decoded in (a): 1000 pictures
constexpr int kRounds = 9;      // alternating; the median ratio counts
constexpr int kRateShown = 100; // pictures before (a) trusts the port's rate
constexpr double kRatioTarget = 0.9;
constexpr int kFirstPictureRounds = 9;
constexpr double kFirstPictureTargetMs = 200;
// The first round carries the page's one-time native windows; with nine the
// median stands on the presses that follow, and one busy spell of a shared
// machine moves it less than it moved five.
constexpr int kCanvasRounds = 9;
constexpr double kCanvasRatioTarget = 1.2;
constexpr double kFrameMs = 16.7;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

VQPLAY_STATISTICS statsOf(int port)
{
    VQPLAY_STATISTICS s{};
    s.dwSize = sizeof(s);
    VQPLAY_GetStatistics(port, &s);
    return s;
}

// Our own windows on our own connection, for vqplay to draw into.
struct Screen {
    xcb_connection_t* conn = nullptr;
    xcb_screen_t* screen = nullptr;

    bool open()
    {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            return false;
        conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn)) {
            xcb_disconnect(conn);
            conn = nullptr;
            return false;
        }
        screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
        return true;
    }
    // shown: mapped on the screen; otherwise the server takes every request
    // and copies no pixels.
    uint32_t window(int x, int y, int w, int h, bool shown = true)
    {
        const uint32_t id = xcb_generate_id(conn);
        const uint32_t values[] = {screen->black_pixel};
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, id, screen->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        if (shown)
            xcb_map_window(conn, id);
        std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
        return id;
    }
};

int openPort(uint32_t window)
{
    int port = 0;
    const uint8_t header[1] = {0};
    if (!VQPLAY_GetFreePort(&port) || !VQPLAY_SetStreamOpenMode(port, VQPLAY_STREAM_REALTIME) ||
        !VQPLAY_OpenStream(port, header, 1, 102400000) || !VQPLAY_Play(port, window)) {
        std::fprintf(stderr, "vqplay: cannot open a port (error %d)\n", VQPLAY_GetLastError(port));
        std::exit(1);
    }
    return port;
}

struct Rate {
    double wall = 0; // pictures per second
    double cpu = 0;  // pictures per second of this process's CPU time
};

// (a) ours: every access unit into a port that draws into the window.
Rate vqplayRate(const std::vector<std::vector<uint8_t>>& clip, uint32_t window)
{
    const int port = openPort(window);
    const int total = static_cast<int>(clip.size()) * kLoops;
    const auto start = Clock::now();
    const double cpu0 = cpuSeconds();
    for (int i = 0; i < total; ++i) {
        const auto& au = clip[i % clip.size()];
        VQPLAY_InputData(port, au.data(), static_cast<int>(au.size()));
    }
    // The last access unit stays in the parser until another begins. Once
    // the rate shows, the wait sleeps a quarter of the time the pictures
    // still to come should take at it (at least 1 ms): a few dozen wake-ups a
    // round instead of one a millisecond, whose CPU this process's figure
    // would charge to the port (the loop it is compared with waits for
    // nothing).
    const auto limit = start + std::chrono::seconds(120);
    bool done = false;
    for (;;) {
        const VQPLAY_STATISTICS s = statsOf(port);
        const long long shown = window ? std::min<long long>(s.nDecoded, s.nDrawn) : s.nDecoded;
        if (shown >= total - 1) {
            done = true;
            break;
        }
        const auto now = Clock::now();
        if (now > limit)
            break;
        const double left = shown >= kRateShown ? seconds(now - start) / shown * (total - 1 - shown) : 0.0;
        std::this_thread::sleep_for(std::max(std::chrono::duration<double>(left / 4),
                                             std::chrono::duration<double>(std::chrono::milliseconds(1))));
    }
    const double t = seconds(Clock::now() - start);
    const double cpu = cpuSeconds() - cpu0;
    VQPLAY_FreePort(port);
    return done ? Rate{(total - 1) / t, (total - 1) / cpu} : Rate{};
}

// (a) the peer: the same access units through FFmpeg's parser and decoder,
// one thread, each picture scaled to BGRA of the same size.
Rate libavcodecRate(const std::vector<std::vector<uint8_t>>& clip, int outWidth, int outHeight, bool scale)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    ctx->err_recognition = AV_EF_EXPLODE;
    avcodec_open2(ctx, codec, nullptr);
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight * 4);
    int pictures = 0;
    // The parser reads a little past each buffer's end.
    std::vector<std::vector<uint8_t>> padded;
    for (const auto& au : clip) {
        padded.emplace_back(au.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::copy(au.begin(), au.end(), padded.back().begin());
    }
    const int total = static_cast<int>(clip.size()) * kLoops;
    const auto start = Clock::now();
    const double cpu0 = cpuSeconds();
    for (int i = 0; i < total; ++i) {
        const size_t k = i % clip.size();
        const uint8_t* data = padded[k].data();
        int size = static_cast<int>(clip[k].size());
        while (size > 0) {
            uint8_t* unit = nullptr;
            int unitSize = 0;
            const int used =
                av_parser_parse2(parser, ctx, &unit, &unitSize, data, size, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            data += used;
            size -= used;
            if (!unitSize)
                continue;
            packet->data = unit;
            packet->size = unitSize;
            avcodec_send_packet(ctx, packet);
            while (avcodec_receive_frame(ctx, frame) == 0) {
                if (!scale) {
                    ++pictures;
                    av_frame_unref(frame);
                    continue;
                }
                scaler =
                    sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         outWidth, outHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
                const int stride[4] = {outWidth * 4, 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, stride);
                ++pictures;
                av_frame_unref(frame);
            }
        }
    }
    const double t = seconds(Clock::now() - start);
    const double cpu = cpuSeconds() - cpu0;
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    av_parser_close(parser);
    avcodec_free_context(&ctx);
    return Rate{pictures / t, pictures / cpu};
}

struct Feed {
    std::atomic<int> port{0};
    std::atomic<long long> packets{0};
};

void feedPort(long, int, const uint8_t* data, int size, long, void* user)
{
    auto* f = static_cast<Feed*>(user);
    ++f->packets;
    for (int tries = 0; tries < 3 && !VQPLAY_InputData(f->port, data, size); ++tries) {
    }
}

// The ports in use and their statistics.
std::vector<std::pair<int, VQPLAY_STATISTICS>> portsInUse()
{
    std::vector<std::pair<int, VQPLAY_STATISTICS>> ports;
    for (int port = 1; port <= VQPLAY_MAX_PORTS; ++port) {
        VQPLAY_STATISTICS s{};
        s.dwSize = sizeof(s);
        if (VQPLAY_GetStatistics(port, &s))
            ports.emplace_back(port, s);
    }
    return ports;
}

bool anyPicture()
{
    for (const auto& port : portsInUse())
        if (port.second.nDecoded > 0)
            return true;
    return false;
}

// The same first picture without the service: the device stream started and
// fed into a port opened here.
double directFirstPictureMs(long login, int channel, uint32_t window)
{
    const auto start = Clock::now();
    Feed feed;
    feed.port = openPort(window);
    const long stream = VQNET_RealPlayEx(login, channel, 0, VQ_RTYPE_EXTRA2);
    VQNET_SetRealDataCallBack(stream, &feedPort, &feed, VQ_REALDATA_FLAG_RAW);
    const bool shown = waitUntil([&] { return statsOf(feed.port).nDecoded > 0; }, 10000);
    const double ms = seconds(Clock::now() - start) * 1000.0;
    VQNET_StopRealPlay(stream);
    VQPLAY_FreePort(feed.port);
    return shown ? ms : 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    const char* part = argc > 1 ? argv[1] : "";
    const bool onlyHidden = std::strcmp(part, "a") == 0;
    const bool onlyCanvas = std::strcmp(part, "e") == 0;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("VELMORA_BENCH_UNDER_XVFB")) {
        setenv("VELMORA_BENCH_UNDER_XVFB", "1", 1);
        const char* args[] = {
            "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", argv[0], onlyHidden || onlyCanvas ? part : nullptr,
            nullptr};
        execvp("xvfb-run", const_cast<char* const*>(args));
        // No xvfb-run: measure without drawing.
    }
    Screen screen;
    const bool drawing = screen.open();
    std::printf("drawing: %s\n", drawing ? "into X11 windows" : "none (no X server): decoding only");

    double ratio = 0;
    if (!onlyCanvas) {
        SimVideo video;
        video.width = kWidth;
        video.height = kHeight;
        video.fps = kFps;
        std::printf("encoding the cameras' clips...\n");
        std::vector<std::vector<uint8_t>> clip;
        for (int channel = kStreams - 1; channel >= 0; --channel)
            if (!SimControl::cameraClip(video, channel, &clip)) {
                std::fprintf(stderr, "no H.264 encoder\n");
                return 1;
            }
        size_t bytes = 0;
        for (const auto& au : clip)
            bytes += au.size();
        std::printf("clip: %zu access units of %dx%d, %.1f kB\n", clip.size(), kWidth, kHeight, bytes / 1024.0);

        // (a) every picture scaled to 1280x720: into a hidden window (our whole
        // path, the server copying nothing) for the target, and into a shown
        // one, where the virtual server's copy of each picture joins in.
        for (const bool shown : {false, true}) {
            const uint32_t window = drawing ? screen.window(0, 0, kWidth, kHeight, shown) : 0;
            // Rounds alternate between the two, so a busy spell of a shared
            // machine weighs on both; each figure is the median of its rounds.
            std::vector<double> oursCpu, peerCpu, cpuRatio;
            const Bench::PairedRounds rounds = Bench::AlternatingRounds(
                kRounds,
                [&] {
                    const Rate o = vqplayRate(clip, window);
                    oursCpu.push_back(o.cpu);
                    return o.wall;
                },
                [&] {
                    const Rate p = libavcodecRate(clip, kWidth, kHeight, drawing);
                    peerCpu.push_back(p.cpu);
                    return p.wall;
                });
            for (std::size_t i = 0; i < oursCpu.size(); ++i)
                cpuRatio.push_back(oursCpu[i] / peerCpu[i]);
            const Rate ours{rounds.MedianOurs(), median(oursCpu)};
            const Rate peer{rounds.MedianPeer(), median(peerCpu)};
            if (drawing)
                xcb_destroy_window(screen.conn, window);
            const char* how = !drawing ? "decode (no X server)"
                              : shown  ? "decode + scale + draw (shown window)"
                                       : "decode + scale + draw (hidden window)";
            std::printf("(a) vqplay %s: %.0f pictures/s (%.0f per CPU second); libavcodec decode%s: %.0f "
                        "pictures/s (%.0f per CPU second); ratio %.2f, median of %d alternating rounds (%.2f to "
                        "%.2f; CPU %.2f)\n",
                        how, ours.wall, ours.cpu, drawing ? " + scale" : "", peer.wall, peer.cpu, rounds.MedianRatio(),
                        kRounds, rounds.LowestRatio(), rounds.HighestRatio(), median(cpuRatio));
            if (!shown)
                ratio = rounds.MedianRatio();
            if (!drawing || onlyHidden)
                break;
        }
        if (onlyHidden) {
            Bench::PrintTarget("vqplay over libavcodec pictures per second", ratio, Bench::Goal::AtLeast, kRatioTarget,
                               "x");
            return 0;
        }
    }

    // (b)
    // (e) and (f) show the decoder's 4x4 wall on the canvas.
    std::string error;
    const std::string world =
        R"({ "decoders": [ { "id": "bench", "ip": "10.9.0.1", "port": 37777, "channels": 16,
        "users": [ {"name": "admin", "password": "pw"} ], "video": { "width": 1280, "height": 720, "fps": 25 },
        "walls": )" +
        WallCanvasBench::WallJson("10.9.0.1", 37777, "admin", "pw") + " } ] }";
    if (!SimControl::loadWorldText(world, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    long long lost = 0;
    if (!onlyCanvas) {
        VQNET_Init(nullptr, nullptr);
        const long login = VQNET_Login("10.9.0.1", 37777, "admin", "pw", nullptr, nullptr);
        std::vector<Feed> feeds(kStreams);
        std::vector<long> streams;
        for (int i = 0; i < kStreams; ++i) {
            const uint32_t window = drawing ? screen.window((i % 4) * 480, (i / 4) * 270, 480, 270) : 0;
            feeds[i].port = openPort(window);
            const long stream = VQNET_RealPlayEx(login, i, 0, VQ_RTYPE_MAIN);
            VQNET_SetRealDataCallBack(stream, &feedPort, &feeds[i], VQ_REALDATA_FLAG_RAW);
            streams.push_back(stream);
        }
        const double cpu0 = cpuSeconds();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kStreamSeconds));
        const double cpu = cpuSeconds() - cpu0;
        const double wall = seconds(Clock::now() - t0);
        for (long s : streams)
            VQNET_StopRealPlay(s);
        long long sent = 0, decoded = 0, drawn = 0;
        for (auto& f : feeds) {
            waitUntil([&] { return statsOf(f.port).nQueuedBytes == 0; }, 10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const VQPLAY_STATISTICS s = statsOf(f.port);
            sent += f.packets;
            decoded += s.nDecoded;
            drawn += s.nDrawn;
            // Refused input, frames skipped, damaged frames, and anything sent
            // that never came out (the last access unit waits in the parser).
            lost += std::max<long long>(s.nRefused + s.nDropped + s.nErrors, f.packets - 1 - s.nDecoded);
            VQPLAY_FreePort(f.port);
        }
        VQNET_Cleanup();
        const double perStream = cpu / wall / kStreams * 100.0;
        std::printf("(b) %d streams of %dx%d at %d fps for %.1f s: %lld frames sent, %lld decoded, %lld drawn, "
                    "%lld dropped; CPU %.1f%% of one core per stream\n",
                    kStreams, kWidth, kHeight, kFps, wall, sent, decoded, drawn, lost, perStream);
    }

    // (c) and (d): through the real-play module on the same world.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    if (!std::getenv("VELMORA_APP_DIR"))
        setenv("VELMORA_APP_DIR", VELMORA_BENCH_APP_DIR, 1);
    SimControl::setTimeScale(0);
    double firstPictureMs = 1e9;
    long long serviceLost = -1;
    if (!onlyCanvas) {
        nsPlatSvrMgr::CPlatSvrMgr loader(nsPlatSvrMgr::ToolAppDir());
        nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
        if (!bus || !loader.LoadSvr(QStringLiteral("Nodolink.dll")) ||
            !loader.LoadSvr(QStringLiteral("Panolink.dll"))) {
            std::fprintf(stderr, "cannot load the modules from %s\n",
                         nsPlatSvrMgr::ToolAppDir().toLocal8Bit().constData());
            return 1;
        }
        SDKDeviceMgrSvr devices(bus->GetContext());
        SDKTvWallSvr service(bus->GetContext());
        auto* pPlay = dynamic_cast<Panolink::IRealPlay*>(service.getFuncMdl(Panolink::SDK_FUNC_REALPLAY));
        const long deviceId =
            devices.LoginDevice("bench", "10.9.0.1", 37777, "admin", "pw", DeviceMgr::DEVICE_KIND_WALL);
        bus->GetTaskPool()->Wait(0);
        const long directLogin = VQNET_Login("10.9.0.1", 37777, "admin", "pw", nullptr, nullptr);
        if (!pPlay || deviceId <= 0 || directLogin <= 0) {
            std::fprintf(stderr, "no decoder for the real-play module\n");
            return 1;
        }
        const uint32_t window = drawing ? screen.window(0, 0, 480, 270) : 0;
        std::vector<double> ours, direct;
        int nSeq = 0;
        for (int round = 0; round < kFirstPictureRounds; ++round) {
            const int channel = round % kStreams;
            const auto start = Clock::now();
            pPlay->OpenPlayVideo(deviceId, channel, 3, window, 0, 0, "", ++nSeq);
            const bool shown = waitUntil(anyPicture, 10000);
            ours.push_back(shown ? seconds(Clock::now() - start) * 1000.0 : 1e9);
            pPlay->ClosePlayVideo(deviceId, 0, 0, window, nSeq);
            waitUntil([] { return portsInUse().empty(); }, 10000);
            direct.push_back(directFirstPictureMs(directLogin, channel, window));
        }
        firstPictureMs = median(ours);
        std::printf("(c) OpenPlayVideo to the first decoded picture: median %.1f ms (min %.1f, max %.1f) over %d "
                    "rounds; the device stream and a port started directly: median %.1f ms\n",
                    firstPictureMs, *std::min_element(ours.begin(), ours.end()),
                    *std::max_element(ours.begin(), ours.end()), kFirstPictureRounds, median(direct));

        for (int i = 0; i < kStreams; ++i) {
            const uint32_t w = drawing ? screen.window((i % 4) * 480, (i / 4) * 270, 480, 270) : 0;
            pPlay->OpenPlayVideo(deviceId, i, 3, w, 1, i, "", ++nSeq);
        }
        waitUntil([] { return portsInUse().size() == kStreams; }, 10000);
        std::this_thread::sleep_for(std::chrono::seconds(kStreamSeconds));
        long long decoded = 0, drawn = 0;
        serviceLost = 0;
        for (const auto& port : portsInUse()) {
            decoded += port.second.nDecoded;
            drawn += port.second.nDrawn;
            serviceLost += port.second.nRefused + port.second.nDropped + port.second.nErrors;
        }
        std::printf("(d) %d wall windows through the service for %d s: %zu ports, %lld pictures decoded, %lld "
                    "drawn, %lld frames dropped\n",
                    kStreams, kStreamSeconds, portsInUse().size(), decoded, drawn, serviceLost);
        service.unInit();
        VQNET_Logout(directLogin);
    }

    // (e) and (f): the page's canvas, under X only.
    WallCanvasBench::Figures canvas;
    if (drawing) {
        WallCanvasBench::Hooks hooks;
        hooks.portStats = [] {
            std::vector<WallCanvasBench::PortStat> stats;
            for (const auto& port : portsInUse())
                stats.push_back(
                    {port.first, static_cast<long long>(port.second.nDecoded),
                     static_cast<long long>(port.second.nRefused + port.second.nDropped + port.second.nErrors)});
            return stats;
        };
        hooks.plainWindow = [&screen](int x, int y, int w, int h) { return screen.window(x, y, w, h); };
        hooks.destroyWindow = [&screen](uint32_t window) {
            xcb_destroy_window(screen.conn, window);
            xcb_flush(screen.conn);
        };
        // Alone, (e) skips the dropped-frame run: its figures are (a)-(d)'s and (f)'s business.
        canvas = WallCanvasBench::Run(argc, argv, "10.9.0.1", 37777, "admin", "pw", kCanvasRounds,
                                      onlyCanvas ? 0 : kStreamSeconds, hooks);
    } else {
        canvas.error = "no X server";
    }
    if (canvas.ran) {
        std::printf("(e) the canvas's 4x4 screen, back display on to each window's first decoded picture: median "
                    "%.1f ms, slowest %.1f ms; 16 OpenPlayVideo into plain native windows: median %.1f ms, slowest "
                    "%.1f ms (medians of %d rounds; the first press alone: median %.1f ms, slowest %.1f ms; the "
                    "press returned, every stream asked for, after %.1f ms); all 16 for %d s: %lld pictures decoded, "
                    "%lld frames dropped\n",
                    canvas.oursMedianMs, canvas.oursSlowestMs, canvas.plainMedianMs, canvas.plainSlowestMs,
                    kCanvasRounds, canvas.firstPressMedianMs, canvas.firstPressSlowestMs, canvas.pressMs,
                    kStreamSeconds, canvas.decoded, canvas.dropped);
        std::printf("(f) one window drag step: median %.2f ms (slowest %.2f ms) with 16 windows playing; video off: "
                    "median %.2f ms (slowest %.2f ms)\n",
                    canvas.dragPlayingMs, canvas.dragPlayingSlowestMs, canvas.dragStillMs, canvas.dragStillSlowestMs);
    } else {
        std::printf("(e), (f) not run: %s\n", canvas.error.c_str());
    }

    if (!onlyCanvas) {
        Bench::PrintTarget("vqplay over libavcodec pictures per second", ratio, Bench::Goal::AtLeast, kRatioTarget,
                           "x");
        Bench::PrintTarget("frames dropped, 16 streams for 10 s", static_cast<double>(lost), Bench::Goal::AtMost, 0,
                           "frames");
        Bench::PrintTarget("OpenPlayVideo to first picture, median", firstPictureMs, Bench::Goal::AtMost,
                           kFirstPictureTargetMs, "ms");
        Bench::PrintTarget("frames dropped, 16 wall windows through the service for 10 s",
                           serviceLost < 0 ? 1e9 : static_cast<double>(serviceLost), Bench::Goal::AtMost, 0, "frames");
    }
    Bench::PrintTarget("canvas back display to first pictures, median over plain windows",
                       canvas.ran && canvas.plainMedianMs > 0 ? canvas.oursMedianMs / canvas.plainMedianMs : 1e9,
                       Bench::Goal::AtMost, kCanvasRatioTarget, "x");
    Bench::PrintTarget("canvas back display to the slowest first picture", canvas.ran ? canvas.oursSlowestMs : 1e9,
                       Bench::Goal::AtMost, kFirstPictureTargetMs, "ms");
    if (!onlyCanvas) {
        Bench::PrintTarget("frames dropped, 16 canvas windows for 10 s",
                           canvas.ran && canvas.dropped >= 0 ? static_cast<double>(canvas.dropped) : 1e9,
                           Bench::Goal::AtMost, 0, "frames");
        Bench::PrintTarget("window drag step, 16 windows playing, median", canvas.ran ? canvas.dragPlayingMs : 1e9,
                           Bench::Goal::AtMost, kFrameMs, "ms");
    }
    return 0;
}
