// Platform walls in the world: edits under the lock and the timers of window
// tours and projects, whose steps run on the simulator thread.
#include <simworld/PlatformWallOps.h>

#include "WorldImpl.h"

namespace velmora {
namespace sim {

// Turns what an edit recorded into running timers: each started tour or project gets a fresh
// number from nextTourRun, stored in the world and carried by its timer. The caller holds the
// mutex, as nextTourRun and the platform are changed here without taking it.
void World::Impl::commitPlatform(SimPlatform& platform, SimPlatformChanges& changes)
{
    stateChanged();
    for (const auto& ref : changes.startedWindowTours) {
        // Each part is looked up again by its id, because a later action in the same edit may have
        // removed the window or stopped its tour.
        SimPlatformWall* w = platformwalls::wall(platform, ref.wall);
        SimPlatformScreen* s = w ? platformwalls::screen(*w, ref.screen) : nullptr;
        SimPlatformWindow* win = s ? platformwalls::window(*s, ref.window) : nullptr;
        if (!win || !win->touring || win->sources.empty())
            continue;
        win->tourRun = nextTourRun++;
        // The modulo brings an index past the end back into the list: index 5 with 3 sources gives
        // 2.
        const int index = win->tourIndex % static_cast<int>(win->sources.size());
        schedulePlatformTourStep(platform.id, ref.wall, ref.screen, ref.window, win->tourRun,
                                 platformwalls::staySeconds(win->sources[index].stayTime));
    }
    for (int wallId : changes.startedProjects) {
        SimPlatformWall* w = platformwalls::wall(platform, wallId);
        if (!w || !w->showing.project || w->showing.running.steps.empty())
            continue;
        w->showing.run = nextTourRun++;
        scheduleProjectStep(platform.id, wallId, w->showing.run,
                            platformwalls::staySeconds(w->showing.running.steps[w->showing.step].staySeconds));
    }
    // Emptied so that a second commit of the same object starts no timer twice.
    changes = SimPlatformChanges();
}

// Needs the mutex held by the caller. The commit follows whatever status the edit returns, so
// changes recorded before an edit gave up are committed as well.
PlatWallStatus World::Impl::runPlatformEdit(SimPlatform& platform, PlatformEdit edit, void* ctx)
{
    SimPlatformEdit e{platform, {}};
    const PlatWallStatus result = edit(e, ctx);
    commitPlatform(platform, e.changes);
    return result;
}

// Each timer fires once and posts its successor, so a tour is a chain of single steps. The task
// holds ids and not pointers, since the platform may be gone when it runs; the chain then simply
// ends.
void World::Impl::schedulePlatformTourStep(const std::string& platformId, int wall, int screen, int window,
                                           uint64_t run, int seconds)
{
    post(seconds * 1000, kTourGroup, [this, platformId, wall, screen, window, run] {
        // The task runs later on the simulator thread, outside the lock of whoever posted it, so
        // it takes its own.
        std::lock_guard<WorldMutex> lock(mutex);
        SimPlatform* p = platformById(platformId);
        if (!p)
            return;
        SimPlatformEdit e{*p, {}};
        int next = 0;
        // The same run number is handed on along the chain, while a restart through commitPlatform
        // stores a new one.
        if (platformwalls::stepWindowTour(e, wall, screen, window, run, &next))
            schedulePlatformTourStep(platformId, wall, screen, window, run, next);
    });
}

void World::Impl::scheduleProjectStep(const std::string& platformId, int wall, uint64_t run, int seconds)
{
    post(seconds * 1000, kTourGroup, [this, platformId, wall, run] {
        std::lock_guard<WorldMutex> lock(mutex);
        SimPlatform* p = platformById(platformId);
        if (!p)
            return;
        SimPlatformEdit e{*p, {}};
        int next = 0;
        const bool goesOn = platformwalls::stepProject(e, wall, run, &next);
        // Windows of the new step that tour get their own timers.
        e.changes.startedProjects.clear();
        // Without the clearing above, the commit would give the project a new run and a timer of
        // its own. With run 7 it would store 8, while the line below still posts a step for 7.
        commitPlatform(*p, e.changes);
        if (goesOn)
            scheduleProjectStep(platformId, wall, run, next);
    });
}

// Two results: the return value tells whether the handle led to a platform, and *result is the
// edit's own outcome, left untouched when the lookup fails.
SimStatus World::editPlatform(int handle, PlatformEdit edit, void* ctx, PlatWallStatus* result)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimPlatform* p = nullptr;
    const SimStatus found = d->sessionPlatform(handle, &p);
    if (found != SimStatus::Ok)
        return found;
    *result = d->runPlatformEdit(*p, edit, ctx);
    return SimStatus::Ok;
}

// Finds the platform by id alone, so no session is needed.
SimStatus World::editPlatformById(const std::string& id, PlatformEdit edit, void* ctx, PlatWallStatus* result)
{
    std::lock_guard<WorldMutex> lock(d->mutex);
    SimPlatform* p = d->platformById(id);
    if (!p)
        return SimStatus::NotFound;
    *result = d->runPlatformEdit(*p, edit, ctx);
    return SimStatus::Ok;
}

} // namespace sim
} // namespace velmora
