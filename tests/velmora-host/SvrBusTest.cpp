/*
 * Tests CSvrBus on its own: how methods are found, which registrations are refused, what the
 * context exposes, use from several threads, and the order of teardown. Small service structs are
 * registered through MakeInvoker and return distinct numbers, so a result tells which overload
 * ran. The teardown test uses a probe that outlives the bus and collects counts from pool tasks,
 * event callbacks and destructors. Those counts are read once the bus is gone.
 */
#include <host/SvrBus.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <foundation/BusCall.h>
#include <services/devicemgr/OrgRecords.h>

using Foundation::IComInvoker;
using Foundation::MakeInvoker;
using nsPlatSvrMgr::CSvrBus;

namespace HostTestEvents {
// The value marks the publisher in the teardown test: 1 for a queued task, 2 for the task queued
// by the service's destructor, 3 for the destructor itself.
struct TickEvent {
    int nValue = 0;
};
} // namespace HostTestEvents

namespace {

// One and Two differ in their parameters, while First and Second share a signature so that two
// registrations can accept the same call.
struct Lookups {
    int One(long long) { return 1; }
    int Two(long long, DeviceMgr::tagOrgDevice*) { return 2; }
    int First(long) { return 10; }
    int Second(long) { return 20; }
};

struct LookupCase {
    const char* pszName;
    const char* pszComponent;
    const char* pszMethod;
    // The exact type held in each box matters for the lookup, not just its value.
    std::vector<boost::any> boxes;
    int nExpected; // result of the found invoker, 0 for none found
};

// Finds an invoker for the boxed arguments and runs it with the same boxes. The methods used here
// return nonzero, so 0 can stand for "none found".
int Lookup(CSvrBus& bus, const LookupCase& c)
{
    // A working copy, because the case is const and data() must give a pointer to non-const boxes.
    std::vector<boost::any> boxes = c.boxes;
    // Adds a dummy box so that data() points at an element even without arguments; argc is taken
    // from the case itself and stays 0.
    if (boxes.empty())
        boxes.emplace_back();
    const int argc = static_cast<int>(c.boxes.size());
    boost::shared_ptr<IComInvoker> pInvoker = bus.GetMethod(c.pszComponent, c.pszMethod, boxes.data(), argc);
    return pInvoker ? boost::any_cast<int>(pInvoker->Invoke(boxes.data(), argc)) : 0;
}

} // namespace

TEST(SvrBus, MethodLookupFollowsRegistrationOrderAndExactTypes)
{
    CSvrBus bus;
    Lookups service;
    ASSERT_TRUE(bus.RegisterMethod("Nodolink", "GetDevice", MakeInvoker(&service, &Lookups::One)));
    ASSERT_TRUE(bus.RegisterMethod("Nodolink", "GetDevice", MakeInvoker(&service, &Lookups::Two)));
    ASSERT_TRUE(bus.RegisterMethod("Nodolink", "Pick", MakeInvoker(&service, &Lookups::First)));
    ASSERT_TRUE(bus.RegisterMethod("Nodolink", "Pick", MakeInvoker(&service, &Lookups::Second)));
    DeviceMgr::tagOrgDevice org;
    // The literals choose the type: 5 is an int, 5L a long and 5LL a long long. No conversion is
    // expected between them, even where long and long long have the same size.
    const LookupCase cases[] = {
        {"one long long", "Nodolink", "GetDevice", {boost::any(5LL)}, 1},
        {"long long and record", "Nodolink", "GetDevice", {boost::any(5LL), boost::any(&org)}, 2},
        {"int instead of long long", "Nodolink", "GetDevice", {boost::any(5)}, 0},
        {"long instead of long long", "Nodolink", "GetDevice", {boost::any(5L)}, 0},
        {"two overloads accept: the first wins", "Nodolink", "Pick", {boost::any(1L)}, 10},
        {"method names are case-sensitive", "Nodolink", "getdevice", {boost::any(5LL)}, 0},
        {"component never registered", "Panolink", "GetDevice", {boost::any(5LL)}, 0},
        {"method never registered", "Nodolink", "FindDevice", {boost::any(5L)}, 0},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(c.nExpected, Lookup(bus, c)) << c.pszName;
}

// Null names are refused, a second object under a taken name is refused and the first one kept,
// and an unknown name gives an empty box.
TEST(SvrBus, RegistrationRules)
{
    CSvrBus bus;
    Lookups service;
    EXPECT_FALSE(bus.RegisterMethod(nullptr, "M", MakeInvoker(&service, &Lookups::First)));
    EXPECT_FALSE(bus.RegisterMethod("C", nullptr, MakeInvoker(&service, &Lookups::First)));
    EXPECT_FALSE(bus.RegisterObject(nullptr, boost::any(1)));

    EXPECT_TRUE(bus.RegisterObject("Panoview", boost::any(std::string("first"))));
    EXPECT_FALSE(bus.RegisterObject("Panoview", boost::any(std::string("second"))));
    EXPECT_EQ("first", boost::any_cast<std::string>(bus.GetObject("Panoview")));
    EXPECT_TRUE(bus.RegisterObject("", boost::any(3))); // an empty name is a name
    EXPECT_EQ(3, boost::any_cast<int>(bus.GetObject("")));
    EXPECT_TRUE(bus.GetObject("Nodora").empty());
}

// The context must hand out the bus's own event bus and task pool, and its calls must reach the
// same registrations.
TEST(SvrBus, ContextIsBoundToTheBus)
{
    CSvrBus bus;
    Lookups service;
    SvrBusContext* pContext = bus.GetContext();
    ASSERT_NE(nullptr, pContext);
    EXPECT_EQ(bus.GetEventBus(), pContext->pEventBus);
    EXPECT_EQ(bus.GetTaskPool(), pContext->pTaskPool);
    EXPECT_NE(nullptr, pContext->pEventBus);
    EXPECT_EQ(8u, pContext->pTaskPool->ThreadCount());
    EXPECT_TRUE(pContext->Reserved.IsEmpty());

    EXPECT_TRUE(pContext->RegisterMethod("Nodolink", "Pick", MakeInvoker(&service, &Lookups::Second)));
    EXPECT_TRUE(pContext->RegisterObject("Obj", boost::any(7)));
    EXPECT_EQ(7, boost::any_cast<int>(pContext->GetObject("Obj")));
    // The 0 is the fallback and 1L the argument. Getting 20 means Second(long) was found and run.
    EXPECT_EQ(20, Foundation::CallBusMethod<int>(pContext, "Nodolink", "Pick", 0, 1L));
}

// Four threads register and look up at once. Each of the 4 * 200 rounds must find m0, which gives
// 800.
TEST(SvrBus, LookupsFromManyThreadsWhileRegistering)
{
    CSvrBus bus;
    Lookups service;
    std::atomic<int> nFound{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it; the rest may be references,
        // as the threads are joined before those objects go.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Object names include the thread number and are unique, while the method names
                // below are shared, so the threads also add to the same entries.
                bus.RegisterObject(("obj" + std::to_string(t) + "-" + std::to_string(i)).c_str(), boost::any(i));
                bus.RegisterMethod("C", ("m" + std::to_string(i)).c_str(), MakeInvoker(&service, &Lookups::First));
                boost::any box(1L);
                // m0 is there from the thread's own first round, so this lookup may not miss,
                // whatever the other threads are doing.
                if (bus.GetMethod("C", "m0", &box, 1))
                    nFound.fetch_add(1);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(800, nFound.load());
}

// Teardown: queued tasks still run and publish; objects released afterwards may
// still schedule, wait and publish; no callback reaches an object that is gone.
namespace {

// Atomic, because pool threads and the thread destroying the bus can both count here.
struct TeardownProbe {
    std::atomic<int> nTicksSeen{0};
    std::atomic<int> nCallbacksOnDeadObjects{0};
    std::atomic<int> nDestructorTasks{0};
};

class Subscriber {
public:
    Subscriber(SvrBusContext* pContext, TeardownProbe* pProbe) : m_pProbe(pProbe)
    {
        // Like the page modules: subscribes with this and never unsubscribes.
        pContext->pEventBus->Subscribe<HostTestEvents::TickEvent>([this](const HostTestEvents::TickEvent&) {
            if (!m_bAlive)
                m_pProbe->nCallbacksOnDeadObjects.fetch_add(1);
            else
                m_pProbe->nTicksSeen.fetch_add(1);
        });
    }
    ~Subscriber() { m_bAlive = false; }

private:
    TeardownProbe* m_pProbe;
    std::atomic<bool> m_bAlive{true};
};

class Service {
public:
    Service(SvrBusContext* pContext, TeardownProbe* pProbe) : m_pContext(pContext), m_pProbe(pProbe) {}
    ~Service()
    {
        // Like the device manager: drains its work on the pool and publishes.
        TeardownProbe* pProbe = m_pProbe;
        // The pointers are copied into locals so that the task captures them and not this, which
        // is being destroyed.
        CEventBus* pBus = m_pContext->pEventBus;
        m_pContext->pTaskPool->Schedule([pProbe, pBus] {
            pProbe->nDestructorTasks.fetch_add(1);
            pBus->Publish(HostTestEvents::TickEvent{2});
        });
        m_pContext->pTaskPool->Wait(0);
        pBus->Publish(HostTestEvents::TickEvent{3});
    }

private:
    SvrBusContext* m_pContext;
    TeardownProbe* m_pProbe;
};

} // namespace

// Fifty tasks are left in the queue when the bus goes out of scope, and the counts are checked
// after its destructor has finished.
TEST(SvrBus, TeardownDrainsTasksThenReleasesObjectsSafely)
{
    TeardownProbe probe;
    // Declared outside the block because tasks still running during teardown write to it.
    std::atomic<int> nTasksRun{0};
    {
        CSvrBus bus;
        SvrBusContext* pContext = bus.GetContext();
        // Registered first: the service is released after the page.
        ASSERT_TRUE(
            pContext->RegisterObject("Service", boost::any(boost::shared_ptr<Service>(new Service(pContext, &probe)))));
        ASSERT_TRUE(pContext->RegisterObject(
            "Page", boost::any(boost::shared_ptr<Subscriber>(new Subscriber(pContext, &probe)))));
        for (int i = 0; i < 50; ++i) {
            // Each task publishes one tick, so the page should see 50. The service's two ticks
            // come after the page is released; had they been delivered, the count would be 52.
            pContext->pTaskPool->Schedule([pContext, &nTasksRun] {
                nTasksRun.fetch_add(1);
                pContext->pEventBus->Publish(HostTestEvents::TickEvent{1});
            });
        }
    }
    EXPECT_EQ(50, nTasksRun.load());
    EXPECT_EQ(50, probe.nTicksSeen.load()); // queued tasks published before anything went
    EXPECT_EQ(1, probe.nDestructorTasks.load());
    EXPECT_EQ(0, probe.nCallbacksOnDeadObjects.load());
}
