#pragma once

// A process-wide cache of TLS sessions under byte-string keys. Every stored
// session holds one reference owned by the cache; expired sessions go at the
// next operation. Safe to use from several threads.

#include <wirecraft/Export.h>

#include <string>

typedef struct ssl_session_st SSL_SESSION;

namespace Varnak {
namespace Wirecraft {

struct SSessionCache;

class WIRECRAFT_API CSessionCache {
public:
    CSessionCache();
    ~CSessionCache();
    CSessionCache(const CSessionCache&) = delete;
    CSessionCache& operator=(const CSessionCache&) = delete;

    // Stores the session under the key (its reference count rises by one),
    // replacing and releasing another session held there; 0.
    int Insert(SSL_SESSION* session, const std::string& key);
    // The session with a reference for the caller (SSL_SESSION_free), or null.
    SSL_SESSION* Find(const std::string& key);
    // Drops the cache's reference: 0, or -1 when the key is absent. (OpenSSL
    // no longer shows a session's reference count.)
    int Remove(const std::string& key);
    // 1, 2, 3, ...
    int NextNumber();
    // Sessions held now (after dropping the expired ones).
    int Size();

private:
    void remove_expired();

    SSessionCache* m_data;
};

} // namespace Wirecraft
} // namespace Varnak
