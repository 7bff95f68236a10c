/*
 * Translates wall data between the nested C records of the SDK and the simulation's own types.
 * Reading goes from list to task, screen, window and source, checks a count before walking its
 * array, and copies what it finds, so the results do not depend on the caller's memory. Building
 * goes the opposite way: vectors hold the arrays, records point into them, and those pointers last
 * as long as the object that owns the vectors. Walls are copied out through editWalls, so later
 * work runs on a snapshot.
 */
#include "ZekWallRecords.h"

#include <simworld/FixedText.h>

#include <cstring>

namespace zek {

using velmora::sim::copyFixed;
using velmora::sim::readFixed;
using velmora::sim::SimTaskScreen;

namespace {

// What a record the caller built may count; beyond it the record is refused.
constexpr uint32_t kMaxListTasks = 1024;
// Applies to the windows of one screen and, separately, to the sub-windows of one window.
constexpr uint32_t kMaxWindows = 1024;
// Applies per window or sub-window, not to a task as a whole.
constexpr uint32_t kMaxSources = 256;
constexpr uint32_t kMaxExtras = 1024;
constexpr uint32_t kMaxProjects = 64;
// Signed, like the step count it bounds.
constexpr int32_t kMaxSteps = 4096;

// Clears raw bytes, so it suits plain C records only; a type with a vector or another owning
// member would be broken by it.
template <typename T>
void zero(T* record)
{
    std::memset(static_cast<void*>(record), 0, sizeof(T));
}

// A counted array of the caller: present when counted, within its bound.
template <typename T>
bool counted(const T* array, long long count, long long bound)
{
    // The counts arrive as signed or unsigned 32-bit values, and long long holds both unchanged:
    // -1 stays negative and fails the first test, while 4294967295 stays large and fails the
    // second. A null array is fine when the count is 0.
    return count >= 0 && count <= bound && (count == 0 || array != nullptr);
}

// Appends to out without clearing it, so callers pass a fresh vector.
bool readSources(const ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* array, uint32_t count, std::vector<SimPlatformSource>* out)
{
    if (!counted(array, count, kMaxSources))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        out->push_back(sourceOf(array[i]));
    return true;
}

// On false, out may be partly filled and has to be thrown away. Nesting ends at one level, as the
// loop reads no further windows from a sub-window.
bool readWindow(const ZEKSDK_TVWALL_WND_INFO& w, SimPlatformWindow* out)
{
    out->id = w.nWindowId;
    out->rect = rectOf(w.fX, w.fY, w.fWidth, w.fHeight);
    out->zOrder = w.nZOrder;
    if (!readSources(w.pVideoSources, w.uiVideoSourceNum, &out->sources))
        return false;
    if (!counted(w.pSubWindows, w.iSubWinNum, kMaxWindows))
        return false;
    // The signed index matches iSubWinNum; negative counts were already refused above.
    for (int32_t i = 0; i < w.iSubWinNum; ++i) {
        const ZEKSDK_TVWALL_SUBWND_INFO& s = w.pSubWindows[i];
        SimPlatformWindow sub;
        sub.id = s.nWindowId;
        sub.rect = rectOf(s.fX, s.fY, s.fWidth, s.fHeight);
        sub.zOrder = s.nZOrder;
        if (!readSources(s.pVideoSources, s.uiVideoSourceNum, &sub.sources))
            return false;
        out->subWindows.push_back(std::move(sub));
    }
    return true;
}

// A template because window and sub-window records are different types that share these field
// names.
template <typename Record>
void fillWindowHead(Record* r, const SimPlatformWindow& w)
{
    r->nWindowId = w.id;
    r->fX = w.rect.x;
    r->fY = w.rect.y;
    r->fWidth = w.rect.width;
    r->fHeight = w.rect.height;
    r->nZOrder = w.zOrder;
}

// Returns the array by value. The caller must store it in its final owner before taking a pointer
// to the data.
std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO> sourceRecords(const std::vector<SimPlatformSource>& sources)
{
    std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO> out(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        zero(&out[i]);
        fillSource(&out[i], sources[i]);
    }
    return out;
}

// Gives an empty array a null pointer, so a count of 0 goes with null. The reading side accepts
// that pair, so a record built here can be handed back in.
template <typename T>
T* dataOrNull(std::vector<T>& v)
{
    return v.empty() ? nullptr : v.data();
}

} // namespace

int wallError(PlatWallStatus status)
{
    // Has no default branch, so a compiler that checks enum switches can report a status added
    // later. A value outside the list falls through to the return at the end.
    switch (status) {
    case PlatWallStatus::Ok:
        return ZEKSDK_OK;
    case PlatWallStatus::NoWall:
        return ZEKSDK_ERR_NO_WALL;
    case PlatWallStatus::NoScreen:
        return ZEKSDK_ERR_NO_SCREEN;
    case PlatWallStatus::NoWindow:
        return ZEKSDK_ERR_NO_WINDOW;
    case PlatWallStatus::WindowIdInUse:
        return ZEKSDK_ERR_WINDOW_ID;
    case PlatWallStatus::OverCapability:
        return ZEKSDK_ERR_WINDOW_LIMIT;
    case PlatWallStatus::BadRect:
        return ZEKSDK_ERR_RECT;
    case PlatWallStatus::NoTask:
        return ZEKSDK_ERR_NO_TASK;
    case PlatWallStatus::BadRequest:
        return ZEKSDK_ERR_BAD_REQUEST;
    }
    return ZEKSDK_ERR_BAD_REQUEST;
}

int copyWalls(int handle, std::vector<velmora::sim::SimPlatformWall>* walls)
{
    // Reading goes through the edit path too, since that is where the platform can be reached
    // under the lock. The assignment replaces whatever the caller's vector held.
    return editWalls(handle, [&](SimPlatformEdit& e) {
        *walls = e.platform.walls;
        return PlatWallStatus::Ok;
    });
}

int copyWall(int handle, int wallId, velmora::sim::SimPlatformWall* wall)
{
    return editWalls(handle, [&](SimPlatformEdit& e) {
        // Points into the live platform, so it may be used only inside this edit; the wall is
        // copied before the lock is released.
        const velmora::sim::SimPlatformWall* w = velmora::sim::platformwalls::wall(e.platform, wallId);
        if (!w)
            return PlatWallStatus::NoWall;
        *wall = *w;
        return PlatWallStatus::Ok;
    });
}

// Counterpart of fillSource. A field added to one belongs in the other too, or it is lost when a
// stored task is read back.
SimPlatformSource sourceOf(const ZEKSDK_TVWALL_VIDEO_SOURCE_INFO& r)
{
    SimPlatformSource s;
    s.channelCode = readFixed(r.szChannelCode);
    s.channelName = readFixed(r.szChannelName);
    s.deviceCode = readFixed(r.szDeviceCode);
    s.channelNo = r.nChannelNo;
    s.streamType = r.nStreamType;
    s.stayTime = r.nStayTime;
    s.settingA = r.nSettingA;
    s.settingB = r.nSettingB;
    s.valid = r.nValid;
    s.property = r.nProperty;
    return s;
}

void fillSource(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* r, const SimPlatformSource& s)
{
    copyFixed(r->szChannelCode, s.channelCode);
    copyFixed(r->szChannelName, s.channelName);
    copyFixed(r->szDeviceCode, s.deviceCode);
    r->nChannelNo = s.channelNo;
    r->nStreamType = s.streamType;
    r->nStayTime = s.stayTime;
    r->nSettingA = s.settingA;
    r->nSettingB = s.settingB;
    r->nValid = s.valid;
    r->nProperty = s.property;
}

SimRectF rectOf(float x, float y, float width, float height)
{
    return SimRectF{x, y, width, height};
}

// Expects an empty task, since screens and extras are appended. On false, out holds whatever was
// read up to the bad count.
bool readTask(const ZEKSDK_TVWALL_MAP_ITEM& item, SimPlatformTask* out)
{
    out->wallId = item.nTvWallId;
    out->id = item.nTaskId;
    out->name = readFixed(item.szName);
    // Both top-level arrays are checked before either is walked; the arrays inside a screen or
    // window are checked as the loops reach them.
    if (!counted(item.pScreens, item.nScreenCount, ZEKSDK_TVWALL_MAX_SCREENS) ||
        !counted(item.pExtras, item.nExtraCount, kMaxExtras))
        return false;
    for (uint32_t i = 0; i < item.nScreenCount; ++i) {
        const ZEKSDK_TVWALL_SCREEN_INFO& s = item.pScreens[i];
        SimTaskScreen screen;
        screen.screenId = s.nScreenId;
        screen.code = readFixed(s.szScreenCode);
        screen.outputId = s.nOutputId;
        screen.rect = rectOf(s.fX, s.fY, s.fWidth, s.fHeight);
        screen.name = readFixed(s.szName);
        // uiTotal is the count that governs pWindows. The record's nWindowCount is not read,
        // although records built here carry the same number in both.
        if (!counted(s.pWindows, s.uiTotal, kMaxWindows))
            return false;
        for (uint32_t k = 0; k < s.uiTotal; ++k) {
            SimPlatformWindow w;
            if (!readWindow(s.pWindows[k], &w))
                return false;
            screen.windows.push_back(std::move(w));
        }
        out->screens.push_back(std::move(screen));
    }
    for (uint32_t i = 0; i < item.nExtraCount; ++i) {
        std::array<uint8_t, velmora::sim::kSimTaskExtraBytes> bytes;
        // Copies kSimTaskExtraBytes bytes, while building a record copies the size of its data
        // array. The two sizes have to agree, or one direction would run past an array.
        std::memcpy(bytes.data(), item.pExtras[i].data, bytes.size());
        out->extras.push_back(bytes);
    }
    return true;
}

bool readMapList(const ZEKSDK_TVWALL_MAP_LIST& list, std::vector<SimPlatformTask>* tasks,
                 std::vector<SimProject>* projects)
{
    if (!counted(list.pItems, list.nWallCount, kMaxListTasks) ||
        !counted(list.pProjects, list.nProjectCount, kMaxProjects))
        return false;
    // nWallCount counts the entries of pItems, and each becomes one task. Tasks read before a bad
    // entry stay in the caller's vector, so the result is usable only when true is returned.
    for (uint32_t i = 0; i < list.nWallCount; ++i) {
        SimPlatformTask t;
        if (!readTask(list.pItems[i], &t))
            return false;
        tasks->push_back(std::move(t));
    }
    for (uint32_t i = 0; i < list.nProjectCount; ++i) {
        const ZEKSDK_TVWALL_PROJECT_INFO& p = list.pProjects[i];
        // Checked per project, before its steps are read; the count is signed, so a negative one
        // is refused here.
        if (!counted(p.pSteps, p.iTaskNum, kMaxSteps))
            return false;
        SimProject project;
        project.name = readFixed(p.szName);
        project.flag = p.nFlag;
        for (int32_t k = 0; k < p.iTaskNum; ++k)
            project.steps.push_back({p.pSteps[k].nTaskId, p.pSteps[k].nStayTime});
        projects->push_back(std::move(project));
    }
    return true;
}

// Fills the fields of item and hangs the arrays below it. The item must be zeroed beforehand, and
// this object has to outlive every use of it.
TaskArrays::TaskArrays(const SimPlatformTask& task, ZEKSDK_TVWALL_MAP_ITEM* item)
{
    item->nTvWallId = task.wallId;
    item->nTaskId = task.id;
    copyFixed(item->szName, task.name);
    const std::size_t n = task.screens.size();
    // The outer vectors get their final size before references to their elements are taken.
    // Growing them inside the loop could move the elements and leave r, windows and arrays
    // dangling.
    m_screens.resize(n);
    m_windows.resize(n);
    m_windowArrays.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const SimTaskScreen& s = task.screens[i];
        ZEKSDK_TVWALL_SCREEN_INFO& r = m_screens[i];
        zero(&r);
        r.nScreenId = s.screenId;
        // The number of windows is written to two fields, here and in uiTotal below, and they must
        // stay equal.
        r.nWindowCount = static_cast<int32_t>(s.windows.size());
        r.nMode = 2;
        r.uiTotal = static_cast<uint32_t>(s.windows.size());
        copyFixed(r.szScreenCode, s.code);
        r.nOutputId = s.outputId;
        r.nMode2 = 2;
        r.fX = s.rect.x;
        r.fY = s.rect.y;
        r.fWidth = s.rect.width;
        r.fHeight = s.rect.height;
        copyFixed(r.szName, s.name);
        auto& windows = m_windows[i];
        auto& arrays = m_windowArrays[i];
        windows.resize(s.windows.size());
        arrays.resize(s.windows.size());
        for (std::size_t k = 0; k < s.windows.size(); ++k) {
            const SimPlatformWindow& w = s.windows[k];
            ZEKSDK_TVWALL_WND_INFO& wr = windows[k];
            zero(&wr);
            fillWindowHead(&wr, w);
            wr.nMode = 2;
            // Storage for window k: windows[k] is the record the caller sees, and a holds the
            // arrays it points to.
            Window& a = arrays[k];
            a.sources = sourceRecords(w.sources);
            wr.uiVideoSourceNum = static_cast<uint32_t>(a.sources.size());
            // Taken after the vector has reached its place in a, which is not resized again.
            wr.pVideoSources = dataOrNull(a.sources);
            // Sized together, so that subSources[j] holds the sources of subWindows[j] and sr
            // stays valid through the loop.
            a.subWindows.resize(w.subWindows.size());
            a.subSources.resize(w.subWindows.size());
            for (std::size_t j = 0; j < w.subWindows.size(); ++j) {
                ZEKSDK_TVWALL_SUBWND_INFO& sr = a.subWindows[j];
                zero(&sr);
                fillWindowHead(&sr, w.subWindows[j]);
                a.subSources[j] = sourceRecords(w.subWindows[j].sources);
                sr.uiVideoSourceNum = static_cast<uint32_t>(a.subSources[j].size());
                sr.pVideoSources = dataOrNull(a.subSources[j]);
            }
            wr.iSubWinNum = static_cast<int32_t>(a.subWindows.size());
            wr.pSubWindows = dataOrNull(a.subWindows);
        }
        // Set once the windows are complete. A screen without windows gets a null pointer and a
        // count of 0.
        r.pWindows = dataOrNull(windows);
    }
    item->nScreenCount = static_cast<uint32_t>(n);
    item->pScreens = dataOrNull(m_screens);
    m_extras.resize(task.extras.size());
    for (std::size_t i = 0; i < task.extras.size(); ++i)
        std::memcpy(m_extras[i].data, task.extras[i].data(), sizeof m_extras[i].data);
    item->nExtraCount = static_cast<uint32_t>(m_extras.size());
    item->pExtras = dataOrNull(m_extras);
}

TaskRecord::TaskRecord(const SimPlatformTask& task)
{
    // Has to come before the arrays are built: TaskArrays writes into item, and clearing it
    // afterwards would wipe the counts and pointers.
    zero(&item);
    m_arrays.reset(new TaskArrays(task, &item));
}

// Builds the items first, then the projects, and sets the list's own pointers last. A file with
// two tasks and no projects gives nWallCount 2, nProjectCount 0 and a null pProjects.
MapListRecord::MapListRecord(const SimProjectFile& file)
{
    zero(&list);
    // Sized once, because TaskArrays fills the items in place and the list points at this array.
    m_items.resize(file.tasks.size());
    for (std::size_t i = 0; i < file.tasks.size(); ++i) {
        zero(&m_items[i]);
        // One owner per item, held by pointer because TaskArrays cannot be copied; m_taskArrays
        // may therefore grow as it goes.
        m_taskArrays.emplace_back(new TaskArrays(file.tasks[i], &m_items[i]));
    }
    m_projects.resize(file.projects.size());
    // Runs parallel to m_projects: m_steps[i] holds the steps that project i points to.
    m_steps.resize(file.projects.size());
    for (std::size_t i = 0; i < file.projects.size(); ++i) {
        const SimProject& p = file.projects[i];
        ZEKSDK_TVWALL_PROJECT_INFO& r = m_projects[i];
        zero(&r);
        copyFixed(r.szName, p.name);
        r.nFlag = p.flag;
        m_steps[i].resize(p.steps.size());
        for (std::size_t k = 0; k < p.steps.size(); ++k) {
            zero(&m_steps[i][k]);
            m_steps[i][k].nTaskId = p.steps[k].taskId;
            m_steps[i][k].nStayTime = p.steps[k].staySeconds;
        }
        // Despite its name, iTaskNum is the number of steps, the same count that readMapList
        // checks on the way in.
        r.iTaskNum = static_cast<int32_t>(p.steps.size());
        r.pSteps = dataOrNull(m_steps[i]);
    }
    list.nWallCount = static_cast<uint32_t>(m_items.size());
    list.pItems = dataOrNull(m_items);
    list.nProjectCount = static_cast<uint32_t>(m_projects.size());
    list.pProjects = dataOrNull(m_projects);
}

} // namespace zek
