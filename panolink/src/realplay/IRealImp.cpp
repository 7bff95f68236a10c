#include "IRealImp.h"
#include "StreamMemoryRelease.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <services/tvwall/IRealPlay.h>
#include <vqplay/VqPlay.h>

#include <chrono>
#include <thread>

namespace Panolink {

namespace {

const int kStreamPoolBytes = 102400000;
const int kInputTries = 3;
const auto kRecordPoll = std::chrono::milliseconds(10);
// The open and close tasks of one stream object run one after another in the
// order they were asked for. Side by side on the pool they met at the
// open/close lock, which lets any waiter in: a reopen's open could run before
// the open it replaces, which then stopped the new stream and played into the
// window of the one before.
const char kStreamLane[] = "stream";

} // namespace

IRealImp::IRealImp(WId window, const SvrBusContext& context)
    : m_window(window), m_context(context), m_openSemaphore(0), m_tasks(context)
{
}

IRealImp::~IRealImp() = default;

bool IRealImp::OpenVideo(RealOpenParam_t param)
{
    LogOpenRequest(param);
    {
        std::lock_guard<std::mutex> lock(m_recordsMutex);
        ++m_openRequests[param.nSeq];
    }
    m_tasks.PostInOrder(
        kStreamLane, this, [](IRealImp* self, const RealOpenParam_t& request) { self->OpenTask(request); }, param);
    return true;
}

bool IRealImp::CloseVideo(int nSeq)
{
    Foundation::Log(Foundation::LogLevel::Info, "窗口号=%d】【关闭视频】", m_windowNumber.load());
    {
        std::lock_guard<std::mutex> lock(m_recordsMutex);
        auto it = m_openRequests.find(nSeq);
        if (it == m_openRequests.end()) {
            Foundation::Log(Foundation::LogLevel::Info, "窗口号=%d】【关闭视频】no open with nSeq=%d, nothing to close",
                            m_windowNumber.load(), nSeq);
            return false;
        }
        if (--it->second == 0)
            m_openRequests.erase(it);
    }
    m_tasks.PostInOrder(
        kStreamLane, this, [](IRealImp* self, int seq) { self->CloseTask(seq); }, nSeq);
    return true;
}

RealStream_t* IRealImp::ClaimRecord(int nSeq)
{
    for (RealStream_t& record : m_records)
        if (record.nSeq == nSeq && !record.claimed) {
            record.claimed = true;
            return &record;
        }
    return nullptr;
}

void IRealImp::OpenTask(const RealOpenParam_t& param)
{
    // The wait is told only when there is one: the object's tasks take their
    // turns in its lane, so an open finds the lock free, and a line for every
    // open only filled the console with waits that never happened.
    std::unique_lock<std::mutex> openClose(m_openCloseMutex, std::try_to_lock);
    if (!openClose.owns_lock()) {
        LogOpenWait(param);
        openClose.lock();
    }

    // A stream still running from an earlier open stops first; its record
    // stays for its own close.
    std::vector<RealStream_t*> running;
    {
        std::lock_guard<std::mutex> lock(m_recordsMutex);
        for (RealStream_t& record : m_records)
            if (record.playing)
                running.push_back(&record);
    }
    for (RealStream_t* pRecord : running) {
        StopStream(*pRecord, StopCause::Reopen);
        DetachFeed(*pRecord);
        if (pRecord->lDecodePort && !CloseDecode(pRecord->lDecodePort, pRecord->nSeq))
            Foundation::Log(Foundation::LogLevel::Info, "【已经存在视频】CloseDecode failed,lDecodePort=%d,nSeq=%d",
                            pRecord->lDecodePort, pRecord->nSeq);
        pRecord->lDecodePort = 0; // released: its number may go to another stream
    }

    IRealPlay::StreamRefusedEvent refused;
    RealStream_t* pRecord = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_recordsMutex);
        RealStream_t record;
        record.nSeq = param.nSeq;
        record.nMonitorResult = InitialResult();
        m_records.push_back(record);
        pRecord = &m_records.back();
    }
    Foundation::Log(Foundation::LogLevel::Info, "窗口号=%d】【等待请求锁开始】,nSeq=%d", m_windowNumber.load(),
                    param.nSeq);
    ++m_countOpen;

    m_window = param.window;
    m_windowNumber = param.windowNumber;
    m_loginHandle = param.loginHandle;
    TakeOver(param);

    if (!OpenDecode(param.nSeq)) {
        m_openSemaphore.post();
        LogOpenEnd(param.nSeq, true);
        return;
    }
    const int port = m_lDecodePort;
    if (param.loginHandle == 0) {
        CloseDecode(port, param.nSeq);
        m_openSemaphore.post();
        Foundation::Log(Foundation::LogLevel::Info, "loginHandle=0");
    } else {
        auto feed = std::make_shared<RealStreamFeed>();
        feed->pOwner = this;
        feed->port = port;
        feed->window = param.window;
        feed->firstFrame = m_screenId != -1;
        pRecord->feed = feed;
        pRecord->lDecodePort = port;
        StartStream(param, *pRecord); // a failed start released the port and cleared it
        m_openSemaphore.post();
        // A wall window says at once why its stream will not come, rather
        // than time out waiting for a first frame.
        refused.reason = pRecord->playing || m_screenId == -1 ? 0 : RefusalOf(*pRecord);
        refused.screenId = m_screenId;
        refused.windowId = m_windowId;
        refused.windowHandle = param.window;
        refused.nSeq = param.nSeq;
    }
    LogOpenEnd(param.nSeq, false);
    // Published without the lock: a subscriber may take its time.
    openClose.unlock();
    if (refused.reason != 0 && m_context.pEventBus)
        m_context.pEventBus->Publish(refused);
}

void IRealImp::CloseTask(int nSeq)
{
    // Two closes of one nSeq each take a record of their own, so neither
    // works on a record the other has already erased.
    RealStream_t* pRecord = nullptr;
    for (;;) {
        if (Exiting())
            return;
        {
            std::lock_guard<std::mutex> lock(m_recordsMutex);
            pRecord = ClaimRecord(nSeq);
        }
        if (pRecord)
            break;
        LogCloseWaiting(nSeq);
        std::this_thread::sleep_for(kRecordPoll);
    }

    std::lock_guard<std::mutex> openClose(m_openCloseMutex);
    LogCloseSemaphore(*pRecord, false);
    m_openSemaphore.pend();
    LogCloseSemaphore(*pRecord, true);
    if (HasStream(*pRecord)) {
        StopStream(*pRecord, StopCause::Close);
        DetachFeed(*pRecord);
        LogCloseDecode(*pRecord, CloseDecode(pRecord->lDecodePort, nSeq));
        // Released: its number may go to another open, which a later stop of
        // a stream that would not stop (a reopen, the end) must not close.
        pRecord->lDecodePort = 0;
    } else {
        LogCloseWithoutStream(*pRecord);
    }
    {
        std::lock_guard<std::mutex> count(m_countMutex);
        ++m_countClose;
    }
    LogCloseDone(nSeq);
    // A stream that would not stop keeps its feed alive with the object.
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        if (&*it == pRecord) {
            if (HasStream(*it)) {
                it->nSeq = -1; // no close looks for it again
                break;
            }
            m_records.erase(it);
            break;
        }
}

void IRealImp::Shutdown()
{
    m_exiting = true;
    m_tasks.Finish();
    std::lock_guard<std::mutex> openClose(m_openCloseMutex);
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    for (RealStream_t& record : m_records) {
        if (HasStream(record))
            StopStream(record, StopCause::Exit);
        DetachFeed(record);
        if (record.lDecodePort)
            CloseDecode(record.lDecodePort, record.nSeq);
    }
    m_records.clear();
}

void IRealImp::DetachFeed(RealStream_t& record)
{
    // A stream that would not stop feeds nothing and publishes nothing.
    if (record.feed) {
        std::lock_guard<std::mutex> lock(record.feed->mutex);
        record.feed->port = 0;
        record.feed->firstFrame = false;
    }
}

int IRealImp::PoolActive() const
{
    return m_context.pTaskPool ? static_cast<int>(m_context.pTaskPool->ActiveCount()) : 0;
}

int IRealImp::PoolPending() const
{
    return m_context.pTaskPool ? static_cast<int>(m_context.pTaskPool->PendingCount()) : 0;
}

int IRealImp::PoolThreads() const
{
    return m_context.pTaskPool ? static_cast<int>(m_context.pTaskPool->ThreadCount()) : 0;
}

int IRealImp::countClose() const
{
    std::lock_guard<std::mutex> count(m_countMutex);
    return m_countClose;
}

int IRealImp::recordCount() const
{
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    return static_cast<int>(m_records.size());
}

bool IRealImp::OpenDecode(int nSeq)
{
    int port = 0;
    VQPLAY_GetFreePort(&port);
    const WId window = m_window;
    Foundation::Log(Foundation::LogLevel::Info, "===================GetPort=%d,hwnd=%08X,nSeq=%d", port,
                    HandleText(window), nSeq);
    if (port == 0) {
        Foundation::Log(Foundation::LogLevel::Info, "VQPLAY_GetFreePort error!,lastport=%d,nSeq=%d", m_lastPort, nSeq);
        return false;
    }
    m_lastPort = port;
    bool ok = true;
    if (VQPLAY_SetStreamOpenMode(port, VQPLAY_STREAM_REALTIME) != 1) {
        Foundation::Log(Foundation::LogLevel::Info, "VQPLAY_SetStreamOpenMode,err:%d\n", VQPLAY_GetLastError(port));
        ok = false;
    }
    const uint8_t header[1] = {0};
    if (ok && VQPLAY_OpenStream(port, header, 1, kStreamPoolBytes) != 1) {
        Foundation::Log(Foundation::LogLevel::Info, "VQPLAY_OpenStream,err:%d\n", VQPLAY_GetLastError(port));
        ok = false;
    }
    if (ok && m_screenId == -1 && VQPLAY_Play(port, window) != 1)
        ok = false;
    m_lDecodePort = port;
    if (ok)
        return true;
    Foundation::Log(Foundation::LogLevel::Info, "VQPLAY_Decode,err:%d,nSeq=%d", VQPLAY_GetLastError(port), nSeq);
    CloseDecode(port, nSeq);
    return false;
}

bool IRealImp::CloseDecode(int port, int nSeq)
{
    VQPLAY_Stop(port);
    const bool closed = VQPLAY_CloseStream(port) == 1;
    const bool released = VQPLAY_FreePort(port) == 1;
    Foundation::Log(Foundation::LogLevel::Info, "===================ReleasePort=%d,nSeq=%d", port, nSeq);
    if (released && m_memoryRelease)
        m_memoryRelease->StreamClosed();
    // Only the port in use is forgotten: an older stream's port closing after
    // a reopen leaves the new one alone.
    int current = port;
    if (m_lDecodePort.compare_exchange_strong(current, 0))
        m_window = 0;
    return closed && released;
}

void IRealImp::FeedPacket(RealStreamFeed* pFeed, const uint8_t* data, int length)
{
    if (!pFeed)
        return;
    IRealImp* self = pFeed->pOwner;
    // The port is used under the feed's lock, which DetachFeed takes too: once
    // a feed is detached no packet of its stream reaches the port, which the
    // next open may be given.
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(pFeed->mutex);
        if (pFeed->port == 0)
            return;
        first = pFeed->firstFrame.exchange(false);
    }
    if (first) {
        // Published without the lock: a subscriber may take its time.
        IRealPlay::FirstFrameEvent event;
        event.screenId = self->m_screenId;
        event.windowId = self->m_windowId;
        event.windowHandle = pFeed->window;
        if (self->m_context.pEventBus)
            self->m_context.pEventBus->Publish(event);
    }
    // The decode calls run under the feed's lock (an exception to the rule of
    // no lock across an SDK call): only this stream's own detach waits for it.
    std::lock_guard<std::mutex> lock(pFeed->mutex);
    const int port = pFeed->port;
    if (port == 0)
        return;
    if (first)
        VQPLAY_Play(port, pFeed->window);
    for (int tries = 0; tries < kInputTries; ++tries)
        if (VQPLAY_InputData(port, data, length))
            return;
}

bool IRealImp::setDisplayRegion(int x, int y, int width, int height)
{
    const int port = m_lDecodePort;
    const VQPLAY_RECT rect{x, y, x + width, y + height};
    if (VQPLAY_SetDisplayRegion(port, 0, &rect, m_window, 1))
        return true;
    Foundation::Log(Foundation::LogLevel::Warning, "VQPLAY_SetDisplayRegion failed,err=%d\n",
                    VQPLAY_GetLastError(port));
    return false;
}

bool IRealImp::capturePicture(char* buffer, int bufferSize, int* pictureSize)
{
    const int port = m_lDecodePort;
    if (VQPLAY_GetPicBMP(port, reinterpret_cast<uint8_t*>(buffer), bufferSize, pictureSize))
        return true;
    Foundation::Log(Foundation::LogLevel::Warning, "VQPLAY_GetPicBMP failed,err=%d\n", VQPLAY_GetLastError(port));
    return false;
}

bool IRealImp::getPictureSize(int* width, int* height)
{
    const int port = m_lDecodePort;
    if (VQPLAY_GetPictureSize(port, width, height))
        return true;
    Foundation::Log(Foundation::LogLevel::Warning, "VQPLAY_GetPictureSize failed,err=%d\n", VQPLAY_GetLastError(port));
    return false;
}

int IRealImp::refreshDecode()
{
    return VQPLAY_RefreshPlay(m_lDecodePort);
}

void IRealImp::setWindowKey(int screenId, int windowId)
{
    m_screenId = screenId;
    m_windowId = windowId;
}

} // namespace Panolink
