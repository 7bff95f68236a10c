/*
 * Pins down how the event bus hands out ids, keeps a list per event type, orders its calls and
 * times changes made in the middle of a dispatch. The tests subscribe lambdas that record into
 * locals captured by reference, publish, then compare the record with the expected sequence or
 * count. One test goes below the bus to the transactional callback list, whose nested begin and
 * end calls show how changes wait for the outermost end. The rest covers throwing callbacks,
 * several threads and event types that share a name across source files.
 */
#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestSync.h"

using Foundation::CEventBus;

namespace BusTestEvents {
struct AlphaEvent {
    int nValue = 0;
};
struct BetaEvent {
    std::string strText;
};
} // namespace BusTestEvents

using BusTestEvents::AlphaEvent;
using BusTestEvents::BetaEvent;

// One counter serves the whole bus: a counter per type would give 1, 1, 2 here instead of 1, 2, 3.
TEST(EventBus, IdsAreConsecutiveAcrossEventTypes)
{
    CEventBus bus;
    EXPECT_EQ(1, bus.Subscribe<AlphaEvent>([](const AlphaEvent&) {}));
    EXPECT_EQ(2, bus.Subscribe<BetaEvent>([](const BetaEvent&) {}));
    EXPECT_EQ(3, bus.Subscribe<AlphaEvent>([](const AlphaEvent&) {}));
}

TEST(EventBus, CallsSubscribersInSubscriptionOrderOfTheirTypeOnly)
{
    CEventBus bus;
    std::vector<std::string> calls;
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) { calls.push_back("a1:" + std::to_string(e.nValue)); });
    bus.Subscribe<BetaEvent>([&](const BetaEvent& e) { calls.push_back("b:" + e.strText); });
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) { calls.push_back("a2:" + std::to_string(e.nValue)); });
    bus.Publish(AlphaEvent{7});
    bus.Publish(BetaEvent{"x"});
    // The beta callback sits between the two alpha ones in subscription order, yet AlphaEvent{7}
    // goes from a1 straight to a2.
    EXPECT_EQ((std::vector<std::string>{"a1:7", "a2:7", "b:x"}), calls);
}

TEST(EventBus, SameCallbackTwiceGivesTwoIdsAndTwoCalls)
{
    CEventBus bus;
    int nCalls = 0;
    // Both subscriptions are made from the same function object, so a bus that merged equal
    // callbacks would show one call instead of two.
    std::function<void(const AlphaEvent&)> callback = [&](const AlphaEvent&) { ++nCalls; };
    const int id1 = bus.Subscribe<AlphaEvent>(callback);
    const int id2 = bus.Subscribe<AlphaEvent>(callback);
    EXPECT_NE(id1, id2);
    bus.Publish(AlphaEvent{});
    EXPECT_EQ(2, nCalls);
}

TEST(EventBus, PublishWithoutSubscribersDoesNothing)
{
    CEventBus bus;
    int nCalls = 0;
    bus.Publish(AlphaEvent{}); // type never subscribed
    const int id = bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) { ++nCalls; });
    bus.Unsubscribe<AlphaEvent>(id);
    bus.Publish(AlphaEvent{}); // every subscription removed
    EXPECT_EQ(0, nCalls);
    EXPECT_EQ(0u, bus.SubscriberCount<AlphaEvent>());
}

// A type published before anyone subscribed, and a type whose lists were all
// dropped, reach the subscriptions made afterwards.
TEST(EventBus, SubscriptionsAfterEarlierPublicationsAreReached)
{
    CEventBus bus;
    std::vector<std::string> calls;
    // Events are not kept for later subscribers: this 1 is missing from the record, which starts
    // with a2.
    bus.Publish(AlphaEvent{1});
    bus.Publish(BetaEvent{"early"});
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) { calls.push_back("a" + std::to_string(e.nValue)); });
    bus.Publish(AlphaEvent{2});
    bus.Publish(BetaEvent{"still nobody"});
    bus.Subscribe<BetaEvent>([&](const BetaEvent& e) { calls.push_back("b" + e.strText); });
    bus.Publish(BetaEvent{"x"});
    EXPECT_EQ((std::vector<std::string>{"a2", "bx"}), calls);

    bus.ClearSubscribers();
    calls.clear();
    // Publishing between the clear and the new subscription checks that nothing remembered about
    // the dropped list hides the new one. The 3 finds nobody, the 4 gives "new a4".
    bus.Publish(AlphaEvent{3});
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) { calls.push_back("new a" + std::to_string(e.nValue)); });
    bus.Publish(AlphaEvent{4});
    bus.Publish(BetaEvent{"gone"});
    EXPECT_EQ((std::vector<std::string>{"new a4"}), calls);
}

// Many event types on one bus: each keeps its own list.
template <int N>
struct NumberedEvent {
    int nValue = N;
};

// The comma fold runs left to right, so the types are subscribed in the order 0, 1, 2 and so on.
// The callbacks hold a reference to seen, which must therefore outlive any later publication on
// this bus.
template <int... N>
void SubscribeNumbered(CEventBus& bus, std::vector<int>& seen, std::integer_sequence<int, N...>)
{
    ((void)bus.Subscribe<NumberedEvent<N>>([&seen](const NumberedEvent<N>& e) { seen.push_back(e.nValue); }), ...);
}

// A default-made NumberedEvent<N> carries N as its value, so the values recorded also tell which
// type's callback ran.
template <int... N>
void PublishNumbered(CEventBus& bus, std::integer_sequence<int, N...>)
{
    (bus.Publish(NumberedEvent<N>{}), ...);
}

TEST(EventBus, ManyEventTypesKeepTheirOwnLists)
{
    CEventBus bus;
    std::vector<int> seen;
    PublishNumbered(bus, std::make_integer_sequence<int, 100>()); // nobody listens yet
    EXPECT_TRUE(seen.empty());
    SubscribeNumbered(bus, seen, std::make_integer_sequence<int, 100>());
    PublishNumbered(bus, std::make_integer_sequence<int, 100>());
    // This has to be an ASSERT: the loop below indexes seen up to 99 and would read past the end
    // of a shorter vector.
    ASSERT_EQ(100u, seen.size());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(i, seen[i]);
}

TEST(EventBus, UnsubscribeOfUnknownOrForeignIdRemovesNothing)
{
    CEventBus bus;
    int nCalls = 0;
    const int idAlpha = bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) { ++nCalls; });
    // An id is looked up in the list of the type named in the call. The id 1 belongs to
    // AlphaEvent, so asking for it under BetaEvent leaves the alpha subscription in place.
    bus.Unsubscribe<BetaEvent>(idAlpha); // id of another type
    bus.Unsubscribe<AlphaEvent>(999);    // never given
    bus.Publish(AlphaEvent{});
    EXPECT_EQ(1, nCalls);
}

// Changes made by a callback during a dispatch apply when the outermost
// dispatch ends; the re-entrant call is reported, not deadlocked.
TEST(EventBus, ChangesDuringDispatchApplyAfterOutermostDispatch)
{
    struct Case {
        const char* pszName;
        int nExpectedFirst;  // calls of the late callback during the first publish
        int nExpectedSecond; // calls of the late callback during the second publish
        bool bAdd;           // add the late callback (else remove it)
    };
    const Case cases[] = {
        {"add during dispatch", 0, 1, true},
        {"remove during dispatch", 1, 0, false},
    };
    for (const Case& c : cases) {
        CEventBus bus;
        int nLate = 0;
        // Declared ahead of the first callback, which reads it by reference: in the remove case it
        // gets its value after that callback was subscribed but before the first publish.
        int nLateId = 0;
        auto late = [&](const AlphaEvent&) { ++nLate; };
        bool bChanged = false;
        // Subscribed first in the remove case, so it asks for the removal before the late
        // callback's turn comes. The late one still gets that event, which proves the removal
        // waits.
        bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) {
            // Makes the change once. Without this guard the second publish would change the bus
            // again and the re-entrant count would be 2.
            if (bChanged)
                return;
            bChanged = true;
            if (c.bAdd)
                nLateId = bus.Subscribe<AlphaEvent>(late);
            else
                bus.Unsubscribe<AlphaEvent>(nLateId);
        });
        if (!c.bAdd)
            nLateId = bus.Subscribe<AlphaEvent>(late);
        bus.Publish(AlphaEvent{});
        EXPECT_EQ(c.nExpectedFirst, nLate) << c.pszName;
        bus.Publish(AlphaEvent{});
        // The counter is not reset between publishes, so the sum is expected: 0 + 1 for the
        // addition, 1 + 0 for the removal.
        EXPECT_EQ(c.nExpectedFirst + c.nExpectedSecond, nLate) << c.pszName;
        EXPECT_EQ(1u, bus.ReentrantCallCount()) << c.pszName;
    }
}

TEST(EventBus, NestedPublishDefersChangesToTheOutermostDispatch)
{
    CEventBus bus;
    std::vector<std::string> calls;
    int nDepth = 0;
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) {
        calls.push_back("outer" + std::to_string(e.nValue));
        // Acting on the value 1 alone stops the recursion: the nested event carries 2 and
        // publishes nothing further.
        if (e.nValue == 1) {
            ++nDepth;
            bus.Publish(AlphaEvent{2}); // re-entrant, same type
            // The inner dispatch has already ended here but the outer one has not, so the addition
            // must still wait; "late1" would appear in the first record otherwise.
            bus.Subscribe<AlphaEvent>(
                [&](const AlphaEvent& e2) { calls.push_back("late" + std::to_string(e2.nValue)); });
            bus.Publish(BetaEvent{"b"}); // re-entrant, other type
            --nDepth;
        }
    });
    bus.Subscribe<BetaEvent>([&](const BetaEvent& e) { calls.push_back("beta" + e.strText); });
    bus.Publish(AlphaEvent{1});
    EXPECT_EQ((std::vector<std::string>{"outer1", "outer2", "betab"}), calls);
    calls.clear();
    bus.Publish(AlphaEvent{3});
    EXPECT_EQ((std::vector<std::string>{"outer3", "late3"}), calls);
    // Two nested publishes and one nested subscribe make 3. The publish of 3 comes from outside a
    // callback and adds nothing.
    EXPECT_EQ(3u, bus.ReentrantCallCount());
}

// A subscription made by a callback before it publishes the same type again:
// the end of the inner dispatch must not make it live.
TEST(EventBus, AdditionIsNotLiveAtTheEndOfANestedDispatch)
{
    CEventBus bus;
    std::vector<std::string> calls;
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) {
        calls.push_back("first" + std::to_string(e.nValue));
        if (e.nValue == 1) {
            bus.Subscribe<AlphaEvent>(
                [&](const AlphaEvent& e2) { calls.push_back("late" + std::to_string(e2.nValue)); });
            bus.Publish(AlphaEvent{2});
        }
    });
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) { calls.push_back("second" + std::to_string(e.nValue)); });
    bus.Publish(AlphaEvent{1});
    // The inner dispatch runs through both callbacks before the outer one resumes with "second1".
    // Had the inner end made the addition live, "late1" could follow it.
    EXPECT_EQ((std::vector<std::string>{"first1", "first2", "second2", "second1"}), calls);
    calls.clear();
    bus.Publish(AlphaEvent{3});
    // Once live, the late callback stands at the end of the list, behind those subscribed earlier.
    EXPECT_EQ((std::vector<std::string>{"first3", "second3", "late3"}), calls);
}

// The callbacks add 1, 10 and 100, so the final sum tells which of them ran.
TEST(EventBus, ListTransactionsNest)
{
    Foundation::Internal::TransactionCallbackVector<AlphaEvent> list;
    int nCalls = 0;
    // Added outside a transaction, so it is live at once; it is the one entry still counted after
    // the inner end.
    list.Add(1, [&](const AlphaEvent&) { ++nCalls; });
    // Two begins stand for a dispatch with another nested inside it, and each needs its own end.
    list.BeginTransaction();
    list.BeginTransaction();
    list.Add(2, [&](const AlphaEvent&) { nCalls += 10; });
    list.Remove(1);
    list.Add(3, [&](const AlphaEvent&) { nCalls += 100; });
    list.Remove(3); // added and removed in the same dispatch: ends up removed
    list.EndTransaction();
    EXPECT_EQ(1u, list.Live().size()); // inner end applies nothing
    list.EndTransaction();
    // An ASSERT because the next line reads element 0. The outer end has applied the changes in
    // effect: 1 is gone, 2 is in, and 3 was cancelled by its own removal.
    ASSERT_EQ(1u, list.Live().size());
    EXPECT_EQ(2, list.Live()[0].first);
    list.Dispatch(AlphaEvent{});
    EXPECT_EQ(10, nCalls);
}

// A callback that throws ends alone: the publisher goes on (a pool worker's
// task, a back end's lane), the callbacks after it still get the event, and
// the bus stays usable.
TEST(EventBus, AThrowingCallbackEndsAloneAndLeavesTheBusUsable)
{
    CEventBus bus;
    int nCalls = 0;
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent& e) {
        ++nCalls;
        if (e.nValue == 1)
            throw std::runtime_error("callback failure");
    });
    int nLater = 0;
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) { ++nLater; });
    EXPECT_NO_THROW(bus.Publish(AlphaEvent{1}));
    EXPECT_EQ(1, nLater);
    // The lock was released and the list's dispatch depth restored: an
    // addition from now on is live at once.
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) { nCalls += 10; });
    bus.Publish(AlphaEvent{2});
    // The throwing call counts as 1, the second call of the same callback as 1, and the added
    // callback as 10. A callback is thus not dropped for having thrown.
    EXPECT_EQ(1 + 1 + 10, nCalls);
    EXPECT_EQ(2, nLater);
    EXPECT_EQ(0u, bus.ReentrantCallCount());
}

// Both callbacks can get the one event only if AppExitEvent and bool are the same type to the bus.
// The second records the negated value, so {true, false} also shows the order.
TEST(EventBus, AppExitEventReachesEverySubscriberOfBool)
{
    CEventBus bus;
    std::vector<bool> seen;
    bus.Subscribe<bool>([&](const bool& b) { seen.push_back(b); });
    bus.Subscribe<Panoview::AppExitEvent>([&](const Panoview::AppExitEvent& b) { seen.push_back(!b); });
    Panoview::AppExitEvent exitEvent = true;
    bus.Publish(exitEvent);
    EXPECT_EQ((std::vector<bool>{true, false}), seen);
}

TEST(EventBus, HostEventsCarryTheirFields)
{
    CEventBus bus;
    std::string strSeen;
    bus.Subscribe<Panoview::SubModuleEvent>([&](const Panoview::SubModuleEvent& e) {
        strSeen = e.strModuleName + "/" + e.strAction + (e.pLayout == nullptr ? "/null" : "/layout");
    });
    int nClicks = 0;
    bus.Subscribe<Panoview::CaptionClickEvent>([&](const Panoview::CaptionClickEvent&) { ++nClicks; });
    bus.Publish(Panoview::SubModuleEvent{"DevManager", "Open", nullptr});
    bus.Publish(Panoview::CaptionClickEvent{});
    EXPECT_EQ("DevManager/Open/null", strSeen);
    EXPECT_EQ(1, nClicks);
}

// Subscribes, publishes and unsubscribes from four threads at once. The exact number of calls
// depends on timing, so only its lower bound is checked.
TEST(EventBus, PublishersAndSubscribersOnManyThreads)
{
    CEventBus bus;
    std::atomic<int> nReceived{0};
    constexpr int kThreads = 4;
    constexpr int kEvents = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while the threads run; the
        // rest is shared by reference and outlives them through the joins.
        threads.emplace_back([&, t] {
            const int id = bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) { nReceived.fetch_add(1); });
            for (int i = 0; i < kEvents; ++i) {
                bus.Publish(AlphaEvent{i});
                bus.Publish(BetaEvent{"unsubscribed"});
            }
            if (t % 2 == 0)
                bus.Unsubscribe<AlphaEvent>(id);
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Each thread subscribes before it publishes, so each of its 500 events reaches at least its
    // own callback: 4 * 500 = 2000. Callbacks of other threads may add more.
    EXPECT_GE(nReceived.load(), kThreads * kEvents);
    // Threads 0 and 2 remove their subscription, 1 and 3 leave theirs, so 2 remain.
    EXPECT_EQ(static_cast<std::size_t>(kThreads / 2), bus.SubscriberCount<AlphaEvent>());
    // Calls that overlap with a dispatch on another thread do not count as re-entrant.
    EXPECT_EQ(0u, bus.ReentrantCallCount());
}

TEST(EventBus, ClearSubscribersDropsEveryList)
{
    CEventBus bus;
    int nCalls = 0;
    bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) { ++nCalls; });
    bus.Subscribe<BetaEvent>([&](const BetaEvent&) { ++nCalls; });
    bus.ClearSubscribers();
    bus.Publish(AlphaEvent{});
    bus.Publish(BetaEvent{});
    EXPECT_EQ(0, nCalls);
    // Ids 1 and 2 were used before the clear. Going on with 3 keeps an old id from matching a new
    // subscription.
    EXPECT_EQ(3, bus.Subscribe<AlphaEvent>([&](const AlphaEvent&) { ++nCalls; })); // ids go on
}

// Two event types of internal linkage with the same mangled name (one here,
// one in another source file) must not share a list.
namespace {
struct LocalEvent {
    int n = 0;
};
} // namespace

// The other file's event type cannot be named here, so these two functions take just the bus and
// plain ints.
void SubscribeOtherLocalEvent(CEventBus& bus, int* pSum);
void PublishOtherLocalEvent(CEventBus& bus, int n);

TEST(EventBus, TypesOfInternalLinkageKeepTheirOwnLists)
{
    CEventBus bus;
    int nHere = 0;
    int nThere = 0;
    bus.Subscribe<LocalEvent>([&](const LocalEvent& e) { nHere += e.n; });
    SubscribeOtherLocalEvent(bus, &nThere);
    bus.Publish(LocalEvent{5});
    PublishOtherLocalEvent(bus, 7);
    // With a shared list each callback could also receive the other's event, giving 12 instead of
    // 5 or 7.
    EXPECT_EQ(5, nHere);
    EXPECT_EQ(7, nThere);
}
