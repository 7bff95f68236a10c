// The media buffer and its senders over socket pairs: joining at a key
// frame, the slower sender deciding what is freed, expiry by age, channel
// masks, other data, the tail packet, the send time-out and refused input.

#include "ToolSupport.h"

#include <wirecraft/MediaBuffer.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace WirecraftToolsTest;

// A sender on one end of a socket pair; the test reads the other end.
struct Peer {
    // fds[0] goes to the stream and fds[1] stays with the test. A positive sendBuffer shrinks the
    // kernel's send buffer, so that a peer nobody reads blocks after few bytes.
    explicit Peer(int sendBuffer = 0)
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        if (sendBuffer > 0)
            ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        stream.Attach(fds[0]);
        fd = fds[1];
        sender = CMediaStreamSender::Create();
        sender->Attach(&stream);
    }
    ~Peer()
    {
        // The sender lets go of the stream before the stream is closed. fd is -1 when a test has
        // already closed it, which keeps it from being closed twice.
        sender->Detach();
        sender->Close();
        stream.Close();
        if (fd >= 0)
            ::close(fd);
    }
    // Everything the peer can read now.
    std::string Read()
    {
        std::string out;
        char chunk[65536];
        ssize_t n;
        // MSG_DONTWAIT ends the loop as soon as the socket is empty. Tests read right after a Put,
        // so they rely on the Put having written before it returns.
        while ((n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
            out.append(chunk, static_cast<std::size_t>(n));
        return out;
    }

    CSockStream stream;
    int fd = -1;
    CMediaStreamSender* sender = nullptr;
};

class Media : public Reactor {
protected:
    void SetUp() override
    {
        Reactor::SetUp();
        g_livePackets = 0;
        owner = std::make_unique<MessageOwner>();
    }
    void TearDown() override
    {
        // The buffers and peers are locals of the test body and are gone by now, so a count above
        // 0 is a leaked packet.
        EXPECT_EQ(g_livePackets.load(), 0) << "every packet is released once";
        EXPECT_TRUE(owner->Finish());
        owner.reset();
        Reactor::TearDown();
    }
    // One frame of one packet; `fill` tells frames apart on the wire.
    static int PutFrame(CMediaBuffer& buffer, std::size_t size, char fill, int channel, int level)
    {
        auto* packet = new Packet(size, fill);
        // The 1 marks the packet as the last of its frame; the first test also passes 0 to leave a
        // frame open. Once Put returns 0, releasing the packet is up to the buffer.
        const int result = buffer.Put(packet, static_cast<int>(size), 1, MediaLevelWord(channel, level));
        if (result != 0)
            packet->Release(); // refused: still ours
        return result;
    }
    std::unique_ptr<MessageOwner> owner;
};

TEST_F(Media, ANewSenderStartsAtAKeyFrameOfItsChannel)
{
    CMediaBuffer buffer;
    Peer first, late;
    buffer.AddSender(first.sender);
    ASSERT_EQ(PutFrame(buffer, 100, 'A', 0, 1), 0); // the channel's lowest level is 1
    ASSERT_EQ(buffer.Put(new Packet(50, 'B'), 50, 0, MediaLevelWord(0, 5)), 0);
    // Joining in the middle of the B frame: late must get neither its second half nor the C frame,
    // both of level 5, and starts with K, the next frame at the channel's lowest level.
    buffer.AddSender(late.sender); // the current frame has level 5
    ASSERT_EQ(buffer.Put(new Packet(50, 'B'), 50, 1, MediaLevelWord(0, 5)), 0);
    ASSERT_EQ(PutFrame(buffer, 30, 'C', 0, 5), 0);
    ASSERT_EQ(PutFrame(buffer, 70, 'K', 0, 1), 0);
    ASSERT_EQ(PutFrame(buffer, 20, 'D', 0, 5), 0);
    EXPECT_EQ(first.Read(), std::string(100, 'A') + std::string(100, 'B') + std::string(30, 'C') +
                                std::string(70, 'K') + std::string(20, 'D'));
    EXPECT_EQ(late.Read(), std::string(70, 'K') + std::string(20, 'D'));
    buffer.DelSender(first.sender);
    buffer.DelSender(late.sender);
}

TEST_F(Media, TheSlowerSenderDecidesWhatIsFreedUntilItFails)
{
    CMediaBuffer buffer;
    Peer fast, slow(4096);
    buffer.AddSender(fast.sender);
    buffer.AddSender(slow.sender);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(PutFrame(buffer, 40000, static_cast<char>('a' + i), 0, 1), 0);
    fast.Read();
    // Eight frames make 320000 bytes. The slow socket takes little of them, so at most the first
    // frame can have been freed and at least 280000 bytes stay, although fast has read on.
    EXPECT_GE(buffer.GetBufferSize(), 7u * 40000) << "the slow one holds the frames";
    ::close(slow.fd); // its next write fails: the buffer drops it
    slow.fd = -1;
    // Each Put drives the senders again: the write to slow fails, and fast gets more of its
    // backlog as Read makes room. The loop stops early once the old frames are gone.
    for (int i = 0; i < 3 && buffer.GetBufferSize() > 40000; ++i) {
        ASSERT_EQ(PutFrame(buffer, 1000, 'z', 0, 1), 0);
        fast.Read();
    }
    EXPECT_LE(buffer.GetBufferSize(), 40000u) << "the fast one alone decides";
    buffer.DelSender(fast.sender);
    EXPECT_EQ(buffer.GetBufferSize(), 0u) << "without senders complete frames go";
}

struct ExpiryCase {
    int level;
    int remarks; // puts after which an unsent complete frame of that level is gone
};

void PrintTo(const ExpiryCase& c, std::ostream* os)
{
    *os << "level " << c.level;
}

class Expiry : public Media, public testing::WithParamInterface<ExpiryCase> {};

// With level 10 and 11 puts: X is put 1, nine fillers follow, and the size is held + 1009. The
// next filler is put 11, X goes, and held + 10 remains. The fillers have level 1, which lasts 100
// puts, so none of them expires meanwhile.
TEST_P(Expiry, AnUnsentFrameExpiresByItsLevel)
{
    const ExpiryCase& c = GetParam();
    CMediaBuffer buffer;
    Peer stuck(4096); // never read: it stays on the first frame
    buffer.AddSender(stuck.sender);
    ASSERT_EQ(PutFrame(buffer, 200000, 'S', 0, 1), 0);
    const std::uint64_t held = buffer.GetBufferSize();
    ASSERT_EQ(PutFrame(buffer, 1000, 'X', 1, c.level), 0); // remark 1
    for (int i = 2; i < c.remarks; ++i)
        ASSERT_EQ(PutFrame(buffer, 1, 'f', 2, 1), 0);
    EXPECT_EQ(buffer.GetBufferSize(), held + 1000 + (c.remarks - 2)) << "still there after " << c.remarks - 1;
    ASSERT_EQ(PutFrame(buffer, 1, 'f', 2, 1), 0);
    EXPECT_EQ(buffer.GetBufferSize(), held + (c.remarks - 1)) << "gone after " << c.remarks;
    buffer.DelSender(stuck.sender);
}

INSTANTIATE_TEST_SUITE_P(Levels, Expiry, testing::Values(ExpiryCase{10, 11}, ExpiryCase{5, 61}, ExpiryCase{1, 101}));

TEST_F(Media, ChannelMasksAndOtherData)
{
    CMediaBuffer buffer;
    Peer two;
    two.sender->SetSendChannel(2);
    // Refused channels leave the mask alone, so frame a on channel 0 is still held back while b on
    // channel 2 gets through.
    two.sender->SetSendChannel(8);      // refused
    two.sender->DisableSendChannel(-1); // refused
    buffer.AddSender(two.sender);
    ASSERT_EQ(PutFrame(buffer, 10, 'a', 0, 1), 0);
    ASSERT_EQ(PutFrame(buffer, 10, 'b', 2, 1), 0);
    EXPECT_EQ(two.Read(), std::string(10, 'b'));
    two.sender->SetSendChannel(-1);
    const std::string other(4000, 'o');
    two.sender->SendOtherData(other.data(), 4000);
    // 4000 + 200 exceeds 4096, so this piece is dropped whole, while the 4000 bytes before it
    // still go out ahead of the next frame.
    two.sender->SendOtherData(other.data(), 200); // beyond 4096 in all: dropped
    ASSERT_EQ(PutFrame(buffer, 10, 'c', 0, 1), 0);
    EXPECT_EQ(two.Read(), other + std::string(10, 'c'));
    EXPECT_EQ(PutFrame(buffer, 10, 'x', 9, 1), -1) << "channels are 0 to 7";
    buffer.DelSender(two.sender);
}

TEST_F(Media, TheTailPacketAndTheSendTimeout)
{
    CMediaBuffer buffer;
    Peer stuck(4096);
    stuck.sender->WaitException(owner->GetID());
    stuck.sender->SetSendTimeout(1); // one time unit: a millisecond in the tests
    buffer.AddSender(stuck.sender);
    ASSERT_EQ(PutFrame(buffer, 300000, 'T', 0, 1), 0);
    char small[16];
    EXPECT_EQ(stuck.sender->GetTailPacket(small, sizeof small), -1) << "too small: nothing changes";
    // The socket is full and nobody reads, so do_send is called by hand to let the time-out be
    // noticed; 500 rounds of 2 ms give it about a second.
    for (int i = 0; i < 500 && owner->Count(MSG_STREAM_EXCEPTION) == 0; ++i) {
        buffer.do_send();
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_TRUE(owner->WaitFor(MSG_STREAM_EXCEPTION));
    const std::string sent = stuck.Read();
    ASSERT_GT(sent.size(), 0u);
    ASSERT_LT(sent.size(), 300000u);
    std::string tail(300000, '\0');
    // What the peer got and the tail add up to the packet: if 8000 bytes arrived, the tail is
    // 292000. Handing it out ends the packet, so the next call gives 0.
    EXPECT_EQ(stuck.sender->GetTailPacket(&tail[0], 300000), static_cast<int>(300000 - sent.size()));
    EXPECT_EQ(stuck.sender->GetTailPacket(&tail[0], 300000), 0) << "no longer inside a packet";
    EXPECT_TRUE(owner->NoMore(MSG_STREAM_EXCEPTION, 1)) << "told once";
    buffer.DelSender(stuck.sender);
}

// A DTLS socket is not a kind a media sender serves.
class DtlsKind : public CSock {
public:
    DtlsKind() : CSock(-1, SOCKTYPE_SSL_DGRAM) {}
};

TEST_F(Media, ASenderWithoutSocketIsDropped)
{
    CMediaBuffer buffer;
    CMediaStreamSender* bare = CMediaStreamSender::Create();
    DtlsKind dtls;
    // The refused Attach leaves bare without a socket. The buffer drops it on the first Put, and
    // with no sender left the complete frame is freed too.
    EXPECT_EQ(bare->Attach(&dtls), -1);
    buffer.AddSender(bare);
    ASSERT_EQ(PutFrame(buffer, 10, 'a', 0, 1), 0);
    EXPECT_EQ(buffer.GetBufferSize(), 0u) << "dropped at once, and with it the frames";
    buffer.DelSender(bare);
    bare->Close();
}

struct ProcCall {
    CMediaPacket* packet;
    int value;
    int bytes;
};
// Global because the send procedure is a plain function with no argument for a context; the test
// clears it first.
std::vector<ProcCall> g_procCalls;

void RecordProc(CMediaPacket* packet, int value, int bytes)
{
    g_procCalls.push_back({packet, value, bytes});
}

TEST_F(Media, TheSendProcedureHearsOfEachFrameSentUntilDetached)
{
    g_procCalls.clear();
    CMediaBuffer buffer;
    Peer peer;
    ASSERT_TRUE(peer.sender->AttachSendProc(&RecordProc));
    buffer.AddSender(peer.sender);
    auto* info = new Packet(4, 'i');
    ASSERT_EQ(buffer.PutFrameInfo(info, 7), 0);
    ASSERT_EQ(PutFrame(buffer, 100, 'A', 0, 1), 0);
    ASSERT_EQ(PutFrame(buffer, 30, 'B', 0, 1), 0);
    EXPECT_EQ(peer.Read(), std::string(100, 'A') + std::string(30, 'B'));
    ASSERT_EQ(g_procCalls.size(), 2u) << "once per frame sent";
    // Only the pointer is compared, since the buffer owns the packet by now and may have released
    // it.
    EXPECT_EQ(g_procCalls[0].packet, info);
    EXPECT_EQ(g_procCalls[0].value, 7);
    EXPECT_EQ(g_procCalls[0].bytes, 100);
    EXPECT_EQ(g_procCalls[1].bytes, 30);
    ASSERT_TRUE(peer.sender->DetachSendProc());
    ASSERT_EQ(PutFrame(buffer, 20, 'C', 0, 1), 0);
    EXPECT_EQ(peer.Read(), std::string(20, 'C'));
    EXPECT_EQ(g_procCalls.size(), 2u) << "a detached procedure is not called";
    buffer.DelSender(peer.sender);
}

} // namespace
