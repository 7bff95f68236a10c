// Platform walls in a world file: what the loader keeps, and malformed
// walls refused with the place named.
#include "ZekWallFixture.h"

using namespace zekwall;

namespace {

// Checks the loaded platform against the text in wallWorld(). The positions used here, such as
// walls[0] for wall 7, follow the order of that text.
TEST(PlatformWallWorld, WallsScreensAndTasksAreKept)
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(wallWorld(), &error)) << error;
    SimPlatform p;
    ASSERT_TRUE(SimControl::platform("plat", &p));
    ASSERT_EQ(p.walls.size(), 3u);
    const auto& wall = p.walls[0];
    EXPECT_EQ(wall.extra, 3);
    ASSERT_EQ(wall.screens.size(), 3u);
    EXPECT_EQ(wall.screens[1].code, "Joined screen");
    EXPECT_EQ(wall.screens[1].outputs.size(), 2u);
    EXPECT_FALSE(wall.screens[2].enabled);
    // S3 is the one screen of this wall whose entry has no splitCapability, and the flag is
    // expected to record that.
    EXPECT_FALSE(wall.screens[2].listsCapability);
    // Checked before at(5), which would throw if the task were absent.
    ASSERT_EQ(wall.tasks.count(5), 1u);
    const auto& task = wall.tasks.at(5);
    ASSERT_EQ(task.screens.size(), 1u);
    EXPECT_EQ(task.screens[0].code, "S1") << "a task's screen takes its code from the wall";
    // The task's entry names its screen by id 1 alone. The output id 11 comes from the wall's
    // screen, as the code does.
    EXPECT_EQ(task.screens[0].outputId, 11);
    EXPECT_EQ(task.screens[0].windows[0].sources[0].stayTime, 15);
    EXPECT_EQ(p.walls[1].state, 0);
}

struct BadWall {
    // Becomes part of the test's name, so it must be unique in the list and use letters, digits
    // and underscores only.
    const char* name;
    // Pasted into the world text as it stands, so it has to be one complete JSON value.
    const char* walls; // the platform's "walls" value
    // Leaves out the "world text: " prefix, which the test adds before it compares.
    const char* message;
};

// Lets GoogleTest print a case by its name instead of its raw bytes. It has to stay in the
// namespace of BadWall to be found.
std::ostream& operator<<(std::ostream& out, const BadWall& c)
{
    return out << c.name;
}

class BadWalls : public ::testing::TestWithParam<BadWall> {};

// Loads a good world first, so that there is something to lose, then a second one that differs
// from case to case only in its walls.
TEST_P(BadWalls, AreRefusedWithThePlaceNamed)
{
    std::string error;
    ASSERT_TRUE(SimControl::loadWorldText(wallWorld(), &error)) << error;
    const std::string world =
        std::string(R"({"platforms": [ { "id": "p", "ip": "10.0.0.9", "users": [ {"name": "u", "password": "p"} ],
                      "walls": )") +
        GetParam().walls + "} ] }";
    EXPECT_FALSE(SimControl::loadWorldText(world, &error));
    // The whole message is compared, so a change of wording in the loader has to be repeated in
    // the table below.
    EXPECT_EQ(error, std::string("world text: ") + GetParam().message);
    // The refused text names its platform "p". Finding "plat" therefore means that the world
    // loaded before is still in place.
    EXPECT_TRUE(SimControl::platform("plat", nullptr)) << "a refused world changes nothing";
}

// Indexes in the messages count from 0, and for a duplicate the place named is the second entry:
// two walls with id 1 are reported at walls[1]. In task_window_outside the window starts at 50 and
// is 60 wide, so it would end at 110, past the 100 % limit. Each text should keep a single defect,
// since the test compares one message.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadWalls,
    ::testing::Values(
        BadWall{"not_a_list", R"({})", "platforms[0].walls: expected an array"},
        BadWall{"wall_without_id", R"([ {"name": "A"} ])", "platforms[0].walls[0].id: missing"},
        BadWall{"wall_id_twice", R"([ {"id": 1, "name": "A"}, {"id": 1, "name": "B"} ])",
                "platforms[0].walls[1].id: wall id appears twice on the platform"},
        BadWall{"empty_screen_code",
                R"([ {"id": 1, "name": "A", "screens": [ {"code": "", "id": 1, "rect": [0, 0, 1, 1]} ]} ])",
                "platforms[0].walls[0].screens[0].code: must not be empty"},
        BadWall{"screen_id_twice",
                R"([ {"id": 1, "name": "A", "screens": [ {"code": "a", "id": 1, "rect": [0, 0, 1, 1]},
                                                        {"code": "b", "id": 1, "rect": [0, 0, 1, 1]} ]} ])",
                "platforms[0].walls[0].screens[1].id: screen id appears twice on the wall"},
        BadWall{"rect_of_three",
                R"([ {"id": 1, "name": "A", "screens": [ {"code": "a", "id": 1, "rect": [0, 0, 1]} ]} ])",
                "platforms[0].walls[0].screens[0].rect: expected [x, y, width, height]"},
        BadWall{
            "output_without_id",
            R"([ {"id": 1, "name": "A", "screens": [ {"code": "a", "id": 1, "rect": [0, 0, 1, 1], "outputs": [ {} ]} ]} ])",
            "platforms[0].walls[0].screens[0].outputs[0].id: missing"},
        BadWall{"task_on_unknown_screen",
                R"([ {"id": 1, "name": "A", "screens": [ {"code": "a", "id": 1, "rect": [0, 0, 1, 1]} ],
                      "tasks": [ {"id": 1, "screens": [ {"id": 2} ]} ]} ])",
                "platforms[0].walls[0].tasks[0].screens[0].id: no screen of the wall has this id"},
        BadWall{"task_window_outside",
                R"([ {"id": 1, "name": "A", "screens": [ {"code": "a", "id": 1, "rect": [0, 0, 1, 1]} ],
                      "tasks": [ {"id": 1, "screens": [ {"id": 1, "windows": [ {"id": 0, "rect": [50, 0, 60, 10]} ]} ]} ]} ])",
                "platforms[0].walls[0].tasks[0].screens[0].windows[0].rect: expected a rectangle inside 0..100 % with "
                "a width and a height"},
        BadWall{"source_without_channel",
                R"([ {"id": 1, "name": "A", "screens": [ {"code": "a", "id": 1, "rect": [0, 0, 1, 1]} ],
                      "tasks": [ {"id": 1, "screens": [ {"id": 1, "windows": [ {"id": 0, "rect": [0, 0, 10, 10],
                                                                                "sources": [ {} ]} ]} ]} ]} ])",
                "platforms[0].walls[0].tasks[0].screens[0].windows[0].sources[0].channelCode: missing"}),
    [](const ::testing::TestParamInfo<BadWall>& info) { return std::string(info.param.name); });

} // namespace
