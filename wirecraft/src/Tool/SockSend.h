#pragma once

// Sending through a socket by its kind, for the senders of this folder: the
// plain and the gather write of the stream kinds this build has (stream and
// simulated stream). Other kinds are not served.

#include <wirecraft/Sock.h>

namespace Varnak {
namespace Wirecraft {

// True for the kinds SendOn and WriteVOn serve.
bool CanSendOn(const CSock& sock);
// Bytes sent, 0 when the socket would block, -1 on failure or an unserved kind.
int SendOn(CSock& sock, const char* data, unsigned len);
int WriteVOn(CSock& sock, const iovec* vec, int count);

} // namespace Wirecraft
} // namespace Varnak
