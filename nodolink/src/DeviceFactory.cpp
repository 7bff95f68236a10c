#include "DeviceFactory.h"

#include "NetDevice.h"
#include "plat/PlatDevice.h"

#include <services/devicemgr/DeviceCodes.h>

namespace Nodolink {

IDeviceFactory* FactoryForKind(int kind)
{
    static CNetDevice::CDeviceFactory s_netFactory;
    static CPlatDevice::CDeviceFactory s_platFactory;
    switch (kind) {
    case DeviceMgr::DEVICE_KIND_NET:
    case DeviceMgr::DEVICE_KIND_WALL:
        return &s_netFactory;
    case DeviceMgr::DEVICE_KIND_PLATFORM:
        return &s_platFactory;
    // Room-equipment controllers (kind 2) get their factory with their device
    // objects; until then, and for KVM and unset kinds, no device object
    // serves the kind.
    case DeviceMgr::DEVICE_KIND_AMBIX:
    default:
        return nullptr;
    }
}

} // namespace Nodolink
