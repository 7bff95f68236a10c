// What a handler's read leaves in its socket reaches it again without the
// peer sending more: a rest that did not fit, a peer's end behind its last
// data, data after an urgent mark (also to a handler watching exceptions),
// data that came while it ran, data after a time-out in which it read
// nothing, and TLS records that a read took only part of.

#include "OneReadPerCall.h"
#include "Support.h"
#include "TlsTestSupport.h"

#include <functional>
#include <memory>
#include <linux/sockios.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <vector>

using namespace WirecraftTest;

namespace {

class OneReadPerCall : public OneReadPerCallOn<CSockStream> {
public:
    OneReadPerCall(int fd, unsigned size) : OneReadPerCallOn(size) { stream.Attach(fd); }
};

int queued(int fd)
{
    int bytes = 0;
    return ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

// Bytes the sender has not yet seen acknowledged: 0 once the receiver has
// everything (counting stops at an urgent mark on the receiving side).
int unacknowledged(int fd)
{
    int bytes = 0;
    return ioctl(fd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

bool peerHasEnded(int fd)
{
    pollfd watch{fd, POLLRDHUP, 0};
    return poll(&watch, 1, 0) == 1 && (watch.revents & POLLRDHUP) != 0;
}

void writeAll(int fd, const std::string& text)
{
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

struct LeftCase {
    const char* name;
    unsigned readSize;
    std::function<void(int peer)> peerSends; // before the handler registers
    std::string expected;
    bool peerEnds;
    unsigned mask = SOCK_MASK_READ;
};

void PrintTo(const LeftCase& c, std::ostream* os)
{
    *os << c.name;
}

class LeftBehind : public Reactor, public testing::WithParamInterface<LeftCase> {};

// Everything has arrived before the first report, so the reactor hears of it
// once; the handler's first read returns short or full and leaves the rest.
TEST_P(LeftBehind, ReachesTheHandlerWithoutTheNextSend)
{
    const LeftCase& c = GetParam();
    auto [mine, peer] = tcpPair();
    ASSERT_GE(mine, 0);
    c.peerSends(peer);
    ASSERT_TRUE(eventually([&] { return unacknowledged(peer) == 0 && (!c.peerEnds || peerHasEnded(mine)); }));
    {
        OneReadPerCall reader(mine, c.readSize);
        ASSERT_EQ(reader.Register(0, c.mask), 0);
        EXPECT_TRUE(eventually([&] { return reader.text() == c.expected; })) << reader.text();
        EXPECT_EQ(reader.ended.WaitAtLeast(1, milliseconds(c.peerEnds ? 5000 : 100)), c.peerEnds);
        // Urgent data is reported while the reads have not passed its mark,
        // not over and over once they have.
        EXPECT_LE(reader.exceptions.Value(), (c.mask & SOCK_MASK_EXCEPT) != 0 ? 3 : 0);
        EXPECT_TRUE(reader.Finish());
    }
    close(peer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftBehind,
    testing::Values(LeftCase{"a_rest_that_did_not_fit", 512, [](int peer) { writeAll(peer, std::string(3000, 'a')); },
                             std::string(3000, 'a'), false},
                    LeftCase{"the_peers_end_behind_its_last_data", 512,
                             [](int peer) {
                                 writeAll(peer, "last words");
                                 shutdown(peer, SHUT_WR);
                             },
                             "last words", true},
                    LeftCase{"data_after_an_urgent_mark", 512,
                             [](int peer) {
                                 writeAll(peer, "abc");
                                 ASSERT_EQ(send(peer, "X", 1, MSG_OOB), 1);
                                 writeAll(peer, "def");
                             },
                             "abcdef", false},
                    LeftCase{"data_around_an_urgent_mark_with_exception_interest", 512,
                             [](int peer) {
                                 writeAll(peer, "abc");
                                 ASSERT_EQ(send(peer, "X", 1, MSG_OOB), 1);
                                 writeAll(peer, "def");
                             },
                             "abcdef", false, SOCK_MASK_READ | SOCK_MASK_EXCEPT}),
    [](const testing::TestParamInfo<LeftCase>& info) { return std::string(info.param.name); });

class Left : public Reactor {};

// The handler's read emptied the socket before more came; the reactor may
// hear of it while the handler still runs, and must not lose it.
TEST_F(Left, DataThatComesWhileTheHandlerRunsReachesItAfter)
{
    auto [mine, peer] = tcpPair();
    ASSERT_GE(mine, 0);
    {
        OneReadPerCall reader(mine, 512);
        reader.holdFirst = true;
        ASSERT_EQ(reader.Register(), 0);
        writeAll(peer, "first ");
        ASSERT_TRUE(reader.entered.WaitOpen());
        writeAll(peer, "second");
        // Long enough for the worker waiting on the sockets to hear of it
        // while the first call is still held.
        ASSERT_TRUE(eventually([&] { return queued(mine) == 6; }));
        std::this_thread::sleep_for(milliseconds(50));
        reader.release.Open();
        EXPECT_TRUE(eventually([&] { return reader.text() == "first second"; })) << reader.text();
        EXPECT_TRUE(reader.Finish());
    }
    close(peer);
}

// A time-out takes the socket out of the wait; a read in its handler that
// finds nothing must not leave it out.
TEST_F(Left, DataAfterATimeOutInWhichNothingWasReadReachesTheHandler)
{
    auto [mine, peer] = tcpPair();
    ASSERT_GE(mine, 0);
    {
        OneReadPerCall reader(mine, 512);
        ASSERT_EQ(reader.Register(30000), 0);
        ASSERT_TRUE(reader.timeouts.WaitAtLeast(1));
        writeAll(peer, "late");
        EXPECT_TRUE(eventually([&] { return reader.text() == "late"; })) << reader.text();
        EXPECT_TRUE(reader.Finish());
    }
    close(peer);
}

// A TLS record arrives whole and is decrypted at the first read: the rest of
// it waits inside the connection while the socket is empty, and must reach
// the handler as if the socket were still readable.
TEST_F(Left, TlsRecordsReadInSmallPiecesReachTheHandlerWhole)
{
    constexpr int kConnections = 4;
    constexpr int kRecords = 2;
    constexpr unsigned kRecord = 16384;
    TlsServer server;
    ASSERT_GT(server.port, 0);
    std::vector<std::unique_ptr<CSslStream>> clients;
    std::vector<std::unique_ptr<OneReadPerCallOn<CSslStream>>> readers;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<CSslStream>());
        readers.push_back(std::make_unique<OneReadPerCallOn<CSslStream>>(64));
        ASSERT_TRUE(server.Connect(*clients.back(), readers.back()->stream));
        ASSERT_EQ(readers.back()->Register(), 0);
    }
    const std::string record(kRecord, 'r');
    for (auto& client : clients)
        for (int r = 0; r < kRecords; ++r)
            ASSERT_EQ(client->Send_n(record.data(), kRecord, 3000000), static_cast<int>(kRecord));
    for (auto& reader : readers) {
        EXPECT_TRUE(reader->bytes.WaitAtLeast(kRecords * static_cast<int>(kRecord), milliseconds(10000)))
            << reader->bytes.Value() << " of " << kRecords * kRecord << " bytes";
        EXPECT_EQ(reader->ended.Value(), 0);
    }
    for (auto& reader : readers) {
        reader->Remove();
        EXPECT_TRUE(reader->Finish());
    }
}

// What a TLS connection keeps back after a read is its own: it reaches the
// handler whatever else read meanwhile and however the reader was paused.
struct HeldCase {
    const char* name;
    bool readsAnotherStream;     // each call also reads a second TLS stream of the handler's
    bool pausesAfterFirstRead;   // READ unregistered in the first call, registered again by the test's thread
    bool readsBeforeRegistering; // the test's thread reads first, then registers the connection
};

void PrintTo(const HeldCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldInputReader : public OneReadPerCallOn<CSslStream> {
public:
    explicit HeldInputReader(const HeldCase& c) : OneReadPerCallOn(64), m_case(c) {}
    int handle_input(int fd) override
    {
        const int result = OneReadPerCallOn::handle_input(fd);
        if (m_case.readsAnotherStream) {
            char byte;
            another.Recv(&byte, 1);
        }
        if (m_case.pausesAfterFirstRead && reads.Value() == 1) {
            UnregisterSock(stream, SOCK_MASK_READ);
            paused.Open();
        }
        return result;
    }
    CSslStream another;
    Gate paused;

private:
    const HeldCase& m_case;
};

class HeldInput : public Reactor, public testing::WithParamInterface<HeldCase> {};

// One 16 KiB record, whole in the socket before the first read takes it all
// into the connection; each call then reads 64 bytes of it.
TEST_P(HeldInput, ReachesTheHandlerWithoutTheSocketShowingIt)
{
    constexpr unsigned kRecord = 16384;
    constexpr unsigned kFirst = 64;
    const HeldCase& c = GetParam();
    TlsServer server;
    ASSERT_GT(server.port, 0);
    CSslStream client;
    CSslStream anotherClient;
    HeldInputReader reader(c);
    ASSERT_TRUE(server.Connect(client, reader.stream));
    if (c.readsAnotherStream) {
        ASSERT_TRUE(server.Connect(anotherClient, reader.another));
    }
    const std::string record(kRecord, 'r');
    ASSERT_EQ(client.Send_n(record.data(), kRecord, 3000000), static_cast<int>(kRecord));
    ASSERT_TRUE(eventually([&] { return unacknowledged(client.GetHandle()) == 0; }));
    int expected = static_cast<int>(kRecord);
    if (c.readsBeforeRegistering) {
        char first[kFirst];
        ASSERT_EQ(reader.stream.Recv_n(first, kFirst, 3000000), static_cast<int>(kFirst));
        expected -= static_cast<int>(kFirst);
    }
    ASSERT_EQ(reader.Register(), 0);
    if (c.pausesAfterFirstRead) {
        ASSERT_TRUE(reader.paused.WaitOpen());
        // Resumed once the paused call's dispatch has ended.
        std::this_thread::sleep_for(milliseconds(50));
        ASSERT_EQ(reader.Register(), 0);
    }
    EXPECT_TRUE(reader.bytes.WaitAtLeast(expected, milliseconds(5000)))
        << reader.bytes.Value() << " of " << expected << " bytes";
    EXPECT_EQ(reader.ended.Value(), 0);
    reader.Remove();
    EXPECT_TRUE(reader.Finish());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldInput,
                         testing::Values(HeldCase{"another_tls_stream_read_in_the_same_call", true, false, false},
                                         HeldCase{"reader_paused_and_resumed_from_another_thread", false, true, false},
                                         HeldCase{"input_read_before_the_connection_is_registered", false, false,
                                                  true}),
                         [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

} // namespace
