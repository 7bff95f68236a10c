// Scene notifications and the subscription table: a notification that
// arrives while the attach's answer is still on its way belongs to its wall;
// one that arrives after the detach took its entry is dropped and logged;
// each attach is one subscription.

#include "NetWallFixture.h"

#include <simworld/SimControl.h>

#include <chrono>
#include <thread>

using namespace Panolink;
using velmora::sim::SimControl;

namespace {

const char* const kAttach = "VQNET_AttachMonitorWallScene";
const char* const kDetach = "VQNET_DetachMonitorWallScene";
const char* const kDropped = "[Debug][CTVWallNetSDK::onWallSceneNotify] unknown subscription";

class WallNotifyTest : public NetWallFixture {
protected:
    void ChangeSceneA(const std::string& blocks)
    {
        std::string error;
        ASSERT_TRUE(SimControl::changeScene(kDecoderA, 0, blocks, &error)) << error;
    }

    // Waits (at most 5 s) until the decoder has handed count notifications to callbacks.
    static bool NoticesBegun(int count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (SimControl::noticesBegun(kDecoderA) < count)
            if (std::chrono::steady_clock::now() > end)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
};

TEST_F(WallNotifyTest, ANotificationBeforeTheAttachAnswersIsPublishedForItsWall)
{
    SimControl::holdCalls(kAttach, true, kDecoderA);
    Wall().attachOnTVWall(m_deviceA, 0);
    ASSERT_TRUE(SimControl::waitForHeldCalls(kAttach, 1, 5000)) << "subscribed, not yet answered";
    const int begun = SimControl::noticesBegun(kDecoderA);
    ChangeSceneA("[]");
    // The back end's callback has the notification while the answer waits.
    ASSERT_TRUE(NoticesBegun(begun + 1));
    SimControl::releaseCalls(kAttach);

    ASSERT_TRUE(Answered(1));
    ASSERT_EQ(m_events->Kinds(), std::vector<std::string>{"TVWallSceneNotifyEvent"});
    const RecordedEvent recorded = m_events->Events()[0];
    EXPECT_TRUE(recorded.onSimulatorThread);
    const auto& notice = As<ITVWall::TVWallSceneNotifyEvent>(recorded);
    EXPECT_EQ(notice.deviceId, m_deviceA);
    EXPECT_EQ(notice.tvWallId, 0);
    ASSERT_EQ(notice.scenes.size(), 2u);
    EXPECT_TRUE(notice.scenes[0].windows.empty()) << "the wall as the change left it";
    EXPECT_TRUE(m_log->Lines(kDropped).empty());

    Wall().detachOnTVWall(m_deviceA, 0);
    Settle();
    EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 0);
}

TEST_F(WallNotifyTest, ANotificationAfterTheDetachTookItsEntryIsDroppedWithALogLine)
{
    Wall().attachOnTVWall(m_deviceA, 0);
    Settle();
    ASSERT_EQ(SimControl::subscriptionCount(kDecoderA), 1);
    SimControl::holdCalls(kDetach);
    Wall().detachOnTVWall(m_deviceA, 0);
    ASSERT_TRUE(SimControl::waitForHeldCalls(kDetach, 1, 5000));
    // The entry is gone, the device has not heard of the detach yet.
    ChangeSceneA("[]");
    ASSERT_TRUE(m_log->WaitForLine(kDropped));
    SimControl::releaseCalls(kDetach);
    Settle();

    EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 0);
    EXPECT_TRUE(m_events->Kinds().empty()) << "nobody hears of a wall it cannot name";
    const std::vector<std::string> lines = m_log->Lines(kDropped);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("notification dropped"), std::string::npos) << lines[0];
}

TEST_F(WallNotifyTest, EachAttachIsOneSubscriptionAndEachDetachEndsOne)
{
    Wall().attachOnTVWall(m_deviceA, 0);
    Wall().attachOnTVWall(m_deviceA, 0);
    Wall().attachOnTVWall(m_deviceA, 1);
    Settle();
    ASSERT_EQ(SimControl::subscriptionCount(kDecoderA), 3);
    Wall().detachOnTVWall(m_deviceA, 0);
    Wall().detachOnTVWall(m_deviceB, 1); // not this device's
    Settle();
    EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 2);

    ChangeSceneA("[]");
    ASSERT_TRUE(m_events->WaitFor(1));
    Wall().detachOnTVWall(m_deviceA, 0);
    Wall().detachOnTVWall(m_deviceA, 1);
    Settle();
    EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 0);
    ASSERT_EQ(m_events->Kinds(), std::vector<std::string>{"TVWallSceneNotifyEvent"}) << "wall 0 only, once";
}

} // namespace
