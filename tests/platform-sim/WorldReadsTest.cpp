// Reads of the simulated site run side by side, as a real site's devices
// answer: a page that reads many decoders at once is not made to take them
// one at a time by the simulator.
#include "WallTestSupport.h"

#include <simworld/World.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using simtest::WallFixture;
using velmora::sim::SimDecoder;
using velmora::sim::SimStatus;
using velmora::sim::World;

namespace {

// A read that waits (up to 5 s) until a second read is under way beside it.
SimStatus MeetAnotherRead(const SimDecoder&, void* ctx)
{
    auto* inside = static_cast<std::atomic<int>*>(ctx);
    ++*inside;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (inside->load() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    return inside->load() >= 2 ? SimStatus::Ok : SimStatus::Timeout;
}

// A read of a decoder that takes 200 us, as a long answer's text does.
SimStatus TakeAWhile(const SimDecoder&, void*)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (std::chrono::steady_clock::now() < until) {
    }
    return SimStatus::Ok;
}

} // namespace

using WorldReads = WallFixture;

TEST_F(WorldReads, TwoReadsOfADecoderRunAtOnce)
{
    std::atomic<int> inside{0};
    std::future<SimStatus> first = std::async(std::launch::async, [this, &inside] {
        return World::instance().viewDecoder(m_login, MeetAnotherRead, &inside);
    });
    const SimStatus second = World::instance().viewDecoder(m_login, MeetAnotherRead, &inside);
    EXPECT_EQ(second, SimStatus::Ok);
    EXPECT_EQ(first.get(), SimStatus::Ok);
}

TEST_F(WorldReads, AViewOfALoggedOutSessionIsRefused)
{
    VQNET_Logout(m_login);
    std::atomic<int> inside{0};
    EXPECT_EQ(World::instance().viewDecoder(m_login, MeetAnotherRead, &inside), SimStatus::InvalidHandle);
    EXPECT_EQ(inside.load(), 0);
}

// Reads that never stop (a site with live streams asks all the time, and a
// page reads many decoders at once) let a change in between: it waits for the
// reads under way, not for every read that comes after it.
TEST_F(WorldReads, AChangeIsNotHeldBackByReadsThatKeepComing)
{
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([this, &stop, &reads] {
            while (!stop) {
                World::instance().viewDecoder(m_login, TakeAWhile, nullptr);
                ++reads;
            }
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (reads < 100 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    std::future<void> changes = std::async(std::launch::async, [] {
        for (int i = 0; i < 20; ++i) {
            World::instance().holdCalls("VQNET_Nothing", false, "", 1);
            World::instance().releaseCalls("VQNET_Nothing");
        }
    });
    const bool inTime = changes.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    changes.get();
    EXPECT_TRUE(inTime) << "20 changes waited more than 5 s behind reads that kept coming";
}
