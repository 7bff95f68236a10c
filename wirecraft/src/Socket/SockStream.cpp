/*
 * Runs a TCP socket: starting a connection, checking its outcome, and sending and receiving with
 * or without a time limit. Connect may return while the handshake is still under way, and
 * GetConnectStatus settles the result afterwards. Send, WriteV and Recv make one attempt and
 * return 0 when it would have had to wait; Send_n and Recv_n instead poll against a deadline in
 * microseconds. Recv also notes when it has drained the socket, which the reactor's wait makes use
 * of.
 */
#include "SockInternal.h"

#include "Core/EmptiedSocket.h"
#include "Core/WirecraftLog.h"

#include <wirecraft/SockAddr.h>
#include <wirecraft/SockStream.h>

#include <bedrock/Time.h>

#include <cerrno>
#include <climits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <vector>

namespace Varnak {
namespace Wirecraft {

namespace {

// Microseconds, the unit in which the callers' timeouts are added to it.
std::int64_t nowMicro()
{
    return static_cast<std::int64_t>(Bedrock::CTime::getCurrentMicroSecond());
}

// Milliseconds for poll, rounded up so that a short rest still waits.
int pollMs(std::int64_t micro)
{
    // Adding 999 before dividing rounds up: 1 microsecond gives 1 ms and 1500 give 2 ms. Plain
    // division would turn a rest below 1 ms into 0, and poll would return at once.
    const std::int64_t ms = (micro + 999) / 1000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Ready means that poll reported something, not that the wanted event came: POLLERR, POLLHUP and
// POLLNVAL arrive unasked, so callers must look at revents. The error argument is filled in for
// Failed alone.
enum class Wait {
    Ready,
    TimedOut,
    Failed,
    Exception
};

// Waits until the descriptor is ready for `events` or the deadline passes;
// interrupted waits go on. `revents` holds what poll reported.
Wait waitFor(int fd, short events, std::int64_t deadline, short& revents, int& error)
{
    for (;;) {
        // Worked out anew on each round, so that repeated interruptions use up the time limit and
        // don't restart it. A deadline already reached returns without polling.
        const std::int64_t left = deadline - nowMicro();
        if (left <= 0)
            return Wait::TimedOut;
        pollfd watch{fd, events, 0};
        const int ready = poll(&watch, 1, pollMs(left));
        if (ready == 0)
            return Wait::TimedOut;
        if (ready > 0) {
            revents = watch.revents;
            return Wait::Ready;
        }
        if (errno != EINTR) {
            error = errno;
            return Wait::Failed;
        }
    }
}

// Reading SO_ERROR also clears it, so the value should be kept by whoever asks. If the query
// itself fails, its own errno takes the place of the pending error.
int pendingError(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

} // namespace

CSockStream::CSockStream() : CSock(-1, SOCKTYPE_STREAM) {}

// Wraps an existing descriptor. The destructor calls Close, so the object takes over ownership and
// the caller must not close it as well.
CSockStream::CSockStream(int fd, unsigned type) : CSock(fd, type) {}

CSockStream::~CSockStream()
{
    Close();
}

// Starts a connection, optionally from a given local address. A return of 0 means connected or
// still under way; the caller learns which from GetConnectStatus. Both addresses are checked
// before an open socket is touched, so a wrong address type leaves an existing connection as it
// was.
int CSockStream::Connect(const CSockAddr& remote, CSockAddr* local)
{
    const unsigned type = AddressFamilyType(remote);
    if (type != SOCKADDR_TYPE_IPV4 && type != SOCKADDR_TYPE_IPV6) {
        WC_LOG_FUNC(Bedrock::LogError, "SockAddr remote type[%u] error\n", type);
        return -1;
    }
    // One socket serves both bind and connect, so the two addresses must be of one family.
    if (local != nullptr && AddressFamilyType(*local) != type) {
        WC_LOG_FUNC(Bedrock::LogError, "SockAddr local type[%u] error\n", AddressFamilyType(*local));
        return -1;
    }
    if (m_fd >= 0) {
        WC_LOG_FUNC(Bedrock::LogWarn, "socket fd[%d] has opened, close old first\n", m_fd);
        Close();
    }
    m_fd = socket(type == SOCKADDR_TYPE_IPV4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "create socket failed! error:%d, %s\n", error, SockErrorText(error));
        return -1;
    }
    if (set_block_opt() != 0)
        return -1;
    // The source address has to be bound before connect, which would otherwise choose one itself.
    if (local != nullptr) {
        sockaddr_storage form{};
        local->GetAddr(reinterpret_cast<sockaddr*>(&form));
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&form), local->GetAddrLen()) != 0) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "bind failed! port[%d], fd[%d], error:%d, %s\n", PortOf(*local), m_fd, error,
                        SockErrorText(error));
            return -1;
        }
    }
    sockaddr_storage form{};
    remote.GetAddr(reinterpret_cast<sockaddr*>(&form));
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&form), remote.GetAddrLen()) == 0)
        return 0;
    const int error = errno;
    // Under way in the background (or interrupted, which goes on the same way).
    if (error == EINPROGRESS || error == EINTR || error == EWOULDBLOCK)
        return 0;
    WC_LOG_FUNC(Bedrock::LogError, "connect faield! fd[%d], error:%d, %s\n", m_fd, error, SockErrorText(error));
    // A refused attempt ends with the socket closed, so another try begins with a new one.
    Close();
    return -1;
}

// Meant to be called once the socket has become writable. During the handshake there is no pending
// error but also no peer, so getpeername fails with ENOTCONN and the result is -2, as for a failed
// attempt. Returns 0 when connected.
int CSockStream::GetConnectStatus()
{
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        const int failure = errno;
        WC_LOG_FUNC(Bedrock::LogError, "getsockopt error, fd[%d], error:%d, %s\n", m_fd, failure,
                    SockErrorText(failure));
        return -2;
    }
    if (error == 0) {
        // A failed attempt's error may have been taken by an earlier receive:
        // a socket without a peer did not connect.
        sockaddr_storage peer{};
        // Holds the capacity of peer on entry; the address itself is not used, just whether there
        // is one.
        socklen_t peerLength = sizeof peer;
        if (getpeername(m_fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            error = errno;
    }
    if (error != 0) {
        WC_LOG_FUNC(Bedrock::LogError, "error: %d\n", error);
        return -2;
    }
    return 0;
}

// Makes one attempt and may take part of the data: with room for 4096 of 10000 bytes it returns
// 4096, and the caller keeps the other 5904. As len is at least 1, a return of 0 means that
// nothing was accepted yet.
int CSockStream::Send(const char* buf, unsigned len)
{
    if (buf == nullptr || len == 0) {
        WC_LOG_FUNC(Bedrock::LogError, "send failed! buf[%p], len[%d], fd[%d]\n", static_cast<const void*>(buf),
                    static_cast<int>(len), m_fd);
        return -1;
    }
    // Writing to a connection the peer has closed would raise SIGPIPE, which by default ends the
    // process. MSG_NOSIGNAL turns that into an EPIPE error.
    const ssize_t sent = send(m_fd, buf, len, MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<int>(sent);
    const int error = errno;
    if (WouldWait(error))
        return 0;
    WC_LOG_FUNC(Bedrock::LogError, "send failed! buf[%p], len[%u], fd[%d], error:%d, %s\n",
                static_cast<const void*>(buf), len, m_fd, error, SockErrorText(error));
    errno = error;
    return -1;
}

int CSockStream::WriteV(const iovec* vec, int count)
{
    if (vec == nullptr || count <= 0) {
        WC_LOG_FUNC(Bedrock::LogError, "writev failed! iovec[%p], count[%d], fd[%d]\n", static_cast<const void*>(vec),
                    count, m_fd);
        return -1;
    }
    // May stop within an element, or after IOV_MAX elements, so the caller has to continue from
    // the byte count and not from an element index.
    const long sent = SendGather(m_fd, vec, count);
    if (sent >= 0)
        return static_cast<int>(sent);
    const int error = errno;
    if (WouldWait(error))
        return 0;
    WC_LOG_FUNC(Bedrock::LogError, "send failed! iovec[%p], count:%d, fd[%d], error:%d, %s\n",
                static_cast<const void*>(vec), count, m_fd, error, SockErrorText(error));
    // Puts back the send's error after logging, so that the caller can tell a broken connection
    // from other failures.
    errno = error;
    return -1;
}

// Returns the bytes read, 0 when there is nothing to read yet, and -1 with errno when the
// connection has ended or failed.
int CSockStream::Recv(char* buf, unsigned len)
{
    if (buf == nullptr || len == 0) {
        WC_LOG_FUNC(Bedrock::LogError, "recv failed! buf[%p], len[%d], fd[%d]\n", static_cast<void*>(buf),
                    static_cast<int>(len), m_fd);
        return -1;
    }
    const ssize_t received = recv(m_fd, buf, len, 0);
    if (received > 0) {
        // A stream read returns short only when it took all there was, or
        // stopped at an urgent mark or before the peer's end, which the
        // reactor's wait hears of and looks at again.
        if (static_cast<std::size_t>(received) < len)
            EmptiedSocket::Note(m_fd);
        return static_cast<int>(received);
    }
    if (received == 0) {
        // recv reports an orderly end as 0, but here 0 already means "try later". The end is
        // therefore turned into an error that callers handle like a reset.
        errno = ECONNRESET; // the peer has closed
        return -1;
    }
    const int error = errno;
    if (WouldWait(error)) {
        EmptiedSocket::Note(m_fd);
        return 0;
    }
    // A peer resetting the connection is an ordinary way for it to end, so it is passed on without
    // a log entry.
    if (error != ECONNRESET)
        WC_LOG_FUNC(Bedrock::LogError, "recv failed, buf[%p], len[%u], fd[%d], error:%d, %s\n", static_cast<void*>(buf),
                    len, m_fd, error, SockErrorText(error));
    errno = error;
    return -1;
}

// The waiting forms use poll, which takes any descriptor number. The time
// limit counts from the call: the whole wait never passes it.
int CSockStream::Send_n(const char* buf, unsigned len, int timeout)
{
    // Tries at once, so data that fits the send buffer never reaches poll. With a timeout of 0 or
    // less this is the same as Send, including its possible partial count.
    const int first = Send(buf, len);
    if (first < 0 || timeout <= 0)
        return first;
    unsigned sent = static_cast<unsigned>(first);
    // The timeout is in microseconds, so 500000 allows half a second for the remaining bytes
    // together, not for each round.
    const std::int64_t deadline = nowMicro() + timeout;
    while (sent < len) {
        short revents = 0;
        int error = 0;
        const Wait wait = waitFor(m_fd, POLLOUT, deadline, revents, error);
        // Returns what was accepted so far, which may be 0 or any part of len. The caller must
        // resume at that offset and not send the start again.
        if (wait == Wait::TimedOut)
            return static_cast<int>(sent);
        if (wait == Wait::Failed) {
            WC_LOG_FUNC(Bedrock::LogError, "Send_n select failed, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
        // POLLNVAL means the descriptor isn't open. An error or hang-up reported together with
        // POLLOUT is let through, because the send that follows returns the actual error.
        if ((revents & POLLNVAL) != 0 || ((revents & (POLLERR | POLLHUP)) != 0 && (revents & POLLOUT) == 0)) {
            error = pendingError(m_fd);
            WC_LOG_FUNC(Bedrock::LogError, "Send_n error, socket exception! fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
        if ((revents & POLLOUT) == 0)
            return -1;
        // Sends from the first byte not yet accepted. If 3000 of 8000 bytes are out, this offers
        // the 5000 that begin at buf + 3000.
        const ssize_t n = send(m_fd, buf + sent, len - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<unsigned>(n);
        } else if (!WouldWait(errno)) {
            error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "send error, fd[%d], error:%d, %s\n", m_fd, error, SockErrorText(error));
            return -1;
        }
    }
    // The loop ends only when sent has reached len. A failure on the way returns -1 even if part
    // of the data had already gone out.
    return static_cast<int>(len);
}

// Waits up to timeout microseconds for data and returns what a single receive yields, which may be
// less than len. It doesn't go on until the buffer is full.
int CSockStream::Recv_n(char* buf, unsigned len, int timeout)
{
    if (buf == nullptr || len == 0) {
        WC_LOG_FUNC(Bedrock::LogError, "recv_n failed! buf[%p], len[%d], timeout:%d, fd[%d]\n", static_cast<void*>(buf),
                    static_cast<int>(len), timeout, m_fd);
        return -1;
    }
    // Without time to wait, nothing is read, even if data is ready; Recv is the form that doesn't
    // wait.
    if (timeout <= 0)
        return 0;
    // Fixed once before the loop, so going round again after a fruitless wake-up doesn't extend
    // the limit.
    const std::int64_t deadline = nowMicro() + timeout;
    for (;;) {
        short revents = 0;
        int error = 0;
        const Wait wait = waitFor(m_fd, POLLIN, deadline, revents, error);
        if (wait == Wait::TimedOut)
            return 0;
        if (wait == Wait::Failed) {
            WC_LOG_FUNC(Bedrock::LogError, "Recv_n select failed, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
        // A reset arrives as readable with an error: the receive reports it.
        if ((revents & POLLNVAL) != 0 || ((revents & POLLERR) != 0 && (revents & (POLLIN | POLLHUP)) == 0)) {
            error = pendingError(m_fd);
            WC_LOG_FUNC(Bedrock::LogError, "Recv_n error, socket exception, fd[%d], error:%d, %s\n", m_fd, error,
                        SockErrorText(error));
            return -1;
        }
        // Hang-up and error pass as well as readable data, since bytes that came before the peer's
        // end can still be read and recv reports the rest.
        if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return -1;
        const ssize_t n = recv(m_fd, buf, len, 0);
        if (n >= 0)
            return static_cast<int>(n);
        error = errno;
        // Being reported readable doesn't guarantee that recv finds data, so this goes back to
        // waiting for the time that is left.
        if (WouldWait(error))
            continue;
        if (error == ECONNRESET)
            return -1;
        WC_LOG_FUNC(Bedrock::LogError, "recv error fd[%d], buf[%p], len[%u], error:%d, %s\n", m_fd,
                    static_cast<void*>(buf), len, error, SockErrorText(error));
        return -1;
    }
}

// Needs an open socket: with m_fd at -1 the kernel refuses the call and -1 is returned.
int CSockStream::SetSockRecvBuf(unsigned size)
{
    return SetIntOption(this, m_fd, SOL_SOCKET, SO_RCVBUF, static_cast<int>(size));
}

int CSockStream::SetSockSendBuf(unsigned size)
{
    return SetIntOption(this, m_fd, SOL_SOCKET, SO_SNDBUF, static_cast<int>(size));
}

// Linux returns the doubled size that it keeps internally, so don't compare it for equality with
// the size that was set.
int CSockStream::GetSockRecvBuf()
{
    return GetIntOption(this, m_fd, SOL_SOCKET, SO_RCVBUF);
}

int CSockStream::GetSockSendBuf()
{
    return GetIntOption(this, m_fd, SOL_SOCKET, SO_SNDBUF);
}

// Has the kernel probe an idle connection, so that a peer that vanished without closing is noticed
// in the end. Linux by default waits two hours before the first probe.
int CSockStream::SetSockKeepAlive(bool on)
{
    return SetIntOption(this, m_fd, SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0);
}

// On switches off Nagle's algorithm: small writes leave at once and don't wait for earlier data to
// be acknowledged. This lowers delay at the price of more packets.
int CSockStream::SetSockNoDelay(bool on)
{
    return SetIntOption(this, m_fd, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}

} // namespace Wirecraft
} // namespace Varnak
