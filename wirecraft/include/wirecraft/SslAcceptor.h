#pragma once

// TLS listening socket: accepts connections and runs their server handshakes
// side by side into CSslStreams. Each handshake is bounded as a whole by the
// time limit (5000 ms unless option 4 says otherwise), counted from the
// acceptor's first step on it, and waits on its own, so a silent or slow peer
// never delays another. One past its limit gets a last step before it is
// ended: a peer whose answer came is never cut because the acceptor was busy
// with others when its limit passed. Client certificates, when
// required, are verified against the certificate object's trusted CAs. The
// server context, with its session cache, lives as long as the acceptor.

#include <wirecraft/SockAcceptor.h>

typedef struct ssl_ctx_st SSL_CTX;

namespace Varnak {
namespace Wirecraft {

class CSslStream;
struct SSslAcceptor;

class WIRECRAFT_API CSslAcceptor : public CSock {
public:
    CSslAcceptor();
    ~CSslAcceptor() override;

    int SetPemPath(const char* dir);
    // Requires a client certificate, verified against the trusted CAs.
    void SetCertVerityPeer(bool on);
    // 0 server session cache, 1 certificate object, 2 protocol bans, 3 cipher
    // list, 4 handshake time limit (ms, 0 none), 5 key pass phrase.
    int SetOption(int option, int type, void* value);
    int SetOption(int option, int type, void* value, int len);

    int Open(const CSockAddr& local);
    // The server handshake on `plain`, which is consumed either way.
    int Accept(CSslStream& tls, CSockStream* plain);
    // Waits until a handshake ends: 0 with the stream (and its peer in
    // `remote`) when one completed, else -1 when some failed or ran out of
    // time (each is ended and logged) or the listening socket failed. A
    // completed handshake comes before failures found with it. Handshakes
    // still running go on in the next call; one that reaches its time limit
    // before then is ended (and logged) by the acceptor on its own, so a
    // silent peer never keeps its connection. One caller waits at a time.
    int Accept(CSslStream& tls, CSockAddr* remote);
    CSslStream* Accept(CSockAddr* remote);

private:
    int acceptPending(CSslStream& tls, CSockAddr* remote, SSL_CTX* ctx);

    SSslAcceptor* m_data;
};

} // namespace Wirecraft
} // namespace Varnak
