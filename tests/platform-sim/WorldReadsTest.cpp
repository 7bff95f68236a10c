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
