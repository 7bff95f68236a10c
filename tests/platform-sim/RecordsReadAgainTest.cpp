// A caller keeps its large records between reads (a collection is 1 MiB, a
// wall configuration 2.3 MiB), so they hold whatever the last read left. A
// read answers into them exactly what it answers into cleared records: every
// field a reader takes, up to the counts the answer gives. One row per read;
// each runs into records of zeros and into records full of other bytes.
#include "WallTestSupport.h"

#include <sstream>

using simtest::sizedRecord;
using simtest::WallFixture;

namespace {

// No byte is zero, so a char array the reader skips has no terminator and a number it skips is not
// 0. Either way the text built from it differs from that of the cleared run.
constexpr unsigned char kLeftOver = 0xA5;

// Reads at most N characters. An array still full of kLeftOver has no terminator, and the plain
// string constructor would run past its end; here it comes out as N odd characters and the
// comparison fails.
template <std::size_t N>
std::string Text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Only the outermost dwSize is put back after the bytes are written, since a caller has to state
// it. Size fields of nested records keep the fill byte until the reader writes them.
template <typename Record>
void Fill(Record* records, std::size_t count, unsigned char byte)
{
    std::memset(static_cast<void*>(records), byte, sizeof(Record) * count);
    for (std::size_t i = 0; i < count; ++i)
        records[i].dwSize = sizeof(Record);
}

// The collection list of wall 0, as the list and plan readers take it.
std::string CollectionList(WallFixture& t, unsigned char byte)
{
    std::vector<VQ_MONITORWALL_COLLECTION> all(4);
    Fill(all.data(), all.size(), byte);
    // The fill would leave pBlocks pointing nowhere, so each record says that it brings no block
    // array and has room for none.
    for (auto& c : all) {
        c.stuScene.pBlocks = nullptr;
        c.stuScene.nMaxBlockCount = 0;
    }
    auto in = sizedRecord<VQ_IN_WALL_COLLECTIONS>();
    auto out = sizedRecord<VQ_OUT_WALL_COLLECTIONS>();
    out.pCollections = all.data();
    out.nMaxCollectionsCount = static_cast<int>(all.size());
    EXPECT_EQ(VQNET_GetMonitorWallCollections(t.m_login, &in, &out, 20000), 1);
    std::ostringstream o;
    // Goes only as far as the counts in the answer. Entries past them still hold the fill byte and
    // would differ between the two runs even when the read is right.
    for (int i = 0; i < out.nCollectionsCount; ++i) {
        const VQ_MONITORWALL_COLLECTION& c = all[i];
        const VQ_MONITORWALL_COLLECTION_SCENE& scene = c.stuScene;
        // The counts are printed before the loops that use them, so a wrong count shows even when
        // no entry follows it.
        o << Text(c.szName) << '|' << Text(c.szControlID) << '|' << c.nType << '|' << Text(scene.szWallName) << '|'
          << scene.bEnable << '|' << scene.nGridColumns << 'x' << scene.nGridRows << '|' << scene.nRetBlockCount
          << '|' << c.nSplitCount << '\n';
        for (int s = 0; s < c.nSplitCount; ++s) {
            const VQ_COLLECTION_SPLIT& split = c.stuSplits[s];
            o << "  " << Text(split.szCompositeID) << '|' << split.nSplitMode << '|' << split.bBackground << '|'
              << split.nWindowCount << '|' << split.nOSDCount << '\n';
            for (int w = 0; w < split.nWindowCount; ++w) {
                const VQ_COLLECTION_WINDOW& window = split.stuWindows[w];
                o << "    window " << window.nWindowID << '|' << window.nZOrder << '|' << window.stuRect.nLeft << ','
                  << window.stuRect.nTop << ',' << window.stuRect.nRight << ',' << window.stuRect.nBottom << '\n';
            }
            for (int k = 0; k < split.nOSDCount; ++k) {
                const VQ_SPLIT_OSD& caption = split.stuOSD[k];
                // The cast prints a number; a character type would go into the stream as a raw
                // character.
                o << "    caption " << caption.bEnable << '|' << Text(caption.szContent) << '|'
                  << Text(caption.szFontType) << '|' << int(caption.byType) << '|' << caption.stuFontRect.nRight
                  << '\n';
            }
        }
    }
    return o.str();
}

// "MonitorWall" parsed into three wall records, as the wall readers take it.
std::string Walls(WallFixture& t, unsigned char byte)
{
    const std::string text = t.configText(VQ_CFG_MONITOR_WALL, -1);
    std::vector<AV_CFG_MonitorWall> walls(3);
    Fill(walls.data(), walls.size(), byte);
    // Starts at a value that is no count: if the parser leaves it alone, the text begins with -1
    // and the loop below does not run.
    int count = -1;
    EXPECT_EQ(VQNET_ParseDataEx(VQ_CFG_MONITOR_WALL, text.c_str(), walls.data(),
                                static_cast<uint32_t>(walls.size() * sizeof(AV_CFG_MonitorWall)), &count),
              1);
    std::ostringstream o;
    o << count << '\n';
    for (int i = 0; i < count; ++i) {
        const AV_CFG_MonitorWall& w = walls[i];
        o << Text(w.szName) << '|' << w.bDisable << '|' << w.nGridColumns << 'x' << w.nGridRows << '|'
          << w.nBlockCount << '\n';
        for (int b = 0; b < w.nBlockCount; ++b) {
            const AV_CFG_MonitorWallBlock& block = w.stuBlocks[b];
            // Fill sets dwSize in the wall record only, so the sizes printed for blocks and
            // outputs are what the parser wrote. One it skipped would read 0 in the first run and
            // 0xA5A5A5A5 in the second.
            o << "  " << block.dwSize << '|' << Text(block.szCompositeID) << '|' << Text(block.szName) << '|'
              << block.nOutputColumns << 'x' << block.nOutputRows << '|' << block.stuRect.nLeft << ','
              << block.stuRect.nTop << ',' << block.stuRect.nRight << ',' << block.stuRect.nBottom << '|'
              << block.nOutputCount << '\n';
            for (int k = 0; k < block.nOutputCount; ++k)
                o << "    " << block.stuOutputs[k].dwSize << '|' << block.stuOutputs[k].nChannel << '|'
                  << Text(block.stuOutputs[k].szName) << '|' << Text(block.stuOutputs[k].szDeviceID) << '\n';
        }
    }
    return o.str();
}

// "MonitorWallCollectionMap" of every wall parsed into one record.
std::string CombinedMap(WallFixture& t, unsigned char byte)
{
    const std::string text = t.configText(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, -1);
    auto map = std::make_unique<VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO>();
    Fill(map.get(), 1, byte);
    // Has to follow Fill, which would overwrite it. It is the caller's part of the record, so both
    // runs must pass the same value.
    map->nRequest = 3;
    EXPECT_EQ(VQNET_ParseData(VQ_CFG_MONITOR_WALL_COLLECTION_MAP, text.c_str(), map.get(), sizeof *map, nullptr), 1);
    std::ostringstream o;
    o << map->nRequest << '|' << map->nWallCount << '\n';
    for (int n = 0; n < map->nWallCount; ++n) {
        const VQ_CFG_MONITOR_WALL_COLLECTION_MAP_WALL& wall = map->stuWalls[n];
        o << "  " << wall.nItemCount << '\n';
        for (int i = 0; i < wall.nItemCount; ++i)
            o << "    " << Text(wall.stuItems[i].szName) << '|' << Text(wall.stuItems[i].szVideoPlan) << '|'
              << Text(wall.stuItems[i].szAdditionalPlan) << '|' << Text(wall.stuItems[i].szControlID) << '\n';
    }
    return o.str();
}

// One row of the table. The test calls read twice on the same fixture, with a different fill byte
// each time, and compares the two texts.
struct ReadAgain {
    const char* name;
    std::string (*read)(WallFixture& t, unsigned char byte);
    const char* mustHold; // a piece of the answer, so that an empty one does not pass
};

// Googletest finds this by argument lookup and names the row in failure messages; otherwise it
// would dump the bytes of the struct.
void PrintTo(const ReadAgain& c, std::ostream* os)
{
    *os << c.name;
}

// The pieces follow the print order of the readers. "caption 1|Hello" is bEnable 1 and then
// szContent, "Second|1" is a wall's szName and then bDisable 1, and "Both|Plan A|Plan B|9" is one
// map item with szControlID last. Changing a reader's format means changing its piece here.
const ReadAgain kReads[] = {
    {"CollectionList", CollectionList, "caption 1|Hello"},
    {"MonitorWall", Walls, "Second|1"},
    {"CollectionMap", CombinedMap, "Both|Plan A|Plan B|9"},
};

// WallFixture is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RecordsReadAgain : public WallFixture, public ::testing::WithParamInterface<ReadAgain> {};

} // namespace

TEST_P(RecordsReadAgain, AnswerWhatClearedRecordsAnswer)
{
    // The cleared run is the reference. It is checked for mustHold first, because two empty
    // answers would also be equal.
    const std::string cleared = GetParam().read(*this, 0);
    EXPECT_NE(cleared.find(GetParam().mustHold), std::string::npos) << cleared;
    EXPECT_EQ(GetParam().read(*this, kLeftOver), cleared);
}

// The row name becomes the end of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sdk, RecordsReadAgain, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<ReadAgain>& info) { return std::string(info.param.name); });
