// The buffered stream sender over loopback TCP: direct sends, the queue and
// its limit, waiters for space and for the end of sending, buffer sizes,
// detach, socket failures and the kinds it refuses.

#include "ToolSupport.h"

#include <wirecraft/SimulatorStream.h>
#include <wirecraft/StreamSender.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using namespace WirecraftToolsTest;

constexpr unsigned kCapacity = 262144;

std::string Bytes(std::size_t size, unsigned seed)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 7 + seed + i / 251) & 0xff);
    return out;
}

// A connected loopback pair: `stream` is the sending side, `peer` the raw
// descriptor of the other end; and a sender that is its own socket owner.
class StreamSenderTest : public Reactor {
protected:
    void SetUp() override
    {
        Reactor::SetUp();
        const auto pair = tcpPair();
        ASSERT_GE(pair.first, 0);
        stream.Attach(pair.first);
        peer = pair.second;
        owner = std::make_unique<MessageOwner>();
        sender = CStreamSender::Create();
        sender->WaitException(owner->GetID());
    }
    void TearDown() override
    {
        if (sender != nullptr) {
            sender->Detach();
            sender->Close();
        }
        EXPECT_TRUE(owner->Finish());
        owner.reset();
        stream.Close();
        if (peer >= 0)
            ::close(peer);
        Reactor::TearDown();
    }
    // Reads exactly `size` bytes from the peer (blocking, bounded by a receive time-out).
    std::string ReadPeer(std::size_t size)
    {
        timeval limit{10, 0};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string out;
        char chunk[65536];
        while (out.size() < size) {
            const ssize_t n = ::recv(peer, chunk, std::min(sizeof chunk, size - out.size()), 0);
            if (n <= 0)
                break;
            out.append(chunk, static_cast<std::size_t>(n));
        }
        return out;
    }

    CSockStream stream;
    int peer = -1;
    std::unique_ptr<MessageOwner> owner;
    CStreamSender* sender = nullptr;
};

TEST_F(StreamSenderTest, EverythingPutArrivesInOrderAndTheFinishWaiterIsToldOnce)
{
    // A small send buffer and a peer that reads nothing yet: the socket
    // fills and the sender queues until it refuses.
    stream.SetSockSendBuf(4096);
    ASSERT_EQ(sender->Attach(sender, &stream), 0);
    std::string sent;
    bool refused = false;
    for (unsigned seed = 1; !refused && seed < 200; ++seed) {
        const std::string chunk = Bytes(100000, seed);
        refused = sender->Put(chunk.data(), static_cast<unsigned>(chunk.size())) != 0;
        if (!refused)
            sent += chunk;
    }
    ASSERT_TRUE(refused) << "the queue filled";
    EXPECT_EQ(owner->Count(MSG_SEND_FINISHED), 0);
    sender->WaitSendFinish(owner->GetID());
    sender->WaitSendFinish(owner->GetID());
    // A roomy buffer again, so that the queue drains quickly.
    stream.SetSockSendBuf(1 << 20);
    std::string received;
    std::thread reader([&] { received = ReadPeer(sent.size()); });
    reader.join();
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "bytes arrive whole and in order";
    ASSERT_TRUE(owner->WaitFor(MSG_SEND_FINISHED));
    EXPECT_TRUE(owner->NoMore(MSG_SEND_FINISHED, 1));
    EXPECT_EQ(owner->Count(MSG_STREAM_EXCEPTION), 0);
}

// A simulated stream of 1 Mbit/s takes 131072 bytes in its first second:
// what it does not take is queued, up to the sender's capacity.
TEST_F(StreamSenderTest, QueueLimitsAndBufferSizes)
{
    CSimulatorStream slow;
    slow.SetRealSocket(&stream);
    slow.SetBandWidth(1);
    ASSERT_EQ(sender->Attach(sender, &slow), 0);
    const std::string first = Bytes(101072, 1), second = Bytes(100000, 2);
    ASSERT_EQ(sender->Put(first.data(), 101072), 0);
    ASSERT_EQ(sender->Put(second.data(), 100000), 0); // 30000 sent, 70000 queued
    sender->WaitBufferSize(owner->GetID(), kCapacity - 70000);
    ASSERT_TRUE(owner->WaitFor(MSG_BUFFER_AVAILABLE));
    EXPECT_EQ(owner->LastInfo(MSG_BUFFER_AVAILABLE), static_cast<long>(kCapacity - 70000));
    const std::string big = Bytes(200000, 3);
    EXPECT_EQ(sender->Put(big.data(), 200000), -1) << "less free space than that";
    EXPECT_EQ(sender->Put(big.data(), 0), 0) << "nothing to send is accepted";

    EXPECT_EQ(sender->SetBufferSize(1), 0);
    EXPECT_EQ(sender->GetBufferSize(), 8u) << "70000 queued bytes do not fit one block";
    EXPECT_EQ(sender->SetBufferSize(16), 0);
    EXPECT_EQ(sender->GetBufferSize(), 16u);
    EXPECT_EQ(sender->SetBufferSize(4), 0);
    EXPECT_EQ(sender->GetBufferSize(), 4u);

    EXPECT_EQ(sender->Clear(), 0);
    EXPECT_EQ(sender->Detach(), &slow);
    EXPECT_EQ(sender->Put(first.data(), 10), -1) << "a detached socket is never used again";
    EXPECT_EQ(sender->Detach(), nullptr);
}

TEST_F(StreamSenderTest, AnEmptyQueueAnswersASpaceWaiterAtOnce)
{
    ASSERT_EQ(sender->Attach(sender, &stream), 0);
    sender->WaitBufferSize(owner->GetID(), 1000);
    ASSERT_TRUE(owner->WaitFor(MSG_BUFFER_AVAILABLE));
    EXPECT_EQ(owner->LastInfo(MSG_BUFFER_AVAILABLE), static_cast<long>(kCapacity));
    const std::string largest = Bytes(kCapacity, 4);
    EXPECT_EQ(sender->Put(largest.data(), kCapacity), 0);
    EXPECT_EQ(sender->Put(largest.data(), kCapacity + 1), -1);
    EXPECT_EQ(ReadPeer(kCapacity), largest);
}

TEST_F(StreamSenderTest, AClosedPeerReachesTheExceptionReceiver)
{
    ASSERT_EQ(sender->Attach(sender, &stream), 0);
    ::close(peer);
    peer = -1;
    const std::string chunk = Bytes(50000, 5);
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i) {
        failed = sender->Put(chunk.data(), static_cast<unsigned>(chunk.size())) != 0 &&
                 owner->messages[MSG_STREAM_EXCEPTION].WaitAtLeast(1, milliseconds(20));
        if (!failed)
            failed = owner->Count(MSG_STREAM_EXCEPTION) > 0;
    }
    EXPECT_TRUE(failed);
    EXPECT_GE(owner->Count(MSG_STREAM_EXCEPTION), 1);
}

// A socket of a kind the sender cannot write (datagram, DTLS) is refused.
class OtherKind : public CSock {
public:
    explicit OtherKind(unsigned kind) : CSock(-1, kind) {}
};

TEST_F(StreamSenderTest, KindsItCannotServeAreRefused)
{
    OtherKind datagram(SOCKTYPE_DGRAM), dtls(SOCKTYPE_SSL_DGRAM), acceptor(SOCKTYPE_ACCEPTOR);
    EXPECT_EQ(sender->Attach(sender, &datagram), -1);
    EXPECT_EQ(sender->Attach(sender, &dtls), -1);
    EXPECT_EQ(sender->Attach(sender, &acceptor), -1);
    EXPECT_EQ(sender->Attach(sender, nullptr), -1);
    EXPECT_EQ(sender->Put("x", 1), -1) << "no socket";
    EXPECT_EQ(sender->Detach(), nullptr);
}

} // namespace
