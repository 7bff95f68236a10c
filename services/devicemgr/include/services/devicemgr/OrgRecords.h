#pragma once

#include "DeviceMgrVisibility.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DeviceMgr DEVICEMGR_VISIBLE {

// Version and counts read from a device after its login.
struct tagDeviceVersionInfo {
    std::string softVersion;
    std::string buildDate; // "%04d-%02d-%02d"
    std::string serialNumber = "N/A";
    std::string deviceModel = "N/A";
    unsigned char alarmInCount = 0;
    unsigned char alarmOutCount = 0;
    unsigned char videoInCount = 0;
    unsigned char videoOutCount = 0;
};

// One channel entry of a platform device, or of a wall device's input groups.
struct tagOrgChannel {
    std::string name;      // local 8-bit text
    std::string deviceKey; // wall device: key of the device owning the input ("Local..." for its own)
    int index = -1;        // id of the matching channel object (IDevice::GetChannel)
    int channelNo = -1;    // channel number within the owning device
    int isRemote = -1;     // 0 own input, 1 input of another device
    std::string code;      // platform channel code
    bool online = false;
};

// The device record: copied by value across the bus and published as an event.
struct tagOrgDevice {
    long long uniqueId = 0; // record key, -1 for none
    std::string name;
    std::string ip;
    unsigned short port = 0;
    std::string user;
    std::string password;       // plain text in memory only; never logged
    std::int8_t deviceType = 0; // E_DEVICE_TYPE
    std::int8_t deviceKind = 5; // E_DEVICE_KIND
    bool online = false;
    long long deviceId = 0; // login handle, -1 after an update
    std::vector<tagOrgChannel> channels;
    int loginError = 0;
    bool isUpdate = false; // false only in the record published by AddDevice
    tagDeviceVersionInfo versionInfo;
    std::string platformType; // platform organisation devices only
    std::string platformCode;
};

// One node of an organisation tree (a platform's organisation, or a wall
// device's groups of video inputs).
struct tagOrgGroup {
    std::string name; // local 8-bit text
    std::string code;
    std::vector<tagOrgGroup> subGroups;
    std::vector<tagOrgDevice> devices;
    std::vector<tagOrgChannel> channels;
    bool hasChildren = false;
    bool isRoot = false;
};

} // namespace DeviceMgr
