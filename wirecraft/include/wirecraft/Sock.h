#pragma once

// The socket base: one descriptor, a type code and the blocking option
// (non-blocking by default). Results: bytes moved, 0 when the operation would
// have to wait, -1 for failure. A socket has no lock; its owner serialises
// its use.

#include <wirecraft/Export.h>

#include <cstdint>
#include <sys/socket.h>

namespace Varnak {
namespace Wirecraft {

class CSockAddr;

enum SockType : unsigned {
    SOCKTYPE_STREAM = 1,
    SOCKTYPE_DGRAM = 2,
    SOCKTYPE_SSL_STREAM = 3,
    SOCKTYPE_SIMULATOR = 4,
    // A DTLS socket: senders that pick their call by type must not take it
    // for a plain datagram socket.
    SOCKTYPE_SSL_DGRAM = 5,
    SOCKTYPE_ACCEPTOR = 6,
    SOCKTYPE_UNKNOWN = 7,
};

// The framework's gather-write element: the length first, then the data.
struct iovec {
    std::uint32_t iov_len;
    char* iov_base;
};

class WIRECRAFT_API CSock {
public:
    CSock();
    virtual ~CSock();
    CSock(const CSock&) = delete;
    CSock& operator=(const CSock&) = delete;

    int GetHandle() const { return m_fd; }
    unsigned GetType() const { return m_type; }
    bool IsValid() const { return m_fd != -1; }
    bool GetBlockOpt() const { return m_blocking; }
    void SetBlockOpt(bool blocking);

    // Takes a descriptor (-1 when one is held) and applies the blocking option.
    int Attach(int fd);
    // Gives the descriptor up without closing it.
    int Detach();
    int Close();

    int GetLocalAddr(CSockAddr* addr);
    int GetRemoteAddr(CSockAddr* addr);

protected:
    CSock(int fd, unsigned type);
    int set_block_opt();

private:
    int query_addr(int (*call)(int, sockaddr*, socklen_t*), const char* name, sockaddr_storage& form);

protected:
    int m_fd;
    unsigned m_type;
    bool m_blocking;
};

// The operating system's text for an error code, in a buffer of the calling
// thread.
WIRECRAFT_API const char* SockErrorText(int error);

} // namespace Wirecraft
} // namespace Varnak
