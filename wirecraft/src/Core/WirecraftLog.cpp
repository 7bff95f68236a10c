#include "WirecraftLog.h"

#include <cstring>

namespace Varnak {
namespace Wirecraft {
namespace Detail {

QualifiedName::QualifiedName(const char* pretty)
{
    // The name ends at the parameter list; it starts after the return type,
    // the last blank outside angle brackets before it.
    const char* end = std::strchr(pretty, '(');
    if (end == nullptr)
        end = pretty + std::strlen(pretty);
    const char* begin = pretty;
    int depth = 0;
    for (const char* p = pretty; p < end; ++p) {
        if (*p == '<')
            ++depth;
        else if (*p == '>')
            --depth;
        else if (*p == ' ' && depth == 0)
            begin = p + 1;
    }
    std::size_t length = static_cast<std::size_t>(end - begin);
    if (length >= sizeof text)
        length = sizeof text - 1;
    std::memcpy(text, begin, length);
    text[length] = '\0';
}

} // namespace Detail
} // namespace Wirecraft
} // namespace Varnak
