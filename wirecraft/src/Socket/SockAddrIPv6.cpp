/*
 * Holds an IPv6 address, port and scope in a heap sockaddr_in6 owned by the object. Text is first
 * parsed as a numeric form, which may bring its own port and scope, and is otherwise resolved as a
 * host name. The family stays 0 in a new object until an address or a port is set.
 */
#include "AddressText.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/SockAddr.h>

#include <arpa/inet.h>
#include <cstring>

namespace Varnak {
namespace Wirecraft {

CSockAddrIPv6::CSockAddrIPv6() : m_addr(new sockaddr_in6{})
{
    m_type = SOCKADDR_TYPE_IPV6;
}

CSockAddrIPv6::CSockAddrIPv6(const sockaddr_in6* addr) : CSockAddrIPv6()
{
    SetAddr(addr);
}

// Text that cannot be resolved leaves the structure all zero, family included.
CSockAddrIPv6::CSockAddrIPv6(const char* text, unsigned short port) : CSockAddrIPv6()
{
    SetAddr(text, port);
}

CSockAddrIPv6::CSockAddrIPv6(const char* text, unsigned short port, unsigned scopeId) : CSockAddrIPv6()
{
    SetAddr(text, port, scopeId);
}

CSockAddrIPv6::CSockAddrIPv6(const CSockAddrIPv6& other) : CSockAddrIPv6()
{
    *this = other;
}

// A source whose family is not set resets this object to zeros, so a scope set alone on the source
// is not carried over.
CSockAddrIPv6& CSockAddrIPv6::operator=(const CSockAddrIPv6& other)
{
    if (this == &other)
        return *this;
    m_type = other.m_type;
    sockaddr_in6 form{};
    other.GetAddr(reinterpret_cast<sockaddr*>(&form));
    if (form.sin6_family == AF_INET6)
        *m_addr = form;
    else
        *m_addr = sockaddr_in6{};
    return *this;
}

CSockAddrIPv6::~CSockAddrIPv6()
{
    WC_ASSERT(m_type == SOCKADDR_TYPE_IPV6);
    delete m_addr;
}

// Copies the structure even when no address is set; out then has family 0.
sockaddr* CSockAddrIPv6::GetAddr(sockaddr* out) const
{
    if (out != nullptr)
        std::memcpy(out, m_addr, sizeof *m_addr);
    return out;
}

unsigned CSockAddrIPv6::GetAddrLen() const
{
    return sizeof(sockaddr_in6);
}

bool CSockAddrIPv6::IsValid() const
{
    // Both parts are needed, so [::]:80 is not valid here, while CSockAddrIPv4 accepts 0.0.0.0.
    if (m_addr->sin6_port != 0 && !IN6_IS_ADDR_UNSPECIFIED(&m_addr->sin6_addr))
        return true;
    WC_LOG_THIS(Bedrock::LogError, "%s :Invalid addr: m_addr.sin6_port:%u\n",
                Detail::QualifiedName(__PRETTY_FUNCTION__).text, static_cast<unsigned>(ntohs(m_addr->sin6_port)));
    return false;
}

// Takes the structure whole, port and scope included. Null or another family leaves the object
// unchanged.
int CSockAddrIPv6::SetAddr(const sockaddr_in6* addr)
{
    if (addr == nullptr || addr->sin6_family != AF_INET6)
        return -1;
    *m_addr = *addr;
    return 0;
}

// The old value is cleared before parsing, so a failure leaves zeros. The port argument replaces
// one in the text: "[::1]:80" with port 443 gives 443.
int CSockAddrIPv6::SetAddr(const char* text, unsigned short port)
{
    *m_addr = sockaddr_in6{};
    if (SetIp(text) != 0)
        return -1;
    m_addr->sin6_family = AF_INET6;
    m_addr->sin6_port = htons(port);
    return 0;
}

// scopeId replaces a scope in the text, even when it is 0: "fe80::1%3" with scopeId 0 ends with
// scope 0.
int CSockAddrIPv6::SetAddr(const char* text, unsigned short port, unsigned scopeId)
{
    if (SetAddr(text, port) != 0)
        return -1;
    m_addr->sin6_scope_id = scopeId;
    return 0;
}

// Numeric text without a port sets the port to 0: after SetPort(80), "::1" leaves 0 while a host
// name leaves 80. Null is an error here, unlike in CSockAddrIPv4.
int CSockAddrIPv6::SetIp(const char* text)
{
    if (text == nullptr)
        return -1;
    sockaddr_in6 parsed{};
    if (ParseIPv6Text(text, parsed)) {
        *m_addr = parsed; // port and scope come from the text
        return 0;
    }
    // A name: its IPv6 address, else its IPv4 address mapped; the port stays.
    const in_port_t port = m_addr->sin6_port;
    // A separate target, so a failed lookup leaves the object as it was.
    sockaddr_in6 resolved{};
    const bool found = CGetHostByName::instance()->GetAddressInfo(
        text, AF_INET6, reinterpret_cast<sockaddr*>(&resolved), sizeof resolved, 2000);
    CGetHostByName::release();
    if (!found)
        return -1;
    *m_addr = resolved;
    m_addr->sin6_family = AF_INET6;
    m_addr->sin6_port = port;
    return 0;
}

int CSockAddrIPv6::SetPort(unsigned short port)
{
    // Setting the family here makes a new object usable as [::]:port with no address given.
    m_addr->sin6_family = AF_INET6;
    m_addr->sin6_port = htons(port);
    return 0;
}

unsigned short CSockAddrIPv6::GetPort() const
{
    return ntohs(m_addr->sin6_port);
}

int CSockAddrIPv6::SetScopeID(unsigned scopeId)
{
    // Stored without a byte swap, since sin6_scope_id is in host order.
    m_addr->sin6_scope_id = scopeId;
    return 0;
}

unsigned CSockAddrIPv6::GetScopeID() const
{
    return m_addr->sin6_scope_id;
}

char* CSockAddrIPv6::GetIpStr(char* buf, unsigned len) const
{
    // A buffer of INET6_ADDRSTRLEN bytes holds any address. The text has neither scope nor port.
    if (buf == nullptr || len <= 16)
        return nullptr;
    return AddressText(this, AF_INET6, &m_addr->sin6_addr, buf, len);
}

bool CSockAddrIPv6::operator==(const CSockAddrIPv6& other) const
{
    // The scope is not compared: "fe80::1%1" and "fe80::1%2" with the same port are equal.
    return IsValid() && other.IsValid() && m_type == other.m_type && m_addr->sin6_family == other.m_addr->sin6_family &&
           m_addr->sin6_port == other.m_addr->sin6_port &&
           std::memcmp(&m_addr->sin6_addr, &other.m_addr->sin6_addr, sizeof m_addr->sin6_addr) == 0;
}

} // namespace Wirecraft
} // namespace Varnak
