/*
 * Gives the TV-wall interface a default body for its operations, so a back end can implement a
 * part of them and still be constructed. CTVWallDelegate calls both back ends through this base
 * class. It ignores the return values of the asynchronous operations, while those of the
 * synchronous ones travel back to its caller. An operation left at its default here does nothing
 * and publishes no event.
 */
#pragma once

// Base of the TV-wall back ends (device SDK, video platform). Every operation
// answers here as if the back end did not apply: an asynchronous one returns 0
// and publishes nothing, syncGetTvWallBG false, the other synchronous ones -1.
// A back end overrides the operations it implements.

#include <services/tvwall/ITVWall.h>

namespace Panolink {

class CTVWallBackEnd : public ITVWall {
public:
    int type() override { return SDK_FUNC_TVWALL; }

    int reserved2() override { return 0; }
    int reserved3() override { return 0; }
    int reserved4() override { return 0; }
    int reserved5() override { return 0; }
    int reserved6(int, int) override { return 0; }
    int reserved7(int, int) override { return 0; }
    // A 0 from an asynchronous operation doesn't tell whether a request was started; a back end
    // that takes one reports through an event.
    int getTVWallLayout(long) override { return 0; }
    int getTVWallScene(long, int, std::vector<TVWallScene_t>) override { return 0; }
    int setTVWallScene(long, int, std::vector<TVWallScene_t>, unsigned) override { return 0; }
    int attachOnTVWall(long, int) override { return 0; }
    int detachOnTVWall(long, int) override { return 0; }
    int getSingleTVWall(long, int, std::string, unsigned) override { return 0; }
    int setTVWallLock(long, int, bool) override { return 0; }
    int getScreenSplitCaps(long, const char*) override { return 0; }
    int setScreenSplitMode(long, const char*, int) override { return 0; }
    int reserved17(long, int, int, bool) override { return 0; }
    int displayOutputScreen(long, bool) override { return 0; }
    int tvWallSplit(long, int, const char*, std::vector<TVWallRect_t>, unsigned) override { return 0; }
    int openWindow(long, const char*, int, std::vector<int>, std::vector<TVWallRect_t>, unsigned) override { return 0; }
    int closeWindow(long, const char*, int, unsigned) override { return 0; }
    int moveWindow(long, const char*, int, const TVWallRect_t*, unsigned) override { return 0; }
    int setWindowTop(long, const char*, int, unsigned) override { return 0; }
    int setWindowBottom(long, const char*, int, unsigned) override { return 0; }
    int getWindowInfo(long, const char*, int, unsigned) override { return 0; }
    int getWindowSource(long, const char*, int, unsigned) override { return 0; }
    // The source pointer isn't read here, so null does no harm in the default. An override has to
    // deal with null itself, because the delegate passes the pointer on unchecked.
    int setWindowSource(long, const char*, int, const WindowSource_t*, unsigned) override { return 0; }
    int getWindowTourSource(long, const char*, int, unsigned) override { return 0; }
    int setWindowTour(long, const char*, int, std::vector<WindowSource_t>, bool, unsigned) override { return 0; }
    int enableWindowTour(long, const char*, int, bool, unsigned) override { return 0; }
    int queryWindowTourStatus(long, const char*, int, unsigned) override { return 0; }
    int attachWindowTour(long, const char*) override { return 0; }
    // Called by the delegate on the device back end without a device lookup, so an override must
    // cope with ids that no longer belong to a device.
    int detachWindowTour(long) override { return 0; }
    int getAudioStatus(long, const char*, unsigned) override { return 0; }
    int setAudioStatus(long, const char*, int, bool, unsigned) override { return 0; }
    int getOSD(long, const char*, int) override { return 0; }
    int setOSD(long, const char*, int, std::vector<OSDInfo_t>) override { return 0; }
    int getDecodePolicy(long, const char*, int, unsigned) override { return 0; }
    int setDecodePolicy(long, const char*, int, int, unsigned) override { return 0; }
    int getSignalAdjust(long, const char*, int) override { return 0; }
    int setSignalAdjust(long, const char*, int, const SignalAdjust_t*) override { return 0; }
    int setMeetingMode(long, const char*, int, bool, unsigned) override { return 0; }
    int setWindowLock(long, const char*, int, bool, unsigned) override { return 0; }
    int setWindowDock(long, const char*, int, bool, unsigned) override { return 0; }
    int listRemoteFile(long, const char*) override { return 0; }
    int uploadRemoteFile(long, const char*, const char*, const char*) override { return 0; }
    // The list is passed by pointer and may be null: the delegate checks it for its own event but
    // still hands it on.
    int removeRemoteFiles(long, const std::vector<std::string>*) override { return 0; }
    int setTvWallBG(long, const char*, const char*, bool) override { return 0; }
    int getTvWallBG(long, const char*) override { return 0; }
    // The same false stands for a background that is off and for a back end without this
    // operation; a caller can't tell the two apart.
    bool syncGetTvWallBG(long, const char*) override { return false; }
    // Equal to the value the delegate starts from, so a back end that lacks the operation looks to
    // the caller like a device without a back end.
    int setScreenPower(long, const char*, int, int, bool) override { return -1; }
    // The schedule isn't written, so with -1 the caller's structure keeps its former content.
    int getScreenPowerSchedule(long, const char*, int, ScreenPowerSchedule_t*) override { return -1; }
    int setScreenPowerSchedule(long, const char*, int, ScreenPowerSchedule_t) override { return -1; }
    // Leaves the list as it was: nothing is added or cleared.
    int getAllTvWallBaseInfo(long, std::vector<TvWallBaseInfo_t>*) override { return -1; }
    // The flag behind the pointer isn't written, so it means nothing when -1 comes back.
    int getScreenPower(long, const char*, int, bool*) override { return -1; }
    // Takes no device lookup on its way here: the delegate calls it straight on the device back
    // end.
    int giveUpRequest(long, const char*, unsigned) override { return 0; }
};

} // namespace Panolink
