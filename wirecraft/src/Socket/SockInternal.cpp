/*
 * Bridges the framework's address objects and gather elements to the system's socket structures,
 * and wraps integer socket options with logging. The datagram and stream sockets use these
 * functions to choose a family, to send from several buffers and to sort retryable errors from
 * real ones. Nothing is kept between calls.
 */
#include "SockInternal.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <sys/socket.h>
#include <sys/uio.h>
#include <vector>

namespace Varnak {
namespace Wirecraft {

// The cast relies on GetType telling the object's real class.
unsigned AddressFamilyType(const CSockAddr& addr)
{
    if (addr.GetType() == SOCKADDR_TYPE_STORAGE)
        return static_cast<const CSockAddrStorage&>(addr).GetInputType();
    return addr.GetType();
}

int PortOf(const CSockAddr& addr)
{
    // A failed conversion or another family gives 0, the same as an unset port.
    sockaddr_storage form{};
    if (addr.GetAddr(reinterpret_cast<sockaddr*>(&form)) == nullptr)
        return 0;
    if (form.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(form).sin_port);
    if (form.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(form).sin6_port);
    return 0;
}

// Each cast is guarded by the object's type. The storage case passes either family through a
// sockaddr_in pointer, though what it points to is a full sockaddr_storage.
int FillAddress(CSockAddr& addr, const sockaddr_storage& form)
{
    const unsigned type = addr.GetType();
    if (form.ss_family == AF_INET && type == SOCKADDR_TYPE_IPV4)
        return static_cast<CSockAddrIPv4&>(addr).SetAddr(reinterpret_cast<const sockaddr_in&>(form));
    if (form.ss_family == AF_INET6 && type == SOCKADDR_TYPE_IPV6)
        return static_cast<CSockAddrIPv6&>(addr).SetAddr(reinterpret_cast<const sockaddr_in6*>(&form));
    if ((form.ss_family == AF_INET || form.ss_family == AF_INET6) && type == SOCKADDR_TYPE_STORAGE)
        return static_cast<CSockAddrStorage&>(addr).SetAddr(reinterpret_cast<const sockaddr_in*>(&form));
    return 1; // no match
}

bool WouldWait(int error)
{
    // An interrupted call moved no data, so it can be repeated just like one that found the socket
    // not ready.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

long SendGather(int fd, const iovec* vec, int count)
{
    // The framework's elements hold the length first; the system's the data.
    const int used = count > IOV_MAX ? IOV_MAX : count;
    // Only pointers and lengths are copied, so the buffers must stay valid until sendmsg returns.
    // With IOV_MAX at 1024, a count of 1500 sends from the first 1024 elements, and the result
    // covers just those. Callers have already ruled out a count below 1.
    std::vector<::iovec> system(static_cast<std::size_t>(used));
    for (int i = 0; i < used; ++i) {
        system[static_cast<std::size_t>(i)].iov_base = vec[i].iov_base;
        system[static_cast<std::size_t>(i)].iov_len = vec[i].iov_len;
    }
    msghdr message{};
    message.msg_iov = system.data();
    message.msg_iovlen = static_cast<std::size_t>(used);
    return static_cast<long>(sendmsg(fd, &message, MSG_NOSIGNAL));
}

int SetIntOption(const void* object, int fd, int level, int name, int value)
{
    if (setsockopt(fd, level, name, &value, sizeof value) == 0)
        return 0;
    const int error = errno;
    WC_LOG_OBJ(object, Bedrock::LogError, "setsockopt failed! fd[%d], error:%d, %s\n", fd, error, SockErrorText(error));
    return -1;
}

// Failure is reported as -1 in place of the value, so this suits options that are not negative.
int GetIntOption(const void* object, int fd, int level, int name)
{
    int value = 0;
    socklen_t length = sizeof value;
    if (getsockopt(fd, level, name, &value, &length) == 0)
        return value;
    const int error = errno;
    WC_LOG_OBJ(object, Bedrock::LogError, "getsockopt failed! fd[%d], error:%d, %s\n", fd, error, SockErrorText(error));
    return -1;
}

} // namespace Wirecraft
} // namespace Varnak
