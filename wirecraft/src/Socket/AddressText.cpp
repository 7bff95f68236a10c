/*
 * Turns binary addresses into numeric text and parses IPv6 text without looking up host names.
 * ParseIPv6Text takes off brackets and port, parseAddress splits the scope from the address at
 * '%', and parseScope reads that scope. A failure at one stage fails the whole parse, and the
 * caller's output is written only on success.
 */
#include "AddressText.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <string>

namespace Varnak {
namespace Wirecraft {

char* AddressText(const void* object, int family, const void* address, char* buf, unsigned len)
{
    if (inet_ntop(family, address, buf, static_cast<socklen_t>(len)) != nullptr)
        return buf;
    // Saved first, because the logging below may change errno.
    const int error = errno;
    WC_LOG_OBJ(object, Bedrock::LogError, "inet_ntop_b error:%d, %s\n", error, SockErrorText(error));
    return nullptr;
}

namespace {

bool parseScope(const std::string& scope, std::uint32_t& out)
{
    if (scope.empty())
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(scope.c_str(), &end, 10);
    // Digits up to the end are the scope index itself, so "3" gives 3. With "eth0" strtoul stops
    // at 'e', and the text is tried as an interface name, where 0 means there is no such
    // interface.
    if (end != nullptr && *end == '\0') {
        out = static_cast<std::uint32_t>(value);
        return true;
    }
    out = if_nametoindex(scope.c_str());
    return out != 0;
}

bool parseAddress(const std::string& text, sockaddr_in6& out)
{
    std::string address = text;
    std::uint32_t scope = 0;
    const std::size_t percent = text.find('%');
    if (percent != std::string::npos) {
        address = text.substr(0, percent);
        if (!parseScope(text.substr(percent + 1), scope))
            return false;
    }
    in6_addr parsed{};
    if (inet_pton(AF_INET6, address.c_str(), &parsed) != 1)
        return false;
    out.sin6_addr = parsed;
    out.sin6_scope_id = scope;
    return true;
}

} // namespace

bool ParseIPv6Text(const char* text, sockaddr_in6& out)
{
    if (text == nullptr)
        return false;
    sockaddr_in6 parsed{};
    parsed.sin6_family = AF_INET6;
    const std::string s(text);
    if (!s.empty() && s[0] == '[') {
        const std::size_t close = s.find(']');
        if (close == std::string::npos || !parseAddress(s.substr(1, close - 1), parsed))
            return false;
        const std::string rest = s.substr(close + 1);
        if (!rest.empty()) {
            // After ']' comes either nothing or ':' and at least one character: "[::1]:80" leaves
            // ":80" and gives port 80, while "[::1]80" and "[::1]:" are refused.
            if (rest[0] != ':' || rest.size() < 2)
                return false;
            char* end = nullptr;
            const unsigned long port = std::strtoul(rest.c_str() + 1, &end, 10);
            if (end == nullptr || *end != '\0' || port > 65535)
                return false;
            parsed.sin6_port = htons(static_cast<std::uint16_t>(port));
        }
    } else if (!parseAddress(s, parsed)) {
        return false;
    }
    out = parsed;
    return true;
}

void MapV4(const in_addr& v4, in6_addr& out)
{
    // Ten zero bytes, two 0xff bytes, then the four IPv4 bytes, which are already in network
    // order.
    std::memset(&out, 0, sizeof out);
    out.s6_addr[10] = 0xff;
    out.s6_addr[11] = 0xff;
    std::memcpy(&out.s6_addr[12], &v4, 4);
}

} // namespace Wirecraft
} // namespace Varnak
