#include "SockSend.h"

#include <wirecraft/SimulatorStream.h>
#include <wirecraft/SockStream.h>

namespace Varnak {
namespace Wirecraft {

bool CanSendOn(const CSock& sock)
{
    return sock.GetType() == SOCKTYPE_STREAM || sock.GetType() == SOCKTYPE_SIMULATOR;
}

int SendOn(CSock& sock, const char* data, unsigned len)
{
    switch (sock.GetType()) {
    case SOCKTYPE_STREAM:
        return static_cast<CSockStream&>(sock).Send(data, len);
    case SOCKTYPE_SIMULATOR:
        return static_cast<CSimulatorStream&>(sock).Send(data, len);
    default:
        return -1;
    }
}

int WriteVOn(CSock& sock, const iovec* vec, int count)
{
    switch (sock.GetType()) {
    case SOCKTYPE_STREAM:
        return static_cast<CSockStream&>(sock).WriteV(vec, count);
    case SOCKTYPE_SIMULATOR:
        return static_cast<CSimulatorStream&>(sock).WriteV(vec, count);
    default:
        return -1;
    }
}

} // namespace Wirecraft
} // namespace Varnak
