// What a decoder window shows: its source, and the list of sources a window
// tour cycles through.
#include "TVWallNetSDK.h"

#include "../FailedAnswer.h"

#include "NetLimits.h"
#include "NetLog.h"
#include "NetRecords.h"
#include "VendorArray.h"

#include <foundation/Log.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>
#include <optional>

using Foundation::LogLevel;

namespace Panolink {

// Returns 0 or -1. The source is written only when a record came back, so the caller should hand
// in a default-constructed one: that is what remains after a failure and also after a read that
// returned no record.
int CTVWallNetSDK::readWindowSource(long deviceId, int channel, int windowId, WindowSource_t* source)
{
    VQ_SPLIT_SOURCE record{};
    record.dwSize = sizeof record;
    int returned = 0;
    if (!VQNET_GetSplitSource(deviceId, channel, windowId, &record, 1, &returned, NetWait::kCall))
        return -1;
    if (returned >= 1)
        *source = SourceFromSplitSource(record);
    return 0;
}

int CTVWallNetSDK::readWindowTourSources(long deviceId, int channel, int windowId, std::vector<WindowSource_t>* sources)
{
    // The mutex is held for the whole read, the device call included, so tour reads run one at a
    // time on it. std::mutex is not recursive: a caller must not already hold m_tourSourceMutex.
    std::lock_guard<std::mutex> lock(m_tourSourceMutex);
    VendorArray<VQ_SPLIT_SOURCE> records(NetRoom::kTourSources);
    if (!records.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_SPLIT_TOUR_SOURCE[stuOutParam.nMaxWndCount] failed\n");
        return -1;
    }
    SizeEach(records);
    // The result is reached through two pointers: out points at list, and list points at records.
    // All three have to outlive the call, and the count is taken from list.nRetSrcCount rather
    // than from out.
    VQ_SPLIT_TOUR_SOURCE list{sizeof(VQ_SPLIT_TOUR_SOURCE), records.get(), NetRoom::kTourSources, 0};
    VQ_IN_SPLIT_GET_TOUR_SOURCE in{sizeof(VQ_IN_SPLIT_GET_TOUR_SOURCE), channel, 0, windowId};
    VQ_OUT_SPLIT_GET_TOUR_SOURCE out{sizeof(VQ_OUT_SPLIT_GET_TOUR_SOURCE), &list, 0, 1};
    if (!VQNET_GetSplitTourSource(deviceId, &in, &out, NetWait::kCall))
        return -1;
    // The reported count is limited to the room offered, so the loop cannot index past the array:
    // if the device claimed more than kTourSources entries, the surplus would be ignored.
    const int count = Bounded(list.nRetSrcCount, NetRoom::kTourSources);
    for (int i = 0; i < count; ++i) {
        // Disabled entries are dropped. setWindowTour clears a list by sending one disabled
        // record, so such a record read back gives an empty list.
        if (!records[i].bEnable)
            continue;
        WindowSource_t source = SourceFromSplitSource(records[i]);
        if (!source.device.address.empty()) // an entry without an address shows nothing
            sources->push_back(std::move(source));
    }
    return 0;
}

int CTVWallNetSDK::getWindowSource(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    // Always answered: a failed read says the source is unknown.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            ITVWall::GetWindowSourceEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.windowId = windowId;
            event.requestId = requestId;
            event.afterSet = false;
            // The channel lookup and the read both happen inside the task. A read that returns no
            // record still counts as success, and then the event carries its default source with
            // sourceKnown true.
            event.success = self->readWindowSource(deviceId, self->getCompositeChannel(deviceId, compositeId), windowId,
                                                   &event.source) == 0;
            event.sourceKnown = event.success;
            return event;
        },
        deviceId, compositeId, windowId, requestId);
}

int CTVWallNetSDK::setWindowSource(long deviceId, const char* compositeId, int windowId, const WindowSource_t* source,
                                   unsigned requestId)
{
    // Always answered with what the window shows: read back after the write,
    // refused or not. Unread, an accepted source is the one sent; after a
    // refusal it is unknown.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId,
           const WindowSource_t& source, unsigned requestId) {
            ITVWall::GetWindowSourceEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.windowId = windowId;
            event.afterSet = true;
            event.requestId = requestId;
            // Looked up once, so that the write and the read-back address the same channel.
            const int channel = self->getCompositeChannel(deviceId, compositeId);
            const int code = self->writeWindowSource(deviceId, channel, windowId, source);
            // success speaks for the write alone; the read-back below does not change it. A
            // refused write followed by a good read thus gives success false together with the
            // source the decoder reports.
            event.success = code == 0;
            if (code != 0)
                Foundation::Log(LogLevel::Info,
                                "[Debug][CTVWallNetSDK::setWindowSource] setWindowSource failed! \t DevID: "
                                "%ld,strCompositeId %s, nWindow: %d, errorCode: [%u].\n",
                                deviceId, compositeId.c_str(), windowId, static_cast<unsigned>(code));
            if (self->readWindowSource(deviceId, channel, windowId, &event.source) != 0) {
                // sourceKnown is assigned on this branch alone; after a good read it keeps the
                // event's initial value.
                event.source = event.success ? source : WindowSource_t();
                event.sourceKnown = event.success;
            }
            return event;
        },
        deviceId, compositeId, windowId, source, requestId);
}

int CTVWallNetSDK::getWindowTourSource(long deviceId, const char* compositeId, int windowId, unsigned requestId)
{
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId, unsigned requestId) {
            auto event = FailedAnswer<ITVWall::GetWindowTourSourceEvent>(
                Asked::Window(deviceId, compositeId, windowId, requestId), 0);
            event.afterSet = false;
            if (self->readWindowTourSources(deviceId, self->getCompositeChannel(deviceId, compositeId), windowId,
                                            &event.tourSources) != 0) {
                event.errorCode = LastErrorCode();
                // listKnown separates a list that could not be read from one that is really empty;
                // both reach the receiver with no tourSources.
                event.listKnown = false;
                event.tourSources.clear();
                return event;
            }
            event.success = true;
            return event;
        },
        deviceId, compositeId, windowId, requestId);
}

// The list and the source as the decoder holds them after a tour write. Every
// write is answered, read back or not: the editor counts its writes out by
// their answers. Unread, an accepted list is the one sent; a refused one is
// unknown.
ITVWall::GetWindowTourSourceEvent CTVWallNetSDK::readBackTour(long deviceId, int channel, int windowId,
                                                              const std::vector<WindowSource_t>& sent,
                                                              ITVWall::GetWindowTourSourceEvent event)
{
    // The event arrives by value with success already telling how the write went, and the branches
    // depend on it. Suppose three sources were sent and this read fails: after an accepted write
    // the answer lists those three, after a refused one it lists none and listKnown is false.
    if (readWindowTourSources(deviceId, channel, windowId, &event.tourSources) != 0) {
        event.tourSources.clear();
        if (event.success)
            event.tourSources = sent;
        else
            event.listKnown = false;
    }
    // A failed source read leaves a default source and touches neither success nor listKnown,
    // which speak for the write and the list.
    if (readWindowSource(deviceId, channel, windowId, &event.source) != 0)
        event.source = WindowSource_t();
    return event;
}

int CTVWallNetSDK::setWindowTour(long deviceId, const char* compositeId, int windowId,
                                 std::vector<WindowSource_t> tourSources, bool, unsigned requestId)
{
    // Whether the window keeps touring is the decoder's affair: not sent.
    // One window's writes keep their order: each carries the whole list.
    return m_tasks.PostOnBlock(
        deviceId, compositeId, requestId, this,
        [](CTVWallNetSDK* self, long deviceId, const std::string& compositeId, int windowId,
           const std::vector<WindowSource_t>& tourSources,
           unsigned requestId) -> std::optional<ITVWall::GetWindowTourSourceEvent> {
            ITVWall::GetWindowTourSourceEvent event;
            event.deviceId = deviceId;
            event.compositeId = compositeId;
            event.windowId = windowId;
            event.requestId = requestId;
            event.afterSet = true;
            event.success = true;
            const int channel = self->getCompositeChannel(deviceId, compositeId);

            // Every entry is sent enabled, without its device name. An empty
            // list is one sized, disabled record, which clears the list.
            const std::size_t count = std::max<std::size_t>(tourSources.size(), 1);
            {
                // Three sources give three records, an empty tour gives one. The enclosing braces
                // end the life of this array before the last read-back, which allocates records of
                // its own.
                VendorArray<VQ_SPLIT_SOURCE> records(count);
                if (!records.ok()) {
                    Foundation::Log(Foundation::LogLevel::Error,
                                    "new(std::nothrow) VQ_SPLIT_SOURCE[stuInParam.nSrcCount] failed\n");
                    event.success = false;
                    // Nothing was sent, yet the answer still goes through the read-back so that it
                    // shows the list the decoder has.
                    return self->readBackTour(deviceId, channel, windowId, tourSources, event);
                }
                // Needed for the empty tour, where the loop below does not run and nothing else
                // here would set the size of the one record.
                records[0].dwSize = sizeof(VQ_SPLIT_SOURCE);
                for (std::size_t i = 0; i < tourSources.size(); ++i) {
                    // Worked on as a copy: tourSources must stay as it was given, because
                    // readBackTour may answer with it, device names and enabled flags included.
                    WindowSource_t entry = tourSources[i];
                    entry.enabled = true;
                    entry.device.deviceName.clear();
                    FillSplitSource(entry, &records[i]);
                }
                VQ_IN_SPLIT_SET_TOUR_SOURCE in{sizeof(VQ_IN_SPLIT_SET_TOUR_SOURCE), channel, windowId, records.get(),
                                               static_cast<int32_t>(count)};
                VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
                if (!VQNET_SetSplitTourSource(deviceId, &in, &out, NetWait::kCall)) {
                    event.success = false;
                    // Taken before Log and before the read-back makes further SDK calls, which
                    // could replace the code.
                    event.errorCode = LastErrorCode();
                    Foundation::Log(LogLevel::Info,
                                    "[Debug][CTVWallNetSDK::setWindowTour] setWindowTour failed! \t DevID: "
                                    "%ld,strCompositeId %s, nWindow: %d, errorCode: [%u].\n",
                                    deviceId, compositeId.c_str(), windowId, event.errorCode);
                }
            }
            return self->readBackTour(deviceId, channel, windowId, tourSources, event);
        },
        deviceId, compositeId, windowId, tourSources, requestId);
}

} // namespace Panolink
