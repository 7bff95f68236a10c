#pragma once

// Function module 2 of the TV-wall service: pre-plans (stored layouts of a
// whole wall) and timed tours through them. Obtained with
// getFuncMdl(SDK_FUNC_PREPLAN). Asynchronous operations return 0 at once and
// answer with the event named beside them; with no device behind the id they
// return 0 and no event follows.
//
// A recall, save, replace, clear and combined plan's add can be numbered: the
// answer carries the number back as requestId (0: not numbered), so a late
// answer to one given up on is never taken for a newer one. A recall, save
// and replace of a wall whose blocks the plan record names wait for every
// request asked before them about those blocks' windows (ITVWall), and the
// blocks' later requests wait for them.

#include <services/tvwall/ISDKFuncBase.h>
#include <services/tvwall/PrePlanRecords.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Panolink VELMORA_SHARED {

// The device's plan-tour state as a tour notification hands it over.
struct PrePlanTourState_t {
    std::int32_t size;
    std::int32_t state; // 1 touring (planName is shown now), 2 stopped
    std::int32_t reserved;
    char planName[128]; // NUL-terminated
    char text2[128];
};
static_assert(offsetof(PrePlanTourState_t, state) == 4, "tour state layout");
static_assert(offsetof(PrePlanTourState_t, planName) == 12, "tour state layout");
static_assert(offsetof(PrePlanTourState_t, text2) == 140, "tour state layout");

// Called on a device SDK thread at every change of a subscribed plan tour:
// (login handle, attach handle, state record, its size, the user value given
// to attachPrePlanTour). The record lives only during the call.
typedef void (*PrePlanTourCallBack)(long loginHandle, long attachHandle, const PrePlanTourState_t* state, int stateSize,
                                    void* user);

class IPrePlan : public ISDKFuncBase {
public:
    // ---- answer events -------------------------------------------------------
    //
    // An answer with success false and an errorCode: the SDK's code of the
    // refusal (its time-out code when the device did not answer in time), 0
    // when no back end serves the device. Such answers come for every request
    // whose event carries an errorCode.

    struct GetPrePlanBasicInfosEvent {
        long deviceId = 0;
        std::vector<PrePlanBasicInfo_t> plans;
    };
    struct GetPrePlanDetailsEvent {
        long deviceId = 0;
        int tvWallId = 0;
        bool success = false;
        std::vector<PrePlanInfo_t> plans;
    };
    struct LoadPrePlansEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string planName;
        int planType = 0;
        std::vector<TVWallScene_t> scenes; // filled by the platform back end only
        bool success = false;
        unsigned requestId = 0;
    };
    struct GetCurrentPrePlanEvent {
        long deviceId = 0;
        int tvWallId = 0;
        PrePlanBasicInfo_t current;
    };
    struct SavePrePlanEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string planName;
        std::string ctrlId;
        int planType = 0;
        bool success = false;
        unsigned requestId = 0;
    };
    struct ReplacePrePlanEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string planName;
        std::string ctrlId;
        int planType = 0;
        bool success = false;
        unsigned requestId = 0;
    };
    struct ModifyPrePlanNameEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string oldName;
        std::string newName;
        int planType = 0;
        bool success = false;
    };
    struct ModefyPrePlanCtrIDEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string planName;
        std::string ctrlId; // the new one
        int planType = 0;
        bool success = false;
    };
    struct DeletePrePlanEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string planName;
        int planType = 0;
        bool success = false;
    };
    struct DeleteAllPrePlanEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::vector<std::string> deletedNames;
        int planType = 0;
        bool allDeleted = false;
        unsigned requestId = 0;
    };
    struct GetCombinePrePlanInfoEvent {
        long deviceId = 0;
        int tvWallId = 0;
        bool success = false;
        std::vector<PrePlanBasicInfo_t> plans; // combined plans
    };
    struct AddCombinePrePlanEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string planName;
        std::string videoPlanName;
        std::string additionalPlanName;
        std::string ctrlId;
        int planType = 0;
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct GetPrePlanTourEvent {
        long deviceId = 0;
        int tvWallId = 0;
        PrePlanTour_t tour;
        bool success = false;
        unsigned errorCode = 0;
    };
    struct SetPrePlanTourEvent {
        long deviceId = 0;
        int tvWallId = 0;
        PrePlanTour_t tour; // not filled
        bool success = false;
    };
    struct StartPrePlanTourEvent {
        long deviceId = 0;
        int tvWallId = 0;
        PrePlanTour_t tour; // not filled
        bool success = false;
    };
    struct StopPrePlanTourEvent {
        long deviceId = 0;
        int tvWallId = 0;
        bool success = false;
    };
    struct EnablePrePlanTourEvent {
        long deviceId = 0;
        int tvWallId = 0;
        bool enable = false; // the requested state
    };
    struct GetPrePlanTourStatusEvent {
        long deviceId = 0;
        int tvWallId = 0;
        bool touring = false;
        bool success = false;
        unsigned errorCode = 0;
    };
    struct GetCurrentTouringPrePlanEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::string planName;
        bool touring = false;
    };
    // A platform wall changed by a save or replace.
    struct GetTvWallUpdateStatus {
        long deviceId = 0;
        int tvWallId = 0;
        bool update = false;
    };

    // ---- operations, in slot order ------------------------------------------

    // type() answers SDK_FUNC_PREPLAN.
    virtual int getPrePlanBasicInfos(long deviceId, int tvWallId) = 0;         // GetPrePlanBasicInfosEvent
    virtual int getPrePlanDetails(long deviceId, int tvWallId) = 0;            // GetPrePlanDetailsEvent
    virtual int getPrePlanDetailsWithCombine(long deviceId, int tvWallId) = 0; // GetPrePlanDetailsEvent
    // plan: the wall as the caller shows it (its blocks order the recall).
    virtual int loadPrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                            PrePlanInfo_t plan, unsigned requestId = 0) = 0; // LoadPrePlansEvent
    virtual int getCurrentPrePlan(long deviceId, int tvWallId, int unused) = 0; // GetCurrentPrePlanEvent
    virtual int savePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                            const std::string& ctrlId, PrePlanInfo_t plan,
                            unsigned requestId = 0) = 0;                        // SavePrePlanEvent
    virtual int getCombinePrePlanInfo(long deviceId, int tvWallId, int unused) = 0; // GetCombinePrePlanInfoEvent
    virtual int addCombinePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                                  const std::string& ctrlId, const std::string& videoPlanName,
                                  const std::string& additionalPlanName,
                                  unsigned requestId = 0) = 0; // AddCombinePrePlanEvent
    virtual int deletePrePlan(int planType, long deviceId, int tvWallId, const char* planName,
                              const char* ctrlId) = 0; // DeletePrePlanEvent
    virtual int deleteAllPrePlan(int planType, long deviceId, int tvWallId, std::vector<std::string> planNames,
                                 std::vector<std::string> ctrlIds,
                                 unsigned requestId = 0) = 0; // DeleteAllPrePlanEvent
    virtual int savePrePlanEx(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                              PrePlanInfo_t plan) = 0; // SavePrePlanEvent
    virtual int replacePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                               PrePlanInfo_t plan, unsigned requestId = 0) = 0; // ReplacePrePlanEvent
    virtual int modifyPrePlanName(int planType, long deviceId, int tvWallId, const char* oldName, const char* newName,
                                  const char* ctrlId) = 0; // ModifyPrePlanNameEvent
    virtual int modefyPrePlanCtrID(int planType, long deviceId, int tvWallId, const char* planName,
                                   const char* oldCtrlId, const char* newCtrlId) = 0;       // ModefyPrePlanCtrIDEvent
    virtual int getPrePlanTour(long deviceId, int tvWallId) = 0;                            // GetPrePlanTourEvent
    virtual int setPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour) = 0; // SetPrePlanTourEvent
    virtual int enablePrePlanTour(long deviceId, int tvWallId, bool enable) = 0;            // EnablePrePlanTourEvent
    virtual int getPrePlanTourStatus(long deviceId, int tvWallId) = 0;                      // GetPrePlanTourStatusEvent
    virtual int getCurrentTouringPrePlan(long deviceId, int tvWallId, int unused1,
                                         int unused2) = 0; // GetCurrentTouringPrePlanEvent
    // Synchronous: 0 with *handle set when the device subscribed, -1 when not.
    virtual int attachPrePlanTour(long deviceId, int tvWallId, PrePlanTourCallBack callback, void* user,
                                  long long* handle) = 0;
    // Synchronous: 0 when the subscription ended, -1 when the device refused.
    virtual int detachPrePlanTour(int handle) = 0;
    virtual int startPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour) = 0; // StartPrePlanTourEvent
    virtual int stopPrePlanTour(long deviceId, int tvWallId) = 0;                             // StopPrePlanTourEvent
    // Synchronous: appends the wall's plans; 0 or -1.
    virtual int syncGetPrePlanBasicInfos(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans) = 0;
    // Synchronous: 0 on success, nonzero on failure.
    virtual int syncLoadPrePlan(long deviceId, int tvWallId, const char* planName, int taskId) = 0;

    // The caller stopped waiting for its numbered request about that wall's
    // plans (its own time ran out). Not sent yet, the request is dropped
    // unanswered; one the device still holds no longer holds the requests
    // after it, and answers as usual if it ever ends.
    virtual int giveUpRequest(long deviceId, int tvWallId, unsigned requestId) = 0;
};

} // namespace Panolink
