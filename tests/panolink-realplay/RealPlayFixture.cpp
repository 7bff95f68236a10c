/*
 * Puts the real-play module on a simulated decoder and platform and gives the tests ways to drive
 * and observe it. SetUp takes the module from the loaded service, logs in to both devices, and
 * starts gathering first-frame events and log lines. Helpers post requests, and the waiting ones
 * poll the captured log, the event list, or the stream and port counts until they agree. Pool
 * tasks and the bus subscriber share state with the fixture through shared pointers, so neither
 * needs the fixture object itself.
 */
#include "RealPlayFixture.h"

#include "SimTestSupport.h"

#include <SanitizerSlowdown.h>
#include <foundation/EventBus.h>
#include <simworld/SimControl.h>
#include <vqplay/VqPlay.h>

#include <chrono>
#include <regex>
#include <thread>

using Panolink::IRealPlay;
using velmora::sim::SimControl;

std::string RealPlayFixture::WorldText()
{
    return R"({
  "decoders": [ { "id": "dec", "ip": "10.7.0.1", "port": 37777, "vendorType": 26, "channels": 4,
                  "users": [ {"name": "admin", "password": "admin123"} ],
                  "video": { "width": 320, "height": 240, "fps": 50 } } ],
  "platforms": [ { "id": "plat", "ip": "10.7.0.50", "port": 443, "serverType": 1,
                   "users": [ {"name": "system", "password": "platform123"} ],
                   "video": { "width": 320, "height": 240, "fps": 50 },
                   "organisation": { "code": "root", "name": "Root",
                     "devices": [ { "code": "nvr", "name": "Recorder",
                       "channels": [ {"code": "cam-a", "channelNo": 2},
                                     {"code": "cam-off", "channelNo": 3, "online": false} ] } ] } } ]
})";
}

void RealPlayFixture::SetUp()
{
    PanolinkFixture::SetUp();
    // A fatal assertion in the base only leaves the base's SetUp, so without this check the code
    // below would run on an incomplete fixture.
    if (HasFatalFailure())
        return;
    m_pRealPlay = dynamic_cast<IRealPlay*>(m_tvWall->getFuncMdl(Panolink::SDK_FUNC_REALPLAY));
    ASSERT_NE(m_pRealPlay, nullptr);
    m_decoder = LoginDecoder("10.7.0.1", kWallDevice);
    m_platform = LoginPlatform("10.7.0.50");
    // The handler holds its own reference to the frame log, so an event delivered late still has a
    // list and mutex to use.
    std::shared_ptr<FrameLog> frames = m_frames;
    m_bus->GetEventBus()->Subscribe<IRealPlay::FirstFrameEvent>([frames](const IRealPlay::FirstFrameEvent& e) {
        std::lock_guard<std::mutex> lock(frames->mutex);
        frames->events.push_back(e);
    });
    m_log.reset(new LogCapture);
}

void RealPlayFixture::TearDown()
{
    // Held workers are let go first; otherwise the base teardown could meet tasks that wait out
    // their whole limit.
    ReleasePool();
    PanolinkFixture::TearDown();
    m_log.reset();
}

// Under a sanitizer the streams, decoders and pool run slower: every wait
// takes a limit to match.
bool RealPlayFixture::WaitFor(const std::function<bool()>& pred, int limitMs)
{
    return simtest::waitFor(pred, limitMs * kSanitizerSlowdown);
}

void RealPlayFixture::HoldPool(int workers)
{
    // Flag and counter are shared with the tasks because a task may still be polling after this
    // call has returned. A second HoldPool replaces m_release, so release the first hold before
    // taking another.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<int>>(0);
    m_release = release;
    for (int i = 0; i < workers; ++i)
        m_bus->GetTaskPool()->Schedule([release, started] {
            ++*started;
            WaitFor([&] { return release->load(); }, 20000);
        });
    // Returns once every blocking task is running; a request posted earlier could still find a
    // free worker.
    ASSERT_TRUE(WaitFor([&] { return *started == workers; }));
}

void RealPlayFixture::ReleasePool()
{
    if (m_release)
        *m_release = true;
}

void RealPlayFixture::RequestPreview(int wndIndex)
{
    RequestPreview(wndIndex, kPreviewWindow + wndIndex);
}

void RealPlayFixture::RequestPreview(int wndIndex, WId window)
{
    // Channels repeat every four windows: window 5 asks for channel 1, with handle 0x4005 by
    // default.
    EXPECT_EQ(m_pRealPlay->addPreviewRequest(m_decoder, wndIndex % 4, 3, wndIndex, window, "", NextSeq()), 1);
}

void RealPlayFixture::OpenPreviews(const std::vector<int>& wndIndexes)
{
    if (wndIndexes.empty())
        return;
    HoldPool(2); // one pass takes them all
    for (int wndIndex : wndIndexes)
        RequestPreview(wndIndex);
    ReleasePool();
    const int n = static_cast<int>(wndIndexes.size());
    // The log yields a set of window numbers, so the indexes passed in must be distinct or the
    // sizes never match.
    ASSERT_TRUE(WaitFor([&] { return OpenedPreviews().size() == wndIndexes.size(); }));
    ASSERT_TRUE(WaitForStreamsAndPorts(n));
    // Starting the log afresh keeps these opens out of the numbers that a later OpenPreviews or
    // test reads.
    m_log->Clear();
}

namespace {

std::set<int> NumbersOf(const std::vector<std::string>& lines, const std::regex& pattern, int offset)
{
    std::set<int> numbers;
    std::smatch match;
    for (const std::string& line : lines)
        if (std::regex_search(line, match, pattern))
            numbers.insert(std::stoi(match[1]) + offset);
    return numbers;
}

} // namespace

std::set<int> RealPlayFixture::OpenedPreviews() const
{
    // The window number of a preview is its index + 1; wall windows' opens log 0.
    static const std::regex opened("^窗口号=([1-9][0-9]*)】【打开视频】");
    // A line starting with 窗口号=3 yields 3 - 1 = index 2.
    return NumbersOf(m_log->Lines("【打开视频】"), opened, -1);
}

std::set<int> RealPlayFixture::ClosedPreviews() const
{
    static const std::regex closed("nWndIndex=([0-9]+)】ClosePerviewVideo");
    return NumbersOf(m_log->Lines("【关闭预监窗口="), closed, 0);
}

std::vector<IRealPlay::FirstFrameEvent> RealPlayFixture::Frames() const
{
    std::lock_guard<std::mutex> lock(m_frames->mutex);
    // Returns a copy made under the lock, so callers can index it while more events arrive.
    return m_frames->events;
}

bool RealPlayFixture::WaitForFrames(std::size_t count, int limitMs) const
{
    return WaitFor([&] { return Frames().size() >= count; }, limitMs);
}

int RealPlayFixture::Streams()
{
    return SimControl::streamCount();
}

int RealPlayFixture::PortsInUse()
{
    int n = 0;
    // Ports are numbered from 1, and a port counts as in use when its statistics can be read.
    for (int port = 1; port <= VQPLAY_MAX_PORTS; ++port) {
        VQPLAY_STATISTICS stats{};
        stats.dwSize = sizeof stats;
        if (VQPLAY_GetStatistics(port, &stats))
            ++n;
    }
    return n;
}

bool RealPlayFixture::WaitForStreamsAndPorts(int n, int limitMs)
{
    // Counts pass through n on their way while opens and closes still run:
    // n counts once the pool has nothing left to do.
    const auto reached = [n] { return Streams() == n && PortsInUse() == n; };
    if (!WaitFor(reached, limitMs))
        return false;
    Settle();
    // Before a posted open has run, 0 already matches, so only this second look, after the tasks
    // are done, decides.
    return WaitFor(reached, limitMs);
}
