/*
 * Carries out the operations on a platform's walls: opening, moving and filling windows, showing
 * tasks, running projects and storing tasks. Each operation finds its target by ids, checks the
 * request and only then changes the model, reporting the outcome as a PlatWallStatus. Tours and
 * projects that begin are noted in e.changes; nothing here waits or keeps time. stepWindowTour()
 * and stepProject() advance them one step per call and hand back how long the new step stays. A
 * run number lets them turn down a call meant for an earlier run.
 */
#include <simworld/PlatformWallOps.h>

#include <simworld/Keepable.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace velmora {
namespace sim {

// Compares settings as well as identity, so the same channel with another stayTime is a different
// source. A field added to the struct has to be added here too, or changes to it go unnoticed.
bool SimPlatformSource::operator==(const SimPlatformSource& o) const
{
    return channelCode == o.channelCode && channelName == o.channelName && deviceCode == o.deviceCode &&
           channelNo == o.channelNo && streamType == o.streamType && stayTime == o.stayTime && settingA == o.settingA &&
           settingB == o.settingB && valid == o.valid && property == o.property;
}

namespace platformwalls {

namespace {

// Percent values are computed by the caller in floating point: allow what
// rounding leaves at the far edge.
constexpr float kEdgeSlack = 0.001f;

// Windows as a screen shows them: several sources start a tour.
void show(SimPlatformEdit& e, int wall, SimPlatformScreen& screen, const std::vector<SimPlatformWindow>& windows)
{
    // The whole list is replaced, so windows that were on the screen and are not in the new list
    // disappear. The run state that came with the given windows is reset below, and each tour
    // begins at its first source.
    screen.windows = windows;
    for (auto& w : screen.windows) {
        w.subWindows.clear();
        w.audio = false;
        w.tourIndex = 0;
        w.touring = w.sources.size() > 1;
        if (w.touring)
            e.changes.startedWindowTours.push_back({wall, screen.id, w.id});
    }
}

// The checks of one screen's windows in a map or a stored task.
PlatWallStatus checkWindows(const SimPlatformScreen& screen, const std::vector<SimPlatformWindow>& windows)
{
    // A negative capability is raised to 0 before the cast, since as an unsigned size it would
    // become huge and let any number of windows through.
    if (windows.size() > static_cast<std::size_t>(std::max(0, screen.splitCapability)))
        return PlatWallStatus::OverCapability;
    std::set<int> ids;
    for (const auto& w : windows) {
        if (!validPercentRect(w.rect))
            return PlatWallStatus::BadRect;
        if (!ids.insert(w.id).second)
            return PlatWallStatus::WindowIdInUse;
        if (w.sources.size() > static_cast<std::size_t>(kSimPlatformMaxSources))
            return PlatWallStatus::BadRequest;
    }
    return PlatWallStatus::Ok;
}

// The wall comes from the task's own wallId. Nothing is changed, so callers can check a whole
// batch before touching any screen. Once this returns Ok, looking up the task's wall and screens
// cannot give null.
PlatWallStatus checkTask(SimPlatformEdit& e, const SimPlatformTask& task)
{
    SimPlatformWall* w = wall(e.platform, task.wallId);
    if (!w)
        return PlatWallStatus::NoWall;
    for (const auto& s : task.screens) {
        const SimPlatformScreen* target = screen(*w, s.screenId);
        if (!target)
            return PlatWallStatus::NoScreen;
        const PlatWallStatus st = checkWindows(*target, s.windows);
        if (st != PlatWallStatus::Ok)
            return st;
    }
    return PlatWallStatus::Ok;
}

// Clears only the project part; taskId and taskName stay, and so do the windows on the screens.
// With project false, stepProject() refuses any further step.
void endProject(SimPlatformWall& w)
{
    w.showing.project = false;
    w.showing.projectName.clear();
    w.showing.running = SimProject();
    w.showing.projectTasks.clear();
    w.showing.step = 0;
}

// A project step's task: the one the map gave with the project, else the
// stored one; null when neither exists.
const SimPlatformTask* stepTask(const SimPlatformWall& w, int taskId)
{
    // An entry for another wall or without screens is passed over, and the stored task with that
    // id is used instead. The pointer leads into w and holds only until its task lists change.
    for (const auto& t : w.showing.projectTasks)
        if (t.id == taskId && t.wallId == w.id && !t.screens.empty())
            return &t;
    auto it = w.tasks.find(taskId);
    return it == w.tasks.end() ? nullptr : &it->second;
}

// Shows what the step's task holds that the wall can show: screens it does
// not have and windows beyond what a screen accepts are left out.
void showStep(SimPlatformEdit& e, SimPlatformWall& w)
{
    // step must be a valid index into steps. Both callers see to that: they refuse an empty
    // project, and the index starts at 0 or wraps by modulo.
    const SimProjectStep& step = w.showing.running.steps[w.showing.step];
    w.showing.taskId = step.taskId;
    w.showing.taskName.clear();
    const SimPlatformTask* task = stepTask(w, step.taskId);
    // With no such task the screens keep the windows of the step before, while taskId already
    // names the new step and the name is empty.
    if (!task)
        return;
    w.showing.taskName = task->name;
    for (const auto& s : task->screens) {
        SimPlatformScreen* target = screen(w, s.screenId);
        if (!target)
            continue;
        std::vector<SimPlatformWindow> windows;
        std::set<int> ids;
        // The first window with an id wins. With capability 2 and ids 1, 1, 2, 3, windows 1 and 2
        // are kept: the second 1 is a repeat, and 3 no longer fits.
        for (const auto& win : s.windows)
            if (validPercentRect(win.rect) && ids.insert(win.id).second &&
                windows.size() < static_cast<std::size_t>(std::max(0, target->splitCapability)))
                windows.push_back(win);
        show(e, w.id, *target, windows);
    }
}

// st is set on every path and names the first level that was not found. The pointer leads into the
// screen's window list, so adding or removing windows there makes it invalid.
SimPlatformWindow* windowAt(SimPlatformEdit& e, int wallId, int screenId, int windowId, PlatWallStatus* st)
{
    SimPlatformWall* w = wall(e.platform, wallId);
    if (!w) {
        *st = PlatWallStatus::NoWall;
        return nullptr;
    }
    SimPlatformScreen* s = screen(*w, screenId);
    if (!s) {
        *st = PlatWallStatus::NoScreen;
        return nullptr;
    }
    SimPlatformWindow* win = window(*s, windowId);
    *st = win ? PlatWallStatus::Ok : PlatWallStatus::NoWindow;
    return win;
}

SimPlatformScreen* screenAt(SimPlatformEdit& e, int wallId, int screenId, PlatWallStatus* st)
{
    SimPlatformWall* w = wall(e.platform, wallId);
    SimPlatformScreen* s = w ? screen(*w, screenId) : nullptr;
    *st = !w ? PlatWallStatus::NoWall : !s ? PlatWallStatus::NoScreen : PlatWallStatus::Ok;
    return s;
}

} // namespace

// Returns a pointer into platform.walls, which stays good only as long as that list is not
// resized; null when no wall has the id.
SimPlatformWall* wall(SimPlatform& platform, int wallId)
{
    for (auto& w : platform.walls)
        if (w.id == wallId)
            return &w;
    return nullptr;
}

SimPlatformScreen* screen(SimPlatformWall& wall, int screenId)
{
    for (auto& s : wall.screens)
        if (s.id == screenId)
            return &s;
    return nullptr;
}

SimPlatformWindow* window(SimPlatformScreen& screen, int windowId)
{
    for (auto& w : screen.windows)
        if (w.id == windowId)
            return &w;
    return nullptr;
}

// The slack applies to the far edges only: x 50 with width 50.0005 passes, width 50.01 does not,
// and a slightly negative x is refused. A width or height of 0 is refused too.
bool validPercentRect(const SimRectF& r)
{
    for (float v : {r.x, r.y, r.width, r.height})
        if (!std::isfinite(v))
            return false;
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= 100 + kEdgeSlack &&
           r.y + r.height <= 100 + kEdgeSlack;
}

// Zero and negative times mean that none was given.
int staySeconds(int given)
{
    return given > 0 ? given : kSimDefaultStaySeconds;
}

// Opens all the windows or none, since every check comes before the first push_back. Only id, rect
// and zOrder are taken over; sources in the request are ignored and have to be set with
// setSources().
PlatWallStatus openWindows(SimPlatformEdit& e, int wallId, int screenId, const std::vector<SimPlatformWindow>& windows)
{
    PlatWallStatus st;
    SimPlatformScreen* s = screenAt(e, wallId, screenId, &st);
    if (!s)
        return st;
    if (windows.empty())
        return PlatWallStatus::BadRequest;
    // Starting from the ids already on the screen catches clashes with open windows and repeats
    // within the request in one pass.
    std::set<int> ids;
    for (const auto& w : s->windows)
        ids.insert(w.id);
    for (const auto& w : windows) {
        if (!validPercentRect(w.rect))
            return PlatWallStatus::BadRect;
        if (!ids.insert(w.id).second)
            return PlatWallStatus::WindowIdInUse;
    }
    // Open and new windows count together: with capability 16 and 15 open, a request for two is
    // refused as a whole.
    if (s->windows.size() + windows.size() > static_cast<std::size_t>(std::max(0, s->splitCapability)))
        return PlatWallStatus::OverCapability;
    for (const auto& w : windows) {
        SimPlatformWindow added;
        added.id = w.id;
        added.rect = w.rect;
        added.zOrder = w.zOrder;
        s->windows.push_back(added);
    }
    return PlatWallStatus::Ok;
}

// A tour of the closed window needs no separate stop, because stepWindowTour() no longer finds the
// window and returns false.
PlatWallStatus closeWindow(SimPlatformEdit& e, int wallId, int screenId, int windowId)
{
    PlatWallStatus st;
    SimPlatformScreen* s = screenAt(e, wallId, screenId, &st);
    if (!s)
        return st;
    auto it = std::find_if(s->windows.begin(), s->windows.end(),
                           [&](const SimPlatformWindow& w) { return w.id == windowId; });
    if (it == s->windows.end())
        return PlatWallStatus::NoWindow;
    s->windows.erase(it);
    return PlatWallStatus::Ok;
}

PlatWallStatus moveWindow(SimPlatformEdit& e, int wallId, int screenId, int windowId, const SimRectF& rect)
{
    PlatWallStatus st;
    SimPlatformWindow* w = windowAt(e, wallId, screenId, windowId, &st);
    if (!w)
        return st;
    if (!validPercentRect(rect))
        return PlatWallStatus::BadRect;
    w->rect = rect;
    return PlatWallStatus::Ok;
}

// The new zOrder is one above the highest on the screen, the window itself included. With 0, 3 and
// 5, raising any of them gives 6, and raising the same one again gives 7.
PlatWallStatus raiseWindow(SimPlatformEdit& e, int wallId, int screenId, int windowId)
{
    PlatWallStatus st;
    SimPlatformWindow* w = windowAt(e, wallId, screenId, windowId, &st);
    if (!w)
        return st;
    // Cannot be null, as windowAt() has just found a window on this screen.
    SimPlatformScreen* s = screenAt(e, wallId, screenId, &st);
    int top = 0;
    for (const auto& other : s->windows)
        top = std::max(top, other.zOrder);
    w->zOrder = top + 1;
    return PlatWallStatus::Ok;
}

// A running project is not ended, so its next step may fill the screen again.
PlatWallStatus clearScreen(SimPlatformEdit& e, int wallId, int screenId)
{
    PlatWallStatus st;
    SimPlatformScreen* s = screenAt(e, wallId, screenId, &st);
    if (!s)
        return st;
    s->windows.clear();
    return PlatWallStatus::Ok;
}

PlatWallStatus setSources(SimPlatformEdit& e, int wallId, int screenId, int windowId,
                          const std::vector<SimPlatformSource>& sources)
{
    PlatWallStatus st;
    SimPlatformWindow* w = windowAt(e, wallId, screenId, windowId, &st);
    if (!w)
        return st;
    if (sources.empty() || sources.size() > static_cast<std::size_t>(kSimPlatformMaxSources))
        return PlatWallStatus::BadRequest;
    // Replacing the sources restarts from the first one. With two or more, the tour is noted as
    // started even if the window was already touring.
    w->sources = sources;
    w->tourIndex = 0;
    w->touring = sources.size() > 1;
    if (w->touring)
        e.changes.startedWindowTours.push_back({wallId, screenId, windowId});
    return PlatWallStatus::Ok;
}

// The window itself stays open, without a picture source.
PlatWallStatus clearSources(SimPlatformEdit& e, int wallId, int screenId, int windowId)
{
    PlatWallStatus st;
    SimPlatformWindow* w = windowAt(e, wallId, screenId, windowId, &st);
    if (!w)
        return st;
    w->sources.clear();
    w->touring = false;
    w->tourIndex = 0;
    return PlatWallStatus::Ok;
}

// Stopping keeps tourIndex, so a later start goes on from the source shown last. Starting a window
// that already tours or has fewer than two sources changes nothing and still returns Ok.
PlatWallStatus switchWindowTour(SimPlatformEdit& e, int wallId, int screenId, int windowId, bool start)
{
    PlatWallStatus st;
    SimPlatformWindow* w = windowAt(e, wallId, screenId, windowId, &st);
    if (!w)
        return st;
    if (!start) {
        w->touring = false;
    } else if (!w->touring && w->sources.size() > 1) {
        w->touring = true;
        e.changes.startedWindowTours.push_back({wallId, screenId, windowId});
    }
    return PlatWallStatus::Ok;
}

PlatWallStatus setAudio(SimPlatformEdit& e, int wallId, int screenId, int windowId, bool on)
{
    PlatWallStatus st;
    SimPlatformWindow* w = windowAt(e, wallId, screenId, windowId, &st);
    if (!w)
        return st;
    w->audio = on;
    return PlatWallStatus::Ok;
}

// All tasks are checked before the first change, so a bad one leaves every wall as it was. Tasks
// may name walls other than wallId; the project on wallId ends even then. Screens that no task
// mentions keep their windows, and when two tasks name the same screen the later one is shown.
PlatWallStatus mapTasks(SimPlatformEdit& e, int wallId, const std::vector<SimPlatformTask>& tasks)
{
    SimPlatformWall* target = wall(e.platform, wallId);
    if (!target)
        return PlatWallStatus::NoWall;
    if (tasks.empty())
        return PlatWallStatus::BadRequest;
    for (const auto& t : tasks) {
        const PlatWallStatus st = checkTask(e, t);
        if (st != PlatWallStatus::Ok)
            return st;
    }
    endProject(*target);
    for (const auto& t : tasks) {
        SimPlatformWall& w = *wall(e.platform, t.wallId);
        endProject(w);
        for (const auto& s : t.screens)
            show(e, w.id, *screen(w, s.screenId), s.windows);
        w.showing.taskId = t.id;
        w.showing.taskName = t.name;
    }
    return PlatWallStatus::Ok;
}

// The given tasks are kept without checks, because showStep() leaves out what the wall cannot
// show. Hence Ok does not mean that the first step had a task to show.
PlatWallStatus runProject(SimPlatformEdit& e, int wallId, const SimProject& project,
                          const std::vector<SimPlatformTask>& tasks)
{
    SimPlatformWall* w = wall(e.platform, wallId);
    if (!w)
        return PlatWallStatus::NoWall;
    if (project.steps.empty())
        return PlatWallStatus::BadRequest;
    endProject(*w);
    w->showing.project = true;
    w->showing.projectName = project.name;
    w->showing.running = project;
    w->showing.projectTasks = tasks;
    w->showing.step = 0;
    showStep(e, *w);
    e.changes.startedProjects.push_back(wallId);
    return PlatWallStatus::Ok;
}

PlatWallStatus storeTask(SimPlatformEdit& e, const SimPlatformTask& task)
{
    if (task.id < 0)
        return PlatWallStatus::BadRequest;
    // Has to come before keepableTask(), which needs the wall that this check proves to exist.
    const PlatWallStatus st = checkTask(e, task);
    if (st != PlatWallStatus::Ok)
        return st;
    SimPlatformWall& w = *wall(e.platform, task.wallId);
    if (!keepableTask(task, w))
        return PlatWallStatus::BadRequest;
    // The limit concerns new ids only; a task that is already stored can be replaced on a full
    // wall.
    if (!w.tasks.count(task.id) && w.tasks.size() >= static_cast<std::size_t>(kSimPlatformMaxTasks))
        return PlatWallStatus::BadRequest;
    w.tasks[task.id] = task;
    return PlatWallStatus::Ok;
}

// A running project that refers to the task goes on; unless it brought its own copy, that step
// then changes no windows.
PlatWallStatus deleteTask(SimPlatformEdit& e, int wallId, int taskId)
{
    SimPlatformWall* w = wall(e.platform, wallId);
    if (!w)
        return PlatWallStatus::NoWall;
    return w->tasks.erase(taskId) ? PlatWallStatus::Ok : PlatWallStatus::NoTask;
}

bool stepWindowTour(SimPlatformEdit& e, int wallId, int screenId, int windowId, uint64_t run, int* seconds)
{
    PlatWallStatus st;
    SimPlatformWindow* w = windowAt(e, wallId, screenId, windowId, &st);
    // A call from an earlier run, or after the tour was stopped, ends here with seconds left
    // untouched.
    if (!w || !w->touring || w->tourRun != run || w->sources.size() < 2)
        return false;
    // Wraps to the start: with three sources, index 2 becomes (2 + 1) % 3 = 0.
    w->tourIndex = (w->tourIndex + 1) % static_cast<int>(w->sources.size());
    *seconds = staySeconds(w->sources[w->tourIndex].stayTime);
    return true;
}

bool stepProject(SimPlatformEdit& e, int wallId, uint64_t run, int* seconds)
{
    SimPlatformWall* w = wall(e.platform, wallId);
    if (!w || !w->showing.project || w->showing.run != run || w->showing.running.steps.empty())
        return false;
    // A project with one step returns to it, (0 + 1) % 1 = 0, and showStep() then sets its windows
    // anew, undoing changes made in between.
    w->showing.step = (w->showing.step + 1) % static_cast<int>(w->showing.running.steps.size());
    showStep(e, *w);
    *seconds = staySeconds(w->showing.running.steps[w->showing.step].staySeconds);
    return true;
}

} // namespace platformwalls
} // namespace sim
} // namespace velmora
