// The TV-wall page on a big decoder wall: 8 x 8 screens, each with 16 windows
// that show a source, on a simulated decoder reached through the real
// device-manager and TV-wall modules (the page built by its module object, as
// the main window asks for it), offscreen.
//   (a) a press on the wall's selector button until the canvas holds the last
//       window with its text and is painted, against the same layout and scene
//       built and painted on a bare kit wall facade (NXGUI::NxTVWallOperateWnd,
//       show mode 1, the canvas's size) in the same process;
//   (b) from then until the page has handled the ~2,200 follow-up answers the
//       load asked for (window records, tour lists and tour states, audio), the
//       longest gap of a 1 ms timer on the GUI thread;
//   (c) on the lobby wall, a plan saved with the video plans' Add and a plan
//       recalled with a double click on its tile, while the decoder answers
//       after 1.5 s and while it is silent (the service gives up at its own
//       wait): the longest gap of a 1 ms timer from the press until the
//       answer, and whether the page's busy sign turned meanwhile.
// Ours and the peer run in turns; medians. It ends with:
//   target selector press to the shown wall: <ratio> x vs 2 x -> met or missed
//   target longest GUI gap while the answers come: <ms> ms vs 50 ms -> met or missed
//   target plan <save or recall>, longest GUI gap with <decoder>: <ms> ms vs 50 ms -> met or missed
#include "canvas/QTvWallOperateWidget.h"
#include "module/PanoviewMetaTypes.h"
#include "module/QPanoview.h"
#include "PrePlan/PrePlanDlg.h"
#include "PrePlan/PrePlanMgr.h"
#include "PrePlan/PrePlanThumbnail.h"
#include "page/QTvWallWidget.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <BenchPump.h>
#include <BenchTarget.h>
#include <BenchTiming.h>

#include <formkit/TVWall/NxTVWallOperateWnd.h>
#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSetting.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <formkit/inputs/FolderBar.h>
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <foundation/ImplObjectRegistry.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <host/ToolReport.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Panolink::ITVWall;
using velmora::sim::SimControl;

constexpr char kDecoderIp[] = "10.9.0.60";
constexpr int kCells = 8;  // screens a side
constexpr int kSplit = 4;  // windows a side of a screen
constexpr int kChannels = 16;
constexpr int kDefaultRuns = 7;
constexpr int kLimitMs = 120000;
// Follow-up answers of one load: per screen its window records and its audio,
// per window its tour list and its tour state.
constexpr int kAnswers = kCells * kCells * 2 + kCells * kCells * kSplit * kSplit * 2;

std::string BlockId(int screen)
{
    return "b" + std::to_string(screen / kCells) + std::to_string(screen % kCells);
}

std::string Source(int channel)
{
    return "{\"address\": \"" + std::string(kDecoderIp) +
           "\", \"port\": 37777, \"user\": \"admin\", \"password\": \"admin123\", \"channel\": " +
           std::to_string(channel) + "}";
}

int Unit(int part)
{
    return part * 8192 / kSplit;
}

// A decoder with a one-window lobby wall (shown first) and the big wall.
std::string WorldText()
{
    std::string blocks;
    for (int s = 0; s < kCells * kCells; ++s) {
        const int row = s / kCells, col = s % kCells;
        std::string windows;
        for (int w = 0; w < kSplit * kSplit; ++w) {
            const int r = w / kSplit, c = w % kSplit;
            if (w > 0)
                windows += ",";
            windows += "{\"id\": " + std::to_string(w) + ", \"rect\": [" + std::to_string(Unit(c)) + ", " +
                       std::to_string(Unit(r)) + ", " + std::to_string(Unit(c + 1)) + ", " +
                       std::to_string(Unit(r + 1)) + "], \"zOrder\": " + std::to_string(w) +
                       ", \"source\": " + Source((s + w) % kChannels) + "}";
        }
        if (s > 0)
            blocks += ",";
        blocks += "{\"id\": \"" + BlockId(s) + "\", \"name\": \"Screen " + std::to_string(s + 1) +
                  "\", \"rect\": [" + std::to_string(col) + ", " + std::to_string(row) + ", " + std::to_string(col) +
                  ", " + std::to_string(row) + "], \"outputs\": [{\"channel\": " + std::to_string(s) +
                  ", \"name\": \"OUT " + std::to_string(s + 1) + "\"}], \"windows\": [" + windows + "]}";
    }
    const std::string lobby = "{\"name\": \"Lobby\", \"blocks\": [{\"id\": \"lobby\", \"name\": \"Lobby\", \"rect\": "
                              "[0, 0, 0, 0], \"outputs\": [{\"channel\": 64, \"name\": \"OUT 65\"}], \"windows\": "
                              "[{\"id\": 0, \"rect\": [0, 0, 8192, 8192], \"source\": " +
                              Source(0) + "}]}], \"collections\": [{\"name\": \"Morning\", \"controlId\": "
                              "\"1\", \"type\": 1}]}";
    return "{\"decoders\": [{\"id\": \"bench\", \"name\": \"Bench decoder\", \"ip\": \"" + std::string(kDecoderIp) +
           "\", \"port\": 37777, \"users\": [{\"name\": \"admin\", \"password\": \"admin123\"}], \"channels\": " +
           std::to_string(kChannels) + ", \"walls\": [" + lobby + ", {\"name\": \"Wall 8x8\", \"blocks\": [" + blocks +
           "]}]}], \"platforms\": []}";
}

// The peer: the same screens and windows with their texts on a bare facade.
void BuildPeer(NXGUI::NxTVWallOperateWnd& wall, const QStringList& texts)
{
    wall.DeleteAllScreen();
    wall.SetTVWallGridCount(kCells, kCells);
    const double cell = 1.0 / kCells;
    for (int s = 0; s < kCells * kCells; ++s) {
        const int row = s / kCells, col = s % kCells;
        wall.AddScreen(NXGUI::StructScaleRect(col * cell, row * cell, (col + 1) * cell, (row + 1) * cell, true),
                       QIcon(), QString("Screen %1").arg(s + 1), QVariant(QString::fromStdString(BlockId(s))));
    }
    for (int s = 0; s < kCells * kCells; ++s) {
        for (int w = 0; w < kSplit * kSplit; ++w) {
            const int r = w / kSplit, c = w % kSplit;
            const int index = wall.OpenWindow(
                s, NXGUI::StructScaleRect(Unit(c) / 8192.0, Unit(r) / 8192.0, Unit(c + 1) / 8192.0, Unit(r + 1) / 8192.0, true),
                QVariant(w));
            wall.SetWindowZValue(s, index, w, true);
            wall.SetWindowContentText(s, index, texts.value(s * kSplit * kSplit + w));
        }
    }
    wall.SetSelectedScreenIndex(0);
}

// A plan request of the lobby wall's video plans, pressed as the operator
// presses it, at the decoder's pace.
struct PlanWait {
    double gapMs = -1;
    double doneMs = -1;
    bool signTurned = false; // the busy sign turned while the answer was out
    bool ended = false;
};

PlanWait MeasurePlanRequest(CPrePlanDlg* plans, const std::function<void()>& press)
{
    PlanWait wait;
    NXGUI::NxBusySpinner* sign = plans->busySign();
    const auto start = std::chrono::steady_clock::now();
    press();
    QTimer look; // whether the sign shows, now and then while the answer is out
    QObject::connect(&look, &QTimer::timeout, [&] { wait.signTurned = wait.signTurned || (sign->isVisible() && sign->isSpinning()); });
    look.start(20);
    wait.ended = Bench::PumpUntil([&] { return !sign->isVisible(); }, kLimitMs, &wait.gapMs);
    wait.doneMs = Bench::MsSince(start);
    return wait;
}

// Windows of the kit's wall that are shown.
int WindowsShown(QWidget& wall)
{
    int count = 0;
    for (QMdiSubWindow* window : wall.findChildren<QMdiSubWindow*>())
        if (window->isVisible())
            ++count;
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    nsPlatSvrMgr::PrintToolReportAtExit();
    if (!std::getenv("VELMORA_APP_DIR"))
        setenv("VELMORA_APP_DIR", VELMORA_BENCH_APP_DIR, 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VELMORA_NODOLINK_TIME_SCALE", "0.001", 1);
    QApplication app(argc, argv);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    QDir::setCurrent(appDir);
    NXGUI::NxDir::SetCurrentPath(appDir);
    QTemporaryDir settings;
    NXGUI::NxSetting::setIniPath(settings.filePath("SystemConfig.ini"));
    NXGUI::NxSetting::GetInstance()->WriteValue("SkinStyle", "SkinFolder", "DustyBlue");
    NXGUI::SetSkinVersion("DustyBlue");
    Panoview::RegisterPanoviewMetaTypes();

    std::string error;
    if (!SimControl::loadWorldText(WorldText(), &error)) {
        std::fprintf(stderr, "bench_tvwall_page: %s\n", error.c_str());
        return 1;
    }
    nsPlatSvrMgr::CPlatSvrMgr loader(appDir);
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus || !loader.LoadSvr("Nodolink.dll") || !loader.LoadSvr("Panolink.dll") ||
        !Foundation::ImplObjectRegistry::Instance().LoadAll(bus->GetContext(), "") || !Panoview::g_pPanoview) {
        std::fprintf(stderr, "bench_tvwall_page: cannot load the modules\n");
        return 1;
    }
    DeviceMgr::SDKDeviceMgrSvr devices(bus->GetContext());

    // The page, asked for as the main window asks for it.
    QWidget host;
    host.resize(1600, 900);
    auto* layout = new QGridLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    Panoview::SubModuleEvent request;
    request.strModuleName = "TvWallWidget";
    request.strAction = "Open";
    request.pLayout = layout;
    bus->GetEventBus()->Publish(request);
    QTvWallWidget* page = layout->count() == 1 ? qobject_cast<QTvWallWidget*>(layout->itemAt(0)->widget()) : nullptr;
    if (!page) {
        std::fprintf(stderr, "bench_tvwall_page: the page was not built\n");
        return 1;
    }
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) {
        std::fprintf(stderr, "bench_tvwall_page: the page was never shown\n");
        return 1;
    }
    QTvWallOperateWidget* canvas = page->Form().pTvWallOperateWidget;
    QTvWallNavWidget* selector = page->Form().wgtTvWall;

    // Follow-up answers of the big wall that reached the page: a queued call
    // connected after the page's own runs right after the page took the
    // answer (handled, or queued for its next slice: PendingAnswers).
    std::atomic<int> handled{0}; // reached the page
    QObject counter;
    auto count = [&handled](const std::string& compositeId) {
        if (compositeId != "lobby")
            ++handled;
    };
    QObject::connect(page, &QTvWallWidget::sgnGetWindowInfoEvent, &counter,
                     [&](ITVWall::GetWindowInfoEvent e) { count(e.compositeId); }, Qt::QueuedConnection);
    QObject::connect(page, &QTvWallWidget::sgnGetWindowTourSourceEvent, &counter,
                     [&](ITVWall::GetWindowTourSourceEvent e) { count(e.compositeId); }, Qt::QueuedConnection);
    QObject::connect(page, &QTvWallWidget::sgnQueryWindowTourStatusEvent, &counter,
                     [&](ITVWall::QueryWindowTourStatusEvent e) { count(e.compositeId); }, Qt::QueuedConnection);
    QObject::connect(page, &QTvWallWidget::sgnAudioStatusEvent, &counter,
                     [&](ITVWall::AudioStatusEvent e) { count(e.compositeId); }, Qt::QueuedConnection);

    if (!page->IsListening() || !devices.AddDevice("Bench decoder", kDecoderIp, 37777, "admin", "admin123", 1) ||
        !Bench::PumpUntil([&] { return selector->Buttons().size() == 2 && page->IsReady() && page->ShownDeviceId() > 0; },
                          kLimitMs, nullptr)) {
        std::fprintf(stderr, "bench_tvwall_page: the decoder's walls were not listed and shown\n");
        return 1;
    }
    QTvWallNav* lobbyNav = selector->Buttons().at(0);
    QTvWallNav* bigNav = selector->Buttons().at(1);
    const int bigWall = bigNav->GetLayoutID();
    const int total = kCells * kCells * kSplit * kSplit;

    NXGUI::NxTVWallOperateWnd peer;
    peer.setWindowFlags(Qt::FramelessWindowHint);
    peer.SetShowMode(1);
    peer.SetWindowTitleShow(true);

    std::vector<double> oursMs, peerMs, gaps;
    QStringList texts;
    int oursShown = 0, peerShown = 0, withText = 0;
    // A number of measured rounds may be given as the first argument.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    for (int run = 0; run < runs + 1; ++run) {
        // Ours: the press, until the wall is shown with every window and painted.
        handled = 0;
        const auto start = std::chrono::steady_clock::now();
        QTest::mouseClick(bigNav->Button(), Qt::LeftButton);
        if (!Bench::PumpUntil(
                [&] {
                    return page->IsReady() && canvas->GetTvWallId() == bigWall && canvas->GetTotalWindowCount() == total;
                },
                kLimitMs, nullptr)) {
            std::fprintf(stderr, "bench_tvwall_page: the big wall was not shown\n");
            return 1;
        }
        canvas->repaint();
        const double shownMs = Bench::MsSince(start);
        // (b): the follow-up answers, with the GUI timer.
        double gap = 0;
        if (!Bench::PumpUntil([&] { return handled.load() >= kAnswers && page->PendingAnswers() == 0; }, kLimitMs,
                              &gap)) {
            std::fprintf(stderr, "bench_tvwall_page: %d of %d follow-up answers handled\n", handled.load(), kAnswers);
            return 1;
        }
        if (texts.isEmpty()) {
            oursShown = WindowsShown(*canvas);
            std::vector<Panolink::TVWallScene_t> scenes;
            canvas->GetCurrentScene(scenes);
            for (const Panolink::TVWallScene_t& scene : scenes)
                for (const Panolink::WindowInfo_t& window : scene.windows)
                    texts << canvas->GetSourceText(window.source);
            for (const QString& text : texts)
                withText += text.isEmpty() ? 0 : 1;
            peer.resize(canvas->size());
            peer.show();
            if (!QTest::qWaitForWindowExposed(&peer)) {
                std::fprintf(stderr, "bench_tvwall_page: the facade was never shown\n");
                return 1;
            }
        }
        // The peer, the same layout and scene built and painted.
        const auto peerStart = std::chrono::steady_clock::now();
        BuildPeer(peer, texts);
        peer.repaint();
        const double builtMs = Bench::MsSince(peerStart);
        if (run == 0)
            peerShown = WindowsShown(peer);
        if (run > 0) { // the first round warms fonts, pictures and style sheets
            oursMs.push_back(shownMs);
            peerMs.push_back(builtMs);
            gaps.push_back(gap);
        }
        // Back to the lobby wall for the next press.
        QTest::mouseClick(lobbyNav->Button(), Qt::LeftButton);
        if (!Bench::PumpUntil([&] { return page->IsReady() && canvas->GetTvWallId() != bigWall; }, kLimitMs, nullptr)) {
            std::fprintf(stderr, "bench_tvwall_page: the lobby wall was not shown again\n");
            return 1;
        }
        Bench::PumpUntil([] { return false; }, 200, nullptr);
    }
    // (c) Plan requests on the lobby wall at the decoder's pace.
    CTVWallPrePlan* panel = PrePlanManager() ? PrePlanManager()->currentPrePlan() : nullptr;
    CPrePlanDlg* plans = panel ? panel->videoPage() : nullptr;
    if (!plans || !Bench::PumpUntil([&] { return plans->getPrePlanNames().contains("Morning"); }, kLimitMs, nullptr)) {
        std::fprintf(stderr, "bench_tvwall_page: the lobby wall's plans were not listed\n");
        return 1;
    }
    struct PlanCase {
        const char* request;
        const char* call;
        const char* decoder;
        int delayMs; // real: the service gives up at its own wait
    };
    const PlanCase planCases[] = {
        {"save", "VQNET_SaveMonitorWallCollection", "a decoder answering after 1.5 s", 1500},
        {"save", "VQNET_SaveMonitorWallCollection", "a silent decoder", 600000},
        {"recall", "VQNET_LoadMonitorWallCollection", "a decoder answering after 1.5 s", 1500},
        {"recall", "VQNET_LoadMonitorWallCollection", "a silent decoder", 600000},
    };
    // The plan panel shown and its video plans opened, as the operator opens
    // them: a click on the section already open would fold it away.
    QTest::mouseClick(page->Form().prePlanBtn, Qt::LeftButton);
    for (QPushButton* header : panel->folderBar()->findChildren<QPushButton*>())
        if (header->text() == "VideoPlan" && !header->isChecked())
            QTest::mouseClick(header, Qt::LeftButton);
    Bench::PumpUntil([] { return false; }, 400, nullptr); // the sections slide
    if (!plans->isVisible()) {
        std::fprintf(stderr, "bench_tvwall_page: the video plans are not shown\n");
        return 1;
    }
    std::vector<PlanWait> planWaits;
    SimControl::setTimeScale(1.0);
    for (const PlanCase& c : planCases) {
        SimControl::clearFaults();
        SimControl::delayCall(c.call, c.delayMs);
        planWaits.push_back(MeasurePlanRequest(plans, [&] {
            if (std::string(c.request) == "save") {
                QTest::mouseClick(plans->addButton(), Qt::LeftButton);
                return;
            }
            for (CPrePlanThumbNailDlg* tile : plans->thumbNails())
                if (tile->getPrePlanName() == "Morning")
                    QTest::mouseDClick(tile, Qt::LeftButton);
        }));
    }
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);

    const double ours = Bench::Median(oursMs), plain = Bench::Median(peerMs), gap = Bench::Median(gaps);
    std::printf("wall of %d screens, %d windows (shown: page %d, facade %d; %d with a text, e.g. \"%s\"); %d "
                "follow-up answers\n",
                kCells * kCells, total, oursShown, peerShown, withText,
                texts.value(0).replace('\n', " / ").toUtf8().constData(), kAnswers);
    std::printf("selector press to the shown wall  median %8.1f ms (runs:", ours);
    for (double ms : oursMs)
        std::printf(" %.0f", ms);
    std::printf(")\n  bare facade built and painted   median %8.1f ms (runs:", plain);
    for (double ms : peerMs)
        std::printf(" %.0f", ms);
    std::printf(")\nlongest 1 ms timer gap while the answers come: median %.1f ms (runs:", gap);
    for (double ms : gaps)
        std::printf(" %.0f", ms);
    std::printf(")\n");
    Bench::PrintTarget("selector press to the shown wall", ours / plain, Bench::Goal::AtMost, 2, "x");
    Bench::PrintTarget("longest GUI gap while the answers come", gap, Bench::Goal::AtMost, 50, "ms");
    for (std::size_t i = 0; i < planWaits.size(); ++i) {
        const PlanWait& w = planWaits[i];
        std::printf("plan %-6s with %-32s: answered after %6.0f ms, longest gap %4.0f ms, busy sign %s\n",
                    planCases[i].request, planCases[i].decoder, w.doneMs, w.gapMs,
                    w.signTurned ? "turned" : "not seen");
        const std::string name =
            std::string("plan ") + planCases[i].request + ", longest GUI gap with " + planCases[i].decoder;
        Bench::PrintTarget(name.c_str(), w.ended && w.signTurned ? w.gapMs : 99999.0, Bench::Goal::AtMost, 50, "ms");
    }
    return 0;
}
