/*
 * Declares the front of the pre-plan module, which owns one back end per device family and picks
 * between them by device id. The two private templates hold the shared routing: each asks
 * SelectBackEnd once and runs the given call on the result, and they differ only in what happens
 * when there is none. Nothing about a device is cached, so every call is routed by what the device
 * manager knows at that moment.
 */
#pragma once

// Function module 2: every slot asks for the device once and calls exactly one
// back end, the device SDK's (classes 1 to 10) or the platform's (11, 12);
// with none it answers 0 and no event follows, but for the requests the
// TV-wall page waits on, which are answered with their failure.

#include "FailedAnswer.h"
#include "PrePlanBackEnd.h"
#include "SdkType.h"

#include <foundation/SvrBusContext.h>

#include <memory>

namespace Panolink {

// A declaration is enough for a shared_ptr parameter, which keeps the platform headers out of this
// one.
class CZekWindowSources;

// Implements IPrePlan directly and not through CPrePlanBackEnd, so an operation left out here does
// not quietly fall back to a neutral 0.
class CPrePlanDelegate : public IPrePlan {
public:
    // Takes shared ownership of the window sources and passes it on to the platform back end;
    // pDevices stays the caller's.
    CPrePlanDelegate(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext,
                     std::shared_ptr<CZekWindowSources> pZekSources);
    // Deletes the platform back end, then the device back end.
    ~CPrePlanDelegate() override;

    // The same number as the back ends report, so the front stands for the whole module.
    int type() override { return SDK_FUNC_PREPLAN; }
    sdk_type_e getSdkType(long deviceId);

    int getPrePlanBasicInfos(long deviceId, int tvWallId) override;
    int getPrePlanDetails(long deviceId, int tvWallId) override;
    int getPrePlanDetailsWithCombine(long deviceId, int tvWallId) override;
    // requestId comes back in the failure event, so a caller with several requests under way can
    // tell them apart; 0 means none.
    int loadPrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                    PrePlanInfo_t plan, unsigned requestId) override;
    int getCurrentPrePlan(long deviceId, int tvWallId, int unused) override;
    int savePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName, const std::string& ctrlId,
                    PrePlanInfo_t plan, unsigned requestId) override;
    int getCombinePrePlanInfo(long deviceId, int tvWallId, int unused) override;
    int addCombinePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                          const std::string& ctrlId, const std::string& videoPlanName,
                          const std::string& additionalPlanName, unsigned requestId) override;
    int deletePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId) override;
    int deleteAllPrePlan(int planType, long deviceId, int tvWallId, std::vector<std::string> planNames,
                         std::vector<std::string> ctrlIds, unsigned requestId) override;
    int savePrePlanEx(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                      PrePlanInfo_t plan) override;
    int replacePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                       PrePlanInfo_t plan, unsigned requestId) override;
    int modifyPrePlanName(int planType, long deviceId, int tvWallId, const char* oldName, const char* newName,
                          const char* ctrlId) override;
    int modefyPrePlanCtrID(int planType, long deviceId, int tvWallId, const char* planName, const char* oldCtrlId,
                           const char* newCtrlId) override;
    // Has no request number, yet is answered with a failure event when no back end serves the
    // device.
    int getPrePlanTour(long deviceId, int tvWallId) override;
    int setPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour) override;
    int enablePrePlanTour(long deviceId, int tvWallId, bool enable) override;
    int getPrePlanTourStatus(long deviceId, int tvWallId) override;
    int getCurrentTouringPrePlan(long deviceId, int tvWallId, int unused1, int unused2) override;
    int attachPrePlanTour(long deviceId, int tvWallId, PrePlanTourCallBack callback, void* user,
                          long long* handle) override;
    // Takes only the handle, so it cannot be routed by device like the others.
    int detachPrePlanTour(int handle) override;
    int startPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour) override;
    int stopPrePlanTour(long deviceId, int tvWallId) override;
    int syncGetPrePlanBasicInfos(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans) override;
    // taskId reaches the platform back end only; the device back end gets 0.
    int syncLoadPrePlan(long deviceId, int tvWallId, const char* planName, int taskId) override;
    // Returns 0 whether or not the request was still waiting.
    int giveUpRequest(long deviceId, int tvWallId, unsigned requestId) override;

private:
    // The answer of the back end serving the device; 0 when none does.
    template <typename Call>
    int Dispatch(long deviceId, Call&& call)
    {
        // Both candidates are offered and at most one comes back; null means that neither serves
        // the device.
        CPrePlanBackEnd* pBackEnd = SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), m_pZek.get());
        return pBackEnd ? call(*pBackEnd) : 0;
    }
    // Like Dispatch, but with no back end it also publishes the given failure. The event must be
    // complete when passed in, since nothing is added to it here. Once a back end is found the
    // failure is dropped, and any answer is then the back end's to give, even if its call returns
    // an error.
    template <typename Call, typename Event>
    int DispatchOrFail(long deviceId, Call&& call, const Event& failure)
    {
        CPrePlanBackEnd* pBackEnd = SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), m_pZek.get());
        if (pBackEnd)
            return call(*pBackEnd);
        // The failure goes out through the pool, so the 0 below may reach the caller before or
        // after the event does.
        AnswerUnserved(m_answers, failure);
        return 0;
    }

    // Not owned; asked on every routed call.
    SDKDeviceMgrSvr* m_pDevices;
    // Declared before m_pNet, so the default order of destruction would be the reverse of the one
    // promised above; the destructor resets both by hand.
    std::unique_ptr<CPrePlanBackEnd> m_pZek; // video platforms
    std::unique_ptr<CPrePlanBackEnd> m_pNet; // device SDK
    // Carries only the failures of requests no back end took.
    CTaskPoster m_answers;
};

} // namespace Panolink
