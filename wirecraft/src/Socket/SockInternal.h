#pragma once

// Helpers shared by the socket classes.

#include <wirecraft/Sock.h>
#include <wirecraft/SockAddr.h>

namespace Varnak {
namespace Wirecraft {

// The family an address stands for: its type, or a storage address's input
// type (1 IPv4, 2 IPv6, 0 none).
unsigned AddressFamilyType(const CSockAddr& addr);
// The port of an address in host order.
int PortOf(const CSockAddr& addr);
// An address of the system's form into an address object of a matching type:
// 0, 1 when the family does not fit the object, -1 when the object refuses it.
int FillAddress(CSockAddr& addr, const sockaddr_storage& form);

// The error of a call that would have had to wait (or was interrupted).
bool WouldWait(int error);

// One sendmsg of the framework's gather elements (at most IOV_MAX of them),
// without SIGPIPE: bytes sent or -1 with errno.
long SendGather(int fd, const iovec* vec, int count);

// setsockopt / getsockopt of an int, failures logged for `object`.
int SetIntOption(const void* object, int fd, int level, int name, int value);
int GetIntOption(const void* object, int fd, int level, int name);

} // namespace Wirecraft
} // namespace Varnak
