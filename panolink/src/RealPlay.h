#pragma once

// Function module 3: live video in native windows. Its streams, preview
// queue and request thread join here with the decode stand-in; until then no
// stream object can be made, so every play is refused.

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>

namespace Panolink {

class CRealPlay : public IRealPlay {
public:
    CRealPlay(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext);
    ~CRealPlay() override;

    int type() override { return SDK_FUNC_REALPLAY; }

    int addPreviewRequest(long long deviceId, int channel, int streamType, int wndIndex, WId window,
                          const char* channelId, int nSeq) override;
    bool closeAllPreview(long long deviceId, int wndIndex, WId window, int nSeq) override;
    bool setDisplayRegion(long long deviceId, int wndIndex, int x, int y, int width, int height) override;
    bool capturePicture(long long deviceId, int wndIndex, char* buffer, int bufferSize, int* pictureSize) override;
    bool getPictureSize(long long deviceId, int wndIndex, int* width, int* height) override;
    bool OpenPlayVideo(long long deviceId, int channel, int streamType, WId window, int screenId, int windowId,
                       const char* channelId, int nSeq) override;
    bool ClosePlayVideo(long long deviceId, int screenId, int windowId, WId window, int nSeq) override;
    bool refreshPlayVideo(long long deviceId, int screenId, int windowId, WId window) override;

private:
    SDKDeviceMgrSvr* m_pDevices;
    SvrBusContext m_context;
};

} // namespace Panolink
