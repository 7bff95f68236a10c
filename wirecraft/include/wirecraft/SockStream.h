#pragma once

// TCP stream socket.

#include <wirecraft/Sock.h>

namespace Varnak {
namespace Wirecraft {

class WIRECRAFT_API CSockStream : public CSock {
public:
    CSockStream();
    ~CSockStream() override;

    // 0 once connected or, non-blocking, once the attempt runs in the
    // background (wait for writability, then GetConnectStatus); -1 on failure.
    int Connect(const CSockAddr& remote, CSockAddr* local = nullptr);
    // 0 connected, -2 the attempt failed.
    int GetConnectStatus();

    int Send(const char* buf, unsigned len);
    int WriteV(const iovec* vec, int count);
    // -1 also when the peer has closed (the error is then ECONNRESET).
    int Recv(char* buf, unsigned len);
    // Waiting forms with a time limit in microseconds (0: one plain Send, or
    // no read at all).
    int Send_n(const char* buf, unsigned len, int timeout);
    int Recv_n(char* buf, unsigned len, int timeout);

    int SetSockRecvBuf(unsigned size);
    int SetSockSendBuf(unsigned size);
    int GetSockRecvBuf();
    int GetSockSendBuf();
    int SetSockKeepAlive(bool on);
    int SetSockNoDelay(bool on);

protected:
    CSockStream(int fd, unsigned type);
};

} // namespace Wirecraft
} // namespace Varnak
