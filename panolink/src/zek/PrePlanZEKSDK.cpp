// Pre-plans of a video platform: the wall's stored tasks listed, read,
// loaded, saved, renamed, renumbered and deleted. A control id that is no
// task number is refused before anything reaches the platform.
#include "PrePlanZEKSDK.h"

#include <foundation/Log.h>
#include <toolgrain/Util.h>

#include <algorithm>
#include <cstring>

namespace Panolink {

namespace {

// The plan type written into each plan that taskToPrePlan builds.
const int kVideoPlan = 1;

// The scene among the current ones that shows the same platform screen.
const TVWallScene_t* sceneOfScreen(const std::vector<TVWallScene_t>& scenes, int screenId)
{
    // A composite id that does not decode is passed over. The first match wins, and null means
    // that no current scene shows the screen.
    for (const auto& scene : scenes) {
        WallKey key;
        if (decodeWallKey(scene.compositeId, &key) && key.screenId == screenId)
            return &scene;
    }
    return nullptr;
}

// Converts a platform window into the plan's form: its place is converted from percent and its
// video sources become the tour entries, in the same order.
WindowInfo_t windowOf(const ZEKSDK_TVWALL_WND_INFO& w)
{
    WindowInfo_t info;
    info.windowId = w.nWindowId;
    info.zOrder = w.nZOrder;
    info.rect = fromPercent(w.fX, w.fY, w.fWidth, w.fHeight);
    for (int i = 0; i < sourceCount(w); ++i)
        info.tourEntries.push_back(tourSourceOf(w.pVideoSources[i]));
    // The first tour entry doubles as the window's single source. A window without sources keeps
    // the source it was constructed with.
    if (!info.tourEntries.empty()) {
        info.source.enabled = true;
        info.source.platform = info.tourEntries.front();
    }
    return info;
}

// One screen of a task from a plan's screen and scene (or none: no windows).
bool fillTaskScreen(ZEKSDK_TVWALL_SCREEN_INFO* record, const TVWallScreen_t& screen, const TVWallScene_t* scene,
                    CZekArena& arena)
{
    // With a scene, the scene's id names the target and the screen's own id is not looked at; the
    // screen's id counts only when no scene was paired with it.
    WallKey key;
    if (!decodeWallKey(scene ? scene->compositeId : screen.compositeId, &key))
        return false;
    fillScreenRecord(record, key);
    record->fX = screen.rectF.x;
    record->fY = screen.rectF.y;
    record->fWidth = screen.rectF.width;
    record->fHeight = screen.rectF.height;
    UTIL::CUtil::memcpy_x(record->szName, UTIL::CUtil::localToUtf8(screen.name));
    // Windows beyond kZekMaxWindows are left out without an error. Without a scene n is 0, so
    // scene is not dereferenced in the loop below.
    const int n = scene ? static_cast<int>(std::min<std::size_t>(scene->windows.size(), kZekMaxWindows)) : 0;
    record->pWindows = arena.Array<ZEKSDK_TVWALL_WND_INFO>(
        n, "new(std::nothrow) ZEKSDK_TVWALL_WND_INFO[stuScreenInfo.uiTotal] failed\n");
    if (!record->pWindows)
        return true; // sent without its windows
    // Both counts are set only once the array exists, so they describe windows that are really
    // there.
    record->uiTotal = static_cast<uint32_t>(n);
    record->nWindowCount = n;
    for (int i = 0; i < n; ++i) {
        const WindowInfo_t& w = scene->windows[i];
        ZEKSDK_TVWALL_WND_INFO& r = record->pWindows[i];
        fillWindowRecord(&r, w);
        // Tour entries beyond kZekMaxSources are dropped in the same way as surplus windows.
        const int sources = static_cast<int>(std::min<std::size_t>(w.tourEntries.size(), kZekMaxSources));
        r.pVideoSources = arena.Array<ZEKSDK_TVWALL_VIDEO_SOURCE_INFO>(
            sources, "new(std::nothrow) ZEKSDK_TVWALL_VIDEO_SOURCE_INFO[stuWindowInfo.uiVideoSourceNum] failed\n");
        // If the source array cannot be had, the window still goes out with its place and the loop
        // moves on to the next one.
        if (!r.pVideoSources)
            continue;
        r.uiVideoSourceNum = static_cast<uint32_t>(sources);
        for (int k = 0; k < sources; ++k)
            fillVideoSource(&r.pVideoSources[k], w.tourEntries[k]);
    }
    return true;
}

} // namespace

// The window sources are held by shared pointer: the recalls call Forget and Remade on them, and
// queued saves call TakeInto.
CPrePlanZEKSDK::CPrePlanZEKSDK(const SvrBusContext& context, std::shared_ptr<CZekWindowSources> pSources)
    : m_pSources(std::move(pSources)), m_tasks(context)
{
}

CPrePlanZEKSDK::~CPrePlanZEKSDK() = default;

// The notice that goes out beside the answer of a save or replace. Its update flag is false
// whether or not the task was stored.
IPrePlan::GetTvWallUpdateStatus CPrePlanZEKSDK::UpdateStatus(long deviceId, int tvWallId)
{
    IPrePlan::GetTvWallUpdateStatus status;
    status.deviceId = deviceId;
    status.tvWallId = tvWallId;
    status.update = false;
    return status;
}

// Fills a plan from a stored task, in two ways. Without currentScenes (the listing) the keys are
// built from the task's own ids and splitMode stays 0. With them (a recall) each screen takes the
// key and split mode of the wall's current scene. On -1 the plan may be partly filled.
int CPrePlanZEKSDK::taskToPrePlan(const ZEKSDK_TVWALL_MAP_ITEM& task, const std::vector<TVWallScene_t>* currentScenes,
                                  PrePlanInfo_t* plan)
{
    // Names are UTF-8 on the platform and in the local encoding inside plans; prePlanToTask
    // converts them back.
    const std::string name = UTIL::CUtil::utf8ToLocal(fieldText(task.szName));
    plan->planName = name;
    plan->ctrlId = std::to_string(task.nTaskId);
    plan->planType = kVideoPlan;
    plan->layout.tvWallId = task.nTvWallId;
    plan->layout.enabled = true;
    plan->layout.name = name;
    plan->layout.layoutValue1 = 1;
    plan->layout.layoutValue2 = 1;
    plan->layout.wallFlag = false;
    // Checked after the name, id and wall are filled in, because readTaskPlans ignores the result
    // and lists the plan with just those.
    const int screens = screenCount(task);
    if (screens == 0)
        return -1;
    float unitW = 0, unitH = 0;
    // Taken over all screens before the loop, since gridRect has to place each of them in the same
    // unit.
    smallestCell(task.pScreens, screens, &unitW, &unitH);
    for (int i = 0; i < screens; ++i) {
        const ZEKSDK_TVWALL_SCREEN_INFO& s = task.pScreens[i];
        // A key made from the task's own ids; in a recall it is replaced below by the current
        // scene's key.
        std::string key = encodeWallKey(1, task.nTvWallId, s.nScreenId, s.nOutputId, fieldText(s.szScreenCode));
        int splitMode = 0;
        if (currentScenes) {
            // One screen without a current scene, or with a split mode of 0, fails the whole
            // conversion, even when the screens before it matched.
            const TVWallScene_t* current = sceneOfScreen(*currentScenes, s.nScreenId);
            if (!current || current->splitMode == 0)
                return -1;
            key = current->compositeId;
            splitMode = current->splitMode;
        }
        TVWallScreen_t screen;
        screen.compositeId = key;
        screen.name = UTIL::CUtil::utf8ToLocal(fieldText(s.szName));
        screen.rect = gridRect(s.fX, s.fY, s.fWidth, s.fHeight, unitW, unitH);
        plan->layout.screens.push_back(screen);
        TVWallScene_t scene;
        scene.compositeId = key;
        // Set even when a split mode was taken over from the current scene: the windows keep the
        // rectangles stored in the task.
        scene.freeLayout = true;
        scene.splitMode = splitMode;
        for (int k = 0; k < windowCount(s); ++k)
            scene.windows.push_back(windowOf(s.pWindows[k]));
        plan->scenes.push_back(scene);
    }
    return 0;
}

// Builds the complete task in memory and sends it with one storeTask call at the end, so a false
// from any earlier step means that nothing was stored.
bool CPrePlanZEKSDK::prePlanToTask(long deviceId, int tvWallId, const std::string& planName, int taskId,
                                   const PrePlanInfo_t& plan)
{
    const std::vector<TVWallScreen_t>& screens = plan.layout.screens;
    if (screens.empty())
        return false;
    // Owns the screen, window and source arrays the task points to. It must stay alive until
    // storeTask has returned.
    CZekArena arena;
    ZEKSDK_TVWALL_MAP_ITEM task{};
    task.nTvWallId = tvWallId;
    task.nTaskId = taskId;
    UTIL::CUtil::memcpy_x(task.szName, UTIL::CUtil::localToUtf8(planName));
    // Screens beyond kZekMaxListEntries are left out, and the save can still succeed without them.
    const int n = static_cast<int>(std::min<std::size_t>(screens.size(), kZekMaxListEntries));
    task.pScreens = arena.Array<ZEKSDK_TVWALL_SCREEN_INFO>(n, nullptr);
    if (!task.pScreens)
        return false;
    task.nScreenCount = static_cast<uint32_t>(n);
    for (int i = 0; i < n; ++i) {
        // Screens are paired with scenes by position; one without a scene goes empty.
        const TVWallScene_t* scene = i < static_cast<int>(plan.scenes.size()) ? &plan.scenes[i] : nullptr;
        // False here means a composite id that does not decode. The whole task is then given up
        // rather than stored with a screen missing.
        if (!fillTaskScreen(&task.pScreens[i], screens[i], scene, arena))
            return false;
    }
    return storeTask(deviceId, task) == ZEKSDK_OK;
}

// Writes a whole task; save, replace, rename and renumber all end here. The nTaskId inside the
// record decides which stored task is written.
int CPrePlanZEKSDK::storeTask(long deviceId, const ZEKSDK_TVWALL_MAP_ITEM& task)
{
    return ZEKSDK_AddTVWallTaskEx(zekHandle(deviceId), &task);
}

// Passes received to the SDK as the user pointer of OnZekData. Callers use received->task as soon
// as this returns ZEKSDK_OK, so they count on the data having been delivered by then.
int CPrePlanZEKSDK::readTask(long deviceId, int tvWallId, int taskId, CZekReceived* received)
{
    return ZEKSDK_GetTVWallTaskInfo(zekHandle(deviceId), tvWallId, taskId, &OnZekData, received);
}

// Appends to plans without clearing it, so a caller's earlier entries stay. Returns the SDK's
// result, or -1 when the list buffer cannot be allocated; print also writes each task to the
// console.
int CPrePlanZEKSDK::listTasks(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans, bool print)
{
    std::unique_ptr<ZEKSDK_TVWALL_TASK_LIST> list = NewZeroed<ZEKSDK_TVWALL_TASK_LIST>();
    if (!list)
        return -1;
    const int result =
        ZEKSDK_GetTVWallTaskList(zekHandle(deviceId), tvWallId, list.get(), sizeof(ZEKSDK_TVWALL_TASK_LIST));
    if (result != ZEKSDK_OK)
        return result;
    // The count comes from the platform, so it is clamped to the task limit before it is used to
    // index stuTasks.
    const int count = clampCount(list->nCount, ZEKSDK_TVWALL_MAX_TASKS);
    for (int i = 0; i < count; ++i) {
        const ZEKSDK_TVWALL_TASK_ENTRY& entry = list->stuTasks[i];
        PrePlanBasicInfo_t plan;
        plan.tvWallId = entry.nTvWallId;
        plan.taskId = entry.nTaskId;
        plan.planName = UTIL::CUtil::utf8ToLocal(fieldText(entry.szName));
        if (print)
            Foundation::Console("====ZEKSDK TVwalltaskID %d; TaskName %s ==========\n", plan.taskId,
                                plan.planName.c_str());
        plans->push_back(plan);
    }
    return ZEKSDK_OK;
}

// Returns 1 when the id is listed, 0 when it is not and -1 when the list could not be read.
// Testing the result as a bool would take a failed listing for an existing task;
// modefyPrePlanCtrID compares with 0 and so refuses in both cases.
int CPrePlanZEKSDK::taskExists(long deviceId, int tvWallId, int taskId)
{
    std::vector<PrePlanBasicInfo_t> plans;
    if (listTasks(deviceId, tvWallId, &plans, false) != ZEKSDK_OK)
        return -1;
    return std::any_of(plans.begin(), plans.end(), [&](const PrePlanBasicInfo_t& p) { return p.taskId == taskId; }) ? 1
                                                                                                                    : 0;
}

// Lists the wall's tasks, then reads them one after the other: a wall with 5 tasks costs one list
// call and 5 reads, all inside the one queued request.
int CPrePlanZEKSDK::readTaskPlans(long deviceId, int tvWallId, std::vector<PrePlanInfo_t>* plans)
{
    std::vector<PrePlanBasicInfo_t> entries;
    const int result = listTasks(deviceId, tvWallId, &entries, false);
    if (result != ZEKSDK_OK)
        return result;
    for (const auto& entry : entries) {
        CZekReceived received(ZEKSDK_DATA_TASK);
        // A task that cannot be read is skipped and the result stays ZEKSDK_OK, so a successful
        // answer can hold fewer plans than the platform lists.
        if (readTask(deviceId, tvWallId, entry.taskId, &received) != ZEKSDK_OK)
            continue;
        PrePlanInfo_t plan;
        taskToPrePlan(received.task, nullptr, &plan); // a task without screens is listed all the same
        plans->push_back(plan);
    }
    return result;
}

// Shares the wall's plan lane with the detail listing, the deletes, the rename and the
// renumbering, so a list asked for after one of these is read in its turn.
int CPrePlanZEKSDK::getPrePlanBasicInfos(long deviceId, int tvWallId)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanZEKSDK*, long deviceId, int tvWallId) -> std::optional<IPrePlan::GetPrePlanBasicInfosEvent> {
            IPrePlan::GetPrePlanBasicInfosEvent event;
            event.deviceId = deviceId;
            // A failed listing gives no event instead of one with an empty list, which would look
            // like a wall without plans.
            if (listTasks(deviceId, tvWallId, &event.plans, true) != ZEKSDK_OK)
                return std::nullopt;
            return event;
        },
        deviceId, tvWallId);
}

int CPrePlanZEKSDK::getPrePlanDetails(long deviceId, int tvWallId)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanZEKSDK*, long deviceId, int tvWallId) {
            IPrePlan::GetPrePlanDetailsEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            // Unlike the basic list, a failure is answered here, with success false.
            event.success = readTaskPlans(deviceId, tvWallId, &event.plans) == ZEKSDK_OK;
            return event;
        },
        deviceId, tvWallId);
}

int CPrePlanZEKSDK::getPrePlanDetailsWithCombine(long deviceId, int tvWallId)
{
    // Platforms have no combined plans.
    return getPrePlanDetails(deviceId, tvWallId);
}

int CPrePlanZEKSDK::giveUpRequest(long deviceId, int tvWallId, unsigned requestId)
{
    // The result below is 0 whether or not a request with this id was still waiting.
    m_tasks.GiveUp(PlanLane(deviceId, tvWallId), requestId);
    return 0;
}

// Asks the platform on the calling thread and outside the plan lane, so it blocks the caller and
// is not ordered against queued saves or deletes.
int CPrePlanZEKSDK::syncGetPrePlanBasicInfos(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans)
{
    if (!plans)
        return -1;
    return listTasks(deviceId, tvWallId, plans, false);
}

// Recalls a plan by reading its stored task and handing the scenes back in the event. Unlike
// syncLoadPrePlan, the task sends no map operation to the wall.
int CPrePlanZEKSDK::loadPrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                                PrePlanInfo_t plan, unsigned requestId)
{
    // Both run during the call itself, before the recall is queued, whereas a save's TakeInto runs
    // later inside its task.
    m_pSources->Forget(deviceId);
    m_pSources->Remade(deviceId, tvWallId);
    // Of the plan only its scenes count: the wall's current ones. Its screens
    // order the recall after what was asked of them before.
    return m_tasks.PostRequest(
        PlanLanes(deviceId, tvWallId, plan.layout.screens), PlanAfterLanes(deviceId, plan.layout.screens),
        requestId, this,
        [](CPrePlanZEKSDK*, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& ctrlId, const std::vector<TVWallScene_t>& current, unsigned requestId) {
            // Filled in completely before the first check, so each early return below still
            // answers this requestId, with success false.
            IPrePlan::LoadPrePlansEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.planType = planType;
            event.requestId = requestId;
            event.success = false;
            int taskId = 0;
            if (!parseTaskId(ctrlId, &taskId))
                return event;
            CZekReceived received(ZEKSDK_DATA_TASK);
            if (readTask(deviceId, tvWallId, taskId, &received) != ZEKSDK_OK)
                return event;
            PrePlanInfo_t loaded;
            // The scenes are handed on only after a full conversion; those gathered before a
            // screen that failed are thrown away with loaded.
            if (taskToPrePlan(received.task, &current, &loaded) != 0)
                return event;
            event.scenes = loaded.scenes;
            event.success = true;
            return event;
        },
        planType, deviceId, tvWallId, planName, ctrlId, plan.scenes, requestId);
}

int CPrePlanZEKSDK::getCurrentPrePlan(long deviceId, int tvWallId, int unused)
{
    (void)unused;
    // Posted without a lane, so unlike the listings it does not wait its turn behind the wall's
    // other plan requests.
    return m_tasks.Post(
        this,
        [](CPrePlanZEKSDK*, long deviceId, int tvWallId) -> std::optional<IPrePlan::GetCurrentPrePlanEvent> {
            std::unique_ptr<ZEKSDK_TVWALL_CURRENT_TASK_LIST> list = NewZeroed<ZEKSDK_TVWALL_CURRENT_TASK_LIST>();
            if (!list)
                return std::nullopt;
            if (ZEKSDK_GetCurrentTVWallTaskInfo(zekHandle(deviceId), list.get(),
                                                sizeof(ZEKSDK_TVWALL_CURRENT_TASK_LIST)) != ZEKSDK_OK)
                return std::nullopt;
            for (int i = 0; i < clampCount(list->nCount, ZEKSDK_TVWALL_MAX_WALLS); ++i) {
                const ZEKSDK_TVWALL_CURRENT_TASK& entry = list->stuWalls[i];
                // The list covers the device's walls; the first entry for the wanted one ends the
                // search.
                if (entry.nTvWallId != tvWallId)
                    continue;
                // A project is known by its name and a stored task by its id, so a project is
                // printed with planId -1 and a task with an empty project name.
                const bool project = entry.nKind == ZEKSDK_CURRENT_PROJECT;
                if (!project && entry.nTaskId == -1)
                    break; // the wall shows no stored task
                const std::string projectName =
                    project ? UTIL::CUtil::utf8ToLocal(fieldText(entry.szProjectName)) : std::string();
                Foundation::Console("type : %d  planId : %d  ProjName : %s \n", entry.nKind,
                                    project ? -1 : entry.nTaskId, projectName.c_str());
                break;
            }
            // Reached with or without a matching entry. Only a failed allocation or a failed SDK
            // call ends the task without an event.
            IPrePlan::GetCurrentPrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            return event;
        },
        deviceId, tvWallId);
}

// The common body of savePrePlan, savePrePlanEx and replacePrePlan, which differ in the event type
// E that answers them. The task is stored the same way for all three.
template <typename E>
int CPrePlanZEKSDK::PostSave(int planType, long deviceId, int tvWallId, const std::string& planName,
                             const std::string& ctrlId, const PrePlanInfo_t& plan, unsigned requestId)
{
    // After the window requests asked before, as on a decoder; the windows
    // they wrote are stored with what they were given, which the page may not
    // know yet.
    return m_tasks.PostRequest(
        PlanLanes(deviceId, tvWallId, plan.layout.screens), PlanAfterLanes(deviceId, plan.layout.screens),
        requestId, this,
        [](CPrePlanZEKSDK* self, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& ctrlId, PrePlanInfo_t plan, unsigned requestId) {
            Answered<E> out;
            E event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.ctrlId = ctrlId;
            event.planType = planType;
            event.requestId = requestId;
            int taskId = 0;
            // Has to run before prePlanToTask, which reads these scenes, and inside the task, when
            // the window requests queued ahead have had their turn. It changes the task's own copy
            // of the plan, which is why the lambda takes that by value.
            self->m_pSources->TakeInto(deviceId, &plan.scenes);
            event.success = parseTaskId(ctrlId, &taskId) && prePlanToTask(deviceId, tvWallId, planName, taskId, plan);
            out.answer = event;
            out.notice = UpdateStatus(deviceId, tvWallId);
            return out;
        },
        planType, deviceId, tvWallId, planName, ctrlId, plan, requestId);
}

int CPrePlanZEKSDK::savePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                                const std::string& ctrlId, PrePlanInfo_t plan, unsigned requestId)
{
    return PostSave<IPrePlan::SavePrePlanEvent>(planType, deviceId, tvWallId, planName, ctrlId, plan, requestId);
}

// This form has no request id, so its event carries 0. A null name or id becomes an empty string,
// because a std::string must not be built from a null pointer.
int CPrePlanZEKSDK::savePrePlanEx(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                                  PrePlanInfo_t plan)
{
    return PostSave<IPrePlan::SavePrePlanEvent>(planType, deviceId, tvWallId, planName ? planName : "",
                                                ctrlId ? ctrlId : "", plan, 0);
}

int CPrePlanZEKSDK::replacePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                                   PrePlanInfo_t plan, unsigned requestId)
{
    // The platform stores a task over the one with the same id.
    return PostSave<IPrePlan::ReplacePrePlanEvent>(planType, deviceId, tvWallId, planName ? planName : "",
                                                   ctrlId ? ctrlId : "", plan, requestId);
}

int CPrePlanZEKSDK::deletePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanZEKSDK*, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& ctrlId) {
            IPrePlan::DeletePrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.planType = planType;
            int taskId = 0;
            // The && keeps the order: the delete call is reached only with a parsed task id, and
            // success needs both.
            event.success = parseTaskId(ctrlId, &taskId) &&
                            ZEKSDK_DeleteTVWallTask(zekHandle(deviceId), tvWallId, taskId) == ZEKSDK_OK;
            if (event.success)
                Foundation::Console("ZEKSDK_DeleteTVWallTask ==\n");
            return event;
        },
        planType, deviceId, tvWallId, planName, ctrlId);
}

int CPrePlanZEKSDK::deleteAllPrePlan(int planType, long deviceId, int tvWallId, std::vector<std::string> planNames,
                                     std::vector<std::string> ctrlIds, unsigned requestId)
{
    // Waits only in the wall's own plan lane; saves and recalls also name the lanes of their
    // screens, which a delete has no need of.
    return m_tasks.PostRequest(
        {PlanLane(deviceId, tvWallId)}, std::string(), requestId, this,
        [](CPrePlanZEKSDK*, int planType, long deviceId, int tvWallId, const std::vector<std::string>& names,
           const std::vector<std::string>& ctrlIds, unsigned requestId) {
            IPrePlan::DeleteAllPrePlanEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planType = planType;
            event.requestId = requestId;
            // Cleared by any plan that is not deleted, while the loop carries on with the rest.
            // With three names and two ids the third name has no id, so at most two names are
            // reported and allDeleted is false. An empty list leaves it true.
            event.allDeleted = true;
            for (std::size_t i = 0; i < names.size(); ++i) {
                // A name without a task number of its own is not deleted.
                int taskId = 0;
                if (i < ctrlIds.size() && parseTaskId(ctrlIds[i], &taskId) &&
                    ZEKSDK_DeleteTVWallTask(zekHandle(deviceId), tvWallId, taskId) == ZEKSDK_OK)
                    event.deletedNames.push_back(names[i]);
                else
                    event.allDeleted = false;
            }
            return event;
        },
        planType, deviceId, tvWallId, planNames, ctrlIds, requestId);
}

// Renames by reading the whole task, changing its name and storing it again under the same id. The
// task is found by ctrlId; oldName is only echoed in the event.
int CPrePlanZEKSDK::modifyPrePlanName(int planType, long deviceId, int tvWallId, const char* oldName,
                                      const char* newName, const char* ctrlId)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanZEKSDK*, int planType, long deviceId, int tvWallId, const std::string& oldName,
           const std::string& newName, const std::string& ctrlId) {
            IPrePlan::ModifyPrePlanNameEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.oldName = oldName;
            event.newName = newName;
            event.planType = planType;
            event.success = false;
            int taskId = 0;
            if (!parseTaskId(ctrlId, &taskId))
                return event;
            CZekReceived received(ZEKSDK_DATA_TASK);
            if (readTask(deviceId, tvWallId, taskId, &received) != ZEKSDK_OK)
                return event;
            // Overwrites the name inside the received record, so the screens and windows go back
            // as they were read. The record lives in received, which must last until storeTask
            // returns.
            UTIL::CUtil::memcpy_x(received.task.szName, UTIL::CUtil::localToUtf8(newName));
            event.success = storeTask(deviceId, received.task) == ZEKSDK_OK;
            return event;
        },
        planType, deviceId, tvWallId, oldName, newName, ctrlId);
}

// Renumbers a plan by storing it under the new id and deleting the old one. Going from 3 to 7:
// task 3 is read, 7 must be free, the record is stored as 7, then 3 is deleted.
int CPrePlanZEKSDK::modefyPrePlanCtrID(int planType, long deviceId, int tvWallId, const char* planName,
                                       const char* oldCtrlId, const char* newCtrlId)
{
    return m_tasks.PostInOrder(
        PlanLane(deviceId, tvWallId), this,
        [](CPrePlanZEKSDK*, int planType, long deviceId, int tvWallId, const std::string& planName,
           const std::string& oldCtrlId, const std::string& newCtrlId) {
            IPrePlan::ModefyPrePlanCtrIDEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.planName = planName;
            event.ctrlId = newCtrlId;
            event.planType = planType;
            event.success = false;
            int oldId = 0, newId = 0;
            if (!parseTaskId(oldCtrlId, &oldId) || !parseTaskId(newCtrlId, &newId))
                return event;
            CZekReceived received(ZEKSDK_DATA_TASK);
            if (readTask(deviceId, tvWallId, oldId, &received) != ZEKSDK_OK)
                return event;
            // Compared as numbers, not as text, and only after the read, so an unchanged id counts
            // as success only for a plan that can be read.
            if (newId == oldId) {
                event.success = true; // the plan has that id already: nothing moves
                return event;
            }
            // Another plan's id is not taken over: that plan would be lost.
            if (taskExists(deviceId, tvWallId, newId) != 0)
                return event;
            received.task.nTaskId = newId;
            // The store comes before the delete: if it fails, the plan is still there under its
            // old id.
            if (storeTask(deviceId, received.task) != ZEKSDK_OK)
                return event;
            // If this delete fails, the plan exists under both ids and the event reports success
            // false.
            event.success = ZEKSDK_DeleteTVWallTask(zekHandle(deviceId), tvWallId, oldId) == ZEKSDK_OK;
            return event;
        },
        planType, deviceId, tvWallId, planName, oldCtrlId, newCtrlId);
}

// Recalls a task on the calling thread: reads it, copies it into a map list with a single item and
// sends that to the wall. Any failure comes back as -1, without the SDK's own code.
int CPrePlanZEKSDK::syncLoadPrePlan(long deviceId, int tvWallId, const char* planName, int taskId)
{
    m_pSources->Forget(deviceId);
    m_pSources->Remade(deviceId, tvWallId);
    (void)planName; // the platform recalls by task id
    CZekReceived received(ZEKSDK_DATA_TASK);
    if (readTask(deviceId, tvWallId, taskId, &received) != ZEKSDK_OK)
        return -1;
    const ZEKSDK_TVWALL_MAP_ITEM& task = received.task;
    // Holds the arrays the list points to, so it has to outlive the map call at the end.
    CZekArena arena;
    ZEKSDK_TVWALL_MAP_LIST list;
    const int screens = screenCount(task);
    ZEKSDK_TVWALL_MAP_ITEM* item = singleItemList(&list, arena, task.nTvWallId, task.nTaskId, screens);
    if (!item)
        return -1;
    // Both names are fields of the same record type, so the bytes are copied without any change of
    // encoding.
    std::memcpy(item->szName, task.szName, sizeof item->szName);
    for (int i = 0; i < screens; ++i) {
        // Screens and windows as the task holds them, without sub-windows.
        const ZEKSDK_TVWALL_SCREEN_INFO& from = task.pScreens[i];
        ZEKSDK_TVWALL_SCREEN_INFO& s = item->pScreens[i];
        s = screenWithoutWindows(from);
        const int windows = windowCount(from);
        s.pWindows = arena.Array<ZEKSDK_TVWALL_WND_INFO>(windows, nullptr);
        // A screen whose window array cannot be allocated stays in the list, and the recall goes
        // on with the next screen.
        if (!s.pWindows)
            continue;
        s.uiTotal = static_cast<uint32_t>(windows);
        s.nWindowCount = windows;
        for (int k = 0; k < windows; ++k) {
            ZEKSDK_TVWALL_WND_INFO& w = s.pWindows[k];
            // A shallow copy: pVideoSources still points to the sources of the task that was read,
            // so received must live until the map call returns. The sub-window pointer and its
            // count are cleared together.
            w = from.pWindows[k];
            w.iSubWinNum = 0;
            w.pSubWindows = nullptr;
            w.uiVideoSourceNum = static_cast<uint32_t>(sourceCount(from.pWindows[k]));
        }
    }
    // The first screen's code is used for the whole operation; a task without screens gives an
    // empty one.
    const std::string code = screens > 0 ? fieldText(task.pScreens[0].szScreenCode) : std::string();
    const ZEKSDK_TVWALL_OPERATION op = mapOperation(task.nTvWallId, code);
    return ZEKSDK_MapToTVWallEx(zekHandle(deviceId), &op, &list) == ZEKSDK_OK ? 0 : -1;
}

} // namespace Panolink
