/*
 * Holds an IPv4 address and port in a heap sockaddr_in that each object owns for itself. The
 * fields are in network byte order, while the numeric setters and getters take and give host
 * order. Text goes through SetIp, which accepts dotted IPv4, IPv4-mapped IPv6 or a host name, and
 * so may block on a lookup.
 */
#include "AddressText.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/SockAddr.h>

#include <arpa/inet.h>
#include <cstring>

namespace Varnak {
namespace Wirecraft {

CSockAddrIPv4::CSockAddrIPv4() : m_addrin(new sockaddr_in{})
{
    m_type = SOCKADDR_TYPE_IPV4;
    m_addrin->sin_family = AF_INET;
}

// The bytes are taken as they are, so the port and address in addr must already be in network
// order.
CSockAddrIPv4::CSockAddrIPv4(const sockaddr_in& addr) : CSockAddrIPv4()
{
    std::memcpy(m_addrin, &addr, sizeof *m_addrin);
}

CSockAddrIPv4::CSockAddrIPv4(unsigned ip, unsigned short port) : CSockAddrIPv4()
{
    SetAddr(ip, port);
}

CSockAddrIPv4::CSockAddrIPv4(const char* text, unsigned short port) : CSockAddrIPv4()
{
    if (SetIp(text) == 0)
        SetPort(port);
}

// The default constructor runs first, because the assignment writes through m_addrin.
CSockAddrIPv4::CSockAddrIPv4(const CSockAddrIPv4& other) : CSockAddrIPv4()
{
    *this = other;
}

// Copies the fields and not the pointer; a shared pointer would be deleted twice.
CSockAddrIPv4& CSockAddrIPv4::operator=(const CSockAddrIPv4& other)
{
    if (this != &other) {
        m_addrin->sin_family = AF_INET;
        m_addrin->sin_addr = other.m_addrin->sin_addr;
        m_addrin->sin_port = other.m_addrin->sin_port;
    }
    return *this;
}

CSockAddrIPv4::~CSockAddrIPv4()
{
    delete m_addrin;
}

// out needs room for a sockaddr_in; a null out is simply returned.
sockaddr* CSockAddrIPv4::GetAddr(sockaddr* out) const
{
    if (out != nullptr)
        std::memcpy(out, m_addrin, sizeof *m_addrin);
    return out;
}

unsigned CSockAddrIPv4::GetAddrLen() const
{
    return sizeof(sockaddr_in);
}

bool CSockAddrIPv4::IsValid() const
{
    if (m_addrin->sin_addr.s_addr == INADDR_BROADCAST && m_addrin->sin_port == 0) {
        WC_LOG_THIS(Bedrock::LogError, "%s :Invalid addr, m_addrin.sin_port:%u\n",
                    Detail::QualifiedName(__PRETTY_FUNCTION__).text, 0u);
        return false;
    }
    return true;
}

int CSockAddrIPv4::SetAddr(const sockaddr_in& addr)
{
    std::memset(m_addrin, 0, sizeof *m_addrin);
    m_type = SOCKADDR_TYPE_IPV4;
    std::memcpy(m_addrin, &addr, sizeof *m_addrin);
    return 0;
}

// Both values are in host order: 0x7F000001 gives 127.0.0.1.
int CSockAddrIPv4::SetAddr(unsigned ip, unsigned short port)
{
    m_addrin->sin_family = AF_INET;
    m_addrin->sin_addr.s_addr = htonl(ip);
    m_addrin->sin_port = htons(port);
    return 0;
}

int CSockAddrIPv4::SetAddr(const char* text, unsigned short port)
{
    if (SetIp(text) != 0)
        return -1;
    return SetPort(port);
}

int CSockAddrIPv4::SetIp(unsigned ip)
{
    m_addrin->sin_family = AF_INET;
    m_addrin->sin_addr.s_addr = htonl(ip);
    return 0;
}

int CSockAddrIPv4::SetIp(const char* text)
{
    in_addr address{};
    // Null or empty text means any local address and is not an error.
    if (text == nullptr || text[0] == '\0') {
        address.s_addr = htonl(INADDR_ANY);
    } else {
        in6_addr v6{};
        if (inet_pton(AF_INET6, text, &v6) == 1) {
            // Only an IPv4-mapped IPv6 text names an IPv4 address.
            if (!IN6_IS_ADDR_V4MAPPED(&v6))
                return -1;
            std::memcpy(&address, &v6.s6_addr[12], 4);
        } else if (inet_pton(AF_INET, text, &address) != 1) {
            sockaddr_in resolved{};
            CGetHostByName* resolver = CGetHostByName::instance();
            const bool found =
                resolver->GetAddressInfo(text, AF_INET, reinterpret_cast<sockaddr*>(&resolved), sizeof resolved, 2000);
            // Released before the result is tested, so a failed lookup does not leave a user
            // counted.
            CGetHostByName::release();
            if (!found)
                return -1;
            address = resolved.sin_addr;
        }
    }
    // Reached only on success: a failed call keeps the old address, and the port is not touched.
    m_addrin->sin_family = AF_INET;
    m_addrin->sin_addr = address;
    return 0;
}

int CSockAddrIPv4::SetPort(unsigned short port)
{
    m_addrin->sin_port = htons(port);
    return 0;
}

unsigned CSockAddrIPv4::GetIp() const
{
    return ntohl(m_addrin->sin_addr.s_addr);
}

unsigned short CSockAddrIPv4::GetPort() const
{
    return ntohs(m_addrin->sin_port);
}

char* CSockAddrIPv4::GetIpStr(char* buf, unsigned len) const
{
    // Very short buffers are refused without a log line; a longer one that still cannot hold the
    // text fails in AddressText, which logs.
    if (buf == nullptr || len <= 6)
        return nullptr;
    return AddressText(this, AF_INET, &m_addrin->sin_addr, buf, len);
}

bool CSockAddrIPv4::operator==(const CSockAddrIPv4& other) const
{
    // Invalid addresses are unequal to everything, themselves included.
    return IsValid() && other.IsValid() && m_type == other.m_type &&
           m_addrin->sin_addr.s_addr == other.m_addrin->sin_addr.s_addr &&
           m_addrin->sin_port == other.m_addrin->sin_port;
}

} // namespace Wirecraft
} // namespace Varnak
