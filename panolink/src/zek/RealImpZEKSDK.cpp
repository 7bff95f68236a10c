/*
 * Requests, feeds and stops a platform camera's live stream, supplying the SDK-specific steps and
 * log lines of IRealImp. StartStream asks for the stream and stores the outcome in the
 * RealStream_t; from then on DataCallBack hands the SDK's data to that record's feed, and
 * StopStream ends it by its handle. The record carries the state between the steps: nMonitorResult
 * and hMonitor together tell whether a stream exists, and RefusalOf translates the result for the
 * operator. When a start fails, the decode port is released at once.
 */
#include "RealImpZEKSDK.h"

#include "../PrintAndLog.h"

#include <foundation/Log.h>
#include <services/tvwall/IRealPlay.h>
#include <toolgrain/Util.h>
#include <zeksdk/ZekStream.h>

#include <cstring>

namespace Panolink {

namespace {

using Foundation::Log;
using Foundation::LogLevel;

// pUser is the raw feed pointer StartStream put into the request, so the cast must keep the same
// type and the feed must stay alive until the stream has been stopped.
void DataCallBack(int, const char* pData, int nDataLen, void* pUser)
{
    IRealImp::FeedPacket(static_cast<RealStreamFeed*>(pUser), reinterpret_cast<const uint8_t*>(pData), nDataLen);
}

} // namespace

RealImpZEKSDK::~RealImpZEKSDK()
{
    Log(LogLevel::Info, "[~RealImpZEKSDK()]正在退出，等待中【wndIndex=%d】countOpen=%d", m_windowId.load(),
        countOpen());
    // Has to run in this destructor: once the base destructor is reached, virtual calls no longer
    // arrive at this class's StopStream and log methods, and m_szChannelID is gone.
    Shutdown();
    Log(LogLevel::Info, "[~RealImpZEKSDK()]完成退出【wndIndex=%d,countClose=%d】countOpen=%d", m_windowId.load(),
        countClose(), countOpen());
}

void RealImpZEKSDK::LogOpenRequest(const RealOpenParam_t& param)
{
    Log(LogLevel::Info, "szChannelID=%s,窗口号=%d】【打开视频】", param.channelId.c_str(), param.windowNumber);
}

void RealImpZEKSDK::LogOpenWait(const RealOpenParam_t& param)
{
    PANOLINK_PRINT_AND_LOG("szChannelID=%s,窗口号=%d】【等待打开关闭锁】,当前任务:%d,准备任务=%d,线程数=%d,nSeq=%d\n",
                           param.channelId.c_str(), param.windowNumber, PoolActive(), PoolPending(), PoolThreads(),
                           param.nSeq);
}

void RealImpZEKSDK::LogOpenEnd(int, bool decodeFailed)
{
    // The leading 2 in the text tells an exit after a decode failure from an ordinary one.
    if (decodeFailed)
        Log(LogLevel::Info, "2窗口号=%d】【退出线程】", m_windowNumber.load());
    else
        Log(LogLevel::Info, "窗口号=%d】【退出线程】", m_windowNumber.load());
}

void RealImpZEKSDK::StartStream(const RealOpenParam_t& param, RealStream_t& record)
{
    ZEKSDK_REALPLAY_REQUEST request;
    // Zeroed first, so the fields not set below do not reach the SDK with stray values.
    std::memset(&request, 0, sizeof request);
    UTIL::CUtil::memcpy_x(request.szChannelCode, param.channelId);
    request.nStreamType = ZEKSDK_STREAM_ASSISTANT;
    request.nTransport = ZEKSDK_TRANSPORT_TCP;
    request.pfnData = &DataCallBack;
    // The record keeps ownership of the feed. It must exist before the start call, since data can
    // arrive as soon as the stream runs.
    request.pUser = record.feed.get();
    int hMonitor = 0;
    Log(LogLevel::Info, "szChannelID=%s,窗口号=%d】【请求码流开始】ZEKSDK_StartRealPlay,nSeq=%d",
        param.channelId.c_str(), param.windowNumber, param.nSeq);
    const int result = ZEKSDK_StartRealPlay(param.loginHandle, &request, &hMonitor);
    Log(LogLevel::Info, "szChannelID=%s,窗口号=%d】【请求码流返回】ZEKSDK_StartRealPlay=%d,nSeq=%d",
        param.channelId.c_str(), param.windowNumber, result, param.nSeq);
    // Stored before the branch because RefusalOf below reads it from the record.
    record.nMonitorResult = result;
    if (result != 0) {
        // A refusal the window tells the operator is no fault of the program:
        // the log has it, the console stays quiet.
        Log(RefusalOf(record) != 0 ? LogLevel::Info : LogLevel::Warning,
            "ZEKSDK_StartRealPlay failed,lDecodePort=%d,窗口号=%d,ret=%d,szChannelID=%s,deviceId=%d,"
            "channel=%d,streamType=%d\n",
            record.lDecodePort, param.windowNumber, result, param.channelId.c_str(), param.loginHandle, param.channel,
            param.streamType);
        const int port = record.lDecodePort;
        const bool released = CloseDecode(port, param.nSeq);
        Log(LogLevel::Info, "ZEKSDK_StartRealPlay failed,CloseDecode %s,lDecodePort=%d,nSeq=%d",
            released ? "success" : "failed", port, param.nSeq);
        // The port was given back just above, so the record must not go on naming it.
        record.lDecodePort = 0;
        return;
    }
    Log(LogLevel::Info, "ZEKSDK_StartRealPlay success,hMonitor=%d,szChannelID=%s", hMonitor, param.channelId.c_str());
    // Reached only with result 0; HasStream needs that result and a handle other than 0.
    record.hMonitor = hMonitor;
    record.playing = true;
}

// Tells a camera's refusal from a fault, 0 meaning no refusal. ZEKSDK_ERR_OFFLINE gives
// CameraOffline and is logged as Info by StartStream; a code not listed gives 0 and is logged as
// Warning.
int RealImpZEKSDK::RefusalOf(const RealStream_t& record) const
{
    switch (record.nMonitorResult) {
    case ZEKSDK_ERR_OFFLINE:
        return IRealPlay::CameraOffline;
    case ZEKSDK_ERR_NOT_FOUND:
        return IRealPlay::CameraUnknown;
    default:
        return 0;
    }
}

bool RealImpZEKSDK::StopStream(RealStream_t& record, StopCause cause)
{
    if (cause == StopCause::Reopen)
        Log(LogLevel::Info,
            "szChannelID=%s,窗口号=%d】【已经存在视频,先关闭】lDecodePort=%d,hMonitor=%ld,count=%d,nSeq=%d",
            m_szChannelID.c_str(), m_windowNumber.load(), record.lDecodePort, record.hMonitor, recordCount(),
            record.nSeq);
    // The handle came from the SDK as an int and is only stored wider, so the cast loses nothing.
    const int err = ZEKSDK_StopRealPlay(m_loginHandle, static_cast<int>(record.hMonitor));
    if (err != 0) {
        PANOLINK_WARN_AND_LOG("ZEKSDK_StopRealPlay failed,lDecodePort=%d,窗口号=%d,err=%d,szChannelID=%s\n",
                              record.lDecodePort, m_windowNumber.load(), err, m_szChannelID.c_str());
        // The record stays as it was, so HasStream still reports the stream the SDK did not stop.
        return false;
    }
    if (cause == StopCause::Close)
        Log(LogLevel::Info, "ZEKSDK_StopRealPlay success,lDecodePort=%d,窗口号=%d,szChannelID=%s", record.lDecodePort,
            m_windowNumber.load(), m_szChannelID.c_str());
    // -1 is also the value InitialResult gives. It makes HasStream false even though hMonitor
    // keeps the old handle.
    record.nMonitorResult = -1;
    record.playing = false;
    return true;
}

void RealImpZEKSDK::LogCloseSemaphore(const RealStream_t& record, bool arrived)
{
    // Handle and result are printed only when the open has completed, as the record holds its
    // outcome only then.
    if (arrived)
        Log(LogLevel::Info, "szChannelID=%s,窗口号=%d】【打开已完成】hMonitor=%ld,nMonitorResult=%d",
            m_szChannelID.c_str(), m_windowNumber.load(), record.hMonitor, record.nMonitorResult);
    else
        Log(LogLevel::Info, "szChannelID=%s,窗口号=%d】【等待打开完成】", m_szChannelID.c_str(), m_windowNumber.load());
}

void RealImpZEKSDK::LogCloseWithoutStream(const RealStream_t& record)
{
    Log(LogLevel::Info, "szChannelID=%s】请求码流失败后关闭视频,lDecodePort=%d", m_szChannelID.c_str(),
        record.lDecodePort);
}

void RealImpZEKSDK::LogCloseDecode(const RealStream_t& record, bool released)
{
    Log(LogLevel::Info, "CloseDecode %s,lDecodePort=%d,szChannelID=%s", released ? "success" : "failed",
        record.lDecodePort, m_szChannelID.c_str());
}

void RealImpZEKSDK::LogCloseDone(int nSeq)
{
    Log(LogLevel::Info, "[RealImpZEKSDK::CloseVideo]SetEvent【触发完成事件,窗口号=%d】,nSeq=%d success",
        m_windowNumber.load(), nSeq);
}

} // namespace Panolink
