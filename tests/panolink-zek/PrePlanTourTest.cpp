// Pre-plan tours of a video platform through IPrePlan: the wall's project
// file written and run by the platform, read back, and stopped.

#include "ZekPanolinkFixture.h"

#include <zeksdk/ZekSdk.h>

#include <cstring>

using namespace zektest;

namespace {

// Starts, reads and stops tours on wall 7 through m_plans and compares two things: the answer
// lines that Take() returns and the platform state that State() returns. A test fills a
// PrePlanTour_t with Tour(), or seeds the stored project directly with WriteFile(), so reading can
// be tested without a start. File() then shows what the platform holds. Where two requests follow
// each other, Settle() between them keeps their answers in order.
class PrePlanTours : public ZekPanolinkFixture {
protected:
    // Names and ids are separate lists matched by position, and they may differ in length: one
    // test passes three names with a single id.
    static PrePlanTour_t Tour(int interval, const std::vector<std::string>& names, const std::vector<std::string>& ids)
    {
        PrePlanTour_t tour;
        tour.interval = interval;
        tour.planNames = names;
        tour.planIds = ids;
        return tour;
    }

    // A missing file gives an empty record, so a test fails at its size check instead of
    // dereferencing end(). The key is fixed to wall 7.
    static velmora::sim::SimProjectFile File(const SimPlatform& p)
    {
        auto it = p.projectFiles.find("tvwallProj_7.xml");
        return it == p.projectFiles.end() ? velmora::sim::SimProjectFile() : it->second;
    }

    // Writes wall 7's project file as another client of the platform would.
    void WriteFile(const std::vector<std::tuple<int, int, std::string>>& tasks, // wall, id, name
                   const std::vector<std::pair<int, int>>& steps)               // task id, stay
    {
        // The list handed to the SDK only points into items and projectSteps, so both must keep
        // their size and stay alive until the save call returns.
        std::vector<ZEKSDK_TVWALL_MAP_ITEM> items(tasks.size());
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            std::memset(&items[i], 0, sizeof items[i]);
            items[i].nTvWallId = std::get<0>(tasks[i]);
            items[i].nTaskId = std::get<1>(tasks[i]);
            std::strcpy(items[i].szName, std::get<2>(tasks[i]).c_str());
        }
        std::vector<ZEKSDK_TVWALL_PROJECT_TASK_INFO> projectSteps(steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            std::memset(&projectSteps[i], 0, sizeof projectSteps[i]);
            projectSteps[i].nTaskId = steps[i].first;
            projectSteps[i].nStayTime = steps[i].second;
        }
        ZEKSDK_TVWALL_PROJECT_INFO project;
        // A plain local starts with indeterminate bytes; clearing it gives the fields not set
        // below a defined value.
        std::memset(&project, 0, sizeof project);
        std::strcpy(project.szName, "tvwallProj");
        project.iTaskNum = static_cast<int32_t>(projectSteps.size());
        project.pSteps = projectSteps.data();
        ZEKSDK_TVWALL_MAP_LIST list{static_cast<uint32_t>(items.size()), items.data(), 1, &project};
        // ASSERT_EQ leaves only this helper. The calling test runs on after a failed save, though
        // it is already marked as failed.
        ASSERT_EQ(ZEKSDK_SaveTVWallProjectFile(static_cast<int>(m_device), "tvwallProj_7.xml", &list), ZEKSDK_OK);
    }
};

TEST_F(PrePlanTours, StartWritesTheProjectAndTheWallRunsItUntilStopped)
{
    SimControl::setTimeScale(0.004); // a step of 15 s costs 60 ms: each is seen
    const PrePlanTour_t tour = Tour(15, {"Morning", "Evening"}, {"5", "9"});
    m_plans->startPrePlanTour(m_device, 7, &tour);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourStart wall=7 ok=1"}));

    const velmora::sim::SimProjectFile file = File(State());
    ASSERT_EQ(file.tasks.size(), 2u);
    EXPECT_EQ(file.tasks[0].id, 5);
    EXPECT_EQ(file.tasks[0].name, "Morning");
    EXPECT_EQ(file.tasks[1].id, 9);
    EXPECT_EQ(file.tasks[1].screens.at(0).windows.size(), 2u) << "the task's whole content";
    ASSERT_EQ(file.projects.size(), 1u);
    EXPECT_EQ(file.projects[0].name, "tvwallProj");
    EXPECT_EQ(file.projects[0].flag, 1);
    ASSERT_EQ(file.projects[0].steps.size(), 2u);
    EXPECT_EQ(file.projects[0].steps[1].taskId, 9);
    EXPECT_EQ(file.projects[0].steps[1].staySeconds, 15);

    // The platform shows the steps in turn; nobody is told it tours.
    std::vector<int> shown;
    ASSERT_TRUE(WaitFor([&] {
        // Each poll takes a fresh snapshot and adds a task only when it differs from the last one.
        // Polls seeing 5, 5, 9, 9, 5 leave {5, 9, 5}, so the wait ends once the project has
        // wrapped round to its first step.
        const int task = WallOf(State(), 7).showing.taskId;
        if (shown.empty() || shown.back() != task)
            shown.push_back(task);
        return shown.size() >= 3;
    }));
    EXPECT_EQ(shown, std::vector<int>({5, 9, 5}));
    EXPECT_TRUE(WallOf(State(), 7).showing.project);
    // Asked while the project is still showing, and yet touring=0 is expected: the status does not
    // mirror what the platform runs.
    m_plans->getPrePlanTourStatus(m_device, 7);
    Settle();
    m_plans->getPrePlanTour(m_device, 7);
    EXPECT_EQ(Take(), std::vector<std::string>(
                          {"TourStatus wall=7 touring=0", "TourPlan wall=7 interval=15 [5:Morning 9:Evening]"}));

    m_plans->stopPrePlanTour(m_device, 7);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourStop wall=7 ok=1"}));
    // One snapshot serves the three checks, so they describe the same moment.
    const SimPlatform stopped = State();
    EXPECT_FALSE(WallOf(stopped, 7).showing.project);
    EXPECT_EQ(WallOf(stopped, 7).showing.taskName, "StopPlanTour");
    EXPECT_TRUE(ScreenOf(stopped, 7, 1).windows.empty()) << "the first task's screens go empty";
}

TEST_F(PrePlanTours, ReadBackTakesTheLastStayAndSkipsOtherWalls)
{
    // Only steps naming a task of wall 7 count. Step 4 belongs to wall 8 and step 6 has no task at
    // all, so their stays of 25 and 40 are passed over and the last match, task 9, gives 30.
    WriteFile({{7, 5, "Morning"}, {8, 4, "Other wall"}, {7, 9, "Evening"}}, {{5, 20}, {4, 25}, {9, 30}, {6, 40}});
    m_plans->getPrePlanTour(m_device, 7);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourPlan wall=7 interval=30 [5:Morning 9:Evening]"}));
}

TEST_F(PrePlanTours, WithoutAFileTheTourIsTheDefaultAndAStopSendsNothing)
{
    m_plans->getPrePlanTour(m_device, 7);
    Settle();
    m_plans->stopPrePlanTour(m_device, 7);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourPlan wall=7 interval=10 []", "TourStop wall=7 ok=1"}));
    EXPECT_EQ(WallOf(State(), 7).showing.taskName, "");
    // Two refusals, one for the read and one for the stop. The read answers the same default as
    // without a file, but the stop now answers ok=0: an unreadable file is not taken for an absent
    // one.
    SimControl::failCall("ZEKSDK_GetTVWallProjectFile", 4400, 2);
    m_plans->getPrePlanTour(m_device, 7);
    Settle();
    m_plans->stopPrePlanTour(m_device, 7);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourPlan wall=7 interval=10 []", "TourStop wall=7 ok=0"}));
}

TEST_F(PrePlanTours, StartWithPlansWithoutIdsRunsTheOthersAndAnswersFailure)
{
    // Only "Morning" has an id at its position. The project is saved and run with that one step,
    // while the answer still reports ok=0 for the plans left out.
    const PrePlanTour_t tour = Tour(15, {"Morning", "Nameless", "Evening"}, {"5"});
    m_plans->startPrePlanTour(m_device, 7, &tour);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourStart wall=7 ok=0"}));
    const velmora::sim::SimProjectFile file = File(State());
    ASSERT_EQ(file.projects.size(), 1u);
    ASSERT_EQ(file.projects[0].steps.size(), 1u);
    EXPECT_EQ(file.projects[0].steps[0].taskId, 5);
    EXPECT_TRUE(WallOf(State(), 7).showing.project);
}

TEST_F(PrePlanTours, RefusedSaveOrMapAnswersFailure)
{
    const PrePlanTour_t tour = Tour(15, {"Morning"}, {"5"});
    SimControl::failCall("ZEKSDK_SaveTVWallProjectFile", 4500, -1);
    m_plans->startPrePlanTour(m_device, 7, &tour);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourStart wall=7 ok=0"}));
    EXPECT_FALSE(WallOf(State(), 7).showing.project) << "a file not saved is not mapped";
    // The save was refused without limit (-1), so the fault must go before the second start can
    // get as far as the map.
    SimControl::clearFaults();
    SimControl::failCall("ZEKSDK_MapToTVWallEx:0", 4501, 1);
    m_plans->startPrePlanTour(m_device, 7, &tour);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourStart wall=7 ok=0"}));
    EXPECT_EQ(File(State()).tasks.size(), 1u) << "saved, not shown";
    EXPECT_FALSE(WallOf(State(), 7).showing.project);
    // No tour record: nothing is scheduled and the file stays.
    EXPECT_EQ(m_plans->startPrePlanTour(m_device, 7, nullptr), 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(File(State()).tasks.size(), 1u);
}

TEST_F(PrePlanTours, AStartEmptiesTheFileFirst)
{
    // Both old tasks must vanish, the one with id 0 included; a leftover would break the size
    // check. The new stay of 12 differs from the old 20, so the step read back cannot be an old
    // one.
    WriteFile({{7, 9, "Evening"}, {7, 0, "Zero"}}, {{9, 20}, {0, 20}});
    const PrePlanTour_t tour = Tour(12, {"Morning"}, {"5"});
    m_plans->startPrePlanTour(m_device, 7, &tour);
    EXPECT_EQ(Take(), std::vector<std::string>({"TourStart wall=7 ok=1"}));
    const velmora::sim::SimProjectFile file = File(State());
    ASSERT_EQ(file.tasks.size(), 1u);
    EXPECT_EQ(file.tasks[0].id, 5);
    EXPECT_EQ(file.projects.at(0).steps.at(0).staySeconds, 12);
}

} // namespace
