#pragma once
// The simulated world as the SDK stand-ins see it: one per process, shared by
// the device SDK, its configuration SDK and the platform SDK. Answers come
// from the state of the decoders and platforms; notifications run on the
// simulator's own thread, never under the world's lock.

#include <simworld/WorldModel.h>

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora {
namespace sim {

class Scheduler;
struct SearchState;

enum class SimStatus {
    Ok,
    UnknownAddress, // no device at that address and port
    LinkDown,       // the device's link is down (or it was removed)
    UnknownUser,
    WrongPassword,
    Locked,
    InvalidHandle,
    NotFound, // no configuration, group or device of that name
    InvalidParam,
    Timeout,  // the answer came later than the caller's wait
    Injected, // a test asked this call to fail with its own code
    NoHandles,
    Unsupported,
    BadText,      // a text could not be parsed
    Protocol,     // login over a transport the platform does not serve
    NoSuchObject, // no wall, block, window, collection or file by that id or name
    WindowLimit,  // the block's outputs decode no more windows
    FileError,    // a local file could not be read
};

// Answers of the platform's wall calls beyond the session's own state.
enum class PlatWallStatus {
    Ok,
    NoWall,         // no wall of that id
    NoScreen,       // the wall has no screen of that id
    NoWindow,       // the screen has no window of that id
    WindowIdInUse,  // an open names a window the screen has (or names one twice)
    OverCapability, // more windows than the screen accepts
    BadRect,        // a window rectangle outside 0..100 % of its screen
    NoTask,         // no stored task of that id on the wall
    BadRequest,     // a record that makes no sense (missing list, unknown code, absurd counts)
};

// Link state of a session changed; runs on the simulator thread.
typedef void (*LinkListener)(void* ctx, long handle, bool up, const char* ip, int port);

struct SIMWORLD_API SimSearchHit {
    std::string ip;
    int port = 0;
    std::string mac, submask, gateway, deviceType, name, model, serialNumber;
};
// One search answer; runs on the simulator thread.
typedef void (*SearchSink)(void* ctx, const SimSearchHit& hit);

struct SIMWORLD_API SimOrgItem {
    int type = 1; // 1 group, 2 device
    std::string code, name, parentCode;
    bool hasChildren = false;
};

// Wall-scene and tour notifications of decoders. The SDK's callback and user
// value ride along unchanged; the world only decides who hears what, and when.
enum class SimNoticeKind {
    WallScene,
    WindowTour,
    CollectionTour
};
typedef void (*SimCallback)();

struct SIMWORLD_API SimSubscription {
    SimNoticeKind kind = SimNoticeKind::WallScene;
    int wall = -1;    // wall scenes, collection tours
    int channel = -1; // window tours: an output of the block
    SimCallback callback = nullptr;
    void* user = nullptr;
};

struct SIMWORLD_API SimNotice {
    SimNoticeKind kind = SimNoticeKind::WallScene;
    long subscription = 0;
    long login = 0;
    SimCallback callback = nullptr;
    void* user = nullptr;
    int wallId = -1;
    int channel = -1; // window tours: the channel subscribed
    // WallScene: the wall as it is after the change.
    std::string wallName;
    bool wallEnabled = true;
    std::vector<SimBlock> blocks;
    // WindowTour, CollectionTour.
    SimTourNotice tour;
};
// Runs on the simulator thread, without the world's lock.
typedef void (*WallNoticeSink)(const SimNotice& notice);

struct SimEdit;
// Reads or changes one decoder under the world's lock (see WallOps.h).
typedef SimStatus (*DecoderEdit)(SimEdit& edit, void* ctx);
// Reads one decoder, sharing the world's lock with other reads.
typedef SimStatus (*DecoderView)(const SimDecoder& decoder, void* ctx);
struct SimPlatformEdit;
// Reads or changes one platform's walls under the world's lock (see
// PlatformWallOps.h).
typedef PlatWallStatus (*PlatformEdit)(SimPlatformEdit& edit, void* ctx);

struct SIMWORLD_API SimDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// Civil time <-> seconds, both as if in UTC.
SIMWORLD_API SimDateTime dateTimeOf(long long seconds);
SIMWORLD_API bool secondsOf(const std::string& text, long long* seconds); // "YYYY-MM-DD hh:mm:ss"
SIMWORLD_API std::string dateTimeText(long long seconds);

// Last error of the device SDK calls on this thread (shared with the
// configuration SDK).
SIMWORLD_API void setLastDeviceError(int code);
SIMWORLD_API int lastDeviceError();

class SIMWORLD_API World {
public:
    static constexpr long kDeviceHandleBase = 0x10000000L;
    static constexpr long kPlatformHandleBase = 0x20000000L;

    static World& instance();

    // ---- faults and time ---------------------------------------------------
    // Applies injected delay and failure for a call to target (device id, may
    // be empty). waitMs < 0: the call has no wait of its own. deviceTime:
    // the device's own answer time is taken too; a second entry of the same
    // call under a narrower name (one configuration) takes only its faults.
    SimStatus enterCall(const char* call, const std::string& target, int waitMs, int* injectedCode,
                        bool deviceTime = true);
    double timeScale() const;
    void simSleep(int simMs) const;

    // ---- device SDK --------------------------------------------------------
    void setDeviceListener(LinkListener listener, void* ctx);
    void setDeviceAutoReconnect(bool on);
    SimStatus deviceLogin(const std::string& ip, int port, const std::string& user, const std::string& password,
                          SimDecoder* snapshot, long* handle);
    SimStatus deviceLogout(long handle);
    // A copy of the session's decoder, if the session is alive and linked.
    SimStatus deviceSnapshot(long handle, SimDecoder* out) const;
    std::string deviceTarget(long handle) const;
    // World id of the decoder or platform at that address, empty when none.
    std::string idAt(const std::string& ip, int port) const;
    SimStatus readConfig(long handle, const std::string& name, int channel, std::string* text) const;
    SimStatus writeConfig(long handle, const std::string& name, int channel, const std::string& text);
    // Ends every device session and search; pending notifications are dropped.
    void deviceShutdown();

    // ---- decoder walls -----------------------------------------------------
    void setWallNoticeSink(WallNoticeSink sink);
    // Runs edit on the session's decoder. The scenes it changed and the tour
    // notices it made go to the subscribers afterwards, in order, on the
    // simulator thread; tours it started get their timers.
    // A change that would leave the decoder with state it cannot read back
    // at the next start is refused (InvalidParam) and changes nothing
    // (Keepable.h).
    SimStatus editDecoder(long handle, DecoderEdit edit, void* ctx);
    // Runs read on the session's decoder, which it leaves as it is.
    SimStatus readDecoder(long handle, DecoderEdit read, void* ctx);
    // Runs view on the session's decoder beside other reads of the world.
    SimStatus viewDecoder(long handle, DecoderView view, void* ctx) const;
    // Subscription handles come from the device range and end at logout.
    long subscribe(long handle, const SimSubscription& sub, SimStatus* status);
    // Returns once no notification of the handle runs (unless called from one).
    SimStatus unsubscribe(long subscription);
    // The next subscription's handle, in place of one from the device range.
    void giveNextSubscriptionHandle(long handle);
    SimStatus decoderTime(long handle, SimDateTime* out) const;
    // A call that did its work waits here before it answers while a test
    // holds it (see SimControl::holdCalls); the SDKs' attach calls use it.
    void answerGate(const char* call, const std::string& target);

    long startSearch(SearchSink sink, void* ctx, SimStatus* status);
    bool stopSearch(long handle);
    void setSearchPort(int port);
    // Asks each address; answers go to sink on the simulator thread while this
    // waits (at most waitMs simulated ms).
    SimStatus searchAddresses(const std::vector<std::string>& ips, SearchSink sink, void* ctx, int waitMs);

    // ---- platform SDK ------------------------------------------------------
    void setPlatformListener(LinkListener listener, void* ctx);
    SimStatus platformLogin(const std::string& ip, int port, const std::string& user, const std::string& password,
                            bool https, int* handle);
    SimStatus platformLogout(int handle);
    std::string platformTarget(int handle) const;
    SimStatus platformServerType(int handle, int* type) const;
    // groupCode empty = the root itself: one page holding one item, the root
    // (no parent code); its children come with a query of the root's code.
    SimStatus platformPage(int handle, const std::string& groupCode, int page, int pageSize,
                           std::vector<SimOrgItem>* items, int* total) const;
    SimStatus platformDevices(int handle, const std::string& groupCode, const std::vector<std::string>& codes,
                              std::vector<SimPlatformDevice>* out) const;
    void platformShutdown();

    // ---- platform walls ----------------------------------------------------
    // Runs edit on the session's platform; *result gets its answer when the
    // session is alive and linked. Window tours and projects it started get
    // their timers.
    SimStatus editPlatform(int handle, PlatformEdit edit, void* ctx, PlatWallStatus* result);

    // ---- live video ----------------------------------------------------------
    // A fresh handle of the device SDK's range (or the platform SDK's), never
    // given out before; 0 when the range is used up.
    long newHandle(bool platform);
    // The channel of the session's platform with that code, with the
    // platform's id and video format.
    SimStatus platformChannel(int handle, const std::string& code, SimPlatformChannel* channel, std::string* platformId,
                              SimVideo* video) const;

    // ---- control (see SimControl) ------------------------------------------
    bool replaceWorld(SimWorldData data, const QString& source);
    QString source() const;
    QString loadError() const;
    bool addDecoder(const SimDecoder& d, QString* error);
    bool addPlatform(const SimPlatform& p, QString* error);
    bool removeDevice(const std::string& id);
    bool setLinkUp(const std::string& id, bool up);
    bool setAccountLocked(const std::string& id, const std::string& user, bool locked);
    bool setRemoteOnline(const std::string& decoderId, const std::string& remoteId, bool online);
    void addFault(const std::string& call, const std::string& target, int code, int delayMs, int times);
    void clearFaults();
    void setTimeScale(double scale);
    void setReconnectDelay(int simMs);
    void setSearchInterval(int simMs);
    int searchPort() const;
    bool decoder(const std::string& id, SimDecoder* out) const;
    bool platform(const std::string& id, SimPlatform* out) const;
    std::vector<std::string> deviceIds() const;
    int sessionCount(const std::string& id) const;
    bool sessionConnected(long handle) const;
    bool onSimulatorThread() const;
    // Decoder walls seen from outside: the same edits as a client's, by id.
    SimStatus editDecoderById(const std::string& id, DecoderEdit edit, void* ctx);
    // Platform walls seen from outside, by id.
    SimStatus editPlatformById(const std::string& id, PlatformEdit edit, void* ctx, PlatWallStatus* result);
    int subscriptionCount(const std::string& id) const;
    int subscriptionCount(const std::string& id, SimNoticeKind kind) const;
    bool setDecoderClock(const std::string& id, long long seconds, bool running);
    bool decoderClock(const std::string& id, long long* seconds) const;
    void holdCalls(const std::string& call, bool afterWork, const std::string& target, int count = -1);
    bool waitForHeldCalls(const std::string& call, int count, int timeoutMs);
    void releaseCalls(const std::string& call);
    void releaseCalls(const std::string& call, bool afterWork);
    bool setConfigAnswer(const std::string& id, const std::string& name, const std::string& text);
    int noticesBegun(const std::string& id) const;

private:
    World();
    ~World();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sim
} // namespace velmora
