#pragma once

// The pre-plan back end for devices of classes 1 to 10. A pre-plan is one of
// the decoder's stored wall layouts (a collection); a combined plan is an
// item of its "MonitorWallCollectionMap" configuration; a collection tour
// runs through the wall's "MonitorWallCollectionTour". Nothing is cached:
// every request reads the device again. Asynchronous operations post a task
// and return 0; the task answers with at most one event.
//
// Locks: m_touringMutex is held by a current-touring query through its device
// call and its publication; m_combineMutex serialises this back end's
// combined-plan additions, each of which reads, changes and writes the whole
// map. Neither is taken while the other is held.

#include "../PrePlanBackEnd.h"
#include "../TaskPoster.h"
#include "SubscriptionTable.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct VQ_COLLECTION_TOUR_STATE_INFO;
struct VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO;

namespace Panolink {

class CPrePlanNetSDK : public CPrePlanBackEnd {
public:
    CPrePlanNetSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context);
    // Drops the tasks not started, waits for the running ones, then ends the
    // plan-tour subscriptions still held, so no callback outlives the back end.
    ~CPrePlanNetSDK() override;

    // Collections.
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
    // Synchronous, on the caller's thread (the home page's pre-plans).
    int syncGetPrePlanBasicInfos(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans) override;
    // Publishes LoadPrePlansEvent on the caller's thread before it returns.
    int syncLoadPrePlan(long deviceId, int tvWallId, const char* planName, int taskId) override;
    // The lanes are shared by the back ends of one pool: this gives up a
    // request of either.
    int giveUpRequest(long deviceId, int tvWallId, unsigned requestId) override;

    // Combined plans and collection tours.
    int getCombinePrePlanInfo(long deviceId, int tvWallId, int unused) override;
    int addCombinePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                          const std::string& ctrlId, const std::string& videoPlanName,
                          const std::string& additionalPlanName, unsigned requestId) override;
    int getPrePlanTour(long deviceId, int tvWallId) override;
    int setPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour) override;
    int enablePrePlanTour(long deviceId, int tvWallId, bool enable) override;
    int getPrePlanTourStatus(long deviceId, int tvWallId) override;
    int getCurrentTouringPrePlan(long deviceId, int tvWallId, int unused1, int unused2) override;
    // 0 with *handle set when the device subscribed, -1 when not.
    int attachPrePlanTour(long deviceId, int tvWallId, PrePlanTourCallBack callback, void* user,
                          long long* handle) override;
    // 0 when the device ended the subscription, -1 otherwise.
    int detachPrePlanTour(int handle) override;
    int startPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour) override;
    int stopPrePlanTour(long deviceId, int tvWallId) override;

    // ---- workers ---------------------------------------------------------------

    // Appends the wall's collections (at most 30); 0 when the device answered 1, else -1.
    int listCollections(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* out);
    // Appends the wall's collections with their layouts and scenes; 0 or -1.
    int getCollectionDetails(long deviceId, int tvWallId, std::vector<PrePlanInfo_t>* out);
    // Appends every combined item of the map read for channel; 0 or -1.
    int getCombinePrePlans(long deviceId, std::vector<PrePlanBasicInfo_t>* out, int channel, int requestValue);
    // Appends one plan of type 3 per entry whose video and additional parts are both among plans.
    static void mergeCombinePrePlans(const std::vector<PrePlanBasicInfo_t>& entries, std::vector<PrePlanInfo_t>* plans);
    // Reads the whole "MonitorWallCollectionMap" into record; 0 or -1.
    int getCombineNewDevCfg(long deviceId, VQ_CFG_MONITOR_WALL_COLLECTION_MAP_INFO* record, int channel,
                            int requestValue);
    // Writes the wall's "MonitorWallCollectionTour"; 0 or -1 (also for a tour the record has no room for).
    int setCollectionTour(long deviceId, int tvWallId, const PrePlanTour_t& tour);
    // Switches the wall's collection tour; 0 or -1.
    int enableCollectionTour(long deviceId, int tvWallId, bool enable);

    // Device SDK callback of a plan-tour subscription, on its thread; the user value is the back end.
    static void onCollectionTour(long loginId, long handle, const VQ_COLLECTION_TOUR_STATE_INFO* pState,
                                 uint32_t stateSize, void* pUser);

private:
    // The collections' details, with the combined plans merged in when asked.
    int postDetails(long deviceId, int tvWallId, bool withCombine);

    // Whose callback a plan-tour subscription calls.
    struct TourRelay {
        PrePlanTourCallBack callback = nullptr;
        void* user = nullptr;
    };

    SvrBusContext m_context;
    SDKDeviceMgrSvr* m_pDevices;
    std::mutex m_touringMutex; // held by getCurrentTouringPrePlan through its publication
    std::mutex m_combineMutex; // one combined-plan addition at a time
    CSubscriptionTable<TourRelay> m_tourRelays;
    CTaskPoster m_tasks; // last: its end waits for the tasks that use the members above
};

} // namespace Panolink
