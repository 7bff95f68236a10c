/*
 * Keeps the state that the SDK's entry points share, namely two mode flags and a table of event
 * callbacks by session handle, under one mutex. beginCall checks the flag and enters the world,
 * and errorOf turns world statuses into SDK codes. Link changes arrive in onLinkChange, which
 * finds the callback under the lock but runs it unlocked. Removing a callback waits on g_idle for
 * one in progress.
 */
#include "ZekState.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace zek {

namespace {
struct Target {
    ZEKSDK_EVENT_CALLBACK callback;
    void* user;
};

std::mutex g_mutex;
std::condition_variable g_idle;
bool g_initialised = false;
bool g_https = true;
std::map<int, Target> g_callbacks;
int g_running = 0; // handle whose callback runs now, 0 = none
std::thread::id g_runningThread;

// Handle 0 stands for all sessions. While the callback of handle 5 runs, a wait for 7 passes at
// once, but a wait for 5 or 0 blocks until g_running is 0 again.
void waitUntilNotRunning(std::unique_lock<std::mutex>& lock, int handle)
{
    // Waiting here would deadlock, since the callback cannot end before this call returns.
    if (g_runningThread == std::this_thread::get_id())
        return; // called from inside that callback
    g_idle.wait(lock, [&] { return g_running == 0 || (handle != 0 && g_running != handle); });
}
} // namespace

int errorOf(SimStatus status, int injected)
{
    switch (status) {
    case SimStatus::Ok:
        return ZEKSDK_OK;
    case SimStatus::UnknownAddress:
        return ZEKSDK_ERR_CONNECT;
    case SimStatus::LinkDown:
        return ZEKSDK_ERR_NETWORK;
    case SimStatus::UnknownUser:
        return ZEKSDK_ERR_USER;
    case SimStatus::WrongPassword:
        return ZEKSDK_ERR_PASSWORD;
    case SimStatus::Locked:
        return ZEKSDK_ERR_LOCKED;
    case SimStatus::InvalidHandle:
        return ZEKSDK_ERR_INVALID_HANDLE;
    case SimStatus::NotFound:
        return ZEKSDK_ERR_NOT_FOUND;
    case SimStatus::InvalidParam:
        return ZEKSDK_ERR_INVALID_PARAM;
    case SimStatus::Timeout:
        return ZEKSDK_ERR_TIMEOUT;
    case SimStatus::Injected:
        // The one status that carries its own code, which is passed on unchanged.
        return injected;
    case SimStatus::NoHandles:
        return ZEKSDK_ERR_HANDLES;
    case SimStatus::Unsupported:
        return ZEKSDK_ERR_UNSUPPORTED;
    case SimStatus::BadText:
        return ZEKSDK_ERR_INVALID_PARAM;
    case SimStatus::Protocol:
        return ZEKSDK_ERR_PROTOCOL;
    case SimStatus::NoSuchObject:
        return ZEKSDK_ERR_NOT_FOUND;
    case SimStatus::WindowLimit:
        return ZEKSDK_ERR_INVALID_PARAM;
    case SimStatus::FileError:
        return ZEKSDK_ERR_INVALID_PARAM;
    }
    return ZEKSDK_ERR_UNSUPPORTED;
}

bool initialised()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_initialised;
}

void setInitialised(bool on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_initialised = on;
}

bool httpsMode()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_https;
}

void setHttpsMode(bool on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_https = on;
}

int beginCall(const char* call, int handle)
{
    if (!initialised())
        return ZEKSDK_ERR_NOT_INIT;
    World& world = World::instance();
    int injected = 0;
    const SimStatus st = world.enterCall(call, world.platformTarget(handle), -1, &injected);
    return errorOf(st, injected);
}

void setEventCallback(int handle, ZEKSDK_EVENT_CALLBACK callback, void* user)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    if (callback) {
        g_callbacks[handle] = Target{callback, user};
        return;
    }
    // Erased before the wait, so a link change that comes meanwhile no longer finds it.
    g_callbacks.erase(handle);
    waitUntilNotRunning(lock, handle);
}

void dropEventCallback(int handle)
{
    setEventCallback(handle, nullptr, nullptr);
}

void dropAllEventCallbacks()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    g_callbacks.clear();
    waitUntilNotRunning(lock, 0);
}

void onLinkChange(void*, long handle, bool up, const char*, int)
{
    Target target{nullptr, nullptr};
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_callbacks.find(static_cast<int>(handle));
        if (it == g_callbacks.end())
            return;
        // Copied out so that the table entry can be replaced or erased while the callback runs.
        target = it->second;
        g_running = static_cast<int>(handle);
        g_runningThread = std::this_thread::get_id();
    }
    // Called without the mutex, which is not recursive, so the callback may itself use SDK calls
    // that lock it.
    target.callback(up ? ZEKSDK_EVENT_RECONNECTED : ZEKSDK_EVENT_DISCONNECTED, nullptr, 0, target.user);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_running = 0;
    g_runningThread = std::thread::id();
    g_idle.notify_all();
}

} // namespace zek
