#pragma once

// The reactor's active object. A handler lives in one thread pool, is known by
// its 64-bit object id, and receives socket readiness, timer expiry and
// messages from other handlers as calls of its virtual operations on the
// pool's threads. It is reference counted: the pool's table holds one
// reference while it is open, every dispatch one while it runs, and the last
// release calls handle_close, where a self-owning handler deletes itself.

#include <wirecraft/Export.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class CSock;
struct SNetHandlerInternal;

// Message types the framework and its tools deliver to handle_message.
enum MessageType : unsigned {
    MSG_STREAM_EXCEPTION = 2,
    MSG_BUFFER_AVAILABLE = 4,
    MSG_RECEIVER_CLOSED = 5,
    MSG_FILE_WRITABLE = 6,
    MSG_FILE_READABLE = 7,
    MSG_FILE_ERROR = 8,
    MSG_SEND_FINISHED = 9,
    // A handler's own close request (sender and receiver both the handler),
    // consumed by its pool.
    MSG_CLOSE = 12,
};

// Interest mask of a registered socket.
enum SockEventMask : unsigned {
    SOCK_MASK_NONE = 0x0,
    SOCK_MASK_READ = 0x1,
    SOCK_MASK_WRITE = 0x2,
    SOCK_MASK_EXCEPT = 0x4, // priority (out-of-band) data
    SOCK_MASK_TIMEOUT = 0x8,
    SOCK_MASK_DEALING = 0x10,
    SOCK_MASK_DELETE = 0x20,   // removal asked for while the socket was dispatched
    SOCK_MASK_PROTECT = 0x800, // only the owner may change or remove the entry
};

// What a dispatch found on a socket.
enum SockPollResult : unsigned {
    VQ_NOPOLL = 0x0,
    VQ_POLLIN = 0x1,
    VQ_POLLPRI = 0x2,
    VQ_POLLOUT = 0x4,
    VQ_POLLERR = 0x8,
    VQ_POLLHUP = 0x10,
    VQ_POLLIN_TIMEOUT = 0x100,
    VQ_POLLOUT_TIMEOUT = 0x200,
    VQ_POLLDEL = 0x400,
};

class WIRECRAFT_API CNetHandler {
public:
    // Opens the object in the public pool (0) or in the given pool, which must
    // exist: a missing pool ends the process.
    CNetHandler();
    explicit CNetHandler(int poolIndex);
    // The handler must have been closed, and should own no socket entry.
    virtual ~CNetHandler();
    CNetHandler(const CNetHandler&) = delete;
    CNetHandler& operator=(const CNetHandler&) = delete;

    // Socket readiness; the result decides the socket's next time-out: 0 keeps
    // the registered one, t > 0 sets t microseconds (below 1000: none), a
    // negative result none.
    virtual int handle_input(int fd);
    virtual int handle_output(int fd);
    virtual int handle_exception(int fd);
    // A socket registered for reading, or for writing only, timed out.
    virtual int handle_input_timeout(int fd);
    virtual int handle_output_timeout(int fd);
    virtual int handle_exception_timeout(int fd);
    // A timer of this handler expired: 0 keeps its period, t > 0 makes t
    // microseconds the period, a negative result ends the timer.
    virtual std::int64_t handle_timeout(long timerId);
    // The last reference was released; called once, with the handler itself.
    virtual int handle_close(CNetHandler* handler);
    virtual int handle_message(long sender, unsigned type, long info);
    // Ends the object: registrations and timers are refused from now on, and
    // the pool releases it once the close request it queues is handled.
    virtual void Close();

    void AddRef();
    void DecRef();
    void AddSock();
    void DecSock();

    // The object id: negative, pool index in bits 8 to 15.
    long GetID();
    // The receiver of the Notify forms without one.
    void SetDefaultRcer(long id);

    // Drops a drained socket's write interest (or the entry, without read
    // interest). Always 0.
    int CheckSock(CSock& sock);

protected:
    // Time-outs in microseconds; 0 or -1 as results.
    int RegisterSock(CSock& sock, unsigned mask, int timeout);
    int UnregisterSock(CSock& sock, unsigned mask);
    int RemoveSock(CSock& sock);

    // A periodic timer of `period` microseconds (3 ms to 24 h); -1 when the
    // handler is closing.
    long SetTimer(std::int64_t period);
    void DestroyTimer(long timerId);

    void Notify(long receiver, unsigned type, long info);
    void Notify(unsigned type, long info);
    void NotifySerial(long receiver, unsigned type, long info, unsigned flag);
    void NotifySerial(unsigned type, long info, unsigned flag);
    void NotifyIO(long receiver, unsigned type, long info);
    void NotifyIO(unsigned type, long info);

    void* TsMalloc(unsigned size);
    void TsFree(void* block);
    void* Malloc(unsigned size);
    void Free(void* block);

private:
    friend struct SNetHandlerInternal;
    void open_object(int poolIndex);

    SNetHandlerInternal* m_internal;
};

} // namespace Wirecraft
} // namespace Varnak
