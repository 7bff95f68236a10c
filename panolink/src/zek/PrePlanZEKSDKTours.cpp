// Pre-plan tours of a video platform: the wall's project file "tvwallProj_<wall>.xml"
// holds one project whose steps show the wall's tasks in turn; mapping the
// file onto the wall starts it, mapping an empty copy of its first task's
// screens stops it.
#include "PrePlanZEKSDK.h"

#include <toolgrain/Util.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace Panolink {

namespace {

// Serves as the stem of the file name and as the name written into the project record by
// startPrePlanTour. Changing it leaves the files already stored on platforms out of reach of
// reading, clearing and stopping.
const char* const kProjectPrefix = "tvwallProj";

} // namespace

// Reading, clearing and saving all take the name from here, so they meet on the same file; wall 3
// gives "tvwallProj_3.xml".
std::string CPrePlanZEKSDK::projectFileName(int tvWallId)
{
    // The longest name, for an int of eleven characters, needs 27 bytes with its terminator, so
    // nothing is cut.
    char name[64];
    std::snprintf(name, sizeof name, "%s_%d.xml", kProjectPrefix, tvWallId);
    return name;
}

// OnZekData fills received while the SDK call runs, and callers read it as soon as the call
// returns. They construct it for ZEKSDK_DATA_MAP_LIST, the kind of data this file holds.
int CPrePlanZEKSDK::readProjectFile(long deviceId, int tvWallId, CZekReceived* received)
{
    return ZEKSDK_GetTVWallProjectFile(zekHandle(deviceId), projectFileName(tvWallId).c_str(), &OnZekData, received);
}

int CPrePlanZEKSDK::addCombinePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                                      const std::string& ctrlId, const std::string& videoPlanName,
                                      const std::string& additionalPlanName, unsigned requestId)
{
    // The refusal travels as an event that repeats the request's names and ids, so the asker can
    // match it. The 0 returned below only says that an answer is on its way.
    auto failure = FailedAnswer<IPrePlan::AddCombinePrePlanEvent>(Asked::Wall(deviceId, tvWallId, requestId), 0);
    failure.planName = planName;
    failure.videoPlanName = videoPlanName;
    failure.additionalPlanName = additionalPlanName;
    failure.ctrlId = ctrlId;
    failure.planType = planType;
    AnswerUnserved(m_tasks, failure);
    return 0;
}

// Joins two parts of the project file: the stored wall items give the task names, the steps of the
// project give the order and the stay time.
int CPrePlanZEKSDK::getPrePlanTour(long deviceId, int tvWallId)
{
    return m_tasks.Post(
        this,
        [](CPrePlanZEKSDK*, long deviceId, int tvWallId) {
            // Success is set before the read, so a wall without a readable project file is
            // answered as one with a default tour, not as an error.
            IPrePlan::GetPrePlanTourEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.success = true;
            CZekReceived received(ZEKSDK_DATA_MAP_LIST);
            if (readProjectFile(deviceId, tvWallId, &received) != ZEKSDK_OK)
                return event; // the default tour
            const ZEKSDK_TVWALL_MAP_LIST& file = received.list;
            // Steps name tasks of this wall only.
            std::map<int, std::string> names;
            // A plan shown twice in a tour is stored as two items with one task id. emplace keeps
            // the first name, and both steps still find it.
            for (uint32_t i = 0; i < file.nWallCount; ++i)
                if (file.pItems[i].nTvWallId == tvWallId)
                    names.emplace(file.pItems[i].nTaskId, UTIL::CUtil::utf8ToLocal(fieldText(file.pItems[i].szName)));
            if (file.nProjectCount == 0)
                return event;
            // Only the first project is read; startPrePlanTour writes exactly one.
            const ZEKSDK_TVWALL_PROJECT_INFO& project = file.pProjects[0];
            for (int32_t i = 0; i < project.iTaskNum; ++i) {
                // With items 4 and 7 on this wall and steps 4, 9, 7, the tour gets the ids "4" and
                // "7"; step 9 has no name here and is passed over.
                auto it = names.find(project.pSteps[i].nTaskId);
                if (it == names.end())
                    continue;
                // A tour has a single interval, so the last matched step decides it.
                // startPrePlanTour gives each step the same stay time, so its own files read back
                // unchanged.
                event.tour.interval = project.pSteps[i].nStayTime;
                event.tour.planIds.push_back(std::to_string(it->first));
                event.tour.planNames.push_back(it->second);
            }
            return event;
        },
        deviceId, tvWallId);
}

int CPrePlanZEKSDK::getPrePlanTourStatus(long deviceId, int tvWallId)
{
    // The platform runs a tour by itself and does not report it.
    return m_tasks.Post(
        this,
        [](CPrePlanZEKSDK*, long deviceId, int tvWallId) {
            IPrePlan::GetPrePlanTourStatusEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            // A fixed answer, made without asking the platform: touring false here does not tell
            // that no tour is running.
            event.touring = false;
            event.success = true;
            return event;
        },
        deviceId, tvWallId);
}

// Empties the file by writing a list with zero counts over it instead of deleting it. A file that
// is already empty is not written again, and one that cannot be read gives -1.
int CPrePlanZEKSDK::clearProjectFile(long deviceId, int tvWallId)
{
    CZekReceived received(ZEKSDK_DATA_MAP_LIST);
    int result = readProjectFile(deviceId, tvWallId, &received);
    if (result == ZEKSDK_OK && received.list.nWallCount > 0) {
        const ZEKSDK_TVWALL_MAP_LIST empty{};
        result = ZEKSDK_SaveTVWallProjectFile(zekHandle(deviceId), projectFileName(tvWallId).c_str(), &empty);
    }
    return result == ZEKSDK_OK ? 0 : -1;
}

int CPrePlanZEKSDK::startPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour)
{
    // Done at once on the calling thread, ahead of the queued task: the wall back end asks for
    // this mark through TakeRemade and then treats the windows it remembers on the wall as
    // unknown.
    m_pSources->Forget(deviceId);
    m_pSources->Remade(deviceId, tvWallId);
    if (!tour)
        return 0; // no tour to start: nothing is scheduled, the wall's file is kept
    return m_tasks.Post(
        this,
        [](CPrePlanZEKSDK*, long deviceId, int tvWallId,
           const PrePlanTour_t& tour) -> std::optional<IPrePlan::StartPrePlanTourEvent> {
            clearProjectFile(deviceId, tvWallId);
            // The steps: every plan with a task number of its own.
            std::vector<int> taskIds;
            bool skipped = false;
            // Names and ids are paired by index. With names A, B, C and ids "4", "7", the steps
            // are 4 and 7 and C sets skipped: the tour still starts with two steps, but the answer
            // reports failure.
            for (std::size_t i = 0; i < tour.planNames.size(); ++i) {
                int taskId = 0;
                if (i < tour.planIds.size() && parseTaskId(tour.planIds[i], &taskId))
                    taskIds.push_back(taskId);
                else
                    skipped = true;
            }
            const int n = static_cast<int>(std::min<std::size_t>(taskIds.size(), kZekMaxTasks));
            CZekArena arena;
            ZEKSDK_TVWALL_MAP_LIST head{};
            head.pItems = arena.Array<ZEKSDK_TVWALL_MAP_ITEM>(n, nullptr);
            head.pProjects = arena.Array<ZEKSDK_TVWALL_PROJECT_INFO>(1, nullptr);
            ZEKSDK_TVWALL_PROJECT_TASK_INFO* steps = arena.Array<ZEKSDK_TVWALL_PROJECT_TASK_INFO>(n, nullptr);
            // With no steps the two step-sized arrays may be null, as no loop touches them; the
            // project record is needed in either case. The counts are filled in only after this
            // check, so the list never claims entries it has no memory for.
            if ((n > 0 && (!head.pItems || !steps)) || !head.pProjects)
                return std::nullopt;
            head.nWallCount = static_cast<uint32_t>(n);
            head.nProjectCount = 1;
            ZEKSDK_TVWALL_PROJECT_INFO& project = head.pProjects[0];
            UTIL::CUtil::memcpy_x(project.szName, kProjectPrefix);
            project.nFlag = 1;
            project.iTaskNum = n;
            project.pSteps = steps;
            std::vector<TVWallScene_t> scenes;
            for (int i = 0; i < n; ++i) {
                CZekReceived received(ZEKSDK_DATA_TASK);
                if (readTask(deviceId, tvWallId, taskIds[i], &received) == ZEKSDK_OK) {
                    // The copy takes its memory from the arena because received ends with each
                    // pass, while head is sent after the loop.
                    copyTask(&head.pItems[i], received.task, arena);
                    PrePlanInfo_t plan;
                    taskToPrePlan(head.pItems[i], nullptr, &plan);
                    // Each pass replaces the scenes, so the last task read supplies them. They
                    // serve only to find the wall key for the mapping below.
                    scenes = plan.scenes;
                }
                steps[i].nTaskId = taskIds[i];
                steps[i].nStayTime = tour.interval;
            }
            // The file is stored before it is mapped, and the same list is used for both. The
            // stored copy is what getPrePlanTour and stopProjectOnWall read later.
            int result = ZEKSDK_SaveTVWallProjectFile(zekHandle(deviceId), projectFileName(tvWallId).c_str(), &head);
            if (result == ZEKSDK_OK && !scenes.empty()) {
                WallKey key;
                // The mapping is addressed by the wall id and screen code inside the first scene's
                // key. A key that cannot be decoded turns the answer into a failure although the
                // file is already stored.
                if (decodeWallKey(scenes.front().compositeId, &key)) {
                    const ZEKSDK_TVWALL_OPERATION op = mapOperation(key.tvWallId, key.screenCode);
                    result = ZEKSDK_MapToTVWallEx(zekHandle(deviceId), &op, &head);
                } else {
                    result = -1;
                }
            }
            IPrePlan::StartPrePlanTourEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.success = result == ZEKSDK_OK && !skipped;
            return event;
        },
        deviceId, tvWallId, tour);
}

// Replaces the running project by mapping one item with the first task's screens and no windows.
// The project file is only read, so getPrePlanTour still finds the tour after a stop.
int CPrePlanZEKSDK::stopProjectOnWall(long deviceId, int tvWallId)
{
    CZekReceived received(ZEKSDK_DATA_MAP_LIST);
    int result = readProjectFile(deviceId, tvWallId, &received);
    if (result != ZEKSDK_OK)
        return -1;
    if (received.list.nWallCount == 0)
        return 0; // nothing was on the wall
    const ZEKSDK_TVWALL_MAP_ITEM& first = received.list.pItems[0];
    // Without a screen there would be no screen code to address the operation with, and
    // pScreens[0] below would not exist.
    const int screens = screenCount(first);
    if (screens == 0)
        return -1;
    // Holds the memory the list points to, so it has to live until the mapping call has returned.
    CZekArena arena;
    ZEKSDK_TVWALL_MAP_LIST list;
    ZEKSDK_TVWALL_MAP_ITEM* item = singleItemList(&list, arena, tvWallId, -1, screens);
    if (!item)
        return -1;
    UTIL::CUtil::memcpy_x(item->szName, "StopPlanTour");
    for (int i = 0; i < screens; ++i)
        item->pScreens[i] = screenWithoutWindows(first.pScreens[i]); // the screens as they are
    const ZEKSDK_TVWALL_OPERATION op = mapOperation(tvWallId, fieldText(first.pScreens[0].szScreenCode));
    result = ZEKSDK_MapToTVWallEx(zekHandle(deviceId), &op, &list);
    return result == ZEKSDK_OK ? 0 : -1;
}

int CPrePlanZEKSDK::stopPrePlanTour(long deviceId, int tvWallId)
{
    // Stopping blanks the wall's screens behind the wall back end, so the windows remembered there
    // have to be given up just as at a start.
    m_pSources->Forget(deviceId);
    m_pSources->Remade(deviceId, tvWallId);
    return m_tasks.Post(
        this,
        [](CPrePlanZEKSDK*, long deviceId, int tvWallId) {
            IPrePlan::StopPrePlanTourEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.success = stopProjectOnWall(deviceId, tvWallId) == 0;
            return event;
        },
        deviceId, tvWallId);
}

} // namespace Panolink
