// Window tours (switching them, asking whether a window tours, following a
// block's tour steps) and which windows of a block play sound.
#include "TVWallNetSDK.h"

#include "../FailedAnswer.h"

#include "NetLimits.h"
#include "NetLog.h"
#include "VendorArray.h"

#include <foundation/Log.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <cstdint>
#include <optional>

using Foundation::LogLevel;

namespace Panolink {

// Switches and reads window tours, follows the tour steps of a block, and reads or sets which
// windows play sound. The requests with a request id go through PostOnBlock; their tasks start
// from a failed answer and mark it successful once the vendor call has worked, so an early return
// already is a refusal. Attach and detach use plain Post, send back no event and share
// m_tourNotifications, the table of subscription handles: attach adds to it, detach takes out what
// one device holds. A block's composite id is turned into a channel inside the task, not when the
// request is posted.
int CTVWallNetSDK::enableWindowTour(long deviceId, const char* compositeId, int windowId, bool enable,
                                    unsigned requestId)
{
    // The lambda captures nothing: its values are listed after it in parameter order, and
    // compositeId reaches it as a std::string, not as the caller's pointer. A new value has to be
    // added in both places.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, bool enable,
           unsigned requestId) {
            // One operation serves both directions: enable true sends VQ_TOUR_START, false sends
            // VQ_TOUR_PAUSE.
            VQ_IN_SPLIT_SET_TOUR in{sizeof(VQ_IN_SPLIT_SET_TOUR), self->getCompositeChannel(deviceId, compositeId), 0,
                                    windowId, enable ? VQ_TOUR_START : VQ_TOUR_PAUSE};
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            auto event = FailedAnswer<ITVWall::EnableWindowTourEvent>(
                Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            // Repeats what was asked, also when the switch fails; value and success carry the
            // outcome.
            event.enable = enable;
            // Whether the decoder took the switch.
            event.value = VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_SET_TOUR, &in, &out, NetWait::kCall) != 0;
            event.success = event.value;
            if (!event.success)
                event.errorCode = LastErrorCode();
            return event;
        },
        deviceId, compositeId, windowId, enable, requestId);
}

// Asks for the block's tour entries and picks out those that name windowId. When no entry names
// the window the answer still succeeds, and touring keeps the value the fresh event had.
int CTVWallNetSDK::queryWindowTourStatus(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            auto event = FailedAnswer<ITVWall::QueryWindowTourStatusEvent>(
                Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            VendorArray<VQ_WINDOW_TOUR_STATUS_INFO> entries(NetRoom::kWindows);
            // No vendor call has been made yet, so there is no error code to read for this
            // failure.
            if (!entries.ok()) {
                Foundation::Log(Foundation::LogLevel::Error,
                                "new(std::nothrow) VQ_WINDOW_TOUR_STATUS_INFO[stuOutParam.nMaxStatusCount] failed\n");
                return event;
            }
            SizeEach(entries);
            VQ_IN_SPLIT_GET_TOUR_STATUS in{sizeof(VQ_IN_SPLIT_GET_TOUR_STATUS),
                                           self->getCompositeChannel(deviceId, compositeId), 0, windowId};
            VQ_OUT_SPLIT_GET_TOUR_STATUS out{sizeof(VQ_OUT_SPLIT_GET_TOUR_STATUS), entries.get(), NetRoom::kWindows, 0};
            if (!VQNET_OperateSplit(deviceId, VQ_SPLIT_OPERATE_GET_TOUR_STATUS, &in, &out, NetWait::kCall)) {
                event.errorCode = LastErrorCode();
                return event;
            }
            event.success = true;
            // Bounded by the room handed over, so that a larger count from the device cannot lead
            // the loop past the array.
            const int count = Bounded(out.nRetStatusCount, NetRoom::kWindows);
            for (int i = 0; i < count; ++i)
                if (entries[i].nWindowID == windowId)
                    event.touring = entries[i].nStatus == 1; // the last entry of the window decides
            return event;
        },
        deviceId, compositeId, windowId, requestId);
}

// Subscribes to the tour steps of one block. The outcome is only logged. The optional handle tells
// two cases apart: empty when the block already has a subscription, otherwise whatever the vendor
// attach returned, including a refusal.
int CTVWallNetSDK::attachWindowTour(long deviceId, const char* compositeId)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId) {
            // Looked up ahead of the table call, because both the attach callback and the log line
            // need it.
            const int channel = self->getCompositeChannel(deviceId, compositeId);
            unsigned errorCode = 0;
            // One subscription per block. A refused one is not recorded, so
            // that the next attach of the block asks again.
            const std::optional<long> handle = self->m_tourNotifications.AttachUnlessHeld(
                TourSubscription{deviceId, compositeId},
                [&](const TourSubscription& s) { return s.deviceId == deviceId && s.compositeId == compositeId; },
                [&] {
                    // The notification gets self as a raw pointer, so this object has to outlive
                    // the subscription.
                    VQ_IN_ATTACH_SPLIT_TOUR in{sizeof(VQ_IN_ATTACH_SPLIT_TOUR), channel, 0, &onWindowTourNotify, self};
                    VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
                    const long attached = VQNET_AttachSplitTour(deviceId, &in, &out, NetWait::kCall);
                    // Saved right after the attach, since the log that prints it comes later,
                    // outside the callback.
                    errorCode = LastErrorCode();
                    return attached;
                });
            if (!handle)
                return; // the block is followed already
            Foundation::Log(LogLevel::Info, "attach tour,deviceid:%ld,compositeid:%s,channel:%d,handle:%ld.\n",
                            deviceId, compositeId.c_str(), channel, *handle);
            // Handles above 0 are subscriptions; 0 and negative values are refusals, and those
            // alone get this second log line with the saved error code.
            if (*handle <= 0)
                Foundation::Log(LogLevel::Info,
                                "[Debug][CTVWallNetSDK::attachWindowTour] return %s, DevID: %ld,compositeId %s "
                                "errorCode: [%u].\n",
                                TrueFalse(false), deviceId, compositeId.c_str(), errorCode);
        },
        deviceId, compositeId);
}

// Works on the whole device, not on one block: every subscription with this deviceId leaves the
// table first and is then detached by its handle. A later attach of one of these blocks therefore
// asks the device again. With nothing held, both loops do nothing.
int CTVWallNetSDK::detachWindowTour(long deviceId)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId) {
            const auto taken =
                self->m_tourNotifications.TakeEvery([&](const TourSubscription& s) { return s.deviceId == deviceId; });
            for (std::size_t i = 0; i < taken.size(); ++i)
                Foundation::Log(LogLevel::Info, "dettach tour,deviceid:%ld.\n", deviceId);
            // Without the table's lock: a detach waits for the handle's
            // running notification, which may wait for that lock.
            for (const auto& subscription : taken)
                VQNET_DetachSplitTour(subscription.first);
        },
        deviceId);
}

// Answers with the windows of the block that play sound. Silent windows are not listed, so a block
// in another audio mode gives a success to which no window is added.
int CTVWallNetSDK::getAudioStatus(long deviceId, const char* compositeId, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, unsigned requestId) {
            auto event = FailedAnswer<ITVWall::AudioStatusEvent>(Asked::Block(deviceId, compositeId, requestId), 0);
            VendorArray<int32_t> windowIds(NetRoom::kWindows);
            if (!windowIds.ok()) {
                Foundation::Log(Foundation::LogLevel::Error,
                                "new(std::nothrow) int[stuOutParam.nMaxMultiWindowCount] failed\n");
                return event;
            }
            VQ_IN_SPLIT_GET_AUDIO in{sizeof(VQ_IN_SPLIT_GET_AUDIO), self->getCompositeChannel(deviceId, compositeId)};
            VQ_OUT_SPLIT_GET_AUDIO out{sizeof(VQ_OUT_SPLIT_GET_AUDIO), 0, 0, windowIds.get(), NetRoom::kWindows, 0};
            if (!VQNET_GetSplitAudio(deviceId, &in, &out, NetWait::kCall)) {
                event.errorCode = LastErrorCode();
                return event;
            }
            event.success = true;
            // The id list is read in this mode only. For example, a count of 2 with the ids 3 and
            // 5 adds the entries 3 on and 5 on.
            if (out.nAudioMode == VQ_SPLIT_AUDIO_WINDOWS) {
                const int count = Bounded(out.nRetMultiWindowCount, NetRoom::kWindows);
                for (int i = 0; i < count; ++i)
                    event.windows.push_back(WindowAudio{windowIds[i], true});
            }
            return event;
        },
        deviceId, compositeId, requestId);
}

// Switches the sound of one window and answers with the same event type as getAudioStatus. There
// afterSet tells the two apart: here the list holds just the window that was set, not the state of
// the whole block.
int CTVWallNetSDK::setAudioStatus(long deviceId, const char* compositeId, int windowId, bool on, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, bool on,
           unsigned requestId) {
            // The direction is carried by the mode: on picks VQ_SPLIT_AUDIO_WINDOW_ON, off picks
            // VQ_SPLIT_AUDIO_WINDOW_OFF, with the window id beside it.
            VQ_IN_SPLIT_SET_AUDIO in{sizeof(VQ_IN_SPLIT_SET_AUDIO), self->getCompositeChannel(deviceId, compositeId),
                                     on ? VQ_SPLIT_AUDIO_WINDOW_ON : VQ_SPLIT_AUDIO_WINDOW_OFF, windowId};
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            auto event = FailedAnswer<ITVWall::AudioStatusEvent>(Asked::Block(deviceId, compositeId, requestId), 0);
            event.afterSet = true;
            if (!VQNET_SetSplitAudio(deviceId, &in, &out, NetWait::kCall)) {
                // The window keeps the sound it had: the answer names no window.
                event.errorCode = LastErrorCode();
                return event;
            }
            event.success = true;
            // Taken from the request, not read back from the device. Switching window 3 off gives
            // the entry 3 off, which getAudioStatus never produces, as it adds only windows that
            // are on.
            event.windows.push_back(WindowAudio{windowId, on});
            return event;
        },
        deviceId, compositeId, windowId, on, requestId);
}

} // namespace Panolink
