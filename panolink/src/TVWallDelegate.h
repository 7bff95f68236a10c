#pragma once

// Function module 0: picks a back end for every call by the device's class.
// Each slot asks for the device once for the device back end and, on slots a
// video platform implements, once more for the platform back end; a device
// that disappears or changes class between the two is served by at most one.

#include "FailedAnswer.h"
#include "SdkType.h"
#include "TVWallBackEnd.h"
#include "TaskPoster.h"

#include <foundation/SvrBusContext.h>

#include <memory>

namespace Panolink {

class CZekWindowSources;

class CTVWallDelegate : public ITVWall {
public:
    CTVWallDelegate(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext, std::shared_ptr<CZekWindowSources> pZekSources);
    // Deletes the device back end, then the platform back end.
    ~CTVWallDelegate() override;

    int type() override { return SDK_FUNC_TVWALL; }
    sdk_type_e getSdkType(long deviceId);

    int reserved2() override { return 0; }
    int reserved3() override { return 0; }
    int reserved4() override { return 0; }
    int reserved5() override { return 0; }
    int reserved6(int, int) override { return 0; }
    int reserved7(int, int) override { return 0; }
    int getTVWallLayout(long deviceId) override;
    int getTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes) override;
    int setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes, unsigned requestId) override;
    int attachOnTVWall(long deviceId, int tvWallId) override;
    int detachOnTVWall(long deviceId, int tvWallId) override;
    int getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName, unsigned requestId) override;
    int setTVWallLock(long deviceId, int tvWallId, bool lock) override;
    int getScreenSplitCaps(long deviceId, const char* compositeId) override;
    int setScreenSplitMode(long deviceId, const char* compositeId, int splitMode) override;
    int reserved17(long, int, int, bool) override { return 0; }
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
    int getWindowSource(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setWindowSource(long deviceId, const char* compositeId, int windowId, const WindowSource_t* source,
                        unsigned requestId) override;
    int getWindowTourSource(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setWindowTour(long deviceId, const char* compositeId, int windowId, std::vector<WindowSource_t> tourSources,
                      bool keepTouring, unsigned requestId) override;
    int enableWindowTour(long deviceId, const char* compositeId, int windowId, bool enable,
                         unsigned requestId) override;
    int queryWindowTourStatus(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int attachWindowTour(long deviceId, const char* compositeId) override;
    int detachWindowTour(long deviceId) override;
    int getAudioStatus(long deviceId, const char* compositeId, unsigned requestId) override;
    int setAudioStatus(long deviceId, const char* compositeId, int windowId, bool on, unsigned requestId) override;
    int getOSD(long deviceId, const char* compositeId, int windowId) override;
    int setOSD(long deviceId, const char* compositeId, int windowId, std::vector<OSDInfo_t> captions) override;
    int getDecodePolicy(long deviceId, const char* compositeId, int windowId, unsigned requestId) override;
    int setDecodePolicy(long deviceId, const char* compositeId, int windowId, int policy, unsigned requestId) override;
    int getSignalAdjust(long, const char*, int) override { return 0; }
    int setSignalAdjust(long, const char*, int, const SignalAdjust_t*) override { return 0; }
    int setMeetingMode(long deviceId, const char* compositeId, int windowId, bool enable, unsigned requestId) override;
    int setWindowLock(long deviceId, const char* compositeId, int windowId, bool lock, unsigned requestId) override;
    int setWindowDock(long deviceId, const char* compositeId, int windowId, bool dock, unsigned requestId) override;
    int listRemoteFile(long deviceId, const char* folder) override;
    int uploadRemoteFile(long deviceId, const char* srcPath, const char* dstName, const char* dstFolder) override;
    int removeRemoteFiles(long deviceId, const std::vector<std::string>* files) override;
    int setTvWallBG(long deviceId, const char* compositeId, const char* fileName, bool enable) override;
    int getTvWallBG(long deviceId, const char* compositeId) override;
    bool syncGetTvWallBG(long deviceId, const char* compositeId) override;
    int setScreenPower(long deviceId, const char* compositeId, int tvWallId, int unitIndex, bool on) override;
    int getScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                               ScreenPowerSchedule_t* schedule) override;
    int setScreenPowerSchedule(long deviceId, const char* compositeId, int tvWallId,
                               ScreenPowerSchedule_t schedule) override;
    int getAllTvWallBaseInfo(long deviceId, std::vector<TvWallBaseInfo_t>* walls) override;
    int getScreenPower(long deviceId, const char* compositeId, int tvWallId, bool* on) override;
    int giveUpRequest(long deviceId, const char* compositeId, unsigned requestId) override;

private:
    // The back end of that kind when it exists and serves the device now.
    CTVWallBackEnd* Serving(sdk_type_e kind, long deviceId);
    // A slot only decoders implement: the device back end, when it applies.
    // True when a back end took the call.
    template <typename Call>
    bool OnDevice(long deviceId, Call&& call)
    {
        CTVWallBackEnd* pNet = Serving(SDK_TYPE_NETSDK, deviceId);
        if (pNet)
            call(*pNet);
        return pNet != nullptr;
    }
    // A slot both back ends implement: the device back end, then the platform one.
    template <typename Call>
    bool OnBoth(long deviceId, Call&& call)
    {
        bool served = OnDevice(deviceId, call);
        if (CTVWallBackEnd* pZek = Serving(SDK_TYPE_ZEKSDK, deviceId)) {
            call(*pZek);
            served = true;
        }
        return served;
    }
    // A request no back end took is answered with its failure.
    template <typename Call, typename Event>
    void OnDeviceOrFail(long deviceId, Call&& call, const Event& failure)
    {
        if (!OnDevice(deviceId, call))
            AnswerUnserved(m_answers, failure);
    }
    template <typename Call, typename Event>
    void OnBothOrFail(long deviceId, Call&& call, const Event& failure)
    {
        if (!OnBoth(deviceId, call))
            AnswerUnserved(m_answers, failure);
    }
    // The failure of a request no back end serves.
    template <typename Event>
    static Event Unserved(const Asked& asked)
    {
        return FailedAnswer<Event>(asked, 0);
    }
    // The synchronous power slots: the device back end's answer on a decoder,
    // 0 on a video platform (nothing to do there), -1 for any other id.
    template <typename Call>
    int PowerSlot(long deviceId, Call&& call);

    SDKDeviceMgrSvr* m_pDevices;
    std::unique_ptr<CTVWallBackEnd> m_pNet; // device SDK, classes 1 to 10
    std::unique_ptr<CTVWallBackEnd> m_pZek; // video platforms, classes 11 and 12
    CTaskPoster m_answers;
};

} // namespace Panolink
