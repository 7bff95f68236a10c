#pragma once

#include "DeviceMgrVisibility.h"

#include <cstdint>

namespace DeviceMgr DEVICEMGR_VISIBLE {

// One device of a room-equipment controller as its device list names it.
// Plain fixed-size record, zero-filled before use; texts are local 8-bit,
// NUL-terminated, at most 31 bytes.
struct AmbixDeviceInfo {
    char ID[32];
    char name[32];
    char type[32];
    char IP[32];           // address of the controller that listed the device
    std::int32_t deviceId; // login handle of that controller, 0 when not set
    std::uint8_t bOnline;
    std::uint8_t bBind;
    // Port of that controller, 0 when not known. With IP it names the
    // controller across logins, which the login handle does not.
    std::int32_t port;
};

} // namespace DeviceMgr
