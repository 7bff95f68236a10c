#pragma once
// What a video platform does to its walls: every change the platform SDK
// makes, a window-tour step or a project step goes through these, under the
// world's lock, and records in SimPlatformChanges which tours and projects
// start. A refused change leaves everything as it was.

#include <simworld/World.h>

#include <string>
#include <vector>

namespace velmora {
namespace sim {

// A change in progress on one platform (see World::editPlatform).
struct SIMWORLD_API SimPlatformEdit {
    SimPlatform& platform;
    SimPlatformChanges changes;
};

namespace platformwalls {

SIMWORLD_API SimPlatformWall* wall(SimPlatform& platform, int wallId);
SIMWORLD_API SimPlatformScreen* screen(SimPlatformWall& wall, int screenId);
SIMWORLD_API SimPlatformWindow* window(SimPlatformScreen& screen, int windowId);
// Inside 0..100 % of the screen, with a width and a height.
SIMWORLD_API bool validPercentRect(const SimRectF& rect);

// Windows of one screen, by id; each new window carries its id, rectangle
// and z-order. Refused when an id is in use (or given twice) or the screen
// would hold more windows than it accepts.
SIMWORLD_API PlatWallStatus openWindows(SimPlatformEdit& e, int wall, int screen,
                                        const std::vector<SimPlatformWindow>& windows);
SIMWORLD_API PlatWallStatus closeWindow(SimPlatformEdit& e, int wall, int screen, int window);
SIMWORLD_API PlatWallStatus moveWindow(SimPlatformEdit& e, int wall, int screen, int window, const SimRectF& rect);
// The window goes in front of every window of its screen.
SIMWORLD_API PlatWallStatus raiseWindow(SimPlatformEdit& e, int wall, int screen, int window);
SIMWORLD_API PlatWallStatus clearScreen(SimPlatformEdit& e, int wall, int screen);
// Several sources are shown in turn, each for its stay time, until the tour
// is stopped; one source stops a running tour.
SIMWORLD_API PlatWallStatus setSources(SimPlatformEdit& e, int wall, int screen, int window,
                                       const std::vector<SimPlatformSource>& sources);
SIMWORLD_API PlatWallStatus clearSources(SimPlatformEdit& e, int wall, int screen, int window);
// Starting needs several sources; a window with one source stays as it is.
SIMWORLD_API PlatWallStatus switchWindowTour(SimPlatformEdit& e, int wall, int screen, int window, bool start);
SIMWORLD_API PlatWallStatus setAudio(SimPlatformEdit& e, int wall, int screen, int window, bool on);

// A map: the screens of every task show that task's windows (screens a task
// does not name keep theirs). Each task's wall ends the project it ran and
// names that task as what it shows. Every task is checked first.
SIMWORLD_API PlatWallStatus mapTasks(SimPlatformEdit& e, int wall, const std::vector<SimPlatformTask>& tasks);
// A map with a project: the wall shows the project's steps in turn from the
// first, each step's task (from the tasks given with it, else the wall's
// stored ones) for its stay time, until the next map of that wall.
SIMWORLD_API PlatWallStatus runProject(SimPlatformEdit& e, int wall, const SimProject& project,
                                       const std::vector<SimPlatformTask>& tasks);

// Stored tasks of a wall; an add over an id in use replaces that task.
SIMWORLD_API PlatWallStatus storeTask(SimPlatformEdit& e, const SimPlatformTask& task);
SIMWORLD_API PlatWallStatus deleteTask(SimPlatformEdit& e, int wall, int taskId);

// One step of a running window tour or project: false when the run ended
// meanwhile. seconds receives how long the new step stays.
SIMWORLD_API bool stepWindowTour(SimPlatformEdit& e, int wall, int screen, int window, uint64_t run, int* seconds);
SIMWORLD_API bool stepProject(SimPlatformEdit& e, int wall, uint64_t run, int* seconds);
SIMWORLD_API int staySeconds(int given);

} // namespace platformwalls
} // namespace sim
} // namespace velmora
