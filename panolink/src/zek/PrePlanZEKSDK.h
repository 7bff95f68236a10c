#pragma once

// The pre-plan back end for video platforms (device classes 11 and 12). A
// pre-plan there is a wall task the platform stores (plan type 1, control id
// = the task id in decimal); a pre-plan tour is the wall's project file,
// which the platform runs once it is mapped onto the wall. Every request reads
// the platform again; only what windows were last given (which the platform
// cannot report) is shared with the wall back end.

#include "../FailedAnswer.h"
#include "../PrePlanBackEnd.h"
#include "../TaskPoster.h"
#include "ZekRecords.h"
#include "ZekWindowSources.h"

#include <foundation/SvrBusContext.h>

#include <memory>
#include <vector>

namespace Panolink {

class CPrePlanZEKSDK : public CPrePlanBackEnd {
public:
    CPrePlanZEKSDK(const SvrBusContext& context, std::shared_ptr<CZekWindowSources> pSources);
    // Drops the tasks not yet started and waits for the running ones.
    ~CPrePlanZEKSDK() override;

    int getPrePlanBasicInfos(long deviceId, int tvWallId) override;
    int getPrePlanDetails(long deviceId, int tvWallId) override;
    int getPrePlanDetailsWithCombine(long deviceId, int tvWallId) override;
    int loadPrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                    PrePlanInfo_t plan, unsigned requestId) override;
    int getCurrentPrePlan(long deviceId, int tvWallId, int unused) override;
    int savePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName, const std::string& ctrlId,
                    PrePlanInfo_t plan, unsigned requestId) override;
    int savePrePlanEx(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                      PrePlanInfo_t plan) override;
    int replacePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                       PrePlanInfo_t plan, unsigned requestId) override;
    int deletePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId) override;
    int deleteAllPrePlan(int planType, long deviceId, int tvWallId, std::vector<std::string> planNames,
                         std::vector<std::string> ctrlIds, unsigned requestId) override;
    int modifyPrePlanName(int planType, long deviceId, int tvWallId, const char* oldName, const char* newName,
                          const char* ctrlId) override;
    int modefyPrePlanCtrID(int planType, long deviceId, int tvWallId, const char* planName, const char* oldCtrlId,
                           const char* newCtrlId) override;
    // Platforms keep no combined plans: the request is answered as failed.
    int addCombinePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                          const std::string& ctrlId, const std::string& videoPlanName,
                          const std::string& additionalPlanName, unsigned requestId) override;
    int syncGetPrePlanBasicInfos(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans) override;
    int syncLoadPrePlan(long deviceId, int tvWallId, const char* planName, int taskId) override;
    // The lanes are shared by the back ends of one pool: this gives up a
    // request of either.
    int giveUpRequest(long deviceId, int tvWallId, unsigned requestId) override;

    // Tours through the wall's project file.
    int getPrePlanTour(long deviceId, int tvWallId) override;
    int getPrePlanTourStatus(long deviceId, int tvWallId) override;
    int startPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour) override;
    int stopPrePlanTour(long deviceId, int tvWallId) override;

    // The plan a task describes. With current scenes, every task screen must
    // match one of them by screen id (its key and split mode are taken);
    // 0, or -1 when the task has no screens or a screen has no match.
    static int taskToPrePlan(const ZEKSDK_TVWALL_MAP_ITEM& task, const std::vector<TVWallScene_t>* currentScenes,
                             PrePlanInfo_t* plan);

private:
    template <typename E>
    using Answered = AnswerAndNotice<E, IPrePlan::GetTvWallUpdateStatus>;

    // The wall's tasks as list entries: 0, the SDK's error, or -1 without memory.
    static int listTasks(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans, bool print);
    static int readTaskPlans(long deviceId, int tvWallId, std::vector<PrePlanInfo_t>* plans);
    // A task read into received: the SDK's result.
    static int readTask(long deviceId, int tvWallId, int taskId, CZekReceived* received);
    // Stores the plan as the wall's task taskId; true when the platform took it.
    static bool prePlanToTask(long deviceId, int tvWallId, const std::string& planName, int taskId,
                              const PrePlanInfo_t& plan);
    static int storeTask(long deviceId, const ZEKSDK_TVWALL_MAP_ITEM& task);
    // The task list holds taskId: 1, 0, or -1 when the list cannot be read.
    static int taskExists(long deviceId, int tvWallId, int taskId);
    // Saves and replaces: the answer, then the wall's update status (false).
    template <typename E>
    int PostSave(int planType, long deviceId, int tvWallId, const std::string& planName, const std::string& ctrlId,
                 const PrePlanInfo_t& plan, unsigned requestId);
    static IPrePlan::GetTvWallUpdateStatus UpdateStatus(long deviceId, int tvWallId);

    // Tours.
    static std::string projectFileName(int tvWallId);
    // The project file read into received: the SDK's result, -1 without memory.
    static int readProjectFile(long deviceId, int tvWallId, CZekReceived* received);
    static int clearProjectFile(long deviceId, int tvWallId);
    static int stopProjectOnWall(long deviceId, int tvWallId);

    const std::shared_ptr<CZekWindowSources> m_pSources;
    CTaskPoster m_tasks; // its end waits for the running tasks
};

} // namespace Panolink
