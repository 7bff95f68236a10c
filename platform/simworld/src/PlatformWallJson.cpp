/*
 * Turns the walls of a platform from JSON into model objects and back. Reading goes down from
 * walls to screens, stored tasks, windows and sources, and each level passes its path on so that a
 * failure names the exact place. Limits and unique ids are checked on the way, and the first
 * problem ends the read. Writing also puts out run state, such as tours and what a wall shows,
 * which the reader does not take back. keepableTask() joins both directions to test whether a
 * stored task would load again.
 */
#include "PlatformWallJson.h"

#include "LoaderSupport.h"

#include <simworld/Keepable.h>
#include <simworld/PlatformWallOps.h>

#include <QJsonArray>

#include <cmath>
#include <set>

namespace velmora {
namespace sim {

using namespace loader;

namespace {

// Upper bound for the windows of one task screen, applied even where the screen's own
// splitCapability is higher.
constexpr int kMaxTaskWindows = 1024;

// Refuses strings, null and missing values as well as numbers beyond 1e9 either way, so the
// narrowing to float cannot overflow.
float number(const QJsonValue& v, const QString& where)
{
    const double d = v.toDouble(NAN);
    if (!v.isDouble() || !std::isfinite(d) || std::fabs(d) > 1e9)
        fail(where, "expected a number");
    return static_cast<float>(d);
}

// The order is x, y, width, height, and exactly four numbers are needed. No range is checked here,
// because screens use free units while task windows use percent; taskWindow() adds the percent
// check itself.
SimRectF rectF(const QJsonObject& o, const QString& path, const char* key)
{
    const QString where = at(path, key);
    const QJsonArray a = arrayAt(o.value(key), where);
    if (a.size() != 4)
        fail(where, "expected [x, y, width, height]");
    return SimRectF{number(a.at(0), at(where, 0)), number(a.at(1), at(where, 1)), number(a.at(2), at(where, 2)),
                    number(a.at(3), at(where, 3))};
}

SimPlatformSource source(const QJsonObject& o, const QString& path)
{
    SimPlatformSource s;
    s.channelCode = boundedText(o, path, "channelCode", "", 63, true);
    s.channelName = boundedText(o, path, "channelName", "", 255);
    s.deviceCode = boundedText(o, path, "deviceCode", "", 55);
    s.channelNo = integer(o, path, "channelNo", 0, 0, 1000000);
    s.streamType = integer(o, path, "streamType", 1, 0, 255);
    s.stayTime = integer(o, path, "stayTime", 0, 0, 86400);
    s.settingA = integer(o, path, "settingA", 0, -1000000, 1000000);
    s.settingB = integer(o, path, "settingB", 0, -1000000, 1000000);
    s.valid = integer(o, path, "valid", 1, -1000000, 1000000);
    s.property = integer(o, path, "property", 0, -1000000, 1000000);
    return s;
}

// index is the window's place in its list and stands in for a zOrder that is not given, so later
// windows lie above earlier ones by default. Run state such as touring, tourIndex, audio and
// subWindows is not read, although windowJson() writes it.
SimPlatformWindow taskWindow(const QJsonObject& o, const QString& path, int index)
{
    SimPlatformWindow w;
    w.id = integer(o, path, "id", 0, 0, 1 << 20, true);
    if (!o.contains("rect"))
        fail(at(path, "rect"), "missing");
    w.rect = rectF(o, path, "rect");
    if (!platformwalls::validPercentRect(w.rect))
        fail(at(path, "rect"), "expected a rectangle inside 0..100 % with a width and a height");
    w.zOrder = integer(o, path, "zOrder", index, 0, 1 << 20);
    if (o.contains("sources")) {
        const QString where = at(path, "sources");
        const QJsonArray list = arrayAt(o.value("sources"), where);
        if (list.size() > kSimPlatformMaxSources)
            fail(where, QString("expected at most %1 sources").arg(kSimPlatformMaxSources));
        for (int i = 0; i < list.size(); ++i)
            w.sources.push_back(source(objectAt(list.at(i), at(where, i)), at(where, i)));
    }
    return w;
}

SimPlatformScreen screen(const QJsonObject& o, const QString& path)
{
    SimPlatformScreen s;
    s.code = boundedText(o, path, "code", "", 135, true);
    if (s.code.empty())
        fail(at(path, "code"), "must not be empty");
    s.id = integer(o, path, "id", 0, 0, 1 << 30, true);
    s.name = boundedText(o, path, "name", s.code, 127);
    if (!o.contains("rect"))
        fail(at(path, "rect"), "missing");
    s.rect = rectF(o, path, "rect"); // platform units: only ratios count, even odd ones
    s.enabled = flag(o, path, "enabled", true);
    // Remembers whether the key was there, apart from its value, so that wallJson() writes
    // splitCapability only for screens that listed it, not for those that got the default of 16.
    s.listsCapability = o.contains("splitCapability");
    s.splitCapability = integer(o, path, "splitCapability", 16, 0, 1024);
    const QString where = at(path, "outputs");
    const QJsonArray outs = o.contains("outputs") ? arrayAt(o.value("outputs"), where) : QJsonArray();
    if (outs.size() > kSimPlatformMaxOutputs)
        fail(where, QString("expected at most %1 outputs").arg(kSimPlatformMaxOutputs));
    for (int i = 0; i < outs.size(); ++i) {
        const QString p = at(where, i);
        const QJsonObject out = objectAt(outs.at(i), p);
        SimPlatformOutput output;
        output.id = integer(out, p, "id", 0, 0, 1 << 30, true);
        // A size that is absent becomes 1920 x 1080, each side by itself, but one that is present
        // must be a valid number.
        output.width = out.contains("width") ? number(out.value("width"), at(p, "width")) : 1920.0f;
        output.height = out.contains("height") ? number(out.value("height"), at(p, "height")) : 1080.0f;
        s.outputs.push_back(output);
    }
    return s;
}

// Only the id and the windows of a task screen come from the JSON. Code, name, rectangle and
// output are copied from the wall's screen with that id, so the wall must have its screens before
// its tasks are read. Keys that taskJson() adds, such as "wall" or "extras", are ignored here.
SimPlatformTask task(const QJsonObject& o, const QString& path, const SimPlatformWall& wall)
{
    SimPlatformTask t;
    t.wallId = wall.id;
    t.id = integer(o, path, "id", 0, 0, 1 << 30, true);
    t.name = boundedText(o, path, "name", "", 127);
    const QString where = at(path, "screens");
    const QJsonArray list = o.contains("screens") ? arrayAt(o.value("screens"), where) : QJsonArray();
    for (int i = 0; i < list.size(); ++i) {
        const QString p = at(where, i);
        const QJsonObject so = objectAt(list.at(i), p);
        const int id = integer(so, p, "id", 0, 0, 1 << 30, true);
        const SimPlatformScreen* target = nullptr;
        // The search needs no early exit, since wall() has already refused screens that share an
        // id.
        for (const auto& s : wall.screens)
            if (s.id == id)
                target = &s;
        if (!target)
            fail(at(p, "id"), "no screen of the wall has this id");
        SimTaskScreen ts;
        ts.screenId = id;
        ts.code = target->code;
        // A single output lends its own id, no output gives 0, and several fall back to the
        // screen's id. For screen 7, one output 3 gives 3, while outputs 3 and 4 give 7.
        ts.outputId = target->outputs.size() == 1 ? target->outputs.front().id
                      : target->outputs.empty()   ? 0
                                                  : target->id;
        ts.rect = target->rect;
        ts.name = target->name;
        const QString wp = at(p, "windows");
        const QJsonArray windows = so.contains("windows") ? arrayAt(so.value("windows"), wp) : QJsonArray();
        // A screen with capability 16 refuses a 17th window, and a negative capability counts as
        // 0. The lower of the capability and kMaxTaskWindows decides.
        if (windows.size() > std::min(kMaxTaskWindows, std::max(0, target->splitCapability)))
            fail(wp, QString("expected at most %1 windows").arg(target->splitCapability));
        // Window ids need to be unique only within one screen; the set starts afresh for the next
        // one.
        std::set<int> ids;
        for (int k = 0; k < windows.size(); ++k) {
            ts.windows.push_back(taskWindow(objectAt(windows.at(k), at(wp, k)), at(wp, k), k));
            if (!ids.insert(ts.windows.back().id).second)
                fail(at(at(wp, k), "id"), "window id appears twice on the screen");
        }
        t.screens.push_back(std::move(ts));
    }
    return t;
}

SimPlatformWall wall(const QJsonObject& o, const QString& path)
{
    SimPlatformWall w;
    w.id = integer(o, path, "id", 0, 0, 1 << 30, true);
    w.name = boundedText(o, path, "name", "", 255, true);
    w.state = integer(o, path, "state", 1, -1000000, 1000000);
    w.extra = integer(o, path, "extra", 0, -1000000, 1000000);
    const QString where = at(path, "screens");
    const QJsonArray list = o.contains("screens") ? arrayAt(o.value("screens"), where) : QJsonArray();
    if (list.size() > kSimPlatformMaxScreens)
        fail(where, QString("expected at most %1 screens").arg(kSimPlatformMaxScreens));
    std::set<int> ids;
    for (int i = 0; i < list.size(); ++i) {
        w.screens.push_back(screen(objectAt(list.at(i), at(where, i)), at(where, i)));
        if (!ids.insert(w.screens.back().id).second)
            fail(at(at(where, i), "id"), "screen id appears twice on the wall");
    }
    // Tasks come after the screens because task() looks up each screen id in w. Reading them
    // earlier would make every task that names a screen fail.
    if (o.contains("tasks")) {
        const QString tp = at(path, "tasks");
        const QJsonArray tasks = arrayAt(o.value("tasks"), tp);
        if (tasks.size() > kSimPlatformMaxTasks)
            fail(tp, QString("expected at most %1 tasks").arg(kSimPlatformMaxTasks));
        for (int i = 0; i < tasks.size(); ++i) {
            SimPlatformTask t = task(objectAt(tasks.at(i), at(tp, i)), at(tp, i), w);
            // Tested before the assignment below, which would otherwise silently replace the
            // earlier task with the same id.
            if (w.tasks.count(t.id))
                fail(at(at(tp, i), "id"), "task id appears twice on the wall");
            w.tasks[t.id] = std::move(t);
        }
    }
    return w;
}

// ---- writing ---------------------------------------------------------------

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

QJsonArray rectJson(const SimRectF& r)
{
    return QJsonArray{r.x, r.y, r.width, r.height};
}

QJsonObject sourceJson(const SimPlatformSource& s)
{
    return QJsonObject{
        {"channelCode", q(s.channelCode)}, {"channelName", q(s.channelName)}, {"deviceCode", q(s.deviceCode)},
        {"channelNo", s.channelNo},        {"streamType", s.streamType},      {"stayTime", s.stayTime},
        {"settingA", s.settingA},          {"settingB", s.settingB},          {"valid", s.valid},
        {"property", s.property}};
}

// Calls itself for the sub-windows, so nesting of any depth is written. The "subWindows" key is
// left out when there are none, whereas an empty "sources" list is still written.
QJsonObject windowJson(const SimPlatformWindow& w)
{
    QJsonArray sources, subs;
    for (const auto& s : w.sources)
        sources.append(sourceJson(s));
    for (const auto& s : w.subWindows)
        subs.append(windowJson(s));
    QJsonObject o{{"id", w.id},           {"rect", rectJson(w.rect)}, {"zOrder", w.zOrder}, {"sources", sources},
                  {"touring", w.touring}, {"tourIndex", w.tourIndex}, {"audio", w.audio}};
    if (!subs.isEmpty())
        o.insert("subWindows", subs);
    return o;
}

// Extras are reported only as a count, so their content cannot be recovered from this JSON.
QJsonObject taskJson(const SimPlatformTask& t)
{
    QJsonArray screens;
    for (const auto& s : t.screens) {
        QJsonArray windows;
        for (const auto& w : s.windows)
            windows.append(windowJson(w));
        screens.append(QJsonObject{{"id", s.screenId},
                                   {"code", q(s.code)},
                                   {"outputId", s.outputId},
                                   {"rect", rectJson(s.rect)},
                                   {"name", q(s.name)},
                                   {"windows", windows}});
    }
    return QJsonObject{{"wall", t.wallId},
                       {"id", t.id},
                       {"name", q(t.name)},
                       {"screens", screens},
                       {"extras", static_cast<int>(t.extras.size())}};
}

QJsonObject projectJson(const SimProject& p)
{
    QJsonArray steps;
    for (const auto& s : p.steps)
        steps.append(QJsonObject{{"task", s.taskId}, {"stay", s.staySeconds}});
    return QJsonObject{{"name", q(p.name)}, {"flag", p.flag}, {"steps", steps}};
}

// Writes both the windows now on each screen and the stored tasks, which are independent: storing
// a task does not change what a screen shows.
QJsonObject wallJson(const SimPlatformWall& w)
{
    QJsonArray screens, tasks;
    for (const auto& s : w.screens) {
        QJsonArray outputs, windows;
        for (const auto& o : s.outputs)
            outputs.append(QJsonObject{{"id", o.id}, {"width", o.width}, {"height", o.height}});
        for (const auto& win : s.windows)
            windows.append(windowJson(win));
        QJsonObject so{{"code", q(s.code)},    {"id", s.id},         {"name", q(s.name)}, {"rect", rectJson(s.rect)},
                       {"enabled", s.enabled}, {"outputs", outputs}, {"windows", windows}};
        if (s.listsCapability)
            so.insert("splitCapability", s.splitCapability);
        screens.append(so);
    }
    for (const auto& [id, t] : w.tasks)
        tasks.append(taskJson(t));
    const SimWallShowing& sh = w.showing;
    // "kind" is 1 while a project runs and 0 otherwise. "project" and "step" exist only for kind
    // 1, so a reader should test "kind" before using them.
    QJsonObject showing{{"kind", sh.project ? 1 : 0}, {"task", sh.taskId}, {"taskName", q(sh.taskName)}};
    if (sh.project) {
        showing.insert("project", projectJson(sh.running));
        showing.insert("step", sh.step);
    }
    return QJsonObject{{"id", w.id},         {"name", q(w.name)}, {"state", w.state},  {"extra", w.extra},
                       {"screens", screens}, {"tasks", tasks},    {"showing", showing}};
}

} // namespace

// A platform without "walls" is accepted and p stays as it was. Walls are appended one by one, so
// after a failure p holds those read so far, including one whose id was a repeat; the caller must
// not take p as complete then.
void readPlatformWalls(const QJsonObject& o, const QString& path, SimPlatform* p)
{
    if (!o.contains("walls"))
        return;
    const QString where = at(path, "walls");
    const QJsonArray list = arrayAt(o.value("walls"), where);
    if (list.size() > kSimPlatformMaxWalls)
        fail(where, QString("expected at most %1 walls").arg(kSimPlatformMaxWalls));
    std::set<int> ids;
    for (int i = 0; i < list.size(); ++i) {
        p->walls.push_back(wall(objectAt(list.at(i), at(where, i)), at(where, i)));
        if (!ids.insert(p->walls.back().id).second)
            fail(at(at(where, i), "id"), "wall id appears twice on the platform");
    }
}

// Writes the task and reads it again against w, which applies the same limits as loading does, for
// instance on name length and window count. The task read back is dropped; only whether reading
// fails matters. storeTask() relies on this before it keeps a task.
bool keepableTask(const SimPlatformTask& t, const SimPlatformWall& w)
{
    return readsBack([&] { task(taskJson(t), "task", w); });
}

QJsonObject platformWallsJson(const SimPlatform& p)
{
    QJsonArray walls;
    for (const auto& w : p.walls)
        walls.append(wallJson(w));
    // Keyed by file name, with tasks and projects in the same form as those of a wall.
    QJsonObject files;
    for (const auto& [name, file] : p.projectFiles) {
        QJsonArray tasks, projects;
        for (const auto& t : file.tasks)
            tasks.append(taskJson(t));
        for (const auto& pr : file.projects)
            projects.append(projectJson(pr));
        files.insert(q(name), QJsonObject{{"tasks", tasks}, {"projects", projects}});
    }
    return QJsonObject{{"walls", walls}, {"projectFiles", files}};
}

} // namespace sim
} // namespace velmora
