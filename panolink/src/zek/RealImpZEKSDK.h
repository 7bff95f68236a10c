#pragma once

// A live stream of a video platform's camera through the platform SDK,
// named by the camera's code (the request's channel id).

#include "../realplay/IRealImp.h"

#include <string>

namespace Panolink {

class RealImpZEKSDK : public IRealImp {
public:
    RealImpZEKSDK(WId window, const SvrBusContext& context) : IRealImp(window, context) {}
    // Stops its streams and releases their ports before anything is freed.
    ~RealImpZEKSDK() override;

protected:
    void LogOpenRequest(const RealOpenParam_t& param) override;
    void LogOpenWait(const RealOpenParam_t& param) override;
    void LogOpenEnd(int nSeq, bool decodeFailed) override;
    int InitialResult() const override { return -1; }
    void TakeOver(const RealOpenParam_t& param) override { m_szChannelID = param.channelId; }
    void StartStream(const RealOpenParam_t& param, RealStream_t& record) override;
    bool StopStream(RealStream_t& record, StopCause cause) override;
    bool HasStream(const RealStream_t& record) const override
    {
        return record.hMonitor != 0 && record.nMonitorResult == 0;
    }
    int RefusalOf(const RealStream_t& record) const override;
    void LogCloseWaiting(int) override {}
    void LogCloseSemaphore(const RealStream_t& record, bool arrived) override;
    void LogCloseWithoutStream(const RealStream_t& record) override;
    void LogCloseDecode(const RealStream_t& record, bool released) override;
    void LogCloseDone(int nSeq) override;

private:
    std::string m_szChannelID; // of the latest open; read by the tasks only
};

} // namespace Panolink
