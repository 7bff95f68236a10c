// The TV-wall service against the simulated device SDK's own calls, side by
// side in one run:
// - opening a window: openWindow through the service proxy's module until its
//   OpenWindowEvent reaches a subscriber (bus, delegate, pool, simulator,
//   read-back), next to the SDK's open and its read-back called directly on
//   the same block. Once on a decoder that answers 1 ms after each call, as
//   one on the local network does (the target), once on one that answers at
//   once (a figure: the simulator then answers in a microsecond, less than the
//   two thread hand-offs of any asynchronous answer);
// - reading a wall: getSingleTVWall of a wall of 16 blocks with 16 windows
//   each, through the service to its GetSingleTVWallEvent, against the SDK
//   calls it makes called directly into records kept between reads
//   (DirectWallRead.h), on the pool worker that ran the service's read, the
//   decoder answering at once;
// - tvwall-probe on a world of 64 such decoders (a figure);
// - the memory the service keeps: RSS after 50 warm-up open-close pairs and
//   after 1,000 more across the wall's 16 blocks.
// It ends with one line per target, for example:
//   target open-window round trip, 1 ms device: 1.01 x vs 1.05 x -> met
//   target wall read, 16 blocks of 16 windows: 1.20 x vs 1.5 x -> met
//   target open-close RSS growth: 0.06 MiB vs 1 MiB -> met
// (each "-> met" or "-> missed" against its limit).

#include "DirectWallRead.h"

#include <BenchTarget.h>

#include <foundation/TaskPool.h>

#include <host/AppDir.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Panolink;
using velmora::sim::SimControl;
using Clock = std::chrono::steady_clock;

namespace {

const int kSamples = 301;
const int kDeviceSamples = 101;
const int kWallReads = 21;
const int kWarmUpPairs = 50;
const int kPairs = 1000;
const int kBlocks = 16;
const int kProbeDecoders = 64;
const char* const kDecoderIp = "10.9.0.1"; // answers at once
const char* const kDeviceIp = "10.9.0.2";  // answers each call after 1 ms
const char* const kWallIp = "10.9.0.3";    // 16 blocks of 16 windows
const int kDeviceAnswerMs = 1;

std::string BlockId(int i)
{
    return "cell-" + std::to_string(i);
}

// Windows of a block: a 4x4 grid, each showing a camera of another device.
std::string WindowsText(int count)
{
    std::string windows;
    for (int w = 0; w < count; ++w) {
        const int x = (w % 4) * 2048, y = (w / 4) * 2048;
        windows +=
            std::string(w ? ", " : "") + "{\"id\": " + std::to_string(w) + ", \"rect\": [" + std::to_string(x) + ", " +
            std::to_string(y) + ", " + std::to_string(x + 2048) + ", " + std::to_string(y + 2048) +
            "], \"zOrder\": " + std::to_string(w) + ", \"source\": {\"address\": \"10.30.0." + std::to_string(w + 1) +
            "\", \"port\": 37777, \"user\": \"admin\", \"password\": \"admin123\", \"channel\": " + std::to_string(w) +
            ", \"remote\": true, \"enabled\": true}}";
    }
    return windows;
}

// A decoder whose one wall is 4x4 blocks, each on its own output, each block
// showing windowsPerBlock windows; answerMs: its answer time.
std::string DecoderText(const std::string& id, const std::string& ip, int answerMs, int windowsPerBlock)
{
    std::string blocks;
    for (int i = 0; i < kBlocks; ++i) {
        const std::string col = std::to_string(i % 4), row = std::to_string(i / 4);
        blocks += std::string(i ? ", " : "") + "{\"id\": \"" + id + "-" + BlockId(i) + "\", \"rect\": [" + col + ", " +
                  row + ", " + col + ", " + row + "], \"outputs\": [{\"channel\": " + std::to_string(i) +
                  ", \"windowLimit\": 16}], \"windows\": [" + WindowsText(windowsPerBlock) + "]}";
    }
    return "{\"id\": \"" + id + "\", \"ip\": \"" + ip +
           "\", \"port\": 37777, \"vendorType\": 26, \"answerMs\": " + std::to_string(answerMs) +
           ", \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}], " + "\"walls\": [{\"name\": \"Wall " +
           id + "\", \"blocks\": [" + blocks + "]}]}";
}

std::string WorldText()
{
    return "{\"decoders\": [" + DecoderText("bench", kDecoderIp, 0, 0) + ", " +
           DecoderText("device", kDeviceIp, kDeviceAnswerMs, 0) + ", " + DecoderText("wall", kWallIp, 0, 16) + "]}";
}

// tvwall-probe's world: decoders like the wall decoder above.
std::string ProbeWorldText()
{
    std::string decoders;
    for (int i = 0; i < kProbeDecoders; ++i)
        decoders += std::string(i ? ", " : "") +
                    DecoderText("probe" + std::to_string(i), "10.20.0." + std::to_string(i + 1), 0, 16);
    return "{\"decoders\": [" + decoders + "]}";
}

// The answers of the service, as a subscriber sees them.
class Answers {
public:
    explicit Answers(Foundation::CEventBus* pBus)
    {
        pBus->Subscribe<ITVWall::OpenWindowEvent>([this](const ITVWall::OpenWindowEvent& e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastOpened = e.windows.empty() ? -1 : e.windows.front().windowId;
            ++m_count;
            m_cond.notify_all();
        });
        pBus->Subscribe<ITVWall::CloseWindowEvent>([this](const ITVWall::CloseWindowEvent&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
            m_cond.notify_all();
        });
        pBus->Subscribe<ITVWall::GetSingleTVWallEvent>([this](const ITVWall::GetSingleTVWallEvent&) {
            const Clock::time_point now = Clock::now();
            const int processor = sched_getcpu();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_published = now;
            m_publishedOn = processor;
            ++m_count;
            m_cond.notify_all();
        });
    }

    long Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    // Waits for the answer after `before`; the last opened window's id.
    bool Wait(long before, int* lastOpened = nullptr)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool answered = m_cond.wait_for(lock, std::chrono::seconds(10), [&] { return m_count > before; });
        if (lastOpened)
            *lastOpened = m_lastOpened;
        return answered;
    }

    // When the last answer was published (on the publishing thread).
    Clock::time_point Published()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_published;
    }
    // The processor the last wall read's answer was published on.
    int PublishedOn()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_publishedOn;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    long m_count = 0;
    Clock::time_point m_published;
    int m_publishedOn = -1;
    int m_lastOpened = -1;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The lowest, a quarter of the way, the median, three quarters and the highest.
void PrintSpread(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<std::size_t>(q * (values.size() - 1) + 0.5)]; };
    std::printf("%-62s min %7.1f  q1 %7.1f  median %7.1f  q3 %7.1f  max %7.1f\n", what, at(0), at(0.25), at(0.5),
                at(0.75), at(1));
}

// How many rounds ran on each processor, e.g. "3 x19, 5 x2".
std::string Processors(const std::vector<int>& used)
{
    std::map<int, int> rounds;
    for (int processor : used)
        ++rounds[processor];
    std::string text;
    for (const auto& [processor, count] : rounds)
        text += (text.empty() ? "" : ", ") + std::to_string(processor) + " x" + std::to_string(count);
    return text;
}

// Runs `work` as a task on the pool and waits for it.
template <typename Work>
void OnPool(Foundation::TaskPool* pPool, Work work)
{
    std::mutex mutex;
    std::condition_variable cond;
    bool done = false;
    pPool->Schedule([&] {
        work();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        cond.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    cond.wait(lock, [&] { return done; });
}

long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

const TVWallRect_t kRect{1024, 1024, 4096, 4096};

// The simulated SDK's open on the block, and optionally the same read-back
// the service makes, on a login of its own; the window is closed untimed.
double DirectOpenUs(long login, int channel, const std::string& block, bool withReadBack)
{
    const VQ_RECT rect{kRect.left, kRect.top, kRect.right, kRect.bottom};
    VQ_SPLIT_WINDOW_INFO opened{};
    opened.dwSize = sizeof opened;
    VQ_IN_SPLIT_OPEN_WINDOWS in{sizeof(VQ_IN_SPLIT_OPEN_WINDOWS), 0, block.c_str(), 1, &rect, 0};
    VQ_OUT_SPLIT_OPEN_WINDOWS out{sizeof(VQ_OUT_SPLIT_OPEN_WINDOWS), &opened, 1, 0};
    const Clock::time_point start = Clock::now();
    if (!VQNET_OperateSplit(login, VQ_SPLIT_OPERATE_OPEN_WINDOWS, &in, &out, 5000))
        return -1;
    if (withReadBack) {
        std::unique_ptr<VQ_SPLIT_WINDOW, void (*)(void*)> window(
            static_cast<VQ_SPLIT_WINDOW*>(std::calloc(1, sizeof(VQ_SPLIT_WINDOW))), std::free);
        window->dwSize = sizeof(VQ_SPLIT_WINDOW);
        window->stuSource.dwSize = sizeof window->stuSource;
        window->stuSource.stuRemoteDevice.dwSize = sizeof window->stuSource.stuRemoteDevice;
        VQ_IN_SPLIT_GET_WINDOWS readIn{sizeof(VQ_IN_SPLIT_GET_WINDOWS), channel, block.c_str()};
        VQ_OUT_SPLIT_GET_WINDOWS readOut{};
        readOut.dwSize = sizeof readOut;
        readOut.stuScene.dwSize = sizeof readOut.stuScene;
        readOut.stuScene.pWindows = window.get();
        readOut.stuScene.nMaxWndCount = 1;
        if (!VQNET_OperateSplit(login, VQ_SPLIT_OPERATE_GET_WINDOWS, &readIn, &readOut, 5000))
            return -1;
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    VQ_IN_SPLIT_CLOSE_WINDOW close{sizeof(VQ_IN_SPLIT_CLOSE_WINDOW), channel, opened.nWindowID, 0};
    VQ_OUT_RESULT result{sizeof(VQ_OUT_RESULT)};
    VQNET_CloseSplitWindow(login, &close, &result, 5000);
    return us;
}

// A decoder logged in twice: as a wall device through the device manager
// (for the service) and on a login of the bench's own (for the direct calls).
struct Decoder {
    long deviceId = 0;
    long login = 0;
};

struct OpenTimes {
    double service = 0, direct = 0, directRead = 0;
};

// tvwall-probe's run on its world, in seconds; -1 when it failed.
double ProbeSeconds()
{
    QTemporaryDir dir;
    const QString world = dir.filePath("world.json");
    QFile file(world);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return -1;
    const std::string text = ProbeWorldText();
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    probe.start(nsPlatSvrMgr::ToolAppDir() + "/tvwall-probe", {world, "600000"});
    if (!probe.waitForFinished(900000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Its count line, e.g. "64 decoders, 64 walls, 1024 blocks".
    QByteArray counts;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (line.contains(" decoders, "))
            counts = line.trimmed();
    std::printf("tvwall-probe, %d decoders of 16 blocks with 16 windows: %.1f s (\"%s\")\n", kProbeDecoders, seconds,
                counts.constData());
    return seconds;
}

} // namespace

int main()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    if (!std::getenv("VELMORA_APP_DIR"))
        setenv("VELMORA_APP_DIR", VELMORA_BENCH_APP_DIR, 1);
    std::string error;
    if (!SimControl::loadWorldText(WorldText(), &error)) {
        std::fprintf(stderr, "bench_tvwall_ops: %s\n", error.c_str());
        return 1;
    }
    SimControl::setTimeScale(0);

    nsPlatSvrMgr::CPlatSvrMgr loader(nsPlatSvrMgr::ToolAppDir());
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus || !loader.LoadSvr(QStringLiteral("Nodolink.dll")) || !loader.LoadSvr(QStringLiteral("Panolink.dll"))) {
        std::fprintf(stderr, "bench_tvwall_ops: cannot load the modules from %s\n",
                     nsPlatSvrMgr::ToolAppDir().toLocal8Bit().constData());
        return 1;
    }
    Answers answers(bus->GetEventBus());
    SDKDeviceMgrSvr devices(bus->GetContext());
    SDKTvWallSvr service(bus->GetContext());
    auto* pWall = dynamic_cast<ITVWall*>(service.getFuncMdl(SDK_FUNC_TVWALL));
    if (!pWall) {
        std::fprintf(stderr, "bench_tvwall_ops: no TV-wall service\n");
        return 1;
    }
    auto logIn = [&](const char* name, const char* ip) {
        Decoder d;
        d.deviceId = devices.LoginDevice(name, ip, 37777, "admin", "admin123", DeviceMgr::DEVICE_KIND_WALL);
        d.login = VQNET_Login(ip, 37777, "admin", "admin123", nullptr, nullptr);
        return d;
    };
    const Decoder atOnce = logIn("bench", kDecoderIp);
    const Decoder device = logIn("device", kDeviceIp);
    const Decoder wall = logIn("wall", kWallIp);
    for (const Decoder& d : {atOnce, device, wall})
        if (d.deviceId <= 0 || d.login <= 0) {
            std::fprintf(stderr, "bench_tvwall_ops: no wall device\n");
            return 1;
        }
    bus->GetTaskPool()->Wait(0);
    // A wall read through the service; its time in µs.
    auto readWall = [&](const Decoder& d) {
        const long before = answers.Count();
        const Clock::time_point start = Clock::now();
        pWall->getSingleTVWall(d.deviceId, 0, "");
        if (!answers.Wait(before))
            return -1.0;
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    // The block-to-output tables.
    for (const Decoder& d : {atOnce, device, wall})
        readWall(d);

    // One open-close pair through the service; the open's time in µs.
    auto openClose = [&](const Decoder& d, const std::string& block) {
        long count = answers.Count();
        const Clock::time_point start = Clock::now();
        pWall->openWindow(d.deviceId, block.c_str(), 0, {}, {kRect});
        int windowId = -1;
        if (!answers.Wait(count, &windowId) || windowId < 0)
            return -1.0;
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        count = answers.Count();
        pWall->closeWindow(d.deviceId, block.c_str(), windowId);
        answers.Wait(count);
        return us;
    };
    // Samples taken in turns, so a busy moment of the machine hits every side.
    auto measureOpen = [&](const Decoder& d, const std::string& prefix, int samples, OpenTimes* out) {
        const std::string block = prefix + "-" + BlockId(5);
        std::vector<double> service_, direct, directRead;
        for (int i = 0; i < samples; ++i) {
            service_.push_back(openClose(d, block));
            direct.push_back(DirectOpenUs(d.login, 5, block, false));
            directRead.push_back(DirectOpenUs(d.login, 5, block, true));
        }
        for (const std::vector<double>* v : {&service_, &direct, &directRead})
            if (std::count(v->begin(), v->end(), -1.0))
                return false;
        *out = OpenTimes{Median(service_), Median(direct), Median(directRead)};
        return true;
    };

    OpenTimes fast, slow;
    const bool fastOk = measureOpen(atOnce, "bench", kSamples, &fast);
    SimControl::setTimeScale(1); // the 1 ms decoder's answers take real time
    const bool slowOk = measureOpen(device, "device", kDeviceSamples, &slow);
    SimControl::setTimeScale(0);
    if (!fastOk || !slowOk) {
        std::fprintf(stderr, "bench_tvwall_ops: a window did not open\n");
        return 1;
    }

    // The wall read: the service's, until its event reaches the subscriber
    // (whose callback runs on the publishing worker), and the same SDK calls
    // made directly, in turns. The direct calls that the goal is judged on
    // run as a pool task, timed inside it: the worker that has just run the
    // service's read takes it, so both sides run on one thread and, nearly
    // always, one processor. On the virtual machines we measure on, one
    // processor runs this work up to 1.7 times slower than another for
    // seconds at a time, and a thread stays on its processor for a whole run:
    // the bench's own thread and the pool's worker each drew their own speed,
    // and the ratio swung with the draw. The same calls on the bench's own
    // thread, and the processors each side ran on, are printed beside them.
    // The subscriber's waking of the bench's own thread after the service's
    // answer, and an empty task's hand-off to the pool and back, tell a slow
    // hand-off from slow work.
    std::vector<double> serviceReads, directReads, directHereReads, callerWoke;
    std::vector<int> serviceOn, directOn, directHereOn;
    int sameProcessor = 0;
    DirectWallRead directWall(wall.login), directHere(wall.login);
    Foundation::TaskPool* pPool = bus->GetTaskPool();
    int calls = 0;
    for (int i = 0; i < kWallReads; ++i) {
        const long before = answers.Count();
        Clock::time_point start = Clock::now();
        pWall->getSingleTVWall(wall.deviceId, 0, "");
        if (!answers.Wait(before)) {
            std::fprintf(stderr, "bench_tvwall_ops: a wall read did not answer\n");
            return 1;
        }
        const Clock::time_point woke = Clock::now();
        const Clock::time_point published = answers.Published();
        serviceReads.push_back(std::chrono::duration<double, std::micro>(published - start).count());
        serviceOn.push_back(answers.PublishedOn());
        callerWoke.push_back(std::chrono::duration<double, std::micro>(woke - published).count());
        bool read = false;
        OnPool(pPool, [&] {
            const int processor = sched_getcpu();
            const Clock::time_point begun = Clock::now();
            read = directWall.Read(0, &calls);
            directReads.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begun).count());
            directOn.push_back(sched_getcpu());
            sameProcessor += processor == serviceOn.back() && directOn.back() == processor;
        });
        directHereOn.push_back(sched_getcpu());
        start = Clock::now();
        read = read && directHere.Read(0);
        directHereReads.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!read) {
            std::fprintf(stderr, "bench_tvwall_ops: the direct wall read failed\n");
            return 1;
        }
    }
    const double serviceReadMs = Median(serviceReads) / 1000, directReadMs = Median(directReads) / 1000;
    // An empty task on the pool after the same idle spell as a wall read's
    // (a direct read): until it runs, and from its end until the bench's
    // thread woke.
    std::vector<double> poolStart, poolWake;
    for (int i = 0; i < kWallReads; ++i) {
        directHere.Read(0);
        std::mutex mutex;
        std::condition_variable cond;
        Clock::time_point ran;
        bool done = false;
        const Clock::time_point start = Clock::now();
        bus->GetTaskPool()->Schedule([&] {
            std::lock_guard<std::mutex> lock(mutex);
            ran = Clock::now();
            done = true;
            cond.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [&] { return done; });
        const Clock::time_point back = Clock::now();
        poolStart.push_back(std::chrono::duration<double, std::micro>(ran - start).count());
        poolWake.push_back(std::chrono::duration<double, std::micro>(back - ran).count());
    }

    for (int i = 0; i < kWarmUpPairs; ++i)
        openClose(atOnce, "bench-" + BlockId(i % kBlocks));
    const long warm = ResidentBytes();
    for (int i = 0; i < kPairs; ++i)
        openClose(atOnce, "bench-" + BlockId(i % kBlocks));
    const long after = ResidentBytes();
    const double growthMiB = static_cast<double>(after - warm) / (1024.0 * 1024.0);

    std::printf("%-60s %10s %10s\n", "open one window (median)", "at once", "1 ms");
    std::printf("%-60s %10.1f %10.1f\n", "openWindow through the service to its event, us", fast.service, slow.service);
    std::printf("%-60s %10.1f %10.1f\n", "simulated SDK open, called directly, us", fast.direct, slow.direct);
    std::printf("%-60s %10.1f %10.1f\n", "simulated SDK open and read-back, called directly, us", fast.directRead,
                slow.directRead);
    std::printf("%-60s %9.2fx %9.2fx\n", "service / direct open", fast.service / fast.direct,
                slow.service / slow.direct);
    std::printf("%-60s %9.2fx %9.2fx\n", "service / direct open and read-back (the same calls)",
                fast.service / fast.directRead, slow.service / slow.directRead);
    std::printf("wall read, 16 blocks of 16 windows (median of %d): service to its subscriber %.2f ms, the same %d "
                "SDK calls directly %.2f ms: %.2fx\n",
                kWallReads, serviceReadMs, calls, directReadMs, serviceReadMs / directReadMs);
    PrintSpread("  service, the call until its subscriber has the event, us", serviceReads);
    PrintSpread("  the same SDK calls directly, on the pool after it, us", directReads);
    PrintSpread("  the same SDK calls directly, on the bench's thread, us", directHereReads);
    std::printf("  processors (number x rounds): the service %s; direct on the pool %s; on the bench's thread %s; "
                "both sides on one processor in %d of %d rounds\n",
                Processors(serviceOn).c_str(), Processors(directOn).c_str(), Processors(directHereOn).c_str(),
                sameProcessor, kWallReads);
    PrintSpread("  the subscriber's wake-up of the bench's thread after it, us", callerWoke);
    PrintSpread("  an empty pool task after a direct read: until it ran, us", poolStart);
    PrintSpread("  ... and from its end until the bench's thread woke, us", poolWake);
    std::printf("RSS after %d warm-up pairs %.1f MiB, after %d more across %d blocks %.1f MiB\n", kWarmUpPairs,
                warm / 1048576.0, kPairs, kBlocks, after / 1048576.0);
    for (const Decoder& d : {atOnce, device, wall})
        VQNET_Logout(d.login);
    std::fflush(stdout);
    ProbeSeconds();
    Bench::PrintTarget("open-window round trip, 1 ms device", slow.service / slow.directRead, Bench::Goal::AtMost, 1.05,
                       "x");
    Bench::PrintTarget("wall read, 16 blocks of 16 windows", serviceReadMs / directReadMs, Bench::Goal::AtMost, 1.5,
                       "x");
    Bench::PrintTarget("open-close RSS growth", growthMiB, Bench::Goal::AtMost, 1.0, "MiB");
    std::fflush(stdout);
    return 0;
}
