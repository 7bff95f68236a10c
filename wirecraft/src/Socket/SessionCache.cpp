/*
 * Keeps SSL sessions by string key under one mutex and holds one OpenSSL reference for each stored
 * session. Insert takes that reference, and replacing, removing, expiring or destroying the entry
 * drops it. Insert, Find, Remove and Size purge expired sessions before they touch the map.
 */
#include <wirecraft/SessionCache.h>

#include "SessionNumber.h"

#include <bedrock/Mutex.h>

#include <openssl/ssl.h>

#include <ctime>
#include <map>

namespace Varnak {
namespace Wirecraft {

struct SSessionCache {
    Bedrock::CMutex mutex;
    std::map<std::string, SSL_SESSION*> sessions;
    int next = 1;
};

CSessionCache::CSessionCache() : m_data(new SSessionCache) {}

// Takes no lock, so no other thread may still be using the cache.
CSessionCache::~CSessionCache()
{
    for (auto& entry : m_data->sessions)
        SSL_SESSION_free(entry.second);
    delete m_data;
}

// Expects the caller to hold the mutex. A session goes once its age exceeds its timeout: with a
// timeout of 300 seconds it stays at age 300 and is freed at 301.
void CSessionCache::remove_expired()
{
    const long now = static_cast<long>(std::time(nullptr));
    for (auto it = m_data->sessions.begin(); it != m_data->sessions.end();) {
        SSL_SESSION* session = it->second;
        if (SSL_SESSION_get_timeout(session) < now - SSL_SESSION_get_time(session)) {
            SSL_SESSION_free(session);
            it = m_data->sessions.erase(it);
        } else {
            ++it;
        }
    }
}

int CSessionCache::Insert(SSL_SESSION* session, const std::string& key)
{
    if (session == nullptr)
        return -1;
    Bedrock::CGuard guard(m_data->mutex);
    remove_expired();
    // Taken before the old entry is released, so storing the same session again under its key
    // cannot drop its last reference.
    SSL_SESSION_up_ref(session);
    auto it = m_data->sessions.find(key);
    if (it != m_data->sessions.end()) {
        SSL_SESSION_free(it->second);
        it->second = session;
    } else {
        m_data->sessions.emplace(key, session);
    }
    return 0;
}

SSL_SESSION* CSessionCache::Find(const std::string& key)
{
    Bedrock::CGuard guard(m_data->mutex);
    remove_expired();
    auto it = m_data->sessions.find(key);
    if (it == m_data->sessions.end())
        return nullptr;
    // This reference belongs to the caller, who must free it; the session then outlives its
    // removal from the cache.
    SSL_SESSION_up_ref(it->second);
    return it->second;
}

int CSessionCache::Remove(const std::string& key)
{
    Bedrock::CGuard guard(m_data->mutex);
    remove_expired();
    auto it = m_data->sessions.find(key);
    if (it == m_data->sessions.end())
        return -1;
    SSL_SESSION* session = it->second;
    m_data->sessions.erase(it);
    SSL_SESSION_free(session);
    return 0;
}

int CSessionCache::NextNumber()
{
    // The counter is a plain int; the lock keeps two threads from taking the same number.
    Bedrock::CGuard guard(m_data->mutex);
    return TakeSessionNumber(m_data->next);
}

int CSessionCache::Size()
{
    Bedrock::CGuard guard(m_data->mutex);
    remove_expired();
    return static_cast<int>(m_data->sessions.size());
}

} // namespace Wirecraft
} // namespace Varnak
