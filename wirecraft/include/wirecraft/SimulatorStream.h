#pragma once

// A stream that throttles sends to a fixed bandwidth in front of a real
// stream, in windows of one second.

#include <wirecraft/SockStream.h>

namespace Varnak {
namespace Wirecraft {

struct SSimulatorStream;

class WIRECRAFT_API CSimulatorStream : public CSock {
public:
    CSimulatorStream();
    // Never closes the real stream's descriptor.
    ~CSimulatorStream() override;

    // Sends through `stream` (not owned) and takes its descriptor, so that the
    // simulator can be registered in its place.
    void SetRealSocket(CSockStream* stream);
    // Mbit/s; a limit never set lets nothing through.
    int SetBandWidth(unsigned mbit);
    int Send(const char* buf, unsigned len);
    int WriteV(const iovec* vec, int count);

private:
    SSimulatorStream* m_sim;
};

} // namespace Wirecraft
} // namespace Varnak
