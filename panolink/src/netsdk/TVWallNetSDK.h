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
    int setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes, unsigned requestId) override;
    int attachOnTVWall(long deviceId, int tvWallId) override;
    int detachOnTVWall(long deviceId, int tvWallId) override;
    int getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName, unsigned requestId) override;
    int setTVWallLock(long deviceId, int tvWallId, bool lock) override;

    // Splits and windows.
    int getScreenSplitCaps(long deviceId, const char* compositeId) override;
    int setScreenSplitMode(long deviceId, const char* compositeId, int splitMode) override;
    int displayOutputScreen(long deviceId, bool show) override;
    int tvWallSplit(long deviceId, int tvWallId, const char* compositeId, std::vector<TVWallRect_t> rects,
                    unsigned requestId) override;
    int openWindow(long deviceId, const char* compositeId, int openCount, std::vector<int> windowsToClose,
                   std::vector<TVWallRect_t> windowsToOpen, unsigned requestId) override;
    int closeWindow(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int moveWindow(long deviceId, const char* compositeId, int windowId, const TVWallRect_t* rect,
                   unsigned requestId) override;
    int setWindowTop(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setWindowBottom(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int getWindowInfo(long deviceId, const char* compositeId, int count, unsigned requestId) override;

    // Window sources and tour lists.
    int getWindowSource(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setWindowSource(long deviceId, const char* compositeId, int windowId, const WindowSource_t* source,
                        unsigned requestId) override;
    int getWindowTourSource(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setWindowTour(long deviceId, const char* compositeId, int windowId, std::vector<WindowSource_t> tourSources,
                      bool keepTouring, unsigned requestId) override;

    // Window tours and sound.
    int enableWindowTour(long deviceId, const char* compositeId, int windowId, bool enable,
                         unsigned requestId) override;
    int queryWindowTourStatus(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int attachWindowTour(long deviceId, const char* compositeId) override;
    int detachWindowTour(long deviceId) override;
    int getAudioStatus(long deviceId, const char* compositeId, unsigned requestId) override;
    int setAudioStatus(long deviceId, const char* compositeId, int windowId, bool on, unsigned requestId) override;

    // Captions of a block (the window id is not used: captions belong to the block).
    int getOSD(long deviceId, const char* compositeId, int windowId) override;
    int setOSD(long deviceId, const char* compositeId, int windowId, std::vector<OSDInfo_t> captions) override;

    // Window settings. The signal adjustment stays the base's: decoders do
    // not offer it here (accepted, nothing done, no answer).
    int getDecodePolicy(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setDecodePolicy(long deviceId, const char* compositeId, int windowId, int policy, unsigned requestId) override;
    int setMeetingMode(long deviceId, const char* compositeId, int windowId, bool enable, unsigned requestId) override;
    int setWindowLock(long deviceId, const char* compositeId, int windowId, bool lock, unsigned requestId) override;
    int setWindowDock(long deviceId, const char* compositeId, int windowId, bool dock, unsigned requestId) override;

    // Picture files on the decoder and block backgrounds.
    int listRemoteFile(long deviceId, const char* folder) override;
    int uploadRemoteFile(long deviceId, const char* srcPath, const char* dstName, const char* dstFolder) override;
    // -1 for an empty list, which reaches no device.
    int removeRemoteFiles(long deviceId, const std::vector<std::string>* files) override;
    int setTvWallBG(long deviceId, const char* compositeId, const char* fileName, bool enable) override;
    int getTvWallBG(long deviceId, const char* compositeId) override;
    bool syncGetTvWallBG(long deviceId, const char* compositeId) override;

    // Synchronous: screen power, weekly schedules, the wall list.
    int setScreenPower(long deviceId, const char* compositeId, int tvWallId, int unitIndex, bool on) override;
    int getScreenPower(long deviceId, const char* compositeId, int tvWallId, bool* on) override;
    // The block lanes are shared by the back ends of one pool: this gives up a
    // request of either.
    int giveUpRequest(long deviceId, const char* compositeId, unsigned requestId) override;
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
    // A window's source; 0 (the source unchanged when the device returned
    // none), or -1 when the device refused.
    int readWindowSource(long deviceId, int channel, int windowId, WindowSource_t* source);
    // The enabled sources with an address of a window's tour list (at most
    // 16); 0, or -1 when the device refused. One read at a time.
    int readWindowTourSources(long deviceId, int channel, int windowId, std::vector<WindowSource_t>* sources);
    // The answer to a tour write (event), with the list and source read back.
    ITVWall::GetWindowTourSourceEvent readBackTour(long deviceId, int channel, int windowId,
                                                   const std::vector<WindowSource_t>& sent,
                                                   ITVWall::GetWindowTourSourceEvent event);

    // How a whole-wall scene write went.
    enum class SceneWrite {
        NoMemory,
        Refused,
        Written
    };
    // Writes one block record per scene with its windows (none clears the wall).
    SceneWrite writeWallScene(long deviceId, int tvWallId, const std::vector<TVWallScene_t>& scenes);

    // Windows of one block (TVWallNetSplits.cpp). Each answers 0, or -1 / the
    // device's error code when the device refused.
    // The block's windows, up to capacity (at most 1280): ids, names,
    // z-orders, flags, rectangles and whether each shows a source.
    int readBlockWindows(long deviceId, const std::string& compositeId, int capacity,
                         std::vector<WindowInfo_t>* windows);
    // Opens windows at the rectangles; appends them with their rectangles.
    unsigned openBlockWindows(long deviceId, const std::string& compositeId, int capacity,
                              const std::vector<TVWallRect_t>& rects, std::vector<WindowInfo_t>* windows);
    // Lays the block out as count equal windows in place of firstClosed; appends them.
    unsigned openBlockGrid(long deviceId, const std::string& compositeId, int firstClosed, int count,
                           std::vector<WindowInfo_t>* windows);
    int closeBlockWindow(long deviceId, const std::string& compositeId, int windowId);
    int setBlockWindowRect(long deviceId, const std::string& compositeId, int windowId, const TVWallRect_t& rect);
    int getBlockWindowRect(long deviceId, const std::string& compositeId, int windowId, TVWallRect_t* rect);
    int setBlockSplitMode(long deviceId, const std::string& compositeId, int splitMode);
    // Video-wall controllers (class 9) open no grids.
    bool isVideoWallController(long deviceId) const;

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

    // The wall's scene as the answer of a scene read or write; a failure when it cannot be read.
    ITVWall::GetTVWallSceneEvent sceneAnswer(long deviceId, int tvWallId);

    SvrBusContext m_context;     // copy of the bus context
    SDKDeviceMgrSvr* m_pDevices; // device lookups (class, decoder ability)
    CCompositeChannels m_compositeChannels;
    std::mutex m_uploadMutex;                                 // held by every upload task
    std::mutex m_tourSourceMutex;                             // held while a window's tour list is read
    CSubscriptionTable<TourSubscription> m_tourNotifications; // one subscription per block
    CSubscriptionTable<WallSubscription> m_wallNotifications;
    CTaskPoster m_tasks; // last: its end waits for the tasks that use the members above
};

} // namespace Panolink
