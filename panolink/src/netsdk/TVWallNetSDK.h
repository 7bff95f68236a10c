#pragma once

// The TV-wall back end for devices of classes 1 to 10 (decoders and video-wall
// controllers), reached through the device SDK. Every asynchronous operation
// is a front that posts a task and returns 0; the task calls the device and
// answers with at most one event. The synchronous ones (power, schedules, the
// wall list) run on the caller's thread.
//
// Locks: the composite-channel table and the two notification tables each
// have their own mutex; none is held while another is taken, and none while
// publishing. The notification tables' locks are held across the SDK's
// attach calls (see CSubscriptionTable), never across a detach.

#include "../TVWallBackEnd.h"
#include "../TaskPoster.h"
#include "CompositeChannels.h"
#include "SubscriptionTable.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct VQ_MONITORWALL_SCENE_NOTIFY;
struct VQ_WINDOW_TOUR_NOTIFY;

namespace Panolink {

class CTVWallNetSDK : public CTVWallBackEnd {
public:
    CTVWallNetSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context);
    // Drops the tasks not yet started, waits for the running ones, then ends
    // the notification subscriptions still held, so that no device callback
    // reaches a back end that is gone.
    ~CTVWallNetSDK() override;

    // Walls and scenes.
    int getTVWallLayout(long deviceId) override;
    int getTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes) override;
    int setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes) override;
    int attachOnTVWall(long deviceId, int tvWallId) override;
    int detachOnTVWall(long deviceId, int tvWallId) override;
    int getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName) override;
    int setTVWallLock(long deviceId, int tvWallId, bool lock) override;

    // Splits and windows.
    int displayOutputScreen(long deviceId, bool show) override;

    // Captions of a block (the window id is not used: captions belong to the block).
    int getOSD(long deviceId, const char* compositeId, int windowId) override;
    int setOSD(long deviceId, const char* compositeId, int windowId, std::vector<OSDInfo_t> captions) override;

    // Synchronous: screen power, weekly schedules, the wall list.
    int setScreenPower(long deviceId, const char* compositeId, int tvWallId, int unitIndex, bool on) override;
    int getScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                               ScreenPowerSchedule_t* schedule) override;
    int setScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                               ScreenPowerSchedule_t schedule) override;
    int getAllTvWallBaseInfo(long deviceId, std::vector<TvWallBaseInfo_t>* walls) override;

    // ---- machinery shared by the operations ----------------------------------

    // The block's output channel, which names it in the device's block and
    // window calls; -1 until a getSingleTVWall of the device has read it.
    int getCompositeChannel(long deviceId, const std::string& compositeId) const;
    // Rereads the device's composite-channel list; the table keeps the old
    // entries when the device does not answer.
    void refreshCompositeChannels(long deviceId);
    // Appends one scene per block of the wall (at most 80) with its windows,
    // sources and captions; 0, or -1 when the device refused or memory ran out.
    int readWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t>* scenes);
    // The block's current split mode; 0, or -1 when the device refused.
    int readBlockSplitMode(long deviceId, const std::string& compositeId, int* splitMode);
    // Appends the block's captions; 0, or -1 when the device refused.
    int readSplitCaptions(long deviceId, const std::string& compositeId, std::vector<OSDInfo_t>* captions);
    // Writes a window's source (a disabled one clears it); 0, or the device's error code.
    int writeWindowSource(long deviceId, int channel, int windowId, const WindowSource_t& source);

    // Device SDK callbacks, on its threads; the user value is the back end.
    static void onWallSceneNotify(long handle, const VQ_MONITORWALL_SCENE_NOTIFY* pInfo, void* pUser);
    static void onWindowTourNotify(long loginId, long handle, const VQ_WINDOW_TOUR_NOTIFY* pInfo, uint32_t infoSize,
                                   void* pUser);

private:
    struct WallSubscription {
        long deviceId = 0;
        int tvWallId = 0;
    };
    struct TourSubscription {
        long deviceId = 0;
        std::string compositeId;
    };

    // The wall's scene as the answer of a scene read or write; none when it cannot be read.
    std::optional<ITVWall::GetTVWallSceneEvent> sceneAnswer(long deviceId, int tvWallId);

    SvrBusContext m_context;     // copy of the bus context
    SDKDeviceMgrSvr* m_pDevices; // device lookups (class, decoder ability)
    CCompositeChannels m_compositeChannels;
    std::mutex m_uploadMutex;     // held by every upload task
    std::mutex m_tourSourceMutex; // held while a window's tour list is read
    CSubscriptionTable<TourSubscription> m_tourNotifications;
    CSubscriptionTable<WallSubscription> m_wallNotifications;
    CTaskPoster m_tasks; // last: its end waits for the tasks that use the members above
};

} // namespace Panolink
