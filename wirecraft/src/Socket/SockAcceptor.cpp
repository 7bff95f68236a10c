/*
 * Opens a listening stream socket and accepts connections from it. Open creates the socket, sets
 * SO_REUSEADDR, binds, listens and then applies the blocking mode. Accept needs such a listening
 * descriptor, from Open or from the constructor; it takes one connection, gives it to a
 * CSockStream and can report the peer's address.
 */
#include "SockInternal.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/SockAcceptor.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr int kBacklog = 1024;

} // namespace

CSockAcceptor::CSockAcceptor() : CSock(-1, SOCKTYPE_ACCEPTOR) {}

CSockAcceptor::CSockAcceptor(int fd, unsigned type) : CSock(fd, type) {}

// The base destructor calls Close again, which then finds no descriptor and returns at once.
CSockAcceptor::~CSockAcceptor()
{
    Close();
}

int CSockAcceptor::Open(const CSockAddr& local)
{
    const unsigned type = AddressFamilyType(local);
    // The old listener is closed even when the new address then turns out to be of an unusable
    // type.
    if (m_fd >= 0) {
        WC_LOG_FUNC(Bedrock::LogWarn, "socket fd[%d] has opened, close old first\n", m_fd);
        Close();
    }
    if (type != SOCKADDR_TYPE_IPV4 && type != SOCKADDR_TYPE_IPV6) {
        WC_LOG_FUNC(Bedrock::LogError, "invalid local addresst type[%u]!\n", type);
        return -1;
    }
    // SOCK_CLOEXEC is set in the same call, so a program started by another thread in between
    // cannot inherit the descriptor.
    m_fd = socket(type == SOCKADDR_TYPE_IPV4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "socket failed, error:%d,%s\n", error, SockErrorText(error));
        return -1;
    }
    // Has to be set before bind; it lets the port be bound again while old connections are in
    // TIME_WAIT. From here on a failing step returns -1 with the descriptor still held, and the
    // next Open, Close or the destructor closes it.
    const int on = 1;
    if (setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "set reuseaddr failed! fd[%d], error:%d,%s\n", m_fd, error,
                    SockErrorText(error));
        return -1;
    }
    sockaddr_storage form{};
    local.GetAddr(reinterpret_cast<sockaddr*>(&form));
    // The length comes from the address, since form is larger than either family's structure.
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&form), local.GetAddrLen()) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "bind failed! port[%d] fd[%d], error:%d, %s\n", PortOf(local), m_fd, error,
                    SockErrorText(error));
        return -1;
    }
    if (listen(m_fd, kBacklog) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "listen failed! fd[%d], error:%d, %s\n", m_fd, error, SockErrorText(error));
        return -1;
    }
    return set_block_opt() == 0 ? 0 : -1;
}

int CSockAcceptor::Accept(CSockStream& stream, CSockAddr* remote)
{
    const unsigned remoteType = remote != nullptr ? remote->GetType() : 0;
    // Checked before accept4, so a target of the wrong type does not use up a waiting connection.
    if (remote != nullptr && remoteType != SOCKADDR_TYPE_IPV4 && remoteType != SOCKADDR_TYPE_IPV6 &&
        remoteType != SOCKADDR_TYPE_STORAGE) {
        WC_LOG_FUNC(Bedrock::LogError, "invalid local address type[%u]!\n", remoteType);
        return -1;
    }
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogWarn, "accept failed! fd[%d], error:%d, %s\n", m_fd, error, SockErrorText(error));
        // Restored after logging, so the caller can tell EAGAIN on a non-blocking listener from
        // other errors.
        errno = error;
        return -1;
    }
    if (stream.IsValid()) {
        // The stream cannot take it: it would be neither held nor closed.
        WC_LOG_FUNC(Bedrock::LogError, "stream holds fd[%d] already, the accepted fd[%d] is closed\n",
                    stream.GetHandle(), fd);
        close(fd);
        return -1;
    }
    // The connection is kept even when the peer's address cannot be stored; only an IPv4 target
    // gets a warning.
    if (remote != nullptr && FillAddress(*remote, peer) != 0 && remoteType == SOCKADDR_TYPE_IPV4)
        WC_LOG_FUNC(Bedrock::LogWarn, "a ipv6 address can't be put into CSockAddrIPv4!\n");
    stream.Attach(fd);
    return 0;
}

// The caller owns the returned stream and must delete it; null means that nothing was accepted.
CSockStream* CSockAcceptor::Accept(CSockAddr* remote)
{
    auto* stream = new CSockStream;
    if (Accept(*stream, remote) != 0) {
        delete stream;
        return nullptr;
    }
    return stream;
}

} // namespace Wirecraft
} // namespace Varnak
