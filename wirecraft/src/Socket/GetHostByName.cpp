/*
 * Resolves host names to socket addresses through getaddrinfo, behind a shared object that counts
 * its users. instance() creates the object when there is none and adds a user; release() takes one
 * off and deletes the object with the last, so each instance() needs one matching release().
 * GetAddressInfo uses none of that shared state, so a slow lookup does not hold the mutex.
 */
#include "AddressText.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>
#include <wirecraft/SockAddr.h>

#include <bedrock/Mutex.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace Varnak {
namespace Wirecraft {

namespace {

struct Resolver {
    Bedrock::CMutex mutex;
    CGetHostByName* instance = nullptr;
    int users = 0;
};

// Allocated once and not deleted, so the mutex still exists for code that runs during static
// destruction.
Resolver& resolver()
{
    static Resolver* const state = new Resolver;
    return *state;
}

// The first address of the family that the system finds for the name.
bool lookUp(const char* host, int family, sockaddr* out, int& gaiError)
{
    addrinfo hints{};
    hints.ai_family = family;
    // Without a socket type getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    gaiError = getaddrinfo(host, nullptr, &hints, &results);
    if (gaiError != 0)
        return false;
    bool found = false;
    for (const addrinfo* r = results; r != nullptr && !found; r = r->ai_next) {
        if (r->ai_family != family || r->ai_addr == nullptr)
            continue;
        // The size follows the family, so out needs room for a sockaddr_in6 when AF_INET6 is asked
        // for.
        std::memcpy(out, r->ai_addr, family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
        found = true;
    }
    freeaddrinfo(results);
    // The lookup itself succeeded, so gaiError is still 0 here; this gives the caller a code that
    // gai_strerror can describe.
    if (!found)
        gaiError = EAI_NONAME;
    return found;
}

} // namespace

CGetHostByName* CGetHostByName::instance()
{
    Resolver& r = resolver();
    Bedrock::CGuard guard(r.mutex);
    if (r.instance == nullptr)
        r.instance = new CGetHostByName;
    ++r.users;
    return r.instance;
}

void CGetHostByName::release()
{
    Resolver& r = resolver();
    Bedrock::CGuard guard(r.mutex);
    // An extra release() leaves the count at 0 instead of taking it below.
    if (r.users > 0 && --r.users == 0) {
        delete r.instance;
        r.instance = nullptr;
    }
}

// A family other than AF_INET6 is handled as IPv4, where only the address and family are written
// and the port in out stays. A direct IPv6 result overwrites the whole sockaddr_in6, with port 0
// because no service is passed.
bool CGetHostByName::GetAddressInfo(const char* host, int family, sockaddr* out, int, int)
{
    if (host == nullptr || out == nullptr)
        return false;
    int gaiError = 0;
    if (family != AF_INET6) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(out);
        in_addr address{};
        if (inet_pton(AF_INET, host, &address) == 1) {
            v4->sin_addr = address;
        } else {
            sockaddr_in found{};
            if (!lookUp(host, AF_INET, reinterpret_cast<sockaddr*>(&found), gaiError))
                return false;
            v4->sin_addr = found.sin_addr;
        }
        v4->sin_family = AF_INET;
        return true;
    }
    // The system takes numeric text (with a scope too) as it takes names.
    if (lookUp(host, AF_INET6, out, gaiError))
        return true;
    // No IPv6 address for the name: its IPv4 address, mapped.
    auto* v6 = reinterpret_cast<sockaddr_in6*>(out);
    sockaddr_in mapped{};
    // Kept apart from gaiError, so the log below reports why the IPv6 lookup failed.
    int v4Error = 0;
    if (lookUp(host, AF_INET, reinterpret_cast<sockaddr*>(&mapped), v4Error)) {
        v6->sin6_family = AF_INET6;
        MapV4(mapped.sin_addr, v6->sin6_addr);
        return true;
    }
    const int error = errno;
    WC_LOG(Bedrock::LogError, "getaddrinfo error:%s, errno:%d, %s\n", gai_strerror(gaiError), error,
           SockErrorText(error));
    return false;
}

} // namespace Wirecraft
} // namespace Varnak
