#pragma once

// Socket addresses: IPv4, IPv6, and a storage address that keeps the text it
// was given and takes whichever family accepts it. Plain values; one object
// must not be changed by two threads at once. Resolving a name blocks.

#include <wirecraft/Export.h>

#include <netinet/in.h>
#include <sys/socket.h>

namespace Varnak {
namespace Wirecraft {

enum SockAddrType : unsigned {
    SOCKADDR_TYPE_IPV4 = 1,
    SOCKADDR_TYPE_IPV6 = 2,
    SOCKADDR_TYPE_STORAGE = 3,
};

class WIRECRAFT_API CSockAddr {
public:
    virtual ~CSockAddr();
    // Copies the system form of the address into `out` and returns `out`.
    virtual sockaddr* GetAddr(sockaddr* out) const = 0;
    virtual unsigned GetAddrLen() const = 0;
    virtual bool IsValid() const = 0;

    unsigned GetType() const { return m_type; }
    // IPv4 only: a port at most 1024 or one of the ports other services of
    // the platform keep.
    bool IsReserved();

protected:
    CSockAddr();
    CSockAddr(const CSockAddr&) = default;
    CSockAddr& operator=(const CSockAddr&) = default;

    unsigned m_type;
};

class WIRECRAFT_API CSockAddrIPv4 : public CSockAddr {
public:
    CSockAddrIPv4();
    explicit CSockAddrIPv4(const sockaddr_in& addr);
    // Host byte order.
    CSockAddrIPv4(unsigned ip, unsigned short port);
    // Dotted text, an IPv4-mapped IPv6 text or a host name; the port is set
    // only when the text is accepted.
    CSockAddrIPv4(const char* text, unsigned short port);
    CSockAddrIPv4(const CSockAddrIPv4& other);
    CSockAddrIPv4& operator=(const CSockAddrIPv4& other);
    ~CSockAddrIPv4() override;

    sockaddr* GetAddr(sockaddr* out) const override;
    unsigned GetAddrLen() const override;
    // Only 255.255.255.255 with port 0 is invalid.
    bool IsValid() const override;

    int SetAddr(const sockaddr_in& addr);
    int SetAddr(unsigned ip, unsigned short port);
    int SetAddr(const char* text, unsigned short port);
    int SetIp(unsigned ip);
    // Null or empty text is the any address; -1 when the text is refused.
    int SetIp(const char* text);
    int SetPort(unsigned short port);
    unsigned GetIp() const;
    unsigned short GetPort() const;
    // Dotted text into `buf`; null when it does not fit.
    char* GetIpStr(char* buf, unsigned len) const;

    bool operator==(const CSockAddrIPv4& other) const;

private:
    sockaddr_in* m_addrin;
};

class WIRECRAFT_API CSockAddrIPv6 : public CSockAddr {
public:
    CSockAddrIPv6();
    explicit CSockAddrIPv6(const sockaddr_in6* addr);
    CSockAddrIPv6(const char* text, unsigned short port);
    CSockAddrIPv6(const char* text, unsigned short port, unsigned scopeId);
    CSockAddrIPv6(const CSockAddrIPv6& other);
    CSockAddrIPv6& operator=(const CSockAddrIPv6& other);
    ~CSockAddrIPv6() override;

    sockaddr* GetAddr(sockaddr* out) const override;
    unsigned GetAddrLen() const override;
    // A port and an address other than ::.
    bool IsValid() const override;

    int SetAddr(const sockaddr_in6* addr);
    int SetAddr(const char* text, unsigned short port);
    int SetAddr(const char* text, unsigned short port, unsigned scopeId);
    // IPv6 text replaces the whole address, port included; a host name keeps
    // the port and may give an IPv4-mapped address.
    int SetIp(const char* text);
    int SetPort(unsigned short port);
    unsigned short GetPort() const;
    int SetScopeID(unsigned scopeId);
    unsigned GetScopeID() const;
    char* GetIpStr(char* buf, unsigned len) const;

    bool operator==(const CSockAddrIPv6& other) const;

private:
    sockaddr_in6* m_addr;
};

struct SSockAddrStorage;

class WIRECRAFT_API CSockAddrStorage : public CSockAddr {
public:
    CSockAddrStorage();
    CSockAddrStorage(const char* text, unsigned short port);
    CSockAddrStorage(const CSockAddrStorage& other);
    CSockAddrStorage& operator=(const CSockAddrStorage& other);
    ~CSockAddrStorage() override;

    // The form of the family the text was taken as (input type).
    sockaddr* GetAddr(sockaddr* out) const override;
    unsigned GetAddrLen() const override;
    bool IsValid() const override;

    int SetIp(const char* text);
    int SetPort(unsigned short port);
    int SetAddr(const char* text, unsigned short port);
    // Either family.
    int SetAddr(const sockaddr_in* addr);
    // The stored text, not a numeric form.
    char* GetIpStr(char* buf, unsigned len) const;
    unsigned short GetPort() const;
    // 1 IPv4, 2 IPv6, 0 none.
    unsigned GetInputType() const;
    unsigned GetRealType() const;
    bool GetRealSockAddr(CSockAddr* addr);

    bool operator==(const CSockAddrStorage& other) const;

private:
    SSockAddrStorage* m_storage;
};

// Resolves host names for the address classes. One process-wide object while
// it has users.
class WIRECRAFT_API CGetHostByName {
public:
    static CGetHostByName* instance();
    static void release();

    // AF_INET: dotted text or the name's first IPv4 address. AF_INET6: IPv6
    // text, the name's first IPv6 address, else its first IPv4 address as an
    // IPv4-mapped one. `outLength` and the last argument are not used.
    bool GetAddressInfo(const char* host, int family, sockaddr* out, int outLength, int);

private:
    CGetHostByName() = default;
};

} // namespace Wirecraft
} // namespace Varnak
