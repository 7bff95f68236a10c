#pragma once
// The world's private state, shared by the files that implement World.

#include <simworld/World.h>

#include "Scheduler.h"
#include "WorldFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "WorldMutex.h"

namespace velmora {
namespace sim {

constexpr uint64_t kDeviceLinkGroup = 1;
constexpr uint64_t kPlatformLinkGroup = 2;
constexpr uint64_t kAddressSearchGroupBase = 1ULL << 40;
constexpr uint64_t kTourGroup = 3; // steps of window and collection tours
constexpr uint64_t kKeptStateGroup = 4; // the write of what the devices keep

// What the devices of the start-up world keep in the data directory
// (WorldKeptState.cpp). A change plans one write a little later, so a burst
// of changes costs one write; the end of the world writes what is planned.
struct KeptStateFile {
    KeptStatePlace place; // empty path: nothing is kept (a test's world, no data directory)
    bool planned = false; // a write is planned; with the world's lock
    // What the last write took (making the text and writing it); with the
    // world's lock.
    std::chrono::steady_clock::duration lastWrite{};
    std::mutex writing;   // one write at a time, over the fields below
    QByteArray written;   // what the file holds
    bool failing = false; // the last write failed and said so
};

struct DeviceSession {
    std::string deviceId;
    bool connected = true;
};

struct PlatformSession {
    std::string platformId;
    bool connected = true;
};

struct Fault {
    std::string call;
    std::string target;
    int code = 0;
    int delayMs = 0;
    int times = -1; // -1: every call
};

// A test holds calls of that name here until it releases them.
struct Gate {
    std::string call;
    std::string target; // empty: any device
    bool afterWork = false;
    int room = -1; // calls it may still stop; -1: all
};

struct Notice {
    LinkListener listener;
    void* ctx;
    long handle;
    bool up;
    std::string ip;
    int port;
};

inline SimSearchHit hitOf(const SimDecoder& d)
{
    SimSearchHit h;
    h.ip = d.ip;
    h.port = d.port;
    h.mac = d.mac;
    h.submask = d.submask;
    h.gateway = d.gateway;
    h.deviceType = d.deviceTypeText;
    h.name = d.name;
    h.model = d.model;
    h.serialNumber = d.serialNumber;
    return h;
}

// A subscription to wall scenes or tours of one decoder.
struct Subscription {
    SimNoticeKind kind = SimNoticeKind::WallScene;
    long login = 0;
    std::string deviceId;
    int wall = -1;
    std::string blockId;
    int channel = -1;
    SimCallback callback = nullptr;
    void* user = nullptr;
};

struct SearchState {
    SearchSink sink = nullptr;
    void* ctx = nullptr;
    std::atomic<bool> stopped{false};
};

struct World::Impl {
    // Calls that only read the devices share it: the devices of a real site
    // answer side by side, and a page reads many of them at once.
    mutable WorldMutex mutex;
    SimWorldData data;
    QString source;
    QString loadError;
    std::map<long, DeviceSession> deviceSessions;
    std::map<int, PlatformSession> platformSessions;
    std::map<long, std::shared_ptr<SearchState>> searches;
    std::vector<Fault> faults;
    std::vector<Gate> gates;
    std::map<std::string, int> heldCalls;                                     // call -> calls waiting at a gate
    // device id -> its sessions logged out so far: a logout ends the calls
    // held for that device (the session they came on is gone).
    std::map<std::string, uint64_t> sessionEnds;
    std::condition_variable_any gatesChanged;                                 // with mutex
    std::map<std::pair<std::string, std::string>, std::string> configAnswers; // (decoder, name) -> text
    std::map<std::string, int> noticesBegun; // decoder -> notifications handed to a callback
    std::atomic<double> scale{1.0};
    int reconnectDelay = 2000; // simulated ms from a restored link to the reconnect
    int searchInterval = 2000; // simulated ms between search rounds
    int searchPort = 0;
    LinkListener deviceListener = nullptr;
    void* deviceCtx = nullptr;
    bool deviceAutoReconnect = false;
    LinkListener platformListener = nullptr;
    void* platformCtx = nullptr;
    long nextDeviceHandle = kDeviceHandleBase;
    long nextPlatformHandle = kPlatformHandleBase;
    uint64_t nextAddressSearch = kAddressSearchGroupBase;
    std::map<long, Subscription> subscriptions;
    long givenSubscriptionHandle = 0; // 0: the next subscription takes a fresh handle
    WallNoticeSink noticeSink = nullptr;
    uint64_t nextTourRun = 1;
    KeptStateFile kept;
    // The bytes of the state file as last written (or measured), with what
    // the decoders' writes added and removed since; -1: to be measured.
    long long keptFigure = -1;
    // The state the world's devices made as they came (the world file's, or
    // a world given at run time measured at its first change); -1: to be
    // measured. The bounds of the state follow it.
    long long keptBase = -1;
    Scheduler scheduler; // last: stopped and joined before the state goes

    std::chrono::steady_clock::duration real(int simMs) const
    {
        const double ms = std::max(0, simMs) * scale.load();
        return std::chrono::microseconds(static_cast<long long>(ms * 1000.0));
    }

    // The answer time of the decoder or platform with that world id; 0 for
    // none. Called with the lock held.
    int answerMsOf(const std::string& id) const
    {
        if (id.empty())
            return 0;
        for (const auto& dec : data.decoders)
            if (dec.id == id)
                return dec.answerMs;
        for (const auto& p : data.platforms)
            if (p.id == id)
                return p.answerMs;
        return 0;
    }

    SimDecoder* decoderById(const std::string& id)
    {
        for (auto& dec : data.decoders)
            if (dec.id == id)
                return &dec;
        return nullptr;
    }
    const SimDecoder* decoderById(const std::string& id) const { return const_cast<Impl*>(this)->decoderById(id); }
    SimPlatform* platformById(const std::string& id)
    {
        for (auto& p : data.platforms)
            if (p.id == id)
                return &p;
        return nullptr;
    }
    const SimPlatform* platformById(const std::string& id) const { return const_cast<Impl*>(this)->platformById(id); }

    // The decoder of a live, linked device session; called with the lock held.
    SimStatus sessionDecoder(long handle, SimDecoder** out)
    {
        auto it = deviceSessions.find(handle);
        if (it == deviceSessions.end())
            return SimStatus::InvalidHandle;
        SimDecoder* dec = decoderById(it->second.deviceId);
        if (!it->second.connected || !dec || !dec->linkUp)
            return SimStatus::LinkDown;
        *out = dec;
        return SimStatus::Ok;
    }

    // The platform of a live, linked platform session; called with the lock held.
    SimStatus sessionPlatform(int handle, SimPlatform** out)
    {
        auto it = platformSessions.find(handle);
        if (it == platformSessions.end())
            return SimStatus::InvalidHandle;
        SimPlatform* p = platformById(it->second.platformId);
        if (!it->second.connected || !p || !p->linkUp)
            return SimStatus::LinkDown;
        *out = p;
        return SimStatus::Ok;
    }

    bool newDeviceHandle(long* handle)
    {
        if (nextDeviceHandle >= kPlatformHandleBase)
            return false;
        *handle = nextDeviceHandle++;
        return true;
    }

    void post(int simDelay, uint64_t group, std::function<void()> task)
    {
        scheduler.post(real(simDelay), group, std::move(task));
    }

    // Waits while a gate of that kind holds the call, or until a session of
    // its device is logged out (then true: the call ends with its session).
    // Called without the lock.
    bool passGate(const char* call, const std::string& target, bool afterWork);
    // A session of that device was logged out; called with the lock held.
    void sessionEnded(const std::string& deviceId)
    {
        ++sessionEnds[deviceId];
        gatesChanged.notify_all();
    }
    // Lets every held call go; called with the lock held.
    void openAllGates()
    {
        gates.clear();
        gatesChanged.notify_all();
    }

    // ---- kept state (WorldKeptState.cpp) ----------------------------------
    // The devices changed: a write of their state is planned. Lock held.
    void stateChanged();
    // Writes the state when a write is planned and it differs from the file.
    // Called without the lock.
    void writeKeptState();
    // The process ends: the simulator thread stops (no notice, tour step or
    // later write runs), and a planned write is made now, the last one.
    void processEnds();
    // Runs edit on dec, with the running figure of the state file's bytes,
    // and commits it.
    SimStatus keptEdit(SimDecoder& dec, DecoderEdit edit, void* ctx);

    // ---- decoder walls (WorldWalls.cpp); called with the lock held --------
    // After an edit of dec: timers for the tours it started, notices for the
    // subscribers of what it changed.
    void commit(SimDecoder& dec, SimChanges& changes);
    void postNotice(SimNotice notice);
    void scheduleWindowTourStep(const std::string& decoderId, const std::string& blockId, int windowId, uint64_t run,
                                int seconds);
    void scheduleCollectionTourStep(const std::string& decoderId, int wall, uint64_t run, int seconds);
    // Removes the subscriptions of a login (0: all) and returns their handles,
    // whose groups the caller cancels once the lock is gone.
    std::vector<long> dropSubscriptions(long login);

    // ---- platform walls (WorldPlatformWalls.cpp); called with the lock held
    // After an edit of a platform: timers for the window tours and projects
    // it started.
    void commitPlatform(SimPlatform& platform, SimPlatformChanges& changes);
    // Runs a client's or a test's edit on the platform, then commits it.
    PlatWallStatus runPlatformEdit(SimPlatform& platform, PlatformEdit edit, void* ctx);
    void schedulePlatformTourStep(const std::string& platformId, int wall, int screen, int window, uint64_t run,
                                  int seconds);
    void scheduleProjectStep(const std::string& platformId, int wall, uint64_t run, int seconds);
    long long clockNow(const SimClock& c) const;
    void reanchorClocks();

    // Link lost: every connected session of the device goes down and its SDK
    // is told once. Called with the lock held.
    void linkDown(const std::string& id, const std::string& ip, int port)
    {
        for (auto& [handle, s] : deviceSessions)
            if (s.deviceId == id && s.connected) {
                s.connected = false;
                notify(kDeviceLinkGroup, Notice{deviceListener, deviceCtx, handle, false, ip, port});
            }
        for (auto& [handle, s] : platformSessions)
            if (s.platformId == id && s.connected) {
                s.connected = false;
                notify(kPlatformLinkGroup, Notice{platformListener, platformCtx, handle, false, ip, port});
            }
    }

    // Link back: sessions that reconnect by themselves come back after the
    // reconnect delay, under the same handle. Called with the lock held.
    void linkUp(const std::string& id)
    {
        for (auto& [handle, s] : deviceSessions)
            if (s.deviceId == id && !s.connected && deviceAutoReconnect)
                scheduleReconnect(handle, false);
        for (auto& [handle, s] : platformSessions)
            if (s.platformId == id && !s.connected)
                scheduleReconnect(handle, true);
    }

    void notify(uint64_t group, Notice n)
    {
        post(0, group, [n] {
            if (n.listener)
                n.listener(n.ctx, n.handle, n.up, n.ip.c_str(), n.port);
        });
    }

    void scheduleReconnect(long handle, bool platform)
    {
        post(reconnectDelay, platform ? kPlatformLinkGroup : kDeviceLinkGroup,
             [this, handle, platform] { reconnect(handle, platform); });
    }

    void reconnect(long handle, bool platform)
    {
        Notice n{nullptr, nullptr, handle, true, std::string(), 0};
        {
            std::lock_guard<WorldMutex> lock(mutex);
            if (platform) {
                auto it = platformSessions.find(static_cast<int>(handle));
                if (it == platformSessions.end() || it->second.connected)
                    return;
                const SimPlatform* p = platformById(it->second.platformId);
                if (!p || !p->linkUp)
                    return;
                it->second.connected = true;
                n.listener = platformListener;
                n.ctx = platformCtx;
                n.ip = p->ip;
                n.port = p->port;
            } else {
                auto it = deviceSessions.find(handle);
                if (it == deviceSessions.end() || it->second.connected || !deviceAutoReconnect)
                    return;
                const SimDecoder* dec = decoderById(it->second.deviceId);
                if (!dec || !dec->linkUp)
                    return;
                it->second.connected = true;
                n.listener = deviceListener;
                n.ctx = deviceCtx;
                n.ip = dec->ip;
                n.port = dec->port;
            }
        }
        if (n.listener)
            n.listener(n.ctx, n.handle, true, n.ip.c_str(), n.port);
    }

    void searchRound(const std::shared_ptr<SearchState>& st, uint64_t group)
    {
        if (st->stopped)
            return;
        std::vector<SimSearchHit> hits;
        int interval;
        {
            std::lock_guard<WorldMutex> lock(mutex);
            for (const auto& dec : data.decoders)
                if (dec.searchable && dec.linkUp)
                    hits.push_back(hitOf(dec));
            interval = searchInterval;
        }
        for (const auto& h : hits) {
            if (st->stopped)
                return;
            st->sink(st->ctx, h);
        }
        if (!st->stopped)
            post(interval, group, [this, st, group] { searchRound(st, group); });
    }

    std::vector<SimSearchHit> addressHits(const std::vector<std::string>& ips) const
    {
        std::lock_guard<WorldMutex> lock(mutex);
        std::vector<SimSearchHit> hits;
        for (const auto& ip : ips)
            for (const auto& dec : data.decoders)
                if (dec.ip == ip && dec.linkUp)
                    hits.push_back(hitOf(dec));
        return hits;
    }
};

} // namespace sim
} // namespace velmora
