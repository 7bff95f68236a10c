#pragma once

#include "AmbixRecordsFwd.h"
#include "DecoderAbility.h"
#include "DeviceMgrVisibility.h"
#include "IChannel.h"
#include "OrgRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace DeviceMgr DEVICEMGR_VISIBLE {

// A device object of the device-manager service. Other modules find it
// through the bus ("FindDevice", "GetDeviceEx", "GetDevice") and call it
// directly on their own thread; the service owns it, callers never delete it.
// Texts returned point into the object and stay valid until that text
// changes or the object ends.
class IDevice {
public:
    // Published from a network device's channel thread when its channels
    // have been rebuilt.
    struct ChannelsUpdatedEvent {
        long deviceId = 0;
        long uniqueId = 0; // low 32 bits of the record's unique id, sign-extended
    };

    virtual ~IDevice() = default;

    // loginInfo: 53 bytes filled at login. Returns the login handle;
    // 0 (network device, controller) or -1 (platform) for failure.
    virtual long Login(const char* ip, unsigned short port, const char* user, const char* password, void* loginInfo,
                       int* error) = 0;
    virtual bool Logout() = 0;
    // out[0] software version, out[1] build date, out[2] serial number,
    // out[3] model. 0 = success.
    virtual int GetVersionInfo(std::string out[4])
    {
        (void)out;
        return 0;
    }
    virtual int GetDeviceClass() = 0; // E_DEVICE_CLASS
    virtual const char* GetExtraInfo() = 0;
    virtual const char* GetIP() = 0;
    virtual const char* GetName() = 0;
    virtual void SetName(const char* name) = 0;
    virtual int GetPort() = 0;
    virtual const char* GetUser() = 0;
    virtual const char* GetPassword() = 0;
    virtual long GetDeviceId() = 0;
    virtual bool IsOnline() = 0;
    virtual void QueryChannelsAsync() = 0;
    virtual std::vector<int> GetVideoInChannelIds() = 0;
    virtual std::vector<int> GetVideoOutChannelIds() = 0;
    virtual std::vector<int> GetReservedList1() = 0;
    virtual std::vector<int> GetReservedList2() = 0;
    virtual std::shared_ptr<IChannel> GetChannel(int channelId) = 0;
    virtual tagOrgGroup GetGroupTree() = 0;
    virtual bool GetRemoteChannelState(const char* ip, int port) = 0;
    virtual const char* GetDeviceModel() = 0;
    virtual long long GetUniqueId() = 0;
    virtual void SetUniqueId(long long uniqueId) = 0;
    virtual tagDecoderAbility GetDecoderAbility() = 0;

    // Room-equipment operations: a controller forwards them to its client
    // library (0 = success); every other device answers -1.
    virtual int ManagerSceneMode(::tagAmbixSceneMode* mode)
    {
        (void)mode;
        return -1;
    }
    virtual int ControlSceneMode(const char** sceneId)
    {
        (void)sceneId;
        return -1;
    }
    virtual int ControlOrdinaryLamp(::ControlOrdinaryLamp* lamp)
    {
        (void)lamp;
        return -1;
    }
    virtual int ControlDimmingLamp(::ControlDimmingLamp* lamp)
    {
        (void)lamp;
        return -1;
    }
    virtual int ControlCurtains(::ControlCurtains* curtains)
    {
        (void)curtains;
        return -1;
    }
    virtual int ControlAirConditioning(::ControlAirConditioning* air)
    {
        (void)air;
        return -1;
    }
    virtual int ControlBGM(::ControlBGM* bgm)
    {
        (void)bgm;
        return -1;
    }
    virtual int GetDeviceStatusByID(::tagAMBIX_DEVICE_ID* id, ::tagAmbixBaseControl* out)
    {
        (void)id;
        (void)out;
        return -1;
    }
    // Platform devices keep the flag for their next login (0); others -1.
    virtual int SetHttpsEnable(bool enable)
    {
        (void)enable;
        return -1;
    }

protected:
    std::string m_strName; // display name
};

} // namespace DeviceMgr
