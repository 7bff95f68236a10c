// The device back end's wall, scene, lock, notification and caption
// operations, one sequence per row: what the row drives through ITVWall and
// the simulator, then the exact events in order, each checked.

#include "EventSequence.h"
#include "NetWallFixture.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <functional>

using namespace Panolink;
using velmora::sim::SimControl;

namespace {

// Declared ahead because the class inherits from a parameter interface over Sequence, and Sequence
// in turn names the class.
class WallSequenceTest;

const unsigned char kTimeCaption = 2; // shows the decoder's time

using Sequence = EventSequence<WallSequenceTest>;

// The rows are lambdas outside the class and see it only through a reference, so whatever they
// need from the protected fixture is made public here.
class WallSequenceTest : public NetWallFixture, public ::testing::WithParamInterface<Sequence> {
public:
    // The layout, windows and sources of decoder A's wall 0, as a page would
    // ask for them (which also fills the block-to-output table).
    void ReadWallA() { Wall().getSingleTVWall(m_deviceA, 0, ""); }
    // Takes a JSON list of blocks. Blocks that a non-empty list does not name keep their windows,
    // while "[]" empties the whole wall. A failed ASSERT leaves only this helper, so the calling
    // row goes on.
    void ChangeSceneA(const std::string& blocks)
    {
        std::string error;
        ASSERT_TRUE(SimControl::changeScene(kDecoderA, 0, blocks, &error)) << error;
    }

    using NetWallFixture::Answered;
    using NetWallFixture::Wall;
    long A() const { return m_deviceA; }
    long B() const { return m_deviceB; }
};

// Makes a window that pulls from decoder B. Channels count from zero, so 0 is "Cam one" and 1 is
// "Cam two". The password differs from the one in the world, so reading back "secret" proves that
// this source was written.
WindowInfo_t SourcedWindow(int id, const TVWallRect_t& rect, int channel)
{
    WindowInfo_t window;
    window.windowId = id;
    window.zOrder = id;
    window.rect = rect;
    window.source.enabled = true;
    window.source.device.address = "10.4.0.2";
    window.source.device.port = 37777;
    window.source.device.user = "viewer";
    window.source.device.password = "secret";
    window.source.channelA = channel;
    window.source.channelB = channel;
    window.source.streamType = 1;
    window.source.region = TVWallRect_t{0, 0, 8192, 8192};
    return window;
}

// The fourth colour value is 20 on purpose: the decoder gives back 255 there, which separates the
// request from what was read.
OSDInfo_t Caption(const std::string& text, unsigned char type, const TVWallRect_t& rect)
{
    OSDInfo_t caption;
    caption.enable = true;
    caption.text = text;
    caption.type = type;
    caption.fontRect = rect;
    caption.backRect = rect;
    caption.fontColor[0] = 10;
    caption.fontColor[3] = 20;
    caption.fontSize = 40;
    caption.fontType = "simHei";
    caption.fontSpacing = 1.5f;
    return caption;
}

// One plain caption, one whose text the decoder replaces with its time, and one whose right edge
// of 9000 lies beyond the 8191 that the decoder gives back.
std::vector<OSDInfo_t> ThreeCaptions()
{
    return {Caption("Hello", 0, TVWallRect_t{0, 0, 4096, 1000}),
            Caption("ignored for the time", kTimeCaption, TVWallRect_t{0, 1000, 4096, 2000}),
            Caption("Edge", 0, TVWallRect_t{100, 2000, 9000, 3000})};
}

// Checks the one window that the world puts on "lobby-top". It returns void because ASSERT needs
// that, and the size is asserted first so that the indexing holds.
void ExpectWindowAtDoor(const TVWallScene_t& scene)
{
    ASSERT_EQ(scene.windows.size(), 1u);
    const WindowInfo_t& w = scene.windows[0];
    EXPECT_EQ(w.windowId, 0);
    EXPECT_EQ(w.name, "Door");
    EXPECT_EQ(w.rect.right, 4096);
    EXPECT_TRUE(w.source.enabled);
    EXPECT_TRUE(w.source.device.remoteDevice);
    EXPECT_EQ(w.source.device.address, "10.4.0.2");
    EXPECT_EQ(w.source.device.port, 37777);
    EXPECT_EQ(w.source.device.user, "viewer");
    EXPECT_EQ(w.source.channelB, 1);
    EXPECT_EQ(w.source.channelA, 1);
    EXPECT_EQ(w.source.streamType, 1);
    EXPECT_EQ(w.source.device.channelName, "Cam two") << "as the decoder names the channel it pulls";
}

// Each row gives a name, the steps to drive, the event kinds expected in order, and the checks on
// them. The checks index events directly and so rely on the kinds having matched. A step that
// depends on an earlier one has to wait with Answered, since the calls answer asynchronously.
const Sequence kSequences[] = {
    {"wall_list",
     [](WallSequenceTest& t) { t.Wall().getTVWallLayout(t.A()); },
     {"GetTVWallInfoEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         const auto& info = As<ITVWall::GetTVWallInfoEvent>(events[0]);
         EXPECT_EQ(info.deviceId, t.A());
         ASSERT_EQ(info.walls.size(), 3u) << "the wall without blocks is left out";
         EXPECT_EQ(info.walls[0].tvWallId, 0);
         EXPECT_EQ(info.walls[0].name, "Lobby");
         EXPECT_TRUE(info.walls[0].enabled);
         EXPECT_EQ(info.walls[1].tvWallId, 1);
         // The id is the wall's number on the decoder, not its place in this list: entry 2 is wall
         // 3 because the empty wall 2 is skipped.
         EXPECT_EQ(info.walls[2].tvWallId, 3);
         EXPECT_EQ(info.walls[2].name, "Spare");
         EXPECT_FALSE(info.walls[2].enabled);
     }},
    {"wall_list_read_fails",
     [](WallSequenceTest& t) {
         // The failure lasts for the whole row, as a single one might be spent on the device
         // manager's read before the wall list is asked for.
         SimControl::failCall("VQNET_GetDevConfig", VQ_ERR_TIMEOUT, -1, kDecoderA); // the device manager reads too
         t.Wall().getTVWallLayout(t.A());
     },
     {"GetTVWallInfoEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         const auto& info = As<ITVWall::GetTVWallInfoEvent>(events[0]);
         EXPECT_EQ(info.deviceId, t.A());
         EXPECT_FALSE(info.success);
         EXPECT_EQ(info.errorCode, static_cast<unsigned>(VQ_ERR_TIMEOUT));
         EXPECT_TRUE(info.walls.empty());
     }},
    {"single_wall",
     [](WallSequenceTest& t) { t.ReadWallA(); },
     {"GetSingleTVWallEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         const auto& wall = As<ITVWall::GetSingleTVWallEvent>(events[0]);
         EXPECT_EQ(wall.deviceId, t.A());
         EXPECT_EQ(wall.tvWallId, 0);
         // Two separate answers: wallUsable tells whether the wall asked for can be used, success
         // whether the reads worked. The rows below show each of them false while the other is
         // true.
         EXPECT_TRUE(wall.wallUsable);
         EXPECT_FALSE(wall.locked);
         EXPECT_TRUE(wall.success);
         const TVWallLayout_t& layout = wall.layout;
         EXPECT_EQ(layout.name, "Lobby");
         EXPECT_TRUE(layout.enabled);
         EXPECT_TRUE(layout.wallFlag) << "the decoder shows its output numbers";
         EXPECT_EQ(layout.layoutValue1, 2);
         ASSERT_EQ(layout.screens.size(), 2u);
         const TVWallScreen_t& top = layout.screens[0];
         EXPECT_EQ(top.compositeId, "lobby-top");
         EXPECT_EQ(top.name, "Top");
         EXPECT_EQ(top.rect.right, 1);
         EXPECT_FALSE(top.networkOutput);
         ASSERT_EQ(top.outputs.size(), 4u);
         EXPECT_EQ(top.outputs[0].name, "OUT 1");
         // Outputs keep the order of the world's list, and channel is the decoder's number: this
         // block's four outputs have channels 0, 1, 6 and 7.
         EXPECT_EQ(top.outputs[0].channel, 0);
         EXPECT_TRUE(top.outputs[0].state);
         EXPECT_EQ(top.outputs[0].stateValue1, 1920);
         EXPECT_EQ(top.outputs[0].stateValue2, 1080);
         EXPECT_FALSE(top.outputs[1].state);
         const TVWallScreen_t& net = layout.screens[1];
         EXPECT_TRUE(net.networkOutput);
         EXPECT_EQ(net.outputs[0].stateValue1, 3840) << "a network output's own size";
         // There is one scene for each screen and in the same order, so scenes[1] belongs to
         // "lobby-net", which has no windows.
         ASSERT_EQ(wall.scenes.size(), 2u);
         EXPECT_EQ(wall.scenes[0].compositeId, "lobby-top");
         EXPECT_TRUE(wall.scenes[0].freeLayout);
         EXPECT_EQ(wall.scenes[0].splitMode, 2000);
         ExpectWindowAtDoor(wall.scenes[0]);
         ASSERT_EQ(wall.scenes[0].captions.size(), 1u);
         EXPECT_EQ(wall.scenes[0].captions[0].text, "Welcome");
         EXPECT_TRUE(wall.scenes[1].windows.empty());
     }},
    {"single_wall_local_source",
     [](WallSequenceTest& t) { t.Wall().getSingleTVWall(t.A(), 1, "Side"); },
     {"GetSingleTVWallEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         const auto& wall = As<ITVWall::GetSingleTVWallEvent>(events[0]);
         EXPECT_TRUE(wall.wallUsable);
         ASSERT_EQ(wall.scenes.size(), 1u);
         ASSERT_EQ(wall.scenes[0].windows.size(), 1u);
         // The world gives this source different values for channelA (4) and channel (1), so the
         // checks can tell which of the two reads filled which field. With equal values a mix-up
         // would go unseen.
         const WindowSource_t& source = wall.scenes[0].windows[0].source;
         EXPECT_TRUE(source.enabled);
         EXPECT_FALSE(source.device.remoteDevice);
         EXPECT_EQ(source.channelA, 4) << "from the window record";
         EXPECT_EQ(source.channelB, 1) << "the rest from the window-source read";
         EXPECT_EQ(source.streamOption, 7);
         EXPECT_EQ(source.device.address, "10.4.0.2");
         // The region in the world is [1, 2, 3, 4] in the order left, top, right, bottom, so right
         // is 3.
         EXPECT_EQ(source.region.right, 3);
         EXPECT_EQ(source.device.channelName, "Cam two") << "named as the window-source read names it";
     }},
    {"single_wall_named_disabled",
     [](WallSequenceTest& t) { t.Wall().getSingleTVWall(t.A(), 0, "Spare"); },
     {"GetSingleTVWallEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         const auto& wall = As<ITVWall::GetSingleTVWallEvent>(events[0]);
         // The name counts as well as the number: wall 0 is enabled, but the name given is that of
         // the disabled wall 3. No device call failed, so success stays true and the lists are
         // just empty.
         EXPECT_FALSE(wall.wallUsable);
         EXPECT_TRUE(wall.success);
         EXPECT_TRUE(wall.layout.screens.empty());
         EXPECT_TRUE(wall.scenes.empty());
     }},
    {"single_wall_named_unknown",
     [](WallSequenceTest& t) { t.Wall().getSingleTVWall(t.A(), 0, "Nowhere"); },
     {"GetSingleTVWallEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         // A name that no wall has gives the same answer as the name of a disabled wall.
         EXPECT_FALSE(As<ITVWall::GetSingleTVWallEvent>(events[0]).wallUsable);
     }},
    {"single_wall_16",
     [](WallSequenceTest& t) { t.Wall().getSingleTVWall(t.A(), 16, ""); },
     {"GetSingleTVWallEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         // The decoder has walls 0 to 3 only. With an empty name there is nothing to compare, so
         // the wall counts as usable and the answer is a success with an empty layout; a caller
         // has to look at the screens to notice.
         const auto& wall = As<ITVWall::GetSingleTVWallEvent>(events[0]);
         EXPECT_EQ(wall.tvWallId, 16);
         EXPECT_TRUE(wall.wallUsable);
         EXPECT_TRUE(wall.success);
         EXPECT_TRUE(wall.layout.screens.empty());
         EXPECT_EQ(wall.layout.name, "");
     }},
    {"single_wall_read_fails",
     [](WallSequenceTest& t) {
         SimControl::failCall("VQNET_GetDevConfig", VQ_ERR_BUSY, -1, kDecoderA); // the device manager reads too
         t.ReadWallA();
     },
     {"GetSingleTVWallEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         // The layout comes from the configuration and the scene from a call of its own. Only the
         // first is made to fail, so one event carries a failure together with two valid scenes.
         const auto& wall = As<ITVWall::GetSingleTVWallEvent>(events[0]);
         EXPECT_FALSE(wall.success);
         EXPECT_TRUE(wall.layout.screens.empty());
         EXPECT_EQ(wall.scenes.size(), 2u) << "the scene is still read";
     }},
    {"single_wall_link_dropped",
     [](WallSequenceTest& t) {
         // Unlike the failed configuration read above, a dropped link takes the scene away too.
         // The lock state falls back to false, which here does not mean that the wall is unlocked.
         SimControl::setLinkUp(kDecoderA, false);
         t.ReadWallA();
     },
     {"GetSingleTVWallEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         const auto& wall = As<ITVWall::GetSingleTVWallEvent>(events[0]);
         EXPECT_FALSE(wall.success);
         EXPECT_FALSE(wall.locked);
         EXPECT_TRUE(wall.layout.screens.empty());
         EXPECT_TRUE(wall.scenes.empty());
     }},
    {"lock_then_read",
     [](WallSequenceTest& t) {
         t.Wall().setTVWallLock(t.A(), 0, true);
         // The lock has to be answered before the read starts; otherwise the read could overtake
         // it, and neither the order of the events nor the lock state would be certain.
         ASSERT_TRUE(t.Answered(1));
         t.ReadWallA();
     },
     {"GetTvWallLockEvent", "GetSingleTVWallEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         const auto& lock = As<ITVWall::GetTvWallLockEvent>(events[0]);
         EXPECT_EQ(lock.deviceId, t.A());
         EXPECT_EQ(lock.tvWallId, 0);
         EXPECT_TRUE(lock.locked);
         EXPECT_TRUE(As<ITVWall::GetSingleTVWallEvent>(events[1]).locked);
     }},
    {"lock_refused",
     [](WallSequenceTest& t) {
         // Refuses one call only, which is enough for the single lock request of this row.
         SimControl::failCall("VQNET_OperateMonitorWall", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().setTVWallLock(t.A(), 0, true);
     },
     {"GetTvWallLockEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         const auto& lock = As<ITVWall::GetTvWallLockEvent>(events[0]);
         EXPECT_EQ(lock.deviceId, t.A());
         EXPECT_EQ(lock.tvWallId, 0);
         EXPECT_TRUE(lock.locked) << "the state asked for";
         EXPECT_FALSE(lock.success);
         EXPECT_EQ(lock.errorCode, static_cast<unsigned>(VQ_ERR_BUSY));
         // The event repeats the requested state even on failure, so the simulator is asked for
         // the real one. Whoever handles this event has to check success before believing locked.
         velmora::sim::SimDecoder decoder;
         ASSERT_TRUE(SimControl::decoder(kDecoderA, &decoder));
         EXPECT_FALSE(decoder.walls[0].locked);
     }},
    {"scene_written",
     [](WallSequenceTest& t) {
         t.ReadWallA();
         // The read fills the block-to-output table, and waiting for it makes sure that the table
         // is there before the scene is written by block name.
         ASSERT_TRUE(t.Answered(1));
         TVWallScene_t top;
         top.compositeId = "lobby-top";
         // Ids 2 and 5 leave gaps on purpose: they have to come back as they are, not renumbered
         // from 0.
         top.windows = {SourcedWindow(2, TVWallRect_t{0, 0, 4096, 4096}, 0),
                        SourcedWindow(5, TVWallRect_t{4096, 0, 8192, 4096}, 1)};
         TVWallScene_t net;
         net.compositeId = "lobby-net";
         net.windows = {SourcedWindow(1, TVWallRect_t{0, 0, 8192, 8192}, 1)};
         t.Wall().setTVWallScene(t.A(), 0, {top, net});
     },
     {"GetSingleTVWallEvent", "GetTVWallSceneEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         // A write is answered with the scene event, and its contents are read back from the
         // device. The channel names and the caption show this, as the request contained neither.
         const auto& answer = As<ITVWall::GetTVWallSceneEvent>(events[1]);
         EXPECT_EQ(answer.deviceId, t.A());
         EXPECT_EQ(answer.tvWallId, 0);
         ASSERT_EQ(answer.scenes.size(), 2u);
         const TVWallScene_t& top = answer.scenes[0];
         ASSERT_EQ(top.windows.size(), 2u);
         EXPECT_EQ(top.windows[0].windowId, 2);
         EXPECT_EQ(top.windows[1].windowId, 5);
         EXPECT_EQ(top.windows[1].rect.left, 4096);
         EXPECT_EQ(top.windows[1].source.device.address, "10.4.0.2");
         EXPECT_EQ(top.windows[1].source.device.password, "secret");
         EXPECT_EQ(top.windows[1].source.channelB, 1) << "the sources were written after the windows";
         EXPECT_EQ(top.windows[1].source.device.channelName, "Cam two");
         // Window 2 was written with channel 0 and window 5 with channel 1, so each name belongs
         // to its own window's source.
         EXPECT_EQ(top.windows[0].source.device.channelName, "Cam one");
         ASSERT_EQ(answer.scenes[1].windows.size(), 1u);
         EXPECT_EQ(answer.scenes[1].windows[0].source.channelB, 1);
         // The written scene had no captions, yet "Welcome" is still there: writing windows leaves
         // a block's captions alone.
         EXPECT_EQ(top.captions.size(), 1u) << "captions are read with the scene";
     }},
    {"scene_cleared",
     [](WallSequenceTest& t) { t.Wall().setTVWallScene(t.A(), 0, {}); },
     {"GetTVWallSceneEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetTVWallSceneEvent>(events[0]);
         // An empty list clears the whole wall instead of meaning "no change". Both blocks are
         // still reported, each without windows.
         ASSERT_EQ(answer.scenes.size(), 2u);
         EXPECT_TRUE(answer.scenes[0].windows.empty());
         EXPECT_TRUE(answer.scenes[1].windows.empty());
     }},
    {"scene_read",
     [](WallSequenceTest& t) {
         // The scene passed in names a block that does not exist. It must leave no trace in the
         // answer, which is read from the device.
         TVWallScene_t stale;
         stale.compositeId = "nothing";
         t.Wall().getTVWallScene(t.A(), 0, {stale});
     },
     {"GetTVWallSceneEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetTVWallSceneEvent>(events[0]);
         ASSERT_EQ(answer.scenes.size(), 2u) << "the device's scene, not the caller's";
         EXPECT_EQ(answer.scenes[0].compositeId, "lobby-top");
         EXPECT_EQ(answer.scenes[0].windows.size(), 1u);
     }},
    {"scene_read_fails",
     [](WallSequenceTest& t) {
         SimControl::failCall("VQNET_GetMonitorWallScene", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().getTVWallScene(t.A(), 0, {});
     },
     {"GetTVWallSceneEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         const auto& answer = As<ITVWall::GetTVWallSceneEvent>(events[0]);
         EXPECT_EQ(answer.deviceId, t.A());
         EXPECT_EQ(answer.tvWallId, 0);
         EXPECT_FALSE(answer.success);
         // scenesKnown separates a scene that could not be read from a wall that has no windows;
         // an empty list alone would not tell them apart.
         EXPECT_FALSE(answer.scenesKnown);
         EXPECT_EQ(answer.errorCode, static_cast<unsigned>(VQ_ERR_BUSY));
     }},
    {"scene_notifications",
     [](WallSequenceTest& t) {
         t.Wall().attachOnTVWall(t.A(), 0);
         // Attaching publishes no event, so this only waits for the pool to finish before the
         // subscriptions are counted.
         t.Answered(0);
         ASSERT_EQ(SimControl::subscriptionCount(kDecoderA), 1);
         // Names one of the wall's two blocks, so the checks can show that the notification still
         // describes both.
         t.ChangeSceneA(R"([{"id": "lobby-net", "windows": [{"id": 3, "name": "Other", "rect": [0, 0, 8192, 8192],
                          "locked": true, "source": {"address": "10.4.0.2", "port": 37777, "channel": 0}}]}])");
         ASSERT_TRUE(t.Answered(1));
         t.Wall().detachOnTVWall(t.A(), 0);
         // One event is already recorded, so this again just waits for the detach to finish.
         // Without it the next change could still be reported.
         t.Answered(1);
         EXPECT_EQ(SimControl::subscriptionCount(kDecoderA), 0);
         // Made after the subscription has ended, so it must stay silent. The row expects a single
         // event, and a second one would fail it.
         t.ChangeSceneA("[]");
     },
     {"TVWallSceneNotifyEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         // The event is published on the simulator's callback thread, not from the pool, so a
         // subscriber to it has to expect being called there.
         EXPECT_TRUE(events[0].onSimulatorThread);
         const auto& notice = As<ITVWall::TVWallSceneNotifyEvent>(events[0]);
         EXPECT_EQ(notice.deviceId, t.A());
         EXPECT_EQ(notice.tvWallId, 0);
         ASSERT_EQ(notice.scenes.size(), 2u);
         EXPECT_TRUE(notice.scenes[1].freeLayout);
         ASSERT_EQ(notice.scenes[1].windows.size(), 1u);
         const WindowInfo_t& w = notice.scenes[1].windows[0];
         EXPECT_EQ(w.windowId, 3);
         EXPECT_EQ(w.name, "Other");
         EXPECT_TRUE(w.flag1) << "the window's lock";
         EXPECT_EQ(w.source.device.address, "10.4.0.2");
         EXPECT_EQ(notice.scenes[0].windows.size(), 1u) << "the block the change left alone";
     }},
    {"captions_written_and_read",
     [](WallSequenceTest& t) {
         // Sets a known time, so the time caption can be checked exactly: 09:05:30 comes back as
         // "09-05-30".
         ASSERT_TRUE(SimControl::setClock(kDecoderA, "2024-03-14 09:05:30", false));
         t.ReadWallA();
         ASSERT_TRUE(t.Answered(1));
         t.Wall().setOSD(t.A(), "lobby-top", -1, ThreeCaptions());
         ASSERT_TRUE(t.Answered(2));
         // The read names unit 5, while the write used -1 and the block has only four outputs. The
         // block's captions come back all the same.
         t.Wall().getOSD(t.A(), "lobby-top", 5);
     },
     {"GetSingleTVWallEvent", "SetOSDEvent", "GetOSDEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         const auto& set = As<ITVWall::SetOSDEvent>(events[1]);
         EXPECT_TRUE(set.success);
         EXPECT_EQ(set.deviceId, t.A());
         EXPECT_EQ(set.compositeId, "lobby-top");
         ASSERT_EQ(set.captions.size(), 3u);
         // The write's event holds the request, so the right edge is still 9000 here. What the
         // decoder made of it shows only in the read below.
         EXPECT_EQ(set.captions[2].fontRect.right, 9000) << "the request as it was";
         const auto& get = As<ITVWall::GetOSDEvent>(events[2]);
         EXPECT_EQ(get.compositeId, "lobby-top");
         ASSERT_EQ(get.captions.size(), 3u);
         EXPECT_EQ(get.captions[0].text, "Hello");
         EXPECT_EQ(get.captions[1].text, "09-05-30") << "the decoder's clock";
         // Coordinates are cut one by one: the right edge goes from 9000 to 8191 in both
         // rectangles, while the left edge keeps its 100.
         EXPECT_EQ(get.captions[2].fontRect.right, 8191);
         EXPECT_EQ(get.captions[2].backRect.right, 8191);
         EXPECT_EQ(get.captions[2].fontRect.left, 100);
         for (const OSDInfo_t& c : get.captions) {
             // Written as 20 and read as 255, so the fourth colour value does not survive the
             // trip, while the first one does.
             EXPECT_EQ(c.fontColor[3], 255);
             EXPECT_EQ(c.fontColor[0], 10);
             EXPECT_EQ(c.fontType, "simHei");
             EXPECT_FLOAT_EQ(c.fontSpacing, 1.5f);
         }
     }},
    {"captions_refused",
     [](WallSequenceTest& t) {
         SimControl::failCall("VQNET_SetSplitOSD", VQ_ERR_BUSY, 1, kDecoderA);
         t.Wall().setOSD(t.A(), "lobby-top", -1, ThreeCaptions());
     },
     {"SetOSDEvent"},
     [](WallSequenceTest&, const std::vector<RecordedEvent>& events) {
         const auto& set = As<ITVWall::SetOSDEvent>(events[0]);
         EXPECT_FALSE(set.success);
         // The refused request comes back whole, so a subscriber can tell what was not applied.
         EXPECT_EQ(set.captions.size(), 3u);
     }},
    {"second_decoder_keeps_the_first_ones_blocks",
     [](WallSequenceTest& t) {
         // Both walls are read before the captions, one after the other. If decoder B's blocks
         // replaced those of decoder A in the table, the last call could no longer find
         // "lobby-top".
         t.ReadWallA();
         ASSERT_TRUE(t.Answered(1));
         t.Wall().getSingleTVWall(t.B(), 0, "");
         ASSERT_TRUE(t.Answered(2));
         t.Wall().getOSD(t.A(), "lobby-top", -1);
     },
     {"GetSingleTVWallEvent", "GetSingleTVWallEvent", "GetOSDEvent"},
     [](WallSequenceTest& t, const std::vector<RecordedEvent>& events) {
         EXPECT_EQ(As<ITVWall::GetSingleTVWallEvent>(events[1]).deviceId, t.B());
         const auto& get = As<ITVWall::GetOSDEvent>(events[2]);
         EXPECT_EQ(get.deviceId, t.A());
         ASSERT_EQ(get.captions.size(), 1u);
         // "Welcome" is decoder A's caption and "Gate" is decoder B's, so the text proves which
         // device answered.
         EXPECT_EQ(get.captions[0].text, "Welcome");
     }},
};

TEST_P(WallSequenceTest, PublishesExactlyTheseEvents)
{
    // Answered is passed in as the wait, so the pool is drained before the events are compared and
    // an extra event from queued work would show as well.
    RunSequence<WallSequenceTest>(*this, GetParam(), *m_events, [this](std::size_t count) { return Answered(count); });
}

// The row's name becomes part of the test's name, so it has to be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Decoders, WallSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

} // namespace
