// Pre-plans of a video platform through IPrePlan: the wall's stored tasks
// saved, replaced, listed, read, loaded against the wall's scenes, deleted,
// renamed and renumbered, each answer checked against the platform's tasks.

#include "ZekPanolinkFixture.h"

#include <algorithm>
#include <functional>

using namespace zektest;

namespace {

// Starts each test with wall 7 loaded, so Loads().back() has a layout and scenes to build plans
// from. The helpers read the simulated platform directly, which lets a test compare the answer a
// page gets with what is really stored.
class PrePlans : public ZekPanolinkFixture {
protected:
    void SetUp() override
    {
        ZekPanolinkFixture::SetUp();
        if (!HasFatalFailure())
            Load(7);
    }

    // The loaded wall as a plan: S1 with a window touring two sources, the
    // joined screen with one window; S4 has no scene.
    PrePlanInfo_t Plan()
    {
        const ITVWall::GetSingleTVWallEvent load = Loads().back();
        PrePlanInfo_t plan;
        plan.layout = load.layout;
        // Copying the loaded scenes keeps their screen keys; only the windows are replaced.
        TVWallScene_t left = load.scenes[0], right = load.scenes[1];
        WindowInfo_t w;
        w.windowId = 1;
        w.zOrder = 1;
        // Window edges are in units of 1/8192 of the screen, so this is the left half at full
        // height.
        w.rect = Rect(0, 0, 4096, 8192);
        w.tourEntries = {Source("a", "A", 15).platform, Source("b", "B").platform};
        left.windows = {w};
        w.windowId = 3;
        w.rect = Rect(1000, 2000, 5096, 6096);
        w.tourEntries = {Source("c", "C").platform};
        right.windows = {w};
        // Two scenes against a layout of three screens: the third one shows how a screen without a
        // scene is saved.
        plan.scenes = {left, right};
        return plan;
    }

    std::vector<int> TaskIds(int wall = 7)
    {
        std::vector<int> ids;
        // One snapshot held in a local serves the whole loop, so the ids all come from the same
        // state.
        const SimPlatform p = State();
        for (const auto& [id, task] : WallOf(p, wall).tasks)
            ids.push_back(id);
        return ids;
    }

    // A missing id fails the test but still returns an empty task, so a caller that then uses
    // at(0) on its screens gets an exception rather than a bad read.
    velmora::sim::SimPlatformTask Task(int id)
    {
        const SimPlatform p = State();
        const auto& tasks = WallOf(p, 7).tasks;
        auto it = tasks.find(id);
        EXPECT_NE(it, tasks.end()) << "no task " << id;
        return it == tasks.end() ? velmora::sim::SimPlatformTask() : it->second;
    }
};

TEST_F(PrePlans, SaveStoresTheWallAsATaskThenTellsThePage)
{
    m_plans->savePrePlan(1, m_device, 7, "Noon", "12", Plan());
    // The whole list is compared, so an extra answer, a missing one or a swapped order fails too.
    // The result of the save must come before the notice that makes the page reload.
    EXPECT_EQ(Take(), std::vector<std::string>({"Save wall=7 Noon ctrl=12 ok=1", "PlanUpdate wall=7 0"}));
    const velmora::sim::SimPlatformTask task = Task(12);
    EXPECT_EQ(task.name, "Noon");
    ASSERT_EQ(task.screens.size(), 3u) << "every screen of the layout";
    EXPECT_EQ(task.screens[0].code, "S1");
    EXPECT_EQ(task.screens[0].outputId, 11);
    EXPECT_EQ(task.screens[0].rect, (velmora::sim::SimRectF{0, 0, 100, 100}));
    ASSERT_EQ(task.screens[0].windows.size(), 1u);
    const auto& window = task.screens[0].windows[0];
    // Stored rectangles are percentages given as position and size: 4096 / 8192 is 50 wide and
    // 8192 / 8192 is 100 high.
    EXPECT_EQ(window.rect, (velmora::sim::SimRectF{0, 0, 50, 100}));
    ASSERT_EQ(window.sources.size(), 2u);
    EXPECT_EQ(window.sources[0].channelCode, "a");
    EXPECT_EQ(window.sources[0].stayTime, 15);
    // A screen code with a blank travels whole.
    EXPECT_EQ(task.screens[1].code, "Joined screen");
    // The window went in as edges 1000, 2000, 5096, 6096. Its position is 1000 / 8192 =
    // 12.20703125 and 2000 / 8192 = 24.4140625 percent, and each side is 4096 / 8192 = 50. Had the
    // right edge been stored instead of the width, the third number would be about 62.2.
    EXPECT_EQ(task.screens[1].windows.at(0).rect, (velmora::sim::SimRectF{12.20703125f, 24.4140625f, 50, 50}));
    // A layout screen without a scene goes empty under its own key.
    EXPECT_EQ(task.screens[2].screenId, 4);
    EXPECT_TRUE(task.screens[2].windows.empty());

    PrePlanInfo_t smaller = Plan();
    // Only the S1 scene is left while the layout still names all three screens. The joined screen
    // must therefore lose its stored window, which shows that a replace overwrites the task and
    // does not merge into it.
    smaller.scenes.resize(1);
    m_plans->replacePrePlan(1, m_device, 7, "Noon again", "12", smaller);
    EXPECT_EQ(Take(), std::vector<std::string>({"Replace wall=7 Noon again ctrl=12 ok=1", "PlanUpdate wall=7 0"}));
    EXPECT_EQ(Task(12).name, "Noon again");
    EXPECT_TRUE(Task(12).screens[1].windows.empty());
    // Tasks 0, 5 and 9 belong to the simulated wall; the replace reused 12 and added no fifth
    // task.
    EXPECT_EQ(TaskIds(), std::vector<int>({0, 5, 9, 12}));
}

TEST_F(PrePlans, SavesThePlatformRefusesAnswerFailure)
{
    // The text of all the platform's walls, taken before and after, catches any change a refused
    // save leaves behind.
    const std::string before = SimControl::platformWallsJson("plat");
    PrePlanInfo_t empty; // no screens: nothing goes to the platform
    PrePlanInfo_t beyond = Plan();
    // The bottom edge of 9000 lies past 8192, at nearly 110 percent of the screen height.
    beyond.scenes[0].windows[0].rect = Rect(0, 0, 8192, 9000);
    PrePlanInfo_t decoderKey = Plan();
    // This key lacks the line-separated parts that a platform screen key has, as in the key
    // checked in ListAndDetailsReadEveryTask.
    decoderKey.scenes[1].compositeId = "hall-top";
    for (const PrePlanInfo_t& plan : {empty, beyond, decoderKey}) {
        m_plans->savePrePlanEx(1, m_device, 7, "Bad", "13", plan);
        // The update notice follows a failed save as well, so a page must take the result from ok
        // and not from the notice.
        EXPECT_EQ(Take(), std::vector<std::string>({"Save wall=7 Bad ctrl=13 ok=0", "PlanUpdate wall=7 0"}));
    }
    EXPECT_EQ(SimControl::platformWallsJson("plat"), before);
}

TEST_F(PrePlans, ListAndDetailsReadEveryTask)
{
    m_plans->getPrePlanBasicInfos(m_device, 7);
    EXPECT_EQ(Take(), std::vector<std::string>({"Plans [0:Zero 5:Morning 9:Evening]"}));
    m_plans->getPrePlanDetails(m_device, 7);
    Settle();
    m_plans->getPrePlanDetailsWithCombine(m_device, 7);
    // Both detail calls must give this same line, with the tasks in ascending order of id.
    const std::string details = "Details wall=7 ok=1 [0:Zero:1 5:Morning:1 9:Evening:1]";
    EXPECT_EQ(Take(), std::vector<std::string>({details, details}));

    // Plans follow the ids 0, 5, 9, so position 1 is task 5.
    const PrePlanInfo_t morning = Details().back().plans.at(1);
    EXPECT_EQ(morning.planType, 1);
    EXPECT_EQ(morning.layout.tvWallId, 7);
    EXPECT_EQ(morning.layout.name, "Morning");
    ASSERT_EQ(morning.layout.screens.size(), 1u);
    // The key joins its parts with line breaks; the last two are the output id 11 and the screen
    // code S1.
    EXPECT_EQ(morning.layout.screens[0].compositeId, "1\n7\n1\n11\nS1");
    // The layout rebuilt from a task has no screen position, so the rectangle reads as zeros.
    EXPECT_EQ(RectText(morning.layout.screens[0].rect), "0,0,0,0");
    const TVWallScene_t& scene = morning.scenes.at(0);
    EXPECT_EQ(scene.splitMode, 0);
    ASSERT_EQ(scene.windows.size(), 1u);
    const WindowInfo_t& w = scene.windows[0];
    EXPECT_EQ(w.zOrder, 2);
    EXPECT_EQ(RectText(w.rect), "0,0,4096,8192");
    ASSERT_EQ(w.tourEntries.size(), 1u);
    const TourSource_t& s = w.tourEntries[0];
    EXPECT_EQ(s.lead, 1);
    EXPECT_EQ(s.text1, "d1");
    EXPECT_EQ(s.text2, "cam-1");
    EXPECT_EQ(s.channelName, "Gate");
    EXPECT_EQ(s.value1, 701);
    EXPECT_EQ(s.value2, 1);
    EXPECT_EQ(s.value5, 1);
    EXPECT_EQ(s.value6, 3);
    EXPECT_EQ(s.value7, 15);
    // The window's only tour entry is also given as its own source, so both must name the same
    // channel.
    EXPECT_TRUE(w.source.enabled);
    EXPECT_EQ(w.source.platform.text2, "cam-1");

    // Two failures are armed, one for each call below. The basic list then publishes nothing,
    // while the details call still answers, with ok=0 and no plans.
    SimControl::failCall("ZEKSDK_GetTVWallTaskList", 4200, 2);
    m_plans->getPrePlanBasicInfos(m_device, 7);
    m_plans->getPrePlanDetails(m_device, 7);
    EXPECT_EQ(Take(), std::vector<std::string>({"Details wall=7 ok=0 []"})) << "no list, no plans";

    // A wall without tasks: an empty list, and details that succeed.
    m_plans->getPrePlanBasicInfos(m_device, 10);
    Settle();
    m_plans->getPrePlanDetails(m_device, 10);
    EXPECT_EQ(Take(), std::vector<std::string>({"Plans []", "Details wall=10 ok=1 []"}));
}

TEST_F(PrePlans, LoadAnswersTheTaskAgainstTheWallsScenes)
{
    PrePlanInfo_t current;
    // The load matches the task's screens against the scenes passed in, so these stand for what
    // the page currently shows.
    current.scenes = Loads().back().scenes;
    m_plans->loadPrePlan(1, m_device, 7, "Morning", "5", current);
    EXPECT_EQ(Take(), std::vector<std::string>({"Load wall=7 Morning type=1 scenes=1 ok=1"}));
    const std::vector<IPrePlan::LoadPrePlansEvent> loads = PlanLoads();
    const TVWallScene_t& scene = loads.back().scenes.at(0);
    EXPECT_EQ(scene.compositeId, Key(1)) << "the wall's own key";
    // The details of this same task give split mode 0; an answer to a load has 4 for this screen.
    EXPECT_EQ(scene.splitMode, 4);
    EXPECT_EQ(scene.windows.at(0).source.platform.text2, "cam-1");
    // loadPrePlan only reads: the wall shows no task afterwards, unlike after syncLoadPrePlan.
    EXPECT_EQ(WallOf(State(), 7).showing.taskName, "") << "the page applies what it gets";

    // None of the scenes shows the task's screen: no scenes, failure.
    PrePlanInfo_t elsewhere;
    // Scene 1 is the joined screen, while the Morning task covers only S1, so nothing matches.
    elsewhere.scenes = {Loads().back().scenes[1]};
    m_plans->loadPrePlan(1, m_device, 7, "Morning", "5", elsewhere);
    Settle();
    // Here the scenes would fit but task 55 does not exist, so this failure comes from the id
    // alone.
    m_plans->loadPrePlan(1, m_device, 7, "Ghost", "55", current);
    EXPECT_EQ(Take(), std::vector<std::string>(
                          {"Load wall=7 Morning type=1 scenes=0 ok=0", "Load wall=7 Ghost type=1 scenes=0 ok=0"}));
}

TEST_F(PrePlans, DeleteAndDeleteAllWithOneFailing)
{
    m_plans->deletePrePlan(1, m_device, 7, "Morning", "5");
    EXPECT_EQ(Take(), std::vector<std::string>({"Delete wall=7 Morning ok=1"}));
    // The same delete again finds no task 5 and must answer failure, not count an absent task as
    // deleted.
    m_plans->deletePrePlan(1, m_device, 7, "Morning", "5");
    EXPECT_EQ(Take(), std::vector<std::string>({"Delete wall=7 Morning ok=0"}));
    EXPECT_EQ(TaskIds(), std::vector<int>({0, 9}));

    // Names and ids pair up by position. Ghost with 77 does not exist, so it is left out of the
    // answer and all becomes 0, yet Evening behind it is still deleted. One failure does not stop
    // the rest.
    m_plans->deleteAllPrePlan(1, m_device, 7, {"Zero", "Ghost", "Evening"}, {"0", "77", "9"});
    EXPECT_EQ(Take(), std::vector<std::string>({"DeleteAll wall=7 [Zero Evening] all=0"}));
    EXPECT_TRUE(TaskIds().empty());
}

TEST_F(PrePlans, DeleteAllSkipsNamesWithoutAControlId)
{
    // Three names meet two ids: "5" deletes Morning, "nine" is no number, and Zero has no id at
    // all.
    m_plans->deleteAllPrePlan(1, m_device, 7, {"Morning", "Evening", "Zero"}, {"5", "nine"});
    EXPECT_EQ(Take(), std::vector<std::string>({"DeleteAll wall=7 [Morning] all=0"}));
    // Task 0 surviving matters most: a missing or unreadable id must not be taken as 0, which is a
    // real task here.
    EXPECT_EQ(TaskIds(), std::vector<int>({0, 9}));
}

TEST_F(PrePlans, RenameKeepsTheContent)
{
    const auto before = Task(5);
    m_plans->modifyPrePlanName(1, m_device, 7, "Morning", "Dawn", "5");
    EXPECT_EQ(Take(), std::vector<std::string>({"Rename wall=7 Morning->Dawn ok=1"}));
    const auto after = Task(5);
    EXPECT_EQ(after.name, "Dawn");
    ASSERT_EQ(after.screens.size(), before.screens.size());
    // The sources from before the rename must still be there, since a rename that stored a bare
    // task under the new name would lose them.
    EXPECT_EQ(after.screens[0].windows.at(0).sources, before.screens[0].windows.at(0).sources);
}

// A page reads a wall's plans as it shows the wall, and the operator may
// save or delete one at once. Reading every task is slow here, the change
// quick: the answers still come in the order asked, the list first and as
// it stood, so the list never lands after the change and undoes it on the page.
struct ChangeAfterList {
    const char* name;
    std::function<void(IPrePlan&, long device, const PrePlanInfo_t& wall)> change;
    // What the change itself must answer, in order, after the line of the details.
    std::vector<std::string> answers;
};

// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ChangeAfterList& c)
{
    return out << c.name;
}

class ChangesAfterAList : public PrePlans, public ::testing::WithParamInterface<ChangeAfterList> {};

TEST_P(ChangesAfterAList, AreAnsweredAfterIt)
{
    const std::string details = "Details wall=7 ok=1 [0:Zero:1 5:Morning:1 9:Evening:1]";
    // The delay covers three reads, one for each of the tasks 0, 5 and 9, so the list is still
    // being read when the change is asked for.
    SimControl::delayCall("ZEKSDK_GetTVWallTaskInfo", 30000, 3, "plat");
    m_plans->getPrePlanDetailsWithCombine(m_device, 7);
    // There is no Settle before this call on purpose; waiting here would let the list finish and
    // remove the overlap under test.
    GetParam().change(*m_plans, m_device, Plan());
    std::vector<std::string> expected = {details};
    expected.insert(expected.end(), GetParam().answers.begin(), GetParam().answers.end());
    // The details line shows the wall before the change in both cases: no 12 for the save, and 5
    // still present for the delete.
    EXPECT_EQ(Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, ChangesAfterAList,
                         ::testing::Values(ChangeAfterList{"save",
                                                           [](IPrePlan& plans, long device, const PrePlanInfo_t& wall) {
                                                               plans.savePrePlan(1, device, 7, "Noon", "12", wall);
                                                           },
                                                           {"Save wall=7 Noon ctrl=12 ok=1", "PlanUpdate wall=7 0"}},
                                           ChangeAfterList{"delete",
                                                           [](IPrePlan& plans, long device, const PrePlanInfo_t&) {
                                                               plans.deletePrePlan(1, device, 7, "Morning", "5");
                                                           },
                                                           {"Delete wall=7 Morning ok=1"}}),
                         [](const ::testing::TestParamInfo<ChangeAfterList>& info) {
                             // Becomes part of the test's name, so a case name may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// One attempt to give a task another control id, with the task ids that must remain. Every case
// starts from tasks 0, 5 and 9.
struct Renumber {
    const char* name;
    const char* from;
    const char* to;
    const char* fault; // a call that fails once, or null
    bool success;
    std::vector<int> ids; // the wall's tasks afterwards
};

std::ostream& operator<<(std::ostream& out, const Renumber& r)
{
    return out << r.name;
}

class Renumbers : public PrePlans, public ::testing::WithParamInterface<Renumber> {};

TEST_P(Renumbers, MoveATaskOrChangeNothing)
{
    const Renumber& r = GetParam();
    // Both tasks are read before a failure is armed, so the reads cannot use it up.
    const auto morning = Task(5);
    const auto evening = Task(9);
    if (r.fault)
        SimControl::failCall(r.fault, 4300, 1);
    m_plans->modefyPrePlanCtrID(1, m_device, 7, "Morning", r.from, r.to);
    // The answer carries the id asked for, even when the task stays under its old one.
    EXPECT_EQ(Take(), std::vector<std::string>(
                          {std::string("Renumber wall=7 Morning ctrl=") + r.to + " ok=" + (r.success ? "1" : "0")}));
    EXPECT_EQ(TaskIds(), r.ids);
    EXPECT_EQ(Task(9).name, evening.name) << "another plan is never overwritten";
    // Morning's content is looked for under 7 only in the case named "moves"; renaming that case
    // would make the check look at task 5, which is gone by then.
    const int held = std::string(r.name) == "moves" ? 7 : 5;
    EXPECT_EQ(Task(held).screens.at(0).windows.at(0).sources, morning.screens.at(0).windows.at(0).sources);
}

// A move turns 0, 5, 9 into 0, 7, 9. Moving to the same id succeeds without a change, and an id in
// use, a refused store or an unknown source leaves all three tasks. In the refused store, task 5
// must still be there after the add for 7 has failed.
INSTANTIATE_TEST_SUITE_P(Ids, Renumbers,
                         ::testing::Values(Renumber{"moves", "5", "7", nullptr, true, {0, 7, 9}},
                                           Renumber{"same_id_moves_nothing", "5", "5", nullptr, true, {0, 5, 9}},
                                           Renumber{"id_of_another_plan", "5", "9", nullptr, false, {0, 5, 9}},
                                           Renumber{
                                               "store_refused", "5", "7", "ZEKSDK_AddTVWallTaskEx", false, {0, 5, 9}},
                                           Renumber{"unknown_plan", "6", "7", nullptr, false, {0, 5, 9}}),
                         [](const ::testing::TestParamInfo<Renumber>& info) { return std::string(info.param.name); });

// A control id that is no task number reaches no task, task 0 least of all.
class BadControlIds : public PrePlans, public ::testing::WithParamInterface<const char*> {};

// Sends one bad id through every asynchronous call that takes a control id, and expects each to
// answer failure and the walls to stay the same.
TEST_P(BadControlIds, FailWithoutTouchingThePlatform)
{
    const std::string id = GetParam();
    const std::string before = SimControl::platformWallsJson("plat");
    PrePlanInfo_t current;
    current.scenes = Loads().back().scenes;
    m_plans->savePrePlan(1, m_device, 7, "P", id, Plan());
    m_plans->replacePrePlan(1, m_device, 7, "P", id.c_str(), Plan());
    m_plans->loadPrePlan(1, m_device, 7, "P", id.c_str(), current);
    m_plans->modifyPrePlanName(1, m_device, 7, "P", "Q", id.c_str());
    m_plans->deletePrePlan(1, m_device, 7, "P", id.c_str());
    m_plans->modefyPrePlanCtrID(1, m_device, 7, "P", id.c_str(), "7");
    // The bad id is now the target, while the source "0" is a real task, so the failure can only
    // come from the target.
    m_plans->modefyPrePlanCtrID(1, m_device, 7, "P", "0", id.c_str());
    std::vector<std::string> lines = Take();
    // The order of the answers is not under test here, so both sides are sorted.
    std::sort(lines.begin(), lines.end());
    // Seven calls give nine lines, because the save and the replace each add an update notice.
    const std::vector<std::string> expected = {"Delete wall=7 P ok=0",
                                               "Load wall=7 P type=1 scenes=0 ok=0",
                                               "PlanUpdate wall=7 0",
                                               "PlanUpdate wall=7 0",
                                               "Rename wall=7 P->Q ok=0",
                                               "Renumber wall=7 P ctrl=" + id + " ok=0",
                                               "Renumber wall=7 P ctrl=7 ok=0",
                                               "Replace wall=7 P ctrl=" + id + " ok=0",
                                               "Save wall=7 P ctrl=" + id + " ok=0"};
    // The place of the lines holding the id depends on its text: ctrl=-1 sorts before ctrl=7 and
    // ctrl=abc after it.
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lines, sorted);
    EXPECT_EQ(SimControl::platformWallsJson("plat"), before);
}

// A lenient conversion would read "abc" as 0 and "5x" as 5, both real tasks, and 99999999999 does
// not fit a 32-bit number.
INSTANTIATE_TEST_SUITE_P(Texts, BadControlIds, ::testing::Values("", "abc", "-1", "5x", "99999999999"));

TEST_F(PrePlans, CurrentPlanAndSynchronousCalls)
{
    m_plans->getCurrentPrePlan(m_device, 7, 123);
    // No task is showing yet, which is an answer with an empty name and not a failure.
    EXPECT_EQ(Take(), std::vector<std::string>({"Current wall=7 name="}));
    SimControl::failCall("ZEKSDK_GetCurrentTVWallTaskInfo", 4300, 1);
    m_plans->getCurrentPrePlan(m_device, 7, 0);
    EXPECT_TRUE(Take().empty()) << "a failed read answers nothing";

    // One entry is already in the list, so the three tasks land at 1 to 3 and Morning is at index
    // 2.
    std::vector<PrePlanBasicInfo_t> plans(1);
    EXPECT_EQ(m_plans->syncGetPrePlanBasicInfos(m_device, 7, &plans), 0);
    ASSERT_EQ(plans.size(), 4u) << "appended";
    EXPECT_EQ(plans[2].planName, "Morning");
    EXPECT_EQ(plans[2].taskId, 5);
    SimControl::failCall("ZEKSDK_GetTVWallTaskList", 4200, 1);
    EXPECT_EQ(m_plans->syncGetPrePlanBasicInfos(m_device, 7, &plans), 4200) << "the platform's own code";

    // The id alone picks the task; the name passed in matches no plan.
    EXPECT_EQ(m_plans->syncLoadPrePlan(m_device, 7, "any name", 5), 0);
    const SimPlatform p = State();
    // This call puts the task on the wall itself, so the platform now shows task 5 and its window
    // on S1.
    EXPECT_EQ(WallOf(p, 7).showing.taskId, 5);
    ASSERT_EQ(ScreenOf(p, 7, 1).windows.size(), 1u);
    EXPECT_EQ(ScreenOf(p, 7, 1).windows[0].sources.at(0).channelCode, "cam-1");
    EXPECT_NE(m_plans->syncLoadPrePlan(m_device, 7, "Ghost", 55), 0);
    EXPECT_TRUE(Take().empty()) << "synchronous calls answer no event";
}

} // namespace
