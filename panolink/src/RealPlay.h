#pragma once

// Function module 3: live video in native windows. One stream object per
// preview key (window index, device) and per wall-window key (device, screen,
// window), kept until the module ends. Wall windows open and close at the
// caller's call; previews are queued and a thread of the module turns the
// queue into opens and closes in small batches (at most 8 previews open).

#include "realplay/IRealImp.h"
#include "realplay/StreamMemoryRelease.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IRealPlay.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace Panolink {

// One queued preview request.
struct PreviewRequest_t {
    long long deviceId = 0;
    int channel = 0;
    int streamType = 0;
    int wndIndex = 0;
    WId window = 0;
    std::string channelId;
    int nSeq = 0;
};

class CRealPlay : public IRealPlay {
public:
    // Starts the request thread.
    CRealPlay(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext);
    // Ends the request thread, then every stream object (previews first).
    ~CRealPlay() override;

    int type() override { return SDK_FUNC_REALPLAY; }

    int addPreviewRequest(long long deviceId, int channel, int streamType, int wndIndex, WId window,
                          const char* channelId, int nSeq) override;
    // Closes every open preview and drops the queued requests; false when a
    // close was refused (that preview stays listed as open).
    bool closeAllPreview(long long deviceId, int wndIndex, WId window, int nSeq) override;
    bool setDisplayRegion(long long deviceId, int wndIndex, int x, int y, int width, int height) override;
    bool capturePicture(long long deviceId, int wndIndex, char* buffer, int bufferSize, int* pictureSize) override;
    bool getPictureSize(long long deviceId, int wndIndex, int* width, int* height) override;
    bool OpenPlayVideo(long long deviceId, int channel, int streamType, WId window, int screenId, int windowId,
                       const char* channelId, int nSeq) override;
    bool ClosePlayVideo(long long deviceId, int screenId, int windowId, WId window, int nSeq) override;
    bool refreshPlayVideo(long long deviceId, int screenId, int windowId, WId window) override;
    bool closePreview(long long deviceId, int wndIndex, WId window, int nSeq) override;

private:
    typedef std::tuple<int, long long> PreviewKey;   // wndIndex, deviceId
    typedef std::tuple<long long, int, int> WallKey; // deviceId, screenId, windowId
    // Opens per window handle: a handle shared by two keys is counted twice.
    typedef std::map<WId, int> HandleCounts;

    std::unique_ptr<IRealImp> CreateImp(long long deviceId, WId window);
    void OpenPerviewVideo(const PreviewRequest_t& request);
    // False when the close was refused.
    bool ClosePerviewVideo(long long deviceId, int wndIndex, WId window, int nSeq);
    // The preview object of a key, under the preview lock; null when none.
    IRealImp* FindPreview(long long deviceId, int wndIndex);

    void RequestThread();
    void RunPass();
    // Steps of a pass, under the request lock.
    void SortOpenPreviews(const std::vector<PreviewRequest_t>& batch);
    void MakeRoom(std::vector<PreviewRequest_t>& batch);
    bool IsPreviewOpen(int wndIndex) const;

    // Closes the open of that nSeq; when the object takes the close, one open
    // of the handle (counted, held by the caller's lock) ends with it.
    static bool CloseAndRelease(IRealImp& imp, HandleCounts& counts, WId window, int nSeq);
    static int OpenCount(const HandleCounts& counts);

    SDKDeviceMgrSvr* m_pDevices;
    SvrBusContext m_context;
    // Before the stream objects: it outlives their last close.
    StreamMemoryRelease m_memoryRelease;

    std::mutex m_playMutex; // the wall map and its handle counts
    std::map<WallKey, std::unique_ptr<IRealImp>> m_wallMap;
    HandleCounts m_wallHandles;

    std::mutex m_previewMutex; // the preview map and its handle counts
    std::map<PreviewKey, std::unique_ptr<IRealImp>> m_previewMap;
    HandleCounts m_previewHandles;

    std::mutex m_requestMutex; // the request list and the open-preview list
    std::vector<PreviewRequest_t> m_requests;
    std::vector<PreviewRequest_t> m_openPreviews;

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace Panolink
