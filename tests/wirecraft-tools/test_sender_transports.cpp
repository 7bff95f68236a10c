// The senders over the other transports they serve: the stream sender and the
// media sender through a TLS stream connected to our own acceptor, and the
// media sender through a connected datagram socket, all on loopback.

#include "TlsTestSupport.h"
#include "ToolSupport.h"

#include <wirecraft/MediaBuffer.h>
#include <wirecraft/SockAddr.h>
#include <wirecraft/SockDgram.h>
#include <wirecraft/StreamSender.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WirecraftToolsTest;

std::string TransportBytes(std::size_t size, unsigned seed)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 13 + seed * 101 + i / 509) & 0xff);
    return out;
}

// Reads `size` bytes from a TLS stream, or what came before the peer closed
// or ten seconds passed; `progress` follows the count.
std::string ReadTls(CSslStream& stream, std::size_t size, std::atomic<std::size_t>* progress = nullptr)
{
    std::string out;
    char chunk[65536];
    for (int idle = 0; out.size() < size && idle < 1000;) {
        const int received =
            stream.Recv_n(chunk, static_cast<unsigned>(std::min(sizeof chunk, size - out.size())), 10000);
        if (received < 0)
            break;
        idle = received == 0 ? idle + 1 : 0;
        out.append(chunk, static_cast<std::size_t>(received));
        if (progress != nullptr)
            *progress = out.size();
    }
    return out;
}

// A TLS stream connected to our acceptor: the sending side `client`, made
// non-blocking with a small socket send buffer so that writes stall inside
// TLS records, and the reading side `accepted`.
class TlsLink : public Reactor {
protected:
    void SetUp() override
    {
        Reactor::SetUp();
        ASSERT_GT(server.port, 0);
        ASSERT_TRUE(server.Connect(client, accepted));
        client.SetBlockOpt(false);
        const int small = 4096;
        ::setsockopt(client.GetHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        owner = std::make_unique<MessageOwner>();
    }
    void TearDown() override
    {
        EXPECT_TRUE(owner->Finish());
        owner.reset();
        client.Close();
        accepted.Close();
        Reactor::TearDown();
    }

    TlsServer server;
    CSslStream client, accepted;
    std::unique_ptr<MessageOwner> owner;
};

struct StreamCase {
    const char* name;
    std::size_t chunk;     // bytes per Put
    bool readWhilePutting; // else the peer reads only once the queue is full
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class TlsStreamSender : public TlsLink, public testing::WithParamInterface<StreamCase> {};

TEST_P(TlsStreamSender, EverythingPutArrivesWholeAndInOrder)
{
    const StreamCase& c = GetParam();
    CStreamSender* sender = CStreamSender::Create();
    sender->WaitException(owner->GetID());
    ASSERT_EQ(sender->Attach(sender, &client), 0);
    std::string sent, received;
    std::thread reader;
    const std::size_t total = 3u << 20;
    const auto startReader = [&] {
        if (!reader.joinable())
            reader = std::thread([&] { received = ReadTls(accepted, total); });
    };
    if (c.readWhilePutting)
        startReader();
    for (unsigned seed = 1; sent.size() < total; ++seed) {
        const std::string chunk = TransportBytes(std::min(c.chunk, total - sent.size()), seed);
        int refused = 0;
        while (sender->Put(chunk.data(), static_cast<unsigned>(chunk.size())) != 0 && refused < 2000) {
            ASSERT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0) << "after " << sent.size() << " bytes";
            startReader(); // the queue is full: the peer starts reading
            ++refused;
            std::this_thread::sleep_for(milliseconds(5));
        }
        ASSERT_LT(refused, 2000) << "the queue drains";
        sent += chunk;
    }
    sender->WaitSendFinish(owner->GetID());
    startReader();
    reader.join();
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "bytes arrive whole and in order";
    EXPECT_TRUE(owner->WaitFor(MSG_SEND_FINISHED));
    EXPECT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0);
    sender->Detach();
    sender->Close();
}

INSTANTIATE_TEST_SUITE_P(Loopback, TlsStreamSender,
                         testing::Values(StreamCase{"queue_fills_then_drains", 100000, false},
                                         StreamCase{"odd_chunks_read_at_once", 7777, true},
                                         StreamCase{"records_larger_than_blocks", 70001, true}),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// A frame of media: the packets' sizes, each packet filled with its own byte.
struct Frame {
    std::vector<std::size_t> packets;
    char first; // fill of the first packet, the next ones count up from it
    std::string TransportBytes() const
    {
        std::string out;
        for (std::size_t i = 0; i < packets.size(); ++i)
            out.append(packets[i], static_cast<char>(first + i));
        return out;
    }
};

// Puts `frame` on channel 0 at level 1 (every frame a key frame).
void PutFrame(CMediaBuffer& buffer, const Frame& frame)
{
    for (std::size_t i = 0; i < frame.packets.size(); ++i) {
        const int size = static_cast<int>(frame.packets[i]);
        ASSERT_EQ(buffer.Put(new Packet(frame.packets[i], static_cast<char>(frame.first + i)), size,
                             i + 1 == frame.packets.size() ? 1 : 0, MediaLevelWord(0, 1)),
                  0);
    }
}

// Frames of one to five packets of uneven sizes, `count` of them, with up to
// `largest` bytes in a packet.
std::vector<Frame> Frames(int count, std::size_t largest)
{
    std::vector<Frame> frames;
    for (int f = 0; f < count; ++f) {
        Frame frame{{}, static_cast<char>('A' + (f * 7) % 40)};
        const int packets = 1 + f % 5;
        for (int p = 0; p < packets; ++p)
            frame.packets.push_back(1 + (static_cast<std::size_t>(f) * 7919 + static_cast<std::size_t>(p) * 104729) %
                                            largest);
        frames.push_back(frame);
    }
    return frames;
}

class TlsMediaSender : public TlsLink {
protected:
    void SetUp() override
    {
        TlsLink::SetUp();
        g_livePackets = 0;
    }
    void TearDown() override
    {
        EXPECT_EQ(g_livePackets.load(), 0) << "every packet is released once";
        TlsLink::TearDown();
    }
};

// Reads a TLS stream until what came ends with `end`, or the peer closed, or
// nothing came for ten seconds; `done` is set at the end.
std::string ReadTlsThrough(CSslStream& stream, const std::string& end, std::atomic<bool>& done)
{
    std::string out;
    char chunk[65536];
    for (int idle = 0; idle < 1000;) {
        const int received = stream.Recv_n(chunk, sizeof chunk, 10000);
        if (received < 0)
            break;
        idle = received == 0 ? idle + 1 : 0;
        out.append(chunk, static_cast<std::size_t>(received));
        if (out.size() >= end.size() && out.compare(out.size() - end.size(), end.size(), end) == 0)
            break;
    }
    done = true;
    return out;
}

// How many of `frames` `stream` holds, each whole and in order with none cut
// or mixed; -1 when it holds anything else.
int WholeFramesInOrder(const std::string& stream, const std::vector<Frame>& frames)
{
    std::size_t at = 0;
    int kept = 0;
    for (const Frame& frame : frames) {
        const std::string bytes = frame.TransportBytes();
        if (stream.compare(at, bytes.size(), bytes) == 0) {
            at += bytes.size();
            ++kept;
        }
    }
    return at == stream.size() ? kept : -1;
}

struct Pace {
    const char* name;
    int ahead; // complete frames the producer lets wait behind the one being sent
};

void PrintTo(const Pace& c, std::ostream* os)
{
    *os << c.name;
}

class TlsMediaSenderPaced : public TlsMediaSender, public testing::WithParamInterface<Pace> {};

// The peer reads while frames are put; what a stalled write leaves is sent on
// by the process's auto-send timer. A frame waiting behind others ages with
// every tick and, on a slow run, expires whole by design; one the sender
// takes at once never does. An end frame, put once the buffer is empty, tells
// the peer that everything has come.
TEST_P(TlsMediaSenderPaced, EveryFramesPacketsArriveWholeAndInOrder)
{
    const Pace& pace = GetParam();
    const std::vector<Frame> frames = Frames(60, 40000);
    const Frame end{{1000}, '~'};
    CMediaBuffer buffer;
    CMediaStreamSender* sender = CMediaStreamSender::Create();
    sender->WaitException(owner->GetID());
    ASSERT_EQ(sender->Attach(&client), 0);
    buffer.AddSender(sender);
    buffer.EnableAutoSend(10);
    std::string received;
    std::atomic<bool> readerDone{false};
    std::thread reader([&] { received = ReadTlsThrough(accepted, end.TransportBytes(), readerDone); });
    // Waits for the buffer's own state, however slow the run; the reader's
    // idle bound ends the wait when nothing moves any more.
    const auto waitFor = [&](const std::function<bool()>& ready) {
        while (!ready() && !readerDone)
            std::this_thread::sleep_for(milliseconds(1));
    };
    const auto drained = [&] { return buffer.GetBufferSize() == 0; };
    for (const Frame& frame : frames) {
        if (pace.ahead == 0)
            waitFor(drained);
        else
            waitFor([&] { return buffer.GetBufferNum() <= pace.ahead; });
        PutFrame(buffer, frame);
    }
    waitFor(drained);
    PutFrame(buffer, end);
    reader.join();
    buffer.DisableAutoSend();
    const std::string endBytes = end.TransportBytes();
    ASSERT_GE(received.size(), endBytes.size());
    EXPECT_EQ(received.substr(received.size() - endBytes.size()), endBytes) << "the end frame arrives";
    received.resize(received.size() - endBytes.size());
    const int kept = WholeFramesInOrder(received, frames);
    EXPECT_GE(kept, 0) << "frames arrive whole and in order";
    if (pace.ahead == 0) {
        EXPECT_EQ(kept, static_cast<int>(frames.size())) << "a frame taken at once never expires";
    }
    EXPECT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0);
    buffer.DelSender(sender);
    sender->Detach();
    sender->Close();
}

INSTANTIATE_TEST_SUITE_P(Loopback, TlsMediaSenderPaced,
                         testing::Values(Pace{"one_frame_at_a_time", 0}, Pace{"two_frames_waiting", 2}),
                         [](const testing::TestParamInfo<Pace>& info) { return std::string(info.param.name); });

// Frames of one TLS record each: every stall falls at a frame's start, where
// TLS already holds the frame's record. Other data given then goes after it.
TEST_F(TlsMediaSender, OtherDataGivenDuringAStallDoesNotCutIntoTheHeldRecord)
{
    constexpr std::size_t kRecord = 16384;
    std::vector<Frame> frames;
    for (int f = 0; f < 40; ++f)
        frames.push_back(Frame{{kRecord}, static_cast<char>('A' + f)});
    CMediaBuffer buffer;
    CMediaStreamSender* sender = CMediaStreamSender::Create();
    sender->WaitException(owner->GetID());
    ASSERT_EQ(sender->Attach(&client), 0);
    buffer.AddSender(sender);
    for (const Frame& frame : frames) // the peer reads nothing yet: the socket fills
        PutFrame(buffer, frame);
    ASSERT_GT(buffer.GetBufferSize(), 0u) << "the sender stalled";
    const std::string other = "caption: wall 3\n";
    sender->SendOtherData(other.data(), static_cast<int>(other.size()));
    std::string frameBytes;
    for (const Frame& frame : frames)
        frameBytes += frame.TransportBytes();
    std::string received;
    std::thread reader([&] { received = ReadTls(accepted, frameBytes.size() + other.size()); });
    buffer.EnableAutoSend(10);
    reader.join();
    buffer.DisableAutoSend();
    EXPECT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0);
    const std::size_t at = received.find(other);
    ASSERT_NE(at, std::string::npos) << "the other data arrives whole";
    EXPECT_EQ(at % kRecord, 0u) << "between two frames";
    EXPECT_TRUE(received.substr(0, at) + received.substr(at + other.size()) == frameBytes)
        << "every frame whole and in order";
    buffer.DelSender(sender);
    sender->Detach();
    sender->Close();
}

// A datagram socket connected to a receiving one on 127.0.0.1: each frame
// goes out as one datagram of its packets.
class DatagramMediaSender : public Reactor {
protected:
    void SetUp() override
    {
        Reactor::SetUp();
        g_livePackets = 0;
        owner = std::make_unique<MessageOwner>();
        CSockAddrIPv4 loopback("127.0.0.1", 0);
        ASSERT_EQ(receiver.Open(&loopback), 0);
        ASSERT_EQ(socket.Open(&loopback), 0);
        CSockAddrIPv4 target;
        ASSERT_EQ(receiver.GetLocalAddr(&target), 0);
        ASSERT_EQ(socket.SetRemote(&target), 0);
        const int roomy = 1 << 20;
        ::setsockopt(receiver.GetHandle(), SOL_SOCKET, SO_RCVBUF, &roomy, sizeof roomy);
    }
    void TearDown() override
    {
        EXPECT_EQ(g_livePackets.load(), 0) << "every packet is released once";
        EXPECT_TRUE(owner->Finish());
        owner.reset();
        socket.Close();
        receiver.Close();
        Reactor::TearDown();
    }
    // The next datagram (bounded wait), empty when none comes.
    std::string NextDatagram()
    {
        pollfd ready{receiver.GetHandle(), POLLIN, 0};
        if (::poll(&ready, 1, 5000) != 1)
            return {};
        std::string out(65536, '\0');
        const ssize_t n = ::recv(receiver.GetHandle(), &out[0], out.size(), 0);
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }

    CSockDgram receiver, socket;
    std::unique_ptr<MessageOwner> owner;
};

TEST_F(DatagramMediaSender, EachFrameArrivesAsOneDatagramOfItsPackets)
{
    const std::vector<Frame> frames = Frames(40, 3000);
    CMediaBuffer buffer;
    CMediaStreamSender* sender = CMediaStreamSender::Create();
    sender->WaitException(owner->GetID());
    ASSERT_EQ(sender->Attach(&socket), 0);
    buffer.AddSender(sender);
    for (const Frame& frame : frames)
        PutFrame(buffer, frame);
    for (std::size_t f = 0; f < frames.size(); ++f)
        EXPECT_EQ(NextDatagram(), frames[f].TransportBytes()) << "frame " << f;
    EXPECT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0);
    EXPECT_EQ(buffer.GetBufferSize(), 0u) << "sent frames are freed";
    buffer.DelSender(sender);
    sender->Detach();
    sender->Close();
}

// The auto-send tick may come while a frame's packets are being put: the
// frame still goes out once, whole, after its last packet, for a sender that
// is already sending and for one that joins at that tick.
TEST_F(DatagramMediaSender, ATickBetweenAFramesPacketsSendsNothingOfIt)
{
    const std::vector<Frame> frames = Frames(4, 3000);
    CMediaBuffer buffer;
    CMediaStreamSender* sender = CMediaStreamSender::Create();
    sender->WaitException(owner->GetID());
    ASSERT_EQ(sender->Attach(&socket), 0);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Frame& frame = frames[f];
        for (std::size_t i = 0; i < frame.packets.size(); ++i) {
            if (f == 1 && i == 0)
                buffer.AddSender(sender); // joins in the middle of the stream
            ASSERT_EQ(buffer.Put(new Packet(frame.packets[i], static_cast<char>(frame.first + i)),
                                 static_cast<int>(frame.packets[i]), i + 1 == frame.packets.size() ? 1 : 0,
                                 MediaLevelWord(0, 1)),
                      0);
            buffer.do_send(); // the tick
        }
    }
    for (std::size_t f = 1; f < frames.size(); ++f)
        EXPECT_EQ(NextDatagram(), frames[f].TransportBytes()) << "frame " << f;
    pollfd ready{receiver.GetHandle(), POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 0), 0) << "nothing more";
    EXPECT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0);
    buffer.DelSender(sender);
    sender->Detach();
    sender->Close();
}

} // namespace
