/*
 * Runs a UDP socket over IPv4 or IPv6, with optional multicast membership, broadcast permission
 * and a default destination. Open creates the descriptor, binds it and joins a group when the
 * local address is multicast; SetRemote then stores a destination and, for a unicast one, connects
 * the socket to it. The multicast setters for interface and loopback work from the group that Open
 * recorded, so they return -1 until a join has succeeded. Transfers return a byte count, 0 when
 * the call would have had to wait or was interrupted, and -1 on failure.
 */
#include "SockInternal.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/SockAddr.h>
#include <wirecraft/SockDgram.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <sys/socket.h>
#include <vector>

namespace Varnak {
namespace Wirecraft {

// State that outlives a single call, reached through m_data. Open clears both addresses before it
// creates a new descriptor, so they don't carry over from one socket to the next.
struct SSockDgram {
    // Destination that Send falls back on when its caller names none; null until SetRemote accepts
    // an address.
    std::unique_ptr<CSockAddr> remote;
    // Set only after the kernel has accepted the join, so non-null means that Open made this
    // socket a member.
    std::unique_ptr<CSockAddr> group;
    // Family of the socket Open last asked for. It is kept apart from group because
    // SetMulticastTTL must choose its option even when no group was joined.
    bool ipv4 = true;
};

namespace {

bool isMulticast(const sockaddr_storage& form)
{
    if (form.ss_family == AF_INET)
        return IN_MULTICAST(ntohl(reinterpret_cast<const sockaddr_in&>(form).sin_addr.s_addr));
    if (form.ss_family == AF_INET6)
        return reinterpret_cast<const sockaddr_in6&>(form).sin6_addr.s6_addr[0] == 0xff;
    return false;
}

// Gives bind and connect the size of the family's own structure instead of the larger
// sockaddr_storage. Anything but AF_INET gets the IPv6 size, so callers must have ruled out other
// families first.
socklen_t formLength(const sockaddr_storage& form)
{
    return form.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}

} // namespace

bool CSockDgram::IsBroadcast(unsigned ip)
{
    if (ip == INADDR_BROADCAST)
        return true;
    ifaddrs* list = nullptr;
    // If the interfaces can't be listed, the address is treated as an ordinary one and the answer
    // is false.
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // ifa_broadaddr shares its storage with the point-to-point peer address, so the flag has
        // to be checked before the pointer means a broadcast address. The list also holds entries
        // of other families, which must not be read as sockaddr_in.
        if ((entry->ifa_flags & IFF_BROADCAST) == 0 || entry->ifa_broadaddr == nullptr ||
            entry->ifa_broadaddr->sa_family != AF_INET)
            continue;
        found = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr) == ip;
    }
    // getifaddrs allocates the whole list, so it is released once here, after the loop has ended
    // by match or by exhaustion.
    freeifaddrs(list);
    return found;
}

CSockDgram::CSockDgram() : CSock(-1, SOCKTYPE_DGRAM), m_data(new SSockDgram) {}

CSockDgram::~CSockDgram()
{
    delete m_data;
    Close();
}

// Picks between IPPROTO_IP and IPPROTO_IPV6 options. False also covers having no group, so callers
// check group for null first.
bool CSockDgram::isV4Group() const
{
    return m_data->group != nullptr && AddressFamilyType(*m_data->group) == SOCKADDR_TYPE_IPV4;
}

// A null local gives an unbound IPv4 socket, to which the kernel assigns a port when it is first
// needed. A unicast local is bound as given, and a multicast one is bound to the wildcard address
// and then joined. Returns 0 or -1.
int CSockDgram::Open(const CSockAddr* local, bool reuseaddr)
{
    // Address reuse applies to a bind, and without a local address there is no bind to apply it
    // to.
    if (reuseaddr && local == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "open failed!Invalid parameter: reuseaddr:%d, addr:%p \n", reuseaddr ? 1 : 0,
                    static_cast<const void*>(local));
        return -1;
    }
    // A storage address that holds no family yields type 0, which takes the IPv6 branch at socket
    // creation and is then turned away by the family check on form.
    const unsigned type = local == nullptr ? SOCKADDR_TYPE_IPV4 : AddressFamilyType(*local);
    if (m_fd >= 0) {
        WC_LOG_FUNC(Bedrock::LogWarn, "socket fd[%d] has opened, close old first\n", m_fd);
        Close();
    }
    // The old destination and group belonged to the previous descriptor. Keeping the group would
    // let the multicast setters act on a membership the new socket doesn't have.
    m_data->remote.reset();
    m_data->group.reset();
    m_fd = socket(type == SOCKADDR_TYPE_IPV4 ? AF_INET : AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    m_data->ipv4 = type == SOCKADDR_TYPE_IPV4;
    if (m_fd < 0) {
        // errno is copied before logging, since the calls made while logging may overwrite it.
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "create socket failed, error:%d, %s\n.", error, SockErrorText(error));
        return -1;
    }
    if (set_block_opt() != 0)
        return -1;
    if (local == nullptr)
        return 0;
    sockaddr_storage form{};
    if (local->GetAddr(reinterpret_cast<sockaddr*>(&form)) == nullptr ||
        (form.ss_family != AF_INET && form.ss_family != AF_INET6)) {
        WC_LOG_FUNC(Bedrock::LogError, "SetIp failed, fd[%d], ip[%s]\n", m_fd, "");
        return -1;
    }
    const bool join = isMulticast(form);
    sockaddr_storage bound = form;
    if (join && form.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in&>(bound).sin_addr.s_addr = htonl(INADDR_ANY);
    else if (join)
        reinterpret_cast<sockaddr_in6&>(bound).sin6_addr = in6addr_any;
    const int port = PortOf(*local);
    // SO_REUSEADDR must be set before bind to have an effect on it. With port 0 the kernel picks a
    // free port, so there is nothing to share.
    if (reuseaddr && port != 0) {
        const int on = 1;
        if (setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "set reuseaddr failed!, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
    }
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&bound), formLength(bound)) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "bind failed! port[%d], fd[%d], error:%d, %s\n", port, m_fd, error,
                    SockErrorText(error));
        return -1;
    }
    if (!join)
        return 0;
    if (form.ss_family == AF_INET) {
        ip_mreq request{};
        request.imr_multiaddr = reinterpret_cast<const sockaddr_in&>(form).sin_addr;
        // INADDR_ANY leaves the choice of interface to the kernel. SetMulticastIF names the same
        // value when it drops this membership to move it elsewhere.
        request.imr_interface.s_addr = htonl(INADDR_ANY);
        if (setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "IP_ADD_MEMBERSHIP failed, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
        // Recorded after the join succeeded, which is what lets the other methods read a non-null
        // group as a membership.
        m_data->group.reset(new CSockAddrIPv4(reinterpret_cast<const sockaddr_in&>(form)));
    } else {
        ipv6_mreq request{};
        request.ipv6mr_multiaddr = reinterpret_cast<const sockaddr_in6&>(form).sin6_addr;
        // Index 0 lets the kernel choose the interface, as INADDR_ANY does for IPv4.
        request.ipv6mr_interface = 0;
        if (setsockopt(m_fd, IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof request) != 0) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "IPV6_JOIN_GROUP failed, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
        m_data->group.reset(new CSockAddrIPv6(reinterpret_cast<const sockaddr_in6*>(&form)));
    }
    return 0;
}

// Stores the destination for later sends and, for unicast, connects the socket to it. The socket
// must already be open in the same family, because the address is handed to m_fd as it is.
int CSockDgram::SetRemote(const CSockAddr* remote)
{
    if (remote == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "invalid remote addresst type! fd[%d]\n", m_fd);
        return -1;
    }
    const unsigned type = AddressFamilyType(*remote);
    // The former destination is dropped before the new one is read, so an address that is refused
    // below leaves none set.
    m_data->remote.reset();
    sockaddr_storage form{};
    if (remote->GetAddr(reinterpret_cast<sockaddr*>(&form)) == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "invalid remote addresst type! fd[%d]\n", m_fd);
        return -1;
    }
    bool broadcast = false;
    // The declared type and the family actually written into form must agree; a mismatch ends in
    // the error branch.
    if (type == SOCKADDR_TYPE_IPV4 && form.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(form);
        m_data->remote.reset(new CSockAddrIPv4(v4));
        broadcast = IsBroadcast(ntohl(v4.sin_addr.s_addr));
        // The kernel refuses sends to a broadcast address with EACCES unless SO_BROADCAST is on,
        // so it is enabled before the first send.
        if (broadcast && SetIntOption(this, m_fd, SOL_SOCKET, SO_BROADCAST, 1) != 0) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "set SO_BROADCAST failed, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
    } else if (type == SOCKADDR_TYPE_IPV6 && form.ss_family == AF_INET6) {
        m_data->remote.reset(new CSockAddrIPv6(reinterpret_cast<const sockaddr_in6*>(&form)));
    } else {
        WC_LOG_FUNC(Bedrock::LogError, "CSockDgram::SetRemote error! fd[%d]\n", m_fd);
        return -1;
    }
    // These destinations stay unconnected. A connected UDP socket accepts datagrams only from its
    // peer's address, while answers to a broadcast or group message come from the individual
    // hosts' own addresses.
    if (broadcast || isMulticast(form))
        return 0;
    // Connecting a UDP socket sends nothing. It fixes the peer in the kernel, which filters
    // incoming datagrams by it and can report errors such as an unreachable port on later calls.
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&form), formLength(form)) == 0)
        return 0;
    const int error = errno;
    if (error == EINPROGRESS || error == EWOULDBLOCK)
        return 0;
    WC_LOG_FUNC(Bedrock::LogError, "connect faield! fd[%d], error:%d, %s\n", m_fd, error, SockErrorText(error));
    Close();
    return -1;
}

// A remote passed here takes precedence over the stored one for this call and doesn't replace it.
// An empty datagram is refused, so a return of 0 means that nothing was sent and the caller may
// try again.
int CSockDgram::Send(const char* buf, unsigned len, const CSockAddr* remote)
{
    if (buf == nullptr || len == 0) {
        WC_LOG_FUNC(Bedrock::LogError, "send to failed! Invalid parameter: buf:%p, len:%u, fd[%d]\n",
                    static_cast<const void*>(buf), len, m_fd);
        return -1;
    }
    const CSockAddr* target = remote != nullptr ? remote : m_data->remote.get();
    if (target == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "send to failed! remote is null, fd[%d]\n", m_fd);
        return -1;
    }
    if (!target->IsValid()) {
        WC_LOG_FUNC(Bedrock::LogError, "send to failed! remote is invalid, fd[%d]\n", m_fd);
        return -1;
    }
    sockaddr_storage form{};
    target->GetAddr(reinterpret_cast<sockaddr*>(&form));
    // A datagram goes out whole or not at all, so a success returns len. MSG_NOSIGNAL keeps a send
    // error from raising SIGPIPE.
    const ssize_t sent = sendto(m_fd, buf, len, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&form), target->GetAddrLen());
    if (sent >= 0)
        return static_cast<int>(sent);
    const int error = errno;
    if (WouldWait(error))
        return 0;
    WC_LOG_FUNC(Bedrock::LogError, "send to failed! fd[%d] error:%d, %s\n", m_fd, error, SockErrorText(error));
    // Logging may have changed errno, so the value from sendto is put back for the caller to
    // inspect.
    errno = error;
    return -1;
}

int CSockDgram::WriteV(const iovec* vec, int count)
{
    if (vec == nullptr || count <= 0 || m_data->remote == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "WriteV failed! Invalid parameter: vector:%p, m_remote_addr:%p fd[%d]\n",
                    static_cast<const void*>(vec), static_cast<const void*>(m_data->remote.get()), m_fd);
        return -1;
    }
    // SendGather passes no destination to sendmsg, so the kernel uses the peer that SetRemote
    // connected. The elements together form one datagram.
    const long sent = SendGather(m_fd, vec, count);
    if (sent >= 0)
        return static_cast<int>(sent);
    const int error = errno;
    if (WouldWait(error))
        return 0;
    WC_LOG_FUNC(Bedrock::LogError, "send failed! fd[%d] error:%d, %s\n", m_fd, error, SockErrorText(error));
    errno = error;
    return -1;
}

// Takes one datagram per call. If it is longer than len the rest is lost: a 1500-byte datagram
// read into 512 bytes returns 512, and the other 988 can't be fetched later.
int CSockDgram::Recv(char* buf, unsigned len, CSockAddr* from)
{
    if (buf == nullptr || len == 0) {
        WC_LOG_FUNC(Bedrock::LogError, "recv failed! invalid parameter: buf:%p, len:%u, fd[%d]\n",
                    static_cast<void*>(buf), len, m_fd);
        return -1;
    }
    // The type of from is checked before receiving, so an unsuitable object costs an error and not
    // a datagram already taken from the queue.
    const unsigned fromType = from != nullptr ? from->GetType() : 0;
    if (from != nullptr && fromType != SOCKADDR_TYPE_IPV4 && fromType != SOCKADDR_TYPE_IPV6 &&
        fromType != SOCKADDR_TYPE_STORAGE) {
        WC_LOG_FUNC(Bedrock::LogError, "recv failed! invalid parameter,remote type:%u, fd[%d]\n", fromType, m_fd);
        return -1;
    }
    sockaddr_storage sender{};
    // Goes in as the capacity of sender and comes back as the size written, so it must be set
    // before the call.
    socklen_t length = sizeof sender;
    const ssize_t received = recvfrom(m_fd, buf, len, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0) {
        const int error = errno;
        if (WouldWait(error))
            return 0;
        WC_LOG_FUNC(Bedrock::LogError, "recv from failed! fd[%d], error:%d, %s\n", m_fd, error, SockErrorText(error));
        errno = error;
        return -1;
    }
    // An empty datagram returns 0, the same as an empty queue, and leaves from untouched.
    if (received == 0 || from == nullptr)
        return static_cast<int>(received);
    // An IPv6 sender does not fit an IPv4 address: the bytes still count.
    if (FillAddress(*from, sender) == 1)
        WC_LOG_FUNC(Bedrock::LogError, "a ipv6 address can not put into CSockAddrIPv4! fd[%d]\n", m_fd);
    return static_cast<int>(received);
}

// Moves an IPv4 group to the interface that has this host-order address, for both receiving and
// sending. For an IPv6 group ip is not used. The two overloads hand over to each other by family,
// IPv6 from here and IPv4 from the text form, so they can't call each other in circles.
int CSockDgram::SetMulticastIF(unsigned ip)
{
    if (m_data->group == nullptr)
        return -1;
    if (!isV4Group()) {
        // An IPv6 group is sent to on the default interface.
        return SetMulticastIF("");
    }
    sockaddr_in group{};
    m_data->group->GetAddr(reinterpret_cast<sockaddr*>(&group));
    ip_mreq request{};
    request.imr_multiaddr = group.sin_addr;
    // Names the membership the way Open requested it, with the interface left open.
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    if (setsockopt(m_fd, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "IP_DROP_MEMBERSHIP failed, fd[%d], error:%d, %s\n", m_fd, error,
                    SockErrorText(error));
        return -1;
    }
    request.imr_interface.s_addr = htonl(ip);
    if (setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "IP_ADD_MEMBERSHIP failed, fd[%d], error:%d, %s\n", m_fd, error,
                    SockErrorText(error));
        return -1;
    }
    in_addr interface {
    };
    // Membership decides where group traffic is received; outgoing group traffic follows
    // IP_MULTICAST_IF. Both are set so that the two directions use the same interface.
    interface.s_addr = htonl(ip);
    if (setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "IP_MULTICAST_IF failed, fd[%d], error:%d, %s\n", m_fd, error,
                    SockErrorText(error));
        return -1;
    }
    return 0;
}

int CSockDgram::SetMulticastIF(const char* ip)
{
    if (ip == nullptr || m_data->group == nullptr)
        return -1;
    if (isV4Group()) {
        in_addr address{};
        if (inet_pton(AF_INET, ip, &address) != 1) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "inet_pton failed, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
        return SetMulticastIF(static_cast<unsigned>(ntohl(address.s_addr)));
    }
    // Interface index 0 selects the system's default for IPv6, so the text in ip plays no part
    // here beyond being non-null.
    const int index = 0;
    if (setsockopt(m_fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &index, sizeof index) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "IPV6_MULTICAST_IF faied, fd[%d], error:%d, %s\n", m_fd, error,
                    SockErrorText(error));
        return -1;
    }
    return 0;
}

// Works without a joined group, since a socket that merely sends to one needs a limit too. With 1
// the datagrams stay on the local network.
int CSockDgram::SetMulticastTTL(unsigned char ttl)
{
    int result = 0;
    if (m_data->ipv4) {
        result = setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    } else {
        // The IPv6 option takes an int, so the byte is widened first; passing the char's size
        // would be rejected.
        const int hops = ttl;
        result = setsockopt(m_fd, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof hops);
    }
    if (result == 0)
        return 0;
    const int error = errno;
    WC_LOG_FUNC(Bedrock::LogError, "%s failed, fd[%d], error:%d, %s\n",
                m_data->ipv4 ? "IP_MULTICAST_TTL" : "IP_MULTICAST_HOPS", m_fd, error, SockErrorText(error));
    return -1;
}

// Decides whether group datagrams sent from this socket are also delivered to members on this
// host. Requires a group joined by Open, whose family selects the option.
int CSockDgram::SetMulticastLoop(bool on)
{
    if (m_data->group == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "IP_MULTICAST_LOOP failed, multicast addr:%p, fd[%d]\n", nullptr, m_fd);
        return -1;
    }
    const int value = on ? 1 : 0;
    const bool v4 = isV4Group();
    const int result = v4 ? setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof value)
                          : setsockopt(m_fd, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, &value, sizeof value);
    if (result == 0)
        return 0;
    const int error = errno;
    WC_LOG_FUNC(Bedrock::LogError, "%s failed, fd[%d], error:%d, %s\n",
                v4 ? "IP_MULTICAST_LOOP" : "IPV6_MULTICAST_LOOP", m_fd, error, SockErrorText(error));
    return -1;
}

// The size is a request. Linux doubles it for its own bookkeeping and caps it at a system limit,
// so 65536 can read back as 131072 from GetSockRecvBuf.
int CSockDgram::SetSockRecvBuf(unsigned size)
{
    return SetIntOption(this, m_fd, SOL_SOCKET, SO_RCVBUF, static_cast<int>(size));
}

int CSockDgram::SetSockSendBuf(unsigned size)
{
    return SetIntOption(this, m_fd, SOL_SOCKET, SO_SNDBUF, static_cast<int>(size));
}

// Reports the kernel's figure, which may differ from the one requested, or -1 if it can't be read.
int CSockDgram::GetSockRecvBuf()
{
    return GetIntOption(this, m_fd, SOL_SOCKET, SO_RCVBUF);
}

int CSockDgram::GetSockSendBuf()
{
    return GetIntOption(this, m_fd, SOL_SOCKET, SO_SNDBUF);
}

} // namespace Wirecraft
} // namespace Varnak
