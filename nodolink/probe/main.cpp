// nodolink-probe [world.json] [timeout-ms]
//
// Loads the device-manager module through the program's loader on a
// simulated world, adds and logs in every decoder of the world, and prints
// the device events, the device records, the channels and the group trees.

#include "EventPrinter.h"

#include <host/AppDir.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <host/ToolReport.h>
#include <services/devicemgr/DeviceMgr.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <simworld/SimControl.h>
#include <simworld/ToolStart.h>

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace DeviceMgr;
using nsPlatSvrMgr::Say;

namespace {

// Decoders, matrices and video-wall controllers are wall devices.
int KindOfVendorType(int vendorType)
{
    // Every other value falls to the net kind: 41 gives DEVICE_KIND_WALL, 40 gives
    // DEVICE_KIND_NET.
    return vendorType == 26 || vendorType == 41 || vendorType == 47 ? DEVICE_KIND_WALL : DEVICE_KIND_NET;
}

void PrintGroup(const tagOrgGroup& group, int depth)
{
    // Four spaces at the top and two more per level: depth 0 gives 4, depth 2 gives 8. Entries get
    // another two from their format.
    const std::string indent(static_cast<size_t>(depth) * 2 + 4, ' ');
    Say("%sgroup \"%s\" code=%s\n", indent.c_str(), group.name.c_str(), group.code.c_str());
    for (const tagOrgChannel& c : group.channels)
        Say("%s  entry \"%s\" device=%s channelNo=%d index=%d remote=%d\n", indent.c_str(), c.name.c_str(),
            c.deviceKey.c_str(), c.channelNo, c.index, c.isRemote);
    // Depth first: a subgroup's whole content is printed before the next one begins.
    for (const tagOrgGroup& sub : group.subGroups)
        PrintGroup(sub, depth + 1);
}

void PrintDevice(SDKDeviceMgrSvr& proxy, const tagOrgDevice& record)
{
    Say("device uniqueId=%lld \"%s\" %s:%u kind=%d type=%d online=%d deviceId=%lld loginError=%d\n", record.uniqueId,
        record.name.c_str(), record.ip.c_str(), static_cast<unsigned>(record.port), int(record.deviceKind),
        int(record.deviceType), record.online ? 1 : 0, record.deviceId, record.loginError);
    // The record is only a copy, and its device may have gone or dropped offline since. The shared
    // pointer keeps the device alive until this function returns.
    std::shared_ptr<IDevice> device = proxy.GetDeviceEx(record.uniqueId).lock();
    if (!device || !device->IsOnline())
        return;
    Say("  class=%d model=%s maxOSD=%d\n", device->GetDeviceClass(), device->GetDeviceModel(),
        device->GetDecoderAbility().deviceMaxOSD);
    for (int id : device->GetVideoInChannelIds()) {
        std::shared_ptr<IChannel> channel = device->GetChannel(id);
        // A missing channel gives a null pointer, which dynamic_cast passes through, so one test
        // skips both that and channels of another type. videoIn is borrowed from channel and valid
        // only within this pass of the loop.
        auto* videoIn = dynamic_cast<IChannelVideoIn*>(channel.get());
        if (!videoIn)
            continue;
        Say("  channel %d \"%s\" local=%d connected=%d channelNo=%d", id, videoIn->GetName(),
            videoIn->GetFlag2() ? 1 : 0, videoIn->GetFlag4() ? 1 : 0, videoIn->GetChannelNo());
        // The line begun above is still open: the source is added only when its address is not
        // empty, and the line end follows in either case.
        if (*videoIn->GetDeviceIP())
            Say(" from \"%s\" %s:%d %s", videoIn->GetDeviceName(), videoIn->GetDeviceIP(), videoIn->GetDevicePort(),
                videoIn->GetText());
        Say("\n");
    }
    // The root only holds the groups together and is not printed; its subgroups start at depth 0.
    const tagOrgGroup tree = device->GetGroupTree();
    for (const tagOrgGroup& group : tree.subGroups)
        PrintGroup(group, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before any text is converted: toLocal8Bit, used in the load error below, follows this
    // codec.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    using velmora::sim::SimControl;
    int timeoutMs = 0;
    // Zero or more is an exit code and ends the program here; only a negative result lets the
    // probe go on.
    const int exitCode = velmora::sim::StartToolOnWorld("nodolink-probe", argc, argv, 20000, &timeoutMs);
    if (exitCode >= 0)
        return exitCode;
    // The summary stays the last line, after what the libraries print at exit.
    nsPlatSvrMgr::PrintToolReportAtExit();

    // Declared before the loader so that it is destroyed after it: events published while the
    // loader shuts down still find the printer their handlers point to.
    std::unique_ptr<EventPrinter> printer;
    nsPlatSvrMgr::CPlatSvrMgr loader(nsPlatSvrMgr::ToolAppDir());
    nsPlatSvrMgr::CSvrBus* bus = loader.GetSvrBus();
    if (!bus)
        return 1;
    // Subscribed before the module is loaded, so that no event it publishes from its start on is
    // missed.
    printer.reset(new EventPrinter(bus->GetEventBus()));
    if (!loader.LoadSvr(QStringLiteral("Nodolink.dll"))) {
        std::fprintf(stderr, "nodolink-probe: cannot load Nodolink from %s\n",
                     nsPlatSvrMgr::ToolAppDir().toLocal8Bit().constData());
        return 1;
    }
    SDKDeviceMgrSvr proxy(bus->GetContext());

    int added = 0;
    for (const std::string& id : SimControl::deviceIds()) {
        velmora::sim::SimDecoder decoder;
        if (!SimControl::decoder(id, &decoder)) {
            Say("skipped %s: not a decoder\n", id.c_str());
            continue;
        }
        // The first account is used; a decoder without accounts is added with an empty user and
        // password. The local strings keep the c_str() pointers valid during the call.
        const std::string user = decoder.accounts.empty() ? std::string() : decoder.accounts.front().user;
        const std::string password = decoder.accounts.empty() ? std::string() : decoder.accounts.front().password;
        // Only accepted devices are counted, as the wait below expects one finished login attempt
        // for each.
        if (proxy.AddDevice(decoder.name.c_str(), decoder.ip.c_str(), static_cast<unsigned short>(decoder.port),
                            user.c_str(), password.c_str(), KindOfVendorType(decoder.vendorType)))
            ++added;
        else
            Say("AddDevice %s:%d refused\n", decoder.ip.c_str(), decoder.port);
    }

    // Print events until every login attempt and every channel load ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    // Both waits share the one deadline: with 20000 ms in all, logins that take 15 s leave 5 s for
    // the channels. Past the deadline the result is zero or negative, which ends the loops.
    auto remainingMs = [&deadline]() {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    };
    while (printer->LoginAttempts() < added && remainingMs() > 0) {
        // At most 200 ms at a time, so that the count and the deadline are looked at again even
        // when no line comes; with 50 ms left it waits 50.
        if (printer->Next(&line, std::min(remainingMs(), 200)))
            Say("event %s\n", line.c_str());
    }
    // Read once the logins have ended or the time is up: only devices online by now are expected
    // to report their channels.
    std::vector<tagOrgDevice> records;
    proxy.GetSignalSource(&records);
    int online = 0;
    for (const tagOrgDevice& record : records)
        online += record.online ? 1 : 0;
    while (printer->ChannelUpdates() < online && remainingMs() > 0) {
        if (printer->Next(&line, std::min(remainingMs(), 200)))
            Say("event %s\n", line.c_str());
    }
    // Takes the lines still queued when the counts were reached, and ends at the first 50 ms
    // without a new one.
    while (printer->Next(&line, 50))
        Say("event %s\n", line.c_str());

    // Read again, since the records may have changed while the channels loaded.
    proxy.GetSignalSource(&records);
    for (const tagOrgDevice& record : records)
        PrintDevice(proxy, record);
    Say("%d devices, %d online\n", static_cast<int>(records.size()), online);
    return 0;
}
