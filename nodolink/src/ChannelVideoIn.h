#pragma once

#include <services/devicemgr/IChannel.h>

#include <string>

namespace Nodolink {

// The one channel class of every device kind: plain fields filled by the
// device that makes it, read by getters.
class ChannelVideoIn : public DeviceMgr::IChannelVideoIn {
public:
    int GetKind() override { return kind; }
    int GetId() override { return id; }
    const char* GetName() override { return name.c_str(); }
    bool GetFlag() override { return flag1; }
    std::string GetCode() override { return code; }
    std::string GetRawName() override { return rawName; }
    std::string GetDeviceCode() override { return deviceCode; }
    int GetExtra() override { return extra; }
    bool GetFlag2() override { return flag2; }
    bool GetFlag3() override { return flag3; }
    bool GetFlag4() override { return flag4; }
    const char* GetDeviceName() override { return deviceName.c_str(); }
    const char* GetDeviceIP() override { return deviceIp.c_str(); }
    int GetDevicePort() override { return devicePort; }
    int GetChannelNo() override { return channelNo; }
    const char* GetText() override { return text.c_str(); }

    int kind = 1;
    int id = -1;
    std::string name;
    bool flag1 = false;
    bool flag2 = false; // local input of the device itself
    bool flag3 = false;
    bool flag4 = false;
    std::string deviceName;
    std::string deviceIp;
    int devicePort = -1;
    int channelNo = -1;
    int inputProperty = -1; // read from the input's "VideoIn" configuration; no getter
    int extra = -1;
    std::string text;
    std::string code;
    std::string rawName;
    std::string deviceCode;
};

} // namespace Nodolink
