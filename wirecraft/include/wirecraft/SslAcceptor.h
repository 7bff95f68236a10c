#pragma once

// TLS listening socket: accepts a connection and runs the server handshake on
// it into a CSslStream. The whole handshake is bounded by the time limit
// (5000 ms unless option 4 says otherwise), so a silent or slow peer cannot
// hold Accept. Client certificates, when required, are verified against the
// certificate object's trusted CAs.

#include <wirecraft/SockAcceptor.h>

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
    // Waits for one connection, then the handshake.
    int Accept(CSslStream& tls, CSockAddr* remote);
    CSslStream* Accept(CSockAddr* remote);

private:
    SSslAcceptor* m_data;
};

} // namespace Wirecraft
} // namespace Varnak
