#pragma once
// The wall records of the platform SDK both ways: what a caller's records
// hold, read with their counts checked, and the records a callback receives,
// built with the arrays they point to.

#include "ZekState.h"

#include <simworld/PlatformWallOps.h>

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

namespace zek {

using velmora::sim::PlatWallStatus;
using velmora::sim::SimPlatformEdit;
using velmora::sim::SimPlatformSource;
using velmora::sim::SimPlatformTask;
using velmora::sim::SimPlatformWindow;
using velmora::sim::SimProject;
using velmora::sim::SimProjectFile;
using velmora::sim::SimRectF;

int wallError(PlatWallStatus status);

// Runs edit(SimPlatformEdit&) -> PlatWallStatus on the session's platform
// under the world's lock; the SDK's result.
template <typename Edit>
int editWalls(int handle, Edit&& edit)
{
    using E = std::remove_reference_t<Edit>;
    PlatWallStatus result = PlatWallStatus::Ok;
    const SimStatus st = World::instance().editPlatform(
        handle, [](SimPlatformEdit& e, void* ctx) { return (*static_cast<E*>(ctx))(e); }, &edit, &result);
    return st != SimStatus::Ok ? errorOf(st, 0) : wallError(result);
}

// A record the SDK fills: present and no shorter than its type.
template <typename Record>
int checkOut(const Record* record, int length)
{
    if (!record)
        return ZEKSDK_ERR_INVALID_PARAM;
    return length < static_cast<int>(sizeof(Record)) ? ZEKSDK_ERR_BUFFER_SIZE : ZEKSDK_OK;
}

// Copies of the session's walls, every one or one by id (ZEKSDK_ERR_NO_WALL).
int copyWalls(int handle, std::vector<velmora::sim::SimPlatformWall>* walls);
int copyWall(int handle, int wallId, velmora::sim::SimPlatformWall* wall);

SimPlatformSource sourceOf(const ZEKSDK_TVWALL_VIDEO_SOURCE_INFO& record);
void fillSource(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* record, const SimPlatformSource& source);
SimRectF rectOf(float x, float y, float width, float height);

// A task (or map item) the caller built; false when a count is out of range
// or an array it counts is missing.
bool readTask(const ZEKSDK_TVWALL_MAP_ITEM& item, SimPlatformTask* out);
// The tasks and projects of a list the caller built; false as above.
bool readMapList(const ZEKSDK_TVWALL_MAP_LIST& list, std::vector<SimPlatformTask>* tasks,
                 std::vector<SimProject>* projects);

// The arrays one task record points to; the record itself is the caller's.
class TaskArrays {
public:
    TaskArrays(const SimPlatformTask& task, ZEKSDK_TVWALL_MAP_ITEM* item);
    TaskArrays(const TaskArrays&) = delete;
    TaskArrays& operator=(const TaskArrays&) = delete;

private:
    struct Window {
        std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO> sources;
        std::vector<ZEKSDK_TVWALL_SUBWND_INFO> subWindows;
        std::vector<std::vector<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>> subSources;
    };
    std::vector<ZEKSDK_TVWALL_SCREEN_INFO> m_screens;
    std::vector<std::vector<ZEKSDK_TVWALL_WND_INFO>> m_windows;
    std::vector<std::vector<Window>> m_windowArrays;
    std::vector<ZEKSDK_TVWALL_TASK_EXTRA> m_extras;
};

// A task as ZEKSDK_DATA_TASK hands it over.
class TaskRecord {
public:
    explicit TaskRecord(const SimPlatformTask& task);
    ZEKSDK_TVWALL_MAP_ITEM item;

private:
    std::unique_ptr<TaskArrays> m_arrays;
};

// A project file as ZEKSDK_DATA_MAP_LIST hands it over.
class MapListRecord {
public:
    explicit MapListRecord(const SimProjectFile& file);
    MapListRecord(const MapListRecord&) = delete;
    MapListRecord& operator=(const MapListRecord&) = delete;
    ZEKSDK_TVWALL_MAP_LIST list;

private:
    std::vector<ZEKSDK_TVWALL_MAP_ITEM> m_items;
    std::vector<std::unique_ptr<TaskArrays>> m_taskArrays;
    std::vector<ZEKSDK_TVWALL_PROJECT_INFO> m_projects;
    std::vector<std::vector<ZEKSDK_TVWALL_PROJECT_TASK_INFO>> m_steps;
};

} // namespace zek
