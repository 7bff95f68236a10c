#include "BufferedInput.h"

namespace Varnak {
namespace Wirecraft {
namespace BufferedInput {

namespace {

// The last read wins: a dispatch reads its own socket.
thread_local int t_fd = -1;
thread_local bool t_buffered = false;

} // namespace

void Note(int fd, bool buffered)
{
    t_fd = fd;
    t_buffered = buffered;
}

void Forget()
{
    t_fd = -1;
}

bool Seen(int fd, bool& buffered)
{
    if (fd < 0 || t_fd != fd)
        return false;
    buffered = t_buffered;
    return true;
}

} // namespace BufferedInput
} // namespace Wirecraft
} // namespace Varnak
