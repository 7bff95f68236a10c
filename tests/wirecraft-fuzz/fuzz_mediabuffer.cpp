// The media buffer and its senders driven by a script read from the input:
// puts (marks, level words, channels), senders joining and leaving, channel
// masks, short writes on socket pairs with small buffers, other data and
// tail packets. Every packet must be released exactly once.

#include <wirecraft/MediaBuffer.h>
#include <wirecraft/NetThread.h>
#include <wirecraft/SockStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace Varnak::Wirecraft;

namespace {

// Packets constructed and not yet released. It lives across inputs, so each input has to bring it
// back to zero.
int g_livePackets = 0;

class Packet : public CMediaPacket {
public:
    // The extra byte gives a packet of length 0 a real buffer too.
    explicit Packet(std::size_t size) : m_data(size + 1, 'p') { ++g_livePackets; }
    void Release() override
    {
        if (m_released)
            __builtin_trap();
        m_released = true;
        --g_livePackets;
        delete this;
    }
    char* GetBuffer() override { return m_data.data(); }

private:
    std::vector<char> m_data;
    bool m_released = false;
};

// Reads the input as a script. Past its end every byte is 0, so a step cut short still runs to
// completion with zeros for its missing values.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Four bytes, highest first: 00 00 01 02 gives 258 and FF FF FF FF gives -1. The shifting is
    // done unsigned, where no bit pattern can overflow.
    int Word()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return static_cast<int>(v);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A sender over one end of a socket pair whose other end the script drains.
struct Link {
    CMediaStreamSender* sender = nullptr;
    CSockStream stream;
    // -1 once the script has closed this end; Drain and the cleanup then leave it alone.
    int peer = -1;
    bool joined = false;
};

// The fuzzer calls the entry point many times in one process, so the pool is created on the first
// call only and its result kept. If that failed, every input returns at once.
bool Started()
{
    static const bool started = CNetThread::CreateThreadPool(2, false) == 0;
    return started;
}

// Takes up to `most` bytes so that the sender has room to write again. MSG_DONTWAIT keeps an empty
// socket from blocking the run; no data, a closed end and an error all stop the loop.
void Drain(Link& link, std::size_t most)
{
    char sink[4096];
    while (most > 0 && link.peer >= 0) {
        const ssize_t n = ::recv(link.peer, sink, most < sizeof sink ? most : sizeof sink, MSG_DONTWAIT);
        if (n <= 0)
            break;
        most -= static_cast<std::size_t>(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!Started())
        return 0;
    Script s(data, size);
    {
        // The inner scope destroys the buffer and the links before the packets are counted.
        CMediaBuffer buffer;
        Link links[3];
        for (Link& link : links) {
            link.sender = CMediaStreamSender::Create();
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
                return 0;
            // Packets reach 9690 bytes, so with a small send buffer a large one may go out only in
            // part until the script drains the peer.
            const int small = 4096;
            ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            link.stream.Attach(fds[0]);
            link.peer = fds[1];
        }
        // The cap bounds the time a long input can take. A step uses at least two bytes, one for
        // the link and one for the action.
        for (int steps = 0; s.More() && steps < 2000; ++steps) {
            Link& link = links[s.Byte() % 3];
            switch (s.Byte() % 14) {
            case 0:
            case 1:
            case 2: {
                // Between 0 and 255 * 37 + 255 = 9690 bytes.
                const std::size_t len = s.Byte() * 37u + s.Byte();
                const int mark = s.Byte() % 3 == 0 ? 0 : 1;
                const int level = s.Word();
                auto* packet = new Packet(len);
                if (buffer.Put(packet, static_cast<int>(len), mark, level) != 0)
                    packet->Release(); // refused: still ours
                break;
            }
            case 3:
                // `joined` keeps a sender from being added twice or removed without having been
                // added.
                if (!link.joined) {
                    // An even byte skips the attach, so senders also join without a stream.
                    if (s.Byte() & 1)
                        link.sender->Attach(&link.stream);
                    buffer.AddSender(link.sender);
                    link.joined = true;
                }
                break;
            case 4:
                if (link.joined) {
                    buffer.DelSender(link.sender);
                    link.joined = false;
                }
                break;
            case 5:
                // The signed byte makes negative channels possible too, from -9 to 9: byte 200 is
                // -56, which leaves -6.
                link.sender->SetSendChannel(static_cast<int>(static_cast<std::int8_t>(s.Byte())) % 10);
                break;
            case 6:
                link.sender->DisableSendChannel(static_cast<int>(static_cast<std::int8_t>(s.Byte())) % 10);
                break;
            case 7:
                Drain(link, s.Byte() * 64u);
                break;
            case 8: {
                // Room for the largest length the script can ask for, 765 bytes.
                char other[3 * 255];
                const int len = s.Byte() * 3;
                for (int i = 0; i < len; ++i)
                    other[i] = static_cast<char>(i);
                link.sender->SendOtherData(other, len);
                break;
            }
            case 9: {
                // From 1 to 10201 bytes; the added one keeps the vector from being empty.
                std::vector<char> tail(s.Byte() * 40u + 1);
                link.sender->GetTailPacket(tail.data(), static_cast<int>(tail.size()));
                break;
            }
            case 10:
                buffer.do_send();
                break;
            case 11: {
                // Unlike after Put, nothing is released here, so the buffer has to release this
                // packet whatever comes of the call, or the final count is off.
                auto* info = new Packet(4);
                buffer.PutFrameInfo(info, s.Word());
                break;
            }
            case 12:
                // Closes in one of eight byte values. An end already closed reads no byte from the
                // script.
                if (link.peer >= 0 && s.Byte() % 8 == 0) {
                    ::close(link.peer); // the next writes fail
                    link.peer = -1;
                }
                break;
            default:
                buffer.GetBufferNum();
                buffer.GetBufferSize();
                break;
            }
        }
        // Joined senders leave the buffer while their streams are still open; only after Clear()
        // are the senders detached and closed, then the streams and the peers.
        for (Link& link : links)
            if (link.joined)
                buffer.DelSender(link.sender);
        buffer.Clear();
        for (Link& link : links) {
            link.sender->Detach();
            link.sender->Close();
            link.stream.Close();
            if (link.peer >= 0)
                ::close(link.peer);
        }
    }
    // A packet that was never released leaves the count above zero, and the trap makes the fuzzer
    // report this input.
    if (g_livePackets != 0)
        __builtin_trap();
    return 0;
}
