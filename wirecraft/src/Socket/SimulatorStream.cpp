/*
 * Limits the bytes sent per time window to imitate a slower link, passing what fits to a real
 * stream, or dropping it when none is set. Send keeps the count for the current window and WriteV
 * sends each buffer through it, so both draw on one budget. Until SetBandWidth sets a rate the
 * limit is 0 and Send takes nothing.
 */
#include <wirecraft/SimulatorStream.h>

#include <bedrock/Time.h>

namespace Varnak {
namespace Wirecraft {

struct SSimulatorStream {
    std::uint64_t limit = 0;       // bytes per window
    std::uint64_t sent = 0;        // in the current window
    std::uint64_t windowStart = 0; // ms of CTime::getCurrentMilliSecond
    CSockStream* real = nullptr;   // not owned
};

namespace {

constexpr std::uint64_t kWindowMs = 1000;

} // namespace

CSimulatorStream::CSimulatorStream() : CSock(-1, SOCKTYPE_SIMULATOR), m_sim(new SSimulatorStream)
{
    m_sim->windowStart = Bedrock::CTime::getCurrentMilliSecond();
}

CSimulatorStream::~CSimulatorStream()
{
    Detach(); // the descriptor is the real stream's
    delete m_sim;
}

// The handle is read once, here, so a stream that later changes its descriptor has to be set
// again.
void CSimulatorStream::SetRealSocket(CSockStream* stream)
{
    m_sim->real = stream;
    m_fd = stream != nullptr ? stream->GetHandle() : -1;
}

// A unit is 2^20 bits: 8 gives 8388608 bits, which is 1048576 bytes per window.
int CSimulatorStream::SetBandWidth(unsigned mbit)
{
    // Mbit/s as bytes per second, in 64 bits: no rate wraps.
    m_sim->limit = (static_cast<std::uint64_t>(mbit) << 20) >> 3;
    return 0;
}

int CSimulatorStream::Send(const char* buf, unsigned len)
{
    const std::uint64_t now = Bedrock::CTime::getCurrentMilliSecond();
    // A window ends only when a call comes more than 1000 ms after its start; room left over is
    // not carried into the next.
    if (now - m_sim->windowStart > kWindowMs) {
        m_sim->windowStart = now;
        m_sim->sent = 0;
    }
    if (m_sim->sent >= m_sim->limit)
        return 0;
    const std::uint64_t room = m_sim->limit - m_sim->sent;
    if (len > room)
        len = static_cast<unsigned>(room);
    // With no real stream the bytes count as sent.
    const int result = m_sim->real != nullptr ? m_sim->real->Send(buf, len) : static_cast<int>(len);
    if (result > 0)
        m_sim->sent += static_cast<std::uint64_t>(result);
    return result;
}

int CSimulatorStream::WriteV(const iovec* vec, int count)
{
    if (vec == nullptr)
        return -1;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const int result = Send(vec[i].iov_base, vec[i].iov_len);
        if (result < 0)
            sum = result;
        else
            sum += result;
        // Stops at a buffer that was not taken whole, since sending the next one would leave a gap
        // in the data.
        if (result < static_cast<int>(vec[i].iov_len))
            break;
    }
    return sum;
}

} // namespace Wirecraft
} // namespace Varnak
