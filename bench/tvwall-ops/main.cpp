// Opening a window on a decoder through the TV-wall service, against the
// simulated device SDK's own open-window operation on the same block: the
// median of openWindow through the service proxy's module until its
// OpenWindowEvent reaches a subscriber (bus, delegate, pool, simulator,
// read-back), next to the direct open (and the direct open with its
// read-back). Then the memory the service keeps: RSS after 50 warm-up
// open-close pairs and after 1,000 more across the wall's 16 blocks.
// One decoder with a 4x4 wall, no simulated delay.
// It ends with one line per target, for example:
//   target open-window round trip: 22.00 x vs 1.5 x -> missed
//   target open-close RSS growth: 0.06 MiB vs 1 MiB -> met
// (each "-> met" or "-> missed" against its limit).

#include <BenchTarget.h>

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

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Panolink;
using velmora::sim::SimControl;
using Clock = std::chrono::steady_clock;

namespace {

const int kSamples = 301;
const int kWarmUpPairs = 50;
const int kPairs = 1000;
const int kBlocks = 16;
const char* const kDecoderIp = "10.9.0.1";

std::string BlockId(int i)
{
    return "cell-" + std::to_string(i);
}

// A decoder whose one wall is 4x4 blocks, each on its own output.
std::string WorldText()
{
    std::string blocks;
    for (int i = 0; i < kBlocks; ++i) {
        const std::string col = std::to_string(i % 4), row = std::to_string(i / 4);
        blocks += std::string(i ? ", " : "") + "{\"id\": \"" + BlockId(i) + "\", \"rect\": [" + col + ", " + row +
                  ", " + col + ", " + row + "], \"outputs\": [{\"channel\": " + std::to_string(i) +
                  ", \"windowLimit\": 16}]}";
    }
    return std::string("{\"decoders\": [{\"id\": \"bench\", \"ip\": \"") + kDecoderIp +
           "\", \"port\": 37777, \"vendorType\": 26, \"users\": [{\"name\": \"admin\", \"password\": "
           "\"admin123\"}], \"walls\": [{\"name\": \"Bench 4x4\", \"blocks\": [" +
           blocks + "]}]}]}";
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
            std::lock_guard<std::mutex> lock(m_mutex);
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

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    long m_count = 0;
    int m_lastOpened = -1;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
    const long deviceId =
        devices.LoginDevice("bench", kDecoderIp, 37777, "admin", "admin123", DeviceMgr::DEVICE_KIND_WALL);
    const long login = VQNET_Login(kDecoderIp, 37777, "admin", "admin123", nullptr, nullptr);
    if (!pWall || deviceId <= 0 || login <= 0) {
        std::fprintf(stderr, "bench_tvwall_ops: no wall device\n");
        return 1;
    }
    bus->GetTaskPool()->Wait(0);
    long before = answers.Count();
    pWall->getSingleTVWall(deviceId, 0, ""); // the block-to-output table
    answers.Wait(before);

    // One open-close pair through the service; the open's time in µs.
    auto openClose = [&](const std::string& block) {
        long count = answers.Count();
        const Clock::time_point start = Clock::now();
        pWall->openWindow(deviceId, block.c_str(), 0, {}, {kRect});
        int windowId = -1;
        if (!answers.Wait(count, &windowId) || windowId < 0)
            return -1.0;
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        count = answers.Count();
        pWall->closeWindow(deviceId, block.c_str(), windowId);
        answers.Wait(count);
        return us;
    };

    const std::string block = BlockId(5);
    std::vector<double> service_, direct, directRead;
    for (int i = 0; i < kSamples; ++i) {
        service_.push_back(openClose(block));
        direct.push_back(DirectOpenUs(login, 5, block, false));
        directRead.push_back(DirectOpenUs(login, 5, block, true));
    }
    if (std::count(service_.begin(), service_.end(), -1.0) || std::count(direct.begin(), direct.end(), -1.0)) {
        std::fprintf(stderr, "bench_tvwall_ops: a window did not open\n");
        return 1;
    }
    const double serviceUs = Median(service_), directUs = Median(direct), directReadUs = Median(directRead);

    for (int i = 0; i < kWarmUpPairs; ++i)
        openClose(BlockId(i % kBlocks));
    const long warm = ResidentBytes();
    for (int i = 0; i < kPairs; ++i)
        openClose(BlockId(i % kBlocks));
    const long after = ResidentBytes();
    const double growthMiB = static_cast<double>(after - warm) / (1024.0 * 1024.0);

    std::printf("%-52s %10s\n", "open one window (median of 301)", "us");
    std::printf("%-52s %10.1f\n", "openWindow through the service to its event", serviceUs);
    std::printf("%-52s %10.1f\n", "simulated SDK open, called directly", directUs);
    std::printf("%-52s %10.1f\n", "simulated SDK open and read-back, called directly", directReadUs);
    std::printf("%-52s %10.2fx\n", "service / direct open", serviceUs / directUs);
    std::printf("%-52s %10.2fx\n", "service / direct open and read-back", serviceUs / directReadUs);
    std::printf("RSS after %d warm-up pairs %.1f MiB, after %d more across %d blocks %.1f MiB\n", kWarmUpPairs,
                warm / 1048576.0, kPairs, kBlocks, after / 1048576.0);
    VQNET_Logout(login);
    Bench::PrintTarget("open-window round trip", serviceUs / directUs, Bench::Goal::AtMost, 1.5, "x");
    Bench::PrintTarget("open-close RSS growth", growthMiB, Bench::Goal::AtMost, 1.0, "MiB");
    std::fflush(stdout);
    return 0;
}
