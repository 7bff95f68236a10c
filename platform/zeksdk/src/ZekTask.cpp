// Stored wall tasks, what each wall shows, and wall project files. Task and
// file contents reach the caller through its callback during the call, built
// outside the world's lock.
#include "ZekWallRecords.h"

#include <simworld/FixedText.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace zek;
using velmora::sim::copyFixed;
using velmora::sim::SimPlatformWall;
namespace walls = velmora::sim::platformwalls;

namespace {

// Counted in bytes without the terminator: a name of 255 bytes passes, one of 256 is refused.
constexpr std::size_t kMaxFileName = 255;

// The order of the tests matters: null and empty names are turned away before strlen reads the
// string, which must be NUL-terminated.
bool validFileName(const char* name)
{
    return name && *name && std::strlen(name) <= kMaxFileName;
}

} // namespace

ZEKSDK_API int ZEKSDK_GetTVWallTaskList(int nHandle, int nTvWallId, ZEKSDK_TVWALL_TASK_LIST* pList, int nLength)
{
    if (const int rc = beginCall("ZEKSDK_GetTVWallTaskList", nHandle))
        return rc;
    if (const int rc = checkOut(pList, nLength))
        return rc;
    // Works on a copy of the wall, so the lists below are filled without holding up other users of
    // the world.
    SimPlatformWall wall;
    const int rc = copyWall(nHandle, nTvWallId, &wall);
    if (rc != ZEKSDK_OK)
        return rc;
    // Flattened into a vector so that tasks can be indexed in step with stuTasks; the order is
    // that of the wall's own container.
    std::vector<SimPlatformTask> tasks;
    for (const auto& [id, t] : wall.tasks)
        tasks.push_back(t);
    // Cleared only once the wall has been found, so a failed call leaves the caller's record as it
    // was, and entries past nCount read as zero.
    std::memset(static_cast<void*>(pList), 0, sizeof *pList);
    // A longer list is cut without an error. nCount is the number of entries written, not the
    // number of tasks stored.
    const int n = std::min<int>(static_cast<int>(tasks.size()), ZEKSDK_TVWALL_MAX_TASKS);
    pList->nCount = n;
    for (int i = 0; i < n; ++i) {
        pList->stuTasks[i].nTvWallId = tasks[i].wallId;
        pList->stuTasks[i].nTaskId = tasks[i].id;
        copyFixed(pList->stuTasks[i].szName, tasks[i].name);
    }
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_GetTVWallTaskInfo(int nHandle, int nTvWallId, int nTaskId, ZEKSDK_DATA_CALLBACK pfnCallback,
                                        void* pUser)
{
    if (const int rc = beginCall("ZEKSDK_GetTVWallTaskInfo", nHandle))
        return rc;
    if (!pfnCallback)
        return ZEKSDK_ERR_INVALID_PARAM;
    SimPlatformWall wall;
    const int rc = copyWall(nHandle, nTvWallId, &wall);
    if (rc != ZEKSDK_OK)
        return rc;
    // Tasks are keyed by their id within one wall, so the wall has to be found first; a missing
    // wall and a missing task give different errors.
    auto it = wall.tasks.find(nTaskId);
    if (it == wall.tasks.end())
        return ZEKSDK_ERR_NO_TASK;
    // Owns the item and the arrays it points to. Both end with this call, so a callback that wants
    // to keep the data must copy it, nested arrays included.
    TaskRecord record(it->second);
    pfnCallback(ZEKSDK_DATA_TASK, &record.item, static_cast<int>(sizeof record.item), pUser);
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_GetCurrentTVWallTaskInfo(int nHandle, ZEKSDK_TVWALL_CURRENT_TASK_LIST* pList, int nLength)
{
    if (const int rc = beginCall("ZEKSDK_GetCurrentTVWallTaskInfo", nHandle))
        return rc;
    if (const int rc = checkOut(pList, nLength))
        return rc;
    std::vector<SimPlatformWall> all;
    const int rc = copyWalls(nHandle, &all);
    if (rc != ZEKSDK_OK)
        return rc;
    std::memset(static_cast<void*>(pList), 0, sizeof *pList);
    const int n = std::min<int>(static_cast<int>(all.size()), ZEKSDK_TVWALL_MAX_WALLS);
    pList->nCount = n;
    for (int i = 0; i < n; ++i) {
        ZEKSDK_TVWALL_CURRENT_TASK& r = pList->stuWalls[i];
        const auto& showing = all[i].showing;
        r.nTvWallId = all[i].id;
        r.nTaskId = showing.taskId;
        copyFixed(r.szTaskName, showing.taskName);
        copyFixed(r.szProjectName, showing.projectName);
        // The project flag alone decides the kind; the task id and both names are filled in either
        // way.
        r.nKind = showing.project ? ZEKSDK_CURRENT_PROJECT : ZEKSDK_CURRENT_TASK;
    }
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_AddTVWallTaskEx(int nHandle, const ZEKSDK_TVWALL_MAP_ITEM* pTask)
{
    if (const int rc = beginCall("ZEKSDK_AddTVWallTaskEx", nHandle))
        return rc;
    if (!pTask)
        return ZEKSDK_ERR_INVALID_PARAM;
    SimPlatformTask task;
    // Copies the caller's nested arrays into task before the world is locked. A bad count
    // therefore ends the call with nothing stored, and the edit below no longer touches the
    // caller's memory. The wall is the one named inside the record, as there is no separate
    // parameter for it.
    if (!readTask(*pTask, &task))
        return ZEKSDK_ERR_BAD_REQUEST;
    return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::storeTask(e, task); });
}

ZEKSDK_API int ZEKSDK_DeleteTVWallTask(int nHandle, int nTvWallId, int nTaskId)
{
    if (const int rc = beginCall("ZEKSDK_DeleteTVWallTask", nHandle))
        return rc;
    return editWalls(nHandle, [&](SimPlatformEdit& e) { return walls::deleteTask(e, nTvWallId, nTaskId); });
}

ZEKSDK_API int ZEKSDK_GetTVWallProjectFile(int nHandle, const char* pszFileName, ZEKSDK_DATA_CALLBACK pfnCallback,
                                           void* pUser)
{
    if (const int rc = beginCall("ZEKSDK_GetTVWallProjectFile", nHandle))
        return rc;
    if (!validFileName(pszFileName) || !pfnCallback)
        return ZEKSDK_ERR_INVALID_PARAM;
    const std::string name(pszFileName);
    SimProjectFile file;
    // A name that is not stored is no error: file stays empty, and the callback receives a list
    // with zero counts and null arrays. Looking it up with find rather than operator[] keeps a
    // read from creating an entry.
    const int rc = editWalls(nHandle, [&](SimPlatformEdit& e) {
        auto it = e.platform.projectFiles.find(name);
        if (it != e.platform.projectFiles.end())
            file = it->second;
        return PlatWallStatus::Ok;
    });
    if (rc != ZEKSDK_OK)
        return rc;
    MapListRecord record(file);
    pfnCallback(ZEKSDK_DATA_MAP_LIST, &record.list, static_cast<int>(sizeof record.list), pUser);
    return ZEKSDK_OK;
}

ZEKSDK_API int ZEKSDK_SaveTVWallProjectFile(int nHandle, const char* pszFileName, const ZEKSDK_TVWALL_MAP_LIST* pList)
{
    if (const int rc = beginCall("ZEKSDK_SaveTVWallProjectFile", nHandle))
        return rc;
    if (!validFileName(pszFileName) || !pList)
        return ZEKSDK_ERR_INVALID_PARAM;
    SimProjectFile file;
    // Read in full before the edit, so a refused list leaves a file already stored under this name
    // unchanged.
    if (!readMapList(*pList, &file.tasks, &file.projects))
        return ZEKSDK_ERR_BAD_REQUEST;
    const std::string name(pszFileName);
    return editWalls(nHandle, [&](SimPlatformEdit& e) {
        // Replaces the whole file of that name or creates it; tasks and projects are not merged
        // with earlier ones. The move leaves the local file empty, so this edit must run only
        // once.
        e.platform.projectFiles[name] = std::move(file);
        return PlatWallStatus::Ok;
    });
}
