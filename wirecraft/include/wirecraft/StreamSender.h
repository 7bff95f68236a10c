#pragma once

// Writing to a stream socket without blocking and without losing data: Put
// sends at once while nothing is queued, keeps what the socket did not take
// in a chain of 32 KiB blocks and drains it from the reactor's output
// callback with one gather write per callback. Handlers can wait for free
// space (MSG_BUFFER_AVAILABLE) or for the queue to drain (MSG_SEND_FINISHED);
// failures reach the exception receiver as MSG_STREAM_EXCEPTION.

#include <wirecraft/Export.h>
#include <wirecraft/NetHandler.h>

namespace Varnak {
namespace Wirecraft {

struct SStreamSender;

class WIRECRAFT_API CStreamSender : public CNetHandler {
public:
    static CStreamSender* Create();

    // The socket stays the caller's; its write interest is registered in the
    // owner's name, and the owner's output callback must reach handle_output.
    // -1 (logged) for a kind the sender cannot serve: stream, TLS stream and
    // simulated stream sockets only.
    int Attach(CNetHandler* owner, CSock* socket);
    // Withdraws the write interest and forgets the socket: a later Put gives -1.
    CSock* Detach();
    // 0 accepted (sent or queued), -1 refused (queue full, no socket, bad
    // arguments) or failed. 0 bytes are accepted and do nothing.
    int Put(const char* buf, unsigned len);
    // In blocks of 32768 bytes (default 8). Always 0.
    int SetBufferSize(unsigned blocks);
    unsigned GetBufferSize();
    // Drops everything queued; waiters are not told.
    int Clear();
    void WaitException(long id);
    // MSG_BUFFER_AVAILABLE (info: free bytes) once `bytes` are free.
    void WaitBufferSize(long id, unsigned bytes);
    // MSG_SEND_FINISHED once nothing is queued.
    void WaitSendFinish(long id);

    int handle_output(int fd) override;
    int handle_close(CNetHandler* handler) override;

    // The remote-debug trace ("streamsender").
    static void SetTrace(int on);

private:
    CStreamSender();
    ~CStreamSender() override;
    void NotifyFrom(long receiver, unsigned type, long info);
    void ReportException(int line);

    friend struct SStreamSender;

    SStreamSender* m_sender;
};

} // namespace Wirecraft
} // namespace Varnak
