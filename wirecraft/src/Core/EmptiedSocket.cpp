#include "EmptiedSocket.h"

namespace Varnak {
namespace Wirecraft {
namespace EmptiedSocket {

namespace {

// One socket is enough: a dispatch reads its own socket, and a miss only
// costs the look at the kernel that every dispatch took before.
thread_local int t_emptied = -1;

} // namespace

void Note(int fd)
{
    t_emptied = fd;
}

void Forget()
{
    t_emptied = -1;
}

bool Was(int fd)
{
    return fd >= 0 && t_emptied == fd;
}

} // namespace EmptiedSocket
} // namespace Wirecraft
} // namespace Varnak
