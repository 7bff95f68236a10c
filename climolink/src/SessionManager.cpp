#include "SessionManager.h"

#include "AmbixLog.h"
#include "AmbixTiming.h"

#include <bedrock/Time.h>

#include <wirecraft/NetThread.h>

#include <dlfcn.h>

#include <vector>

namespace Climolink {
namespace {

const int kRegisterAfterMs = 10000;
// A Register is not waited for: while its controller stays silent the next
// one goes an answer time (5 s) later, as when each waited for its answer.
const int kRegisterAgainMs = 5000;
const int kDropAfterMs = 60000;
const int kWalkPauseMs = 10;

// The library stays loaded once its manager exists: the manager, and once
// they run its threads, the reactor's and the base runtime's, live until the
// process ends, whoever unloads the module that linked it.
void PinLibrary()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&AMBIX_API_Init), &info) != 0 && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

// The manager lives until the process ends: sessions still open then are
// left to the end of the process with the reactor they run on. So does the
// library that holds it, also when no login ever started its threads.
CAmbixSessionManager& CAmbixSessionManager::Instance()
{
    static CAmbixSessionManager* const s_manager = [] {
        PinLibrary();
        return new CAmbixSessionManager();
    }();
    return *s_manager;
}

// At exit the keep-alive thread stops and, when no session is open, the
// reactor's pool goes down before the base runtime's statics. Made after the
// pool (so destroyed before what the pool's creation made).
void CAmbixSessionManager::GuardExit()
{
    static struct ExitGuard {
        ~ExitGuard()
        {
            CAmbixSessionManager& manager = Instance();
            if (!manager.UnInit())
                manager.StopKeepAlive();
        }
    } s_exitGuard;
}

void CAmbixSessionManager::StopKeepAlive()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_bStop = true;
    }
    m_stopSignal.notify_all();
    if (m_keepAliveThread.joinable())
        m_keepAliveThread.join();
}

bool CAmbixSessionManager::Init(fAmbixDisconnectCallBack callback, void* user)
{
    {
        // Replacing the callback waits for a running one to return.
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        m_pfnDisconnect = callback;
        m_pDisconnectUser = user;
    }
    std::lock_guard<std::mutex> init(m_initMutex);
    m_initialised = true;
    return true;
}

bool CAmbixSessionManager::StartReactor()
{
    if (m_reactorStarted)
        return true;
    if (Varnak::Wirecraft::CNetThread::CreateThreadPool(4, true) < 0) {
        AMBIX_INFO("创建线程池失败!\n");
        Varnak::Wirecraft::CNetThread::DestroyThreadPool();
        return false;
    }
    GuardExit();
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_bStop = false;
    }
    m_keepAliveThread = std::thread(&CAmbixSessionManager::KeepAliveLoop, this);
    m_reactorStarted = true;
    return true;
}

bool CAmbixSessionManager::UnInit()
{
    std::lock_guard<std::mutex> init(m_initMutex);
    if (!m_initialised)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_hListMutex);
        if (!m_sessions.empty())
            return false; // their connections run on the reactor
    }
    if (m_reactorStarted) {
        StopKeepAlive();
        if (Varnak::Wirecraft::CNetThread::DestroyThreadPool() != 0)
            return false;
        m_reactorStarted = false;
    }
    m_initialised = false;
    return true;
}

long CAmbixSessionManager::Login(const char* ip, int port, int* error)
{
    long handle = 0;
    {
        std::lock_guard<std::mutex> init(m_initMutex);
        if (!m_initialised || !StartReactor()) {
            *error = 9;
            return 0;
        }
        std::lock_guard<std::mutex> lock(m_hListMutex);
        handle = m_nextHandle++;
    }
    auto session = std::make_shared<CAmbixSession>(handle);
    if (session->Connect(ip, port) != 0) {
        *error = 9;
        return 0;
    }
    *error = 0;
    std::lock_guard<std::mutex> lock(m_hListMutex);
    m_sessions.emplace(handle, std::move(session));
    return handle;
}

bool CAmbixSessionManager::Logout(long handle)
{
    std::shared_ptr<CAmbixSession> session;
    {
        std::lock_guard<std::mutex> lock(m_hListMutex);
        auto it = m_sessions.find(handle);
        if (it == m_sessions.end())
            return false;
        session = std::move(it->second);
        m_sessions.erase(it);
    }
    // Requests running on it fail now; it ends with the last of them.
    session->Close();
    return true;
}

std::shared_ptr<CAmbixSession> CAmbixSessionManager::Find(long handle)
{
    std::lock_guard<std::mutex> lock(m_hListMutex);
    auto it = m_sessions.find(handle);
    return it == m_sessions.end() ? nullptr : it->second;
}

bool CAmbixSessionManager::Remove(const std::shared_ptr<CAmbixSession>& session)
{
    std::lock_guard<std::mutex> lock(m_hListMutex);
    auto it = m_sessions.find(session->Handle());
    if (it == m_sessions.end() || it->second != session)
        return false;
    m_sessions.erase(it);
    return true;
}

void CAmbixSessionManager::KeepAliveLoop()
{
    for (;;) {
        std::vector<std::shared_ptr<CAmbixSession>> snapshot;
        {
            std::lock_guard<std::mutex> lock(m_hListMutex);
            for (const auto& entry : m_sessions)
                snapshot.push_back(entry.second);
        }
        for (const std::shared_ptr<CAmbixSession>& session : snapshot) {
            auto idle = [&] { return Varnak::Bedrock::CTime::getCurrentMilliSecond() - session->GetLastRecvTick(); };
            // A connection the peer closed or reset is lost now: a controller
            // that restarts must not leave its old state shown for a minute.
            const bool connected = session->IsConnected();
            const std::uint64_t sinceRegister =
                Varnak::Bedrock::CTime::getCurrentMilliSecond() - session->LastRegisterTick();
            if (connected && idle() > static_cast<std::uint64_t>(Scaled(kRegisterAfterMs).count()) &&
                sinceRegister >= static_cast<std::uint64_t>(Scaled(kRegisterAgainMs).count()))
                session->Register();
            const bool silent = idle() > static_cast<std::uint64_t>(Scaled(kDropAfterMs).count());
            if ((connected && !silent) || !Remove(session))
                continue;
            AMBIX_INFO("disconnect device\n");
            {
                std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
                if (m_pfnDisconnect)
                    m_pfnDisconnect(session->Handle(), session->Ip().c_str(), session->Port(), m_pDisconnectUser);
            }
            session->Close();
        }
        snapshot.clear();
        std::unique_lock<std::mutex> lock(m_stopMutex);
        if (m_stopSignal.wait_for(lock, Scaled(kWalkPauseMs), [this] { return m_bStop; }))
            return;
    }
}

} // namespace Climolink
