#pragma once

// PTZ of a video platform's cameras, named by the code of the device's
// channel: the platform SDK's result (0 taken), or -1 for a code outside the
// panel's (then nothing is sent).

#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IPTZ.h>

#include <string>

namespace Panolink {

class PTZZEKSDK : public IPTZ {
public:
    explicit PTZZEKSDK(SDKDeviceMgrSvr* pDevices) : m_pDevices(pDevices) {}

    int type() override { return SDK_FUNC_PTZ; }
    int ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop) override;
    int ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop) override;

private:
    // The platform's code of the camera behind the device's channel; empty
    // when the device or the channel is gone.
    std::string CameraCode(long deviceId, int channel);

    SDKDeviceMgrSvr* m_pDevices;
};

} // namespace Panolink
