#pragma once
// A platform with walls, logged in through the platform SDK, and builders of
// the records the wall calls take.

#include "SimTestSupport.h"

#include <zeksdk/ZekSdk.h>

#include <memory>
#include <string>
#include <vector>

namespace zekwall {

using velmora::sim::SimControl;
using velmora::sim::SimPlatform;
using velmora::sim::SimPlatformScreen;
using velmora::sim::SimPlatformWall;
using velmora::sim::SimPlatformWindow;

// Platform "plat": wall 7 (extra 3) of screen 1 "S1" (one output 11, 4
// windows), screen 2 "Joined screen" (outputs 21 and 22, 8 windows), screen
// 3 disabled and left out of the capability list; stored task 5 "Morning"
// on wall 7. Wall 8 has state 0, wall 9 state 2. A second platform "other"
// has a wall 7 of its own.
const char* wallWorld();

struct WindowSpec {
    int id = 0;
    float x = 0, y = 0, width = 50, height = 50;
    int zOrder = 0;
    std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO> sources;
    std::vector<WindowSpec> subWindows;
};

struct ScreenSpec {
    int id = 0;
    std::vector<WindowSpec> windows;
};

ZEKSDK_TVWALL_VIDEO_SOURCE_INFO source(const char* channelCode, const char* channelName, int stayTime = 0);

// A task record with every array it points to.
class TaskBuilder {
public:
    TaskBuilder(int wall, int id, const std::string& name, const std::vector<ScreenSpec>& screens, int extras = 0);
    TaskBuilder(const TaskBuilder&) = delete;
    TaskBuilder& operator=(const TaskBuilder&) = delete;
    ZEKSDK_TVWALL_MAP_ITEM item;

private:
    std::vector<ZEKSDK_TVWALL_SCREEN_INFO> m_screens;
    std::vector<std::vector<ZEKSDK_TVWALL_WND_INFO>> m_windows;
    std::vector<std::unique_ptr<std::vector<ZEKSDK_TVWALL_SUBWND_INFO>>> m_subs;
    std::vector<std::unique_ptr<std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>>> m_sources;
    std::vector<ZEKSDK_TVWALL_TASK_EXTRA> m_extras;
};

struct StepSpec {
    int taskId;
    int stay;
};

// A map list of tasks (copies of the builders' items) and projects.
class ListBuilder {
public:
    ListBuilder(const std::vector<const TaskBuilder*>& tasks,
                const std::vector<std::pair<std::string, std::vector<StepSpec>>>& projects = {});
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;
    ZEKSDK_TVWALL_MAP_LIST list;

private:
    std::vector<ZEKSDK_TVWALL_MAP_ITEM> m_items;
    std::vector<ZEKSDK_TVWALL_PROJECT_INFO> m_projects;
    std::vector<std::vector<ZEKSDK_TVWALL_PROJECT_TASK_INFO>> m_steps;
};

ZEKSDK_TVWALL_OPERATION operation(int code, int wall, int screen, int window = 0);

// What a task read hands to its callback, copied.
struct TaskCopy {
    int calls = 0;
    int type = 0;
    int wall = 0, id = 0;
    std::string name;
    struct Window {
        int id, zOrder;
        float x, y, width, height;
        std::vector<std::string> channels; // channel codes
        std::vector<int> stays;
        int subWindows;
    };
    struct Screen {
        int id, outputId;
        std::string code, name;
        float x, y, width, height;
        std::vector<Window> windows;
    };
    std::vector<Screen> screens;
    int extras = 0;
};
void copyTaskData(int type, void* data, int length, void* user);

// What a project-file read hands to its callback.
struct FileCopy {
    int calls = 0;
    std::vector<TaskCopy> tasks;
    std::vector<std::pair<std::string, std::vector<StepSpec>>> projects;
};
void copyFileData(int type, void* data, int length, void* user);

class ZekWallFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int login(const char* ip, int port, const char* user, const char* password);
    SimPlatform state(const char* id = "plat");
    // A wall and screen of the platform's state (fails the test when missing).
    static const SimPlatformWall& wallOf(const SimPlatform& p, int wall);
    static const SimPlatformScreen& screenOf(const SimPlatform& p, int wall, int screen);
    static const SimPlatformWindow* windowOf(const SimPlatform& p, int wall, int screen, int window);
    int open(int wall, int screen, const std::vector<WindowSpec>& windows);
    int map(const ZEKSDK_TVWALL_OPERATION& op, const ZEKSDK_TVWALL_MAP_LIST* list = nullptr);
    // Sources of one window (a code 1 change).
    int setSources(int wall, int screen, int window, const std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>& sources);

    int m_handle = 0;
};

} // namespace zekwall
