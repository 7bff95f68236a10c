// Connection events of a platform session reach the device manager's hook
// from the SDK's thread.
#include "PlatFixture.h"

#include "plat/PlatNotice.h"

#include <simworld/SimControl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using velmora::sim::SimControl;

namespace {

// One call of the handler. The address is copied into a string, so it stays valid after the
// handler returns; disconnect is true for a lost link and false for a restored one.
struct Notice {
    bool disconnect;
    long deviceId;
    std::string ip;
    int port;
    bool onSimulatorThread;
};

// Collects notices on the SDK's thread while the test thread waits for them; the mutex guards the
// list between the two.
struct NoticeLog {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<Notice> notices;

    // Static because the hook takes a plain function pointer; the log itself comes back through
    // pHost and must exist as long as it is registered.
    static void Handler(void* pHost, bool disconnect, long deviceId, const char* ip, int port)
    {
        NoticeLog* self = static_cast<NoticeLog*>(pHost);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->notices.push_back(Notice{disconnect, deviceId, ip, port, SimControl::onSimulatorThread()});
        self->cond.notify_all();
    }

    // Counts all notices since the log was created and returns false on timeout.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return notices.size() >= count; });
    }
};

using PlatNoticeTest = PlatFixture;

TEST_F(PlatNoticeTest, DroppedAndRestoredLinkArePassedOn)
{
    NoticeLog log;
    Nodolink::SetPlatNoticeHandler(&NoticeLog::Handler, &log);
    std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    const long handle = device->GetDeviceId();

    ASSERT_TRUE(SimControl::setLinkUp("plat", false));
    // The link is restored only after the loss was reported, which fixes the order checked below.
    ASSERT_TRUE(log.WaitFor(1));
    ASSERT_TRUE(SimControl::setLinkUp("plat", true));
    ASSERT_TRUE(log.WaitFor(2));
    // The log is a local object, so the hook is cleared before it goes out of scope.
    Nodolink::SetPlatNoticeHandler(nullptr, nullptr);

    std::lock_guard<std::mutex> lock(log.mutex);
    ASSERT_EQ(log.notices.size(), 2u);
    EXPECT_TRUE(log.notices[0].disconnect);
    EXPECT_FALSE(log.notices[1].disconnect);
    for (const Notice& notice : log.notices) {
        EXPECT_EQ(notice.deviceId, handle);
        EXPECT_EQ(notice.ip, "10.0.0.50");
        EXPECT_EQ(notice.port, 443);
        EXPECT_TRUE(notice.onSimulatorThread);
    }
}

TEST_F(PlatNoticeTest, NoNoticeWithoutHandlerOrAfterTheDeviceIsGone)
{
    NoticeLog log;
    Nodolink::SetPlatNoticeHandler(&NoticeLog::Handler, &log);
    {
        // The device is destroyed at the end of this block without a call to Logout, while the
        // handler stays registered.
        std::unique_ptr<Nodolink::CPlatDevice> device = LoggedIn("10.0.0.50");
    }
    // The session outlives its device object, but its events go nowhere.
    ASSERT_TRUE(SimControl::setLinkUp("plat", false));
    ASSERT_TRUE(SimControl::setLinkUp("plat", true));
    // Nothing signals an event that does not come, so a fixed pause gives a stray notice time to
    // arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Nodolink::SetPlatNoticeHandler(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_TRUE(log.notices.empty());
}

} // namespace
