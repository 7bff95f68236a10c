#pragma once

namespace Nodolink {

// The device SDK's vendor device-type code (login information byte 51)
// as E_DEVICE_TYPE and as E_DEVICE_CLASS.
int MapNetDeviceType(int vendorCode);
int MapNetDeviceClass(int vendorCode);

// The kind a device type implies; 5 when the type says nothing about it.
int KindOfType(int deviceType);

} // namespace Nodolink
