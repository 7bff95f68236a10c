/*
 * Picks a port by binding a throwaway TCP socket to it on all local addresses and closing it at
 * once, so nothing stays reserved for the caller.
 */
#include "LocalPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace Nodolink {

bool IsPortInUse(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Without a socket nothing can be tested, and the port counts as free.
    if (fd < 0)
        return false;
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<unsigned short>(port));
    const int r = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::close(fd);
    return r != 0;
}

int ChooseSearchPort(bool (*pfnInUse)(int port))
{
    for (int port = kSearchPortFirst; port <= kSearchPortLast; ++port) {
        if (!pfnInUse(port))
            return port;
    }
    return kSearchPortFallback;
}

} // namespace Nodolink
