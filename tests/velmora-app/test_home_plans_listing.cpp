// The engine keeps the services' answers and looks a run's wall and pre-plan
// up in them; the plan tree made from the same answers must name the same
// ones, a name listed twice naming the later.
#include "MainPage/MainPrePlan/ListedTvWalls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One pre-plan of a stored wall. Two plans of one wall may share a name, and then the number alone
// tells which of them a lookup found.
struct StoredPlan {
    std::string name;
    int number;
};

struct Wall {
    std::string name;
    int id;
    std::vector<StoredPlan> plans;
};

// Builds the engine's side of the comparison. Walls and plans go in one by one in the row's order,
// which the rows with repeated names depend on: the later entry has to win.
ListedTvWallDevice Listed(const std::vector<Wall>& walls)
{
    ListedTvWallDevice device;
    device.devIP = "10.4.0.1";
    device.deviceId = 7;
    for (const Wall& wall : walls) {
        ListedTvWall listed;
        listed.name = wall.name;
        listed.tvWallId = wall.id;
        for (const StoredPlan& plan : wall.plans) {
            Panolink::PrePlanBasicInfo_t answer;
            answer.planName = plan.name;
            answer.taskId = plan.number;
            listed.addPlan(answer);
        }
        device.walls.push_back(listed);
    }
    return device;
}

// The wall and plan to ask for, what must be found, and the walls to build the device from. Zero
// is a real wall id and a real plan number here, so -1 marks a missing one.
struct LookupCase {
    const char* name;
    QString wall;
    QString plan;
    int wallId; // -1: no such wall
    int number; // -1: no such pre-plan
    std::vector<Wall> walls;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListedLookups : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ListedLookups, NameWhatThePlanTreeHolds)
{
    const LookupCase& c = GetParam();
    const ListedTvWallDevice device = Listed(c.walls);
    // Made from the same device value the lookups search, so a difference can only come from the
    // two ways of resolving names.
    const TvWallDevInfo tree = PlanTreeDevice(device);
    EXPECT_EQ(tree.devIP, device.devIP);
    EXPECT_EQ(tree.deviceId, 7);
    EXPECT_FALSE(tree.wallsToRead);

    const ListedTvWall* wall = FindListedWall(device, c.wall);
    // Presence is compared with presence, so both sides must find the wall or both must miss it.
    // The test ends on a mismatch, before the pointer is used.
    ASSERT_EQ(wall != nullptr, c.wallId >= 0);
    ASSERT_EQ(tree.walls.contains(c.wall), c.wallId >= 0);
    if (!wall)
        return;
    EXPECT_EQ(wall->tvWallId, c.wallId);
    EXPECT_EQ(tree.walls[c.wall].tvWallId, c.wallId);
    int number = -1;
    ASSERT_EQ(FindListedPlan(*wall, c.plan, number), c.number >= 0);
    // Asked before the subscripts below, which would give a default value for a missing key
    // instead of showing that it is missing.
    ASSERT_EQ(tree.walls[c.wall].plans.contains(c.plan), c.number >= 0);
    if (c.number < 0)
        return;
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(tree.walls[c.wall].plans[c.plan].name, c.plan);
    // The tree keeps the number as text, the lookup as an int.
    EXPECT_EQ(tree.walls[c.wall].plans[c.plan].planNumber, QString::number(c.number));
}

// The byte strings "\xff" "a" and "\xfe" "a" are both invalid UTF-8 and decode to U+FFFD followed
// by "a", so they count as one name and the later number, 5, wins. The length 6 keeps the NUL
// inside "Ala\0rm", which must then be found as "Ala".
INSTANTIATE_TEST_SUITE_P(
    Cases, ListedLookups,
    ::testing::Values(
        LookupCase{"DecoderPlanByName", "Hall", "Night", 0, 0, {{"Hall", 0, {{"Day", 0}, {"Night", 0}}}}},
        LookupCase{"PlatformTaskNumbers", "City", "Alarm", 3, 8,
                   {{"City", 3, {{"Patrol", 7}, {"Alarm", 8}, {"Calm", 0}}}}},
        LookupCase{"TheLaterOfTwoWallsOfOneName", "Hall", "Late", 2, 0,
                   {{"Hall", 0, {{"Day", 0}}}, {"Side", 1, {{"Day", 0}}}, {"Hall", 2, {{"Late", 0}}}}},
        LookupCase{"TheEarlierWallsPlansAreGone", "Hall", "Day", 2, -1,
                   {{"Hall", 0, {{"Day", 0}}}, {"Hall", 2, {{"Late", 0}}}}},
        LookupCase{"TheLaterOfTwoPlansOfOneName", "City", "Alarm", 3, 9,
                   {{"City", 3, {{"Alarm", 8}, {"Patrol", 7}, {"Alarm", 9}}}}},
        LookupCase{"TheLaterOfTwoPlansOfOneNameInARow", "City", "Alarm", 3, 9,
                   {{"City", 3, {{"Patrol", 7}, {"Alarm", 8}, {"Alarm", 9}}}}},
        LookupCase{"PlainAndChineseNamesMixed", "Hall", "Night", 0, 3,
                   {{"Hall", 0, {{"白天", 1}, {"Day", 2}, {"Night", 3}, {"夜间", 4}}}}},
        LookupCase{"NamesEndAtTheirFirstNul", "City", "Ala", 3, 8, {{"City", 3, {{std::string("Ala\0rm", 6), 8}}}}},
        LookupCase{"ChineseNames", "大厅", "夜间", 1, 0, {{"大厅", 1, {{"白天", 0}, {"夜间", 0}}}}},
        LookupCase{"TwoUndecodableNamesAreOne", "Hall", QString(QChar(0xfffd)) + "a", 0, 5,
                   {{"Hall", 0, {{"\xff" "a", 4}, {"\xfe" "a", 5}}}}},
        LookupCase{"NamesDifferingInCaseAreTwo", "Hall", "day", 0, 1, {{"Hall", 0, {{"day", 1}, {"Day", 2}}}}},
        LookupCase{"NoSuchWall", "hall", "Day", -1, -1, {{"Hall", 0, {{"Day", 0}}}}},
        LookupCase{"NoSuchPlan", "Hall", "Dusk", 0, -1, {{"Hall", 0, {{"Day", 0}}}}},
        LookupCase{"AWallWithoutPlans", "Hall", "", 0, -1, {{"Hall", 0, {}}}},
        LookupCase{"NoWalls", "Hall", "Day", -1, -1, {}}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

} // namespace
