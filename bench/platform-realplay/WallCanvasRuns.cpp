/*
 * Measures how soon the TV-wall page's canvas shows 16 streams after its button press, against the
 * same channels opened into plain native windows, and how long one window drag step takes with and
 * without video. Run loads the modules, has the page opened through the event bus, adds the
 * decoder and waits for its wall, then alternates a canvas round with a plain round. Both sides
 * draw on the same ports, so each must find them closed before it starts. FirstPictures turns port
 * statistics into arrival times, and a figure that could not be taken becomes 1e9, so it cannot
 * pass for a fast one.
 */
#include "WallCanvasRuns.h"

#include "canvas/QTvWallOperateWidget.h"
#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"

#include <formkit/base/NxSetting.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <foundation/ImplObjectRegistry.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRect>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

namespace WallCanvasBench {

namespace {

using Clock = std::chrono::steady_clock;

// WallJson writes its window limit as a literal 16, so a change here has to be made there too.
constexpr int kSide = 4;
constexpr int kWindows = kSide * kSide;
constexpr int kDragSteps = 60;
// The limit of each single wait, not of the whole run.
constexpr int kWaitMs = 20000;
constexpr int kSettleMs = 200;
// Plain windows' streams take a screen index of their own, so their keys
// never meet the canvas's (screen 0).
constexpr int kPlainScreen = 9;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, so the caller's order survives the sort. An even count gives the upper middle: 16
// values give the ninth smallest.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 1e9 : v[v.size() / 2];
}

// Runs the GUI until done() holds or the time is up. The condition is tested first, so one that
// already holds returns true without processing an event. With a condition that stays false it
// serves as a timed wait that keeps the page alive, and its result then means nothing.
bool Pump(const std::function<bool()>& done, int limitMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The times stand in order of port number, not of arrival. After a timeout, complete stays false
// and ms holds just the ports that made it.
struct Arrivals {
    std::vector<double> ms; // each port's first decoded picture, from the start
    bool complete = false;
};

// Waits for kWindows ports to decode a first picture, pumping the GUI. The
// ports are watched from a thread of their own: pictures are decoded and
// drawn off the GUI thread, so a GUI busy painting must not date them late.
Arrivals FirstPictures(const Hooks& hooks, Clock::time_point start)
{
    Arrivals a;
    // Belongs to the watcher until the join; the GUI thread follows progress through the atomic
    // count alone, so the map needs no lock.
    std::map<int, double> first;
    std::atomic<int> seen{0};
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!stop && seen < kWindows) {
            // The first sighting of a port is kept. A port left over from an earlier round would
            // count at once with a far too early time, which is why the rounds wait for NoPorts.
            for (const PortStat& port : hooks.portStats())
                if (port.decoded > 0 && !first.count(port.port))
                    first[port.port] = Ms(Clock::now() - start);
            seen = static_cast<int>(first.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    a.complete = Pump([&] { return seen >= kWindows; }, kWaitMs);
    // Needed after a timeout, when the count alone would not end the watcher. The join must come
    // before the map is read.
    stop = true;
    watcher.join();
    for (const auto& entry : first)
        a.ms.push_back(entry.second);
    return a;
}

double Slowest(const Arrivals& a)
{
    return a.complete && !a.ms.empty() ? *std::max_element(a.ms.begin(), a.ms.end()) : 1e9;
}

double MedianOf(const Arrivals& a)
{
    return a.complete ? Median(a.ms) : 1e9;
}

// Creation order does not change when a press raises a window, unlike stacking order. Returns null
// when no visible area holds a visible window; callers then go without their figures.
QMdiSubWindow* FirstWindow(QTvWallOperateWidget* canvas)
{
    for (QMdiArea* area : canvas->findChildren<QMdiArea*>())
        if (area->isVisible())
            for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
                if (sub->isVisible())
                    return sub;
    return nullptr;
}

// Presses window 0 in its middle and drags it sideways step by step (back
// and forth within a few pixels), each step one mouse move and the painting
// it causes; releases at the end. The time of each step.
std::vector<double> DragSteps(QTvWallOperateWidget* canvas)
{
    std::vector<double> steps;
    QMdiSubWindow* sub = FirstWindow(canvas);
    if (!sub)
        return steps;
    const QPoint from = sub->rect().center();
    auto send = [&](QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
        // sendEvent delivers straight to the subwindow and returns once it is handled, so no real
        // pointer is involved.
        QMouseEvent event(type, QPointF(local), QPointF(sub->mapToGlobal(local)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(sub, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Takes the press's own work before the first timed step.
    QApplication::processEvents();
    QPoint at = from;
    // The offsets run 16, 18, 20, 22, 24, 22, 20, 18 and start over, so neighbouring steps always
    // differ by 2 px and no move repeats the last position.
    for (int step = 0; step < kDragSteps; ++step) {
        // Past the start distance, then 2 px steps back and forth.
        at = from + QPoint(16 + 2 * (step % 8 < 4 ? step % 8 : 8 - step % 8), 0);
        const auto start = Clock::now();
        // The move is handled inside send; the repaints it posts are run by processEvents, so both
        // fall within the measured time.
        send(QEvent::MouseMove, at, Qt::LeftButton);
        QApplication::processEvents();
        steps.push_back(Ms(Clock::now() - start));
    }
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    Pump([] { return false; }, 300);
    return steps;
}

bool NoPorts(const Hooks& hooks)
{
    return Pump([&] { return hooks.portStats().empty(); }, kWaitMs);
}

// Lets the GUI take what the last step left, before a side's start: the
// plain windows, destroyed over the canvas, leave it a repaint that is no
// part of its press.
void Settle()
{
    Pump([] { return false; }, kSettleMs);
}

} // namespace

std::string WallJson(const char* address, int port, const char* user, const char* password)
{
    std::string windows;
    // With cells of 2048, window 5 is in column 1, row 1 and gets the rect [2048, 2048, 4096,
    // 4096]. The strings are inserted as they are, so they must already be valid inside JSON
    // quotes.
    const int cell = 8192 / kSide;
    for (int i = 0; i < kWindows; ++i) {
        const int left = (i % kSide) * cell;
        const int top = (i / kSide) * cell;
        windows += std::string(i ? "," : "") + "{\"id\": " + std::to_string(i) + ", \"rect\": [" +
                   std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(left + cell) + ", " +
                   std::to_string(top + cell) + "], \"zOrder\": " + std::to_string(i) +
                   ", \"source\": {\"address\": \"" + address + "\", \"port\": " + std::to_string(port) +
                   ", \"user\": \"" + user + "\", \"password\": \"" + password +
                   "\", \"channel\": " + std::to_string(i) + "}}";
    }
    return "[{\"name\": \"Bench 4x4\", \"blocks\": [{\"id\": \"bench-4x4\", \"name\": \"Screen\", \"rect\": [0, 0, 0, "
           "0], \"outputs\": [{\"channel\": 0, \"name\": \"HDMI OUT 1\", \"width\": 1920, \"height\": 1080, "
           "\"windowLimit\": 16}], \"windows\": [" +
           windows + "]}]}]";
}

Figures Run(int& argc, char** argv, const char* address, int port, const char* user, const char* password, int rounds,
            int seconds, const Hooks& hooks)
{
    Figures f;
    // Declared before the loader and the widgets, so it is destroyed after them on every return
    // path.
    QApplication app(argc, argv);
    QTemporaryDir settings;
    // Set before the modules load, so that the run works on an empty temporary directory, removed
    // on return.
    qputenv("VELMORA_USER_DIR", settings.path().toUtf8());
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    // The caller must have set this variable; main fills in a default when it is missing.
    const QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);

    nsPlatSvrMgr::CPlatSvrMgr loader(appDir);
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    // The order matters: the bus is tested before its context is used, and the page's module
    // object is looked for after everything has loaded.
    if (!bus || !loader.LoadSvr(QStringLiteral("Nodolink.dll")) || !loader.LoadSvr(QStringLiteral("Panolink.dll")) ||
        !Foundation::ImplObjectRegistry::Instance().LoadAll(bus->GetContext(), "") || !Panoview::g_pPanoview) {
        f.error = "the modules and the page's module object do not load";
        return f;
    }
    auto host = std::make_unique<QWidget>();
    host->resize(1280, 760);
    auto* layout = new QGridLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    Panoview::SubModuleEvent request;
    request.strModuleName = "TvWallWidget";
    request.strAction = "Open";
    request.pLayout = layout;
    // The layout is examined right after this call, so the page has to be put into it while the
    // event is being published.
    bus->GetEventBus()->Publish(request);
    auto* page = layout->count() ? qobject_cast<QTvWallWidget*>(layout->itemAt(0)->widget()) : nullptr;
    if (!page) {
        f.error = "no TV-wall page";
        return f;
    }
    host->show();
    QTvWallOperateWidget* canvas = page->Form().pTvWallOperateWidget;
    DeviceMgr::SDKDeviceMgrSvr devices(bus->GetContext());
    // The device is added once the page listens, so that the page learns of it. A timeout here is
    // not reported by itself; it shows in the next wait.
    Pump([&] { return page->IsListening(); }, kWaitMs);
    devices.AddDevice("Bench decoder", address, port, user, password, 1);
    if (!Pump([&] { return page->IsReady() && page->ShownDeviceId() > 0 && canvas->GetTotalWindowCount() == kWindows; },
              kWaitMs)) {
        f.error = "the 4x4 wall is not shown";
        return f;
    }
    const long deviceId = page->ShownDeviceId();
    Pump([] { return false; }, 300);
    Panolink::SDKTvWallSvr service(bus->GetContext());
    auto* play = dynamic_cast<Panolink::IRealPlay*>(service.getFuncMdl(Panolink::SDK_FUNC_REALPLAY));
    if (!play || !NoPorts(hooks)) {
        f.error = "no real-play module, or ports left open";
        return f;
    }

    // (f) with video off first.
    const std::vector<double> still = DragSteps(canvas);

    // Plain native windows the size of the canvas's windows, where they stand.
    // Made before each plain round (not timed) and gone before the canvas's:
    // left standing they would cover the canvas, whose hosts the display
    // server would then neither expose nor draw into.
    std::vector<QRect> places;
    // Taken from the first window's size and the viewport's corner: at 320x180, window 5 would
    // stand 320 right of and 180 below the corner. Without a window the list stays empty, the
    // plain rounds open nothing and their figures become 1e9.
    if (QMdiSubWindow* sub = FirstWindow(canvas)) {
        const QPoint origin = sub->mdiArea()->viewport()->mapToGlobal(QPoint(0, 0));
        for (int i = 0; i < kWindows; ++i)
            places.push_back(QRect(origin.x() + (i % kSide) * sub->width(), origin.y() + (i / kSide) * sub->height(),
                                   sub->width(), sub->height()));
    }

    std::vector<double> oursMedian, oursSlowest, plainMedian, plainSlowest, pressMs;
    std::vector<double> playing;
    // Grows across rounds, so each open gets a key of its own, which its close passes again.
    int seq = 0;
    for (int round = 0; round < rounds; ++round) {
        Settle();
        const auto start = Clock::now();
        page->OnBackDisplayBtnClicked();
        // The GUI thread's share: every stream is asked for when the press returns.
        pressMs.push_back(Ms(Clock::now() - start));
        const Arrivals ours = FirstPictures(hooks, start);
        oursMedian.push_back(MedianOf(ours));
        oursSlowest.push_back(Slowest(ours));
        if (round == rounds - 1) {
            // Frames lost while all 16 play; then (f) while they play.
            std::map<int, long long> lostBefore;
            // The counts run from each port's opening, so the loss during the run is a difference:
            // 3 before and 5 after add 2. The decoded total below is not reduced this way and
            // includes the pictures before the run.
            for (const PortStat& p : hooks.portStats())
                lostBefore[p.port] = p.lost;
            Pump([] { return false; }, seconds * 1000);
            // Leaves the initial -1, which marks a run that was not measured.
            f.dropped = 0;
            for (const PortStat& p : hooks.portStats()) {
                f.dropped += p.lost - lostBefore[p.port];
                f.decoded += p.decoded;
            }
            playing = DragSteps(canvas);
        }
        // The same handler switches the display off again, so the calls must stay paired within a
        // round.
        page->OnBackDisplayBtnClicked();
        NoPorts(hooks);

        std::vector<uint32_t> plain;
        for (const QRect& place : places)
            plain.push_back(hooks.plainWindow(place.x(), place.y(), place.width(), place.height()));
        // The windows are already created here, so their making stays out of the plain side's
        // time.
        Settle();
        const auto plainStart = Clock::now();
        std::vector<int> keys;
        for (int i = 0; i < static_cast<int>(plain.size()); ++i) {
            keys.push_back(++seq);
            play->OpenPlayVideo(deviceId, i, 3, plain[i], kPlainScreen, i, "", keys.back());
        }
        const Arrivals peer = FirstPictures(hooks, plainStart);
        plainMedian.push_back(MedianOf(peer));
        plainSlowest.push_back(Slowest(peer));
        std::printf("(e) round %d: canvas median %.1f ms, slowest %.1f ms (the press returned after %.1f ms); plain "
                    "windows median %.1f ms, slowest %.1f ms\n",
                    round + 1, oursMedian.back(), oursSlowest.back(), pressMs.back(), plainMedian.back(),
                    plainSlowest.back());
        std::fflush(stdout);
        // Streams close first, then the ports drain, and the windows go last, since the ports draw
        // into them.
        for (int i = 0; i < static_cast<int>(plain.size()); ++i)
            play->ClosePlayVideo(deviceId, kPlainScreen, i, plain[i], keys[i]);
        NoPorts(hooks);
        for (uint32_t window : plain)
            hooks.destroyWindow(window);
    }

    f.ran = true;
    // Medians of the per-round values: with nine rounds, the fifth smallest. The first round also
    // counts here besides being given alone.
    f.oursMedianMs = Median(oursMedian);
    f.oursSlowestMs = Median(oursSlowest);
    f.firstPressMedianMs = oursMedian.empty() ? 1e9 : oursMedian.front();
    f.firstPressSlowestMs = oursSlowest.empty() ? 1e9 : oursSlowest.front();
    f.pressMs = Median(pressMs);
    f.plainMedianMs = Median(plainMedian);
    f.plainSlowestMs = Median(plainSlowest);
    f.dragStillMs = Median(still);
    f.dragStillSlowestMs = still.empty() ? 1e9 : *std::max_element(still.begin(), still.end());
    f.dragPlayingMs = Median(playing);
    f.dragPlayingSlowestMs = playing.empty() ? 1e9 : *std::max_element(playing.begin(), playing.end());
    // The page goes while the service and the loaded modules are still there; the event pass takes
    // what its destruction left posted.
    host.reset();
    QApplication::processEvents();
    service.unInit();
    return f;
}

} // namespace WallCanvasBench
