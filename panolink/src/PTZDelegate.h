#pragma once

// Function module 1: steers the camera through the back end that serves the
// device (device SDK or platform); -1 when none does.

#include "SdkType.h"

#include <foundation/SvrBusContext.h>
#include <services/tvwall/IPTZ.h>

#include <memory>

namespace Panolink {

class CPTZDelegate : public IPTZ {
public:
    CPTZDelegate(SDKDeviceMgrSvr* pDevices, SvrBusContext* pContext);
    // Deletes the platform back end, then the device back end.
    ~CPTZDelegate() override;

    int type() override { return SDK_FUNC_PTZ; }
    sdk_type_e getSdkType(long deviceId);

    int ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop) override;
    int ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop) override;

private:
    SDKDeviceMgrSvr* m_pDevices;
    std::unique_ptr<IPTZ> m_pNet; // device SDK
    std::unique_ptr<IPTZ> m_pZek; // video platforms
};

} // namespace Panolink
