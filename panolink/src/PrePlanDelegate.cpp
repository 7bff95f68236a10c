/*
 * Routes each pre-plan call to the back end that serves the device and returns that back end's
 * number. Dispatch only answers 0 when none fits, while DispatchOrFail also publishes a failure
 * event prepared from the call's arguments, so that a waiting caller hears back. detachPrePlanTour
 * and giveUpRequest go straight to the device back end, and syncLoadPrePlan makes the choice
 * itself because one argument depends on it.
 */
#include "PrePlanDelegate.h"

#include "netsdk/PrePlanNetSDK.h"
#include "zek/PrePlanZEKSDK.h"

namespace Panolink {

// pDevices is kept as a plain pointer and read on every routed call, so it must outlive this
// object. pContext is dereferenced in the initializer list already and must not be null.
CPrePlanDelegate::CPrePlanDelegate(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext,
                                   std::shared_ptr<CZekWindowSources> pZekSources)
    : m_pDevices(pDevices), m_answers(*pContext)
{
    // The platform back end, then the device back end.
    m_pZek.reset(new CPrePlanZEKSDK(*pContext, std::move(pZekSources)));
    // The device back end also gets pDevices, the platform one only the context and the shared
    // window sources, whose reference was moved into it above.
    m_pNet.reset(new CPrePlanNetSDK(pDevices, *pContext));
}

CPrePlanDelegate::~CPrePlanDelegate()
{
    // Left to themselves the members would go in reverse order of declaration, the device back end
    // first; the explicit resets turn that round. m_answers is still alive while both go.
    m_pZek.reset();
    m_pNet.reset();
}

sdk_type_e CPrePlanDelegate::getSdkType(long deviceId)
{
    // Qualified, since the plain name would find this member and not the namespace's function.
    return Panolink::getSdkType(*m_pDevices, deviceId);
}

int CPrePlanDelegate::getPrePlanBasicInfos(long deviceId, int tvWallId)
{
    // Capturing by reference is enough here and below, because Dispatch runs the lambda before it
    // returns and does not keep it.
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.getPrePlanBasicInfos(deviceId, tvWallId); });
}

int CPrePlanDelegate::getPrePlanDetails(long deviceId, int tvWallId)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.getPrePlanDetails(deviceId, tvWallId); });
}

int CPrePlanDelegate::getPrePlanDetailsWithCombine(long deviceId, int tvWallId)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.getPrePlanDetailsWithCombine(deviceId, tvWallId); });
}

int CPrePlanDelegate::loadPrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                                  PrePlanInfo_t plan, unsigned requestId)
{
    // The failure is built on every call, before it is known whether a back end exists. Wall()
    // brings the device, wall and request number, and 0 is the code for no back end; the plan's
    // own fields are added by hand.
    auto failure = FailedAnswer<LoadPrePlansEvent>(Asked::Wall(deviceId, tvWallId, requestId), 0);
    // The event is published from the pool, possibly after the caller's text is gone, so it needs
    // a copy and not the pointer. ctrlId goes to the back end but not into this failure.
    failure.planName = TaskArg<const char*>::Copy(planName);
    failure.planType = planType;
    return DispatchOrFail(
        deviceId,
        [&](CPrePlanBackEnd& b) {
            return b.loadPrePlan(planType, deviceId, tvWallId, planName, ctrlId, plan, requestId);
        },
        failure);
}

int CPrePlanDelegate::getCurrentPrePlan(long deviceId, int tvWallId, int unused)
{
    // Passed on despite its name, so a back end sees the caller's value.
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.getCurrentPrePlan(deviceId, tvWallId, unused); });
}

int CPrePlanDelegate::savePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                                  const std::string& ctrlId, PrePlanInfo_t plan, unsigned requestId)
{
    // The names arrive as strings here, so plain assignment already gives the event its own
    // copies.
    auto failure = FailedAnswer<SavePrePlanEvent>(Asked::Wall(deviceId, tvWallId, requestId), 0);
    failure.planName = planName;
    failure.ctrlId = ctrlId;
    failure.planType = planType;
    return DispatchOrFail(
        deviceId,
        [&](CPrePlanBackEnd& b) {
            return b.savePrePlan(planType, deviceId, tvWallId, planName, ctrlId, plan, requestId);
        },
        failure);
}

int CPrePlanDelegate::getCombinePrePlanInfo(long deviceId, int tvWallId, int unused)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.getCombinePrePlanInfo(deviceId, tvWallId, unused); });
}

int CPrePlanDelegate::addCombinePrePlan(int planType, long deviceId, int tvWallId, const std::string& planName,
                                        const std::string& ctrlId, const std::string& videoPlanName,
                                        const std::string& additionalPlanName, unsigned requestId)
{
    // Names the combined plan and both its parts, so the listener can tell from the event alone
    // which combination failed.
    auto failure = FailedAnswer<AddCombinePrePlanEvent>(Asked::Wall(deviceId, tvWallId, requestId), 0);
    failure.planName = planName;
    failure.videoPlanName = videoPlanName;
    failure.additionalPlanName = additionalPlanName;
    failure.ctrlId = ctrlId;
    failure.planType = planType;
    return DispatchOrFail(
        deviceId,
        [&](CPrePlanBackEnd& b) {
            return b.addCombinePrePlan(planType, deviceId, tvWallId, planName, ctrlId, videoPlanName,
                                       additionalPlanName, requestId);
        },
        failure);
}

int CPrePlanDelegate::deletePrePlan(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId)
{
    // No failure event here: with no back end, the 0 is all the caller gets.
    return Dispatch(
        deviceId, [&](CPrePlanBackEnd& b) { return b.deletePrePlan(planType, deviceId, tvWallId, planName, ctrlId); });
}

int CPrePlanDelegate::deleteAllPrePlan(int planType, long deviceId, int tvWallId, std::vector<std::string> planNames,
                                       std::vector<std::string> ctrlIds, unsigned requestId)
{
    // Filled by hand and not through FailedAnswer: the four fields identify the request, and the
    // others keep the event's own defaults.
    DeleteAllPrePlanEvent failure; // nothing deleted
    failure.deviceId = deviceId;
    failure.tvWallId = tvWallId;
    failure.planType = planType;
    failure.requestId = requestId;
    return DispatchOrFail(
        deviceId,
        [&](CPrePlanBackEnd& b) {
            // The lists are this method's own copies, captured by reference and copied once more
            // for the back end's by-value parameters.
            return b.deleteAllPrePlan(planType, deviceId, tvWallId, planNames, ctrlIds, requestId);
        },
        failure);
}

int CPrePlanDelegate::savePrePlanEx(int planType, long deviceId, int tvWallId, const char* planName, const char* ctrlId,
                                    PrePlanInfo_t plan)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) {
        // Unlike savePrePlan, this form carries no request number and publishes no failure when no
        // back end serves the device.
        return b.savePrePlanEx(planType, deviceId, tvWallId, planName, ctrlId, plan);
    });
}

int CPrePlanDelegate::replacePrePlan(int planType, long deviceId, int tvWallId, const char* planName,
                                     const char* ctrlId, PrePlanInfo_t plan, unsigned requestId)
{
    auto failure = FailedAnswer<ReplacePrePlanEvent>(Asked::Wall(deviceId, tvWallId, requestId), 0);
    failure.planName = TaskArg<const char*>::Copy(planName);
    // Both texts come as pointers here, so both are copied for the later event.
    failure.ctrlId = TaskArg<const char*>::Copy(ctrlId);
    failure.planType = planType;
    return DispatchOrFail(
        deviceId,
        [&](CPrePlanBackEnd& b) {
            return b.replacePrePlan(planType, deviceId, tvWallId, planName, ctrlId, plan, requestId);
        },
        failure);
}

int CPrePlanDelegate::modifyPrePlanName(int planType, long deviceId, int tvWallId, const char* oldName,
                                        const char* newName, const char* ctrlId)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) {
        return b.modifyPrePlanName(planType, deviceId, tvWallId, oldName, newName, ctrlId);
    });
}

int CPrePlanDelegate::modefyPrePlanCtrID(int planType, long deviceId, int tvWallId, const char* planName,
                                         const char* oldCtrlId, const char* newCtrlId)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) {
        return b.modefyPrePlanCtrID(planType, deviceId, tvWallId, planName, oldCtrlId, newCtrlId);
    });
}

int CPrePlanDelegate::getPrePlanTour(long deviceId, int tvWallId)
{
    // No request number is passed, so it stays 0, meaning none; the listener matches the failure
    // by device and wall.
    return DispatchOrFail(
        deviceId, [&](CPrePlanBackEnd& b) { return b.getPrePlanTour(deviceId, tvWallId); },
        FailedAnswer<GetPrePlanTourEvent>(Asked::Wall(deviceId, tvWallId), 0));
}

int CPrePlanDelegate::setPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour)
{
    // The tour is handed on unchecked, and not read at all when no back end serves the device.
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.setPrePlanTour(deviceId, tvWallId, tour); });
}

int CPrePlanDelegate::enablePrePlanTour(long deviceId, int tvWallId, bool enable)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.enablePrePlanTour(deviceId, tvWallId, enable); });
}

int CPrePlanDelegate::getPrePlanTourStatus(long deviceId, int tvWallId)
{
    // As with getPrePlanTour, the answer is matched by device and wall alone.
    return DispatchOrFail(
        deviceId, [&](CPrePlanBackEnd& b) { return b.getPrePlanTourStatus(deviceId, tvWallId); },
        FailedAnswer<GetPrePlanTourStatusEvent>(Asked::Wall(deviceId, tvWallId), 0));
}

int CPrePlanDelegate::getCurrentTouringPrePlan(long deviceId, int tvWallId, int unused1, int unused2)
{
    return Dispatch(
        deviceId, [&](CPrePlanBackEnd& b) { return b.getCurrentTouringPrePlan(deviceId, tvWallId, unused1, unused2); });
}

int CPrePlanDelegate::attachPrePlanTour(long deviceId, int tvWallId, PrePlanTourCallBack callback, void* user,
                                        long long* handle)
{
    // With no back end *handle is not written, so the caller should set it beforehand if it means
    // to read it after a 0.
    return Dispatch(
        deviceId, [&](CPrePlanBackEnd& b) { return b.attachPrePlanTour(deviceId, tvWallId, callback, user, handle); });
}

int CPrePlanDelegate::detachPrePlanTour(int handle)
{
    // A subscription handle names no device: only the device back end holds
    // plan-tour subscriptions, so it ends them.
    return m_pNet ? m_pNet->detachPrePlanTour(handle) : 0;
}

int CPrePlanDelegate::startPrePlanTour(long deviceId, int tvWallId, const PrePlanTour_t* tour)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.startPrePlanTour(deviceId, tvWallId, tour); });
}

int CPrePlanDelegate::stopPrePlanTour(long deviceId, int tvWallId)
{
    return Dispatch(deviceId, [&](CPrePlanBackEnd& b) { return b.stopPrePlanTour(deviceId, tvWallId); });
}

int CPrePlanDelegate::syncGetPrePlanBasicInfos(long deviceId, int tvWallId, std::vector<PrePlanBasicInfo_t>* plans)
{
    return Dispatch(deviceId,
                    [&](CPrePlanBackEnd& b) { return b.syncGetPrePlanBasicInfos(deviceId, tvWallId, plans); });
}

int CPrePlanDelegate::syncLoadPrePlan(long deviceId, int tvWallId, const char* planName, int taskId)
{
    // The device back end recalls by name only.
    CPrePlanBackEnd* pBackEnd = SelectBackEnd(*m_pDevices, deviceId, m_pNet.get(), m_pZek.get());
    if (!pBackEnd)
        return 0;
    // Comparing the pointers tells the two apart: task id 7 reaches the platform back end as 7 and
    // the device back end as 0.
    return pBackEnd->syncLoadPrePlan(deviceId, tvWallId, planName, pBackEnd == m_pNet.get() ? 0 : taskId);
}

int CPrePlanDelegate::giveUpRequest(long deviceId, int tvWallId, unsigned requestId)
{
    // The lanes belong to the pool, not to a device: the request is given up
    // whatever has become of its device since.
    if (m_pNet)
        m_pNet->giveUpRequest(deviceId, tvWallId, requestId);
    return 0;
}

} // namespace Panolink
