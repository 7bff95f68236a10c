#pragma once

// A live stream of a device channel through the device SDK.

#include "../realplay/IRealImp.h"

namespace Panolink {

class CRealImp : public IRealImp {
public:
    CRealImp(WId window, const SvrBusContext& context) : IRealImp(window, context) {}
    // Stops its streams and releases their ports before anything is freed.
    ~CRealImp() override;

protected:
    void LogOpenRequest(const RealOpenParam_t& param) override;
    void LogOpenWait(const RealOpenParam_t& param) override;
    void LogOpenEnd(int nSeq, bool decodeFailed) override;
    int InitialResult() const override { return 0; }
    void TakeOver(const RealOpenParam_t&) override {}
    void StartStream(const RealOpenParam_t& param, RealStream_t& record) override;
    bool StopStream(RealStream_t& record, StopCause cause) override;
    bool HasStream(const RealStream_t& record) const override { return record.hMonitor != 0; }
    void LogCloseWaiting(int nSeq) override;
    void LogCloseSemaphore(const RealStream_t& record, bool arrived) override;
    void LogCloseWithoutStream(const RealStream_t& record) override;
    void LogCloseDecode(const RealStream_t& record, bool released) override;
    void LogCloseDone(int nSeq) override;
};

} // namespace Panolink
