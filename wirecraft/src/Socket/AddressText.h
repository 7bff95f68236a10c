#pragma once

// Numeric text of addresses and the IPv6 text forms the address classes take.

#include <netinet/in.h>

namespace Varnak {
namespace Wirecraft {

// inet_ntop into the caller's buffer; null (logged with the object) when it
// does not fit.
char* AddressText(const void* object, int family, const void* address, char* buf, unsigned len);

// "addr", "addr%scope", "[addr]", "[addr]:port", "[addr%scope]:port": the
// address, port (0 when none) and scope; false for any other text.
bool ParseIPv6Text(const char* text, sockaddr_in6& out);

// ::ffff:a.b.c.d
void MapV4(const in_addr& v4, in6_addr& out);

} // namespace Wirecraft
} // namespace Varnak
