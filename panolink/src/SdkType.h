#pragma once

// Which back end serves a device: looked up again for every operation, so a
// device that logs out, reconnects under a new id or changes class is picked
// up by the next call.

#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/SdkType.h>

namespace Panolink {

// One full bus lookup of the device; the device is not kept.
sdk_type_e getSdkType(SDKDeviceMgrSvr& devices, long deviceId);

// The back end that serves the device now, of a device-SDK and a platform
// back end (either may be null: not built); null when none applies.
template <typename B>
B* SelectBackEnd(SDKDeviceMgrSvr& devices, long deviceId, B* pNet, B* pZek)
{
    if (!pNet && !pZek)
        return nullptr;
    switch (getSdkType(devices, deviceId)) {
    case SDK_TYPE_NETSDK:
        return pNet;
    case SDK_TYPE_ZEKSDK:
        return pZek;
    default:
        return nullptr;
    }
}

} // namespace Panolink
