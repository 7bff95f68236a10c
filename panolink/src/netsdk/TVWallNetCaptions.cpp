// Captions on a decoder's screen blocks: read and written whole, up to 8
// per block, always for the whole block (window -1).
#include "TVWallNetSDK.h"

#include "NetLimits.h"
#include "NetLog.h"
#include "NetRecords.h"

#include <foundation/Log.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using Foundation::LogLevel;

namespace Panolink {

namespace {

// Reads and writes a block's captions as one fixed array of slots. getOSD and setOSD post a task
// to m_tasks and return what Post answers; the task finds the block's channel through
// getCompositeChannel, calls the device and returns an event with the outcome. The read goes
// through readSplitCaptions, which can also be called directly on a thread that may wait for the
// device. The write first asks the decoder for its clock, because time captions are sent as text.
// Channels come from the table refreshCompositeChannels fills, so that has to have run for the
// device before.
const int kWholeBlock = -1;

// The caption calls' log: the call's result, then what it was given and the
// caption count (countLabel says which).
void LogCaptionCall(const char* call, bool answered, long deviceId, int channel, const char* countLabel, int count)
{
    Foundation::Log(LogLevel::Info, "%s", "");
    Foundation::Log(LogLevel::Info, "%s return %s.", call, TrueFalse(answered));
    Foundation::Log(LogLevel::Info, "\t[in] lLoginId = %ld", deviceId);
    Foundation::Log(LogLevel::Info, "\t[in] nChannel = %d", channel);
    Foundation::Log(LogLevel::Info, "\t[in] nWindow = %d", kWholeBlock);
    Foundation::Log(LogLevel::Info, "\t%s = %d", countLabel, count);
    Foundation::Log(LogLevel::Info, "%s", "");
}

// The decoder's clock as "hh-mm-ss"; empty when it cannot be read or makes no sense.
std::string DeviceTimeText(long deviceId)
{
    VQ_NET_TIME now{};
    // A failed clock read does not stop a caption write: the caller goes on with an empty time
    // text.
    if (VQNET_QueryDeviceTime(deviceId, &now, NetWait::kShortQuery) != 1)
        return std::string();
    // Checked before formatting because %02d sets a minimum width, not a maximum: a wild value
    // would make the text longer than its two-digit fields.
    if (now.nHour < 0 || now.nHour > 24 || now.nMinute < 0 || now.nMinute > 60 || now.nSecond < 0 || now.nSecond > 60)
        return std::string();
    // 9:05:07 becomes 09-05-07, 8 characters and the terminator, so 9 of the 16 bytes are used.
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", now.nHour, now.nMinute, now.nSecond);
    return text;
}

} // namespace

// Appends without clearing captions, which must not be null; a refused read returns -1 before
// anything is added.
int CTVWallNetSDK::readSplitCaptions(long deviceId, const std::string& compositeId, std::vector<OSDInfo_t>* captions)
{
    const int channel = getCompositeChannel(deviceId, compositeId);
    VQ_IN_SPLIT_GET_OSD in{sizeof(VQ_IN_SPLIT_GET_OSD), channel, kWholeBlock};
    VQ_OUT_SPLIT_GET_OSD out{};
    out.dwSize = sizeof out;
    // Each slot carries its own size besides the outer record's. All are stamped, since how many
    // the device fills is known only after the call.
    for (VQ_SPLIT_OSD& entry : out.stuOSD)
        entry.dwSize = sizeof entry;
    const bool answered = VQNET_GetSplitOSD(deviceId, &in, &out, NetWait::kCall) == 1;
    LogCaptionCall("VQNET_GetSplitOSD", answered, deviceId, channel, "[out] pOutParam nOSDNum", out.nOSDNum);
    if (!answered)
        return -1;
    // The count comes from the device, so it is bounded before it indexes stuOSD; the log above
    // shows it as received.
    const int count = Bounded(out.nOSDNum, NetRoom::kCaptions);
    for (int i = 0; i < count; ++i) {
        const VQ_SPLIT_OSD& entry = out.stuOSD[i];
        // Both tests must hold: a disabled caption with text is kept, and so is an enabled one
        // without text. Positions in captions can differ from slot numbers: with slot 1 empty,
        // slot 2 lands at index 1.
        if (!entry.bEnable && entry.szContent[0] == '\0')
            continue; // an empty slot
        captions->push_back(CaptionFromRecord(entry));
    }
    return 0;
}

// The return value tells only how posting went; the captions arrive in the GetOSDEvent that the
// task returns.
int CTVWallNetSDK::getOSD(long deviceId, const char* compositeId, int)
{
    Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::getOSD] Enter.");
    const int result = m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId) {
            Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::getOSD] Thread enter.");
            ITVWall::GetOSDEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            // A refused read answers failed, with no captions.
            event.success = self->readSplitCaptions(deviceId, compositeId, &event.captions) == 0;
            event.errorCode = event.success ? 0 : LastErrorCode();
            Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::getOSD] Thread leave.");
            return event;
        },
        deviceId, compositeId);
    Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::getOSD] Leave.");
    return result;
}

int CTVWallNetSDK::setOSD(long deviceId, const char* compositeId, int, std::vector<OSDInfo_t> captions)
{
    Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::setOSD] Enter.");
    // How many captions a screen of this decoder model carries.
    int limit = NetRoom::kCaptions;
    // The device object is held just while its ability is read, and the task gets the plain
    // number. A device that is not found keeps the full kCaptions.
    if (const std::shared_ptr<DeviceMgr::IDevice> device = m_pDevices->FindDevice(deviceId).lock())
        limit = Bounded(device->GetDecoderAbility().deviceMaxOSD, NetRoom::kCaptions);
    Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::setOSD] deviceMaxOSD: %d.", limit);
    const int result = m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, const std::vector<OSDInfo_t>& captions,
           int limit) {
            Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::setOSD] Thread enter.");
            ITVWall::SetOSDEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.captions = captions; // as requested, also beyond the limit

            VQ_IN_SPLIT_SET_OSD in{};
            in.dwSize = sizeof in;
            for (VQ_SPLIT_OSD& entry : in.stuOSD)
                entry.dwSize = sizeof entry;
            // Read once per write, so all time captions of one write show the same text. It is
            // queried even when no caption is of that type.
            const std::string timeText = DeviceTimeText(deviceId);
            in.nChannel = self->getCompositeChannel(deviceId, compositeId);
            in.nWindow = kWholeBlock;
            // Every slot up to the limit is set, so slots beyond the list are cleared.
            const int filled = std::min({static_cast<int>(captions.size()), NetRoom::kCaptions, limit});
            // The count sent is the limit, not the number filled. With a limit of 4 and 2
            // captions, slots 0 and 1 are filled, nOSDNum is 4, and slots 2 and 3 go out zeroed
            // but for their dwSize. Of 6 captions the first 4 are written, while the event still
            // lists all 6.
            in.nOSDNum = std::min(limit, NetRoom::kCaptions);
            for (int i = 0; i < filled; ++i) {
                const OSDInfo_t& caption = captions[i];
                // A time caption's own text is ignored in favour of the decoder's clock.
                FillCaptionRecord(caption, caption.type == VQ_OSD_TYPE_TIME ? timeText : caption.text, &in.stuOSD[i]);
            }
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            event.success = VQNET_SetSplitOSD(deviceId, &in, &out, NetWait::kCaptionWrite) == 1;
            event.errorCode = event.success ? 0 : LastErrorCode();
            LogCaptionCall("VQNET_SetSplitOSD", event.success, deviceId, in.nChannel, "[in] nOSDNum", in.nOSDNum);
            Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::setOSD] Thread leave.");
            return event;
        },
        deviceId, compositeId, captions, limit);
    Foundation::Log(LogLevel::Info, "[Debug OSD] [CTVWallNetSDK::setOSD] Leave.");
    return result;
}

} // namespace Panolink
