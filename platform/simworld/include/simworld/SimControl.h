#pragma once
// Test-only control of the simulated world: load worlds, add and remove
// devices at run time, drop and restore links, inject failures and late
// answers, scale time, inspect state. The program itself never calls this.
//
// Devices are named by their world id ("ip:port" unless the world file gives
// an "id"). Call names are the SDK function names ("VQNET_Login",
// "VQNET_GetDevConfig", "ZEKSDK_GetDeviceByLayered", ...).

#include <simworld/SimCameras.h>
#include <simworld/WorldModel.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace sim {

class SIMWORLD_API SimControl {
public:
    // Replace the whole world. Sessions, searches, pending notifications and
    // faults end silently; handles are never given out twice all the same.
    static bool loadWorldFile(const std::string& path, std::string* error);
    static bool loadWorldText(const std::string& json, std::string* error);
    // The file the world came from and the error of the start-up load, if any.
    static std::string worldSource();
    static std::string startupError();
    static std::string defaultWorldPath();

    // Devices at run time: one decoder or platform object as in the world
    // file. Removing a device drops the link of its sessions first.
    static bool addDecoder(const std::string& json, std::string* error);
    static bool addPlatform(const std::string& json, std::string* error);
    static bool removeDevice(const std::string& id);

    // Link of a decoder or platform. Dropping it tells every session once
    // (disconnect callback, platform event 1); restoring it reconnects the
    // sessions after the reconnect delay (device SDK only when automatic
    // reconnection is on) under the same handles.
    static bool setLinkUp(const std::string& id, bool up);
    static bool setAccountLocked(const std::string& id, const std::string& user, bool locked);
    static bool setRemoteDeviceOnline(const std::string& decoderId, const std::string& remoteId, bool online);

    // Faults. target: a device id, or empty for any device. times: how many
    // calls are hit, -1 = all until cleared. A decoder's configuration calls
    // can name one configuration ("VQNET_GetDevConfig:MonitorWallCollectionMap"),
    // so the device manager's own reads of other tables pass; its background
    // read and its window raise, one operation each
    // ("VQNET_OperateSplit:GetBackground", "VQNET_OperateSplit:SetTopWindow").
    // Gates take the same names; a window's lock and dock can also be held
    // once done ("VQNET_OperateSplit:SetLock", "VQNET_OperateSplit:SetDock").
    static void failCall(const std::string& call, int errorCode, int times = 1,
                         const std::string& target = std::string());
    // Answer late by simMs simulated ms; a call whose wait is shorter fails
    // with its SDK's timeout code after the wait.
    static void delayCall(const std::string& call, int simMs, int times = -1,
                          const std::string& target = std::string());
    static void clearFaults();
    // Gates, for a test that needs a call to stand still at a known point:
    // calls of that name (to that device; any when target is empty) wait at
    // their start or, with afterWork, once they did their work and before
    // they answer (the notification attach calls and the decoder's wall
    // calls), until released. count: how many calls the gate stops (-1: all);
    // later calls pass. clearFaults and a new world release every gate. A
    // logout of a session of the device ends the calls held for it (one held
    // at its start then fails as a call of a closed session).
    static void holdCalls(const std::string& call, bool afterWork = false, const std::string& target = std::string(),
                          int count = -1);
    // Waits at most timeoutMs real ms until count calls of that name wait at a gate.
    static bool waitForHeldCalls(const std::string& call, int count, int timeoutMs);
    static void releaseCalls(const std::string& call);
    // Releases only the gates of that name at that point (start, or once
    // done): a call held at the other stays held.
    static void releaseCalls(const std::string& call, bool afterWork);
    // A decoder that talks nonsense: it answers text for that configuration
    // (every channel) in place of its own, until an empty text or a new world.
    static bool setConfigAnswer(const std::string& decoderId, const std::string& name, const std::string& text);

    // Time: real ms per simulated ms (0.001: a simulated second costs 1 ms).
    static void setTimeScale(double realPerSimulated);
    static double timeScale();
    static void setReconnectDelay(int simMs); // default 2000
    static void setSearchInterval(int simMs); // between LAN search rounds, default 2000

    // Inspection.
    static std::vector<std::string> deviceIds();
    static bool decoder(const std::string& id, SimDecoder* out);
    static bool platform(const std::string& id, SimPlatform* out);
    // The named configuration table as the device would send it (channel -1).
    static std::string configText(const std::string& decoderId, const std::string& name);
    static int sessionCount(const std::string& id);
    static bool sessionConnected(long handle);
    static int searchPort();
    // True on the simulator's own notification thread.
    static bool onSimulatorThread();

    // Decoder walls. A JSON snapshot of the decoder's walls, files, network
    // interfaces, clock and last PTZ command, in the world file's form with
    // what runs (tours, the collection on show) added; empty for no decoder.
    static std::string wallsJson(const std::string& decoderId);
    // Another client changes a scene: blocksJson is an array of blocks as in
    // the world file ({"id", "splitMode", "windows"}); their windows are
    // replaced (an empty array clears the wall) and subscribers are told.
    static bool changeScene(const std::string& decoderId, int wall, const std::string& blocksJson, std::string* error);
    // Live wall-scene, window-tour and collection-tour subscriptions.
    static int subscriptionCount(const std::string& decoderId);
    // Live collection-tour (plan tour) subscriptions only.
    static int planTourSubscriptionCount(const std::string& decoderId);
    // The next subscription gets this handle in place of a fresh one, as a
    // device whose handles use all 32 bits (or a broken one answering a
    // negative handle) would give it; once, and never one in use.
    // clearFaults and a new world forget it.
    static void giveNextSubscriptionHandle(long handle);
    // Notifications of the decoder handed to a callback so far, counted as
    // each callback starts.
    static int noticesBegun(const std::string& decoderId);
    static bool lastPtzCommand(const std::string& decoderId, SimPtzCommand* out);
    // The decoder's clock, "YYYY-MM-DD hh:mm:ss"; stopped, it stays there.
    static bool setClock(const std::string& decoderId, const std::string& dateTime, bool running = false);
    static std::string clock(const std::string& decoderId);

    // Platform walls. A JSON snapshot of the platform's walls (screens with
    // their windows, sources, tours and audio; stored tasks; what each wall
    // shows and the project step on show) and its project files, in the world
    // file's form; empty for no platform. Faults of the map call can name its
    // operation code: failCall("ZEKSDK_MapToTVWallEx:12", ...).
    static std::string platformWallsJson(const std::string& platformId);

    // Live video: the camera behind a decoder's channel (by number) or a
    // platform's channel (by code) as PTZ commands moved it, and the number
    // of streams not yet stopped, and of streams started since the process
    // began (a stream stopped and opened again counts twice).
    static SimCamera decoderCamera(const std::string& decoderId, int channel);
    static SimCamera platformCamera(const std::string& platformId, const std::string& channelCode);
    static int streamCount();
    static int streamsStarted();
    // The access units a camera of that format sends for that channel number,
    // one loop of its clip, key frame first (encoded on first use). False
    // when no H.264 encoder is available.
    static bool cameraClip(const SimVideo& video, int channel, std::vector<std::vector<uint8_t>>* frames);
};

} // namespace sim
} // namespace velmora
