/*
 * Gives the pre-plan operations neutral bodies that ignore their arguments, write to no out
 * pointer and return 0. CPrePlanDelegate holds both its back ends through this type and hands
 * their results on unchanged, so a 0 from here reaches the caller as it is.
 */
#pragma once

// Base of the pre-plan back ends (device SDK, video platform). Every operation
// answers here as if the back end did not apply: 0, and no event. A back end
// overrides the operations it implements.

#include <services/tvwall/IPrePlan.h>

namespace Panolink {

// Holds no state, so a derived back end has nothing to set up or call here.
class CPrePlanBackEnd : public IPrePlan {
public:
    int type() override { return SDK_FUNC_PREPLAN; }

    int getPrePlanBasicInfos(long, int) override { return 0; }
    int getPrePlanDetails(long, int) override { return 0; }
    int getPrePlanDetailsWithCombine(long, int) override { return 0; }
    // An override must repeat the parameter list exactly, including the plan taken by value; the
    // parameters are unnamed because nothing reads them.
    int loadPrePlan(int, long, int, const char*, const char*, PrePlanInfo_t, unsigned) override { return 0; }
    int getCurrentPrePlan(long, int, int) override { return 0; }
    int savePrePlan(int, long, int, const std::string&, const std::string&, PrePlanInfo_t, unsigned) override { return 0; }
    int getCombinePrePlanInfo(long, int, int) override { return 0; }
    int addCombinePrePlan(int, long, int, const std::string&, const std::string&, const std::string&,
                          const std::string&, unsigned) override
    {
        return 0;
    }
    int deletePrePlan(int, long, int, const char*, const char*) override { return 0; }
    int deleteAllPrePlan(int, long, int, std::vector<std::string>, std::vector<std::string>, unsigned) override { return 0; }
    int savePrePlanEx(int, long, int, const char*, const char*, PrePlanInfo_t) override { return 0; }
    int replacePrePlan(int, long, int, const char*, const char*, PrePlanInfo_t, unsigned) override { return 0; }
    int modifyPrePlanName(int, long, int, const char*, const char*, const char*) override { return 0; }
    // The spelling is the interface's; a corrected one would no longer override it.
    int modefyPrePlanCtrID(int, long, int, const char*, const char*, const char*) override { return 0; }
    int getPrePlanTour(long, int) override { return 0; }
    int setPrePlanTour(long, int, const PrePlanTour_t*) override { return 0; }
    int enablePrePlanTour(long, int, bool) override { return 0; }
    int getPrePlanTourStatus(long, int) override { return 0; }
    int getCurrentTouringPrePlan(long, int, int, int) override { return 0; }
    // The handle behind the last pointer is left unwritten, so a 0 from here does not show that a
    // subscription exists.
    int attachPrePlanTour(long, int, PrePlanTourCallBack, void*, long long*) override { return 0; }
    int detachPrePlanTour(int) override { return 0; }
    int startPrePlanTour(long, int, const PrePlanTour_t*) override { return 0; }
    int stopPrePlanTour(long, int) override { return 0; }
    // The vector is neither cleared nor filled: the caller sees what it held before.
    int syncGetPrePlanBasicInfos(long, int, std::vector<PrePlanBasicInfo_t>*) override { return 0; }
    int syncLoadPrePlan(long, int, const char*, int) override { return 0; }
    // CPrePlanDelegate calls this on the device back end whatever the device is, so an override in
    // the platform back end would not be reached through it.
    int giveUpRequest(long, int, unsigned) override { return 0; }
};

} // namespace Panolink
