// tvwall-probe [world.json] [timeout-ms]
//
// Loads the device-manager and TV-wall modules through the program's loader
// on a simulated world, logs every decoder in as a wall device and prints,
// per decoder, its class and back end, its walls, per wall its blocks and the
// windows with their sources. Then it opens a window on the first block,
// moves it and closes it, printing each answer.
//
// The report is printed in one piece when the probe ends (host/ToolReport.h):
// the libraries log to the same standard output and would otherwise fall
// between its lines or after its summary.

#include "WallEventPrinter.h"

#include <host/AppDir.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <host/ToolReport.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/ITVWall.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <services/tvwall/SdkType.h>
#include <simworld/SimControl.h>
#include <simworld/ToolStart.h>

#include <QTextCodec>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Panolink;
using nsPlatSvrMgr::Say;

namespace {

const char* BackEndName(sdk_type_e type)
{
    switch (type) {
    case SDK_TYPE_NETSDK:
        return "device SDK";
    case SDK_TYPE_ZEKSDK:
        return "video platform";
    // Reached for any type the two back ends above do not cover, so the report still gets a word
    // in that place.
    default:
        return "none";
    }
}

// Sums over all decoders for the closing line. A wall is counted when it is listed, its blocks
// only when its answer arrives, so a wall that times out adds one wall and no blocks.
struct Totals {
    int walls = 0;
    int blocks = 0;
};

// A block to try windows on: the device and the block's key.
struct FirstBlock {
    // Means something only once compositeId is filled; both are set together in PrintWall.
    long deviceId = 0;
    std::string compositeId;
};

// Prints one wall's answer, blocks before windows, and adds its blocks to the totals. It also
// fills *first, which the caller carries from wall to wall.
void PrintWall(const ITVWall::GetSingleTVWallEvent& wall, Totals* totals, FirstBlock* first)
{
    for (const TVWallScreen_t& block : wall.layout.screens) {
        ++totals->blocks;
        std::string outputs;
        // The comma goes before every channel but the first, so channels 1 and 2 give "1,2".
        for (const TVWallOutput_t& output : block.outputs)
            outputs += (outputs.empty() ? "" : ",") + std::to_string(output.channel);
        Say("    block \"%s\" \"%s\" outputs=[%s] rect=%s\n", block.compositeId.c_str(), block.name.c_str(),
            outputs.c_str(), RectText(block.rect).c_str());
        // An empty key means that no block is kept yet. The first block with a key wins over all
        // walls and decoders, and later ones leave it alone.
        if (first->compositeId.empty()) {
            first->deviceId = wall.deviceId;
            first->compositeId = block.compositeId;
        }
    }
    for (const TVWallScene_t& scene : wall.scenes) {
        for (const WindowInfo_t& window : scene.windows) {
            // Windows hang under scenes, not under blocks, so each line names the scene's
            // compositeId to tie the window to its block. The source text built in the call is a
            // temporary that lives until Say returns, which keeps its c_str() valid.
            const SourceDevice_t& from = window.source.device;
            Say("      window %d in \"%s\" \"%s\" rect=%s source=%s\n", window.windowId, scene.compositeId.c_str(),
                window.name.c_str(), RectText(window.rect).c_str(),
                window.source.enabled ? (from.address + ":" + std::to_string(from.port) + " channel " +
                                         std::to_string(window.source.channelB))
                                            .c_str()
                                      : "none");
        }
    }
}

// The wall list comes back through an out parameter, but each wall's content comes as an event. So
// the walls are asked for one at a time, and the printer's queue is waited on before the next
// request goes out.
void PrintDecoder(SDKDeviceMgrSvr& devices, ITVWall& tvWall, WallEventPrinter& printer, long deviceId, int timeoutMs,
                  Totals* totals, FirstBlock* first)
{
    // lock() keeps the device alive while its class is read; a device that is already gone reads
    // as class 0.
    const std::shared_ptr<DeviceMgr::IDevice> device = devices.FindDevice(deviceId).lock();
    const int deviceClass = device ? device->GetDeviceClass() : 0;
    Say("  class=%d backend=%s\n", deviceClass, BackEndName(SdkTypeOfClass(deviceClass)));
    std::vector<TvWallBaseInfo_t> walls;
    // Any result but 0 counts as a failure: the decoder's walls are skipped and the totals stay as
    // they were.
    if (tvWall.getAllTvWallBaseInfo(deviceId, &walls) != 0) {
        Say("  walls: not read\n");
        return;
    }
    for (const TvWallBaseInfo_t& wall : walls) {
        ++totals->walls;
        Say("  wall %d \"%s\" enabled=%d\n", wall.tvWallId, wall.name.c_str(), wall.enabled ? 1 : 0);
        tvWall.getSingleTVWall(deviceId, wall.tvWallId, wall.name);
        ITVWall::GetSingleTVWallEvent answer;
        if (printer.TakeWall(&answer, timeoutMs))
            PrintWall(answer, totals, first);
        else
            Say("    no answer\n");
    }
}

// Opens a window in the block's top-left quarter, moves it to the
// bottom-right quarter and closes it.
void TryWindow(ITVWall& tvWall, WallEventPrinter& printer, const FirstBlock& block, int timeoutMs)
{
    const char* compositeId = block.compositeId.c_str();
    // The block measures 8192 each way in these units, so its halves meet at 4096: 0 to 4096 is
    // the top-left quarter, 4096 to 8192 the bottom-right one.
    tvWall.openWindow(block.deviceId, compositeId, 0, {}, {TVWallRect_t{0, 0, 4096, 4096}});
    ITVWall::OpenWindowEvent opened;
    std::string line;
    // Waiting for the event itself, not for its line, gives access to the window id. The line was
    // queued before the event, so the loop below gets it without waiting. Emptying the queue here
    // also keeps older lines from being taken for the answers to the move and the close.
    const bool answered = printer.TakeOpen(&opened, timeoutMs);
    while (printer.Next(&line, 0))
        Say("%s\n", line.c_str());
    // Without an answer or a window there is no id to move or close, so the trial ends here.
    if (!answered || opened.windows.empty()) {
        Say("no window opened on \"%s\"\n", compositeId);
        return;
    }
    const int windowId = opened.windows.front().windowId;
    const TVWallRect_t moved{4096, 4096, 8192, 8192};
    tvWall.moveWindow(block.deviceId, compositeId, windowId, &moved);
    // One line is awaited per request, so the close is sent only after the move was answered or
    // timed out. A time-out prints nothing and does not stop the close.
    if (printer.Next(&line, timeoutMs))
        Say("%s\n", line.c_str());
    tvWall.closeWindow(block.deviceId, compositeId, windowId);
    if (printer.Next(&line, timeoutMs))
        Say("%s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's toLocal8Bit uses this codec, so the module path in the error message below comes out as
    // UTF-8.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    using velmora::sim::SimControl;
    int timeoutMs = 0;
    // A negative result means go on. Zero or more is the exit code of a run that ends here, before
    // the loader is created.
    const int exitCode = velmora::sim::StartToolOnWorld("tvwall-probe", argc, argv, 20000, &timeoutMs);
    if (exitCode >= 0)
        return exitCode;

    nsPlatSvrMgr::PrintToolReportAtExit();
    // Locals are destroyed in reverse order, so the two module services created further down go
    // before the loader.
    nsPlatSvrMgr::CPlatSvrMgr loader(nsPlatSvrMgr::ToolAppDir());
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus)
        return 1;
    // Subscribes before the modules are loaded and before any request is sent, so no answer can
    // come ahead of its listener.
    WallEventPrinter printer(bus->GetEventBus());
    for (const char* module : {"Nodolink.dll", "Panolink.dll"}) {
        if (!loader.LoadSvr(QString::fromLatin1(module))) {
            std::fprintf(stderr, "tvwall-probe: cannot load %s from %s\n", module,
                         nsPlatSvrMgr::ToolAppDir().toLocal8Bit().constData());
            return 1;
        }
    }
    Say("loaded Nodolink and Panolink\n");
    SDKDeviceMgrSvr devices(bus->GetContext());
    SDKTvWallSvr service(bus->GetContext());
    // dynamic_cast turns a null pointer into null as well, so one test covers both a module that
    // is not there and one of another type.
    auto* pTVWall = dynamic_cast<ITVWall*>(service.getFuncMdl(SDK_FUNC_TVWALL));
    if (!pTVWall) {
        std::fprintf(stderr, "tvwall-probe: Panolink hands out no TV-wall module\n");
        return 1;
    }

    int decoders = 0;
    Totals totals;
    FirstBlock first;
    for (const std::string& id : SimControl::deviceIds()) {
        velmora::sim::SimDecoder decoder;
        if (!SimControl::decoder(id, &decoder))
            continue; // a video platform
        ++decoders;
        // The first account is used; a decoder without accounts is tried with an empty user and
        // password.
        const std::string user = decoder.accounts.empty() ? std::string() : decoder.accounts.front().user;
        const std::string password = decoder.accounts.empty() ? std::string() : decoder.accounts.front().password;
        const long deviceId =
            devices.LoginDevice(decoder.name.c_str(), decoder.ip.c_str(), static_cast<unsigned short>(decoder.port),
                                user.c_str(), password.c_str(), DeviceMgr::DEVICE_KIND_WALL);
        // Ids are positive, so zero and below mean a failed login. Such a decoder was counted
        // above and still shows in the closing line.
        if (deviceId <= 0) {
            Say("decoder %s \"%s\" %s:%d login failed\n", id.c_str(), decoder.name.c_str(), decoder.ip.c_str(),
                decoder.port);
            continue;
        }
        Say("decoder %s \"%s\" %s:%d logged in\n", id.c_str(), decoder.name.c_str(), decoder.ip.c_str(), decoder.port);
        PrintDecoder(devices, *pTVWall, printer, deviceId, timeoutMs, &totals, &first);
    }
    bus->GetTaskPool()->Wait(0);

    if (first.compositeId.empty())
        Say("no block to open a window on\n");
    else
        TryWindow(*pTVWall, printer, first, timeoutMs);
    Say("%d decoders, %d walls, %d blocks\n", decoders, totals.walls, totals.blocks);
    return 0;
}
