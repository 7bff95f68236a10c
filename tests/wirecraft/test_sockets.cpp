/*
 * Drives the socket classes over real loopback TCP connections, and the bandwidth-limited
 * simulator stream both with and without a real stream behind it. Most connection tests start from
 * Loopback, whose constructor has no way to report a failure, so a test has to assert that
 * link.peer is valid before it uses the link. Tests that need bare descriptors take them from
 * tcpPair() and must close whatever they don't hand to a stream. LogRecorder has to be alive
 * before the call under test, since several checks count the exact text that call logs.
 */
#include "Support.h"

#include <wirecraft/SimulatorStream.h>
#include <wirecraft/SockAcceptor.h>
#include <wirecraft/SockAddr.h>

#include <bedrock/Time.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

using namespace WirecraftTest;
using Varnak::Bedrock::CTime;

namespace {

// A listener on a loopback address with a connected client and its accepted
// peer, all blocking unless asked otherwise.
struct Loopback {
    // Port 0 lets the system choose a free port, which GetLocalAddr then reads back for the
    // client. Connecting before accepting works on one thread because the kernel completes the
    // handshake in the listen queue. An early return leaves peer without a descriptor, and that is
    // the sign of failure the tests look at.
    explicit Loopback(bool ipv6 = false)
    {
        CSockAddrStorage local(ipv6 ? "::1" : "127.0.0.1", 0);
        listener.SetBlockOpt(true);
        if (listener.Open(local) != 0)
            return;
        CSockAddrStorage bound;
        listener.GetLocalAddr(&bound);
        // Without blocking mode Connect could answer 0 while the connection is still under way.
        client.SetBlockOpt(true);
        if (client.Connect(bound) != 0)
            return;
        peer.SetBlockOpt(true);
        listener.Accept(peer, nullptr);
    }
    CSockAcceptor listener;
    CSockStream client;
    CSockStream peer;
};

TEST(Sockets, CloseAndAttachKeepTheirDescriptorsStraight)
{
    CSockStream stream;
    EXPECT_EQ(stream.GetType(), static_cast<unsigned>(SOCKTYPE_STREAM));
    EXPECT_EQ(CSock().GetType(), static_cast<unsigned>(SOCKTYPE_UNKNOWN));
    EXPECT_EQ(stream.Close(), -1) << "nothing to close";
    auto [a, b] = tcpPair();
    ASSERT_EQ(stream.Attach(a), 0);
    EXPECT_FALSE(stream.GetBlockOpt());
    EXPECT_NE(fcntl(a, F_GETFL) & O_NONBLOCK, 0) << "attached sockets are non-blocking by default";
    // The stream already holds a, so b is refused and stays the test's own to close or to attach
    // elsewhere.
    EXPECT_EQ(stream.Attach(b), -1);
    EXPECT_EQ(stream.GetHandle(), a);
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_EQ(stream.Close(), -1);
    EXPECT_GE(fcntl(b, F_GETFD), 0) << "the refused descriptor stays open";
    CSockStream other;
    other.Attach(b);
    // Detach gives the descriptor back without closing it, so the close at the end is needed to
    // avoid leaking b.
    EXPECT_EQ(other.Detach(), b);
    EXPECT_FALSE(other.IsValid());
    close(b);
}

TEST(Sockets, ConnectRefusesMismatchedFamiliesWithoutASocket)
{
    LogRecorder log;
    CSockStream stream;
    CSockAddrIPv4 remote("127.0.0.1", 9);
    CSockAddrIPv6 local("::1", 0);
    // The families are compared before a socket is made, which is why the stream is still invalid
    // afterwards. The number in each log line is the type of the rejected address: 2 for IPv6, 0
    // for a storage that was never filled.
    EXPECT_EQ(stream.Connect(remote, &local), -1);
    EXPECT_EQ(log.count("SockAddr local type[2] error"), 1);
    EXPECT_FALSE(stream.IsValid());
    CSockAddrStorage empty;
    EXPECT_EQ(stream.Connect(empty), -1);
    EXPECT_EQ(log.count("SockAddr remote type[0] error"), 1);
}

TEST(Sockets, AFailedBackgroundConnectReportsMinusTwo)
{
    CSockStream stream;
    // The stream is left in its default non-blocking mode, so 0 only means that the attempt has
    // started; the refusal arrives later. A failed connect also ends the poll for POLLOUT, so the
    // status is read once the outcome is known.
    ASSERT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", closedPort())), 0);
    pollfd watch{stream.GetHandle(), POLLOUT, 0};
    ASSERT_EQ(poll(&watch, 1, 2000), 1);
    EXPECT_EQ(stream.GetConnectStatus(), -2);
    // Even after a receive took the pending error.
    char byte;
    EXPECT_EQ(stream.Recv(&byte, 1), -1);
    // Reading a socket's pending error clears it, so a status taken from that error alone would no
    // longer show the failure here.
    EXPECT_EQ(stream.GetConnectStatus(), -2);
}

TEST(Sockets, StreamsOverIPv4AndIPv6)
{
    for (bool ipv6 : {false, true}) {
        Loopback link(ipv6);
        ASSERT_TRUE(link.peer.IsValid()) << (ipv6 ? "::1" : "127.0.0.1");
        EXPECT_EQ(link.client.GetConnectStatus(), 0);
        char part1[] = "wire";
        char part2[] = "craft";
        // This iovec has the length first and the pointer second, the reverse of the POSIX one.
        // The lengths leave out the terminators, 4 + 5 = 9, and the string compare relies on buf
        // being zeroed.
        const Varnak::Wirecraft::iovec pieces[] = {{4, part1}, {5, part2}};
        EXPECT_EQ(link.client.WriteV(pieces, 2), 9);
        char buf[16] = {};
        EXPECT_EQ(link.peer.Recv_n(buf, 9, 1000000), 9);
        EXPECT_STREQ(buf, "wirecraft");

        CSockAddrStorage local;
        ASSERT_EQ(link.client.GetLocalAddr(&local), 0);
        EXPECT_EQ(local.GetInputType(), ipv6 ? 2u : 1u);
        if (ipv6) {
            LogRecorder log;
            CSockAddrIPv4 wrong;
            // An IPv4 object can't take the IPv6 peer address, and the type logged, 1, is that of
            // the object passed in.
            EXPECT_EQ(link.client.GetRemoteAddr(&wrong), -1);
            EXPECT_EQ(log.count("Unkonw Sockaddr Type[1]."), 1);
            CSockAddrIPv6 remote;
            EXPECT_EQ(link.client.GetRemoteAddr(&remote), 0);
            char text[64];
            EXPECT_STREQ(remote.GetIpStr(text, sizeof text), "::1");
        }
    }
}

TEST(Sockets, AClosedPeerIsAFailureForRecvAndTheEndForRecvN)
{
    Loopback link;
    ASSERT_TRUE(link.peer.IsValid());
    link.peer.Close();
    char buf[8];
    // The peer closes with nothing unread, so the system reports a plain end of stream and sets no
    // errno. Clearing errno first shows that ECONNRESET comes from Recv, which turns that end into
    // a failure, while Recv_n returns the 0 bytes it got.
    errno = 0;
    EXPECT_EQ(link.client.Recv(buf, sizeof buf), -1);
    EXPECT_EQ(errno, ECONNRESET);
    EXPECT_EQ(link.client.Recv_n(buf, sizeof buf, 500000), 0);
    // Sending to it fails once the peer's reset is in, and never raises
    // SIGPIPE (which would end this test program).
    int result = 0;
    // The first send after the close can still succeed, because the kernel learns of the reset
    // only from the peer's answer. The loop allows about two seconds for it, 400 rounds of 5 ms.
    for (int i = 0; i < 400 && result >= 0; ++i) {
        result = link.client.Send("x", 1);
        if (result >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(link.client.Send_n("yy", 2, 100000), -1);
}

TEST(Sockets, TimeLimitsOfZeroAndTheWaitingForms)
{
    Loopback link;
    ASSERT_TRUE(link.peer.IsValid());
    link.client.SetBlockOpt(false);
    link.peer.SetBlockOpt(false);
    EXPECT_EQ(link.client.Send("abc", 3), 3);
    char buf[8] = {};
    // With a limit of 0 Recv_n leaves the three bytes where they are, and the next call gets them:
    // it asks for 8 and returns 3. Send_n differs, since with a limit of 0 it still sends what the
    // socket takes at once.
    EXPECT_EQ(link.peer.Recv_n(buf, sizeof buf, 0), 0) << "no read at all";
    EXPECT_EQ(link.peer.Recv_n(buf, sizeof buf, 1000000), 3);
    EXPECT_EQ(link.client.Send_n("de", 2, 0), 2);
    EXPECT_EQ(link.peer.Recv_n(nullptr, 4, 1000), -1);

    // Nothing comes: Recv_n gives 0 once its limit has passed.
    EXPECT_EQ(link.peer.Recv_n(buf, sizeof buf, 2000000), 2) << "the 'de'";
    const std::uint64_t before = CTime::getCurrentMilliSecond();
    // Limits are in microseconds, so this one is 50 ms. The lower bound of 45 leaves room for
    // clock rounding, the upper one for a loaded machine.
    EXPECT_EQ(link.peer.Recv_n(buf, 1, 50000), 0);
    const std::uint64_t waited = CTime::getCurrentMilliSecond() - before;
    EXPECT_GE(waited, 45u);
    EXPECT_LT(waited, 1000u);
}

TEST(Sockets, APeerThatNeverReadsStopsTheSenderWithoutBlocking)
{
    Loopback link;
    ASSERT_TRUE(link.peer.IsValid());
    link.client.SetBlockOpt(false);
    // A small send buffer makes the socket fill up after little data.
    link.client.SetSockSendBuf(16384);
    std::vector<char> data(1 << 20, 'q');
    long total = 0;
    int sent;
    int rounds = 0;
    // Send may take only part of the block, so the loop goes on until the result is no longer
    // positive. If the cap of 1000 rounds ends it instead, sent is still positive and the check
    // for 0 fails.
    while ((sent = link.client.Send(data.data(), static_cast<unsigned>(data.size()))) > 0 && ++rounds < 1000)
        total += sent;
    EXPECT_EQ(sent, 0) << "a full socket answers 0";
    EXPECT_GT(total, 0);
    const std::uint64_t before = CTime::getCurrentMilliSecond();
    // The socket is already full, so Send_n runs into its 60 ms limit and returns the bytes it
    // managed, possibly 0, rather than an error.
    const int partial = link.client.Send_n(data.data(), static_cast<unsigned>(data.size()), 60000);
    const std::uint64_t waited = CTime::getCurrentMilliSecond() - before;
    EXPECT_GE(partial, 0);
    EXPECT_LT(partial, static_cast<int>(data.size()));
    EXPECT_LT(waited, 1000u);
}

TEST(Sockets, WaitingFormsWorkOnDescriptorsAbove1023)
{
    // The limit must be above 1501 for the dup2 calls to work. An fd_set for select() holds only
    // descriptors below 1024, so the waiting calls can't depend on one here.
    ASSERT_TRUE(raiseFileLimit(4096));
    auto [a, b] = tcpPair();
    ASSERT_GE(a, 0);
    ASSERT_EQ(dup2(a, 1500), 1500);
    ASSERT_EQ(dup2(b, 1501), 1501);
    close(a);
    close(b);
    CSockStream sender;
    CSockStream receiver;
    ASSERT_EQ(sender.Attach(1500), 0);
    ASSERT_EQ(receiver.Attach(1501), 0);
    std::vector<char> data(256 * 1024, 'm');
    // Reading needs its own thread: 256 KiB may not fit in the socket buffers, and Send_n would
    // then wait for a reader that never comes. The lambda uses locals by reference, so the join
    // must come before they go out of scope.
    std::thread reading([&] {
        std::vector<char> got(data.size());
        std::size_t have = 0;
        while (have < got.size()) {
            const int n = receiver.Recv_n(got.data() + have, static_cast<unsigned>(got.size() - have), 2000000);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(have, data.size());
    });
    EXPECT_EQ(sender.Send_n(data.data(), static_cast<unsigned>(data.size()), 2000000), static_cast<int>(data.size()));
    reading.join();
}

TEST(Sockets, AcceptRefusesAStreamThatHoldsADescriptorAndClosesTheNewOne)
{
    LogRecorder log;
    CSockAcceptor listener;
    ASSERT_EQ(listener.Open(CSockAddrIPv4("127.0.0.1", 0)), 0);
    EXPECT_EQ(listener.Accept(nullptr), nullptr) << "nothing waits on a non-blocking listener";
    EXPECT_EQ(log.count("accept failed!"), 1);

    CSockAddrIPv4 bound;
    ASSERT_EQ(listener.GetLocalAddr(&bound), 0);
    CSockStream client;
    client.SetBlockOpt(true);
    ASSERT_EQ(client.Connect(bound), 0);
    auto [x, y] = tcpPair();
    close(y);
    CSockStream busy;
    ASSERT_EQ(busy.Attach(x), 0);
    // The listener is non-blocking, so the test waits until the connection is queued; accepting
    // earlier could find nothing.
    pollfd watch{listener.GetHandle(), POLLIN, 0};
    ASSERT_EQ(poll(&watch, 1, 2000), 1);
    EXPECT_EQ(listener.Accept(busy, nullptr), -1);
    EXPECT_EQ(busy.GetHandle(), x);
    char byte;
    EXPECT_EQ(client.Recv_n(&byte, 1, 2000000), 0) << "the accepted connection was closed";

    CSockStream fresh;
    ASSERT_EQ(client.Connect(bound), 0);
    ASSERT_EQ(poll(&watch, 1, 2000), 1);
    CSockAddrIPv4 remote;
    EXPECT_EQ(listener.Accept(fresh, &remote), 0);
    EXPECT_EQ(remote.GetIp(), 0x7f000001u);
    CSockAddrIPv6 unknown;
    CSockAddr* wrongType = &unknown;
    EXPECT_EQ(CSockAcceptor().Accept(fresh, wrongType), -1) << "a closed listener accepts nothing";
}

TEST(Sockets, OptionsReadBackAndBadArgumentsFail)
{
    LogRecorder log;
    Loopback link;
    ASSERT_TRUE(link.peer.IsValid());
    EXPECT_EQ(link.client.SetSockNoDelay(true), 0);
    EXPECT_EQ(link.client.SetSockKeepAlive(true), 0);
    EXPECT_EQ(link.client.SetSockRecvBuf(65536), 0);
    // The kernel may grant more than was asked, and Linux doubles the value, so only a lower bound
    // holds.
    EXPECT_GE(link.client.GetSockRecvBuf(), 65536);
    EXPECT_EQ(link.client.Send(nullptr, 3), -1);
    EXPECT_EQ(link.client.Recv(nullptr, 3), -1);
    EXPECT_EQ(link.client.WriteV(nullptr, 1), -1);
    // "(nil)" is how glibc prints a null pointer with %p, so this text depends on that library.
    EXPECT_EQ(log.count("send failed! buf[(nil)], len[3]"), 1);
    CSockStream closed;
    EXPECT_EQ(closed.GetSockSendBuf(), -1);
    EXPECT_EQ(log.count("getsockopt failed! fd[-1]"), 1);
}

TEST(SimulatorStream, ThrottlesToItsBandwidthPerWindow)
{
    CSimulatorStream none;
    EXPECT_EQ(none.GetType(), static_cast<unsigned>(SOCKTYPE_SIMULATOR));
    std::vector<char> data(3 << 20, 's');
    EXPECT_EQ(none.Send(data.data(), 100), 0) << "no limit set lets nothing through";

    CSimulatorStream sim;
    sim.SetBandWidth(8); // 8 Mbit/s: 1 MiB a second
    // No real stream is set, so the count comes from the budget alone: 8 Mbit is 1 MiB, and half
    // of the 2 MiB passes. The next send falls in the same window and gets 0.
    EXPECT_EQ(sim.Send(data.data(), 2 << 20), 1 << 20);
    EXPECT_EQ(sim.Send(data.data(), 10), 0);

    CSimulatorStream gather;
    gather.SetBandWidth(8);
    const unsigned big = 600 * 1024;
    // The budget is 1048576 bytes. The first piece takes 614400, the second gets the remaining
    // 434176 and is short, so the third is not tried.
    const Varnak::Wirecraft::iovec pieces[] = {{big, data.data()}, {big, data.data()}, {10, data.data()}};
    EXPECT_EQ(gather.WriteV(pieces, 3), 1 << 20) << "stops at the first short element";
    EXPECT_EQ(gather.WriteV(nullptr, 1), -1);

    CSimulatorStream fast;
    // 4096 Mbit is 2^32 bits, which is 0 in 32-bit arithmetic. The largest setting needs 64 bits
    // even when counted in bytes.
    fast.SetBandWidth(4096); // 512 MiB a second, not a wrapped 0
    EXPECT_EQ(fast.Send(data.data(), 3 << 20), 3 << 20);
    fast.SetBandWidth(0xffffffffu);
    EXPECT_EQ(fast.Send(data.data(), 1000), 1000);
}

TEST(SimulatorStream, SendsThroughTheRealStreamAndLeavesItsDescriptor)
{
    Loopback link;
    ASSERT_TRUE(link.peer.IsValid());
    {
        CSimulatorStream sim;
        // The simulator only borrows the client. The inner scope destroys it first, so the later
        // checks show that its destructor left the descriptor open.
        sim.SetRealSocket(&link.client);
        EXPECT_EQ(sim.GetHandle(), link.client.GetHandle());
        sim.SetBandWidth(1);
        EXPECT_EQ(sim.Send("hello", 5), 5);
    }
    EXPECT_EQ(fcntl(link.client.GetHandle(), F_GETFD) >= 0, true) << "the real stream keeps its descriptor";
    char buf[8] = {};
    EXPECT_EQ(link.peer.Recv_n(buf, 5, 1000000), 5);
    EXPECT_STREQ(buf, "hello");
}

TEST(SockErrors, TextsAreKeptPerThread)
{
    // The raw pointer is kept across the other thread's call and compared with a copy taken before
    // it; with one shared buffer it would now show the EPIPE text.
    const char* mine = SockErrorText(ECONNRESET);
    const std::string before = mine;
    std::thread other([] { SockErrorText(EPIPE); });
    other.join();
    EXPECT_EQ(std::string(mine), before) << "another thread's text does not overwrite this one's";
}

} // namespace
