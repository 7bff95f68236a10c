// Settings of one decoder window: decode policy, meeting mode, lock and dock.
#include "TVWallNetSDK.h"

#include "../FailedAnswer.h"
#include "NetLimits.h"
#include "NetLog.h"

#include <foundation/Log.h>
#include <toolgrain/Util.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

using Foundation::LogLevel;
using UTIL::CUtil;

namespace Panolink {

namespace {

// Switches a window property (split operation 22, 23 or 26); the block's id
// is cut to the request's 64-byte field.
bool SetWindowProperty(long deviceId, int type, const std::string& compositeId, int channel, int windowId, bool on)
{
    // Value-initialised, so any field not assigned below goes out as zero. The block is named
    // twice in the request, by its composite id and by the channel the caller looked up.
    VQ_IN_SPLIT_WINDOW_PROPERTY in{};
    in.dwSize = sizeof in;
    CUtil::memcpy_x(in.szCompositeID, compositeId);
    in.nChannel = channel;
    in.nWindowID = windowId;
    in.nValue = on ? 1 : 0;
    VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
    // Any non-zero return counts as accepted here, whereas the decode policy calls below take
    // exactly 1 as success. The reason for a refusal is not returned, so the caller has to fetch
    // LastErrorCode before it makes another SDK call.
    return VQNET_OperateSplit(deviceId, type, &in, &out, NetWait::kCall) != 0;
}

// The answer of a window property: the state asked for, taken or refused
// (errorCode: the decoder's reason, read right after the call).
template <typename Event, bool Event::*Flag>
Event PropertyAnswer(bool accepted, unsigned errorCode, const Asked& asked, bool on)
{
    // The answer is built as a failure and then corrected: success is overwritten with the call's
    // result, and an accepted call carries code 0 whatever LastErrorCode returned. Callers can
    // therefore pass the code in without checking the outcome first.
    Event event = FailedAnswer<Event>(asked, accepted ? 0 : errorCode);
    event.success = accepted;
    // Flag is a pointer to member, which lets one template fill enabled, locked or docked in three
    // different event types. It holds the requested state even after a refusal, so a receiver must
    // look at success before it relies on the flag.
    event.*Flag = on;
    return event;
}

} // namespace

int CTVWallNetSDK::getDecodePolicy(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    // The returned int comes from PostOnBlock; the policy itself travels in the event the lambda
    // returns. The lambda captures nothing, and the arguments listed after it must match its
    // parameters after self in number and order.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            VQ_IN_GET_DECODE_POLICY in{sizeof(VQ_IN_GET_DECODE_POLICY),
                                       self->getCompositeChannel(deviceId, compositeId), windowId};
            VQ_OUT_GET_DECODE_POLICY out{sizeof(VQ_OUT_GET_DECODE_POLICY), 0};
            ITVWall::GetDecodePolicyEvent event;
            // Exactly 1 is success. On failure the code is read at once, before another SDK call
            // can replace it, and the policy is set to 0; that 0 has no meaning unless success is
            // true.
            event.success = VQNET_GetDecodePolicy(deviceId, &in, &out, NetWait::kShortQuery) == 1;
            event.errorCode = event.success ? 0 : LastErrorCode();
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.windowId = windowId;
            event.policy = event.success ? out.nPolicy : 0;
            event.requestId = requestId;
            return event;
        },
        deviceId, compositeId, windowId, requestId);
}

int CTVWallNetSDK::setDecodePolicy(long deviceId, const char* compositeId, int windowId, int policy,
                                   unsigned requestId)
{
    // Step buttons send at the pace of clicks: the last one is what the decoder keeps.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, int policy,
           unsigned requestId) {
            // The channel is looked up inside the task, and policy is sent as given with no range
            // check here.
            VQ_IN_SET_DECODE_POLICY in{sizeof(VQ_IN_SET_DECODE_POLICY),
                                       self->getCompositeChannel(deviceId, compositeId), windowId, policy};
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            ITVWall::SetDecodePolicyEvent event;
            event.success = VQNET_SetDecodePolicy(deviceId, &in, &out, NetWait::kShortQuery) == 1;
            event.errorCode = event.success ? 0 : LastErrorCode();
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.windowId = windowId;
            // This is the policy asked for, echoed whether or not the decoder took it; nothing is
            // read back.
            event.policy = policy;
            event.requestId = requestId;
            return event;
        },
        deviceId, compositeId, windowId, policy, requestId);
}

int CTVWallNetSDK::setMeetingMode(long deviceId, const char* compositeId, int windowId, bool enable, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, bool enable,
           unsigned requestId) {
            const bool accepted = SetWindowProperty(deviceId, VQ_SPLIT_OPERATE_SET_MEETING, compositeId,
                                                    self->getCompositeChannel(deviceId, compositeId), windowId, enable);
            // The set is answered with the Get event type, filled with the value just sent instead
            // of one read from the decoder.
            return PropertyAnswer<ITVWall::GetMeetingModeEvent, &ITVWall::GetMeetingModeEvent::enabled>(
                accepted, LastErrorCode(), Asked::Window(deviceId, compositeId, windowId, requestId), enable);
        },
        deviceId, compositeId, windowId, enable, requestId);
}

int CTVWallNetSDK::setWindowLock(long deviceId, const char* compositeId, int windowId, bool lock, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, bool lock,
           unsigned requestId) {
            const bool accepted = SetWindowProperty(deviceId, VQ_SPLIT_OPERATE_SET_LOCK, compositeId,
                                                    self->getCompositeChannel(deviceId, compositeId), windowId, lock);
            return PropertyAnswer<ITVWall::GetLockStatusEvent, &ITVWall::GetLockStatusEvent::locked>(
                accepted, LastErrorCode(), Asked::Window(deviceId, compositeId, windowId, requestId), lock);
        },
        deviceId, compositeId, windowId, lock, requestId);
}

int CTVWallNetSDK::setWindowDock(long deviceId, const char* compositeId, int windowId, bool dock, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, bool dock,
           unsigned requestId) {
            const bool accepted = SetWindowProperty(deviceId, VQ_SPLIT_OPERATE_SET_DOCK, compositeId,
                                                    self->getCompositeChannel(deviceId, compositeId), windowId, dock);
            // Kept in a local because it is used twice, and taken before Log runs so that nothing
            // comes between the SDK call and reading its reason. Both outcomes are logged; after
            // an accepted call the number has no bearing on the answer, since PropertyAnswer
            // replaces it with 0.
            const unsigned errorCode = LastErrorCode();
            Foundation::Log(LogLevel::Info,
                            "[Debug][CTVWallNetSDK::setWindowDock] return %s, DevID: %ld,compositeId %s errorCode: "
                            "[%u].\n",
                            TrueFalse(accepted), deviceId, compositeId.c_str(), errorCode);
            return PropertyAnswer<ITVWall::GetDockStatusEvent, &ITVWall::GetDockStatusEvent::docked>(
                accepted, errorCode, Asked::Window(deviceId, compositeId, windowId, requestId), dock);
        },
        deviceId, compositeId, windowId, dock, requestId);
}

} // namespace Panolink
