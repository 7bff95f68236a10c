#pragma once

// Bus events of the device-manager service. Each event is published
// synchronously on the thread that caused it; a record lives only for the
// publication, so subscribers copy what they keep. tagOrgDevice (the whole
// device record) and IDevice::ChannelsUpdatedEvent are events too.
// uniqueId fields carry the low 32 bits of the record's 64-bit unique id,
// sign-extended.

#include "AmbixDeviceInfo.h"
#include "DeviceMgrVisibility.h"
#include "IDevice.h"
#include "OrgRecords.h"

#include <string>
#include <vector>

namespace DeviceMgr DEVICEMGR_VISIBLE {

// A device other than a room-equipment controller logged in or reconnected.
struct DeviceUpdatedEvent {
    long deviceId = 0;
};

// The same for a room-equipment controller.
struct AmbixDeviceUpdatedEvent {
    long deviceId = 0;
};

// Every live video of the device must be released.
struct DeviceRealplayEvent {
    long deviceId = 0;
};

// A device other than a controller was logged out or lost its connection.
struct DeviceLogoutEvent {
    long deviceId = 0;
    long uniqueId = 0;
};

// A device other than a controller was deleted.
struct DeviceDeletedEvent {
    long deviceId = 0;
    long uniqueId = 0;
};

// A room-equipment controller was deleted.
struct AmbixDeviceDeletedEvent {
    long deviceId = 0;
};

// A room-equipment controller lost its connection or was logged out.
struct AmbixDeviceClearPlanEvent {
    long deviceId = 0;
};

// The device list is whole: the device-manager page gave the service every
// record of its device file at the start (published once, on the thread
// that said so).
struct DeviceListLoadedEvent {};

// The connection to a device was lost (after its offline tagOrgDevice copy).
struct DeviceDisconnectEvent {
    std::string ip;
    int port = 0;
};

// The connection to a device was restored (after its online tagOrgDevice copy).
struct DeviceResconnectEvent {
    std::string ip;
    int port = 0;
};

// One batch of a platform's organisation tree: a group with its sub-groups
// and no devices, or a group holding one device with at most 4 channels.
struct GetOrgsAsyncEvent {
    long deviceId = 0; // the platform login handle
    tagOrgGroup group;
};

// A platform's organisation load ended.
struct GetOrgsAsyncFinishEvent {
    long deviceId = 0;
};

// One status notification of a room-equipment controller.
struct tagEventData {
    int type = 0;                 // 0 CommLight .. 5 AudioProcessor
    const void* record = nullptr; // status record of that type, valid during the publication only
    IDevice* device = nullptr;    // the reporting controller
};

// The device list of one controller, published when it logged in.
struct tagAmbixDeviceList {
    std::vector<AmbixDeviceInfo> devices;
};

// One device that answered a search.
struct tagSearchDeviceMsg {
    std::string deviceType;
    std::string text1;
    std::string text2;
    int value1 = 0;
    std::string ip;
    int port = 0;
    std::string text3;
    std::string text4;
    std::string mac;
};

// A search by address list ended.
struct FinishSearchDeviceByIPs {};

} // namespace DeviceMgr
