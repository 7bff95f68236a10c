#include <wirecraft/Sock.h>

#include <cstring>

namespace Varnak {
namespace Wirecraft {

const char* SockErrorText(int error)
{
    // One buffer per thread: threads reporting errors at once keep their texts.
    thread_local char buffer[1024];
    const char* text = strerror_r(error, buffer, sizeof buffer);
    if (text != buffer) {
        std::strncpy(buffer, text, sizeof buffer - 1);
        buffer[sizeof buffer - 1] = '\0';
    }
    return buffer;
}

} // namespace Wirecraft
} // namespace Varnak
