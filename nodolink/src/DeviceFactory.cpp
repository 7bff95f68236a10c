/*
 * Maps a device kind to the factory that makes its object; the NET and WALL kinds share one. The
 * factories are function-local statics, made on the first call, so callers must not delete the
 * pointer they get.
 */
#include "DeviceFactory.h"

#include "AmbixDevice.h"
#include "NetDevice.h"
#include "plat/PlatDevice.h"

#include <services/devicemgr/DeviceCodes.h>

namespace Nodolink {

IDeviceFactory* FactoryForKind(int kind)
{
    static CNetDevice::CDeviceFactory s_netFactory;
    static CPlatDevice::CDeviceFactory s_platFactory;
    static CAmbixDevice::CDeviceFactory s_ambixFactory;
    switch (kind) {
    case DeviceMgr::DEVICE_KIND_NET:
    case DeviceMgr::DEVICE_KIND_WALL:
        return &s_netFactory;
    case DeviceMgr::DEVICE_KIND_PLATFORM:
        return &s_platFactory;
    case DeviceMgr::DEVICE_KIND_AMBIX:
        return &s_ambixFactory;
    // No device object serves KVM and unset kinds.
    default:
        return nullptr;
    }
}

} // namespace Nodolink
