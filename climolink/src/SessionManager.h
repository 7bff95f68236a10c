#pragma once

#include "AmbixSession.h"

#include <climolink/AmbixApi.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Climolink {

// The one process-wide manager: the login sessions by handle, the network
// framework's public pool, the keep-alive thread and the disconnect callback.
// The pool and the keep-alive thread start with the first login: a program
// that initialises the library at start but never reaches a controller does
// not start their threads.
//
// Locks: the session list's mutex is held only to look up, add or remove a
// session, never across a request, a sleep or a callback. A session is kept
// alive by the shared pointers of the calls running on it.
class CAmbixSessionManager {
public:
    static CAmbixSessionManager& Instance();

    bool Init(fAmbixDisconnectCallBack callback, void* user);
    bool UnInit();
    long Login(const char* ip, int port, int* error);
    bool Logout(long handle);
    std::shared_ptr<CAmbixSession> Find(long handle);

private:
    CAmbixSessionManager() = default;
    ~CAmbixSessionManager() = delete;
    void KeepAliveLoop();
    // Removes the session from the list; true for the one caller that did.
    bool Remove(const std::shared_ptr<CAmbixSession>& session);
    void StopKeepAlive();
    static void GuardExit();
    // Starts the pool and the keep-alive thread once; m_initMutex held.
    bool StartReactor();

    std::mutex m_hListMutex;
    std::map<long, std::shared_ptr<CAmbixSession>> m_sessions; // in login order
    long m_nextHandle = 0x30000000;

    std::recursive_mutex m_callbackMutex; // held while the disconnect callback runs
    fAmbixDisconnectCallBack m_pfnDisconnect = nullptr;
    void* m_pDisconnectUser = nullptr;

    std::mutex m_initMutex;
    bool m_initialised = false;
    bool m_reactorStarted = false; // with m_initialised, from the first login on
    std::thread m_keepAliveThread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_bStop = false;
};

} // namespace Climolink
