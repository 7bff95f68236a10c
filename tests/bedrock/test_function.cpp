/*
 * Exercises the TFunction wrappers, which hold a free function or a member with its object and
 * call it through operator(). The call tests check the result for different targets, for an empty
 * wrapper and for numeric kinds passed as a third constructor argument. Such a kind can leave a
 * mark on the calling thread, or be reported on standard output when it is not valid. A table of
 * wrapper pairs then pins down equality, which takes in kind, target and object.
 */
#include <bedrock/Function.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

using Varnak::Bedrock::FunctionAnyKind;
using Varnak::Bedrock::FunctionFree;
using Varnak::Bedrock::FunctionMember;
using Varnak::Bedrock::TFunction1;
using Varnak::Bedrock::TFunction3;
namespace Detail = Varnak::Bedrock::Detail;

namespace {

struct Counter {
    int total = 0;
    int add(int n) { return total += n; }
    int sub(int n) { return total -= n; }
    int peek(int n) const { return total + n; }
    virtual ~Counter() = default;
    virtual int twice(int n) { return 2 * n; }
};

struct Derived : Counter {
    int twice(int n) override { return 3 * n; }
};

int negate(int n)
{
    return -n;
}
int square(int n)
{
    return n * n;
}

// join3 returns nothing, so its arguments are checked through the text it leaves here.
std::string joined;
void join3(const char* a, int b, char c)
{
    joined = std::string(a) + std::to_string(b) + c;
}

TEST(FunctionObject, CallsMemberFreeAndConstTargets)
{
    Counter counter;
    TFunction1<int, int> add(&Counter::add, &counter);
    // The cast makes the object pointer const, to go with the const member. After the two add
    // calls total is 7, so peek(1) gives 8 and leaves total alone.
    TFunction1<int, int> peek(&Counter::peek, static_cast<const Counter*>(&counter));
    TFunction1<int, int> free(&negate);
    EXPECT_EQ(add(5), 5);
    EXPECT_EQ(add(2), 7);
    EXPECT_EQ(peek(1), 8);
    EXPECT_EQ(free(4), -4);
    EXPECT_EQ(add.kind(), FunctionMember);
    EXPECT_EQ(free.kind(), FunctionFree);

    TFunction3<void, const char*, int, char> three(&join3);
    three("a", 12, 'z');
    EXPECT_EQ(joined, "a12z");
}

TEST(FunctionObject, VirtualMemberDispatchesOnTheObject)
{
    Derived derived;
    // The wrapper is given Counter's member and a Counter pointer, yet the call goes through
    // virtual dispatch: Derived answers 3 * 5 = 15, not 10.
    TFunction1<int, int> twice(&Counter::twice, static_cast<Counter*>(&derived));
    EXPECT_EQ(twice(5), 15);
}

TEST(FunctionObject, EmptyCallReturnsDefaultValue)
{
    TFunction1<int, int> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty(3), 0);
    TFunction1<void, int> nothing;
    nothing(1); // must not crash
}

TEST(FunctionObject, ReuseKindMarksTheCallingThread)
{
    Counter counter;
    TFunction1<int, int> marked(&Counter::add, &counter, 42);
    // A fresh thread starts with mark 0, and the call through the wrapper sets it to 42. The main
    // thread reads its own mark after the join, when the marked call has surely happened.
    std::thread other([&] {
        EXPECT_EQ(Detail::getCurrentFunctionReuse(), 0u);
        EXPECT_EQ(marked(3), 3);
        EXPECT_EQ(Detail::getCurrentFunctionReuse(), 42u);
    });
    other.join();
    EXPECT_EQ(Detail::getCurrentFunctionReuse(), 0u) << "the mark belongs to the thread that called";
}

TEST(FunctionObject, InvalidKindIsReportedAndStillCallsTheMember)
{
    Counter counter;
    // Kind 7 is reported as invalid, but the member is still called on the object: total goes from
    // 0 to 4.
    TFunction1<int, int> odd(&Counter::add, &counter, 7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(odd(4), 4);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("FUNCTION_FUNCTION::operator() invalid function type : 7, typeid : "), std::string::npos)
        << printed;
}

// Equality: a table of pairs built from two objects, two members and two free
// functions.
struct EqualityCase {
    const char* name;
    TFunction1<int, int> a;
    TFunction1<int, int> b;
    bool equal;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case name instead of
// the bytes of the wrappers.
void PrintTo(const EqualityCase& c, std::ostream* os)
{
    *os << c.name;
}

// The table's wrappers hold the addresses of these two counters, so both have to live as long as
// the test parameters.
Counter g_first;
Counter g_second;

class FunctionEquality : public testing::TestWithParam<EqualityCase> {};

TEST_P(FunctionEquality, FollowsKindTargetAndObject)
{
    const EqualityCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    // In the mixed cases one operand alone has the special kind, so swapping the operands checks
    // that the match does not depend on which side holds it.
    EXPECT_EQ(c.b == c.a, c.equal) << "equality is symmetric";
    EXPECT_EQ(c.a != c.b, !c.equal);
}

using F = TFunction1<int, int>;

// Numeric kinds take part in equality: 20 equals 20 but not 21, and 16 does not equal a plain
// member. FunctionAnyKind matches a numeric kind such as 99, though the object must still be the
// same, and it does not match a plain member.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionEquality,
    testing::Values(
        EqualityCase{"both_empty", F(), F(), true}, EqualityCase{"empty_vs_free", F(), F(&negate), false},
        EqualityCase{"same_free", F(&negate), F(&negate), true},
        EqualityCase{"other_free", F(&negate), F(&square), false},
        EqualityCase{"same_member_same_object", F(&Counter::add, &g_first), F(&Counter::add, &g_first), true},
        EqualityCase{"same_member_other_object", F(&Counter::add, &g_first), F(&Counter::add, &g_second), false},
        EqualityCase{"other_member_same_object", F(&Counter::add, &g_first), F(&Counter::sub, &g_first), false},
        EqualityCase{"member_vs_reuse_kind", F(&Counter::add, &g_first), F(&Counter::add, &g_first, 16), false},
        EqualityCase{"same_reuse_kind", F(&Counter::add, &g_first, 20), F(&Counter::add, &g_first, 20), true},
        EqualityCase{"other_reuse_kind", F(&Counter::add, &g_first, 20), F(&Counter::add, &g_first, 21), false},
        EqualityCase{"any_kind_matches_reuse", F(&Counter::add, &g_first, FunctionAnyKind),
                     F(&Counter::add, &g_first, 99), true},
        EqualityCase{"any_kind_needs_object", F(&Counter::add, &g_first, FunctionAnyKind),
                     F(&Counter::add, &g_second, 99), false},
        EqualityCase{"any_kind_not_plain_member", F(&Counter::add, &g_first, FunctionAnyKind),
                     F(&Counter::add, &g_first), false}),
    [](const testing::TestParamInfo<EqualityCase>& info) { return std::string(info.param.name); });

} // namespace
