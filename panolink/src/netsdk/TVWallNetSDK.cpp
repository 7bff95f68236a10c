// The device back end's shared state: the composite-channel table and the
// two notification callbacks with their subscription tables.
#include "TVWallNetSDK.h"

#include "NetLimits.h"
#include "NetRecords.h"
#include "ReusedRecords.h"
#include "VendorArray.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>
#include <map>

namespace Panolink {

// Holds the state that the back end's operations share and receives the SDK's notifications.
// refreshCompositeChannels reads a device's block-to-channel list and swaps it in whole, and
// getCompositeChannel answers from that table without asking the device. The two callbacks get the
// back end as their user pointer, look their handle up in a subscription table and publish an
// event. The destructor finishes the tasks before it empties those tables and detaches the
// handles; in the other order a late task could add a subscription that nobody ends.
CTVWallNetSDK::CTVWallNetSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context)
    : m_context(context), m_pDevices(pDevices), m_tasks(context)
{
}

CTVWallNetSDK::~CTVWallNetSDK()
{
    // No task may subscribe after this; then nothing is left to call back.
    m_tasks.Finish();
    // TakeEvery hands back its own map, so the detaches run without the table's lock. A detach
    // waits for a running notification, which may itself need that lock in Find; holding it here
    // would deadlock.
    for (const auto& subscription : m_wallNotifications.TakeEvery([](const WallSubscription&) { return true; }))
        VQNET_DetachMonitorWallScene(subscription.first);
    for (const auto& subscription : m_tourNotifications.TakeEvery([](const TourSubscription&) { return true; }))
        VQNET_DetachSplitTour(subscription.first);
}

int CTVWallNetSDK::giveUpRequest(long deviceId, const char* compositeId, unsigned requestId)
{
    bool unsent = false;
    // The block's lane and the request id together name the request. unsent stays false unless
    // GiveUp sets it, so 0 covers every other outcome.
    m_tasks.GiveUp(BlockLane(deviceId, compositeId), requestId, &unsent);
    return unsent ? kGivenUpUnsent : 0;
}

int CTVWallNetSDK::getCompositeChannel(long deviceId, const std::string& compositeId) const
{
    return m_compositeChannels.Find(deviceId, compositeId);
}

// Reports no failure to the caller: when memory or the device fails, it returns early and lookups
// go on with the old entries.
void CTVWallNetSDK::refreshCompositeChannels(long deviceId)
{
    // Kept between reads (a wall read asks each time).
    ReusedRecords<VQ_COMPOSITE_CHANNEL> records(NetRoom::kCompositeChannels);
    if (!records.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_COMPOSITE_CHANNEL[VIDEOWALL_MAX_SCREEN_COUNT] failed\n");
        return;
    }
    SizeEach(records);
    int returnedBytes = 0;
    if (!VQNET_QueryDevConfig(deviceId, VQ_DEVCONFIG_COMPOSITE_CHANNELS, reinterpret_cast<char*>(records.get()),
                              static_cast<int>(records.bytes()), &returnedBytes, NetWait::kChannelList))
        return;
    // The device reports bytes, not records. If a record took 100 bytes, 350 bytes would count as
    // 3 and the incomplete rest would be left out.
    const int count =
        Bounded(returnedBytes / static_cast<int>(sizeof(VQ_COMPOSITE_CHANNEL)), NetRoom::kCompositeChannels);
    std::map<std::string, int> channels;
    for (int i = 0; i < count; ++i)
        channels[FieldText(records[i].szCompositeID)] = records[i].nOutputChannel; // a later record wins
    // The map is built aside and handed over complete. A block missing from the new list is not
    // carried over.
    m_compositeChannels.Replace(deviceId, std::move(channels));
}

void CTVWallNetSDK::onWallSceneNotify(long handle, const VQ_MONITORWALL_SCENE_NOTIFY* pInfo, void* pUser)
{
    auto* self = static_cast<CTVWallNetSDK*>(pUser);
    if (!self || !pInfo)
        return;
    WallSubscription subscription;
    // May hold up this SDK thread while an attach is in flight, so that a notification arriving
    // before its attach has returned still finds its wall.
    if (!self->m_wallNotifications.Find(handle, &subscription)) {
        // Not (or no longer) ours: its wall is unknown, so nobody is told.
        Foundation::Log(Foundation::LogLevel::Info,
                        "[Debug][CTVWallNetSDK::onWallSceneNotify] unknown subscription %ld, notification dropped.\n",
                        handle);
        return;
    }
    ITVWall::TVWallSceneNotifyEvent event;
    event.deviceId = subscription.deviceId;
    event.tvWallId = subscription.tvWallId;
    const VQ_MONITORWALL_SCENE& scene = pInfo->stuScene;
    // Within what the SDK's own arrays hold.
    const int blocks = scene.pSplitScenes ? Bounded(scene.nRetSplitSceneCount, scene.nMaxSplitSceneCount) : 0;
    for (int i = 0; i < blocks; ++i) {
        const VQ_SPLIT_SCENE& block = scene.pSplitScenes[i];
        TVWallScene_t out;
        out.compositeId = FieldText(block.szCompositeID);
        // Set alike for every block, not read from the notification: the windows are passed on as
        // a free layout.
        out.splitMode = 0;
        out.freeLayout = true;
        // A null array counts as no windows whatever its count says; the block still goes into the
        // event, with an empty window list.
        const int windows = block.pWindows ? Bounded(block.nRetWndCount, block.nMaxWndCount) : 0;
        for (int k = 0; k < windows; ++k)
            out.windows.push_back(WindowFromRecord(block.pWindows[k]));
        event.scenes.push_back(std::move(out));
    }
    self->m_context.pEventBus->Publish(event);
}

void CTVWallNetSDK::onWindowTourNotify(long loginId, long handle, const VQ_WINDOW_TOUR_NOTIFY* pInfo, uint32_t infoSize,
                                       void* pUser)
{
    auto* self = static_cast<CTVWallNetSDK*>(pUser);
    // A record shorter than the structure is dropped, as its last fields might not be there; a
    // longer one is accepted.
    if (!self || !pInfo || infoSize < sizeof(VQ_WINDOW_TOUR_NOTIFY))
        return;
    ITVWall::WindowTourNotifyEvent event;
    event.deviceId = loginId;
    TourSubscription subscription;
    // An unknown handle does not drop the event here, unlike in onWallSceneNotify: the device is
    // known from loginId, and compositeId stays empty.
    if (self->m_tourNotifications.Find(handle, &subscription))
        event.compositeId = subscription.compositeId;
    event.windowId = pInfo->nWindowID;
    // Showing gives 1, stopped 0 and any other state -1.
    event.state = pInfo->nState == VQ_TOUR_STATE_SHOWING ? 1 : pInfo->nState == VQ_TOUR_STATE_STOPPED ? 0 : -1;
    event.source.enabled = pInfo->stuSource.bEnable != 0;
    event.source.channelB = pInfo->stuSource.nRemoteChannel;
    event.source.channelA = -1;
    event.source.streamType = pInfo->stuSource.nStreamType;
    event.source.streamOption = -1;
    self->m_context.pEventBus->Publish(event);
}

} // namespace Panolink
