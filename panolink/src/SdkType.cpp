/*
 * Maps a device id to its back end type; an unknown device gives SDK_TYPE_NONE, for which
 * SelectBackEnd returns null.
 */
#include "SdkType.h"

#include <memory>

namespace Panolink {

sdk_type_e getSdkType(SDKDeviceMgrSvr& devices, long deviceId)
{
    const std::shared_ptr<DeviceMgr::IDevice> device = devices.FindDevice(deviceId).lock();
    if (!device)
        return SDK_TYPE_NONE;
    return SdkTypeOfClass(device->GetDeviceClass());
}

} // namespace Panolink
