#pragma once

// TLS connection over one TCP descriptor, made as a client (Connect) or by
// CSslAcceptor. The handshake blocks within its time limit (5000 ms unless
// option 4 says otherwise); the established stream is non-blocking and answers
// like the plain stream: bytes moved, 0 when it would have to wait, -1 for
// failure. A client verifies the server's chain (the certificate object's
// trusted CAs, else the system's) and its name (option 6, else the address it
// connected to).
//
// A write's count is what the peer can read. When a write returns short or 0
// with a record part sent, the next write must offer the same bytes again
// (from where the count ended, in pieces of any size): that record is
// finished first and counted then. A write that offers other bytes in their
// place breaks the stream, which then refuses every write with -1, so two
// messages never mix.

#include <wirecraft/SockStream.h>

typedef struct ssl_st SSL;

namespace Varnak {
namespace Wirecraft {

class CSessionCache;
class CSslAcceptor;
class CSslX509;
struct SSslStream;
struct SslStreamAccess;

// Option 0 flags of CSslStream.
enum SslSessionFlags : int {
    SSL_SESSION_BY_ID = 1,     // the session-id cache, else the ticket cache
    SSL_SESSION_TICKETS = 2,   // tickets allowed
    SSL_SESSION_BY_NUMBER = 4, // keyed "#n" by a session number
};

class WIRECRAFT_API CSslStream : public CSock {
public:
    CSslStream();
    ~CSslStream() override;

    int SetPemPath(const char* dir);
    // 0 session reuse, 1 certificate object, 3 cipher list, 4 handshake time
    // limit (ms), 5 key pass phrase, 6 server name.
    int SetOption(int option, int type, void* value);
    int SetOption(int option, int type, void* value, int len);
    int GetOption(int option, int& type, void* value, int& len);

    int Connect(const CSockAddr& remote, CSockAddr* local = nullptr);
    // The handshake over a connected plain stream, absorbed on success; the
    // caller keeps it on failure.
    int Connect(CSockStream* plain);

    // Ends the connection (close_notify when established) and closes the
    // descriptor; the stream may connect again. Closing it through CSock
    // closes the descriptor only.
    int Close();

    int Send(const char* buf, unsigned len);
    int WriteV(const iovec* vec, int count);
    int Recv(char* buf, unsigned len);
    // Decrypted bytes ready to read (0 none yet), -1 on failure.
    int Peek();
    // Waiting forms, time limits in microseconds counted from the call. A
    // short Send_n leaves the stream as a short Send does.
    int Send_n(const char* buf, unsigned len, int timeout);
    int Recv_n(char* buf, unsigned len, int timeout);

    // The peer's certificate into `cert`: -1 no connection or null, -2 none sent.
    int GetPeerCert(CSslX509* cert);
    // Whether the last handshake resumed a cached session.
    bool SessionReused() const;

    static CSessionCache s_session_cache_id;
    static CSessionCache s_session_cache_ticket;

private:
    friend class CSslAcceptor;
    friend struct SslStreamAccess;
    int SetSsl(SSL* ssl);
    int SetStream(CSockStream* plain);
    int set_session(SSL* ssl, CSockStream* plain);
    int session_key(CSockStream* plain);
    int failedWrite(unsigned len, int code, int error);

    SSslStream* m_data;
};

} // namespace Wirecraft
} // namespace Varnak
