/*
 * Checks the invokers that wrap an object and one of its member functions so that it can be called
 * with arguments boxed in boost::any. A caller first asks IsMatch whether the boxes fit the
 * parameters in number and exact type, then has Invoke unbox them, make the call and box the
 * result. The tests wrap methods of a small service whose call counter shows whether the method
 * was really entered. A table of cases covers matching; separate tests cover results and what
 * Invoke does when the boxes do not fit.
 */
#include <foundation/ComInvoker.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Foundation::IComInvoker;
using Foundation::MakeInvoker;

namespace {

struct Service {
    int nCalls = 0;
    long TakeLong(long v)
    {
        ++nCalls;
        return v * 2;
    }
    int TakeInt(int v)
    {
        ++nCalls;
        return v + 1;
    }
    long long TakeLongLong(long long v)
    {
        ++nCalls;
        return v - 1;
    }
    bool Search(const char* pszIp, const std::vector<std::string>& ips)
    {
        ++nCalls;
        return std::string(pszIp) == "10.0.0.1" && ips.size() == 2;
    }
    bool Zero()
    {
        ++nCalls;
        return true;
    }
    // The result is built from the port, kind and uid alone, so a value that lands in the wrong
    // position changes the sum.
    long Seven(const char*, const char*, unsigned short port, const char*, const char*, int kind, long long uid)
    {
        ++nCalls;
        return static_cast<long>(port) + kind + static_cast<long>(uid);
    }
    // Being const, this method cannot raise nCalls, so calls to it do not show in the counter. It
    // also proves that const methods can be wrapped.
    std::vector<long> List() const { return {1, 2}; }
};

// The factories share one signature, which lets a single table hold invokers for methods of
// different types.
struct MatchCase {
    const char* pszName;
    boost::shared_ptr<IComInvoker> (*pfnMake)(Service*);
    std::vector<boost::any> boxes;
    bool bExpected;
};

boost::shared_ptr<IComInvoker> MakeLong(Service* p)
{
    return MakeInvoker(p, &Service::TakeLong);
}
boost::shared_ptr<IComInvoker> MakeInt(Service* p)
{
    return MakeInvoker(p, &Service::TakeInt);
}
boost::shared_ptr<IComInvoker> MakeLongLong(Service* p)
{
    return MakeInvoker(p, &Service::TakeLongLong);
}
boost::shared_ptr<IComInvoker> MakeSearch(Service* p)
{
    return MakeInvoker(p, &Service::Search);
}
boost::shared_ptr<IComInvoker> MakeZero(Service* p)
{
    return MakeInvoker(p, &Service::Zero);
}
boost::shared_ptr<IComInvoker> MakeSeven(Service* p)
{
    return MakeInvoker(p, &Service::Seven);
}

// The box holds the pointer itself, of type const char*, not a copy of the text. That is sound
// because a string literal lives as long as the program.
const char* kIp = "10.0.0.1";
const std::vector<std::string> kIps{"a", "b"};

// The order and types follow Seven's parameters exactly. The cast and the LL suffix matter, since
// a plain 80 or 100 would be boxed as int.
std::vector<boost::any> SevenBoxes()
{
    return {boost::any(kIp),  boost::any(kIp), boost::any(static_cast<unsigned short>(80)),
            boost::any(kIp),  boost::any(kIp), boost::any(3),
            boost::any(100LL)};
}

std::vector<MatchCase> MatchCases()
{
    // Each variant spoils one thing in a matching set: the type of the last box, the type of the
    // third, or the count.
    std::vector<boost::any> sevenWithIntUid = SevenBoxes();
    sevenWithIntUid[6] = boost::any(100);
    std::vector<boost::any> sevenWithIntPort = SevenBoxes();
    sevenWithIntPort[2] = boost::any(80);
    std::vector<boost::any> sixBoxes = SevenBoxes();
    sixBoxes.pop_back();
    // A box matches by its held type, not by value or size, so an int 5 is refused for a long
    // parameter even where both types have the same width.
    return {
        {"long param, long box", &MakeLong, {boost::any(5L)}, true},
        {"long param, int box", &MakeLong, {boost::any(5)}, false},
        {"long param, long long box", &MakeLong, {boost::any(5LL)}, false},
        {"long param, two boxes", &MakeLong, {boost::any(5L), boost::any(5L)}, false},
        {"long param, no box", &MakeLong, {}, false},
        {"long param, empty box", &MakeLong, {boost::any()}, false},
        {"int param, int box", &MakeInt, {boost::any(5)}, true},
        {"int param, long box", &MakeInt, {boost::any(5L)}, false},
        {"int param, unsigned box", &MakeInt, {boost::any(5u)}, false},
        {"long long param, long long box", &MakeLongLong, {boost::any(5LL)}, true},
        {"long long param, long box", &MakeLongLong, {boost::any(5L)}, false},
        {"const vector& param, vector box", &MakeSearch, {boost::any(kIp), boost::any(kIps)}, true},
        {"const char* param, std::string box", &MakeSearch, {boost::any(std::string(kIp)), boost::any(kIps)}, false},
        {"vector param, list of char*", &MakeSearch, {boost::any(kIp), boost::any(std::vector<const char*>{})}, false},
        {"no params, no box", &MakeZero, {}, true},
        {"no params, one box", &MakeZero, {boost::any(1)}, false},
        {"seven params, exact boxes", &MakeSeven, SevenBoxes(), true},
        {"seven params, unique id as int", &MakeSeven, sevenWithIntUid, false},
        {"seven params, port as int", &MakeSeven, sevenWithIntPort, false},
        {"seven params, six boxes", &MakeSeven, sixBoxes, false},
    };
}

} // namespace

TEST(ComInvoker, MatchesExactHeldTypesAndArity)
{
    for (const MatchCase& c : MatchCases()) {
        Service service;
        boost::shared_ptr<IComInvoker> pInvoker = c.pfnMake(&service);
        std::vector<boost::any> boxes = c.boxes;
        if (boxes.empty())
            boxes.emplace_back(); // callers pass one empty box for no arguments
        // The count comes from the case, not from the padded copy, so a case without arguments
        // passes 0 along with a valid pointer.
        const int argc = static_cast<int>(c.boxes.size());
        EXPECT_EQ(c.bExpected, pInvoker->IsMatch(boxes.data(), argc)) << c.pszName;
        EXPECT_EQ(0, service.nCalls) << c.pszName; // matching never calls
    }
}

TEST(ComInvoker, InvokeCallsWithArgumentsAndBoxesTheResult)
{
    Service service;
    std::vector<boost::any> boxes = SevenBoxes();
    boost::any result = MakeSeven(&service)->Invoke(boxes.data(), 7);
    // The box holds the method's own return type, so the cast must name long exactly; casting this
    // 183 to int would throw.
    EXPECT_EQ(80 + 3 + 100, boost::any_cast<long>(result));

    boost::any search[2] = {boost::any(kIp), boost::any(kIps)};
    EXPECT_TRUE(boost::any_cast<bool>(MakeSearch(&service)->Invoke(search, 2)));

    boost::any none[1];
    boost::any list = MakeInvoker(&service, &Service::List)->Invoke(none, 0);
    EXPECT_EQ((std::vector<long>{1, 2}), boost::any_cast<std::vector<long>>(list));
    // Seven and Search were counted; List was not.
    EXPECT_EQ(2, service.nCalls);
}

TEST(ComInvoker, WrongCountGivesDefaultResultWithoutCalling)
{
    Service service;
    boost::any boxes[2] = {boost::any(5L), boost::any(6L)};
    // The count is compared before any box is opened. A mismatch returns a boxed zero value of the
    // return type, so the caller's any_cast still works but cannot tell this from a real 0.
    boost::any result = MakeLong(&service)->Invoke(boxes, 2);
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(0L, boost::any_cast<long>(result));
    EXPECT_TRUE(MakeSearch(&service)->Invoke(boxes, 0).type() == typeid(bool));
    EXPECT_EQ(0, service.nCalls);
}

// With no parameters there is nothing to unbox, and Invoke does not look at the count. Only
// IsMatch refuses the extra box, so callers that care must ask it first.
TEST(ComInvoker, ZeroArityInvokerCallsWhateverTheCount)
{
    Service service;
    boost::any boxes[1] = {boost::any(1)};
    boost::shared_ptr<IComInvoker> pInvoker = MakeZero(&service);
    EXPECT_FALSE(pInvoker->IsMatch(boxes, 1));
    EXPECT_TRUE(boost::any_cast<bool>(pInvoker->Invoke(boxes, 1)));
    EXPECT_EQ(1, service.nCalls);
}

TEST(ComInvoker, WrongHeldTypeWithRightCountRaisesBadAnyCast)
{
    Service service;
    boost::any boxes[1] = {boost::any(5)};
    // The count is right, so Invoke goes on to unbox. The int fails the cast to long while the
    // arguments are being prepared, before the method is entered.
    EXPECT_THROW(MakeLong(&service)->Invoke(boxes, 1), boost::bad_any_cast);
    EXPECT_EQ(0, service.nCalls);
}

TEST(ComInvoker, NamedArityTemplatesAreTheSameInvoker)
{
    Service service;
    // The invoker can also be built directly on the stack, without the factory or a shared
    // pointer. TakeLong doubles its argument, so 21 gives 42.
    Foundation::CComMethodInvoker1<long, Service, long (Service::*)(long), long> invoker(&service, &Service::TakeLong);
    boost::any boxes[1] = {boost::any(21L)};
    ASSERT_TRUE(invoker.IsMatch(boxes, 1));
    EXPECT_EQ(42L, boost::any_cast<long>(invoker.Invoke(boxes, 1)));
}
