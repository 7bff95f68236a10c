// What decoders report beyond the room of the records and lists: a wall of
// 100 blocks, a block of 90 outputs, a block of 2000 windows, more captions
// than a model carries, and a wall configuration that does not parse.

#include "NetWallFixture.h"

#include <services/tvwall/ITVWall.h>
#include <simworld/SimControl.h>

using namespace Panolink;
using velmora::sim::SimControl;

namespace {

// "big" (default model): wall 0 of 100 blocks, the first on 90 outputs;
// wall 1 of one block with 2000 windows; "quill" (model QUILLON, 6 captions
// a screen): one block.
std::string BoundsWorld()
{
    // Window ids run from 0 to 1999 in list order, so the id of the last window read tells where a
    // reader stopped. The separator goes in front of each entry but the first, because JSON allows
    // no trailing comma.
    std::string crowd;
    for (int id = 0; id < 2000; ++id)
        crowd += (id ? ", " : "") + std::string("{\"id\": ") + std::to_string(id) + ", \"rect\": [0, 0, 8192, 8192]}";
    std::string blocks;
    std::string outputs;
    // Channels must not collide within the wall: the first block takes 0 to 89, and the single
    // outputs of blocks b1 to b99 take 101 to 199.
    for (int channel = 0; channel < 90; ++channel)
        outputs +=
            (channel ? ", " : "") + std::string("{\"channel\": ") + std::to_string(channel) + ", \"windowLimit\": 1}";
    blocks += "{\"id\": \"b0\", \"rect\": [0, 0, 0, 0], \"outputs\": [" + outputs + "]}";
    // Block b sits in column b, so the blocks lie side by side in one row and none covers another.
    for (int b = 1; b < 100; ++b)
        blocks += ", {\"id\": \"b" + std::to_string(b) + "\", \"rect\": [" + std::to_string(b) + ", 0, " +
                  std::to_string(b) + ", 0], \"outputs\": [{\"channel\": " + std::to_string(100 + b) +
                  ", \"windowLimit\": 1}]}";
    // The raw string is closed and reopened around the generated lists, so brackets have to
    // balance across the pieces. The two limits of 1000 on the crowded block add up to its 2000
    // windows.
    return R"({"decoders": [
      {"id": "big", "ip": "10.5.0.1", "port": 37777, "vendorType": 26,
       "users": [{"name": "admin", "password": "admin123"}],
       "walls": [{"name": "Big", "blocks": [)" +
           blocks + R"(]},
                 {"name": "Crowded", "blocks": [{"id": "crowd", "rect": [0, 0, 0, 0],
                   "outputs": [{"channel": 300, "windowLimit": 1000}, {"channel": 301, "windowLimit": 1000}],
                   "windows": [)" +
           crowd + R"(]}]}]},
      {"id": "quill", "ip": "10.5.0.2", "port": 37777, "vendorType": 26, "model": "QUILLON",
       "users": [{"name": "admin", "password": "admin123"}],
       "walls": [{"name": "Small", "blocks": [{"id": "q1", "rect": [0, 0, 0, 0], "outputs": [{"channel": 0}]}]}]}]})";
}

// Swaps the world and the login together. The inherited login asserts on two decoders that this
// world does not have, so SetUp would fail if only the world were replaced. The inherited device
// handles stay 0 here.
class WallBoundsTest : public NetWallFixture {
protected:
    std::string WorldText() override { return BoundsWorld(); }
    void LogInDecoders() override {} // each test logs in the decoder it needs

    // The index-th event, once it came.
    template <typename E>
    E Answer(std::size_t index)
    {
        // The index counts from zero, so index + 1 events are needed. If the event does not come,
        // the failure is recorded and a default event is returned, which keeps the access below
        // within the list.
        EXPECT_TRUE(Answered(index + 1));
        const std::vector<RecordedEvent> events = m_events->Events();
        return index < events.size() ? As<E>(events[index]) : E();
    }
};

TEST_F(WallBoundsTest, BlocksAndOutputsAreCutToTheRoomOfTheirLists)
{
    const long big = LoginDecoder("10.5.0.1", kWallDevice);
    Wall().getSingleTVWall(big, 0, "");
    const auto wall = Answer<ITVWall::GetSingleTVWallEvent>(0);
    EXPECT_TRUE(wall.success);
    // Of 100 blocks the first 80 are kept, so the last one is b79. The ASSERT guards the indexing
    // that follows.
    ASSERT_EQ(wall.layout.screens.size(), 80u);
    EXPECT_EQ(wall.layout.screens[0].outputs.size(), 80u);
    EXPECT_EQ(wall.layout.screens[79].compositeId, "b79");
    ASSERT_EQ(wall.scenes.size(), 80u);
    EXPECT_EQ(wall.scenes[79].compositeId, "b79");
}

TEST_F(WallBoundsTest, ABlockOfMoreWindowsThanItsListHoldsIsReadToTheFirst1280)
{
    const long big = LoginDecoder("10.5.0.1", kWallDevice);
    Wall().getTVWallScene(big, 1, {});
    const auto answer = Answer<ITVWall::GetTVWallSceneEvent>(0);
    EXPECT_EQ(answer.tvWallId, 1);
    ASSERT_EQ(answer.scenes.size(), 1u);
    EXPECT_EQ(answer.scenes[0].compositeId, "crowd");
    // The first 1280 of the 2000 windows are kept in order, which makes the last id 1279.
    ASSERT_EQ(answer.scenes[0].windows.size(), 1280u);
    EXPECT_EQ(answer.scenes[0].windows.front().windowId, 0);
    EXPECT_EQ(answer.scenes[0].windows.back().windowId, 1279);
}

TEST_F(WallBoundsTest, AWallConfigurationThatDoesNotParseGivesNoWallsAndOneLogLineEach)
{
    const long big = LoginDecoder("10.5.0.1", kWallDevice);
    // The first text breaks off in the middle of an object; the second is valid JSON, but an array
    // instead of an object. Both have to end the same way.
    for (const char* text : {"{\"Name\": ", "[1, 2]"}) {
        SCOPED_TRACE(text);
        // Clearing restarts the event numbering, so indexes 0 and 1 below mean this pass. The log
        // is not cleared, which is why its lines are counted beforehand.
        m_events->Clear();
        ASSERT_TRUE(SimControl::setConfigAnswer("big", "MonitorWall", text));
        const std::size_t before = m_log->Lines("MonitorWall does not parse").size();

        Wall().getTVWallLayout(big);
        const auto info = Answer<ITVWall::GetTVWallInfoEvent>(0);
        EXPECT_EQ(info.deviceId, big);
        EXPECT_TRUE(info.walls.empty());
        // Two entries are put in first, so an unchanged size shows that the failed call neither
        // emptied nor extended the caller's list.
        std::vector<TvWallBaseInfo_t> walls(2);
        EXPECT_EQ(Wall().getAllTvWallBaseInfo(big, &walls), -1);
        EXPECT_EQ(walls.size(), 2u);
        Wall().getSingleTVWall(big, 0, "");
        // Index 1 follows the layout's event directly, as the synchronous list call in between
        // reports by its return value and publishes nothing.
        const auto wall = Answer<ITVWall::GetSingleTVWallEvent>(1);
        // The device did answer, so success stays true; only the empty layout shows that the text
        // was of no use.
        EXPECT_TRUE(wall.success);
        EXPECT_TRUE(wall.layout.screens.empty());

        const std::vector<std::string> lines = m_log->Lines("MonitorWall does not parse");
        ASSERT_EQ(lines.size(), before + 3) << "one line for each of the three reads";
        EXPECT_NE(lines.back().find("DevID: " + std::to_string(big)), std::string::npos) << lines.back();
    }
}

struct CaptionCase {
    const char* name;
    const char* ip;
    const char* block;
    std::size_t kept; // captions the decoder then shows
};

// GoogleTest prints a failing parameter through this operator instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const CaptionCase& c)
{
    return out << c.name;
}

class CaptionLimitTest : public WallBoundsTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionLimitTest, KeepsWhatTheModelCarriesAndAnswersWithTheRequest)
{
    const CaptionCase& c = GetParam();
    const long device = LoginDecoder(c.ip, kWallDevice);
    Wall().getSingleTVWall(device, 0, "");
    // Only the wait matters here. The wall's event takes index 0, which leaves 1 for the write and
    // 2 for the read.
    Answer<ITVWall::GetSingleTVWallEvent>(0);
    std::vector<OSDInfo_t> captions(10);
    // Ten captions exceed both models' limits. Their numbers show which were kept: with 8 kept,
    // the last one reads "caption 7".
    for (std::size_t i = 0; i < captions.size(); ++i) {
        captions[i].enable = true;
        captions[i].text = "caption " + std::to_string(i);
    }
    Wall().setOSD(device, c.block, -1, captions);
    const auto set = Answer<ITVWall::SetOSDEvent>(1);
    EXPECT_TRUE(set.success);
    // The write's event returns the request with all ten, so the cut shows only when the captions
    // are read back.
    EXPECT_EQ(set.captions.size(), 10u);
    Wall().getOSD(device, c.block, -1);
    const auto get = Answer<ITVWall::GetOSDEvent>(2);
    ASSERT_EQ(get.captions.size(), c.kept);
    EXPECT_EQ(get.captions.back().text, "caption " + std::to_string(c.kept - 1));
}

INSTANTIATE_TEST_SUITE_P(Models, CaptionLimitTest,
                         ::testing::Values(CaptionCase{"default_model", "10.5.0.1", "b0", 8},
                                           CaptionCase{"quillon", "10.5.0.2", "q1", 6}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
