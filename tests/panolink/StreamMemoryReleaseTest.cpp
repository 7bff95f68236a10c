// The free memory live video leaves behind: given back after a stream closes,
// on the release object's own thread, once per pause however many close.

#include "realplay/StreamMemoryRelease.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace Panolink;

namespace {

// What the release function saw; it holds its caller while the gate is shut.
struct Releases {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    bool inside = false;
    bool gateShut = false;
    std::thread::id thread;
};
Releases* g_releases = nullptr;

bool CountRelease()
{
    Releases& r = *g_releases;
    std::unique_lock<std::mutex> lock(r.mutex);
    ++r.count;
    r.thread = std::this_thread::get_id();
    r.inside = true;
    r.changed.notify_all();
    r.changed.wait(lock, [&] { return !r.gateShut; });
    r.inside = false;
    return true;
}

class StreamMemoryReleaseTest : public ::testing::Test {
protected:
    void SetUp() override { g_releases = &m_releases; }
    void TearDown() override
    {
        OpenGate();
        m_release.reset();
        g_releases = nullptr;
    }

    void Make(std::chrono::milliseconds pause) { m_release.reset(new StreamMemoryRelease(&CountRelease, pause)); }
    // Bounded: a release that never comes fails the test, it does not hang it.
    bool WaitFor(int count, bool inside = false)
    {
        std::unique_lock<std::mutex> lock(m_releases.mutex);
        return m_releases.changed.wait_for(lock, std::chrono::seconds(20),
                                           [&] { return m_releases.count >= count && (!inside || m_releases.inside); });
    }
    int Count()
    {
        std::lock_guard<std::mutex> lock(m_releases.mutex);
        return m_releases.count;
    }
    void ShutGate()
    {
        std::lock_guard<std::mutex> lock(m_releases.mutex);
        m_releases.gateShut = true;
    }
    void OpenGate()
    {
        std::lock_guard<std::mutex> lock(m_releases.mutex);
        m_releases.gateShut = false;
        m_releases.changed.notify_all();
    }

    Releases m_releases;
    std::unique_ptr<StreamMemoryRelease> m_release;
};

TEST_F(StreamMemoryReleaseTest, EveryCloseIsFollowedByAReleaseOnAnotherThread)
{
    Make(std::chrono::milliseconds(0));
    EXPECT_EQ(Count(), 0) << "nothing is given back before a stream closed";
    m_release->StreamClosed();
    ASSERT_TRUE(WaitFor(1));
    EXPECT_NE(m_releases.thread, std::this_thread::get_id());
    m_release->StreamClosed();
    ASSERT_TRUE(WaitFor(2));
}

// A wall of windows closed at once: the closes that come while a release runs
// share the one after it.
TEST_F(StreamMemoryReleaseTest, ClosesDuringAReleaseShareTheNextOne)
{
    Make(std::chrono::milliseconds(0));
    ShutGate();
    m_release->StreamClosed();
    ASSERT_TRUE(WaitFor(1, true));
    for (int i = 0; i < 16; ++i)
        m_release->StreamClosed();
    OpenGate();
    ASSERT_TRUE(WaitFor(2));
    m_release.reset(); // its thread has ended: no release is still to come
    EXPECT_EQ(Count(), 2);
}

// A close within the pause after a release is not lost: its release comes at
// the pause's end.
TEST_F(StreamMemoryReleaseTest, ACloseWithinThePauseIsReleasedAtItsEnd)
{
    Make(std::chrono::milliseconds(50));
    m_release->StreamClosed();
    ASSERT_TRUE(WaitFor(1));
    m_release->StreamClosed();
    m_release->StreamClosed();
    ASSERT_TRUE(WaitFor(2));
}

// The end of the object does not wait for a pause: what waits is dropped.
TEST_F(StreamMemoryReleaseTest, TheEndDropsAReleaseWaitingForItsPause)
{
    Make(std::chrono::hours(1));
    m_release->StreamClosed();
    ASSERT_TRUE(WaitFor(1));
    m_release->StreamClosed();
    m_release.reset();
    EXPECT_EQ(Count(), 1);
}

} // namespace
