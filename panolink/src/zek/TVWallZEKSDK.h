#pragma once

// The TV-wall back end for video platforms (device classes 11 and 12),
// reached through the platform SDK. The platform cannot report the windows it
// shows, so the back end remembers, per screen of the wall last loaded, the
// windows the platform took, their places, z-orders and sources, and answers
// scene requests from what the caller sends with the places it remembers.
// What it knows of a wall outlives the wall's load: it is kept for each wall
// of each platform, named by the platform's address and port (a login handle
// names one session only), and handed back when the wall is loaded again,
// also after a log-out, marked stale when it was learned in an earlier
// session. Every edit of a wall answers, and then tells the page that the
// wall changed (GetTvWallUpdateStatus).

#include "../FailedAnswer.h"
#include "../TVWallBackEnd.h"
#include "../TaskPoster.h"
#include "ZekWallKey.h"
#include "ZekWindowSources.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <zeksdk/ZekSdk.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace Panolink {

class CTVWallZEKSDK : public CTVWallBackEnd {
public:
    CTVWallZEKSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context,
                  std::shared_ptr<CZekWindowSources> pSources);
    // Drops the tasks not yet started and waits for the running ones.
    ~CTVWallZEKSDK() override;

    // Walls and screens.
    int getTVWallLayout(long deviceId) override;
    int getTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes) override;
    int setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes, unsigned requestId) override;
    int getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName, unsigned requestId) override;
    int getAllTvWallBaseInfo(long deviceId, std::vector<TvWallBaseInfo_t>* walls) override;

    // Windows and sources.
    int tvWallSplit(long deviceId, int tvWallId, const char* compositeId, std::vector<TVWallRect_t> rects,
                    unsigned requestId) override;
    int openWindow(long deviceId, const char* compositeId, int openCount, std::vector<int> windowsToMove,
                   std::vector<TVWallRect_t> rects, unsigned requestId) override;
    int closeWindow(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int moveWindow(long deviceId, const char* compositeId, int windowId, const TVWallRect_t* rect,
                   unsigned requestId) override;
    int setWindowTop(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setWindowSource(long deviceId, const char* compositeId, int windowId, const WindowSource_t* source,
                        unsigned requestId) override;
    int setWindowTour(long deviceId, const char* compositeId, int windowId, std::vector<WindowSource_t> tourSources,
                      bool keepTouring, unsigned requestId) override;
    int enableWindowTour(long deviceId, const char* compositeId, int windowId, bool enable,
                         unsigned requestId) override;
    int setAudioStatus(long deviceId, const char* compositeId, int windowId, bool on, unsigned requestId) override;
    int giveUpRequest(long deviceId, const char* compositeId, unsigned requestId) override;

    // A window the platform took, where it put it and what it shows.
    struct KnownWindow : WindowZOrder {
        KnownWindow(int windowId, int zOrder, const TVWallRect_t& rect) : WindowZOrder{windowId, zOrder}, rect(rect) {}
        TVWallRect_t rect;
        WindowSource_t source;
        std::vector<TourSource_t> tour; // a window tour's sources
        WindowInfo_t Info() const;
    };

private:
    // A screen of the current wall with the windows the back end knows on it.
    struct PlatformScreenEntry {
        long deviceId = 0;
        std::string compositeId;
        std::vector<KnownWindow> windows;
        std::vector<WindowZOrder> ZOrders() const { return {windows.begin(), windows.end()}; }
        KnownWindow* Find(int windowId);
    };
    template <typename E>
    using Answered = AnswerAndNotice<E, ITVWall::GetTvWallUpdateStatus>;

    static ITVWall::GetTvWallUpdateStatus UpdateStatus(long deviceId, int tvWallId);
    // The wall list into walls: 0, the SDK's error, or -1 without memory.
    static int ReadWallList(long deviceId, std::vector<TvWallBaseInfo_t>* walls);
    static ITVWall::GetSingleTVWallEvent LoadWall(CTVWallZEKSDK* self, long deviceId, int tvWallId);

    // Before the first split or open after a wall was loaded, every screen of
    // that wall goes on the platform empty; once per load.
    void PutOnWall(long deviceId);
    void OnTVWall(long deviceId, int wallId, const std::vector<PlatformScreenEntry>& screens);
    static bool ClearScreen(long deviceId, const WallKey& key);
    static int GetScreenSplitCap(long deviceId, const WallKey& key, int* cap);
    static int SendOperation(long deviceId, const ZEKSDK_TVWALL_OPERATION& op,
                             const ZEKSDK_TVWALL_MAP_LIST* list = nullptr);
    // One operation on a window of the screen the key names, with a new
    // place or an audio state where the code wants one. The SDK's result, or
    // kNoPlatformKey when the key names no platform screen: nothing is sent.
    static const int kNoPlatformKey = -1;
    struct WindowRequest {
        WindowRequest(int code, int windowId) : code(code), windowId(windowId) {}
        int code;
        int windowId;
        PercentRect place;
        bool audio = false;
    };
    static int SendToWindow(long deviceId, const std::string& compositeId, const WindowRequest& request, WallKey* key);
    // The code a failed answer carries for a result: the SDK's, or 0 where
    // nothing reached the platform (no platform key, no memory).
    static unsigned ReasonCode(int result) { return result > 0 ? static_cast<unsigned>(result) : 0; }
    // The window takes the sources (a tour when several); without keepTouring
    // a tour of several sources is stopped again. The SDK's result of taking
    // them, or -1 without memory; clearing: the SDK's result.
    static int SetWindowSource(long deviceId, const WallKey& key, int windowId,
                               const std::vector<TourSource_t>& sources, bool keepTouring);
    static int ClearWindowSource(long deviceId, const WallKey& key, int windowId);

    // Remembered windows, under m_stateMutex.
    int getMaxZOrder(const std::string& compositeId);
    PlatformScreenEntry* Entry(const std::string& compositeId);
    bool HasScreens();

    // What is known of the walls not loaded now, by platform address, port and wall.
    typedef std::tuple<std::string, int, int> WallName;
    struct KnownWall {
        std::vector<PlatformScreenEntry> screens;
        long learnedIn = 0; // the session that last put the whole wall on the platform
    };
    // The current wall's windows go to the kept walls (when known), and the
    // windows kept for the loaded wall come back onto its screens. Under
    // m_stateMutex.
    void KeepCurrentWall();
    ITVWall::GetSingleTVWallEvent::WindowsKnown RecallWall(long deviceId, int tvWallId,
                                                          std::vector<PlatformScreenEntry>* screens);
    bool NameOf(long deviceId, int tvWallId, WallName* name) const;
    // The window's entry in the current wall, if known.
    KnownWindow* Known(const std::string& compositeId, int windowId);

    SDKDeviceMgrSvr* const m_pDevices;
    // Guards m_bOnWall, m_nCurTvWallId, m_vecScreens and what is kept of the
    // walls. Never held across an SDK call: after a call an entry is looked
    // up again by its key.
    std::mutex m_stateMutex;
    bool m_bOnWall = false;  // the current wall's windows are known: it went on the platform
    int m_nCurTvWallId = -1; // the wall the last load named; -1 once it went on the platform
    std::vector<PlatformScreenEntry> m_vecScreens;
    long m_lCurDevice = -1;  // the session and wall m_vecScreens belongs to
    int m_nCurWall = -1;
    long m_lLearnedIn = 0;   // see KnownWall
    std::map<WallName, KnownWall> m_mapKnownWalls;
    std::map<long, std::pair<std::string, int>> m_mapPlatformOf; // session -> address, port
    const std::shared_ptr<CZekWindowSources> m_pSources;
    CTaskPoster m_tasks; // last: its end waits for the tasks that use the members above
};

} // namespace Panolink
