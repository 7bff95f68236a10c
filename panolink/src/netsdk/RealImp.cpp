/*
 * Plays a device channel live through the device SDK and logs the steps of opening and closing it,
 * as the overrides the base IRealImp builds on. StartStream requests the stream and directs its
 * raw data to DataCallBack, which hands each packet to the stream's feed through
 * IRealImp::FeedPacket. StopStream ends it. The record carries the outcome between them: a nonzero
 * hMonitor means there is a stream to stop, and a failed start leaves the decode port closed and
 * set to 0.
 */
#include "RealImp.h"

#include "../PrintAndLog.h"

#include <foundation/Log.h>
#include <vqnetsdk/VqNetStream.h>

namespace Panolink {

namespace {

using Foundation::Log;
using Foundation::LogLevel;

void DataCallBack(long, int, const uint8_t* pBuffer, int nSize, long, void* pUser)
{
    IRealImp::FeedPacket(static_cast<RealStreamFeed*>(pUser), pBuffer, nSize);
}

} // namespace

CRealImp::~CRealImp()
{
    Log(LogLevel::Info, "[~CRealImp()]正在退出，等待中【m_lDecodePort=%d】", m_lDecodePort.load());
    // Called here rather than left to the base destructor, where a virtual call would no longer
    // reach this class's StopStream.
    Shutdown();
    Log(LogLevel::Info, "[~CRealImp()]完成退出【窗口号=%d,nCountClose=%d】countOpen=%d", m_windowNumber.load(),
        countClose(), countOpen());
}

void CRealImp::LogOpenRequest(const RealOpenParam_t& param)
{
    Log(LogLevel::Info, "窗口号=%d】【打开视频】,当前任务:%d,准备任务=%d", param.windowNumber, PoolActive(),
        PoolPending());
}

void CRealImp::LogOpenWait(const RealOpenParam_t& param)
{
    PANOLINK_PRINT_AND_LOG("窗口号=%d】【等待打开关闭锁】,当前任务:%d,准备任务=%d,nSeq=%d\n", param.windowNumber,
                           PoolActive(), PoolPending(), param.nSeq);
}

void CRealImp::LogOpenEnd(int nSeq, bool decodeFailed)
{
    if (decodeFailed)
        Log(LogLevel::Info, "2窗口号=%d】【退出线程】,nSeq=%d", m_windowNumber.load(), nSeq);
    else
        Log(LogLevel::Info, "窗口号=%d】【退出线程】,nSeq=%d", m_windowNumber.load(), nSeq);
}

void CRealImp::StartStream(const RealOpenParam_t& param, RealStream_t& record)
{
    const long hMonitor = VQNET_RealPlayEx(param.loginHandle, param.channel, 0, param.streamType);
    if (hMonitor == 0) {
        // Read before CloseDecode and the log, so that no later call can replace the SDK's last
        // error.
        const int err = VQNET_GetLastError();
        CloseDecode(record.lDecodePort, param.nSeq);
        record.lDecodePort = 0;
        Log(LogLevel::Info, "VQNET_RealPlayEx failed,err=%d,nSeq=%d\n", err, param.nSeq);
        return;
    }
    // The SDK keeps the bare feed pointer, so the feed must outlive the stream. On failure the
    // stream is stopped before its decode port is closed, so data does not arrive for a port
    // already gone.
    if (!VQNET_SetRealDataCallBack(hMonitor, &DataCallBack, record.feed.get(), VQ_REALDATA_FLAG_RAW)) {
        Log(LogLevel::Info, "SetRealDataCallBack failed,nSeq=%d", param.nSeq);
        VQNET_StopRealPlay(hMonitor);
        CloseDecode(record.lDecodePort, param.nSeq);
        record.lDecodePort = 0;
        return;
    }
    // Stored once both SDK calls have succeeded; until then the handle is local and HasStream does
    // not report a half-opened stream.
    record.hMonitor = hMonitor;
    record.playing = true;
}

bool CRealImp::StopStream(RealStream_t& record, StopCause cause)
{
    if (cause == StopCause::Reopen)
        Log(LogLevel::Info, "窗口号=%d】【已经存在视频,先关闭】lDecodePort=%d,hMonitor=%ld,count=%d,nSeq=%d",
            m_windowNumber.load(), record.lDecodePort, record.hMonitor, recordCount(), record.nSeq);
    if (!VQNET_StopRealPlay(record.hMonitor)) {
        const int err = VQNET_GetLastError();
        if (cause == StopCause::Close)
            Log(LogLevel::Info, "StopRealPlay failed or closedecode failed,err=%d", err);
        else
            Log(LogLevel::Info, "【已经存在视频】hMonitor=%ld,StopRealPlay failed or closedecode failed,err=%d",
                record.hMonitor, err);
        return false;
    }
    // Cleared after a successful stop alone: when the SDK refuses, the handle stays in the record,
    // HasStream remains true and the stop can be tried again.
    record.hMonitor = 0;
    record.playing = false;
    return true;
}

void CRealImp::LogCloseWaiting(int nSeq)
{
    Log(LogLevel::Info, "窗口号=%d】【还未播放暂时无法关闭】,nSeq=%d", m_windowNumber.load(), nSeq);
}

void CRealImp::LogCloseSemaphore(const RealStream_t& record, bool arrived)
{
    if (arrived)
        Log(LogLevel::Info, "窗口号=%d】【打开已完成】hMonitor=%ld,nSeq=%d", m_windowNumber.load(), record.hMonitor,
            record.nSeq);
    else
        Log(LogLevel::Info, "窗口号=%d】【等待打开完成】,nSeq=%d", m_windowNumber.load(), record.nSeq);
}

void CRealImp::LogCloseWithoutStream(const RealStream_t& record)
{
    Log(LogLevel::Info, "请求码流失败后关闭视频,lDecodePort=%d,nSeq=%d", record.lDecodePort, record.nSeq);
}

void CRealImp::LogCloseDecode(const RealStream_t& record, bool released)
{
    if (!released)
        Log(LogLevel::Info, "CloseDecode failed,lDecodePort=%d,nSeq=%d", record.lDecodePort, record.nSeq);
}

void CRealImp::LogCloseDone(int nSeq)
{
    Log(LogLevel::Info,
        "[CRealImp::CloseVideo::CloseRealVideoDecode]SetEvent【触发完成事件,窗口号=%d】,nSeq=%d success",
        m_windowNumber.load(), nSeq);
}

} // namespace Panolink
