/*
 * Sends through the concrete socket class that matches the type the socket reports, so callers can
 * hold a plain CSock reference. CanSendOn answers beforehand which kinds a sender may use; the two
 * send functions do not repeat its datagram condition, so a sender that refuses datagrams has to
 * ask first.
 */
#include "SockSend.h"

#include <wirecraft/SimulatorStream.h>
#include <wirecraft/SockDgram.h>
#include <wirecraft/SockStream.h>
#include <wirecraft/SslStream.h>

namespace Varnak {
namespace Wirecraft {

bool CanSendOn(const CSock& sock, bool datagrams)
{
    switch (sock.GetType()) {
    case SOCKTYPE_STREAM:
    case SOCKTYPE_SSL_STREAM:
    case SOCKTYPE_SIMULATOR:
        return true;
    case SOCKTYPE_DGRAM:
        return datagrams;
    default:
        return false;
    }
}

// The static_cast is unchecked: the reported type must match the object's real class, and a new
// kind needs a case in all three switches.
int SendOn(CSock& sock, const char* data, unsigned len)
{
    switch (sock.GetType()) {
    case SOCKTYPE_STREAM:
        return static_cast<CSockStream&>(sock).Send(data, len);
    case SOCKTYPE_SSL_STREAM:
        return static_cast<CSslStream&>(sock).Send(data, len);
    case SOCKTYPE_SIMULATOR:
        return static_cast<CSimulatorStream&>(sock).Send(data, len);
    case SOCKTYPE_DGRAM:
        return static_cast<CSockDgram&>(sock).Send(data, len);
    default:
        return -1;
    }
}

int WriteVOn(CSock& sock, const iovec* vec, int count)
{
    switch (sock.GetType()) {
    case SOCKTYPE_STREAM:
        return static_cast<CSockStream&>(sock).WriteV(vec, count);
    case SOCKTYPE_SSL_STREAM:
        return static_cast<CSslStream&>(sock).WriteV(vec, count);
    case SOCKTYPE_SIMULATOR:
        return static_cast<CSimulatorStream&>(sock).WriteV(vec, count);
    case SOCKTYPE_DGRAM:
        return static_cast<CSockDgram&>(sock).WriteV(vec, count);
    default:
        return -1;
    }
}

} // namespace Wirecraft
} // namespace Varnak
