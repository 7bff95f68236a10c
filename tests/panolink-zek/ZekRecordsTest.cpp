// The platform back ends' own helpers: block keys, percent and grid
// conversions, task numbers, and the completion callback's copies of what
// the platform hands over.

#include "zek/ZekRecords.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Panolink;

namespace {

// One row of the key test. The name becomes the test's suffix, so it must be unique and hold
// letters, digits and underscores alone. The expected key is compared when decodes is true;
// rejected rows leave it at its default.
struct KeyCase {
    const char* name;
    std::string key;
    bool decodes;
    WallKey expected;
};

// Lets GoogleTest print a row by its name in a failure message instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
    return out << c.name;
}

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, DecodeAllAfterTheFourthLineFeed)
{
    const KeyCase& c = GetParam();
    WallKey key;
    // A marker value no row expects, so that a decoder which writes its output before it has
    // accepted the whole key is noticed.
    key.screenCode = "untouched";
    // An ASSERT, because the fields below mean nothing when the decoder's verdict is already
    // wrong.
    ASSERT_EQ(decodeWallKey(c.key, &key), c.decodes);
    if (!c.decodes) {
        EXPECT_EQ(key.screenCode, "untouched") << "nothing is written for a key that does not decode";
        return;
    }
    EXPECT_EQ(key.wallExtra, c.expected.wallExtra);
    EXPECT_EQ(key.tvWallId, c.expected.tvWallId);
    EXPECT_EQ(key.screenId, c.expected.screenId);
    EXPECT_EQ(key.outputId, c.expected.outputId);
    EXPECT_EQ(key.screenCode, c.expected.screenCode);
}

// Takes its arguments in the order of encodeWallKey, so a row's key and its expected value can be
// compared by eye.
WallKey Expect(int extra, int wall, int screen, int output, const std::string& code)
{
    WallKey k;
    k.wallExtra = extra;
    k.tvWallId = wall;
    k.screenId = screen;
    k.outputId = output;
    k.screenCode = code;
    return k;
}

// A key is four decimal numbers, each ended by a line feed, then the code, which may hold line
// feeds itself. The code travels in at most 55 bytes and is cut between characters: 54 letters
// plus a two-byte character make 56 bytes, a cut at 55 would split that character, so 54 remain.
// Rejected are keys with fewer than four numbers, an empty or lettered number, one beyond int, or
// blanks as separators.
INSTANTIATE_TEST_SUITE_P(
    Texts, Keys,
    ::testing::Values(KeyCase{"built", encodeWallKey(0, 7, 3, 12, "S3"), true, Expect(0, 7, 3, 12, "S3")},
                      KeyCase{"characters", "0\n7\n3\n12\nS3", true, Expect(0, 7, 3, 12, "S3")},
                      KeyCase{"negative", encodeWallKey(-1, -7, 3, 0, "x"), true, Expect(-1, -7, 3, 0, "x")},
                      KeyCase{"code_with_blanks", encodeWallKey(1, 2, 3, 4, "Joined screen two"), true,
                              Expect(1, 2, 3, 4, "Joined screen two")},
                      KeyCase{"code_with_line_feed", encodeWallKey(1, 2, 3, 4, "a\nb"), true,
                              Expect(1, 2, 3, 4, "a\nb")},
                      KeyCase{"code_of_60_travels_as_55", encodeWallKey(1, 2, 3, 4, std::string(60, 'c')), true,
                              Expect(1, 2, 3, 4, std::string(55, 'c'))},
                      KeyCase{"cut_on_a_character", encodeWallKey(1, 2, 3, 4, std::string(54, 'c') + "\xC3\xA9"), true,
                              Expect(1, 2, 3, 4, std::string(54, 'c'))},
                      KeyCase{"empty_code", "1\n2\n3\n4\n", true, Expect(1, 2, 3, 4, "")},
                      KeyCase{"decoder_key", "hall-top", false, {}}, KeyCase{"three_numbers", "1\n2\n3\nS3", false, {}},
                      KeyCase{"no_number", "1\n\n3\n4\nS", false, {}}, KeyCase{"letters", "1\n2\nx3\n4\nS", false, {}},
                      KeyCase{"beyond_int", "1\n2\n3\n99999999999\nS", false, {}},
                      KeyCase{"blank_separated", "1 2 3 4 S", false, {}}, KeyCase{"empty", "", false, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A wall side is 8192 units, and a percent rectangle holds a size where the unit rectangle holds
// right and bottom. Left 1000 gives 1000 * 100 / 8192 = 12.20703125, and right 5096 gives a width
// of 4096 units, which is 50. These fractions are exact in a float, which is why the rows can be
// compared with plain equality.
TEST(Percent, ConvertsBothWays)
{
    struct Row {
        TVWallRect_t rect;
        PercentRect percent;
    };
    for (const Row& row :
         {Row{{1000, 2000, 5096, 6096}, {12.20703125f, 24.4140625f, 50, 50}}, Row{{0, 0, 4096, 8192}, {0, 0, 50, 100}},
          Row{{0, 0, 1000, 1000}, {0, 0, 12.20703125f, 12.20703125f}},
          Row{{8192, 8192, 8192, 8192}, {100, 100, 0, 0}}}) {
        const PercentRect p = toPercent(row.rect);
        EXPECT_EQ(p.x, row.percent.x);
        EXPECT_EQ(p.y, row.percent.y);
        EXPECT_EQ(p.width, row.percent.width);
        EXPECT_EQ(p.height, row.percent.height);
        // The way back must hit the same units exactly. Since it truncates, a percentage slightly
        // too small would already lose a whole unit.
        const TVWallRect_t back = fromPercent(p.x, p.y, p.width, p.height);
        EXPECT_EQ(back.left, row.rect.left);
        EXPECT_EQ(back.top, row.rect.top);
        EXPECT_EQ(back.right, row.rect.right);
        EXPECT_EQ(back.bottom, row.rect.bottom);
    }
    // Back is truncated toward zero; nonsense stays within int.
    EXPECT_EQ(fromPercent(0.01f, 0, 0, 0).left, 0);
    // Converting a float outside int's range is undefined in C++, so the limits have to be applied
    // before the cast, and NaN needs a case of its own, which gives 0.
    EXPECT_EQ(fromPercent(1e30f, 0, 0, 0).left, INT_MAX);
    EXPECT_EQ(fromPercent(-1e30f, 0, 0, 0).left, INT_MIN);
    EXPECT_EQ(fromPercent(std::nanf(""), 0, 0, 0).left, 0);
}

// Right and bottom name the last cell covered, not the one after it. At x 100 with width 200 and
// unit 100 a screen covers cells 1 to 2. With a unit raised to 1, x 10 and width 5 give 10 to 14,
// and a size of zero gives -1, one before the start. An x of 3e9 stays at INT_MAX on both sides.
TEST(Grid, CellsOfTheSmallestScreen)
{
    struct Row {
        float x, y, width, height, unitW, unitH;
        int left, top, right, bottom;
    };
    for (const Row& r : {Row{0, 0, 100, 100, 100, 100, 0, 0, 0, 0}, Row{100, 0, 200, 100, 100, 100, 1, 0, 2, 0},
                         Row{0, 1080, 3840, 1080, 1920, 1080, 0, 1, 1, 1}, Row{0.5f, 0, 99.2f, 50, 100, 50, 0, 0, 0, 0},
                         // A unit below 1 counts as 1: no division by nothing.
                         Row{10, 10, 5, 5, 0, -3, 10, 10, 14, 14}, Row{0, 0, 0, 0, 0, 0, 0, 0, -1, -1},
                         Row{3e9f, 0, 1, 1, 0.5f, 1, INT_MAX, 0, INT_MAX, 0}}) {
        const TVWallRect_t g = gridRect(r.x, r.y, r.width, r.height, r.unitW, r.unitH);
        EXPECT_EQ(g.left, r.left) << r.x;
        EXPECT_EQ(g.top, r.top) << r.y;
        EXPECT_EQ(g.right, r.right) << r.x;
        EXPECT_EQ(g.bottom, r.bottom) << r.y;
    }
}

// The largest int is accepted and the next number refused. Signs, blanks and exponents are refused
// too, although the usual C conversions would take some of them.
TEST(TaskIds, OnlyDecimalDigitsWithinInt)
{
    int id = -5;
    EXPECT_TRUE(parseTaskId("0", &id));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(parseTaskId("2147483647", &id));
    EXPECT_EQ(id, INT_MAX);
    for (const char* bad : {"", " 5", "5 ", "-1", "+1", "1e3", "2147483648", "99999999999", "x"}) {
        // Set back for each text, so a value written by one refused text cannot be mistaken for
        // the result of another.
        id = -5;
        EXPECT_FALSE(parseTaskId(bad, &id)) << bad;
        EXPECT_EQ(id, -5) << bad;
    }
    // The count is held between 0 and the given maximum, so a negative count from the platform
    // becomes an empty list.
    EXPECT_EQ(clampCount(-3, 128), 0);
    EXPECT_EQ(clampCount(500, 128), 128);
    EXPECT_EQ(clampCount(7, 128), 7);
}

// A task as the platform hands it over: two screens, the first with one
// window of two sources and a sub-window.
struct PlatformTask {
    // The records point at each other inside this object, so it must stay where it was built: a
    // copy would still point into the original. Everything is zeroed first, which leaves the
    // counts and pointers not set here at 0 and null.
    PlatformTask()
    {
        std::memset(&item, 0, sizeof item);
        item.nTvWallId = 7;
        item.nTaskId = 5;
        std::strcpy(item.szName, "Morning");
        std::memset(sources, 0, sizeof sources);
        std::strcpy(sources[0].szChannelCode, "a");
        std::strcpy(sources[1].szChannelCode, "b");
        std::memset(&sub, 0, sizeof sub);
        sub.nWindowId = 9;
        sub.uiVideoSourceNum = 1;
        // Shares the window's second source, so the copy has to follow a pointer into the middle
        // of an array that another record also uses.
        sub.pVideoSources = &sources[1];
        std::memset(&window, 0, sizeof window);
        window.nWindowId = 2;
        window.uiVideoSourceNum = 2;
        window.pVideoSources = sources;
        window.iSubWinNum = 1;
        window.pSubWindows = &sub;
        std::memset(screens, 0, sizeof screens);
        screens[0].nScreenId = 1;
        screens[0].uiTotal = 1;
        screens[0].pWindows = &window;
        // This screen keeps no windows and a null window pointer, the empty case beside the filled
        // one.
        screens[1].nScreenId = 2;
        item.nScreenCount = 2;
        item.pScreens = screens;
        std::memset(extras, 0x11, sizeof extras);
        item.nExtraCount = 1;
        item.pExtras = extras;
    }
    ZEKSDK_TVWALL_MAP_ITEM item;
    ZEKSDK_TVWALL_SCREEN_INFO screens[2];
    ZEKSDK_TVWALL_WND_INFO window;
    ZEKSDK_TVWALL_SUBWND_INFO sub;
    ZEKSDK_TVWALL_VIDEO_SOURCE_INFO sources[2];
    ZEKSDK_TVWALL_TASK_EXTRA extras[1];
};

TEST(CompletionCallback, CopiesATaskWholeIntoItsOwnArrays)
{
    // Declared outside the block so that it outlives the platform's data. The type passed in is
    // the one the callback will accept.
    CZekReceived received(ZEKSDK_DATA_TASK);
    {
        PlatformTask given;
        OnZekData(ZEKSDK_DATA_TASK, &given.item, sizeof given.item, &received);
        // A copy that kept the platform's pointers would now read zeros, and the counts checked
        // below would fail.
        std::memset(static_cast<void*>(&given), 0, sizeof given); // the platform's data lives only during the call
    }
    const ZEKSDK_TVWALL_MAP_ITEM& task = received.task;
    EXPECT_EQ(task.nTaskId, 5);
    EXPECT_STREQ(task.szName, "Morning");
    ASSERT_EQ(task.nScreenCount, 2u);
    ASSERT_EQ(task.pScreens[0].uiTotal, 1u);
    // PlatformTask sets uiTotal but leaves nWindowCount at 0, so this 1 is filled in while
    // copying.
    EXPECT_EQ(task.pScreens[0].nWindowCount, 1);
    const ZEKSDK_TVWALL_WND_INFO& w = task.pScreens[0].pWindows[0];
    ASSERT_EQ(w.uiVideoSourceNum, 2u);
    EXPECT_STREQ(w.pVideoSources[1].szChannelCode, "b");
    ASSERT_EQ(w.iSubWinNum, 1);
    EXPECT_EQ(w.pSubWindows[0].nWindowId, 9);
    EXPECT_STREQ(w.pSubWindows[0].pVideoSources[0].szChannelCode, "b");
    EXPECT_EQ(task.pScreens[1].pWindows, nullptr);
    ASSERT_EQ(task.nExtraCount, 1u);
    // A byte far into the extra record, to show that more than its beginning was copied.
    EXPECT_EQ(task.pExtras[0].data[655], 0x11);
}

// Data is taken when the pointer is set, the length covers the record and the type equals the one
// the receiver was made for. Otherwise the receiver stays as constructed, with both counts 0.
TEST(CompletionCallback, IgnoresWhatItDoesNotWaitFor)
{
    PlatformTask given;
    ZEKSDK_TVWALL_MAP_LIST list{1, &given.item, 0, nullptr};
    struct Row {
        const char* what;
        int type;
        void* data;
        int length;
        int expected;
    };
    for (const Row& row :
         {Row{"null data", ZEKSDK_DATA_TASK, nullptr, sizeof given.item, ZEKSDK_DATA_TASK},
          Row{"short length", ZEKSDK_DATA_TASK, &given.item, 16, ZEKSDK_DATA_TASK},
          Row{"no length", ZEKSDK_DATA_TASK, &given.item, 0, ZEKSDK_DATA_TASK},
          Row{"another type", 1999, &given.item, sizeof given.item, ZEKSDK_DATA_TASK},
          Row{"a list for a task", ZEKSDK_DATA_MAP_LIST, &list, sizeof list, ZEKSDK_DATA_TASK},
          Row{"a task for a list", ZEKSDK_DATA_TASK, &given.item, sizeof given.item, ZEKSDK_DATA_MAP_LIST}}) {
        // A new receiver for each row, so nothing taken by an earlier row can hide in a later one.
        CZekReceived received(row.expected);
        OnZekData(row.type, row.data, row.length, &received);
        EXPECT_EQ(received.task.nScreenCount, 0u) << row.what;
        EXPECT_EQ(received.list.nWallCount, 0u) << row.what;
    }
    OnZekData(ZEKSDK_DATA_TASK, &given.item, sizeof given.item, nullptr); // no receiver: nothing happens
}

TEST(CompletionCallback, ListCountsStayWithinBounds)
{
    // 300 screens counted: the copy keeps what a wall can hold.
    std::vector<ZEKSDK_TVWALL_SCREEN_INFO> screens(300);
    std::memset(screens.data(), 0, sizeof(ZEKSDK_TVWALL_SCREEN_INFO) * screens.size());
    PlatformTask given;
    // The array really has 300 entries, so the count is true and just too large: the copy must
    // stop at 128.
    given.item.nScreenCount = 300;
    given.item.pScreens = screens.data();
    ZEKSDK_TVWALL_PROJECT_TASK_INFO steps[2] = {};
    steps[1].nTaskId = 9;
    ZEKSDK_TVWALL_PROJECT_INFO projects[1] = {};
    // The count is signed, so it must be bounded before it sizes an array; read as unsigned, -4
    // would be huge.
    projects[0].iTaskNum = -4; // nonsense: no steps
    ZEKSDK_TVWALL_MAP_LIST list{1, &given.item, 1, projects};
    CZekReceived received(ZEKSDK_DATA_MAP_LIST);
    OnZekData(ZEKSDK_DATA_MAP_LIST, &list, sizeof list, &received);
    ASSERT_EQ(received.list.nWallCount, 1u);
    EXPECT_EQ(received.list.pItems[0].nScreenCount, 128u);
    ASSERT_EQ(received.list.nProjectCount, 1u);
    EXPECT_EQ(received.list.pProjects[0].iTaskNum, 0);
    EXPECT_EQ(received.list.pProjects[0].pSteps, nullptr);
    // The list points at this array, so the second call sees the change without the list being
    // rebuilt.
    projects[0].iTaskNum = 2;
    projects[0].pSteps = steps;
    CZekReceived again(ZEKSDK_DATA_MAP_LIST);
    OnZekData(ZEKSDK_DATA_MAP_LIST, &list, sizeof list, &again);
    ASSERT_EQ(again.list.pProjects[0].iTaskNum, 2);
    // The first step's id is 0, so the 9 shows that the second element was copied as well.
    EXPECT_EQ(again.list.pProjects[0].pSteps[1].nTaskId, 9);
}

} // namespace
