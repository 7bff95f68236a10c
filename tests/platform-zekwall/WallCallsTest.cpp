// The platform SDK's wall calls: the shipped wall, every change of a map
// call read back from the world, refusals that change nothing, window tours
// under the time scale, and faults aimed at one operation code.
#include "ZekWallFixture.h"

#include <cstring>
#include <functional>

using namespace zekwall;
using velmora::sim::SimRectF;

namespace {

// Runs without the fixture, so it loads the world, initialises, logs in and cleans up itself. The
// expected values are those of the world file at the default path, so a change to the wall there
// has to be followed here.
TEST(ShippedPlatformWall, ListInformationAndCapabilitiesOfCity2x2)
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldFile(SimControl::defaultWorldPath(), &error)) << error;
    ASSERT_EQ(ZEKSDK_Init(), ZEKSDK_OK);
    ZEKSDK_LOGIN_INFO r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.szUser, "system");
    std::strcpy(r.szPassword, "platform123");
    std::strcpy(r.szIp, "192.168.10.50");
    r.nPort = 443;
    int handle = 0;
    ASSERT_EQ(ZEKSDK_Login(&r, &handle), ZEKSDK_OK);

    auto list = std::make_unique<ZEKSDK_TVWALL_LIST>();
    // The length passed is that of the whole record; one byte less is refused, as the
    // wall_list_too_short entry below checks.
    ASSERT_EQ(ZEKSDK_GetTVWallList(handle, list.get(), sizeof *list), ZEKSDK_OK);
    ASSERT_EQ(list->nCount, 1);
    EXPECT_EQ(list->stuWalls[0].nTvWallId, 1);
    EXPECT_STREQ(list->stuWalls[0].szName, "City 2x2");
    EXPECT_EQ(list->stuWalls[0].nState, 1);

    auto info = std::make_unique<ZEKSDK_TVWALL_INFO>();
    ASSERT_EQ(ZEKSDK_GetTVWallInfo(handle, 1, info.get()), ZEKSDK_OK);
    ASSERT_EQ(info->nScreenCount, 3);
    // Index 2 is a filled entry only because the count was asserted to be 3 just before.
    const ZEKSDK_TVWALL_SCREEN& bottom = info->stuScreens[2];
    EXPECT_STREQ(bottom.szScreenCode, "S3");
    EXPECT_EQ(bottom.bEnabled, 1);
    EXPECT_EQ(bottom.fY, 1080.0f);
    // The joined screen is as wide as its outputs together: 2 x 1920 = 3840.
    EXPECT_EQ(bottom.fWidth, 3840.0f);
    ASSERT_EQ(bottom.nOutputCount, 2); // one screen joined from two outputs
    EXPECT_EQ(bottom.stuOutputs[0].nOutputId, 103);
    EXPECT_EQ(bottom.stuOutputs[1].nOutputId, 104);
    EXPECT_EQ(bottom.stuOutputs[1].fWidth, 1920.0f);

    auto caps = std::make_unique<ZEKSDK_TVWALL_SCREEN_CAPS_LIST>();
    ASSERT_EQ(ZEKSDK_GetTVWallScreenCaps(handle, 1, caps.get(), sizeof *caps), ZEKSDK_OK);
    ASSERT_EQ(caps->nCount, 3u);
    EXPECT_EQ(caps->stuCaps[2].nScreenId, 3);
    EXPECT_EQ(caps->stuCaps[2].nSplitCapability, 32);

    TaskCopy task;
    // The task arrives through a callback instead of a buffer: copyTaskData fills the copy passed
    // with it, and has done so by the time the call returns, since the checks read the copy at
    // once.
    ASSERT_EQ(ZEKSDK_GetTVWallTaskInfo(handle, 1, 1, &copyTaskData, &task), ZEKSDK_OK);
    EXPECT_EQ(task.name, "Morning");
    ASSERT_EQ(task.screens.size(), 2u);
    // The task covers two of the wall's three screens, so S3 is at index 1 here but at index 2 in
    // the wall information.
    EXPECT_EQ(task.screens[1].code, "S3");
    EXPECT_EQ(task.screens[1].outputId, 3); // several outputs: the screen names itself
    ASSERT_EQ(task.screens[1].windows.size(), 2u);
    EXPECT_EQ(task.screens[1].windows[1].channels, std::vector<std::string>({"1000002$1$0$1", "1000002$1$0$2"}));
    ZEKSDK_Cleanup();
}

// One change, and what the world shows afterwards. Screen 1 starts with
// windows 0 (z 0) and 1 (z 1) open, window 1 with one source.
struct MapCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Takes the base fixture because MapCodes is itself built on MapCase and is defined later. The
    // entries cast down to MapCodes, which holds as long as only its tests run this table.
    std::function<int(ZekWallFixture&)> change;
    // Returns nothing, as the ASSERT macros used in the entries require; a failed one ends the
    // check before a null window is read.
    std::function<void(const SimPlatform&)> check;
};

// GoogleTest builds one object of this class for each table entry and the test hands it to the
// entry's change.
class MapCodes : public ZekWallFixture, public ::testing::WithParamInterface<MapCase> {
public:
    // Exposed for the table's lambdas.
    using ZekWallFixture::map;
    using ZekWallFixture::open;
    using ZekWallFixture::screenOf;
    using ZekWallFixture::setSources;
    using ZekWallFixture::wallOf;
    using ZekWallFixture::windowOf;
};

// GoogleTest prints a failed test's parameter with this; without it the message would show the raw
// bytes of the struct. It has to stay in the namespace of MapCase to be found.
std::ostream& operator<<(std::ostream& out, const MapCase& c)
{
    return out << c.name;
}

TEST_P(MapCodes, ChangeIsReadBack)
{
    WindowSpec first;
    first.id = 0;
    WindowSpec second;
    second.id = 1;
    // A default window is 50 wide and starts at x 0, as the open_windows entry reads back, so this
    // one stands right beside the first.
    second.x = 50;
    second.zOrder = 1;
    ASSERT_EQ(open(7, 1, {first, second}), ZEKSDK_OK);
    // Window 0 stays without a source. The entries rely on this difference: clear_source needs
    // something to clear on window 1, and the one-source tour needs exactly one there.
    ASSERT_EQ(setSources(7, 1, 1, {source("cam-1", "Gate")}), ZEKSDK_OK);
    // Expected, not asserted, so that the world is still checked when the call returns an error.
    EXPECT_EQ(GetParam().change(*this), ZEKSDK_OK);
    GetParam().check(state());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MapCodes,
    ::testing::Values(
        MapCase{"open_windows",
                [](ZekWallFixture& t) {
                    WindowSpec w;
                    w.id = 5;
                    w.y = 50;
                    w.zOrder = 4;
                    return static_cast<MapCodes&>(t).open(7, 1, {w});
                },
                [](const SimPlatform& p) {
                    const SimPlatformWindow* w = MapCodes::windowOf(p, 7, 1, 5);
                    ASSERT_NE(w, nullptr);
                    EXPECT_EQ(w->rect, (SimRectF{0, 50, 50, 50}));
                    // The order is kept as sent: 4 is not closed up to 2, although the windows
                    // already there hold 0 and 1.
                    EXPECT_EQ(w->zOrder, 4);
                    EXPECT_EQ(MapCodes::screenOf(p, 7, 1).windows.size(), 3u);
                }},
        MapCase{"map_scene",
                [](ZekWallFixture& t) {
                    WindowSpec w;
                    w.id = 3;
                    w.sources = {source("cam-2", "Yard")};
                    // Screen 2 is named with no windows, which is a request to leave it empty.
                    TaskBuilder scene(7, -1, "TVWallScene", {ScreenSpec{1, {w}}, ScreenSpec{2, {}}});
                    ListBuilder list({&scene});
                    // The operation gives 0 as its screen: the screens a scene touches come from
                    // the list. The scene and the list are locals that live until the call has
                    // returned.
                    return static_cast<MapCodes&>(t).map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &list.list);
                },
                [](const SimPlatform& p) {
                    const auto& windows = MapCodes::screenOf(p, 7, 1).windows;
                    // A scene replaces what its screens showed: windows 0 and 1 are gone and only
                    // the scene's window 3 is left.
                    ASSERT_EQ(windows.size(), 1u);
                    EXPECT_EQ(windows[0].id, 3);
                    ASSERT_EQ(windows[0].sources.size(), 1u);
                    EXPECT_EQ(windows[0].sources[0].channelName, "Yard");
                    EXPECT_TRUE(MapCodes::screenOf(p, 7, 2).windows.empty());
                    EXPECT_EQ(MapCodes::wallOf(p, 7).showing.taskId, -1);
                    EXPECT_EQ(MapCodes::wallOf(p, 7).showing.taskName, "TVWallScene");
                }},
        MapCase{"set_one_source",
                [](ZekWallFixture& t) {
                    return static_cast<MapCodes&>(t).setSources(7, 1, 0, {source("cam-3", "Hall", 5)});
                },
                [](const SimPlatform& p) {
                    const SimPlatformWindow* w = MapCodes::windowOf(p, 7, 1, 0);
                    ASSERT_NE(w, nullptr);
                    ASSERT_EQ(w->sources.size(), 1u);
                    EXPECT_EQ(w->sources[0].channelCode, "cam-3");
                    EXPECT_EQ(w->sources[0].deviceCode, "dev-1");
                    EXPECT_EQ(w->sources[0].stayTime, 5);
                    // A single source does not tour, even with a stay time given.
                    EXPECT_FALSE(w->touring);
                }},
        MapCase{"set_several_sources_tours",
                [](ZekWallFixture& t) {
                    return static_cast<MapCodes&>(t).setSources(
                        7, 1, 0, {source("a", "A", 1000), source("b", "B"), source("c", "C")});
                },
                [](const SimPlatform& p) {
                    const SimPlatformWindow* w = MapCodes::windowOf(p, 7, 1, 0);
                    ASSERT_NE(w, nullptr);
                    EXPECT_EQ(w->sources.size(), 3u);
                    // Setting more than one source starts the tour by itself, with no
                    // TVWALL_OP_START_TOUR.
                    EXPECT_TRUE(w->touring);
                }},
        MapCase{
            "clear_source",
            [](ZekWallFixture& t) { return static_cast<MapCodes&>(t).map(operation(TVWALL_OP_CLEAR_SOURCE, 7, 1, 1)); },
            [](const SimPlatform& p) { EXPECT_TRUE(MapCodes::windowOf(p, 7, 1, 1)->sources.empty()); }},
        MapCase{
            "close_window",
            [](ZekWallFixture& t) { return static_cast<MapCodes&>(t).map(operation(TVWALL_OP_CLOSE_WINDOW, 7, 1, 0)); },
            [](const SimPlatform& p) {
                // Looking up a window that is closed gives null, so both checks together show that
                // just the named window went.
                EXPECT_EQ(MapCodes::windowOf(p, 7, 1, 0), nullptr);
                EXPECT_NE(MapCodes::windowOf(p, 7, 1, 1), nullptr);
            }},
        MapCase{"move_window",
                [](ZekWallFixture& t) {
                    ZEKSDK_TVWALL_OPERATION op = operation(TVWALL_OP_MOVE_WINDOW, 7, 1, 0);
                    // This and the y below are exact in a float (3125/256 and 3125/128), so the
                    // check can compare for equality without a tolerance.
                    op.fX = 12.20703125f;
                    op.fY = 24.4140625f;
                    op.fWidth = 50;
                    op.fHeight = 50;
                    return static_cast<MapCodes&>(t).map(op);
                },
                [](const SimPlatform& p) {
                    EXPECT_EQ(MapCodes::windowOf(p, 7, 1, 0)->rect, (SimRectF{12.20703125f, 24.4140625f, 50, 50}));
                }},
        MapCase{
            "window_top",
            [](ZekWallFixture& t) { return static_cast<MapCodes&>(t).map(operation(TVWALL_OP_WINDOW_TOP, 7, 1, 0)); },
            [](const SimPlatform& p) {
                // The window goes one above the highest order in use, 1 + 1 = 2, and the other
                // window keeps its own.
                EXPECT_EQ(MapCodes::windowOf(p, 7, 1, 0)->zOrder, 2);
                EXPECT_EQ(MapCodes::windowOf(p, 7, 1, 1)->zOrder, 1);
            }},
        MapCase{
            "clear_screen",
            [](ZekWallFixture& t) { return static_cast<MapCodes&>(t).map(operation(TVWALL_OP_CLEAR_SCREEN, 7, 1)); },
            [](const SimPlatform& p) { EXPECT_TRUE(MapCodes::screenOf(p, 7, 1).windows.empty()); }},
        MapCase{"stop_tour",
                [](ZekWallFixture& t) {
                    auto& m = static_cast<MapCodes&>(t);
                    m.setSources(7, 1, 0, {source("a", "A", 1000), source("b", "B", 1000)});
                    return m.map(operation(TVWALL_OP_STOP_TOUR, 7, 1, 0));
                },
                [](const SimPlatform& p) {
                    EXPECT_FALSE(MapCodes::windowOf(p, 7, 1, 0)->touring);
                    // Stopping ends the stepping but keeps the sources. It also shows that the
                    // setSources call, whose result the change ignores, took effect.
                    EXPECT_EQ(MapCodes::windowOf(p, 7, 1, 0)->sources.size(), 2u);
                }},
        MapCase{"start_tour",
                [](ZekWallFixture& t) {
                    auto& m = static_cast<MapCodes&>(t);
                    m.setSources(7, 1, 0, {source("a", "A", 1000), source("b", "B", 1000)});
                    // The tour already runs once two sources are set. Without this stop the entry
                    // would pass even if the start did nothing.
                    m.map(operation(TVWALL_OP_STOP_TOUR, 7, 1, 0));
                    return m.map(operation(TVWALL_OP_START_TOUR, 7, 1, 0));
                },
                [](const SimPlatform& p) { EXPECT_TRUE(MapCodes::windowOf(p, 7, 1, 0)->touring); }},
        MapCase{
            "start_tour_of_one_source_stays",
            [](ZekWallFixture& t) { return static_cast<MapCodes&>(t).map(operation(TVWALL_OP_START_TOUR, 7, 1, 1)); },
            [](const SimPlatform& p) { EXPECT_FALSE(MapCodes::windowOf(p, 7, 1, 1)->touring); }},
        MapCase{"audio_on",
                [](ZekWallFixture& t) {
                    ZEKSDK_TVWALL_OPERATION op = operation(TVWALL_OP_AUDIO, 7, 1, 1);
                    op.nAudio = 1;
                    return static_cast<MapCodes&>(t).map(op);
                },
                [](const SimPlatform& p) {
                    EXPECT_TRUE(MapCodes::windowOf(p, 7, 1, 1)->audio);
                    EXPECT_FALSE(MapCodes::windowOf(p, 7, 1, 0)->audio);
                }}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

// A refused call: its own code, and the world as it was.
struct RefusalCase {
    const char* name;
    // Returns the result of the call under test, which is compared with the code below.
    std::function<int(ZekWallFixture&)> call;
    int code;
};

// The handle is exposed besides the helpers, because some entries call the SDK directly with
// records or lengths the helpers do not produce.
class Refusals : public ZekWallFixture, public ::testing::WithParamInterface<RefusalCase> {
public:
    using ZekWallFixture::m_handle;
    using ZekWallFixture::map;
    using ZekWallFixture::open;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
    return out << c.name;
}

// Stacking order and sources stay at the defaults of WindowSpec; the refusal entries are about ids
// and rectangles.
WindowSpec windowAt(int id, float x, float y, float width, float height)
{
    WindowSpec w;
    w.id = id;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    return w;
}

TEST_P(Refusals, ChangeNothing)
{
    // The entries build on these two windows: ids 0 and 1 are taken, and together they fill the
    // top half of the screen.
    ASSERT_EQ(open(7, 1, {windowAt(0, 0, 0, 50, 50), windowAt(1, 50, 0, 50, 50)}), ZEKSDK_OK);
    // Taken after the windows are open and compared as one text, so a request applied in part
    // before its refusal also shows.
    const std::string before = SimControl::platformWallsJson("plat");
    EXPECT_EQ(GetParam().call(*this), GetParam().code);
    EXPECT_EQ(SimControl::platformWallsJson("plat"), before);
}

// A record the SDK fills, checked: refused when shorter than its type, with
// no byte written.
template <typename Record>
int shortRecord(int (*call)(int, int, Record*, int), int handle)
{
    auto buffer = std::make_unique<Record>();
    // A fill other than zero, so that a record merely cleared by the call is noticed too.
    std::memset(static_cast<void*>(buffer.get()), 0x5a, sizeof(Record));
    // The buffer really has the full size and only the stated length is one short, so a write past
    // that length stays inside the buffer and the loop, which covers the last byte as well, finds
    // it. The 7 is the wall, for the calls that take one.
    const int result = call(handle, 7, buffer.get(), static_cast<int>(sizeof(Record)) - 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.get());
    for (std::size_t i = 0; i < sizeof(Record); ++i)
        if (bytes[i] != 0x5a) {
            // Records the failure without leaving the function: the fatal macros return no value
            // and cannot be used in a function that returns int. One byte is enough to report.
            ADD_FAILURE() << "byte " << i << " was written";
            break;
        }
    return result;
}

// Gives a call that takes no wall the parameters shortRecord expects; the wall is dropped.
int wallListOf(int handle, int, ZEKSDK_TVWALL_LIST* list, int length)
{
    return ZEKSDK_GetTVWallList(handle, list, length);
}

int currentOf(int handle, int, ZEKSDK_TVWALL_CURRENT_TASK_LIST* list, int length)
{
    return ZEKSDK_GetCurrentTVWallTaskInfo(handle, list, length);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Refusals,
    ::testing::Values(
        RefusalCase{
            "open_id_in_use",
            [](ZekWallFixture& t) { return static_cast<Refusals&>(t).open(7, 1, {windowAt(1, 0, 50, 50, 50)}); },
            ZEKSDK_ERR_WINDOW_ID},
        RefusalCase{
            "open_id_twice",
            [](ZekWallFixture& t) {
                // Id 4 is not open yet, so the clash lies within the request itself. Neither
                // window may be opened, not even the first.
                return static_cast<Refusals&>(t).open(7, 1, {windowAt(4, 0, 50, 50, 50), windowAt(4, 50, 50, 50, 50)});
            },
            ZEKSDK_ERR_WINDOW_ID},
        RefusalCase{"open_beyond_capability",
                    [](ZekWallFixture& t) {
                        // Two windows are open, so these three would make five. The open_windows
                        // entry shows that a third still fits; here the request is refused as a
                        // whole instead of being filled up to the limit.
                        return static_cast<Refusals&>(t).open(
                            7, 1,
                            {windowAt(2, 0, 50, 10, 10), windowAt(3, 10, 50, 10, 10), windowAt(4, 20, 50, 10, 10)});
                    },
                    ZEKSDK_ERR_WINDOW_LIMIT},
        RefusalCase{
            "open_unknown_wall",
            [](ZekWallFixture& t) { return static_cast<Refusals&>(t).open(70, 1, {windowAt(2, 0, 0, 10, 10)}); },
            ZEKSDK_ERR_NO_WALL},
        RefusalCase{"open_unknown_screen",
                    [](ZekWallFixture& t) { return static_cast<Refusals&>(t).open(7, 4, {windowAt(2, 0, 0, 10, 10)}); },
                    ZEKSDK_ERR_NO_SCREEN},
        RefusalCase{
            "open_beyond_the_screen",
            [](ZekWallFixture& t) { return static_cast<Refusals&>(t).open(7, 1, {windowAt(2, 60, 0, 50, 10)}); },
            ZEKSDK_ERR_RECT},
        RefusalCase{"open_record_too_short",
                    [](ZekWallFixture& t) {
                        ZEKSDK_TVWALL_OPEN_WINDOWS record{};
                        record.nTvWallId = 7;
                        record.nScreenId = 1;
                        record.stuWindows[0] = ZEKSDK_TVWALL_OPEN_WINDOW{0, 50, 10, 10, 2, 0, 0};
                        // The open helper takes no length, so the SDK is called directly, with one
                        // byte less than a record of one window needs.
                        return ZEKSDK_TVWallOpenWindows(static_cast<Refusals&>(t).m_handle, &record,
                                                        ZEKSDK_TVWALL_OPEN_WINDOWS_SIZE(1) - 1);
                    },
                    ZEKSDK_ERR_BUFFER_SIZE},
        RefusalCase{"move_negative",
                    [](ZekWallFixture& t) {
                        ZEKSDK_TVWALL_OPERATION op = operation(TVWALL_OP_MOVE_WINDOW, 7, 1, 0);
                        op.fX = -1;
                        // A valid size leaves the negative x as the only reason to refuse.
                        op.fWidth = op.fHeight = 10;
                        return static_cast<Refusals&>(t).map(op);
                    },
                    ZEKSDK_ERR_RECT},
        RefusalCase{"move_unknown_window",
                    [](ZekWallFixture& t) {
                        ZEKSDK_TVWALL_OPERATION op = operation(TVWALL_OP_MOVE_WINDOW, 7, 1, 9);
                        op.fWidth = op.fHeight = 10;
                        return static_cast<Refusals&>(t).map(op);
                    },
                    ZEKSDK_ERR_NO_WINDOW},
        RefusalCase{"close_on_unknown_wall",
                    [](ZekWallFixture& t) {
                        // Screen and window cannot be found either on a wall that does not exist;
                        // the wall's code is the one reported.
                        return static_cast<Refusals&>(t).map(operation(TVWALL_OP_CLOSE_WINDOW, 70, 1, 0));
                    },
                    ZEKSDK_ERR_NO_WALL},
        RefusalCase{
            "clear_unknown_screen",
            [](ZekWallFixture& t) { return static_cast<Refusals&>(t).map(operation(TVWALL_OP_CLEAR_SCREEN, 7, 4)); },
            ZEKSDK_ERR_NO_SCREEN},
        RefusalCase{
            "source_without_list",
            [](ZekWallFixture& t) { return static_cast<Refusals&>(t).map(operation(TVWALL_OP_SET_SOURCE, 7, 1, 0)); },
            ZEKSDK_ERR_BAD_REQUEST},
        RefusalCase{"unknown_code",
                    [](ZekWallFixture& t) { return static_cast<Refusals&>(t).map(operation(3, 7, 1, 0)); },
                    ZEKSDK_ERR_BAD_REQUEST},
        RefusalCase{"map_unknown_screen",
                    [](ZekWallFixture& t) {
                        // The good screen comes first and has no windows. If screens were changed
                        // one by one, screen 1 would be emptied before screen 4 is refused, so the
                        // unchanged world shows that the whole scene is checked before it is
                        // applied.
                        TaskBuilder scene(7, -1, "TVWallScene", {ScreenSpec{1, {}}, ScreenSpec{4, {}}});
                        ListBuilder list({&scene});
                        return static_cast<Refusals&>(t).map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &list.list);
                    },
                    ZEKSDK_ERR_NO_SCREEN},
        RefusalCase{"map_window_beyond_the_screen",
                    [](ZekWallFixture& t) {
                        // The height passes the screen's edge at 100 by one. An edge at exactly
                        // 100 is accepted, as with the test's own window 1 (50 + 50).
                        TaskBuilder scene(7, -1, "TVWallScene", {ScreenSpec{1, {windowAt(0, 0, 0, 100, 101)}}});
                        ListBuilder list({&scene});
                        return static_cast<Refusals&>(t).map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &list.list);
                    },
                    ZEKSDK_ERR_RECT},
        RefusalCase{"map_list_of_missing_screens",
                    [](ZekWallFixture& t) {
                        TaskBuilder scene(7, -1, "TVWallScene", {ScreenSpec{1, {}}});
                        ListBuilder list({&scene});
                        list.list.pItems[0].pScreens = nullptr; // counted, not there
                        return static_cast<Refusals&>(t).map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &list.list);
                    },
                    ZEKSDK_ERR_BAD_REQUEST},
        RefusalCase{"wall_list_too_short",
                    [](ZekWallFixture& t) { return shortRecord(&wallListOf, static_cast<Refusals&>(t).m_handle); },
                    ZEKSDK_ERR_BUFFER_SIZE},
        RefusalCase{"caps_too_short",
                    [](ZekWallFixture& t) {
                        // This call already has the parameters shortRecord expects, so it needs no
                        // adapter, and the record type is deduced from its pointer.
                        return shortRecord(&ZEKSDK_GetTVWallScreenCaps, static_cast<Refusals&>(t).m_handle);
                    },
                    ZEKSDK_ERR_BUFFER_SIZE},
        RefusalCase{"task_list_too_short",
                    [](ZekWallFixture& t) {
                        return shortRecord(&ZEKSDK_GetTVWallTaskList, static_cast<Refusals&>(t).m_handle);
                    },
                    ZEKSDK_ERR_BUFFER_SIZE},
        RefusalCase{"current_tasks_too_short",
                    [](ZekWallFixture& t) { return shortRecord(&currentOf, static_cast<Refusals&>(t).m_handle); },
                    ZEKSDK_ERR_BUFFER_SIZE},
        RefusalCase{"info_of_unknown_wall",
                    [](ZekWallFixture& t) {
                        auto info = std::make_unique<ZEKSDK_TVWALL_INFO>();
                        return ZEKSDK_GetTVWallInfo(static_cast<Refusals&>(t).m_handle, 70, info.get());
                    },
                    ZEKSDK_ERR_NO_WALL}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(ZekWallFixture, WindowTourStepsUntilStopped)
{
    // Set before the sources, as the tour starts with them: 10 s x 0.005 = 50 ms for a and c, 20 s
    // x 0.005 = 100 ms for b.
    SimControl::setTimeScale(0.005); // steps of 50 and 100 ms: each is seen
    ASSERT_EQ(open(7, 2, {WindowSpec{}}), ZEKSDK_OK);
    // Each source shows for its stay time: 10 simulated seconds when none.
    ASSERT_EQ(setSources(7, 2, 0, {source("a", "A", 0), source("b", "B", 20), source("c", "C", 0)}), ZEKSDK_OK);
    std::vector<int> seen;
    ASSERT_TRUE(simtest::waitFor([&] {
        const int index = windowOf(state(), 7, 2, 0)->tourIndex;
        // Only changes are recorded, so several polls within one step add one entry. The steps
        // must stay longer than the gap between polls, or an index would be missed and the
        // sequence below would not match.
        if (seen.empty() || seen.back() != index)
            seen.push_back(index);
        // Five entries hold a full round, the wrap from 2 to 0 and one step beyond it. A poll adds
        // at most one, so the wait ends with exactly five.
        return seen.size() >= 5;
    }));
    EXPECT_EQ(seen, std::vector<int>({0, 1, 2, 0, 1}));
    ASSERT_EQ(map(operation(TVWALL_OP_STOP_TOUR, 7, 2, 0)), ZEKSDK_OK);
    const int stoppedAt = windowOf(state(), 7, 2, 0)->tourIndex;
    // Longer than a whole round, which takes 50 + 100 + 50 = 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(250)); // several steps
    EXPECT_EQ(windowOf(state(), 7, 2, 0)->tourIndex, stoppedAt);
    // Checked besides the index, because a tour still going round could be back at the same source
    // by now.
    EXPECT_FALSE(windowOf(state(), 7, 2, 0)->touring);
}

TEST_F(ZekWallFixture, FaultNamesOneOperationCode)
{
    ASSERT_EQ(open(7, 1, {WindowSpec{}}), ZEKSDK_OK);
    // The part after the colon is the operation code of TVWALL_OP_CLEAR_SCREEN, 4242 the result to
    // return and 1 the number of calls to hit. The window-top call does not use it up; the first
    // clear gets 4242 and the second goes through.
    SimControl::failCall("ZEKSDK_MapToTVWallEx:12", 4242, 1);
    EXPECT_EQ(map(operation(TVWALL_OP_WINDOW_TOP, 7, 1, 0)), ZEKSDK_OK) << "another code goes through";
    EXPECT_EQ(map(operation(TVWALL_OP_CLEAR_SCREEN, 7, 1)), 4242);
    // The failed call did nothing: the window opened at the start is still there.
    EXPECT_EQ(screenOf(state(), 7, 1).windows.size(), 1u);
    EXPECT_EQ(map(operation(TVWALL_OP_CLEAR_SCREEN, 7, 1)), ZEKSDK_OK) << "the fault hit one call";
    EXPECT_TRUE(screenOf(state(), 7, 1).windows.empty());

    // Set once the fault for one code is used up, so the 77 can only come from this one.
    SimControl::failCall("ZEKSDK_MapToTVWallEx", 77, -1);
    EXPECT_EQ(map(operation(TVWALL_OP_WINDOW_TOP, 7, 1, 0)), 77) << "the plain name hits every code";
}

TEST_F(ZekWallFixture, AnotherPlatformsWallsAreItsOwn)
{
    const int other = login("10.0.0.51", 443, "system", "pw9");
    ASSERT_EQ(open(7, 1, {WindowSpec{}}), ZEKSDK_OK);
    ZEKSDK_TVWALL_OPERATION top = operation(TVWALL_OP_WINDOW_TOP, 7, 1, 0);
    // The other platform has a wall 7 with a screen 1 too, or the code would name the wall or the
    // screen. Only the window is missing, as it was opened on the fixture's platform.
    EXPECT_EQ(ZEKSDK_MapToTVWallEx(other, &top, nullptr), ZEKSDK_ERR_NO_WINDOW);
    SimControl::setLinkUp("plat", false);
    // Window 0 is already open here, which alone would give ZEKSDK_ERR_WINDOW_ID; with the link
    // down the network code comes first.
    EXPECT_EQ(open(7, 1, {WindowSpec{}}), ZEKSDK_ERR_NETWORK);
}

} // namespace
