// The senders over the other transports they serve: the stream sender and the
// media sender through a TLS stream connected to our own acceptor, and the
// media sender through a connected datagram socket, all on loopback.

#include "TlsTestSupport.h"
#include "ToolSupport.h"

#include <wirecraft/MediaBuffer.h>
#include <wirecraft/SockDgram.h>
#include <wirecraft/StreamSender.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace WirecraftToolsTest;

std::string Bytes(std::size_t size, unsigned seed)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 13 + seed * 101 + i / 509) & 0xff);
    return out;
}

// Reads `size` bytes from a TLS stream, or what came before the peer closed
// or ten seconds passed.
std::string ReadTls(CSslStream& stream, std::size_t size)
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
        const std::string chunk = Bytes(std::min(c.chunk, total - sent.size()), seed);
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

} // namespace
