#pragma once

#include "DeviceFactory.h"
#include "PacedRetry.h"

#include <services/devicemgr/IDevice.h>

#include <atomic>
#include <string>

namespace Nodolink {

// The device object of kind 2: a room-equipment controller reached through
// the room-equipment client library. It logs in, publishes the controller's
// device list (asked again at a bounded pace while the controller has not
// answered it, for as long as the session lasts), turns the controller's notifications into tagEventData and
// forwards the room-equipment page's scene, control and status calls with
// its session handle, unchanged.
class CAmbixDevice : public DeviceMgr::IDevice {
public:
    class CDeviceFactory : public IDeviceFactory {
    public:
        DeviceMgr::IDevice* Create(SvrBusContext* pContext, const char* ip, int port) override;
    };

    // ip: the controller's address for the object's life.
    explicit CAmbixDevice(SvrBusContext* pContext, const char* ip = nullptr);
    // Ends its session (EndSession).
    ~CAmbixDevice() override;

    long Login(const char* ip, unsigned short port, const char* user, const char* password, void* loginInfo,
               int* error) override;
    bool Logout() override;
    int GetDeviceClass() override;
    const char* GetExtraInfo() override { return ""; }
    const char* GetIP() override { return m_ip.c_str(); }
    const char* GetName() override { return m_strName.c_str(); }
    void SetName(const char* name) override { m_strName = name ? name : ""; }
    // The port the last login reached.
    int GetPort() override { return m_port.load(); }
    const char* GetUser() override { return ""; }
    const char* GetPassword() override { return ""; }
    long GetDeviceId() override { return m_handle.load(); }
    bool IsOnline() override { return m_handle.load() != 0; }
    void QueryChannelsAsync() override {}
    std::vector<int> GetVideoInChannelIds() override { return std::vector<int>(); }
    std::vector<int> GetVideoOutChannelIds() override { return std::vector<int>(); }
    std::vector<int> GetReservedList1() override { return std::vector<int>(); }
    std::vector<int> GetReservedList2() override { return std::vector<int>(); }
    std::shared_ptr<DeviceMgr::IChannel> GetChannel(int) override { return nullptr; }
    DeviceMgr::tagOrgGroup GetGroupTree() override { return DeviceMgr::tagOrgGroup(); }
    bool GetRemoteChannelState(const char*, int) override { return false; }
    const char* GetDeviceModel() override { return ""; }
    long long GetUniqueId() override { return 0; }
    void SetUniqueId(long long) override {}
    DeviceMgr::tagDecoderAbility GetDecoderAbility() override { return DeviceMgr::tagDecoderAbility(); }

    int ManagerSceneMode(::tagAmbixSceneMode* mode) override;
    int ControlSceneMode(const char** sceneId) override;
    int ControlOrdinaryLamp(::ControlOrdinaryLamp* lamp) override;
    int ControlDimmingLamp(::ControlDimmingLamp* lamp) override;
    int ControlCurtains(::ControlCurtains* curtains) override;
    int ControlAirConditioning(::ControlAirConditioning* air) override;
    int ControlBGM(::ControlBGM* bgm) override;
    int GetDeviceStatusByID(::tagAMBIX_DEVICE_ID* id, ::tagAmbixBaseControl* out) override;

    // Stops the notifications to this object (waiting for one being
    // delivered) and closes its session: calls waiting for the controller's
    // answers fail at once. Nothing is asked of the controller, which may not
    // answer: it ends the subscription with the connection. No event.
    void EndSession();

    // The client library dropped the session `handle` (a silent controller):
    // it is gone, so the device is offline and a later logout has nothing
    // left to end.
    void SessionDropped(long handle);

private:
    static void EventCallBack(long handle, int type, void* record, void* user);
    // Reads the controller's device list and publishes it; false when the
    // controller did not give it.
    bool PublishDeviceList(long handle, const std::string& ip, int port);

    SvrBusContext* m_pContext;
    std::atomic<long> m_handle{0}; // the controller session, 0 when not logged in
    std::atomic<bool> m_bEnded{false}; // EndSession ran: no session is kept from now on
    const std::string m_ip;        // the controller's address
    std::atomic<int> m_port{0};    // the port of the last login
    // The device list asked again while the session's first read got no list.
    PacedRetry m_listRetry;
};

} // namespace Nodolink
