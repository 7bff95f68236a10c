/*
 * Keeps the state shared by the whole process and runs the common start of device calls.
 * Initialisation, the callbacks and the network parameters are guarded by one mutex, while results
 * go to a last-error value. Link changes arrive at onLinkChange, which picks a callback under the
 * lock and calls it after letting go. The functions that replace callbacks wait for a running one
 * to finish. beginCall must succeed before beginConfigCall is used, since only the former checks
 * initialisation and the session.
 */
#include "NetState.h"

#include <simworld/SimStreams.h>
#include <vqnetsdk/VqWallTypes.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using velmora::sim::setLastDeviceError;

namespace vqnet {

namespace {
// Guards all the variables below. It is not recursive, so it must not be held while a caller's
// callback runs: that callback may call back into the SDK.
std::mutex g_mutex;
bool g_initialised = false;
VQ_DISCONNECT_CALLBACK g_disconnect = nullptr;
void* g_disconnectUser = nullptr;
VQ_RECONNECT_CALLBACK g_reconnect = nullptr;
void* g_reconnectUser = nullptr;
// A link notification being handed to the caller's callbacks, and on which thread.
int g_notifying = 0;
// Lets waitForNotification recognise a call made from inside a callback; reset to no thread when
// the last notification ends.
std::thread::id g_notifier;
std::condition_variable g_notified;
VQ_NET_PARAM g_params = {5000, 5000, 1, 500, 5000, 256000, 5000, 5000, 0, {0, 0, 0}};

// A callback replaced or withdrawn is not running on another thread once
// this returns: its library may go next. Called with g_mutex held.
void waitForNotification(std::unique_lock<std::mutex>& lock)
{
    // A callback may replace itself. Waiting on its own thread would then never end, because the
    // count drops only after the callback returns.
    if (g_notifier != std::this_thread::get_id())
        g_notified.wait(lock, [] { return g_notifying == 0; });
}

// Runs on the simulator thread; the callbacks are called without our lock.
void onLinkChange(void*, long handle, bool up, const char* ip, int port)
{
    VQ_DISCONNECT_CALLBACK lost = nullptr;
    VQ_RECONNECT_CALLBACK back = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_initialised)
            return;
        if (up) {
            back = g_reconnect;
            user = g_reconnectUser;
        } else {
            lost = g_disconnect;
            user = g_disconnectUser;
        }
        if (!lost && !back)
            return;
        // Counted under the same lock that read the pointer. A replacing thread thus either gets
        // its new pointer in first or sees the count and waits for the old callback.
        ++g_notifying;
        g_notifier = std::this_thread::get_id();
    }
    if (lost)
        lost(handle, ip, port, user);
    if (back)
        back(handle, ip, port, user);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (--g_notifying == 0) {
        g_notifier = std::thread::id();
        g_notified.notify_all();
    }
}
} // namespace

// Translates a simulator status into the SDK's error code. The injected value matters only for
// SimStatus::Injected; a status outside the list ends as unsupported.
int errorOf(SimStatus status, int injected)
{
    switch (status) {
    case SimStatus::Ok:
        return VQ_NOERROR;
    case SimStatus::UnknownAddress:
        return VQ_ERR_CONNECT;
    case SimStatus::LinkDown:
        return VQ_ERR_NETWORK;
    case SimStatus::UnknownUser:
        return VQ_ERR_USER;
    case SimStatus::WrongPassword:
        return VQ_ERR_PASSWORD;
    case SimStatus::Locked:
        return VQ_ERR_LOCKED;
    case SimStatus::InvalidHandle:
        return VQ_ERR_INVALID_HANDLE;
    case SimStatus::NotFound:
        return VQ_ERR_NO_CONFIG;
    case SimStatus::InvalidParam:
        return VQ_ERR_INVALID_PARAM;
    case SimStatus::Timeout:
        return VQ_ERR_TIMEOUT;
    case SimStatus::Injected:
        return injected;
    case SimStatus::NoHandles:
        return VQ_ERR_HANDLES;
    case SimStatus::Unsupported:
        return VQ_ERR_UNSUPPORTED;
    case SimStatus::BadText:
        return VQ_ERR_PARSE;
    case SimStatus::Protocol:
        return VQ_ERR_UNSUPPORTED;
    case SimStatus::NoSuchObject:
        return VQ_ERR_NOT_FOUND;
    case SimStatus::WindowLimit:
        return VQ_ERR_WINDOW_LIMIT;
    case SimStatus::FileError:
        return VQ_ERR_FILE;
    }
    return VQ_ERR_UNSUPPORTED;
}

bool initialised()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_initialised;
}

int connectTimeout()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A timeout of 0 or less in the caller's parameters falls back to 5000.
    return g_params.nConnectTimeout > 0 ? g_params.nConnectTimeout : 5000;
}

int ok()
{
    setLastDeviceError(VQ_NOERROR);
    return 1;
}

int fail(int code)
{
    setLastDeviceError(code);
    return 0;
}

// False comes from the 0 that fail() returns, so each failing path has set the last error.
bool beginCall(const char* call, long handle, int waitMs, SimDecoder* dec)
{
    if (!initialised())
        return fail(VQ_ERR_NOINIT);
    World& world = World::instance();
    int injected = 0;
    SimStatus st = world.enterCall(call, world.deviceTarget(handle), waitMs, &injected);
    // The snapshot is taken even when dec is null, because it is also the check that the handle
    // has a live session.
    if (st == SimStatus::Ok)
        st = world.deviceSnapshot(handle, dec);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, injected));
    setLastDeviceError(VQ_NOERROR);
    return true;
}

bool beginConfigCall(const char* call, const char* config, long handle, int waitMs)
{
    World& world = World::instance();
    // Joins call and configuration with a colon, so a fault can be set for one configuration
    // without touching the others.
    const std::string named = std::string(call) + ":" + config;
    int injected = 0;
    // The last argument keeps the device's answer time from being counted again after beginCall.
    const SimStatus st = world.enterCall(named.c_str(), world.deviceTarget(handle), waitMs, &injected, false);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, injected));
    return true;
}

} // namespace vqnet

using namespace vqnet;

VQNET_API int VQNET_Init(VQ_DISCONNECT_CALLBACK pfnDisconnect, void* pUser)
{
    // Registered before g_initialised is set; a link change arriving in between finds it false and
    // returns at once.
    World::instance().setDeviceListener(&onLinkChange, nullptr);
    installWallNotices();
    std::unique_lock<std::mutex> lock(g_mutex);
    g_initialised = true;
    g_disconnect = pfnDisconnect;
    g_disconnectUser = pUser;
    // Calling init again with another callback returns only when the old one is no longer running
    // on another thread.
    waitForNotification(lock);
    return 1;
}

VQNET_API void VQNET_Cleanup(void)
{
    {
        // The lock ends with this block. deviceShutdown waits for a running notification, which
        // needs the same mutex to finish, so holding it there would deadlock.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_initialised = false;
        g_disconnect = nullptr;
        g_disconnectUser = nullptr;
        g_reconnect = nullptr;
        g_reconnectUser = nullptr;
    }
    // Waits for a notification in progress, so none runs after this returns.
    World::instance().deviceShutdown();
    // Comes after the shutdown, because the targets may be freed only once the searches using them
    // have ended.
    dropSearchTargets();
    velmora::sim::SimStreams::instance().stopRange(World::kDeviceHandleBase, World::kPlatformHandleBase);
}

VQNET_API void VQNET_SetAutoReconnect(VQ_RECONNECT_CALLBACK pfnReconnect, void* pUser)
{
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_reconnect = pfnReconnect;
        g_reconnectUser = pUser;
        waitForNotification(lock);
    }
    // A null callback also turns automatic reconnection off. The call is made after the lock is
    // released.
    World::instance().setDeviceAutoReconnect(pfnReconnect != nullptr);
}

VQNET_API void VQNET_SetNetworkParam(const VQ_NET_PARAM* pParam)
{
    if (!pParam)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_params = *pParam;
}

VQNET_API int VQNET_GetLastError(void)
{
    return velmora::sim::lastDeviceError();
}
