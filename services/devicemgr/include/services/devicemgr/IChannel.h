#pragma once

#include "DeviceMgrVisibility.h"

#include <string>

namespace DeviceMgr DEVICEMGR_VISIBLE {

// A channel object of a device, found by its id (IDevice::GetChannel).
// Owned by the device; callers hold it through std::shared_ptr.
class IChannel {
public:
    virtual int GetKind() = 0; // 1 = video input
    virtual int GetId() = 0;
    virtual const char* GetName() = 0; // local 8-bit text
    virtual bool GetFlag() = 0;
    virtual std::string GetCode() = 0; // platform channel code
    virtual std::string GetRawName() = 0;
    virtual std::string GetDeviceCode() = 0;
    virtual int GetExtra() = 0; // -1 when not set
    virtual ~IChannel() = default;
};

// A video-input channel.
class IChannelVideoIn : public IChannel {
public:
    virtual bool GetFlag2() = 0; // local input of the device itself
    virtual bool GetFlag3() = 0;
    virtual bool GetFlag4() = 0;
    virtual const char* GetDeviceName() = 0;
    virtual const char* GetDeviceIP() = 0;
    virtual int GetDevicePort() = 0;
    virtual int GetChannelNo() = 0; // -1 when not set
    virtual const char* GetText() = 0;
};

} // namespace DeviceMgr
