// What a handler's read leaves in its socket reaches it again without the
// peer sending more: a rest that did not fit, a peer's end behind its last
// data, data after an urgent mark (also to a handler watching exceptions),
// data that came while it ran, data after a time-out in which it read
// nothing, and TLS records that a read took only part of, whoever read them;
// but nothing reaches a handler for a TLS stream it closed.

#include "OneReadPerCall.h"
#include "Support.h"
#include "TlsTestSupport.h"

#include <atomic>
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

// Reads part of the first of two TLS records that came together, leaving the
// rest of it held in the connection, and closes its stream without removing
// it from the reactor: through the stream, or through its socket base, which
// knows nothing of TLS.
class ClosesAfterOneRead : public OwnedHandler {
public:
    explicit ClosesAfterOneRead(bool throughBase) : m_throughBase(throughBase) {}
    int handle_input(int) override
    {
        calls.Add();
        char buffer[64];
        stream.Recv(buffer, sizeof buffer);
        if (m_throughBase)
            static_cast<CSock&>(stream).Close();
        else
            stream.Close();
        return 0;
    }
    CSslStream stream;
    Counter calls;

private:
    bool m_throughBase;
};

class ClosedUnremoved : public Reactor, public testing::WithParamInterface<bool> {};

TEST_P(ClosedUnremoved, TheStreamIsNeverDispatchedAgain)
{
    TlsServer server;
    ASSERT_GT(server.port, 0);
    CSslStream client;
    ClosesAfterOneRead reader(GetParam());
    ASSERT_TRUE(server.Connect(client, reader.stream));
    const std::string record(300, 'r');
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(client.Send_n(record.data(), static_cast<unsigned>(record.size()), 3000000),
                  static_cast<int>(record.size()));
    ASSERT_TRUE(eventually([&] { return unacknowledged(client.GetHandle()) == 0; }));
    LogRecorder log;
    ASSERT_EQ(reader.RegisterSock(reader.stream, SOCK_MASK_READ, 0), 0);
    ASSERT_TRUE(reader.calls.WaitAtLeast(1));
    // A worker taking it again and again calls it within microseconds.
    EXPECT_FALSE(reader.calls.WaitAtLeast(2, milliseconds(300))) << reader.calls.Value() << " calls";
    EXPECT_LE(log.count("can not be watched again"), 1);
    EXPECT_TRUE(reader.Finish());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedUnremoved, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "closed_through_its_socket_base" : "closed_through_the_stream");
});

// Holds a worker in a message call until it is let go.
class Blocker : public OwnedHandler {
public:
    int handle_message(long, unsigned, long) override
    {
        entered.Add();
        release.WaitOpen();
        return 0;
    }
    Counter entered;
    Gate release;
};

// Reads 64 bytes of another handler's stream in a message call, once told to.
class MessageReader : public OwnedHandler {
public:
    explicit MessageReader(CSslStream& stream) : m_stream(stream) {}
    int handle_message(long, unsigned, long) override
    {
        entered.Add();
        go.WaitOpen();
        char buffer[64];
        read = m_stream.Recv(buffer, sizeof buffer);
        done.Add();
        return 0;
    }
    Counter entered;
    Gate go;
    Counter done;
    std::atomic<int> read{0};

private:
    CSslStream& m_stream;
};

class ReadOutside : public Reactor, public testing::WithParamInterface<bool> {};

// A 300-byte record comes while every worker is busy, and is read in part
// outside the registered handler's dispatch (by the owner's thread, or in
// another handler's call): the socket is empty again before any worker waits
// on it, so the kernel reports nothing; the 236 bytes held in the connection
// still reach the handler.
TEST_P(ReadOutside, InputLeftInTheConnectionReachesTheHandler)
{
    const bool inAnotherHandler = GetParam();
    constexpr unsigned kRecord = 300;
    constexpr int kRead = 64;
    TlsServer server;
    ASSERT_GT(server.port, 0);
    CSslStream client;
    OneReadPerCallOn<CSslStream> reader(64);
    ASSERT_TRUE(server.Connect(client, reader.stream));
    ASSERT_EQ(reader.Register(), 0);
    Blocker blocker;
    MessageReader outside(reader.stream);
    // Every worker of the fixture's pool.
    const int workers = threadsNamed("Wirecraft0");
    ASSERT_GT(workers, 1);
    const int blocked = inAnotherHandler ? workers - 1 : workers;
    for (int i = 0; i < blocked; ++i)
        blocker.Notify(blocker.GetID(), 1, 0);
    if (inAnotherHandler)
        outside.Notify(outside.GetID(), 1, 0);
    ASSERT_TRUE(blocker.entered.WaitAtLeast(blocked));
    if (inAnotherHandler) {
        ASSERT_TRUE(outside.entered.WaitAtLeast(1));
    }

    const std::string record(kRecord, 'r');
    ASSERT_EQ(client.Send_n(record.data(), kRecord, 3000000), static_cast<int>(kRecord));
    ASSERT_TRUE(eventually([&] { return unacknowledged(client.GetHandle()) == 0; }));
    if (inAnotherHandler) {
        outside.go.Open();
        ASSERT_TRUE(outside.done.WaitAtLeast(1));
        EXPECT_EQ(outside.read.load(), kRead);
    } else {
        char buffer[kRead];
        EXPECT_EQ(reader.stream.Recv(buffer, sizeof buffer), kRead);
    }
    EXPECT_EQ(queued(reader.stream.GetHandle()), 0) << "the whole record is in the connection";
    blocker.release.Open();

    EXPECT_TRUE(reader.bytes.WaitAtLeast(static_cast<int>(kRecord) - kRead, milliseconds(3000)))
        << reader.bytes.Value() << " of " << kRecord - kRead << " bytes";
    EXPECT_EQ(reader.text(), std::string(kRecord - kRead, 'r'));
    reader.Remove();
    EXPECT_TRUE(reader.Finish());
    EXPECT_TRUE(blocker.Finish());
    EXPECT_TRUE(outside.Finish());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOutside, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "in_another_handlers_call" : "by_the_owners_thread");
});

} // namespace
