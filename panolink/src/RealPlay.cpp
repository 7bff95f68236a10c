/*
 * Plays live video in native windows through stream objects that CreateImp makes for the back end
 * serving the device. Wall calls act at once under m_playMutex. Preview requests go into a queue
 * instead, and the thread started by the constructor works it off in RunPass: sort the open list,
 * make room, open the batch. m_requestMutex guards the queue and the open list, m_previewMutex the
 * preview objects and their handle counts. Where both are needed, m_requestMutex is taken first;
 * the reverse order in new code could deadlock.
 */
#include "RealPlay.h"

#include "SdkType.h"
#include "netsdk/RealImp.h"
#include "zek/RealImpZEKSDK.h"

#include <foundation/Log.h>
#include <foundation/TaskPool.h>
#include <toolgrain/FreeMemory.h>

#include <algorithm>
#include <chrono>

namespace Panolink {

namespace {

using Foundation::Console;
using Foundation::Log;
using Foundation::LogLevel;

// The most requests one pass takes from the queue.
const std::size_t kBatchSize = 8;
// From this many listed previews on, a pass closes old ones before it opens new ones.
const std::size_t kMostPreviews = 8;
// Sleep between two looks at the queue. It also bounds how long the destructor waits for an idle
// thread.
const auto kPassPeriod = std::chrono::milliseconds(10);
// Closes within this share one release of free memory.
const auto kMemoryReleasePause = std::chrono::seconds(1);

// The device's login handle: the low 32 bits of its id.
int LoginHandle(long long deviceId)
{
    // Example: id 0x100000005 gives handle 5. Low halves above 0x7fffffff come out negative, so
    // 0xffffffff gives -1.
    return static_cast<int>(deviceId & 0xffffffffLL);
}

// Packs one open's arguments for IRealImp::OpenVideo. nSeq names this open: the later CloseVideo
// must bring the same number. windowNumber is 0 for wall windows and the index plus 1 for
// previews.
RealOpenParam_t OpenParam(long long deviceId, int channel, int streamType, const std::string& channelId, WId window,
                          int nSeq, int windowNumber)
{
    RealOpenParam_t param;
    param.loginHandle = LoginHandle(deviceId);
    param.channel = channel;
    param.streamType = streamType;
    param.channelId = channelId;
    param.window = window;
    param.nSeq = nSeq;
    param.windowNumber = windowNumber;
    return param;
}

} // namespace

// Keeps its own copy of the context, or a default one when pContext is null. pDevices is kept as a
// raw pointer and dereferenced in CreateImp, so it must be valid and outlive this object.
CRealPlay::CRealPlay(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext)
    : m_pDevices(pDevices), m_context(pContext ? *pContext : SvrBusContext()),
      m_memoryRelease(&UTIL::ReturnFreeMemory, kMemoryReleasePause)
{
    // Started in the body, once the members are constructed, because the thread uses the lists and
    // locks right away.
    m_thread = std::thread(&CRealPlay::RequestThread, this);
}

CRealPlay::~CRealPlay()
{
    // The flag must be set before the join, or RequestThread would never leave its loop. After the
    // join no pass can open a preview behind the clearing below.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> preview(m_previewMutex);
    // Cleared here, while m_memoryRelease still exists, because the stream objects hold a pointer
    // to it.
    m_previewMap.clear();
    std::lock_guard<std::mutex> play(m_playMutex);
    m_wallMap.clear();
}

// Makes the stream object for the back end that serves the device at this moment. The result is
// null when none does, and both callers then take the empty slot out of their map again.
std::unique_ptr<IRealImp> CRealPlay::CreateImp(long long deviceId, WId window)
{
    const int type = getSdkType(*m_pDevices, LoginHandle(deviceId));
    std::unique_ptr<IRealImp> imp;
    switch (type) {
    case SDK_TYPE_NETSDK:
        imp.reset(new CRealImp(window, m_context));
        break;
    case SDK_TYPE_ZEKSDK:
        imp.reset(new RealImpZEKSDK(window, m_context));
        break;
    default:
        // Also reached with SDK_TYPE_NONE, for a device that can't be found.
        Log(LogLevel::Info, "[CRealPlay::CreateImp]【type=%d】,deviceId=%d", type, LoginHandle(deviceId));
        return nullptr;
    }
    // The stream objects share one release helper, so closes that fall close together are answered
    // by one release of memory.
    imp->SetMemoryRelease(&m_memoryRelease);
    return imp;
}

// The window must have an entry in counts, since the iterator is used without a check. Both
// callers test this first, under the lock that guards the map.
bool CRealPlay::CloseAndRelease(IRealImp& imp, HandleCounts& counts, WId window, int nSeq)
{
    if (!imp.CloseVideo(nSeq))
        return false; // no open of that nSeq: the handle stays counted for the close that has one
    auto it = counts.find(window);
    // Example: a handle opened under two keys has count 2. The first close leaves 1 and the entry
    // stays; the second reaches 0 and removes it, after which further closes of that handle are
    // refused by the callers.
    if (--it->second == 0)
        counts.erase(it);
    return true;
}

// Sum over the handles, for the log lines: counts of 2 and 1 give 3.
int CRealPlay::OpenCount(const HandleCounts& counts)
{
    int total = 0;
    for (const auto& entry : counts)
        total += entry.second;
    return total;
}

// Only queues; the opening happens in a later pass, so the 1 returned says nothing about the
// video. The new request is compared with the last queued one alone: indexes 3, 3, 4, 3 are stored
// as 3, 4, 3. A null channelId becomes an empty string.
int CRealPlay::addPreviewRequest(long long deviceId, int channel, int streamType, int wndIndex, WId window,
                                 const char* channelId, int nSeq)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    // A run of requests for one window keeps only its first.
    if (!m_requests.empty() && m_requests.back().wndIndex == wndIndex)
        return 1;
    PreviewRequest_t request;
    request.deviceId = deviceId;
    request.channel = channel;
    request.streamType = streamType;
    request.wndIndex = wndIndex;
    request.window = window;
    request.channelId = channelId ? channelId : "";
    request.nSeq = nSeq;
    m_requests.push_back(request);
    return 1;
}

// The arguments are ignored. The request lock is held throughout, so no pass can open a preview in
// the middle of the closing.
bool CRealPlay::closeAllPreview(long long, int, WId, int)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requests.clear(); // queued requests must not open previews afterwards
    bool allClosed = true;
    std::vector<PreviewRequest_t> refused;
    for (const PreviewRequest_t& open : m_openPreviews) {
        if (!ClosePerviewVideo(open.deviceId, open.wndIndex, open.window, open.nSeq)) {
            allClosed = false;
            refused.push_back(open);
        }
        Console("关闭窗口%d\n", open.wndIndex + 1);
    }
    // What remains listed are the refused closes, so a later call can try them again.
    m_openPreviews.swap(refused);
    return allClosed;
}

// Acts on entries where both index and device match, and returns true when nothing matched. The
// window and sequence arguments are unused.
bool CRealPlay::closePreview(long long deviceId, int wndIndex, WId, int)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    // A request still queued for the index must not open it again afterwards.
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [&](const PreviewRequest_t& r) {
                                        return r.wndIndex == wndIndex && r.deviceId == deviceId;
                                    }),
                     m_requests.end());
    bool closed = true;
    for (auto it = m_openPreviews.begin(); it != m_openPreviews.end();) {
        if (it->wndIndex != wndIndex || it->deviceId != deviceId) {
            ++it;
            continue;
        }
        // The open's own handle and sequence close it, whatever the caller holds.
        if (!ClosePerviewVideo(it->deviceId, it->wndIndex, it->window, it->nSeq)) {
            closed = false;
            ++it;
            continue;
        }
        Console("关闭窗口%d\n", it->wndIndex + 1);
        it = m_openPreviews.erase(it);
    }
    return closed;
}

// The caller must hold m_previewMutex. Closing a preview doesn't remove its object, so a result
// other than null doesn't mean that video is running.
IRealImp* CRealPlay::FindPreview(long long deviceId, int wndIndex)
{
    auto it = m_previewMap.find(PreviewKey(wndIndex, deviceId));
    return it == m_previewMap.end() ? nullptr : it->second.get();
}

bool CRealPlay::setDisplayRegion(long long deviceId, int wndIndex, int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_previewMutex);
    IRealImp* pImp = FindPreview(deviceId, wndIndex);
    return pImp && pImp->setDisplayRegion(x, y, width, height);
}

// Runs under the preview lock, so opens and closes of other previews wait until the capture is
// done.
bool CRealPlay::capturePicture(long long deviceId, int wndIndex, char* buffer, int bufferSize, int* pictureSize)
{
    std::lock_guard<std::mutex> lock(m_previewMutex);
    IRealImp* pImp = FindPreview(deviceId, wndIndex);
    return pImp && pImp->capturePicture(buffer, bufferSize, pictureSize);
}

bool CRealPlay::getPictureSize(long long deviceId, int wndIndex, int* width, int* height)
{
    std::lock_guard<std::mutex> lock(m_previewMutex);
    IRealImp* pImp = FindPreview(deviceId, wndIndex);
    return pImp && pImp->getPictureSize(width, height);
}

bool CRealPlay::OpenPlayVideo(long long deviceId, int channel, int streamType, WId window, int screenId, int windowId,
                              const char* channelId, int nSeq)
{
    const std::string szChannelID = channelId ? channelId : "";
    std::lock_guard<std::mutex> lock(m_playMutex);
    // operator[] creates an empty slot for a new key; it must be erased again when no object can
    // be made, as later code uses a found entry without a null check.
    std::unique_ptr<IRealImp>& pImp = m_wallMap[WallKey(deviceId, screenId, windowId)];
    if (!pImp) {
        pImp = CreateImp(deviceId, window);
        if (!pImp) {
            m_wallMap.erase(WallKey(deviceId, screenId, windowId));
            return false;
        }
    }
    // An object from an earlier open of this key is used again. The window of the new open reaches
    // it through the open parameters, not through the constructor.
    pImp->setWindowKey(screenId, windowId);
    // Counted before the log line, so the number logged includes this open.
    ++m_wallHandles[window];
    Log(LogLevel::Info, "【打开次数=%d,szChannelID=%s】OpenPlayVideo", OpenCount(m_wallHandles), szChannelID.c_str());
    return pImp->OpenVideo(OpenParam(deviceId, channel, streamType, szChannelID, window, nSeq, 0));
}

bool CRealPlay::ClosePlayVideo(long long deviceId, int screenId, int windowId, WId window, int nSeq)
{
    std::lock_guard<std::mutex> lock(m_playMutex);
    auto it = m_wallMap.find(WallKey(deviceId, screenId, windowId));
    if (it == m_wallMap.end())
        return false;
    // Guards CloseAndRelease, which needs an entry for the handle. A key that has an object can
    // still fail here when its window differs from the one opened.
    if (!m_wallHandles.count(window)) {
        Log(LogLevel::Info, "【未打开视频,窗口=%08x,ScreenID=%d,nWindowID=%d】ClosePlayVideo", HandleText(window),
            screenId, windowId);
        return false;
    }
    Log(LogLevel::Info, "【关闭窗口=%08x,ScreenID=%d,nWindowID=%d】ClosePlayVideo", HandleText(window), screenId,
        windowId);
    return CloseAndRelease(*it->second, m_wallHandles, window, nSeq);
}

bool CRealPlay::refreshPlayVideo(long long deviceId, int screenId, int windowId, WId window)
{
    std::lock_guard<std::mutex> lock(m_playMutex);
    auto it = m_wallMap.find(WallKey(deviceId, screenId, windowId));
    if (it != m_wallMap.end() && m_wallHandles.count(window))
        it->second->refreshDecode();
    return false;
}

// Called from RunPass with the request lock held; takes the preview lock in addition.
void CRealPlay::OpenPerviewVideo(const PreviewRequest_t& request)
{
    std::lock_guard<std::mutex> lock(m_previewMutex);
    std::unique_ptr<IRealImp>& pImp = m_previewMap[PreviewKey(request.wndIndex, request.deviceId)];
    if (!pImp) {
        pImp = CreateImp(request.deviceId, request.window);
        if (!pImp) {
            m_previewMap.erase(PreviewKey(request.wndIndex, request.deviceId));
            return;
        }
    }
    // A preview request has no screen id, so -1 takes its place and the index serves as the window
    // id.
    pImp->setWindowKey(-1, request.wndIndex);
    ++m_previewHandles[request.window];
    Log(LogLevel::Info, "【打开预监次数=%d,szChannelID=%s】OpenPerviewVideo", OpenCount(m_previewHandles),
        request.channelId.c_str());
    pImp->OpenVideo(OpenParam(request.deviceId, request.channel, request.streamType, request.channelId, request.window,
                              request.nSeq, request.wndIndex + 1));
}

// Returns true when the key has no object. RunPass lists a request even if CreateImp failed, and
// this answer lets such an entry leave the list.
bool CRealPlay::ClosePerviewVideo(long long deviceId, int wndIndex, WId window, int nSeq)
{
    std::lock_guard<std::mutex> lock(m_previewMutex);
    IRealImp* pImp = FindPreview(deviceId, wndIndex);
    if (!pImp)
        return true; // never opened: nothing runs
    if (!m_previewHandles.count(window)) {
        Log(LogLevel::Info, "【未打开预监视频,窗口=%08x,nWndIndex=%d】ClosePerviewVideo", HandleText(window), wndIndex);
        return false;
    }
    Log(LogLevel::Info, "【关闭预监窗口=%08x,nWndIndex=%d】ClosePerviewVideo", HandleText(window), wndIndex);
    return CloseAndRelease(*pImp, m_previewHandles, window, nSeq);
}

void CRealPlay::RequestThread()
{
    while (!m_stop) {
        std::this_thread::sleep_for(kPassPeriod);
        // Checked again after the sleep, so a stop that came meanwhile doesn't start another pass.
        if (!m_stop)
            RunPass();
    }
}

// Compares the index alone: while window 2 shows one device, a request for window 2 of another
// device is skipped.
bool CRealPlay::IsPreviewOpen(int wndIndex) const
{
    return std::any_of(m_openPreviews.begin(), m_openPreviews.end(),
                       [wndIndex](const PreviewRequest_t& open) { return open.wndIndex == wndIndex; });
}

// Orders the open list so that its front is the preview to close first, the one farthest from
// where the batch is heading. With 0 to 7 open and a batch starting at 8, the order is ascending
// and 0 goes first. With 8 to 15 open in that order and a batch starting at 0, it is descending
// and 15 goes first.
void CRealPlay::SortOpenPreviews(const std::vector<PreviewRequest_t>& batch)
{
    if (batch.empty() || m_openPreviews.empty())
        return;
    const bool ascending = batch.front().wndIndex >= m_openPreviews.front().wndIndex;
    std::stable_sort(m_openPreviews.begin(), m_openPreviews.end(),
                     [ascending](const PreviewRequest_t& a, const PreviewRequest_t& b) {
                         return ascending ? a.wndIndex < b.wndIndex : a.wndIndex > b.wndIndex;
                     });
}

// Drops batch entries whose window is already open and closes one listed preview for each entry
// left. Example: 0 to 7 are open and the batch is 6, 7, 8, 9. Entries 6 and 7 are dropped, 8
// closes window 0 and 9 closes window 1, which leaves 8 previews once the batch is open.
void CRealPlay::MakeRoom(std::vector<PreviewRequest_t>& batch)
{
    if (m_openPreviews.size() < kMostPreviews)
        return;
    for (auto it = batch.begin(); it != batch.end() && !m_openPreviews.empty();) {
        if (IsPreviewOpen(it->wndIndex)) {
            it = batch.erase(it);
            continue;
        }
        // A copy, because the erase below destroys the element. It is the front of the sorted
        // list, so the index decides here, not the time of opening.
        const PreviewRequest_t oldest = m_openPreviews.front();
        const bool closed = ClosePerviewVideo(oldest.deviceId, oldest.wndIndex, oldest.window, oldest.nSeq);
        Console("关闭窗口%d\n", oldest.wndIndex + 1);
        m_openPreviews.erase(m_openPreviews.begin());
        // A refused close leaves its stream running: it stays listed (now as
        // the newest), so a later eviction or closeAllPreview still ends it.
        if (!closed)
            m_openPreviews.push_back(oldest);
        ++it;
    }
}

// Holds the request lock for the whole pass, so addPreviewRequest and the close calls wait for its
// opens and closes. When the pool is busy the queue is left as it is for a later pass.
void CRealPlay::RunPass()
{
    // Previews wait while the pool is busy with other work.
    if (m_context.pTaskPool && m_context.pTaskPool->ActiveCount() > 1)
        return;
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (m_requests.empty())
        return;
    const std::size_t taken = std::min(kBatchSize, m_requests.size());
    // With 11 requests queued, the first 8 are copied here and the last 3 are dropped by the
    // clear.
    std::vector<PreviewRequest_t> batch(m_requests.begin(), m_requests.begin() + taken);
    m_requests.clear(); // beyond the batch requests are lost
    SortOpenPreviews(batch);
    MakeRoom(batch);
    for (const PreviewRequest_t& request : batch) {
        // Still needed after MakeRoom, which filters nothing while fewer than 8 are listed; a
        // batch can also name one index twice.
        if (IsPreviewOpen(request.wndIndex))
            continue;
        OpenPerviewVideo(request);
        Console("打开窗口%d\n", request.wndIndex + 1);
        m_openPreviews.push_back(request); // also when no stream object could be made
    }
    if (!batch.empty())
        Console("\n");
}

} // namespace Panolink
