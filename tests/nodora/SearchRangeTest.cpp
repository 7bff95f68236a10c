// The address rules of the online search, as tables.
#include "SearchRange.h"

#include <gtest/gtest.h>

namespace {

struct IpTextCase {
    const char* text;
    IpTextError error;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// IpTextCase. The quotes keep the empty text visible in a test's description.
void PrintTo(const IpTextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class CheckIpTextTest : public ::testing::TestWithParam<IpTextCase> {};

TEST_P(CheckIpTextTest, Classifies)
{
    EXPECT_EQ(CheckIpText(GetParam().text), GetParam().error) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CheckIpTextTest,
    ::testing::Values(IpTextCase{"", IpTextError::Empty}, IpTextCase{"...", IpTextError::Empty},
                      IpTextCase{"1.2.3", IpTextError::Invalid}, IpTextCase{"1.2.3.4.5", IpTextError::Invalid},
                      IpTextCase{"1.2.3.", IpTextError::Invalid}, IpTextCase{"256.1.1.1", IpTextError::Invalid},
                      IpTextCase{"1.-1.1.1", IpTextError::Invalid}, IpTextCase{"1.x.1.1", IpTextError::Invalid},
                      IpTextCase{"0.0.0.0", IpTextError::None}, IpTextCase{"10.1.0.255", IpTextError::None}));

TEST(ChooseLocalIPv4, LastUsableIPv4Wins)
{
    const QHostAddress loop("127.0.0.1"), six("::1"), a("10.0.0.5"), b("192.168.3.7");
    // With nothing but loopback or IPv6 addresses to choose from, the result is an empty string.
    EXPECT_EQ(ChooseLocalIPv4({loop}), QString());
    EXPECT_EQ(ChooseLocalIPv4({loop, six}), QString());
    EXPECT_EQ(ChooseLocalIPv4({a, six}), "10.0.0.5");
    EXPECT_EQ(ChooseLocalIPv4({loop, a, six, b, loop}), "192.168.3.7");
    // The same two addresses in the other order give the other answer, so position decides and not
    // the size of the address.
    EXPECT_EQ(ChooseLocalIPv4({b, a}), "10.0.0.5");
}

struct GreaterCase {
    const char* a;
    const char* b;
    bool greater;
};

void PrintTo(const GreaterCase& c, std::ostream* os)
{
    *os << c.a << " against " << c.b;
}

class IsIPGreaterTest : public ::testing::TestWithParam<GreaterCase> {};

TEST_P(IsIPGreaterTest, ComparesAsNumbers)
{
    EXPECT_EQ(IsIPGreater(GetParam().a, GetParam().b), GetParam().greater) << GetParam().a << " > " << GetParam().b;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, IsIPGreaterTest,
    ::testing::Values(GreaterCase{"10.1.0.10", "10.1.0.9", true}, GreaterCase{"10.1.0.9", "10.1.0.10", false},
                      GreaterCase{"10.1.0.9", "10.1.0.9", false}, GreaterCase{"11.0.0.0", "10.255.255.255", true},
                      GreaterCase{"255.255.255.255", "0.0.0.0", true}, GreaterCase{"10.1.0", "1.1.1.1", false},
                      GreaterCase{"10.1.0.9", "10.1.0", false}));

struct SegmentCase {
    const char* start;
    const char* end;
    // The fields after this one are read only when the error is None; the failing rows fill them
    // with 0 and empty texts.
    SegmentError error;
    std::size_t count;
    const char* first;
    const char* last;
};

void PrintTo(const SegmentCase& c, std::ostream* os)
{
    *os << c.start << " to " << c.end;
}

class SegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTest, AddressesOrError)
{
    const SegmentCase& c = GetParam();
    std::vector<std::string> addresses;
    EXPECT_EQ(SegmentAddresses(c.start, c.end, &addresses), c.error);
    if (c.error != SegmentError::None)
        return;
    // This must stop the test on a mismatch, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(addresses.size(), c.count);
    EXPECT_EQ(addresses.front(), c.first);
    EXPECT_EQ(addresses.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentTest,
    ::testing::Values(SegmentCase{"192.168.1.0", "192.168.1.255", SegmentError::None, 256, "192.168.1.0",
                                  "192.168.1.255"},
                      SegmentCase{"10.1.0.5", "10.1.0.5", SegmentError::None, 1, "10.1.0.5", "10.1.0.5"},
                      SegmentCase{"192.168.1.10", "192.168.1.9", SegmentError::EndBelowStart, 0, "", ""},
                      SegmentCase{"192.168.1.1", "192.168.2.1", SegmentError::PrefixDiffers, 0, "", ""},
                      SegmentCase{"1.2.3.", "1.2.3.4", SegmentError::StartInvalid, 0, "", ""},
                      SegmentCase{"1.2.3.4", "1.2.3.256", SegmentError::EndInvalid, 0, "", ""}));

struct FoundCase {
    const char* ip;
    bool listable;
};

void PrintTo(const FoundCase& c, std::ostream* os)
{
    *os << c.ip;
}

class ListableTest : public ::testing::TestWithParam<FoundCase> {};

TEST_P(ListableTest, ExactPattern)
{
    EXPECT_EQ(IsListableFoundAddress(GetParam().ip), GetParam().listable) << GetParam().ip;
}

INSTANTIATE_TEST_SUITE_P(Addresses, ListableTest,
                         ::testing::Values(FoundCase{"10.1.0.1", true}, FoundCase{"10.1.0.255", true},
                                           FoundCase{"0.0.0.1", true}, FoundCase{"10.1.0.0", false},
                                           FoundCase{"10.1.0.256", false}, FoundCase{"010.1.0.1", false},
                                           FoundCase{"10.1.0", false}, FoundCase{"10.1.0.1 ", false},
                                           FoundCase{"a.b.c.d", false}, FoundCase{"", false}));

} // namespace
