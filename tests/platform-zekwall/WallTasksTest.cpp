// Stored wall tasks, what each wall shows, and project files run step by
// step under the time scale until the wall's next map.
#include "ZekWallFixture.h"

#include <cstring>

using namespace zekwall;

namespace {

class WallTasks : public ZekWallFixture {
protected:
    // Reads the wall's stored tasks as (id, name) pairs in the order the SDK lists them. The
    // checks are EXPECT because an ASSERT cannot be used in a function that returns a value.
    // make_unique zeroes the record, so a call that fails without writing leaves nCount at 0 and
    // the result empty.
    std::vector<std::pair<int, std::string>> taskList(int wall)
    {
        auto list = std::make_unique<ZEKSDK_TVWALL_TASK_LIST>();
        EXPECT_EQ(ZEKSDK_GetTVWallTaskList(m_handle, wall, list.get(), sizeof *list), ZEKSDK_OK);
        std::vector<std::pair<int, std::string>> out;
        for (int i = 0; i < list->nCount; ++i)
            out.emplace_back(list->stuTasks[i].nTaskId, list->stuTasks[i].szName);
        return out;
    }

    // What wall 7 shows, as the current-task call reports it.
    ZEKSDK_TVWALL_CURRENT_TASK current()
    {
        auto list = std::make_unique<ZEKSDK_TVWALL_CURRENT_TASK_LIST>();
        EXPECT_EQ(ZEKSDK_GetCurrentTVWallTaskInfo(m_handle, list.get(), sizeof *list), ZEKSDK_OK);
        // The count takes in wall 8, whose state is 0. Entry 0 is wall 7 as long as the answer
        // keeps the order of the world text, which CurrentTaskFollowsTheLastMap checks through
        // nTvWallId.
        EXPECT_EQ(list->nCount, 3) << "one entry per wall";
        return list->stuWalls[0];
    }

    // Fills the nested parts of a window: two sources with different stays, so that a swapped
    // order would show, and one sub-window with a source of its own.
    static WindowSpec touringWindow()
    {
        WindowSpec w;
        w.id = 2;
        w.x = 10;
        w.zOrder = 3;
        w.sources = {source("cam-1", "Gate", 30), source("cam-2", "Yard", 40)};
        WindowSpec sub;
        sub.id = 9;
        sub.sources = {source("cam-3", "Hall")};
        w.subWindows = {sub};
        return w;
    }
};

TEST_F(WallTasks, AddedTasksAreReadBackWholeThroughTheCallback)
{
    // The second screen has no windows and two extras are attached, so empty and optional parts
    // have to survive the round trip as well.
    TaskBuilder task(7, 9, "Evening", {ScreenSpec{1, {touringWindow()}}, ScreenSpec{2, {}}}, 2);
    ASSERT_EQ(ZEKSDK_AddTVWallTaskEx(m_handle, &task.item), ZEKSDK_OK);

    TaskCopy read;
    ASSERT_EQ(ZEKSDK_GetTVWallTaskInfo(m_handle, 7, 9, &copyTaskData, &read), ZEKSDK_OK);
    EXPECT_EQ(read.calls, 1) << "once, during the call";
    EXPECT_EQ(read.type, ZEKSDK_DATA_TASK);
    EXPECT_EQ(read.wall, 7);
    EXPECT_EQ(read.name, "Evening");
    // The size checks are ASSERT since the lines after them index into the vectors.
    ASSERT_EQ(read.screens.size(), 2u);
    ASSERT_EQ(read.screens[0].windows.size(), 1u);
    const TaskCopy::Window& w = read.screens[0].windows[0];
    EXPECT_EQ(w.id, 2);
    EXPECT_EQ(w.zOrder, 3);
    // Exact comparison works here because 10 has an exact float representation.
    EXPECT_EQ(w.x, 10.0f);
    EXPECT_EQ(w.channels, std::vector<std::string>({"cam-1", "cam-2"}));
    EXPECT_EQ(w.stays, std::vector<int>({30, 40}));
    EXPECT_EQ(w.subWindows, 1);
    EXPECT_TRUE(read.screens[1].windows.empty());
    EXPECT_EQ(read.extras, 2);
    // Task 5 comes from the world text. The add must leave it in place and put task 9 after it.
    EXPECT_EQ(taskList(7), (std::vector<std::pair<int, std::string>>{{5, "Morning"}, {9, "Evening"}}));
}

TEST_F(WallTasks, AnAddOverAnIdReplacesAndADeleteRemoves)
{
    // The stored task 5 uses screen 1 and this one uses screen 2. A merge of the two would leave
    // two screens, while a replacement leaves just screen 2.
    TaskBuilder renamed(7, 5, "Morning, later", {ScreenSpec{2, {WindowSpec{}}}});
    ASSERT_EQ(ZEKSDK_AddTVWallTaskEx(m_handle, &renamed.item), ZEKSDK_OK);
    EXPECT_EQ(taskList(7), (std::vector<std::pair<int, std::string>>{{5, "Morning, later"}}));
    TaskCopy read;
    ASSERT_EQ(ZEKSDK_GetTVWallTaskInfo(m_handle, 7, 5, &copyTaskData, &read), ZEKSDK_OK);
    ASSERT_EQ(read.screens.size(), 1u);
    EXPECT_EQ(read.screens[0].id, 2) << "the whole task was replaced";

    EXPECT_EQ(ZEKSDK_DeleteTVWallTask(m_handle, 7, 5), ZEKSDK_OK);
    EXPECT_TRUE(taskList(7).empty());
    EXPECT_EQ(ZEKSDK_DeleteTVWallTask(m_handle, 7, 5), ZEKSDK_ERR_NO_TASK);
    EXPECT_EQ(ZEKSDK_GetTVWallTaskInfo(m_handle, 7, 5, &copyTaskData, &read), ZEKSDK_ERR_NO_TASK);
    // The same copy was passed to both reads, and copyTaskData adds to its count. A callback from
    // the second read would have made this 2.
    EXPECT_EQ(read.calls, 1) << "no callback for a task that is not there";
}

// Each row spoils one value of an otherwise acceptable task, so the returned code can be tied to
// that value. A window given as {} is the default one, which fits its screen.
TEST_F(WallTasks, TasksTheWallCannotShowOrKeepAreRefused)
{
    struct Row {
        const char* what;
        int wall, id, screen;
        WindowSpec window;
        int code;
    };
    WindowSpec tooWide;
    // Only x is moved, the width stays at its default. Starting at 60 %, the window then ends past
    // the 100 % edge.
    tooWide.x = 60;
    // Values the platform could not read back from what it keeps.
    auto withSource = [](void (*change)(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO&)) {
        WindowSpec w;
        w.sources = {source("cam-1", "Gate", 30)};
        change(w.sources.front());
        return w;
    };
    // A day has 24 * 3600 = 86400 seconds, so 86401 is the first stay past the limit. The stream
    // type 256 and the channel number -1 likewise sit one step outside their ranges.
    const WindowSpec longStay = withSource([](ZEKSDK_TVWALL_VIDEO_SOURCE_INFO& s) { s.nStayTime = 86401; });
    const WindowSpec streamType = withSource([](ZEKSDK_TVWALL_VIDEO_SOURCE_INFO& s) { s.nStreamType = 256; });
    const WindowSpec channel = withSource([](ZEKSDK_TVWALL_VIDEO_SOURCE_INFO& s) { s.nChannelNo = -1; });
    WindowSpec lowWindow;
    lowWindow.zOrder = -1;
    for (const Row& row : {Row{"unknown wall", 70, 1, 1, {}, ZEKSDK_ERR_NO_WALL},
                           Row{"unknown screen", 7, 1, 4, {}, ZEKSDK_ERR_NO_SCREEN},
                           Row{"window beyond its screen", 7, 1, 1, tooWide, ZEKSDK_ERR_RECT},
                           Row{"negative id", 7, -1, 1, {}, ZEKSDK_ERR_BAD_REQUEST},
                           Row{"stay beyond a day", 7, 1, 1, longStay, ZEKSDK_ERR_BAD_REQUEST},
                           Row{"stream type beyond 255", 7, 1, 1, streamType, ZEKSDK_ERR_BAD_REQUEST},
                           Row{"negative channel number", 7, 1, 1, channel, ZEKSDK_ERR_BAD_REQUEST},
                           Row{"negative stacking place", 7, 1, 1, lowWindow, ZEKSDK_ERR_BAD_REQUEST}}) {
        TaskBuilder task(row.wall, row.id, "Bad", {ScreenSpec{row.screen, {row.window}}});
        EXPECT_EQ(ZEKSDK_AddTVWallTaskEx(m_handle, &task.item), row.code) << row.what;
    }
    // Only task 5 from the world text is left. A refused task that was stored all the same would
    // raise the count for wall 7.
    EXPECT_EQ(taskList(7).size(), 1u);
}

TEST_F(WallTasks, CurrentTaskFollowsTheLastMap)
{
    ZEKSDK_TVWALL_CURRENT_TASK now = current();
    EXPECT_EQ(now.nTvWallId, 7);
    EXPECT_EQ(now.nKind, ZEKSDK_CURRENT_TASK);
    // Task 5 is already stored on the wall at this point, so storing a task does not make it the
    // current one.
    EXPECT_EQ(now.nTaskId, -1) << "nothing mapped yet";

    TaskBuilder morning(7, 5, "Morning", {ScreenSpec{1, {WindowSpec{}}}});
    ListBuilder list({&morning});
    // The operation names screen 0. The screen that changes is the one listed in the task, screen
    // 1.
    ASSERT_EQ(map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &list.list), ZEKSDK_OK);
    now = current();
    EXPECT_EQ(now.nKind, ZEKSDK_CURRENT_TASK);
    EXPECT_EQ(now.nTaskId, 5);
    EXPECT_STREQ(now.szTaskName, "Morning");
    EXPECT_EQ(screenOf(state(), 7, 1).windows.size(), 1u);

    // A scene with id -1 replaces task 5 as the current one, and the reported id returns to the
    // value seen before the first map.
    TaskBuilder scene(7, -1, "TVWallScene", {ScreenSpec{1, {}}});
    ListBuilder sceneList({&scene});
    ASSERT_EQ(map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &sceneList.list), ZEKSDK_OK);
    EXPECT_EQ(current().nTaskId, -1);
}

TEST_F(WallTasks, ProjectFilesAreKeptByName)
{
    // Every successful read gets a fresh FileCopy, because copyFileData appends to what the copy
    // already holds.
    FileCopy never;
    ASSERT_EQ(ZEKSDK_GetTVWallProjectFile(m_handle, "tvwallProj_7.xml", &copyFileData, &never), ZEKSDK_OK);
    EXPECT_EQ(never.calls, 1);
    EXPECT_TRUE(never.tasks.empty()) << "a file never saved reads as empty";
    EXPECT_TRUE(never.projects.empty());

    TaskBuilder morning(7, 5, "Morning", {ScreenSpec{1, {WindowSpec{}}}});
    // Step two names task 6, which is neither in this file nor stored on the wall. Saving accepts
    // it and the step reads back unchanged.
    ListBuilder file({&morning}, {{"tvwallProj", {{5, 15}, {6, 30}}}});
    ASSERT_EQ(ZEKSDK_SaveTVWallProjectFile(m_handle, "tvwallProj_7.xml", &file.list), ZEKSDK_OK);
    FileCopy read;
    ASSERT_EQ(ZEKSDK_GetTVWallProjectFile(m_handle, "tvwallProj_7.xml", &copyFileData, &read), ZEKSDK_OK);
    ASSERT_EQ(read.tasks.size(), 1u);
    EXPECT_EQ(read.tasks[0].name, "Morning");
    ASSERT_EQ(read.projects.size(), 1u);
    EXPECT_EQ(read.projects[0].first, "tvwallProj");
    ASSERT_EQ(read.projects[0].second.size(), 2u);
    EXPECT_EQ(read.projects[0].second[1].taskId, 6);
    EXPECT_EQ(read.projects[0].second[1].stay, 30);

    FileCopy other;
    // Wall 9 exists in the world, but nothing was saved under this name, so the file saved for
    // wall 7 must not appear here.
    ASSERT_EQ(ZEKSDK_GetTVWallProjectFile(m_handle, "tvwallProj_9.xml", &copyFileData, &other), ZEKSDK_OK);
    EXPECT_TRUE(other.tasks.empty());
    EXPECT_EQ(ZEKSDK_GetTVWallProjectFile(m_handle, "", &copyFileData, &other), ZEKSDK_ERR_INVALID_PARAM);
    EXPECT_EQ(ZEKSDK_SaveTVWallProjectFile(m_handle, "x.xml", nullptr), ZEKSDK_ERR_INVALID_PARAM);
}

TEST_F(WallTasks, AMappedProjectStepsUntilTheWallsNextMap)
{
    SimControl::setTimeScale(0.005); // a step of 10 s costs 50 ms: each is seen
    // Step 1 shows a task given with the project, step 2 the stored task 5.
    WindowSpec left;
    // The stored task 5 has a window with id 0. Giving this one id 1 makes it possible to tell
    // from the screen which step is showing.
    left.id = 1;
    TaskBuilder given(7, 6, "Given", {ScreenSpec{1, {left}}});
    ListBuilder project({&given}, {{"tvwallProj", {{6, 10}, {5, 20}}}});
    ASSERT_EQ(map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &project.list), ZEKSDK_OK);
    // From here to the start of the polling, step one must still be showing, which leaves 50 ms at
    // this time scale.
    ZEKSDK_TVWALL_CURRENT_TASK now = current();
    EXPECT_EQ(now.nKind, ZEKSDK_CURRENT_PROJECT);
    EXPECT_STREQ(now.szProjectName, "tvwallProj");
    EXPECT_EQ(now.nTaskId, 6);
    ASSERT_EQ(screenOf(state(), 7, 1).windows.size(), 1u);
    EXPECT_EQ(screenOf(state(), 7, 1).windows[0].id, 1);

    std::vector<int> shown;
    // Records a task id only when it differs from the last one, so repeated polls within one step
    // add nothing. Four entries cover two rounds of the project and show that it starts over after
    // its last step.
    ASSERT_TRUE(simtest::waitFor([&] {
        const int task = wallOf(state(), 7).showing.taskId;
        if (shown.empty() || shown.back() != task)
            shown.push_back(task);
        return shown.size() >= 4;
    }));
    EXPECT_EQ(shown, std::vector<int>({6, 5, 6, 5}));

    // The next map ends the project; the wall shows what that map gave.
    TaskBuilder scene(7, -1, "StopPlanTour", {ScreenSpec{1, {}}});
    ListBuilder stop({&scene});
    ASSERT_EQ(map(operation(TVWALL_OP_MAP_SCENE, 7, 0), &stop.list), ZEKSDK_OK);
    EXPECT_EQ(current().nKind, ZEKSDK_CURRENT_TASK);
    // One round takes 10 + 20 = 30 simulated seconds, or 150 ms. The wait of 250 ms is longer than
    // that, so a project still running would have put a window back on the screen.
    std::this_thread::sleep_for(std::chrono::milliseconds(250)); // several steps
    EXPECT_TRUE(screenOf(state(), 7, 1).windows.empty());
    EXPECT_EQ(current().nTaskId, -1);
}

} // namespace
