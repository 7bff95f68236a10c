#pragma once

// Sending through a socket by its kind, for the senders of this folder: the
// plain and the gather write of stream, TLS stream and simulated stream
// sockets, and of datagram sockets (to their connected peer) where a sender
// takes them. Other kinds (DTLS among them) are not served.

#include <wirecraft/Sock.h>

namespace Varnak {
namespace Wirecraft {

// True for the kinds SendOn and WriteVOn serve; datagram sockets only when
// `datagrams` is set.
bool CanSendOn(const CSock& sock, bool datagrams);
// Bytes sent, 0 when the socket would block, -1 on failure or an unserved kind.
int SendOn(CSock& sock, const char* data, unsigned len);
int WriteVOn(CSock& sock, const iovec* vec, int count);

} // namespace Wirecraft
} // namespace Varnak
