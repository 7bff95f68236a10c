#pragma once

// DTLS connection over one UDP socket of either family, client (Connect) or
// server (Accept, or Open then AcceptX); type code SOCKTYPE_SSL_DGRAM. Servers
// run the cookie exchange before they answer a ClientHello; clients verify
// the server's chain and the address they connect to. The handshakes block
// (a client's within 5000 ms); afterwards Send and Recv move whole records and
// Recv waits for one.

#include <wirecraft/SockDgram.h>

namespace Varnak {
namespace Wirecraft {

class CSessionCache;
struct SSslDgram;
struct SslDgramAccess;

class WIRECRAFT_API CSslDgram : public CSock {
public:
    CSslDgram();
    ~CSslDgram() override;

    // Makes the process-wide ticket keys and cookie secret once; 0 or -1.
    static int Init();

    // 0 session mode (type; value int* key flags), 1 certificate object,
    // 3 cipher list.
    int SetOption(int option, int type, void* value);

    int Open(const CSockAddr* local, bool reuseaddr);
    int AcceptX(const CSockAddr* remote);
    int Accept(const CSockAddr* local, bool reuseaddr, const CSockAddr* remote);
    int Connect(const CSockAddr* remote, const CSockAddr* local);

    int Send(const char* buf, unsigned len);
    int Recv(char* buf, unsigned len);
    bool SessionReused() const;

    static CSessionCache s_cli_sess_cache_id;
    static CSessionCache s_cli_sess_cache_ticket;
    static CSessionCache s_srv_sess_cache;

private:
    friend struct SslDgramAccess;
    int open(const CSockAddr* local, bool reuseaddr);
    int accept(const CSockAddr* remote);
    void drop_inner();
    void free_connection();
    void logFailure(const char* what, int result);

    SSslDgram* m_data;
};

} // namespace Wirecraft
} // namespace Varnak
