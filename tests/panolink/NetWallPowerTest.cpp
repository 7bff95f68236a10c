// The synchronous slots of decoders on the caller's thread: screen power of
// a block, one unit or a whole wall, weekly power schedules, and the wall
// list appended to the caller's.

#include "NetWallFixture.h"

#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <cstring>
#include <set>

using namespace Panolink;
using velmora::sim::SimControl;

namespace {

// One power request and its outcome. An empty compositeId means the whole wall, and a unitIndex of
// -1 means each output of the block. A refused row makes the device reject the first request only.
struct PowerCase {
    const char* name;
    const char* compositeId;
    int tvWallId;
    int unitIndex;
    bool refused;
    int result;
    std::set<std::string> switchedOff; // "block/output index" on decoder A
};

std::ostream& operator<<(std::ostream& out, const PowerCase& c)
{
    return out << c.name;
}

class ScreenPowerTest : public NetWallFixture, public ::testing::WithParamInterface<PowerCase> {
protected:
    // Reads the simulator's state instead of asking the module, so it shows what reached the
    // device. It walks every wall, which also exposes an output switched by mistake elsewhere. The
    // number is the position in the block, not the channel: "lobby-top/3" is channel 7.
    std::set<std::string> SwitchedOff()
    {
        std::set<std::string> off;
        for (const auto& wall : Decoder(kDecoderA).walls)
            for (const auto& block : wall.blocks)
                for (std::size_t i = 0; i < block.outputs.size(); ++i)
                    if (!block.outputs[i].powered)
                        off.insert(block.id + "/" + std::to_string(i));
        return off;
    }
};

TEST_P(ScreenPowerTest, SwitchesExactlyWhatItNames)
{
    const PowerCase& c = GetParam();
    if (c.refused)
        SimControl::failCall("VQNET_SetWallPower", VQ_ERR_BUSY, 1, kDecoderA);
    EXPECT_EQ(Wall().setScreenPower(m_deviceA, c.compositeId, c.tvWallId, c.unitIndex, false), c.result);
    // The refused row expects an empty set here, which holds because every output starts powered,
    // including the one whose "state" is false in the world.
    EXPECT_EQ(SwitchedOff(), c.switchedOff);
    // Switched on again (a refusal hits one call only).
    EXPECT_EQ(Wall().setScreenPower(m_deviceA, c.compositeId, c.tvWallId, c.unitIndex, true), c.refused ? 0 : c.result);
    EXPECT_TRUE(SwitchedOff().empty());
}

// The whole wall covers 4 + 1 = 5 outputs over two blocks. In the last row "side-1" exists, but on
// wall 1, so asking for it on wall 0 gives -1 and switches nothing.
INSTANTIATE_TEST_SUITE_P(
    Decoder, ScreenPowerTest,
    ::testing::Values(
        PowerCase{
            "whole_block", "lobby-top", 0, -1, false, 0, {"lobby-top/0", "lobby-top/1", "lobby-top/2", "lobby-top/3"}},
        PowerCase{"one_unit", "lobby-top", 0, 3, false, 0, {"lobby-top/3"}},
        PowerCase{"whole_wall",
                  "",
                  0,
                  -1,
                  false,
                  0,
                  {"lobby-top/0", "lobby-top/1", "lobby-top/2", "lobby-top/3", "lobby-net/0"}},
        PowerCase{"refused", "lobby-top", 0, -1, true, -1, {}},
        PowerCase{"block_of_another_wall", "side-1", 0, -1, false, -1, {}}),
    [](const ::testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.name); });

// Gives each day and range its own values, so a range stored in the wrong place shows on reading
// back. Day 3, range 5 becomes {1, 3, 25, 0, 4, 35, 30}.
ScreenPowerSchedule_t Week()
{
    ScreenPowerSchedule_t week;
    for (int day = 0; day < 7; ++day)
        for (int range = 0; range < 6; ++range) {
            int* r = week.days[day][range];
            const int values[7] = {range % 2, day, range * 5, 0, day + 1, range * 7, 30};
            std::memcpy(r, values, sizeof values);
        }
    return week;
}

using PowerScheduleTest = NetWallFixture;

TEST_F(PowerScheduleTest, AWrittenWeekReadsBackAndTheEighthDayGoesOutCleared)
{
    // The world starts with a holiday range on the device's eighth day.
    const auto before = Decoder(kDecoderA).walls[0].blocks[0].schedule;
    // Value 294 is the first of the eighth day. It has to be non-zero at the start, or the zeros
    // checked at the end would prove nothing.
    ASSERT_EQ(before[7 * 6 * 7], 1);

    EXPECT_EQ(Wall().setScreenPowerSchedule(m_deviceA, "lobby-top", 0, Week()), 0);
    ScreenPowerSchedule_t read;
    EXPECT_EQ(Wall().getScreenPowerSchedule(m_deviceA, "lobby-top", 0, &read), 0);
    const ScreenPowerSchedule_t week = Week();
    // The caller's record has seven days, so the eighth can be checked only in the simulator's own
    // state below.
    EXPECT_EQ(std::memcmp(read.days, week.days, sizeof read.days), 0);

    const auto after = Decoder(kDecoderA).walls[0].blocks[0].schedule;
    // Covers the eighth day's 42 values, 294 to 335.
    for (int i = 7 * 6 * 7; i < 8 * 6 * 7; ++i)
        EXPECT_EQ(after[i], 0) << "value " << i;
}

TEST_F(PowerScheduleTest, ARefusedReadLeavesTheCallersRecordAsItWas)
{
    ScreenPowerSchedule_t record;
    // Each byte gets a pattern that differs from a real schedule, so even a partial write to the
    // record would show in the comparison.
    std::memset(record.days, 0x5a, sizeof record.days);
    const ScreenPowerSchedule_t copy = record;
    // The refusal is used up by one call, so the -1 of the next read comes from the unknown block.
    SimControl::failCall("VQNET_GetWallPowerSchedule", VQ_ERR_BUSY, 1, kDecoderA);
    EXPECT_EQ(Wall().getScreenPowerSchedule(m_deviceA, "lobby-top", 0, &record), -1);
    EXPECT_EQ(std::memcmp(record.days, copy.days, sizeof record.days), 0);
    EXPECT_EQ(Wall().getScreenPowerSchedule(m_deviceA, "no-such-block", 0, &record), -1);
    EXPECT_EQ(std::memcmp(record.days, copy.days, sizeof record.days), 0);
    EXPECT_EQ(Wall().setScreenPowerSchedule(m_deviceA, "no-such-block", 0, Week()), -1);
}

using WallListTest = NetWallFixture;

TEST_F(WallListTest, AppendsTheWallsWithBlocksBehindTheCallersEntries)
{
    std::vector<TvWallBaseInfo_t> walls(1);
    walls[0].tvWallId = 99;
    walls[0].name = "mine";
    ASSERT_EQ(Wall().getAllTvWallBaseInfo(m_deviceA, &walls), 0);
    // One entry of the caller plus three walls. The empty wall 2 is left out, yet the others keep
    // their device numbers, so the ids run 0, 1, 3.
    ASSERT_EQ(walls.size(), 4u);
    EXPECT_EQ(walls[0].name, "mine");
    EXPECT_EQ(walls[1].tvWallId, 0);
    EXPECT_EQ(walls[1].name, "Lobby");
    EXPECT_TRUE(walls[1].enabled);
    EXPECT_EQ(walls[2].tvWallId, 1);
    EXPECT_EQ(walls[3].tvWallId, 3);
    EXPECT_FALSE(walls[3].enabled);
    // The list is not cleared or checked for duplicates, so the same three walls come again: 4 + 3
    // = 7. A caller that wants a fresh list has to empty it first.
    ASSERT_EQ(Wall().getAllTvWallBaseInfo(m_deviceA, &walls), 0);
    EXPECT_EQ(walls.size(), 7u) << "a second call appends again";

    // A count of -1 keeps the failure in force; a single failure could be used up by the device
    // manager's read. TearDown clears it.
    SimControl::failCall("VQNET_GetDevConfig", VQ_ERR_TIMEOUT, -1, kDecoderA); // the device manager reads too
    EXPECT_EQ(Wall().getAllTvWallBaseInfo(m_deviceA, &walls), -1);
    EXPECT_EQ(walls.size(), 7u);
    EXPECT_EQ(Wall().getAllTvWallBaseInfo(m_deviceA, nullptr), -1);
}

} // namespace
