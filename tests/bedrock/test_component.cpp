/*
 * Tests how a component factory is found by interface name and class id, and how the client behind
 * a remote component is created, logged in, shared, reference-counted and dropped. Fake factories
 * and clients are registered with the real registry and report what happens to them in
 * ClientEvents, which the tests compare with the returned pointers, reference counts and
 * last-error codes. The registry is global to the process, so a test takes its registrations away
 * again before its local factories go out of scope.
 */
#include "TestSupport.h"

#include <bedrock/Component.h>
#include <bedrock/Thread.h>
#include <bedrock/Time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

using BedrockTest::eventually;
using Varnak::Bedrock::getLastError;
using Varnak::Bedrock::setLastError;
using Varnak::Component::ClassID;
using Varnak::Component::IClient;
using Varnak::Component::IFactoryUnknown;
using Varnak::Component::IUnknown;
using Varnak::Component::ServerInfo;
using Helper = Varnak::Component::Detail::CComponentHelper;

// The framework's 300 s idle limit and 60 ms check period become short ones in
// this test program.
constexpr std::uint64_t kTestIdleLimitMs = 150;
// With a check each 20 ms, about seven checks pass before the 150 ms limit is reached, and a test
// can wait for a drop within a fraction of a second.
extern "C" void velmora_bedrock_component_timing(int* checkPeriodMs, std::uint64_t* idleLimitMs)
{
    *checkPeriodMs = 20;
    *idleLimitMs = kTestIdleLimitMs;
}

namespace {

// What the test clients went through.
struct ClientEvents {
    // Atomic because the idle check logs out and destroys clients on a thread other than the one
    // running the test.
    std::atomic<int> logins{0};
    std::atomic<int> logouts{0};
    std::atomic<int> destroyed{0};
    std::atomic<bool> failLogin{false};
    std::atomic<bool> broken{false};
};

// Reports to a ClientEvents it does not own, even from its destructor, so the events have to
// outlive the last client.
class TestClient final : public IClient {
public:
    TestClient(ClientEvents& events, std::intptr_t token) : m_events(events), m_token(token) {}
    ~TestClient() override { ++m_events.destroyed; }

    bool isBroken() override { return m_events.broken.load(); }
    bool login() override
    {
        // A refused login is not counted; logins holds successful ones only.
        if (m_events.failLogin)
            return false;
        ++m_events.logins;
        // A successful login repairs the connection. The flag is shared by the clients that use
        // the same events, so it is cleared for them together.
        m_events.broken = false;
        return true;
    }
    void logout() override { ++m_events.logouts; }
    void getUserToken(std::intptr_t* token) override { *token = m_token; }

private:
    ClientEvents& m_events;
    std::intptr_t m_token;
};

class TestClientFactory final : public IClient::IFactory {
public:
    explicit TestClientFactory(ClientEvents& events) : m_events(events) {}
    const char* getClassName() override { return "TestClient"; }
    // The new client carries its creator's reference. The null answer plays a client factory that
    // cannot deliver, which the lookup reports as 0x10030003.
    IClient* create(const ServerInfo&) override
    {
        if (failCreate)
            return nullptr;
        return new TestClient(m_events, 4242);
    }
    bool failCreate = false;

private:
    ClientEvents& m_events;
};

// A factory that can only tell its name; tests recognise it by its address. The name is kept as a
// pointer, so it has to outlive the factory, as a string literal does.
class NamedFactory final : public IFactoryUnknown {
public:
    explicit NamedFactory(const char* name) : m_name(name) {}
    const char* getClassName() override { return m_name; }

private:
    const char* m_name;
};

// The static counter shows whether an object still exists after a release, when the object itself
// may no longer be touched.
struct CountedObject : IUnknown {
    static std::atomic<int> alive;
    CountedObject() { ++alive; }
    ~CountedObject() override { --alive; }
};
std::atomic<int> CountedObject::alive{0};

// Port and user are fixed, so two servers made here differ only in their address, which is enough
// to give them separate clients.
ServerInfo serverNamed(const char* address)
{
    ServerInfo server{};
    server.address = address;
    server.port = 9000;
    server.user = "operator";
    return server;
}

// Registers a client class "TestClient" and a console behind it, and takes
// them away again.
class Components : public testing::Test {
protected:
    void SetUp() override
    {
        // The part of "TestClient.Console" before the dot names the client class, so the console
        // can be reached only while this client factory is registered.
        ASSERT_TRUE(Varnak::Component::registerComponentFactory("Client", &clientFactory));
        ASSERT_TRUE(Varnak::Component::registerComponentFactory("Console", &remoteConsole));
    }
    void TearDown() override
    {
        Varnak::Component::unregisterComponentFactory("Client", "TestClient");
        Varnak::Component::unregisterComponentFactory("Console", "TestClient.Console");
    }

    // On success the caller receives a reference in client and has to release it; on failure
    // client is set to null.
    IFactoryUnknown* console(const ServerInfo& server, IClient*& client)
    {
        return Helper::getComponentFactory("Console", ClassID{"TestClient.Console"}, server, client);
    }

    // Declared before clientFactory, which keeps a reference to it, and so destroyed after it.
    ClientEvents events;
    TestClientFactory clientFactory{events};
    NamedFactory remoteConsole{"TestClient.Console"};
    const ServerInfo server = serverNamed("controller-a");
};

TEST(ComponentRegistry, EmptyRegistryAnswersInterfaceNotRegistered)
{
    // A non-null start value proves that the lookup itself clears the pointer.
    IClient* client = reinterpret_cast<IClient*>(0x1);
    // Reset first, so that a code left by an earlier call cannot satisfy the check below.
    setLastError(0);
    EXPECT_EQ(Helper::getComponentFactory("Console", ClassID{"Local"}, ServerInfo::none, client), nullptr);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(getLastError(), 0x10030000);
}

TEST(ComponentRegistry, LocalFactoryIsFoundByInterfaceAndClass)
{
    NamedFactory local("Local");
    ASSERT_TRUE(Varnak::Component::registerComponentFactory("Console", &local));
    IClient* client = nullptr;
    EXPECT_EQ(Helper::getComponentFactory("Console", ClassID{"Local"}, ServerInfo::none, client), &local);
    EXPECT_EQ(client, nullptr) << "a local component needs no client";
    setLastError(0);
    // The interface is known now but the class is not, which gives 0x10030001 instead of the
    // 0x10030000 of an unknown interface.
    EXPECT_EQ(Helper::getComponentFactory("Console", ClassID{"Elsewhere"}, ServerInfo::none, client), nullptr);
    EXPECT_EQ(getLastError(), 0x10030001);
    EXPECT_TRUE(Varnak::Component::unregisterComponentFactory("Console", "Local"));
    // The second removal finds nothing and says so.
    EXPECT_FALSE(Varnak::Component::unregisterComponentFactory("Console", "Local"));
}

// One way for a remote lookup to fail: what is registered beforehand, which class id is asked for
// and the error code expected.
struct FailureCase {
    const char* name;
    const char* classId;
    bool registerClientFactory;
    bool clientFactoryFails;
    int error;
};

// Lets GoogleTest print the case's name in a failure message instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComponentFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ComponentFailure, NoFactoryAndTheErrorCode)
{
    const FailureCase& c = GetParam();
    ClientEvents events;
    TestClientFactory clientFactory(events);
    clientFactory.failCreate = c.clientFactoryFails;
    if (c.registerClientFactory) {
        ASSERT_TRUE(Varnak::Component::registerComponentFactory("Client", &clientFactory));
    }
    IClient* client = nullptr;
    setLastError(0);
    // The test registers no console, yet the codes expected are those of the client step: the
    // client is settled before the component's own factory matters.
    EXPECT_EQ(Helper::getComponentFactory("Console", ClassID{c.classId}, serverNamed("x"), client), nullptr);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(getLastError(), c.error);
    // The result is ignored because the first case registered nothing. The removal is needed in
    // the others, since the factory is a local object.
    Varnak::Component::unregisterComponentFactory("Client", "TestClient");
}

// The second case has a client factory, but for TestClient and not for Nobody, so it ends with the
// same code as having none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentFailure,
    testing::Values(FailureCase{"no_client_factory", "Nobody.Console", false, false, 0x10030002},
                    FailureCase{"client_factory_of_other_class", "Nobody.Console", true, false, 0x10030002},
                    FailureCase{"client_factory_makes_nothing", "TestClient.Console", true, true, 0x10030003}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(ComponentHelper, NullObjectsAreRefusedWithTheirCodes)
{
    setLastError(0);
    EXPECT_EQ(Helper::makeComponentInstance(nullptr), nullptr);
    EXPECT_EQ(getLastError(), 0x1003000E);
    EXPECT_EQ(Helper::adoptComponentObject(nullptr), nullptr);
    EXPECT_EQ(getLastError(), 0x1003000D);
    EXPECT_EQ(Helper::release(nullptr), 0);
    EXPECT_FALSE(Helper::setAsCurrentUser(nullptr));
}

// The count runs 1, 1, 2, 3 over three calls and back through 2 and 1 to 0, where the object is
// destroyed; release returns the count that remains.
TEST(ComponentHelper, MakeAdoptsTheCreatorsReferenceThenAddsOne)
{
    auto* object = new CountedObject;
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(Helper::makeComponentInstance(object), object);
    EXPECT_EQ(object->refCount(), 1) << "the first call adopts the creator's reference";
    Helper::makeComponentInstance(object);
    EXPECT_EQ(object->refCount(), 2) << "twice raises the count by exactly one";
    Helper::makeComponentInstance(object);
    EXPECT_EQ(object->refCount(), 3);
    EXPECT_EQ(Helper::release(object), 2);
    EXPECT_EQ(Helper::release(object), 1);
    EXPECT_EQ(CountedObject::alive, 1);
    EXPECT_EQ(Helper::release(object), 0);
    EXPECT_EQ(CountedObject::alive, 0);
}

TEST(ComponentHelper, AdoptedObjectCountsFromTheCreatorsReference)
{
    auto* object = new CountedObject;
    Helper::adoptComponentObject(object);
    EXPECT_EQ(object->refCount(), 1);
    Helper::makeComponentInstance(object);
    EXPECT_EQ(object->refCount(), 2) << "already adopted: a reference is added";
    // The count of 2 needs two releases: 2 to 1, then 1 to 0, which destroys the object.
    object->release();
    object->release();
    EXPECT_EQ(CountedObject::alive, 0);
}

// The object lives on the stack, so counting must never lead to its deletion; with external
// counting on, two calls leave the count at 1.
TEST(ComponentHelper, ExternallyCountedObjectIsLeftAlone)
{
    CountedObject object;
    object.setExternalCounting(true);
    Helper::makeComponentInstance(&object);
    Helper::makeComponentInstance(&object);
    EXPECT_EQ(object.refCount(), 1);
}

TEST_F(Components, RemoteComponentLogsItsClientInAndMakesItCurrent)
{
    IClient* client = nullptr;
    EXPECT_EQ(console(server, client), &remoteConsole);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(events.logins, 1);
    EXPECT_EQ(client->refCount(), 1) << "the caller holds the only reference";
    EXPECT_EQ(Helper::getCurrentUser(), 4242);
    // Preset to a value that is neither 0 nor the token, so the 0 found after the join was really
    // read on the other thread.
    std::intptr_t otherThreadUser = -5;
    std::thread([&] { otherThreadUser = Helper::getCurrentUser(); }).join();
    EXPECT_EQ(otherThreadUser, 0) << "the current user belongs to the thread";

    IClient* again = nullptr;
    EXPECT_EQ(console(server, again), &remoteConsole);
    EXPECT_EQ(again, client) << "the same server shares one client";
    EXPECT_EQ(events.logins, 1) << "a logged-in client that is not broken is not logged in again";
    EXPECT_EQ(client->refCount(), 2);

    IClient* other = nullptr;
    EXPECT_EQ(console(serverNamed("controller-b"), other), &remoteConsole);
    EXPECT_NE(other, client);
    // The second server's client had one reference, so this release logs it out and destroys it at
    // once, without waiting for the idle limit.
    EXPECT_EQ(Helper::release(other), 0);

    EXPECT_EQ(Helper::release(again), 1);
    EXPECT_EQ(events.destroyed, 1);
    EXPECT_EQ(Helper::release(client), 0);
    // One logout for each of the two clients, not one for each released reference.
    EXPECT_EQ(events.logouts, 2);
    EXPECT_EQ(events.destroyed, 2);
}

TEST_F(Components, BrokenClientIsLoggedInAgain)
{
    IClient* client = nullptr;
    ASSERT_NE(console(server, client), nullptr);
    // The next lookup finds the shared client broken and logs it in again in place, so pointers
    // already handed out stay valid.
    events.broken = true;
    IClient* again = nullptr;
    ASSERT_NE(console(server, again), nullptr);
    EXPECT_EQ(again, client);
    EXPECT_EQ(events.logins, 2);

    events.broken = true;
    events.failLogin = true;
    IClient* failed = nullptr;
    EXPECT_EQ(console(server, failed), nullptr) << "a failed re-login gives nothing";
    EXPECT_EQ(failed, nullptr);
    // The two references left are those held by client and again.
    EXPECT_EQ(client->refCount(), 2) << "the failed attempt gave its reference back";
    Helper::release(again);
    Helper::release(client);
    EXPECT_EQ(events.destroyed, 1);
}

// A client whose login failed stays listed, unreferenced, and is dropped by
// "ClientCheck" once it has been idle for the limit.
TEST_F(Components, IdleClientIsDroppedAfterTheIdleLimit)
{
    events.failLogin = true;
    IClient* client = nullptr;
    // Taken before the client exists, so the time measured includes its whole idle period and
    // cannot come out shorter than the limit.
    const std::uint64_t start = Varnak::Bedrock::CTime::getCurrentMilliSecond();
    EXPECT_EQ(console(server, client), nullptr);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(events.destroyed, 0);
    ASSERT_TRUE(eventually([&] { return events.destroyed == 1; }));
    EXPECT_GE(Varnak::Bedrock::CTime::getCurrentMilliSecond() - start, kTestIdleLimitMs);
    EXPECT_EQ(events.logouts, 1) << "logged out before it is destroyed";
}

TEST_F(Components, ClientFactoryMakesReservedClientsThatAreNeverDroppedAsIdle)
{
    IClient* none = nullptr;
    IFactoryUnknown* found = Helper::getComponentFactory("Client", ClassID{"TestClient"}, ServerInfo::none, none);
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, &clientFactory) << "the factory comes wrapped";
    EXPECT_STREQ(found->getClassName(), "TestClient");
    EXPECT_EQ(Helper::getComponentFactory("Client", ClassID{"TestClient"}, ServerInfo::none, none), found)
        << "one wrapper per factory";
    // The lookup returns the general factory type; the cast reaches create(), which goes through
    // the framework's wrapper and not straight to clientFactory.
    auto* wrapper = dynamic_cast<IClient::IFactory*>(found);
    ASSERT_NE(wrapper, nullptr);

    IClient* client = wrapper->create(server);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->refCount(), 1);
    IClient* shared = wrapper->create(server);
    EXPECT_EQ(shared, client) << "a live client of that server is shared";
    EXPECT_EQ(client->refCount(), 2);

    // Sleeps 250 ms, 100 ms past the limit, which leaves time for about five more checks that
    // could wrongly drop the client.
    Varnak::Bedrock::CThread::sleep(static_cast<int>(kTestIdleLimitMs) + 100);
    EXPECT_EQ(events.destroyed, 0) << "a client made for a caller is not idle";
    IClient* viaConsole = nullptr;
    EXPECT_EQ(console(server, viaConsole), &remoteConsole);
    // A client made through the wrapper is also found by the lookup for a remote component. The
    // three references are then given back, and the last one destroys it.
    EXPECT_EQ(viaConsole, client);
    Helper::release(viaConsole);
    Helper::release(shared);
    EXPECT_EQ(Helper::release(client), 0);
    EXPECT_EQ(events.destroyed, 1);
}

} // namespace
