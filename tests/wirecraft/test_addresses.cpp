/*
 * Checks how the address classes parse, print, compare and validate IPv4 and IPv6 addresses, and
 * how the shared resolver looks up names. Most rules are tables of cases run through parameterised
 * tests, while the plain tests cover sequences in which one call changes what the next one sees.
 * Several tests hold a LogRecorder and compare exact counts, and since these accumulate within a
 * test, the order of calls matters. Names that must fail use one overlong label, so the failures
 * do not depend on a network.
 */
#include "Support.h"

#include <wirecraft/SockAddr.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>

using namespace WirecraftTest;

namespace {

// A name no resolver is asked about: a label longer than 63 characters is
// refused before any query is made.
const std::string kUnresolvable = std::string(70, 'a') + ".invalid";

// Turns the null that GetIpStr returns on failure into an empty text, so that a failed conversion
// shows up as an ordinary string mismatch.
std::string ipv4Text(const CSockAddrIPv4& addr)
{
    char buf[32];
    return addr.GetIpStr(buf, sizeof buf) != nullptr ? buf : "";
}

std::string ipv6Text(const CSockAddrIPv6& addr)
{
    char buf[64];
    return addr.GetIpStr(buf, sizeof buf) != nullptr ? buf : "";
}

// One text given to SetIp, with the return value expected and the address the object should hold
// afterwards.
struct IPv4Case {
    const char* name;
    const char* text;
    int result;
    const char* address;
};

// GoogleTest finds PrintTo through the type's namespace and uses it to show the parameter in its
// output, in place of a dump of the struct's bytes.
void PrintTo(const IPv4Case& c, std::ostream* os)
{
    *os << c.name;
}

class IPv4Text : public testing::TestWithParam<IPv4Case> {};

TEST_P(IPv4Text, IsTakenOrRefused)
{
    CSockAddrIPv4 addr("9.9.9.9", 77);
    EXPECT_EQ(addr.SetIp(GetParam().text), GetParam().result);
    EXPECT_EQ(ipv4Text(addr), GetParam().address);
    EXPECT_EQ(addr.GetPort(), 77) << "SetIp leaves the port";
}

// Empty and null texts are accepted and mean 0.0.0.0. An IPv4-mapped IPv6 text is reduced to its
// IPv4 part, whereas a real IPv6 text such as ::1 is refused. The pointer into kUnresolvable stays
// good because that string lives as long as the program.
INSTANTIATE_TEST_SUITE_P(Cases, IPv4Text,
                         testing::Values(IPv4Case{"dotted", "10.1.2.3", 0, "10.1.2.3"},
                                         IPv4Case{"empty", "", 0, "0.0.0.0"}, IPv4Case{"null", nullptr, 0, "0.0.0.0"},
                                         IPv4Case{"mapped", "::ffff:10.1.2.3", 0, "10.1.2.3"},
                                         IPv4Case{"ipv6", "::1", -1, "9.9.9.9"},
                                         IPv4Case{"name", "localhost", 0, "127.0.0.1"},
                                         IPv4Case{"unresolvable", kUnresolvable.c_str(), -1, "9.9.9.9"}),
                         [](const testing::TestParamInfo<IPv4Case>& info) { return std::string(info.param.name); });

TEST(IPv4Address, ValidityConstructionAndComparison)
{
    LogRecorder log;
    CSockAddrIPv4 any("", 8080);
    EXPECT_EQ(ipv4Text(any), "0.0.0.0");
    EXPECT_EQ(any.GetPort(), 8080);
    EXPECT_TRUE(any.IsValid());
    EXPECT_TRUE(CSockAddrIPv4(nullptr, 8080).IsValid());
    EXPECT_TRUE(CSockAddrIPv4().IsValid());
    // The all-ones address is invalid together with port 0, but valid with port 1 just below. The
    // zero address passes with port 8080, and so does a default-constructed object.
    EXPECT_FALSE(CSockAddrIPv4(0xffffffffu, 0).IsValid());
    EXPECT_EQ(log.count("Invalid addr, m_addrin.sin_port:0"), 1);
    EXPECT_TRUE(CSockAddrIPv4(0xffffffffu, 1).IsValid());

    // A refusal in the constructor drops the port as well: 99 was passed and 0 is read back. This
    // differs from SetIp, which leaves the port of an existing object alone.
    CSockAddrIPv4 refused("::1", 99);
    EXPECT_EQ(ipv4Text(refused), "0.0.0.0");
    EXPECT_EQ(refused.GetPort(), 0) << "no port for a refused text";

    CSockAddrIPv4 a(0x7f000001u, 80);
    CSockAddrIPv4 b("127.0.0.1", 80);
    EXPECT_TRUE(a == b);
    b.SetPort(81);
    EXPECT_FALSE(a == b);
    CSockAddrIPv4 copy(a);
    EXPECT_TRUE(copy == a);
    EXPECT_EQ(copy.GetIp(), 0x7f000001u);
    sockaddr_in form{};
    a.GetAddr(reinterpret_cast<sockaddr*>(&form));
    EXPECT_EQ(form.sin_family, AF_INET);
    EXPECT_EQ(a.GetAddrLen(), sizeof(sockaddr_in));
}

TEST(IPv4Address, TextMustFitTheCallersBuffer)
{
    LogRecorder log;
    CSockAddrIPv4 addr("1.2.3.4", 0);
    char buf[16];
    EXPECT_EQ(addr.GetIpStr(buf, 7), nullptr);
    EXPECT_EQ(log.count("inet_ntop_b error:"), 1);
    EXPECT_EQ(addr.GetIpStr(buf, 6), nullptr);
    EXPECT_EQ(addr.GetIpStr(nullptr, 16), nullptr);
    EXPECT_EQ(log.count("inet_ntop_b error:"), 1) << "too small a length is refused without a log";
    EXPECT_STREQ(addr.GetIpStr(buf, 8), "1.2.3.4");
}

// A port and whether the IPv4 class should call it reserved.
struct ReservedCase {
    unsigned short port;
    bool reserved;
};

void PrintTo(const ReservedCase& c, std::ostream* os)
{
    *os << "port " << c.port;
}

class ReservedPorts : public testing::TestWithParam<ReservedCase> {};

// Only the IPv4 class knows reserved ports here. The IPv6 and storage classes answer false for
// every port in the table, even those the IPv4 class reserves.
TEST_P(ReservedPorts, AreTheLowOnesAndThePlatformsOwn)
{
    CSockAddrIPv4 addr("127.0.0.1", GetParam().port);
    EXPECT_EQ(addr.IsReserved(), GetParam().reserved);
    CSockAddrIPv6 v6("::1", GetParam().port);
    EXPECT_FALSE(v6.IsReserved());
    CSockAddrStorage storage("127.0.0.1", GetParam().port);
    EXPECT_FALSE(storage.IsReserved());
}

// The rows sit on the edges of ranges: 8090 and 8121 are reserved while 8089 and 8122 are not, and
// 37780 and 37880 are while 37779 and 37881 are not.
INSTANTIATE_TEST_SUITE_P(Cases, ReservedPorts,
                         testing::Values(ReservedCase{1024, true}, ReservedCase{8090, true}, ReservedCase{8121, true},
                                         ReservedCase{37777, true}, ReservedCase{37780, true},
                                         ReservedCase{37880, true}, ReservedCase{1900, true}, ReservedCase{39999, true},
                                         ReservedCase{1025, false}, ReservedCase{8089, false},
                                         ReservedCase{8122, false}, ReservedCase{37779, false},
                                         ReservedCase{37881, false}));

struct NumericCase {
    const char* address;
    const char* text;
};

void PrintTo(const NumericCase& c, std::ostream* os)
{
    *os << c.address;
}

class IPv6NumericText : public testing::TestWithParam<NumericCase> {};

// The address is built with inet_pton and passed in as a sockaddr_in6, so the case tests the
// printing alone and not the class's own text parser.
TEST_P(IPv6NumericText, FollowsTheUsualShortening)
{
    sockaddr_in6 form{};
    form.sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, GetParam().address, &form.sin6_addr), 1);
    CSockAddrIPv6 addr(&form);
    EXPECT_EQ(ipv6Text(addr), GetParam().text);
}

// The longest run of zero groups becomes "::", so 1:0:0:2:0:0:0:3 shortens its run of three.
// Between equal runs the first wins, and a single zero group is written out. A mapped address ends
// in dotted form: a01:203 is the bytes 10, 1, 2, 3.
INSTANTIATE_TEST_SUITE_P(Cases, IPv6NumericText,
                         testing::Values(NumericCase{"0:0:0:0:0:ffff:a01:203", "::ffff:10.1.2.3"},
                                         NumericCase{"1:0:0:2:0:0:0:3", "1:0:0:2::3"},
                                         NumericCase{"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"}, NumericCase{"::", "::"},
                                         NumericCase{"::1", "::1"}, NumericCase{"fe80:0:0:0:0:0:0:1", "fe80::1"},
                                         NumericCase{"1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7:0"},
                                         NumericCase{"1:2:3:4:5:6:0:0", "1:2:3:4:5:6::"}));

TEST(IPv6Address, ValidityPortsAndNames)
{
    LogRecorder log;
    // Each of the two faults is enough by itself: the unspecified address with a good port, and a
    // good address with port 0. Each logs one line, hence the count of 2.
    EXPECT_FALSE(CSockAddrIPv6("::", 80).IsValid());
    EXPECT_FALSE(CSockAddrIPv6("::1", 0).IsValid());
    EXPECT_EQ(log.count("Invalid addr: m_addr.sin6_port:"), 2);
    EXPECT_TRUE(CSockAddrIPv6("::1", 80).IsValid());

    CSockAddrIPv6 addr("::1", 80);
    EXPECT_EQ(addr.SetIp("[::2]:8080"), 0);
    EXPECT_EQ(addr.GetPort(), 8080) << "IPv6 text brings its own port";
    EXPECT_EQ(addr.SetIp("::3"), 0);
    EXPECT_EQ(addr.GetPort(), 0) << "text without a port resets it";
    EXPECT_EQ(addr.SetIp("fe80::1%7"), 0);
    EXPECT_EQ(addr.GetScopeID(), 7u);

    // The text before left the port at 0, so a port is set again to show that this one survives.
    addr.SetPort(443);
    EXPECT_EQ(addr.SetIp("127.0.0.1"), 0) << "an IPv4 name becomes an IPv4-mapped address";
    EXPECT_EQ(ipv6Text(addr), "::ffff:127.0.0.1");
    EXPECT_EQ(addr.GetPort(), 443) << "a name keeps the port";

    EXPECT_EQ(addr.SetIp(kUnresolvable.c_str()), -1);
    EXPECT_EQ(log.count("getaddrinfo error:"), 1);
    EXPECT_EQ(addr.SetAddr(nullptr), -1);
    // A structure whose family field is not AF_INET6 is refused even though its type is
    // sockaddr_in6.
    sockaddr_in6 v4family{};
    v4family.sin6_family = AF_INET;
    EXPECT_EQ(addr.SetAddr(&v4family), -1);

    // The limit concerns the buffer's length and not the text: "::1" would fit in 4 bytes, yet 16
    // is refused and 17 is the smallest length shown to work.
    char small[17];
    EXPECT_EQ(CSockAddrIPv6("::1", 1).GetIpStr(small, 16), nullptr);
    EXPECT_STREQ(CSockAddrIPv6("::1", 1).GetIpStr(small, 17), "::1");
    EXPECT_TRUE(CSockAddrIPv6("::1", 9) == CSockAddrIPv6("0:0::1", 9));
    EXPECT_FALSE(CSockAddrIPv6("::1", 9) == CSockAddrIPv6("::1", 10));
}

struct StorageCase {
    const char* text;
    int result;
    unsigned inputType;
    unsigned realType;
    unsigned addrLen;
};

void PrintTo(const StorageCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class StorageText : public testing::TestWithParam<StorageCase> {};

TEST_P(StorageText, IsTakenByTheFamilyThatAcceptsIt)
{
    CSockAddrStorage addr;
    EXPECT_EQ(addr.SetAddr(GetParam().text, 5000), GetParam().result);
    EXPECT_EQ(addr.GetInputType(), GetParam().inputType);
    EXPECT_EQ(addr.GetRealType(), GetParam().realType);
    EXPECT_EQ(addr.GetAddrLen(), GetParam().addrLen);
    EXPECT_EQ(addr.IsValid(), GetParam().result == 0);
    char buf[64];
    if (GetParam().result == 0) {
        // For "localhost" this expects the name itself back and not 127.0.0.1.
        EXPECT_STREQ(addr.GetIpStr(buf, sizeof buf), GetParam().text) << "the stored text, not a numeric form";
        EXPECT_EQ(addr.GetPort(), 5000);
        sockaddr_storage form{};
        ASSERT_NE(addr.GetAddr(reinterpret_cast<sockaddr*>(&form)), nullptr);
        // The port sits in a different structure for each family and is in network order, hence
        // the choice by ss_family and the ntohs below.
        const in_port_t port = form.ss_family == AF_INET ? reinterpret_cast<sockaddr_in&>(form).sin_port
                                                         : reinterpret_cast<sockaddr_in6&>(form).sin6_port;
        EXPECT_EQ(ntohs(port), 5000);
    } else {
        EXPECT_EQ(addr.GetIpStr(buf, sizeof buf), nullptr);
        EXPECT_EQ(addr.GetPort(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StorageText,
                         testing::Values(StorageCase{"192.168.1.10", 0, 1, 1, sizeof(sockaddr_in)},
                                         StorageCase{"fe80::1", 0, 2, 2, sizeof(sockaddr_in6)},
                                         StorageCase{"::ffff:10.0.0.1", 0, 2, 1, sizeof(sockaddr_in6)},
                                         StorageCase{"localhost", 0, 1, 1, sizeof(sockaddr_in)},
                                         StorageCase{kUnresolvable.c_str(), -1, 0, 0, 0}));

TEST(StorageAddress, FromSystemFormsAndComparison)
{
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(7000);
    inet_pton(AF_INET, "10.0.0.9", &v4.sin_addr);
    CSockAddrStorage a;
    EXPECT_EQ(a.SetAddr(&v4), 0);
    char buf[64];
    EXPECT_STREQ(a.GetIpStr(buf, sizeof buf), "10.0.0.9");
    EXPECT_EQ(a.GetPort(), 7000);

    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(7001);
    inet_pton(AF_INET6, "2001:db8::5", &v6.sin6_addr);
    CSockAddrStorage b;
    // The parameter is typed as sockaddr_in, but the family field decides how the structure is
    // read, so an IPv6 address passed through the cast is stored as IPv6.
    EXPECT_EQ(b.SetAddr(reinterpret_cast<sockaddr_in*>(&v6)), 0);
    EXPECT_STREQ(b.GetIpStr(buf, sizeof buf), "2001:db8::5");
    EXPECT_EQ(b.GetInputType(), 2u);
    EXPECT_EQ(b.SetAddr(static_cast<const sockaddr_in*>(nullptr)), -1);

    // An address set from a system structure equals one parsed from text when address and port
    // agree.
    CSockAddrStorage c("10.0.0.9", 7000);
    EXPECT_TRUE(a == c);
    c.SetPort(7002);
    EXPECT_FALSE(a == c);
    CSockAddrStorage d(c);
    EXPECT_TRUE(d == c);
    EXPECT_EQ(d.GetType(), static_cast<unsigned>(SOCKADDR_TYPE_STORAGE));
    EXPECT_FALSE(d.GetRealSockAddr(&a));
    EXPECT_EQ(a.GetIpStr(buf, 8), nullptr) << "the text needs 9 bytes";
}

// Both calls return the same object, and each instance() is paired with one release().
TEST(Resolver, IsSharedWhileItHasUsers)
{
    CGetHostByName* first = CGetHostByName::instance();
    CGetHostByName* second = CGetHostByName::instance();
    EXPECT_EQ(first, second);
    CGetHostByName::release();
    CGetHostByName::release();
}

// A lookup of host in one family. The name becomes part of the test's name, where GoogleTest takes
// only letters, digits and underscores and needs each one to be unique.
struct ResolveCase {
    const char* name;
    const char* host;
    int family;
    const char* expected; // the address found, or null: not found
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string resolveCaseName(const testing::TestParamInfo<ResolveCase>& info)
{
    return info.param.name;
}

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FindsTheFamilysAddressOrFailsLeavingTheAddress)
{
    const ResolveCase& c = GetParam();
    CGetHostByName* resolver = CGetHostByName::instance();
    sockaddr_storage out{};
    // Fills the structure with a recognisable pattern, so that the byte comparison after a failed
    // lookup notices a partial write or a clearing to zero.
    std::memset(&out, 0x5a, sizeof out);
    const sockaddr_storage before = out;
    const bool found = resolver->GetAddressInfo(c.host, c.family, reinterpret_cast<sockaddr*>(&out), sizeof out, 2000);
    // Released before any check, because a failed ASSERT or the early return below would otherwise
    // skip it and leave a user counted.
    CGetHostByName::release();
    if (c.expected == nullptr) {
        EXPECT_FALSE(found);
        EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0) << "a failed lookup leaves the address as it was";
        return;
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(out.ss_family, c.family);
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = c.family == AF_INET6
                              ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&out)->sin6_addr)
                              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&out)->sin_addr);
    ASSERT_NE(inet_ntop(c.family, address, text, sizeof text), nullptr);
    EXPECT_STREQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Resolve,
                         testing::Values(ResolveCase{"ipv4", "127.0.0.1", AF_INET, "127.0.0.1"},
                                         ResolveCase{"ipv4_unresolvable", kUnresolvable.c_str(), AF_INET, nullptr},
                                         ResolveCase{"ipv6", "::1", AF_INET6, "::1"},
                                         ResolveCase{"ipv6_of_an_ipv4_only_host_is_mapped", "127.0.0.1", AF_INET6,
                                                     "::ffff:127.0.0.1"},
                                         ResolveCase{"ipv6_unresolvable", kUnresolvable.c_str(), AF_INET6, nullptr}),
                         resolveCaseName);

} // namespace
