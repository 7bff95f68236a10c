/*
 * Holds one socket descriptor with its blocking mode and answers queries for its two addresses. An
 * m_fd of -1 means none is held, and Attach takes a new descriptor only in that state. Close and
 * the destructor close the descriptor, while Detach hands it to the caller still open. A mode
 * chosen while no descriptor is held is only stored, and Attach applies it.
 */
#include "SockInternal.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>
#include <wirecraft/SockAddr.h>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Varnak {
namespace Wirecraft {

CSock::CSock() : m_fd(-1), m_type(SOCKTYPE_UNKNOWN), m_blocking(false) {}

CSock::CSock(int fd, unsigned type) : m_fd(fd), m_type(type), m_blocking(false) {}

CSock::~CSock()
{
    Close();
}

void CSock::SetBlockOpt(bool blocking)
{
    if (m_blocking == blocking)
        return;
    m_blocking = blocking;
    if (m_fd >= 0 && set_block_opt() != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "SetBlockOpt failed! fd[%d], error:%d,%s\n", m_fd, error, SockErrorText(error));
    }
}

int CSock::set_block_opt()
{
    if (m_fd < 0)
        return 0;
    const int flags = fcntl(m_fd, F_GETFL, 0);
    // Built from the current flags, because F_SETFL replaces them together and the others have to
    // survive.
    const int wanted = m_blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (flags < 0 || fcntl(m_fd, F_SETFL, wanted) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "set socket block failed! fd[%d], error:%d,%s\n", m_fd, error,
                    SockErrorText(error));
        // Restored after logging, because SetBlockOpt reads errno once this returns.
        errno = error;
        return -1;
    }
    return 0;
}

int CSock::Attach(int fd)
{
    if (m_fd != -1)
        return -1;
    m_fd = fd;
    // If the mode cannot be set the result is -1, but the descriptor is already held and will be
    // closed by Close or the destructor.
    return set_block_opt() == 0 ? 0 : -1;
}

int CSock::Detach()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int CSock::Close()
{
    if (m_fd < 0)
        return -1;
    // Cleared before the close, so a second Close cannot hit the same number after the system has
    // given it to another file.
    const int fd = m_fd;
    m_fd = -1;
    // The descriptor is gone whatever close reports (EINTR included).
    if (close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "CSock::Close failed! fd[%d], error:%d,%s\n", fd, error, SockErrorText(error));
        return -1;
    }
    return 0;
}

// getsockname or getpeername into `form`; a failure is logged by its name.
int CSock::query_addr(int (*call)(int, sockaddr*, socklen_t*), const char* name, sockaddr_storage& form)
{
    // Goes in as the size of the buffer and comes back as the size of the address;
    // sockaddr_storage has room for either family.
    socklen_t length = sizeof form;
    if (call(m_fd, reinterpret_cast<sockaddr*>(&form), &length) == 0)
        return 0;
    const int error = errno;
    WC_LOG_FUNC(Bedrock::LogError, "%s failed! fd[%d], error:%d,%s\n", name, m_fd, error, SockErrorText(error));
    return -1;
}

int CSock::GetLocalAddr(CSockAddr* addr)
{
    sockaddr_storage form{};
    if (query_addr(getsockname, "getsockname", form) != 0)
        return -1;
    return addr != nullptr && FillAddress(*addr, form) == 0 ? 0 : -1;
}

int CSock::GetRemoteAddr(CSockAddr* addr)
{
    sockaddr_storage form{};
    if (query_addr(getpeername, "getpeername", form) != 0 || addr == nullptr)
        return -1;
    const int result = FillAddress(*addr, form);
    // A result of 1 is the one logged with the type of the target; anything but 0 reaches the
    // caller as -1.
    if (result == 1)
        WC_LOG_FUNC(Bedrock::LogError, "Unkonw Sockaddr Type[%u].\n", addr->GetType());
    return result == 0 ? 0 : -1;
}

} // namespace Wirecraft
} // namespace Varnak
