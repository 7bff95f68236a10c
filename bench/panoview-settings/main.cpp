// Wall settings benchmark, in two parts.
// 1. One preview tick of the display region panel (picture size, capture and
//    load on the bus's workers, then the scaled show on its 256 x 144
//    display) for a simulated camera, beside the capture call alone (size and
//    capture into a buffer), through the TV-wall service's real-play module
//    loaded by the program's loader. The hall decoder's cameras send
//    1920x1080 (the target), the control-room wall's 3840x2160 (reported).
// 2. The panel's own 100 ms timer running while a decoder answers with one
//    picture, for the pictures a decoder may send (the largest accepted, and
//    ones that ask far more decoding work than their size says): the longest
//    gap of a 1 ms GUI-thread timer over ten ticks (the median of three
//    rounds), beside a panel showing an ordinary 1920x1080 picture, and their
//    ratio.
// 3. The screen power panel opened on the hall's wall (three blocks) while
//    the decoder answers each power read after 1.5 s, and while it is
//    silent: the longest gap of a 1 ms GUI-thread timer from the opening
//    until every switch is usable, beside the same reads made on the GUI
//    thread (as the panel did before); and the weekly power schedule dialog
//    opened on that wall the same way, until every block's schedule is in
//    (or the first read failed).
// 4. A switch of that panel while the decoder answers each switch after
//    1.5 s, and while it is silent: a row's switch flipped, and On pressed
//    with the three blocks checked; the longest gap of a 1 ms GUI-thread
//    timer from the click until the panel no longer waits, beside the same
//    calls made on the GUI thread (as the panel did before).
// It ends with the lines
//   target region preview tick at 1920x1080, median: 4.20 ms vs 16.7 ms -> met
//   target region panel, longest GUI gap with <picture>: 3.00 ms vs 50 ms -> met
// (one for each picture), and
//   target power panel, longest GUI gap with <decoder>: 2.00 ms vs 50 ms -> met
//   target schedule dialog opening, longest GUI gap with <decoder>: 2.00 ms vs 50 ms -> met
//   target power switch, longest GUI gap for <switch> with <decoder>: 2.00 ms vs 50 ms -> met
#include "settings/DisplayRegionWidget.h"
#include "settings/QScreenSwitchWidget.h"
#include "settings/QScreenTimerWidget.h"

#include <BenchPump.h>
#include <BenchTarget.h>
#include <DecoderPictures.h>
#include <RefusingTvWall.h>
#include <ScreenProbe.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <formkit/inputs/NxSwitchButton.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using velmora::sim::SimControl;

constexpr int kTicks = 60;
constexpr double kTickTargetMs = 16.7;

struct Camera {
    const char* decoder;
    const char* ip;
    const char* block;
    int width;
    int height;
};

const Camera kCameras[] = {{"decoder-hall", "192.168.10.21", "hall-top", 1920, 1080},
                           {"wall-controller", "192.168.10.22", "ctrl-1", 3840, 2160}};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A picture a decoder may send, as its size and bytes.
struct Picture {
    const char* name;
    int width;
    int height;
    std::function<QByteArray()> make;
};

QByteArray PlainJpeg(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    return DecoderPictures::Encoded(frame, "JPG");
}

// The first is the ordinary picture the others are set beside.
const Picture kPictures[] = {
    {"an ordinary 1920x1080 bitmap", 1920, 1080, [] { return DecoderPictures::Bitmap(1920, 1080); }},
    {"the largest bitmap accepted, 7680x4320", 7680, 4320, [] { return DecoderPictures::Bitmap(7680, 4320); }},
    {"the largest JPEG accepted, 7680x4320", 7680, 4320, [] { return PlainJpeg(7680, 4320); }},
    {"a 24-bit top-down bitmap, 1920x1080", 1920, 1080, [] { return DecoderPictures::Bitmap(1920, -1080, -1, 24); }},
    {"a progressive 7680x4320 JPEG of 1,900 scans", 7680, 4320,
     [] { return DecoderPictures::ProgressiveJpeg(7680, 4320, 1900); }},
    {"a 16x16 PNG followed by 2 GiB of compressed data", 1920, 1080,
     [] { return DecoderPictures::PngWithExtraData(16, 16, 2048); }},
    {"a 7680x4320 PNG inflating 2 GiB past its rows", 7680, 4320,
     [] { return DecoderPictures::PngWithExtraData(7680, 4320, 2048); }},
};

constexpr int kGapTicks = 10;
constexpr int kGapRounds = 3; // the median round counts: a shared machine's busy moment does not
constexpr int kGapLimitMs = 20000;
constexpr double kGapTargetMs = 50;

struct GapFigure {
    double gapMs = -1;
    int ticks = 0;
    const char* shown = "";
};

// The panel's timer runs against a decoder answering with one picture until
// kGapTicks ticks have reached the display.
GapFigure MeasureGap(Panolink::SDKTvWallSvr* svr, Foundation::TaskPool* pool, DecoderPictures::PictureDecoder* decoder,
                     const Picture& picture, const QByteArray& bytes)
{
    decoder->width = picture.width;
    decoder->height = picture.height;
    decoder->picture = bytes;
    GapFigure figure;
    DisplayRegionWidget panel(svr, nullptr, nullptr, pool);
    QObject::connect(&panel, &DisplayRegionWidget::sgPreviewTicked, [&] { ++figure.ticks; });
    panel.init(7, "hall-top", 0, picture.width, picture.height, Panolink::WindowSource_t());
    Bench::PumpUntil([&] { return figure.ticks >= kGapTicks; }, kGapLimitMs, &figure.gapMs);
    figure.shown = !panel.Display()->pixmap(Qt::ReturnByValue).isNull() ? "shown"
                   : panel.Display()->text() == DisplayRegionWidget::PictureRefusedText() ? "refused"
                                                                                           : "nothing";
    // The decoder's picture changes only once no fetch reads it; the panel
    // goes before its timer can start another.
    Bench::PumpUntil([&] { return !panel.IsFetching(); }, kGapLimitMs, nullptr);
    return figure;
}

// The shipped world with each camera's size.
bool LoadWorld()
{
    QFile file(QString::fromStdString(SimControl::defaultWorldPath()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject world = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray decoders = world.value("decoders").toArray();
    for (int i = 0; i < decoders.size(); ++i) {
        QJsonObject decoder = decoders.at(i).toObject();
        for (const Camera& camera : kCameras)
            if (decoder.value("id").toString() == camera.decoder)
                decoder.insert("video", QJsonObject{{"width", camera.width}, {"height", camera.height}, {"fps", 25}});
        decoders.replace(i, decoder);
    }
    world.insert("decoders", decoders);
    std::string error;
    if (!SimControl::loadWorldText(QJsonDocument(world).toJson().toStdString(), &error)) {
        std::fprintf(stderr, "world: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The power panel on the decoder's wall with that name, opened as the page
// opens it, until every switch is usable.
struct PowerFigure {
    double shownMs = -1; // from the opening until the panel shows
    double doneMs = -1;  // until every switch is usable
    double gapMs = -1;
    const char* state = "";
};

PowerFigure MeasurePowerPanel(Panolink::SDKTvWallSvr* svr, Foundation::TaskPool* pool, long deviceId, int wallId,
                              const std::vector<Panolink::TVWallScreen_t>& screens)
{
    PowerFigure figure;
    QScreenSwitchWidget panel(svr, nullptr, pool);
    const auto start = Clock::now();
    panel.init(deviceId, screens, wallId, 1);
    panel.show();
    figure.shownMs = Ms(Clock::now() - start);
    Bench::PumpUntil([&] { return !panel.IsReadingPower(); }, 60000, &figure.gapMs);
    figure.doneMs = Ms(Clock::now() - start);
    figure.state = panel.IsReadingPower() ? "waiting"
                   : panel.PowerState()->isVisible() ? "unknown, said so"
                                                     : "answered";
    return figure;
}

// The schedule dialog on that wall, opened as the power panel opens it, until
// the reads are in.
PowerFigure MeasureScheduleDialog(Panolink::SDKTvWallSvr* svr, Foundation::TaskPool* pool, long deviceId, int wallId,
                                  const std::vector<Panolink::TVWallScreen_t>& screens)
{
    PowerFigure figure;
    const auto start = Clock::now();
    QScreenTimerWidget dialog(deviceId, svr, screens, wallId, nullptr, pool);
    dialog.show();
    figure.shownMs = Ms(Clock::now() - start);
    Bench::PumpUntil([&] { return !dialog.IsWaiting(); }, 60000, &figure.gapMs);
    figure.doneMs = Ms(Clock::now() - start);
    figure.state = dialog.IsWaiting()                   ? "waiting"
                   : dialog.WeekCombo()->count() > 0 ? "answered"
                                                     : "a read failed, no day shown";
    return figure;
}

// A switch of the power panel on that wall, once the panel has read the
// blocks' power: from the click until the panel no longer waits.
PowerFigure MeasurePowerSwitch(Panolink::SDKTvWallSvr* svr, Foundation::TaskPool* pool, long deviceId, int wallId,
                               const std::vector<Panolink::TVWallScreen_t>& screens, bool allBlocks)
{
    PowerFigure figure;
    QScreenSwitchWidget panel(svr, nullptr, pool);
    panel.init(deviceId, screens, wallId, 1);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        figure.state = "not shown";
    Bench::PumpUntil([&] { return !panel.IsReadingPower(); }, 60000, nullptr);
    QWidget* target = panel.RowSwitch(1);
    if (allBlocks) {
        // The header's box checks every row.
        panel.HeaderCheckBox()->click();
        target = panel.OnButton();
    }
    bool clicked = false;
    const auto start = Clock::now();
    QTimer::singleShot(5, [&] {
        QTest::mouseClick(target, Qt::LeftButton);
        figure.shownMs = Ms(Clock::now() - start);
        clicked = true;
    });
    Bench::PumpUntil([&] { return clicked && !panel.IsSwitching(); }, 120000, &figure.gapMs);
    figure.doneMs = Ms(Clock::now() - start);
    figure.state = panel.IsSwitching()               ? "waiting"
                   : panel.PowerState()->isVisible() ? "not switched, said so"
                                                     : "switched";
    return figure;
}

// The blocks of the hall's wall "Hall 2x2", as the page has them.
bool HallScreens(Panolink::ITVWall* tvWall, long deviceId, int* wallId, std::vector<Panolink::TVWallScreen_t>* out)
{
    std::vector<Panolink::TvWallBaseInfo_t> walls;
    if (!tvWall || tvWall->getAllTvWallBaseInfo(deviceId, &walls) != 0)
        return false;
    for (const Panolink::TvWallBaseInfo_t& wall : walls)
        if (wall.name == "Hall 2x2")
            *wallId = wall.tvWallId;
    for (const char* id : {"hall-top", "hall-bl", "hall-br"}) {
        Panolink::TVWallScreen_t screen;
        screen.compositeId = id;
        screen.name = id;
        out->push_back(screen);
    }
    return *wallId >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString appDir = QString::fromLocal8Bit(qgetenv("VELMORA_APP_DIR"));
    if (appDir.isEmpty())
        appDir = VELMORA_BENCH_APP_DIR;
    QDir::setCurrent(appDir);
    SimControl::setTimeScale(0.001);
    if (!LoadWorld())
        return 1;
    nsPlatSvrMgr::CPlatSvrMgr loader(appDir);
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus || !loader.LoadSvr("Nodolink.dll") || !loader.LoadSvr("Panolink.dll")) {
        std::fprintf(stderr, "the modules do not load from %s\n", qPrintable(appDir));
        return 1;
    }
    DeviceMgr::SDKDeviceMgrSvr devices(bus->GetContext());
    Panolink::SDKTvWallSvr tvWall(bus->GetContext());
    auto* realPlay = dynamic_cast<Panolink::IRealPlay*>(tvWall.getFuncMdl(Panolink::SDK_FUNC_REALPLAY));
    if (!realPlay)
        return 1;

    std::printf("%-12s %18s %18s %8s\n", "camera", "tick median ms", "capture median ms", "ratio");
    double targetTick = -1;
    long hallId = 0;
    for (const Camera& camera : kCameras) {
        devices.AddDevice(camera.decoder, camera.ip, 37777, "admin", "admin123", 1);
        long deviceId = 0;
        TestSupport::WaitFor(
            [&] {
                for (long id : devices.GetAllDevices())
                    if (auto device = devices.FindDevice(id).lock())
                        if (device->GetIP() && QString(device->GetIP()) == camera.ip && device->IsOnline())
                            deviceId = id;
                return deviceId != 0;
            },
            20000);
        if (deviceId == 0) {
            std::fprintf(stderr, "%s does not come online\n", camera.ip);
            return 1;
        }
        if (camera.width == 1920)
            hallId = deviceId;
        DisplayRegionWidget panel(&tvWall, nullptr, nullptr, bus->GetTaskPool());
        panel.init(deviceId, camera.block, 0, camera.width, camera.height, Panolink::WindowSource_t());
        // A tick by hand, from its start until its picture is shown: once a
        // tick of the panel's own timer has ended, this one starts at once.
        auto tickOnce = [&panel] {
            Bench::PumpUntil([&] { return !panel.IsFetching(); }, 20000, nullptr);
            const auto start = Clock::now();
            panel.RefreshPreview();
            Bench::PumpUntil([&] { return !panel.IsFetching(); }, 20000, nullptr);
            return Ms(Clock::now() - start);
        };
        if (!TestSupport::WaitFor([&] { tickOnce(); return !panel.Display()->pixmap(Qt::ReturnByValue).isNull(); },
                     20000)) {
            std::fprintf(stderr, "no picture from %s\n", camera.decoder);
            return 1;
        }
        std::vector<double> ticks, captures;
        std::vector<char> buffer;
        for (int i = 0; i < kTicks; ++i) {
            ticks.push_back(tickOnce());
            auto start = Clock::now();
            start = Clock::now();
            int w = 0, h = 0, length = 0;
            realPlay->getPictureSize(deviceId, DisplayRegionWidget::kPreviewIndex, &w, &h);
            buffer.resize(static_cast<size_t>(w) * h * 4 + 54);
            realPlay->capturePicture(deviceId, DisplayRegionWidget::kPreviewIndex, buffer.data(),
                                     static_cast<int>(buffer.size()), &length);
            captures.push_back(Ms(Clock::now() - start));
            QApplication::processEvents();
        }
        const double tick = Median(ticks);
        const double capture = Median(captures);
        std::printf("%5dx%-6d %18.2f %18.2f %7.2fx\n", camera.width, camera.height, tick, capture,
                    capture > 0 ? tick / capture : 0);
        if (camera.width == 1920)
            targetTick = tick;
        panel.hide();
    }

    // Part 2: a decoder's pictures through the panel's own timer.
    DecoderPictures::PictureDecoder decoder;
    StandInTvWallBus standIn(&decoder);
    Panolink::SDKTvWallSvr pictureSvr(standIn.Context());
    std::vector<GapFigure> figures;
    std::printf("\n%-52s %14s %8s %6s %8s\n", "picture", "longest gap ms", "vs first", "ticks", "panel");
    for (const Picture& picture : kPictures) {
        const QByteArray bytes = picture.make();
        std::vector<GapFigure> rounds;
        for (int r = 0; r < kGapRounds; ++r)
            rounds.push_back(MeasureGap(&pictureSvr, bus->GetTaskPool(), &decoder, picture, bytes));
        std::sort(rounds.begin(), rounds.end(),
                  [](const GapFigure& a, const GapFigure& b) { return a.gapMs < b.gapMs; });
        figures.push_back(rounds[rounds.size() / 2]);
        const GapFigure& f = figures.back();
        std::printf("%-52s %14.0f %7.2fx %6d %8s\n", picture.name, f.gapMs,
                    figures.front().gapMs > 0 ? f.gapMs / figures.front().gapMs : 0, f.ticks, f.shown);
    }
    decoder.picture.clear();

    // Part 3: the power panel, at the decoder's own pace.
    auto* tvWallModule = dynamic_cast<Panolink::ITVWall*>(tvWall.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    int wallId = -1;
    std::vector<Panolink::TVWallScreen_t> screens;
    if (!HallScreens(tvWallModule, hallId, &wallId, &screens)) {
        std::fprintf(stderr, "the hall's wall is not listed\n");
        return 1;
    }
    SimControl::setTimeScale(1.0);
    struct PowerCase {
        const char* name;
        int delayMs; // simulated, now real: a read waits 5 s before it gives up
    };
    const PowerCase powerCases[] = {{"a decoder answering after 1.5 s", 1500}, {"a silent decoder", 600000}};
    std::vector<PowerFigure> powerFigures;
    std::printf("\n%-34s %10s %10s %14s  %s\n", "power panel with", "shown ms", "done ms", "longest gap ms",
                "switches");
    for (const PowerCase& c : powerCases) {
        SimControl::clearFaults();
        SimControl::delayCall("VQNET_GetWallPower", c.delayMs);
        powerFigures.push_back(MeasurePowerPanel(&tvWall, bus->GetTaskPool(), hallId, wallId, screens));
        const PowerFigure& f = powerFigures.back();
        std::printf("%-34s %10.1f %10.0f %14.0f  %s\n", c.name, f.shownMs, f.doneMs, f.gapMs, f.state);
    }
    // The peer: the same reads on the GUI thread, one after the other.
    {
        SimControl::clearFaults();
        SimControl::delayCall("VQNET_GetWallPower", powerCases[0].delayMs);
        const auto start = Clock::now();
        for (const Panolink::TVWallScreen_t& screen : screens) {
            bool on = false;
            tvWallModule->getScreenPower(hallId, screen.compositeId.c_str(), wallId, &on);
        }
        std::printf("%-34s %10s %10.0f %14.0f  (the reads on the GUI thread)\n", powerCases[0].name, "-",
                    Ms(Clock::now() - start), Ms(Clock::now() - start));
    }
    std::vector<PowerFigure> scheduleFigures;
    std::printf("\n%-34s %10s %10s %14s  %s\n", "schedule dialog with", "shown ms", "done ms", "longest gap ms",
                "days");
    for (const PowerCase& c : powerCases) {
        SimControl::clearFaults();
        SimControl::delayCall("VQNET_GetWallPowerSchedule", c.delayMs);
        scheduleFigures.push_back(MeasureScheduleDialog(&tvWall, bus->GetTaskPool(), hallId, wallId, screens));
        const PowerFigure& f = scheduleFigures.back();
        std::printf("%-34s %10.1f %10.0f %14.0f  %s\n", c.name, f.shownMs, f.doneMs, f.gapMs, f.state);
    }

    // Part 4: the panel's switches at the decoder's own pace.
    struct SwitchWay {
        const char* name;
        bool allBlocks;
    };
    const SwitchWay switchWays[] = {{"a row's switch", false}, {"On with three blocks checked", true}};
    std::vector<std::pair<std::string, PowerFigure>> switchFigures;
    std::printf("\n%-34s %-30s %10s %10s %14s  %s\n", "power switch with", "switch", "click ms", "done ms",
                "longest gap ms", "ended");
    for (const PowerCase& c : powerCases) {
        for (const SwitchWay& way : switchWays) {
            SimControl::clearFaults();
            SimControl::delayCall("VQNET_SetWallPower", c.delayMs);
            const PowerFigure f =
                MeasurePowerSwitch(&tvWall, bus->GetTaskPool(), hallId, wallId, screens, way.allBlocks);
            switchFigures.emplace_back(std::string(way.name) + " with " + c.name, f);
            std::printf("%-34s %-30s %10.1f %10.0f %14.0f  %s\n", c.name, way.name, f.shownMs, f.doneMs, f.gapMs,
                        f.state);
        }
    }
    // The peer: the same switches on the GUI thread, one after the other.
    for (const SwitchWay& way : switchWays) {
        SimControl::clearFaults();
        SimControl::delayCall("VQNET_SetWallPower", powerCases[0].delayMs);
        const auto start = Clock::now();
        for (std::size_t block = way.allBlocks ? 0 : 1; block < (way.allBlocks ? screens.size() : 2); ++block)
            tvWallModule->setScreenPower(hallId, screens[block].compositeId.c_str(), wallId, -1, true);
        std::printf("%-34s %-30s %10s %10.0f %14.0f  (the calls on the GUI thread)\n", powerCases[0].name, way.name,
                    "-", Ms(Clock::now() - start), Ms(Clock::now() - start));
    }
    SimControl::clearFaults();
    SimControl::setTimeScale(0.001);

    std::fflush(stdout);
    Bench::PrintTarget("region preview tick at 1920x1080, median", targetTick, Bench::Goal::AtMost, kTickTargetMs,
                       "ms");
    for (std::size_t i = 0; i < figures.size(); ++i)
        Bench::PrintTarget((std::string("region panel, longest GUI gap with ") + kPictures[i].name).c_str(),
                           figures[i].ticks >= kGapTicks ? figures[i].gapMs : kGapLimitMs, Bench::Goal::AtMost,
                           kGapTargetMs, "ms");
    for (std::size_t i = 0; i < powerFigures.size(); ++i)
        Bench::PrintTarget((std::string("power panel, longest GUI gap with ") + powerCases[i].name).c_str(),
                           powerFigures[i].gapMs, Bench::Goal::AtMost, kGapTargetMs, "ms");
    for (std::size_t i = 0; i < scheduleFigures.size(); ++i)
        Bench::PrintTarget((std::string("schedule dialog opening, longest GUI gap with ") + powerCases[i].name).c_str(),
                           scheduleFigures[i].gapMs, Bench::Goal::AtMost, kGapTargetMs, "ms");
    for (const auto& f : switchFigures)
        Bench::PrintTarget(("power switch, longest GUI gap for " + f.first).c_str(), f.second.gapMs,
                           Bench::Goal::AtMost, kGapTargetMs, "ms");
    return 0;
}
