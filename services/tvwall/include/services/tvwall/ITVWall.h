#pragma once

// Function module 0 of the TV-wall service: everything on a video wall but
// pre-plans, PTZ and live video. Obtained with getFuncMdl(SDK_FUNC_TVWALL).
//
// deviceId is the device manager's login handle; compositeId names one screen
// block of a wall (texts are read only during the call); rectangles are in
// 0..8192 units of the block. An asynchronous operation returns 0 at once and
// answers later with the event named beside it, published on a pool worker
// (some only on success); with no device behind the id no event follows.
// Synchronous operations block until the device answers.
//
// A caller that must tell its own answer from another's (a request given up
// on, a window closed meanwhile) numbers the request: the answering event
// carries the number back as requestId (0: not numbered). Every request about
// a block or its windows can be numbered (open, close, move, split, raise,
// lower, source, tour list, tour switch and state, sound, decode policy,
// lock, dock, meeting mode, window records, a scene written); a device hands
// a closed window's id to the next window it opens, so only the number tells
// whose answer it is. The numbered window requests (openWindow,
// getWindowSource, setWindowSource) are always answered, a failure too, even
// for an id no back end serves; so are the window, wall, setting and file
// requests whose event carries a success flag and an error code.
//
// Every request about one block's windows (those above, and a scene written
// over the block) reaches the device one after another in the order it was
// made, on decoders and platforms alike: a close and a later open on one
// block never swap, and nothing asked for a window before its close reaches
// a window opened after it. A caller whose own time for a numbered request
// ran out gives it up (giveUpRequest): one not sent yet is dropped, and the
// block's later requests no longer wait for it.

#include <services/tvwall/ISDKFuncBase.h>
#include <services/tvwall/TVWallRecords.h>

#include <string>
#include <vector>

namespace Panolink VELMORA_SHARED {

class ITVWall : public ISDKFuncBase {
public:
    // ---- answer and notification events -------------------------------------
    //
    // An answer with success false tells of a request that failed; errorCode
    // then says why: the SDK's code of the refusal (its time-out code when
    // the device did not answer in time), 0 when no back end serves the device.

    struct GetTVWallInfoEvent {
        long deviceId = 0;
        std::vector<TvWallBaseInfo_t> walls;
        bool success = false;
        unsigned errorCode = 0;
    };
    struct GetTVWallSceneEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::vector<TVWallScene_t> scenes;
        bool success = false;
        unsigned errorCode = 0;
        bool scenesKnown = true; // false: the wall's scenes were not read
        unsigned requestId = 0;  // a scene written: its number
    };
    // On the device SDK's thread whenever a subscribed wall's scene changes.
    struct TVWallSceneNotifyEvent {
        long deviceId = 0;
        int tvWallId = 0;
        std::vector<TVWallScene_t> scenes;
    };
    struct GetSingleTVWallEvent {
        long deviceId = 0;
        int tvWallId = 0;
        bool wallUsable = false;
        bool locked = false;
        bool success = false;
        TVWallLayout_t layout;
        std::vector<TVWallScene_t> scenes;
        unsigned requestId = 0;
        // Where the scenes' windows come from. A decoder reports its own
        // (Read). A video platform cannot: its scenes hold the windows this
        // client put there and saw taken (Kept); Stale when they were known
        // before the platform's session ended and may have changed since;
        // Unknown when this client does not know them (never did, or a plan
        // or tour remade the wall): the wall may show windows not listed.
        enum class WindowsKnown { Read, Kept, Stale, Unknown };
        WindowsKnown windowsKnown = WindowsKnown::Read;
    };
    struct GetTvWallLockEvent {
        long deviceId = 0;
        int tvWallId = 0;
        bool locked = false; // the requested state
        bool success = false;
        unsigned errorCode = 0;
    };
    struct GetScreenSplitCaps {
        long deviceId = 0;
        std::string compositeId;
        std::vector<int> splitModes;
    };
    struct SetScreenSplitMode {
        long deviceId = 0;
        std::string compositeId;
        int splitMode = 0; // the requested mode
    };
    struct DisplayOutputScreenEvent {
        bool success = false;
        long deviceId = 0;
        bool show = false; // the requested state
        unsigned errorCode = 0;
    };
    struct TvWallSplitEvent {
        long deviceId = 0;
        std::string compositeId;
        std::vector<WindowInfo_t> windows; // the block's windows after the split
        bool success = false;
        unsigned errorCode = 0;
        bool windowsKnown = true; // false: the block's windows were not read after it
        unsigned requestId = 0;
    };
    struct OpenWindowEvent {
        long deviceId = 0;
        std::string compositeId;
        std::vector<int> closedWindowIds;  // the request's windows to replace
        std::vector<WindowInfo_t> windows; // the opened (platform: and moved) windows
        bool openedSingly = false;         // false when the device opened one grid in place of the closed window
        bool belowLimit = false;           // false when the device refused for its window limit
        unsigned requestId = 0;
        // Every open is answered: false when nothing was opened or moved, for
        // the window limit (belowLimit false) or any other reason, with the
        // SDK's error code (0 when none applies).
        bool success = false;
        unsigned errorCode = 0;
    };
    struct CloseWindowEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct MoveWindowEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        TVWallRect_t rect;
        bool success = false;
        unsigned errorCode = 0;
        bool rectKnown = true; // false: where the window is was not read
        unsigned requestId = 0;
    };
    // A refused raise or lowering answers success false with the reason's
    // code; zOrders then holds the order the device kept where it is known
    // (a platform's remembered windows), none where it is not.
    struct SetWindowTopEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        std::vector<WindowZOrder> zOrders;
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct SetWindowBottomEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        std::vector<WindowZOrder> zOrders;
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct GetWindowInfoEvent {
        long deviceId = 0;
        std::string compositeId;
        std::vector<WindowInfo_t> windows;
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct GetWindowSourceEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        WindowSource_t source;
        bool afterSet = false; // answers setWindowSource
        bool success = false;
        unsigned requestId = 0;
        // False when a failed request left the window's source unread:
        // source then tells nothing of the window.
        bool sourceKnown = true;
        unsigned errorCode = 0;
    };
    struct GetWindowTourSourceEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        WindowSource_t source;
        std::vector<WindowSource_t> tourSources;
        bool afterSet = false; // answers setWindowTour
        bool success = false;
        // False when a refused write's list could not be read back either:
        // tourSources and source then tell nothing of the window.
        bool listKnown = true;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct EnableWindowTourEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        // A decoder: whether it took the switch; a platform: the state asked for.
        bool value = false;
        bool enable = false; // the state asked for
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct QueryWindowTourStatusEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        bool touring = false;
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    // On the device SDK's thread at every tour step of a subscribed block.
    struct WindowTourNotifyEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        int state = 0; // 1 running, 0 stopped, -1 any other device state
        WindowSource_t source;
    };
    struct AudioStatusEvent {
        long deviceId = 0;
        std::string compositeId;
        std::vector<WindowAudio> windows;
        bool success = false;
        unsigned errorCode = 0;
        bool afterSet = false; // answers setAudioStatus
        unsigned requestId = 0;
    };
    struct GetOSDEvent {
        long deviceId = 0;
        std::string compositeId;
        std::vector<OSDInfo_t> captions; // none when the read failed
        bool success = false;
        unsigned errorCode = 0;
    };
    struct SetOSDEvent {
        bool success = false;
        long deviceId = 0;
        std::string compositeId;
        std::vector<OSDInfo_t> captions;
        unsigned errorCode = 0;
    };
    struct GetDecodePolicyEvent {
        bool success = false;
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        int policy = 0;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct SetDecodePolicyEvent {
        bool success = false;
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        int policy = 0; // the requested one
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    // Subscribed by the wall-settings page; no back end publishes it.
    struct GetSignalAdjustEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        SignalAdjust_t adjust;
    };
    struct GetMeetingModeEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        bool enabled = false; // the requested state
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct GetLockStatusEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        bool locked = false; // the requested state
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct GetDockStatusEvent {
        long deviceId = 0;
        std::string compositeId;
        int windowId = 0;
        bool docked = false; // the requested state
        bool success = false;
        unsigned errorCode = 0;
        unsigned requestId = 0;
    };
    struct ListRemoteFileEvent {
        long deviceId = 0;
        std::vector<std::string> files;
        bool success = false;
        unsigned errorCode = 0;
    };
    struct UploadRemoteFileEvent {
        bool success = false;
        long deviceId = 0;
        unsigned errorCode = 0;
    };
    struct RemoveRemoteFileEvent {
        bool success = false;
        long deviceId = 0;
        std::vector<std::string> files;
        unsigned errorCode = 0;
    };
    struct SetTvWallBGEvent {
        bool success = false;
        long deviceId = 0;
        std::string compositeId;
        bool enable = false;
        std::string fileName;
        unsigned errorCode = 0;
    };
    struct GetTvWallBGEvent {
        bool success = false;
        long deviceId = 0;
        std::string compositeId;
        bool enable = false;
        std::string fileName;
        unsigned errorCode = 0;
    };
    // A platform wall changed, so the page marks it.
    struct GetTvWallUpdateStatus {
        long deviceId = 0;
        int tvWallId = 0;
        bool update = false;
    };

    // ---- operations, in slot order ------------------------------------------

    // type() answers SDK_FUNC_TVWALL.
    virtual int reserved2() = 0;
    virtual int reserved3() = 0;
    virtual int reserved4() = 0;
    virtual int reserved5() = 0;
    virtual int reserved6(int nValue1, int nValue2) = 0;
    virtual int reserved7(int nValue1, int nValue2) = 0;
    virtual int getTVWallLayout(long deviceId) = 0; // GetTVWallInfoEvent
    virtual int getTVWallScene(long deviceId, int tvWallId,
                               std::vector<TVWallScene_t> scenes) = 0; // GetTVWallSceneEvent
    virtual int setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes,
                               unsigned requestId = 0) = 0; // GetTVWallSceneEvent
    virtual int attachOnTVWall(long deviceId, int tvWallId) = 0;       // then TVWallSceneNotifyEvent
    virtual int detachOnTVWall(long deviceId, int tvWallId) = 0;
    virtual int getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName,
                                unsigned requestId = 0) = 0;                                   // GetSingleTVWallEvent
    virtual int setTVWallLock(long deviceId, int tvWallId, bool lock) = 0;                     // GetTvWallLockEvent
    virtual int getScreenSplitCaps(long deviceId, const char* compositeId) = 0;                // GetScreenSplitCaps
    virtual int setScreenSplitMode(long deviceId, const char* compositeId, int splitMode) = 0; // SetScreenSplitMode
    virtual int reserved17(long deviceId, int nValue1, int nValue2, bool bValue) = 0;
    virtual int displayOutputScreen(long deviceId, bool show) = 0; // DisplayOutputScreenEvent
    virtual int tvWallSplit(long deviceId, int tvWallId, const char* compositeId, std::vector<TVWallRect_t> rects,
                            unsigned requestId = 0) = 0; // TvWallSplitEvent
    // openCount: windows already open in the block; windowsToClose are replaced.
    virtual int openWindow(long deviceId, const char* compositeId, int openCount, std::vector<int> windowsToClose,
                           std::vector<TVWallRect_t> windowsToOpen, unsigned requestId = 0) = 0; // OpenWindowEvent
    virtual int closeWindow(long deviceId, const char* compositeId, int windowId,
                            unsigned requestId = 0) = 0; // CloseWindowEvent
    virtual int moveWindow(long deviceId, const char* compositeId, int windowId, const TVWallRect_t* rect,
                           unsigned requestId = 0) = 0; // MoveWindowEvent
    virtual int setWindowTop(long deviceId, const char* compositeId, int windowId,
                             unsigned requestId = 0) = 0; // SetWindowTopEvent
    virtual int setWindowBottom(long deviceId, const char* compositeId, int windowId,
                                unsigned requestId = 0) = 0;                               // SetWindowBottomEvent
    virtual int getWindowInfo(long deviceId, const char* compositeId, int count,
                              unsigned requestId = 0) = 0; // GetWindowInfoEvent
    virtual int getWindowSource(long deviceId, const char* compositeId, int windowId,
                                unsigned requestId = 0) = 0; // GetWindowSourceEvent
    virtual int setWindowSource(long deviceId, const char* compositeId, int windowId, const WindowSource_t* source,
                                unsigned requestId = 0) = 0; // GetWindowSourceEvent
    virtual int getWindowTourSource(long deviceId, const char* compositeId, int windowId,
                                    unsigned requestId = 0) = 0; // GetWindowTourSourceEvent
    virtual int setWindowTour(long deviceId, const char* compositeId, int windowId,
                              std::vector<WindowSource_t> tourSources, bool keepTouring,
                              unsigned requestId = 0) = 0; // GetWindowTourSourceEvent
    virtual int enableWindowTour(long deviceId, const char* compositeId, int windowId, bool enable,
                                 unsigned requestId = 0) = 0; // EnableWindowTourEvent
    virtual int queryWindowTourStatus(long deviceId, const char* compositeId, int windowId,
                                      unsigned requestId = 0) = 0;            // QueryWindowTourStatusEvent
    virtual int attachWindowTour(long deviceId, const char* compositeId) = 0; // then WindowTourNotifyEvent
    virtual int detachWindowTour(long deviceId) = 0; // ends every tour subscription of the device
    virtual int getAudioStatus(long deviceId, const char* compositeId, unsigned requestId = 0) = 0; // AudioStatusEvent
    virtual int setAudioStatus(long deviceId, const char* compositeId, int windowId, bool on,
                               unsigned requestId = 0) = 0; // AudioStatusEvent
    virtual int getOSD(long deviceId, const char* compositeId, int windowId) = 0;                  // GetOSDEvent
    virtual int setOSD(long deviceId, const char* compositeId, int windowId,
                       std::vector<OSDInfo_t> captions) = 0;                               // SetOSDEvent
    virtual int getDecodePolicy(long deviceId, const char* compositeId, int windowId,
                                unsigned requestId = 0) = 0; // GetDecodePolicyEvent
    virtual int setDecodePolicy(long deviceId, const char* compositeId, int windowId, int policy,
                                unsigned requestId = 0) = 0; // SetDecodePolicyEvent
    // Accepted for every device without any effect; no event follows.
    virtual int getSignalAdjust(long deviceId, const char* compositeId, int windowId) = 0;
    virtual int setSignalAdjust(long deviceId, const char* compositeId, int windowId, const SignalAdjust_t* adjust) = 0;
    virtual int setMeetingMode(long deviceId, const char* compositeId, int windowId, bool enable,
                               unsigned requestId = 0) = 0; // GetMeetingModeEvent
    virtual int setWindowLock(long deviceId, const char* compositeId, int windowId, bool lock,
                              unsigned requestId = 0) = 0; // GetLockStatusEvent
    virtual int setWindowDock(long deviceId, const char* compositeId, int windowId, bool dock,
                              unsigned requestId = 0) = 0;             // GetDockStatusEvent
    virtual int listRemoteFile(long deviceId, const char* folder) = 0; // ListRemoteFileEvent
    // dstFolder may be null.
    virtual int uploadRemoteFile(long deviceId, const char* srcPath, const char* dstName,
                                 const char* dstFolder) = 0;                                 // UploadRemoteFileEvent
    virtual int removeRemoteFiles(long deviceId, const std::vector<std::string>* files) = 0; // RemoveRemoteFileEvent
    virtual int setTvWallBG(long deviceId, const char* compositeId, const char* fileName,
                            bool enable) = 0;                            // SetTvWallBGEvent
    virtual int getTvWallBG(long deviceId, const char* compositeId) = 0; // GetTvWallBGEvent

    // ---- synchronous --------------------------------------------------------

    // True when the block's background picture is switched on.
    virtual bool syncGetTvWallBG(long deviceId, const char* compositeId) = 0;
    // 0 or -1; unitIndex -1 selects the whole block (an empty block id with -1: every screen of the wall).
    virtual int setScreenPower(long deviceId, const char* compositeId, int tvWallId, int unitIndex, bool on) = 0;
    virtual int getScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                                       ScreenPowerSchedule_t* schedule) = 0;
    virtual int setScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                                       ScreenPowerSchedule_t schedule) = 0;
    // Appends the device's walls; 0 or -1.
    virtual int getAllTvWallBaseInfo(long deviceId, std::vector<TvWallBaseInfo_t>* walls) = 0;
    // 0 with *on true when any screen of the block is switched on; -1 when the
    // device cannot tell (a refusal, or a platform, which does not report it).
    virtual int getScreenPower(long deviceId, const char* compositeId, int tvWallId, bool* on) = 0;

    // ---- the caller's own time --------------------------------------------------

    // The caller stopped waiting for its numbered request about that block
    // (its own time ran out; the device may hold the call for ever). Not sent
    // yet, the request is dropped unanswered and kGivenUpUnsent is returned:
    // no answer of it will come, and nothing of it holds the block. One the
    // device still holds keeps the block's later requests behind it until it
    // ends, and answers as usual then (0 is returned). A request about
    // several blocks is given up through any of them.
    static constexpr int kGivenUpUnsent = 1;
    virtual int giveUpRequest(long deviceId, const char* compositeId, unsigned requestId) = 0;
};

} // namespace Panolink
