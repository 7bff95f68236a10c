#pragma once
// Video walls of a simulated platform: walls of screens fed by outputs,
// windows placed in percent of their screen with the platform's sources,
// window tours, stored wall tasks, project files of tasks run in turn, and
// what each wall shows now. Plain values; the world guards them with its lock
// and the platform SDK changes them through World::editPlatform.

#include <simworld/SimWorldExport.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora {
namespace sim {

constexpr int kSimPlatformMaxWalls = 128;
constexpr int kSimPlatformMaxScreens = 128;
constexpr int kSimPlatformMaxOutputs = 128;
constexpr int kSimPlatformMaxTasks = 128;
constexpr int kSimPlatformMaxSources = 256; // sources of one window (a tour list)
constexpr int kSimDefaultStaySeconds = 10;  // a tour step or project step with no stay time
constexpr std::size_t kSimTaskExtraBytes = 656;

// A rectangle as the platform gives it: x, y, width, height. Screens use
// platform units, windows percent of their screen.
struct SIMWORLD_API SimRectF {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SimRectF& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// One video source of a platform window (a camera channel of the platform).
struct SIMWORLD_API SimPlatformSource {
    std::string channelCode;
    std::string channelName; // UTF-8
    std::string deviceCode;
    int channelNo = 0;
    int streamType = 0;
    int stayTime = 0; // seconds on show in a tour (kSimDefaultStaySeconds when 0)
    int settingA = 0; // further values the platform keeps as given
    int settingB = 0;
    int valid = 0;
    int property = 0;
    bool operator==(const SimPlatformSource& o) const;
};

struct SIMWORLD_API SimPlatformWindow {
    int id = 0;
    SimRectF rect;  // percent of the screen
    int zOrder = 0; // higher is in front
    std::vector<SimPlatformSource> sources;
    bool touring = false; // several sources shown in turn
    int tourIndex = 0;    // the source on show
    uint64_t tourRun = 0; // which run of the tour the pending step belongs to
    bool audio = false;
    std::vector<SimPlatformWindow> subWindows; // kept in tasks, never shown
};

struct SIMWORLD_API SimPlatformOutput {
    int id = 0;
    float width = 0, height = 0;
};

struct SIMWORLD_API SimPlatformScreen {
    std::string code;
    int id = 0;
    std::string name; // UTF-8
    SimRectF rect;    // platform units
    bool enabled = true;
    int splitCapability = 16;    // windows the screen accepts
    bool listsCapability = true; // false: the capability list leaves the screen out
    std::vector<SimPlatformOutput> outputs;
    std::vector<SimPlatformWindow> windows; // what the screen shows
};

// One screen of a stored task, as the task was written.
struct SIMWORLD_API SimTaskScreen {
    int screenId = 0;
    std::string code;
    int outputId = 0;
    SimRectF rect;
    std::string name;
    std::vector<SimPlatformWindow> windows;
};

// A stored wall task (a platform pre-plan), or one map of a wall.
struct SIMWORLD_API SimPlatformTask {
    int wallId = 0;
    int id = 0;
    std::string name; // UTF-8
    std::vector<SimTaskScreen> screens;
    std::vector<std::array<uint8_t, kSimTaskExtraBytes>> extras; // kept as given
};

struct SIMWORLD_API SimProjectStep {
    int taskId = 0;
    int staySeconds = 0;
};

// A project: steps of tasks, each shown for its stay time, in a loop.
struct SIMWORLD_API SimProject {
    std::string name;
    int flag = 0;
    std::vector<SimProjectStep> steps;
};

struct SIMWORLD_API SimProjectFile {
    std::vector<SimPlatformTask> tasks;
    std::vector<SimProject> projects;
};

// What a wall shows now: the last map, and the project it runs.
struct SIMWORLD_API SimWallShowing {
    bool project = false; // a project runs (kind 1), else the last map named a task (kind 0)
    int taskId = -1;      // the task of the last map, or of the project step on show
    std::string taskName;
    std::string projectName;
    SimProject running;                        // the project that runs
    std::vector<SimPlatformTask> projectTasks; // the tasks the map gave with it
    int step = 0;                              // the project step on show
    uint64_t run = 0;                          // which run the pending step belongs to
};

struct SIMWORLD_API SimPlatformWall {
    int id = 0;
    std::string name; // UTF-8
    int state = 1;    // 0 not usable, 1 enabled, other: present, not enabled
    int extra = 0;    // carried into screen keys unchanged
    std::vector<SimPlatformScreen> screens;
    std::map<int, SimPlatformTask> tasks; // stored tasks by id
    SimWallShowing showing;
};

// What one change did beyond the state itself: tours and projects that need
// their timer.
struct SIMWORLD_API SimPlatformChanges {
    struct WindowRef {
        int wall, screen, window;
    };
    std::vector<WindowRef> startedWindowTours;
    std::vector<int> startedProjects; // wall ids
};

} // namespace sim
} // namespace velmora
