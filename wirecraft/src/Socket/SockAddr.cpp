/*
 * Base of the address classes, with a check of IPv4 ports against a fixed reserved set. An address
 * of another type is never reserved.
 */
#include <wirecraft/SockAddr.h>

namespace Varnak {
namespace Wirecraft {

CSockAddr::CSockAddr() : m_type(0) {}

CSockAddr::~CSockAddr() = default;

bool CSockAddr::IsReserved()
{
    if (m_type != SOCKADDR_TYPE_IPV4)
        return false;
    // The cast relies on the type check above.
    const unsigned port = static_cast<const CSockAddrIPv4*>(this)->GetPort();
    if (port <= 1024)
        return true;
    static const unsigned kKept[] = {1900, 3800, 5000, 5050, 9999, 37776, 37777, 37778, 39999};
    for (unsigned kept : kKept)
        if (port == kept)
            return true;
    // Both ends of each range are included.
    return (port >= 8090 && port <= 8121) || (port >= 37780 && port <= 37880);
}

} // namespace Wirecraft
} // namespace Varnak
