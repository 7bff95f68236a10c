#pragma once

#include "DeviceMgrVisibility.h"

namespace DeviceMgr DEVICEMGR_VISIBLE {

// Kind of a device record: the kind argument of the bus methods and
// tagOrgDevice::deviceKind. It chooses the factory of the device object.
enum E_DEVICE_KIND {
    DEVICE_KIND_NET = 0,      // network device
    DEVICE_KIND_WALL = 1,     // wall device (decoder, matrix, video-wall controller)
    DEVICE_KIND_AMBIX = 2,    // room-equipment controller
    DEVICE_KIND_KVM = 3,      // KVM: no device object serves it
    DEVICE_KIND_PLATFORM = 4, // video platform
    DEVICE_KIND_UNSET = 5     // record default
};

// Device type the device page shows (tagOrgDevice::deviceType).
// 0, 18 and values not listed have no name.
enum E_DEVICE_TYPE {
    DEVICE_TYPE_NONE = 0,
    DEVICE_TYPE_IPC = 1,
    DEVICE_TYPE_IPC2 = 2,
    DEVICE_TYPE_DVR = 3,
    DEVICE_TYPE_NVR = 4,
    DEVICE_TYPE_KESTRA = 5,
    DEVICE_TYPE_PALLIX = 6,
    DEVICE_TYPE_NVS = 7,
    DEVICE_TYPE_NVD = 8,
    DEVICE_TYPE_MATRIX = 9,
    DEVICE_TYPE_BIGSCREEN = 10,
    DEVICE_TYPE_VTO = 11,
    DEVICE_TYPE_SUPERVISOR = 12,
    DEVICE_TYPE_ACCESS_CONTROLLER = 13,
    DEVICE_TYPE_ATM = 14,
    DEVICE_TYPE_PC_NVR = 15,
    DEVICE_TYPE_ALARM_HOST = 16,
    DEVICE_TYPE_ATTENDANCE = 17,
    DEVICE_TYPE_TPC = 19,
    DEVICE_TYPE_ITC = 20,
    DEVICE_TYPE_TESSARO = 21,      // video platform
    DEVICE_TYPE_NIMBRA = 22,       // video platform
    DEVICE_TYPE_INTELLIGENCE = 23, // room-equipment controller
    DEVICE_TYPE_KVM = 24
};

// Class of a device object (IDevice::GetDeviceClass). The TV-wall service
// serves 1..10 through the device SDK and 11, 12 through the platform SDK.
// 13 is never produced.
enum E_DEVICE_CLASS {
    DEVICE_CLASS_NONE = 0,
    DEVICE_CLASS_IPC = 1,
    DEVICE_CLASS_DVR = 2,
    DEVICE_CLASS_NVR = 3,
    DEVICE_CLASS_KESTRA = 4,
    DEVICE_CLASS_PALLIX = 5,
    DEVICE_CLASS_NVS = 6,
    DEVICE_CLASS_NVD = 7, // decoder
    DEVICE_CLASS_MATRIX = 8,
    DEVICE_CLASS_BIGSCREEN = 9, // video-wall controller
    DEVICE_CLASS_PC_NVR = 10,
    DEVICE_CLASS_TESSARO = 11, // video platform
    DEVICE_CLASS_NIMBRA = 12,  // video platform
    DEVICE_CLASS_AMBIX = 14,   // room-equipment controller
    DEVICE_CLASS_ITC = 15,
    DEVICE_CLASS_TPC = 16
};

} // namespace DeviceMgr
