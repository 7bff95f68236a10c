#pragma once

// UDP socket of either family: binds, joins a multicast group when the local
// address is one, keeps a remote for plain sends and connects itself to a
// unicast remote. Broadcast is 255.255.255.255 or the broadcast address of
// one of this host's interfaces.

#include <wirecraft/Sock.h>

namespace Varnak {
namespace Wirecraft {

struct SSockDgram;

class WIRECRAFT_API CSockDgram : public CSock {
public:
    CSockDgram();
    ~CSockDgram() override;

    int Open(const CSockAddr* local, bool reuseaddr);
    int Open(const CSockAddr* local) { return Open(local, false); }
    // Stores the remote; a unicast one connects the socket, a multicast or
    // broadcast one leaves it unconnected (broadcast turns SO_BROADCAST on).
    int SetRemote(const CSockAddr* remote);

    // To `remote`, or the stored remote when null.
    int Send(const char* buf, unsigned len, const CSockAddr* remote = nullptr);
    // On the connected socket.
    int WriteV(const iovec* vec, int count);
    // The sender goes into `from` when given (an address of its family).
    int Recv(char* buf, unsigned len, CSockAddr* from = nullptr);

    // Joins the IPv4 group on the interface `ip` (host order) and sends there.
    int SetMulticastIF(unsigned ip);
    int SetMulticastIF(const char* ip);
    int SetMulticastTTL(unsigned char ttl);
    int SetMulticastLoop(bool on);

    int SetSockRecvBuf(unsigned size);
    int SetSockSendBuf(unsigned size);
    int GetSockRecvBuf();
    int GetSockSendBuf();

    // Whether an IPv4 address (host order) is a broadcast address here.
    static bool IsBroadcast(unsigned ip);

private:
    bool isV4Group() const;
    SSockDgram* m_data;
};

} // namespace Wirecraft
} // namespace Varnak
