// The manager across threads: concurrent adds, events from other threads,
// and logouts racing connection notices.

#include "NodolinkFixture.h"

#include <simworld/SimControl.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

using namespace DeviceMgr;
using velmora::sim::SimControl;

namespace {

class ConcurrencyTest : public NodolinkFixture {};

TEST_F(ConcurrencyTest, ConcurrentAddsOfOneAddressGiveOneRecord)
{
    const int kThreads = 8;
    std::atomic<int> accepted{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&]() {
            while (!go)
                std::this_thread::yield();
            if (m_proxy->AddDevice("Wall decoder", "10.1.0.1", 37777, "admin", "admin123", 1))
                ++accepted;
        });
    }
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(accepted, 1);
    std::vector<tagOrgDevice> records;
    EXPECT_EQ(m_proxy->GetSignalSource(&records), 1);
    // one add, one login attempt, and the device's channels
    ASSERT_TRUE(Settle(4));
    ASSERT_TRUE(m_events->WaitForText("channels H1 u1", kEventTimeoutMs));
}

TEST_F(ConcurrencyTest, ConcurrentAddsOfManyAddressesGiveDistinctIds)
{
    const int kThreads = 8;
    const int kPerThread = 5;
    std::vector<std::thread> threads;
    std::atomic<int> accepted{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t]() {
            for (int i = 0; i < kPerThread; ++i) {
                const std::string ip = "10.9." + std::to_string(t) + "." + std::to_string(i + 1);
                if (m_proxy->AddDevice(ip.c_str(), ip.c_str(), 37777, "admin", "admin123", 0))
                    ++accepted;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(accepted, kThreads * kPerThread);
    // every add is followed by a failed login attempt (no device answers there)
    ASSERT_TRUE(Settle(2 * kThreads * kPerThread));
    std::vector<tagOrgDevice> records;
    ASSERT_EQ(m_proxy->GetSignalSource(&records), kThreads * kPerThread);
    std::set<long long> ids;
    for (const tagOrgDevice& r : records) {
        ids.insert(r.uniqueId);
        EXPECT_FALSE(r.online);
        EXPECT_TRUE(m_proxy->GetDeviceEx(r.uniqueId).lock() != nullptr);
    }
    EXPECT_EQ(ids.size(), records.size());
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), kThreads * kPerThread);
}

TEST_F(ConcurrencyTest, EventsFromOtherThreadsReachSubscriber)
{
    const long long uid = AddAndWait("10.1.0.1", 37777, 1);
    ASSERT_EQ(uid, 1);
    ASSERT_TRUE(SimControl::setLinkUp("10.1.0.1:37777", false));
    ASSERT_TRUE(m_events->WaitForText("disconnect 10.1.0.1:37777", kEventTimeoutMs));
    ASSERT_TRUE(SimControl::setLinkUp("10.1.0.1:37777", true));
    ASSERT_TRUE(m_events->WaitForText("reconnect 10.1.0.1:37777", kEventTimeoutMs));

    const std::thread::id self = std::this_thread::get_id();
    int fromOtherThreads = 0;
    for (const RecordedEvent& e : m_events->Snapshot()) {
        // Only the add itself is published on the calling thread.
        if (e.text == "org u1 on=0 upd=0 id=-1 err=0") {
            EXPECT_EQ(e.thread, self);
            continue;
        }
        EXPECT_NE(e.thread, self) << e.text;
        // Connection notices are handled off the simulator's thread.
        EXPECT_FALSE(e.onSimulatorThread) << e.text;
        ++fromOtherThreads;
    }
    EXPECT_GE(fromOtherThreads, 9);
}

TEST_F(ConcurrencyTest, LogoutAndDeleteRaceConnectionNotices)
{
    // Logout and delete call the SDK while its threads report link changes
    // of the same device; nothing may deadlock.
    auto run = std::async(std::launch::async, [this]() {
        for (int round = 0; round < 20; ++round) {
            const long long uid = AddAndWait("10.1.0.1", 37777, 1);
            SimControl::setLinkUp("10.1.0.1:37777", false);
            m_proxy->LogoutDevice(uid);
            SimControl::setLinkUp("10.1.0.1:37777", true);
            m_proxy->LoginDeviceAsync(uid);
            SimControl::setLinkUp("10.1.0.1:37777", false);
            m_proxy->DeleteDevice(uid);
            SimControl::setLinkUp("10.1.0.1:37777", true);
            m_bus->GetTaskPool()->Wait(0);
        }
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    run.get();
    std::vector<tagOrgDevice> records;
    EXPECT_EQ(m_proxy->GetSignalSource(&records), 0);
}

TEST_F(ConcurrencyTest, DeleteDuringLoginLeavesNoSessionAndNoRecord)
{
    // The login answers late (800 ms real); the delete comes while it waits.
    SimControl::setTimeScale(0.2);
    SimControl::delayCall("VQNET_Login", 4000, 1, "10.1.0.1:37777");
    ASSERT_TRUE(m_proxy->AddDevice("Wall decoder", "10.1.0.1", 37777, "admin", "admin123", 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(m_proxy->DeleteDevice(1));
    m_bus->GetTaskPool()->Wait(0);

    EXPECT_EQ(SimControl::sessionCount("10.1.0.1:37777"), 0);
    std::vector<tagOrgDevice> records;
    EXPECT_EQ(m_proxy->GetSignalSource(&records), 0);
    std::vector<std::string> texts;
    for (const RecordedEvent& e : m_events->Snapshot()) {
        if (e.text.compare(0, 4, "org ") == 0)
            texts.push_back(e.text);
    }
    // Only the add's own record: the deleted record is never published again.
    EXPECT_EQ(texts, std::vector<std::string>{"org u1 on=0 upd=0 id=-1 err=0"});
}

TEST_F(ConcurrencyTest, ReplacedDeviceEndsOutsideTheManagersLocks)
{
    // The channel titles answer late (800 ms real), so the device's channel
    // thread still runs when a kind change replaces the device.
    SimControl::setTimeScale(0.2);
    SimControl::delayCall("VQNET_GetDevConfig", 4000, 1, "10.1.0.1:37777");
    ASSERT_TRUE(m_proxy->AddDevice("Wall decoder", "10.1.0.1", 37777, "admin", "admin123", 1));
    ASSERT_TRUE(m_events->WaitForText("updated H1", kEventTimeoutMs));

    auto update = std::async(std::launch::async, [this]() {
        return m_proxy->UpdateDevice("Wall decoder", "10.1.0.1", 37777, "admin", "admin123", 0, 1);
    });
    // Give the update time to reach the end of the old device.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    const std::vector<long> ids = m_proxy->GetAllDevices();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_LT(took, std::chrono::milliseconds(300));
    ASSERT_EQ(update.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(update.get(), 1);
    m_bus->GetTaskPool()->Wait(0);
}

} // namespace
