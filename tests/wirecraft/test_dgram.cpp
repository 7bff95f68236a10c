/*
 * Exercises CSockDgram on real kernel sockets: opening, unicast traffic over IPv4 and IPv6, the
 * treatment of unicast, broadcast and multicast remotes, and the multicast options. Tests that
 * exchange unicast datagrams open on port 0 and ask GetLocalAddr which port the kernel chose, so
 * they need no fixed port. Outcomes are judged by return values, by captured log texts and by the
 * kernel's own view, read through getpeername and getsockopt. The multicast test works on a thread
 * of its own that first enters a separate network namespace, and reports back through a string
 * read after the join.
 */
#include "Support.h"

#include <wirecraft/SockAddr.h>
#include <wirecraft/SockDgram.h>

#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>

using namespace WirecraftTest;

namespace {

// Waits (bounded) for a datagram, then receives it.
int recvWithin(CSockDgram& socket, char* buffer, unsigned len, CSockAddr* from, int limitMs = 2000)
{
    pollfd watch{socket.GetHandle(), POLLIN, 0};
    // A time-out (0) and a poll error (-1) both become -2, which stays apart from the 0 and -1
    // that the socket calls return in these tests.
    if (poll(&watch, 1, limitMs) != 1)
        return -2;
    return socket.Recv(buffer, len, from);
}

bool connected(int fd)
{
    // Only the success of getpeername matters: it fails on a socket without a peer. The storage
    // type has room for either address family.
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

int intOption(int fd, int level, int name)
{
    int value = 0;
    socklen_t length = sizeof value;
    getsockopt(fd, level, name, &value, &length);
    return value;
}

TEST(Datagram, OpenWithoutAnAddressGivesAnUnboundIpv4Socket)
{
    LogRecorder log;
    CSockDgram socket;
    EXPECT_EQ(socket.GetType(), static_cast<unsigned>(SOCKTYPE_DGRAM));
    // Asking for address reuse without giving an address is refused and leaves the object closed,
    // so the same object can be opened properly just below.
    EXPECT_EQ(socket.Open(nullptr, true), -1);
    EXPECT_EQ(log.count("open failed!Invalid parameter: reuseaddr:1"), 1);
    EXPECT_FALSE(socket.IsValid());
    ASSERT_EQ(socket.Open(nullptr), 0);
    CSockAddrIPv4 local;
    ASSERT_EQ(socket.GetLocalAddr(&local), 0);
    EXPECT_EQ(local.GetPort(), 0) << "not bound";
    EXPECT_EQ(socket.SetMulticastTTL(0), 0) << "no group needed";
    log.clear();
    EXPECT_EQ(socket.SetMulticastIF("127.0.0.1"), -1);
    EXPECT_EQ(socket.SetMulticastIF(0x7f000001u), -1);
    EXPECT_TRUE(log.texts().empty()) << "without a group, quietly";
    EXPECT_EQ(socket.SetMulticastLoop(true), -1);
    EXPECT_EQ(log.count("IP_MULTICAST_LOOP failed, multicast addr:"), 1);
}

class DatagramFamily : public testing::TestWithParam<const char*> {};

TEST_P(DatagramFamily, SendAndReceiveBetweenTwoSockets)
{
    const char* host = GetParam();
    CSockDgram a;
    CSockDgram b;
    // Port 0 makes the kernel choose a free port for each socket, which is why both can open with
    // this one address.
    CSockAddrStorage any(host, 0);
    ASSERT_EQ(a.Open(&any), 0);
    ASSERT_EQ(b.Open(&any), 0);
    CSockAddrStorage aAddress;
    CSockAddrStorage bAddress;
    ASSERT_EQ(a.GetLocalAddr(&aAddress), 0);
    ASSERT_EQ(b.GetLocalAddr(&bAddress), 0);
    LogRecorder log;
    EXPECT_EQ(a.Send("x", 1), -1) << "no remote yet";
    EXPECT_EQ(log.count("send to failed! remote is null"), 1);
    EXPECT_EQ(a.Send(nullptr, 1), -1);
    EXPECT_EQ(a.Send("to b", 4, &bAddress), 4);
    char buffer[64];
    CSockAddrStorage from;
    ASSERT_EQ(recvWithin(b, buffer, sizeof buffer, &from), 4);
    EXPECT_EQ(std::string(buffer, 4), "to b");
    EXPECT_EQ(from.GetPort(), aAddress.GetPort());
    // A unicast remote connects: WriteV then needs no address.
    ASSERT_EQ(b.SetRemote(&aAddress), 0);
    EXPECT_TRUE(connected(b.GetHandle()));
    char one[] = "wall ";
    char two[] = "ready";
    // This iovec takes the length before the pointer, the reverse of the POSIX one. The two parts
    // of 5 bytes leave as a single datagram, so one receive returns all 10.
    Varnak::Wirecraft::iovec parts[] = {{5, one}, {5, two}};
    EXPECT_EQ(b.WriteV(parts, 2), 10);
    ASSERT_EQ(recvWithin(a, buffer, sizeof buffer, nullptr), 10);
    EXPECT_EQ(std::string(buffer, 10), "wall ready");
    EXPECT_EQ(b.Send("again", 5), 5) << "the stored remote";
    ASSERT_EQ(recvWithin(a, buffer, sizeof buffer, nullptr), 5);
    EXPECT_EQ(a.Recv(buffer, sizeof buffer), 0) << "nothing waiting on a non-blocking socket";
}

INSTANTIATE_TEST_SUITE_P(Loopback, DatagramFamily, testing::Values("127.0.0.1", "::1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // addresses themselves cannot serve. A leading colon singles out
                             // "::1".
                             return std::string(info.param[0] == ':' ? "ipv6" : "ipv4");
                         });

TEST(Datagram, AnIpv6SenderIsNotPutIntoAnIpv4Address)
{
    CSockAddrIPv6 local("::1", 0);
    CSockDgram a;
    CSockDgram b;
    ASSERT_EQ(a.Open(&local), 0);
    ASSERT_EQ(b.Open(&local), 0);
    CSockAddrIPv6 bAddress;
    ASSERT_EQ(b.GetLocalAddr(&bAddress), 0);
    ASSERT_EQ(a.Send("six", 3, &bAddress), 3);
    // Filled with a recognisable address beforehand: port 99 still being there after the receive
    // shows that the IPv6 sender did not overwrite it.
    CSockAddrIPv4 from("10.1.2.3", 99);
    LogRecorder log;
    char buffer[8];
    EXPECT_EQ(recvWithin(b, buffer, sizeof buffer, &from), 3) << "the bytes still count";
    EXPECT_EQ(log.count("a ipv6 address can not put into CSockAddrIPv4!"), 1);
    EXPECT_EQ(from.GetPort(), 99);
}

// What the kernel should show after SetRemote: whether the socket has a peer, and whether
// SO_BROADCAST is on. Both are false for a multicast remote.
struct RemoteCase {
    const char* address;
    bool connects;
    bool broadcast;
};

// GoogleTest finds this overload by argument type and prints the address in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const RemoteCase& c, std::ostream* os)
{
    *os << c.address;
}

class DatagramRemote : public testing::TestWithParam<RemoteCase> {};

// A UDP connect only records the peer: no datagram leaves the machine.
TEST_P(DatagramRemote, OnlyUnicastRemotesConnect)
{
    const RemoteCase& c = GetParam();
    CSockDgram socket;
    ASSERT_EQ(socket.Open(nullptr), 0);
    CSockAddrIPv4 remote(c.address, 5000);
    ASSERT_EQ(socket.SetRemote(&remote), 0);
    EXPECT_EQ(connected(socket.GetHandle()), c.connects) << c.address;
    EXPECT_EQ(intOption(socket.GetHandle(), SOL_SOCKET, SO_BROADCAST) != 0, c.broadcast) << c.address;
}

INSTANTIATE_TEST_SUITE_P(Loopback, DatagramRemote,
                         testing::Values(RemoteCase{"10.0.0.15", true, false}, RemoteCase{"10.0.0.31", true, false},
                                         RemoteCase{"192.168.1.20", true, false}, RemoteCase{"127.0.0.1", true, false},
                                         RemoteCase{"255.255.255.255", false, true},
                                         RemoteCase{"239.1.1.1", false, false}));

TEST(Datagram, AnInterfacesBroadcastAddressCountsAsBroadcast)
{
    EXPECT_TRUE(CSockDgram::IsBroadcast(0xffffffffu));
    EXPECT_FALSE(CSockDgram::IsBroadcast(0x0a00000fu)) << "10.0.0.15";
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    int checked = 0;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // The broadcast address shares its storage with the peer address of point-to-point links,
        // so the flag has to be tested before the pointer means anything here.
        if ((entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_broadaddr != nullptr &&
            entry->ifa_broadaddr->sa_family == AF_INET) {
            // IsBroadcast takes the address in host byte order, as the constants above show, while
            // the kernel's structure holds network order.
            const unsigned ip = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr);
            EXPECT_TRUE(CSockDgram::IsBroadcast(ip)) << entry->ifa_name;
            ++checked;
        }
    }
    freeifaddrs(list);
    // With no such interface the loop has checked nothing, so the test reports a skip. The list is
    // freed before this, because GTEST_SKIP returns.
    if (checked == 0)
        GTEST_SKIP() << "no interface with a broadcast address on this machine";
}

// Sets up a network namespace for the calling thread holding only loopback,
// multicast on and routed there; an empty text when done, else why not.
std::string enterLoopbackNamespace()
{
    // Only the calling thread moves, and the call needs privileges that an ordinary user may lack,
    // so failure is returned as a reason to skip.
    if (unshare(CLONE_NEWNET) != 0)
        return std::string("cannot make a network namespace: ") + std::strerror(errno);
    // Made after the move, so the ioctl calls below act on the new namespace. The socket is only a
    // handle for them and carries no traffic.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        close(fd);
        return "cannot read loopback's flags";
    }
    // The flags just read are kept and two added, because SIOCSIFFLAGS sets the whole flag word.
    // Loopback starts out down in a new namespace.
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_MULTICAST);
    if (ioctl(fd, SIOCSIFFLAGS, &request) != 0) {
        close(fd);
        return "cannot bring loopback up";
    }
    rtentry route{};
    auto* target = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    target->sin_family = AF_INET;
    target->sin_addr.s_addr = htonl(0xe0000000u);
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    mask->sin_family = AF_INET;
    mask->sin_addr.s_addr = htonl(0xf0000000u);
    route.rt_flags = RTF_UP;
    char device[] = "lo";
    route.rt_dev = device;
    const int routed = ioctl(fd, SIOCADDRT, &route);
    close(fd);
    return routed == 0 ? std::string() : std::string("cannot route multicast to loopback");
}

TEST(Datagram, MulticastJoinLoopTtlAndInterfaceInsideALoopbackNamespace)
{
    std::string skipped;
    // A thread of its own keeps the namespace change away from the other tests. A fatal assertion
    // in here leaves only the lambda, and the skip has to be raised by the test's own function
    // after the join.
    std::thread inside([&skipped] {
        skipped = enterLoopbackNamespace();
        if (!skipped.empty())
            return;
        CSockAddrIPv4 group("239.1.1.1", 0);
        CSockDgram member;
        // Find a free port first, then bind the group's port with it.
        CSockDgram probe;
        CSockAddrIPv4 any("127.0.0.1", 0);
        ASSERT_EQ(probe.Open(&any), 0);
        CSockAddrIPv4 bound;
        probe.GetLocalAddr(&bound);
        group.SetPort(bound.GetPort());
        // Closed before the member opens, so that the port it found is free to be bound again.
        probe.Close();
        ASSERT_EQ(member.Open(&group, true), 0) << "binds 0.0.0.0 with the group's port and joins";
        CSockAddrIPv4 local;
        member.GetLocalAddr(&local);
        EXPECT_EQ(local.GetIp(), 0u);
        EXPECT_EQ(local.GetPort(), group.GetPort());
        EXPECT_EQ(member.SetMulticastTTL(1), 0);
        EXPECT_EQ(intOption(member.GetHandle(), IPPROTO_IP, IP_MULTICAST_TTL), 1);
        EXPECT_EQ(member.SetMulticastIF("127.0.0.1"), 0);
        EXPECT_EQ(member.SetMulticastIF("not an address"), -1);
        EXPECT_EQ(member.SetMulticastIF(0x7f000001u), 0) << "leave, join again, send there";

        CSockDgram sender;
        ASSERT_EQ(sender.Open(nullptr), 0);
        ASSERT_EQ(sender.SetRemote(&group), 0);
        // A multicast remote is stored without a connect, and the Send below, which names no
        // address, still reaches the group.
        EXPECT_FALSE(connected(sender.GetHandle()));
        in_addr interface {
        };
        interface.s_addr = htonl(INADDR_LOOPBACK);
        setsockopt(sender.GetHandle(), IPPROTO_IP, IP_MULTICAST_IF, &interface, sizeof interface);
        ASSERT_EQ(sender.Send("tour", 4), 4);
        char buffer[16];
        EXPECT_EQ(recvWithin(member, buffer, sizeof buffer, nullptr), 4) << "the member gets the group's datagram";

        // On loopback every datagram comes back in through the interface, so
        // the switch is read back rather than seen in traffic.
        ASSERT_EQ(member.SetMulticastLoop(false), 0);
        EXPECT_EQ(intOption(member.GetHandle(), IPPROTO_IP, IP_MULTICAST_LOOP), 0);
        ASSERT_EQ(member.SetMulticastLoop(true), 0);
        EXPECT_EQ(intOption(member.GetHandle(), IPPROTO_IP, IP_MULTICAST_LOOP), 1);
        ASSERT_EQ(member.Send("loud", 4, &group), 4);
        EXPECT_EQ(recvWithin(member, buffer, sizeof buffer, nullptr), 4) << "a member hears its own group";
    });
    inside.join();
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

} // namespace
