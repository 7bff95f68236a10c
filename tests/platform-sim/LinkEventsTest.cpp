// Lost and restored links: callbacks once, on the simulator's own thread,
// with the handle still valid after the reconnect.
#include "SimTestSupport.h"

#include <vqnetsdk/VqNetSdk.h>

#include <atomic>
#include <thread>

using simtest::SimControl;
using simtest::waitFor;

namespace {

// Drops and restores a simulated device's link and checks what a logged-in client is told about
// it. The callbacks run on another thread, where they record into g_calls, log out or block, while
// the test body waits with waitFor and then compares a copy of the records. The fixture registers
// both callbacks before it logs in, and its TearDown ends in VQNET_Cleanup. A fixed sleep stands
// where a test has to show that nothing more arrives. The last tests check that cleanup or
// withdrawal of a callback blocks until a running callback has returned.
struct LinkCall {
    bool up;
    long handle;
    // Copied into a string, so the record does not depend on how long the callback's pointer stays
    // valid.
    std::string ip;
    long port;
    void* user;
    std::thread::id thread;
    bool simulatorThread;
};

// Global because the callbacks are plain functions. It outlives each test, so SetUp has to empty
// it or the counts below would include earlier calls.
simtest::Recorder<LinkCall> g_calls;

void onDisconnect(long handle, const char* ip, long port, void* user)
{
    g_calls.add({false, handle, ip, port, user, std::this_thread::get_id(), SimControl::onSimulatorThread()});
}

void onReconnect(long handle, const char* ip, long port, void* user)
{
    g_calls.add({true, handle, ip, port, user, std::this_thread::get_id(), SimControl::onSimulatorThread()});
}

class LinkEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::loadSmallWorld();
        g_calls.clear();
        // Only the address of m_tag matters: it is the user pointer that the tests expect back.
        // Its value is never read.
        ASSERT_EQ(VQNET_Init(&onDisconnect, &m_tag), 1);
        VQNET_SetAutoReconnect(&onReconnect, &m_tag);
        m_handle = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
        ASSERT_GT(m_handle, 0);
    }
    void TearDown() override { VQNET_Cleanup(); }

    // Probes the session with a real request, so it tells whether the handle works now, not merely
    // whether it was once valid. Nothing is called after the query, which leaves its error for
    // VQNET_GetLastError.
    bool queryWorks()
    {
        char names[8 * VQ_CHANNEL_NAME_LEN];
        int count = 0;
        return VQNET_QueryChannelName(m_handle, names, sizeof(names), &count, 1000) == 1;
    }

    int m_tag = 0;
    long m_handle = 0;
};

} // namespace

TEST_F(LinkEvents, DroppedLinkTellsOnceOnSimulatorThreadAndRestoredLinkReconnects)
{
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    ASSERT_TRUE(SimControl::setLinkUp("dec", false)); // already down: nothing new
    ASSERT_TRUE(waitFor([] { return g_calls.size() >= 1; }));
    EXPECT_FALSE(queryWorks());
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NETWORK);

    // Restored only after the disconnect was recorded, which fixes the order: calls[0] is the
    // loss, calls[1] the reconnect.
    ASSERT_TRUE(SimControl::setLinkUp("dec", true));
    ASSERT_TRUE(waitFor([] { return g_calls.size() >= 2; }));
    // The wait above ends at the second record; without this pause a duplicate could arrive after
    // the count was checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // 20 simulated seconds
    const auto calls = g_calls.entries();
    ASSERT_EQ(calls.size(), 2u);

    EXPECT_FALSE(calls[0].up);
    EXPECT_EQ(calls[0].handle, m_handle);
    EXPECT_EQ(calls[0].ip, "10.0.0.1");
    EXPECT_EQ(calls[0].port, 37777);
    EXPECT_EQ(calls[0].user, &m_tag);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(calls[0].simulatorThread);

    EXPECT_TRUE(calls[1].up);
    EXPECT_EQ(calls[1].handle, m_handle);
    EXPECT_TRUE(calls[1].simulatorThread);
    EXPECT_TRUE(queryWorks()) << "the handle stays valid after the reconnect";
    EXPECT_TRUE(SimControl::sessionConnected(m_handle));
}

TEST_F(LinkEvents, ReconnectWaitsForTheReconnectDelay)
{
    // The sleep of 50 ms covers about 50 simulated seconds of the 500, so the link is up again
    // while the session is still down.
    SimControl::setReconnectDelay(500000); // 500 simulated seconds
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    ASSERT_TRUE(SimControl::setLinkUp("dec", true));
    ASSERT_TRUE(waitFor([] { return g_calls.size() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_FALSE(queryWorks());
}

TEST_F(LinkEvents, WithoutAutomaticReconnectionTheSessionStaysDown)
{
    // A null callback turns automatic reconnection off, so the loss stays the only record although
    // the link comes back.
    VQNET_SetAutoReconnect(nullptr, nullptr);
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    ASSERT_TRUE(SimControl::setLinkUp("dec", true));
    ASSERT_TRUE(waitFor([] { return g_calls.size() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // well past the reconnect delay
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_FALSE(queryWorks());
    EXPECT_EQ(VQNET_Logout(m_handle), 1) << "a dead session can still be logged out";
}

TEST_F(LinkEvents, RemovedDeviceDropsItsSessionsAndAddedDeviceAnswers)
{
    // Removal is reported through the same disconnect callback as a lost link.
    ASSERT_TRUE(SimControl::removeDevice("dec"));
    ASSERT_TRUE(waitFor([] { return g_calls.size() >= 1; }));
    EXPECT_FALSE(queryWorks());
    int error = 0;
    EXPECT_EQ(VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, &error), 0);
    EXPECT_EQ(error, VQ_ERR_CONNECT);

    std::string message;
    ASSERT_TRUE(SimControl::addDecoder(
        R"({"id": "late", "ip": "10.0.0.9", "port": 37777, "users": [{"name": "admin", "password": "x"}]})", &message))
        << message;
    EXPECT_GT(VQNET_Login("10.0.0.9", 37777, "admin", "x", nullptr, &error), 0);
    EXPECT_FALSE(SimControl::addDecoder(
        R"({"ip": "10.0.0.9", "port": 37777, "users": [{"name": "a", "password": "b"}]})", &message));
    EXPECT_NE(message.find("exists"), std::string::npos);
}

TEST_F(LinkEvents, NoCallbackAfterCleanup)
{
    VQNET_Cleanup();
    // Dropped after the cleanup, so a callback that was still registered would show up in g_calls.
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_calls.size(), 0u);
}

TEST_F(LinkEvents, EachSessionIsToldOnce)
{
    const long second = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
    // A session on another device, whose link stays up: three sessions exist, but only the two on
    // "dec" may be told, in the order of their logins.
    const long other = VQNET_Login("10.0.0.2", 37777, "admin", "pw1", nullptr, nullptr);
    ASSERT_GT(second, 0);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    ASSERT_TRUE(waitFor([] { return g_calls.size() >= 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto calls = g_calls.entries();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].handle, m_handle);
    EXPECT_EQ(calls[1].handle, second);
}

namespace {
// Stays -1 until the callback has its result from VQNET_Logout; atomic because the callback's
// thread writes it and the test's thread polls it.
std::atomic<int> g_logoutResult{-1};

void logoutOnDisconnect(long handle, const char*, long, void*)
{
    // Called from inside the callback: a logout that waited for running callbacks would wait for
    // itself here and never return.
    g_logoutResult = VQNET_Logout(handle);
}
} // namespace

TEST_F(LinkEvents, CallbackMayLogTheSessionOut)
{
    // Starts over with this test's own disconnect callback; the fixture's login ends here, so
    // m_handle is replaced below.
    VQNET_Cleanup();
    g_logoutResult = -1;
    ASSERT_EQ(VQNET_Init(&logoutOnDisconnect, nullptr), 1);
    // Losses are not recorded in this test, so an entry in g_calls could only be a reconnect.
    VQNET_SetAutoReconnect(&onReconnect, nullptr);
    m_handle = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
    ASSERT_GT(m_handle, 0);
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    ASSERT_TRUE(waitFor([] { return g_logoutResult.load() != -1; }));
    EXPECT_EQ(g_logoutResult.load(), 1);
    ASSERT_TRUE(SimControl::setLinkUp("dec", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_calls.size(), 0u) << "a logged-out session is not reconnected";
    EXPECT_EQ(SimControl::sessionCount("dec"), 0);
}

namespace {
// The callbacks below are registered with a null user pointer and find their object here, so it
// must be set before the link changes.
simtest::HeldCallback* g_held = nullptr;

void heldDisconnect(long, const char*, long, void*)
{
    g_held->hold();
}
} // namespace

TEST_F(LinkEvents, CleanupWaitsForACallbackInProgress)
{
    VQNET_Cleanup();
    simtest::HeldCallback held;
    g_held = &held;
    ASSERT_EQ(VQNET_Init(&heldDisconnect, nullptr), 1);
    m_handle = VQNET_Login("10.0.0.1", 37777, "admin", "pw1", nullptr, nullptr);
    ASSERT_GT(m_handle, 0);
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    // The lambda is the call that must not return while heldDisconnect is still in hold().
    EXPECT_TRUE(simtest::waitsForHeldCallback(held, [] { VQNET_Cleanup(); }))
        << "the callback's user data may go once Cleanup returns";
    g_held = nullptr;
}

namespace {
void heldReconnect(long, const char*, long, void*)
{
    g_held->hold();
}
} // namespace

// The library that gave a callback may be unloaded once it withdrew it: a
// notification already on its way into that callback ends first.
TEST_F(LinkEvents, AWithdrawnCallbackIsNotRunningOnceTheWithdrawalReturns)
{
    simtest::HeldCallback lost;
    g_held = &lost;
    // A second VQNET_Init without a cleanup swaps the disconnect callback and keeps the fixture's
    // session, whose loss is then reported to heldDisconnect.
    ASSERT_EQ(VQNET_Init(&heldDisconnect, nullptr), 1);
    ASSERT_TRUE(SimControl::setLinkUp("dec", false));
    EXPECT_TRUE(simtest::waitsForHeldCallback(lost, [] { VQNET_Init(nullptr, nullptr); })) << "disconnect callback";

    simtest::HeldCallback back;
    g_held = &back;
    // Takes the place of the fixture's onReconnect before the link returns, so that the reconnect
    // enters hold() on the new object.
    VQNET_SetAutoReconnect(&heldReconnect, nullptr);
    ASSERT_TRUE(SimControl::setLinkUp("dec", true));
    EXPECT_TRUE(simtest::waitsForHeldCallback(back, [] { VQNET_SetAutoReconnect(nullptr, nullptr); }))
        << "reconnect callback";
    g_held = nullptr;
}
