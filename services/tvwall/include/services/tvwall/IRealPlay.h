#pragma once

// Function module 3 of the TV-wall service: live video of device channels in
// native windows, as previews (keyed by a window index) and as wall windows
// (keyed by screen id and window id). deviceId is 64 bits wide; its low 32
// bits are the device's login handle.

#include <services/tvwall/ISDKFuncBase.h>

#include <QtGui/qwindowdefs.h>

namespace Panolink VELMORA_SHARED {

class IRealPlay : public ISDKFuncBase {
public:
    // The first packet of a wall window's stream arrived (from an SDK thread).
    struct FirstFrameEvent {
        int screenId = 0;
        int windowId = 0;
        WId windowHandle = 0;
    };
    // Why a platform would not start a wall window's stream, when it said so.
    enum StreamRefusal {
        CameraOffline = 1, // the camera is offline
        CameraUnknown = 2  // the platform knows no camera of that code
    };
    // The stream of a wall window's open cannot start, for the reason the
    // platform gave (from a pool thread); one per open at most.
    struct StreamRefusedEvent {
        int screenId = 0;
        int windowId = 0;
        WId windowHandle = 0;
        int reason = 0; // a StreamRefusal
        int nSeq = 0;   // of the open (the canvas's play key)
    };

    // type() answers SDK_FUNC_REALPLAY.
    // Queues a preview request; always 1.
    virtual int addPreviewRequest(long long deviceId, int channel, int streamType, int wndIndex, WId window,
                                  const char* channelId, int nSeq) = 0;
    // Closes every open preview.
    virtual bool closeAllPreview(long long deviceId, int wndIndex, WId window, int nSeq) = 0;
    virtual bool setDisplayRegion(long long deviceId, int wndIndex, int x, int y, int width, int height) = 0;
    virtual bool capturePicture(long long deviceId, int wndIndex, char* buffer, int bufferSize, int* pictureSize) = 0;
    virtual bool getPictureSize(long long deviceId, int wndIndex, int* width, int* height) = 0;
    virtual bool OpenPlayVideo(long long deviceId, int channel, int streamType, WId window, int screenId, int windowId,
                               const char* channelId, int nSeq) = 0;
    virtual bool ClosePlayVideo(long long deviceId, int screenId, int windowId, WId window, int nSeq) = 0;
    virtual bool refreshPlayVideo(long long deviceId, int screenId, int windowId, WId window) = 0;
    // Closes the open preview of one key (window index, device) and drops the
    // requests queued for that index; the other previews keep running. True
    // when nothing of that key is left open.
    virtual bool closePreview(long long deviceId, int wndIndex, WId window, int nSeq) = 0;
};

} // namespace Panolink
