/*
 * Holds an address that may be IPv4 or IPv6, together with the text it was set from. SetIp finds
 * out the kind and fills the matching socket structures, SetPort keeps their ports in step, and
 * GetAddr and GetAddrLen follow inputType. realType says what the address is underneath, so the
 * two differ for an IPv4 address written in IPv6 form. The setters that take a whole address end
 * in SetIp followed by SetPort.
 */
#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>
#include <wirecraft/SockAddr.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace Varnak {
namespace Wirecraft {

// text keeps the caller's wording, cut to 127 characters. port is in host order, unlike the ports
// inside v4 and v6, and is kept apart so that a later SetIp can apply it again.
struct SSockAddrStorage {
    int realType = 0;  // 0 none, 1 IPv4, 2 IPv6
    int inputType = 0; // the form GetAddr gives: 0 none, 1 IPv4, 2 IPv6
    char text[128] = {};
    int port = 0;
    sockaddr_in6 v6{};
    sockaddr_in v4{};
};

CSockAddrStorage::CSockAddrStorage() : m_storage(new SSockAddrStorage)
{
    m_type = SOCKADDR_TYPE_STORAGE;
}

CSockAddrStorage::CSockAddrStorage(const char* text, unsigned short port) : CSockAddrStorage()
{
    if (SetIp(text) == 0)
        SetPort(port);
}

CSockAddrStorage::CSockAddrStorage(const CSockAddrStorage& other) : CSockAddrStorage()
{
    *this = other;
}

// The structure holds no pointers, so copying it by value gives an independent address.
CSockAddrStorage& CSockAddrStorage::operator=(const CSockAddrStorage& other)
{
    if (this != &other) {
        *m_storage = *other.m_storage;
        m_type = other.m_type;
    }
    return *this;
}

CSockAddrStorage::~CSockAddrStorage()
{
    delete m_storage;
}

int CSockAddrStorage::SetIp(const char* text)
{
    if (text == nullptr)
        return -1;
    SSockAddrStorage& s = *m_storage;
    // strncpy fills the rest of the array with zeros, which operator== needs because it compares
    // all 128 bytes. Text that is too long gets no terminator from it, hence the next line.
    std::strncpy(s.text, text, sizeof s.text - 1);
    s.text[sizeof s.text - 1] = '\0';
    s.inputType = std::strchr(s.text, ':') != nullptr ? 2 : 0;
    if (s.inputType == 0) {
        CSockAddrIPv4 v4;
        if (v4.SetIp(s.text) == 0) {
            s.realType = 1;
            s.inputType = 1;
            // Applies a port set earlier, so SetPort may come before or after SetIp.
            v4.SetPort(static_cast<unsigned short>(s.port));
            v4.GetAddr(reinterpret_cast<sockaddr*>(&s.v4));
            return 0;
        }
    }
    CSockAddrIPv6 v6;
    if (v6.SetIp(s.text) != 0) {
        s.realType = 0;
        return -1;
    }
    // The stored port also replaces one written in the text, as in "[::1]:80".
    v6.SetPort(static_cast<unsigned short>(s.port));
    v6.GetAddr(reinterpret_cast<sockaddr*>(&s.v6));
    CSockAddrIPv4 mapped;
    // The IPv4 class accepts IPv4-mapped text but refuses plain IPv6 text such as "::1", so its
    // answer separates the two cases.
    if (s.inputType == 2 && mapped.SetIp(s.text) == 0) {
        // An IPv4-mapped text: an IPv4 address given in IPv6 form.
        s.realType = 1;
        mapped.SetPort(static_cast<unsigned short>(s.port));
        mapped.GetAddr(reinterpret_cast<sockaddr*>(&s.v4));
    } else {
        s.inputType = 2;
        s.realType = 2;
    }
    return 0;
}

// Before an address is set this only stores the number.
int CSockAddrStorage::SetPort(unsigned short port)
{
    SSockAddrStorage& s = *m_storage;
    s.port = port;
    if (s.realType == 1)
        s.v4.sin_port = htons(port);
    // The IPv6 form serves an IPv6 address, and an IPv4 one given as IPv6 text.
    if (s.realType == 2 || (s.realType == 1 && s.inputType == 2))
        s.v6.sin6_port = htons(port);
    return 0;
}

int CSockAddrStorage::SetAddr(const char* text, unsigned short port)
{
    if (SetIp(text) != 0)
        return -1;
    return SetPort(port);
}

// sa may point to a sockaddr_in6, told by its family, and must then be that large. The address is
// turned into text and set through SetIp, so text, types and structures agree.
int CSockAddrStorage::SetAddr(const sockaddr_in* sa)
{
    if (sa == nullptr)
        return -1;
    if (sa->sin_family == AF_INET) {
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &sa->sin_addr, text, sizeof text) == nullptr) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "inet_ntop_b error:%d, %s\n", error, SockErrorText(error));
            return -1;
        }
        if (SetIp(text) != 0)
            return -1;
        return SetPort(ntohs(sa->sin_port));
    }
    if (sa->sin_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(sa);
        char host[128];
        // Unlike inet_ntop this can add the scope, as in "fe80::1%eth0"; NI_NUMERICHOST keeps it
        // from looking up a name.
        if (getnameinfo(reinterpret_cast<const sockaddr*>(v6), sizeof *v6, host, sizeof host, nullptr, 0,
                        NI_NUMERICHOST) != 0)
            return -1;
        return SetAddr(host, ntohs(v6->sin6_port));
    }
    return -1;
}

bool CSockAddrStorage::IsValid() const
{
    return (m_storage->inputType == 1 || m_storage->inputType == 2) && m_storage->text[0] != '\0';
}

// out needs room for a sockaddr_in6 unless inputType is known to be 1. With no form chosen the
// result is null and out is untouched.
sockaddr* CSockAddrStorage::GetAddr(sockaddr* out) const
{
    if (out == nullptr)
        return nullptr;
    if (m_storage->inputType == 1) {
        std::memcpy(out, &m_storage->v4, sizeof m_storage->v4);
        return out;
    }
    if (m_storage->inputType == 2) {
        std::memcpy(out, &m_storage->v6, sizeof m_storage->v6);
        return out;
    }
    return nullptr;
}

unsigned CSockAddrStorage::GetAddrLen() const
{
    if (m_storage->inputType == 1)
        return sizeof(sockaddr_in);
    if (m_storage->inputType == 2)
        return sizeof(sockaddr_in6);
    return 0;
}

char* CSockAddrStorage::GetIpStr(char* buf, unsigned len) const
{
    if (buf == nullptr || m_storage->realType == 0 || std::strlen(m_storage->text) >= len)
        return nullptr;
    std::memcpy(buf, m_storage->text, std::strlen(m_storage->text) + 1);
    return buf;
}

unsigned short CSockAddrStorage::GetPort() const
{
    return IsValid() ? static_cast<unsigned short>(m_storage->port) : 0;
}

unsigned CSockAddrStorage::GetInputType() const
{
    return IsValid() ? static_cast<unsigned>(m_storage->inputType) : 0;
}

unsigned CSockAddrStorage::GetRealType() const
{
    return static_cast<unsigned>(m_storage->realType);
}

bool CSockAddrStorage::GetRealSockAddr(CSockAddr*)
{
    WC_LOG_FUNC(Bedrock::LogError, "this interface is no support in windows system!\n");
    return false;
}

bool CSockAddrStorage::operator==(const CSockAddrStorage& other) const
{
    // Compares the wording and not the address: "::1" and "0:0:0:0:0:0:0:1" are unequal.
    return IsValid() && other.IsValid() && m_type == other.m_type &&
           m_storage->inputType == other.m_storage->inputType &&
           std::memcmp(m_storage->text, other.m_storage->text, sizeof m_storage->text) == 0 &&
           m_storage->port == other.m_storage->port;
}

} // namespace Wirecraft
} // namespace Varnak
