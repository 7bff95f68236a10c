// Wall-scene and tour notifications: one per change, on the simulator
// thread, none after detach returns; tours step at the scaled interval and
// report their end.
#include "WallTestSupport.h"

#include <atomic>

using simtest::HeldCallback;
using simtest::Recorder;
using simtest::SimControl;
using simtest::sizedRecord;
using simtest::WallFixture;

namespace {

// A copy by value of one notification, so the test thread can check it after the callback has
// returned. blocks and windowsPerBlock run in parallel, one entry per block.
struct SceneSeen {
    long handle;
    int wall;
    std::vector<std::string> blocks;
    std::vector<int> windowsPerBlock;
    bool onSimThread;
};

struct SceneSink {
    Recorder<SceneSeen> seen;
    // Null lets the callback return at once; when set, the callback stays inside hold() after it
    // has recorded. It is read on the simulator thread without a lock, so set it before attaching.
    HeldCallback* held = nullptr;
};

// Runs on the thread that delivers the notification, with the SceneSink given as pUser. It records
// before it holds, so the entry is there while the callback is still blocked.
void onScene(long handle, const VQ_MONITORWALL_SCENE_NOTIFY* info, void* user)
{
    auto* sink = static_cast<SceneSink*>(user);
    SceneSeen s{handle, info->nWallID, {}, {}, SimControl::onSimulatorThread()};
    for (int i = 0; i < info->stuScene.nRetSplitSceneCount; ++i) {
        s.blocks.emplace_back(info->stuScene.pSplitScenes[i].szCompositeID);
        s.windowsPerBlock.push_back(info->stuScene.pSplitScenes[i].nRetWndCount);
    }
    sink->seen.add(s);
    if (sink->held)
        sink->held->hold();
}

// Returns the subscription handle, or 0 when the attach is refused. The sink goes in by address
// and must outlive the subscription.
long attachScene(long login, int wall, SceneSink* sink)
{
    auto in = sizedRecord<VQ_IN_ATTACH_WALL_SCENE>();
    in.nWallID = wall;
    in.cbNotify = &onScene;
    in.pUser = sink;
    auto out = sizedRecord<VQ_OUT_RESULT>();
    return VQNET_AttachMonitorWallScene(login, &in, &out, 5000);
}

// One tour event: state 1 is a step to the next source, state 2 the end of the tour.
struct TourSeen {
    long login, handle;
    int window, state, channel;
    std::string address;
    bool onSimThread;
};

// The size check catches a notification record laid out differently from the one this test was
// built with.
void onWindowTour(long login, long handle, const VQ_WINDOW_TOUR_NOTIFY* info, uint32_t size, void* user)
{
    EXPECT_EQ(size, sizeof(VQ_WINDOW_TOUR_NOTIFY));
    static_cast<Recorder<TourSeen>*>(user)->add({login, handle, info->nWindowID, info->nState,
                                                 info->stuSource.nRemoteChannel, info->stuSource.stuRemoteDevice.szIp,
                                                 SimControl::onSimulatorThread()});
}

struct CollectionSeen {
    int state;
    std::string current, next;
};

// Records the plan now shown and the one to follow; state has the same two values as in TourSeen.
void onCollectionTour(long, long, const VQ_COLLECTION_TOUR_STATE_INFO* info, uint32_t, void* user)
{
    static_cast<Recorder<CollectionSeen>*>(user)->add({info->nState, info->szCurrent, info->szNext});
}

} // namespace

using WallNotices = WallFixture;

TEST_F(WallNotices, EachChangeNotifiesOnceWithTheWholeSceneAndNothingAfterDetach)
{
    SceneSink sink;
    const long handle = attachScene(m_login, 0, &sink);
    ASSERT_GT(handle, 0);
    EXPECT_GE(handle, 0x10000000L);
    EXPECT_EQ(SimControl::subscriptionCount("dec"), 1);

    // Another client changes the scene, then this one moves a window.
    std::string error;
    // The change names the block "left" alone, yet the notification must still list "big" and
    // "right" with what they hold.
    ASSERT_TRUE(SimControl::changeScene(
        "dec", 0, R"([{"id": "left", "windows": [{"id": 3, "rect": [0, 0, 8192, 8192]}]}])", &error))
        << error;
    auto move = sizedRecord<VQ_IN_SPLIT_SET_WINDOW_RECT>();
    move.stuRect = VQ_RECT{0, 0, 100, 100};
    ASSERT_EQ(VQNET_SetSplitWindowRect(m_login, &move, nullptr, 5000), 1);
    // Reads and refused changes tell nobody.
    windows(0);
    // Same rectangle, but no window has id 99, so the move is refused and must leave the count at
    // two.
    move.nWindowID = 99;
    EXPECT_EQ(VQNET_SetSplitWindowRect(m_login, &move, nullptr, 5000), 0);

    // Waiting for two entries proves that both arrive; the further 20 ms give a surplus third one
    // time to show up before the exact count is checked.
    ASSERT_TRUE(simtest::waitFor([&] { return sink.seen.size() >= 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto seen = sink.seen.entries();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& s : seen) {
        EXPECT_EQ(s.handle, handle);
        EXPECT_EQ(s.wall, 0);
        EXPECT_TRUE(s.onSimThread);
        EXPECT_EQ(s.blocks, (std::vector<std::string>{"big", "left", "right"}));
    }
    // The first entry is the other client's change: "big" keeps its one window, "left" has the new
    // one, "right" is empty.
    EXPECT_EQ(seen[0].windowsPerBlock, (std::vector<int>{1, 1, 0}));

    ASSERT_EQ(VQNET_DetachMonitorWallScene(handle), 1);
    EXPECT_EQ(SimControl::subscriptionCount("dec"), 0);
    // This change is accepted with no subscriber left, so an unchanged count of two shows that the
    // detach took effect.
    ASSERT_TRUE(SimControl::changeScene("dec", 0, "[]", &error));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sink.seen.size(), 2u);
    EXPECT_EQ(VQNET_DetachMonitorWallScene(handle), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_HANDLE);
}

TEST_F(WallNotices, DetachReturnsOnlyAfterTheRunningNotification)
{
    HeldCallback held;
    SceneSink sink;
    sink.held = &held;
    const long handle = attachScene(m_login, 0, &sink);
    ASSERT_GT(handle, 0);
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("dec", 0, "[]", &error));
    // The detach runs while onScene is blocked in hold(), and has to stay blocked until that
    // callback is let go.
    EXPECT_TRUE(simtest::waitsForHeldCallback(held, [&] { EXPECT_EQ(VQNET_DetachMonitorWallScene(handle), 1); }));
}

TEST_F(WallNotices, SubscriptionsEndAtLogoutAndNeedAWall)
{
    SceneSink sink;
    // The decoder has walls 0 and 1, so wall 5 is refused with handle 0 and adds nothing to the
    // subscription count.
    EXPECT_EQ(attachScene(m_login, 5, &sink), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_NOT_FOUND);
    const long first = attachScene(m_login, 0, &sink);
    const long second = attachScene(m_login, 1, &sink);
    ASSERT_GT(second, first);
    EXPECT_EQ(SimControl::subscriptionCount("dec"), 2);
    // Logging out drops both subscriptions without a detach, after which the first handle is no
    // longer valid.
    ASSERT_EQ(VQNET_Logout(m_login), 1);
    EXPECT_EQ(SimControl::subscriptionCount("dec"), 0);
    EXPECT_EQ(VQNET_DetachMonitorWallScene(first), 0);
}

TEST_F(WallNotices, WindowTourStepsAtTheScaledIntervalAndReportsItsEnd)
{
    std::vector<VQ_SPLIT_SOURCE> list = {simtest::splitSource("10.0.0.1", 37777, 0, 2),
                                         simtest::splitSource("10.0.0.1", 37777, 1, 3)};
    auto set = sizedRecord<VQ_IN_SPLIT_SET_TOUR_SOURCE>();
    set.pSources = list.data();
    set.nSrcCount = 2;
    ASSERT_EQ(VQNET_SetSplitTourSource(m_login, &set, nullptr, 5000), 1);

    Recorder<TourSeen> seen;
    auto attach = sizedRecord<VQ_IN_ATTACH_SPLIT_TOUR>();
    attach.nChannel = 1;
    attach.cbNotify = &onWindowTour;
    attach.pUser = &seen;
    // Attached before the tour starts, so the first step is recorded too; the check of the sources
    // in turn relies on entry 0 being source 0.
    const long handle = VQNET_AttachSplitTour(m_login, &attach, nullptr, 5000);
    ASSERT_GT(handle, 0);

    // 2 and 3 simulated seconds per source: about 5 ms a round here.
    auto start = sizedRecord<VQ_IN_SPLIT_SET_TOUR>();
    start.nAction = VQ_TOUR_START;
    // Three intervals of 2, 3 and 2 seconds lie between the first and the fourth step. Unscaled
    // that is 7 seconds, so finishing in under 2 proves the scaling.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_SET_TOUR, &start, nullptr, 5000), 1);
    ASSERT_TRUE(simtest::waitFor([&] { return seen.size() >= 4; }));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));

    auto status = sizedRecord<VQ_IN_SPLIT_GET_TOUR_STATUS>();
    // Room for four entries with fields preset to -1: a count of 1 and a status of 1 must then
    // come from the answer.
    std::vector<VQ_WINDOW_TOUR_STATUS_INFO> entries(4, VQ_WINDOW_TOUR_STATUS_INFO{12, -1, -1});
    auto answer = sizedRecord<VQ_OUT_SPLIT_GET_TOUR_STATUS>();
    answer.pStatus = entries.data();
    answer.nMaxStatusCount = 4;
    ASSERT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_GET_TOUR_STATUS, &status, &answer, 5000), 1);
    ASSERT_EQ(answer.nRetStatusCount, 1);
    EXPECT_EQ(entries[0].nStatus, 1);

    start.nAction = VQ_TOUR_PAUSE;
    ASSERT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_SET_TOUR, &start, nullptr, 5000), 1);
    // The pause is reported from another thread, so wait until the newest entry is the end.
    ASSERT_TRUE(simtest::waitFor([&] { return !seen.entries().empty() && seen.entries().back().state == 2; }));
    ASSERT_EQ(VQNET_DetachSplitTour(handle), 1);
    const auto all = seen.entries();
    // The last entry is the end report and is left out here. The steps before it alternate between
    // channels 0, 1, 0, 1.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_EQ(all[i].state, 1);
        EXPECT_EQ(all[i].channel, static_cast<int>(i % 2)) << "the sources in turn";
        EXPECT_EQ(all[i].login, m_login);
        EXPECT_EQ(all[i].handle, handle);
        EXPECT_TRUE(all[i].onSimThread);
    }
    EXPECT_EQ(all.back().window, 0);
    const std::size_t count = seen.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(seen.size(), count) << "a paused tour no longer steps";
}

TEST_F(WallNotices, CollectionTourLoadsEachPlanPerIntervalAndReportsItsEnd)
{
    // sizeof includes the terminating zero, which goes out with the text.
    const char tour[] = R"({"Interval": 4, "Collections": ["Plan A", "Both"]})";
    ASSERT_EQ(
        VQNET_SetDevConfig(m_login, VQ_CFG_MONITOR_WALL_COLLECTION_TOUR, 0, tour, sizeof tour, nullptr, nullptr, 5000),
        1);
    Recorder<CollectionSeen> seen;
    auto attach = sizedRecord<VQ_IN_ATTACH_COLLECTION_TOUR>();
    attach.cbNotify = &onCollectionTour;
    attach.pUser = &seen;
    // Subscribing before enabling makes entry 0 the first plan of the list.
    const long handle = VQNET_AttachCollectionTour(m_login, &attach, nullptr, 20000);
    ASSERT_GT(handle, 0);

    auto enable = sizedRecord<VQ_IN_COLLECTION_TOUR_ENABLE>();
    enable.bEnable = 1;
    ASSERT_EQ(VQNET_OperateCollectionTour(m_login, VQ_COLLECTION_TOUR_ENABLE, &enable, nullptr, 5000), 1);
    ASSERT_TRUE(simtest::waitFor([&] { return seen.size() >= 3; }));
    auto state = sizedRecord<VQ_IN_COLLECTION_TOUR_STATE>();
    auto out = sizedRecord<VQ_OUT_COLLECTION_TOUR_STATE>();
    // The nested record carries a size of its own, set here in addition to the outer one.
    out.stuInfo.dwSize = sizeof out.stuInfo;
    ASSERT_EQ(VQNET_OperateCollectionTour(m_login, VQ_COLLECTION_TOUR_STATE, &state, &out, 60000), 1);
    EXPECT_EQ(out.nState, 1);
    EXPECT_EQ(out.stuInfo.nInterval, 4);
    EXPECT_EQ(out.stuInfo.nCollectionCount, 2);

    enable.bEnable = 0;
    ASSERT_EQ(VQNET_OperateCollectionTour(m_login, VQ_COLLECTION_TOUR_ENABLE, &enable, nullptr, 5000), 1);
    // back() needs a filled list, which the wait for three entries above has ensured.
    ASSERT_TRUE(simtest::waitFor([&] { return seen.entries().back().state == 2; }));
    ASSERT_EQ(VQNET_DetachCollectionTour(handle), 1);
    // Copied after the detach, so no callback can still add to it. Three entries are checked
    // because the tour may have stepped further before it stopped; the third shows the list
    // starting over at "Plan A".
    const auto all = seen.entries();
    EXPECT_EQ(all[0].current, "Plan A");
    EXPECT_EQ(all[0].next, "Both");
    EXPECT_EQ(all[1].current, "Both");
    EXPECT_EQ(all[2].current, "Plan A");
}
