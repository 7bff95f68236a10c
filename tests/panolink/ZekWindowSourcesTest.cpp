// What the platform back ends remember of the sources they gave windows, and
// how a saved plan takes it.
#include "zek/ZekWindowSources.h"

#include <gtest/gtest.h>

using namespace Panolink;

namespace {

TourSource_t Camera(const char* code)
{
    TourSource_t source;
    source.text2 = code;
    return source;
}

// One screen with windows 0 and 1, both showing "old".
std::vector<TVWallScene_t> Scene(const char* compositeId)
{
    TVWallScene_t scene;
    scene.compositeId = compositeId;
    for (int id : {0, 1}) {
        WindowInfo_t window;
        window.windowId = id;
        window.source.enabled = true;
        window.source.platform = Camera("old");
        window.tourEntries = {Camera("old")};
        scene.windows.push_back(window);
    }
    return {scene};
}

std::vector<std::string> Codes(const WindowInfo_t& window)
{
    std::vector<std::string> codes;
    for (const TourSource_t& entry : window.tourEntries)
        codes.push_back(entry.text2);
    return codes;
}

} // namespace

TEST(ZekWindowSources, APlanTakesWhatEachWindowWasLastGiven)
{
    CZekWindowSources sources;
    sources.Wrote(7, sources.Generation(7), "s1", 0, {Camera("a"), Camera("b")});
    sources.Wrote(7, sources.Generation(7), "s1", 1, {}); // cleared
    sources.Wrote(8, sources.Generation(8), "s1", 0, {Camera("other device")});
    std::vector<TVWallScene_t> scenes = Scene("s1");
    sources.TakeInto(7, &scenes);
    EXPECT_EQ(Codes(scenes[0].windows[0]), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(scenes[0].windows[0].source.enabled);
    EXPECT_EQ(scenes[0].windows[0].source.platform.text2, "a");
    EXPECT_TRUE(Codes(scenes[0].windows[1]).empty());
    EXPECT_FALSE(scenes[0].windows[1].source.enabled);
    // Another screen's windows of the same ids keep the page's copy.
    std::vector<TVWallScene_t> elsewhere = Scene("s2");
    sources.TakeInto(7, &elsewhere);
    EXPECT_EQ(Codes(elsewhere[0].windows[0]), std::vector<std::string>{"old"});
}

// Once the windows were remade, neither what was written before nor a write
// asked before (and ending after) says what a window shows.
TEST(ZekWindowSources, WindowsRemadeForgetTheWritesAskedBefore)
{
    CZekWindowSources sources;
    sources.Wrote(7, sources.Generation(7), "s1", 0, {Camera("before")});
    const unsigned long asked = sources.Generation(7);
    const unsigned long otherDevice = sources.Generation(8);
    sources.Forget(7);
    sources.Wrote(7, asked, "s1", 1, {Camera("late")});
    sources.Wrote(8, otherDevice, "s1", 0, {Camera("kept")});
    std::vector<TVWallScene_t> scenes = Scene("s1");
    sources.TakeInto(7, &scenes);
    EXPECT_EQ(Codes(scenes[0].windows[0]), std::vector<std::string>{"old"});
    EXPECT_EQ(Codes(scenes[0].windows[1]), std::vector<std::string>{"old"});
    std::vector<TVWallScene_t> other = Scene("s1");
    sources.TakeInto(8, &other);
    EXPECT_EQ(Codes(other[0].windows[0]), std::vector<std::string>{"kept"});
}
