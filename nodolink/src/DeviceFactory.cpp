#include "DeviceFactory.h"

#include "NetDevice.h"

#include <services/devicemgr/DeviceCodes.h>

namespace Nodolink {

IDeviceFactory* FactoryForKind(int kind)
{
    static CNetDevice::CDeviceFactory s_netFactory;
    switch (kind) {
    case DeviceMgr::DEVICE_KIND_NET:
    case DeviceMgr::DEVICE_KIND_WALL:
        return &s_netFactory;
    // Room-equipment controllers (kind 2) and video platforms (kind 4) get
    // their factories with their device objects; until then, and for KVM
    // and unset kinds, no device object serves the kind.
    case DeviceMgr::DEVICE_KIND_AMBIX:
    case DeviceMgr::DEVICE_KIND_PLATFORM:
    default:
        return nullptr;
    }
}

} // namespace Nodolink
