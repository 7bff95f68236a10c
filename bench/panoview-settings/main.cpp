// Wall settings benchmark: one preview tick of the display region panel on
// the GUI thread (picture size, capture, load, scaled show on its 256 x 144
// display) for a simulated camera, beside the capture call alone (size and
// capture into a buffer), through the TV-wall service's real-play module
// loaded by the program's loader. The hall decoder's cameras send 1920x1080
// (the target), the control-room wall's 3840x2160 (reported).
// It ends with the line
//   target region preview tick at 1920x1080, median: 4.20 ms vs 16.7 ms -> met
#include "settings/DisplayRegionWidget.h"

#include <BenchTarget.h>
#include <ScreenProbe.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
        DisplayRegionWidget panel(&tvWall, nullptr);
        panel.init(deviceId, camera.block, 0, camera.width, camera.height, Panolink::WindowSource_t());
        if (!TestSupport::WaitFor([&] { panel.RefreshPreview(); return !panel.Display()->pixmap(Qt::ReturnByValue).isNull(); },
                     20000)) {
            std::fprintf(stderr, "no picture from %s\n", camera.decoder);
            return 1;
        }
        std::vector<double> ticks, captures;
        std::vector<char> buffer;
        for (int i = 0; i < kTicks; ++i) {
            auto start = Clock::now();
            panel.RefreshPreview();
            ticks.push_back(Ms(Clock::now() - start));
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
    std::fflush(stdout);
    Bench::PrintTarget("region preview tick at 1920x1080, median", targetTick, Bench::Goal::AtMost, kTickTargetMs,
                       "ms");
    return 0;
}
