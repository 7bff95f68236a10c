#pragma once

// What a dispatch reports for what the kernel said about a socket.

#include <wirecraft/NetHandler.h>

#include <cstdint>
#include <sys/epoll.h>

namespace Varnak {
namespace Wirecraft {

// The poll-result bits for the epoll events of an entry with interest `mask`.
// Priority data, or an error, with Except interest is an exception; priority
// data with in-band data to read reaches a reader as well, since the urgent
// mark stays until its reads pass it. An error or hang-up reaches a reader
// and a writer as readiness: their Recv, Send or GetConnectStatus then
// reports the failure.
inline std::uint16_t PollResultOf(std::uint32_t epollEvents, std::uint32_t mask)
{
    const bool failed = (epollEvents & (EPOLLERR | EPOLLHUP)) != 0;
    if ((mask & SOCK_MASK_EXCEPT) != 0 && (epollEvents & (EPOLLPRI | EPOLLERR)) != 0) {
        const bool inBand = (mask & SOCK_MASK_READ) != 0 && (epollEvents & EPOLLIN) != 0 && !failed;
        return static_cast<std::uint16_t>(inBand ? VQ_POLLERR | VQ_POLLIN : VQ_POLLERR);
    }
    std::uint16_t result = VQ_NOPOLL;
    if ((mask & SOCK_MASK_READ) != 0 && ((epollEvents & EPOLLIN) != 0 || failed))
        result |= VQ_POLLIN;
    if ((mask & SOCK_MASK_WRITE) != 0 && ((epollEvents & EPOLLOUT) != 0 || failed))
        result |= VQ_POLLOUT;
    if (result == VQ_NOPOLL && failed && (mask & SOCK_MASK_EXCEPT) != 0)
        result = VQ_POLLERR;
    return result;
}

} // namespace Wirecraft
} // namespace Varnak
