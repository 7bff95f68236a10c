#pragma once

#include "DeviceFactory.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/OrgRecords.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Nodolink {

// The device object of kind 4: a video platform reached through the platform
// SDK. It logs in and out, tells the platform's server type as class 11 or
// 12, loads the platform's organisation tree on request and hands it to the
// pages in batches of GetOrgsAsyncEvent (on the bus worker pool), keeps one
// channel object per platform channel, and passes the platform's connection
// events on to the device manager.
//
// One organisation load runs at a time: a new request stops the running (or
// scheduled) load, waits for its end and its GetOrgsAsyncFinishEvent, and
// starts over with an empty tree and new channel objects.
class CPlatDevice : public DeviceMgr::IDevice {
public:
    class CDeviceFactory : public IDeviceFactory {
    public:
        DeviceMgr::IDevice* Create(SvrBusContext* pContext, const char* ip, int port) override;
    };

    // ip, port: the platform's address for the object's life (none: null, -1).
    explicit CPlatDevice(SvrBusContext* pContext, const char* ip = nullptr, int port = -1);
    ~CPlatDevice() override;

    CPlatDevice(const CPlatDevice&) = delete;
    CPlatDevice& operator=(const CPlatDevice&) = delete;

    long Login(const char* ip, unsigned short port, const char* user, const char* password, void* loginInfo,
               int* error) override;
    bool Logout() override;
    int GetDeviceClass() override { return m_deviceClass; }
    const char* GetExtraInfo() override { return ""; }
    const char* GetIP() override { return m_ip.c_str(); }
    const char* GetName() override { return m_strName.c_str(); }
    void SetName(const char* name) override;
    int GetPort() override { return m_port; }
    const char* GetUser() override { return m_user.c_str(); }
    const char* GetPassword() override { return m_password.c_str(); }
    long GetDeviceId() override { return m_deviceId; }
    bool IsOnline() override { return m_online; }
    void QueryChannelsAsync() override {}
    std::vector<int> GetVideoInChannelIds() override { return std::vector<int>(); }
    std::vector<int> GetVideoOutChannelIds() override { return std::vector<int>(); }
    std::vector<int> GetReservedList1() override { return std::vector<int>(); }
    std::vector<int> GetReservedList2() override { return std::vector<int>(); }
    std::shared_ptr<DeviceMgr::IChannel> GetChannel(int channelId) override;
    // Starts the organisation load; the tree arrives as events, the result is empty.
    DeviceMgr::tagOrgGroup GetGroupTree() override;
    bool GetRemoteChannelState(const char*, int) override { return true; }
    const char* GetDeviceModel() override { return "Orvix"; }
    long long GetUniqueId() override { return m_uniqueId; }
    void SetUniqueId(long long uniqueId) override { m_uniqueId = uniqueId; }
    DeviceMgr::tagDecoderAbility GetDecoderAbility() override;
    int SetHttpsEnable(bool enable) override;

    // The channel object of a platform channel, by device and channel code.
    virtual std::shared_ptr<DeviceMgr::IChannel> FindChannel(std::string deviceCode, std::string channelCode);

    // Number of channel objects (for diagnostics and tests).
    size_t ChannelCount();
    // True while an organisation load is scheduled or running.
    bool IsLoading() const { return m_busy; }

private:
    static void ZEKSDKEventCallBack(int type, void* data, int dataLen, void* user);
    static void OrgQueryCallBack(int type, void* data, int dataLen, void* user);

    void LoadOrgTree();
    void WalkOrgTree(long deviceId);
    bool QueryByLayers(DeviceMgr::tagOrgGroup* pGroup, bool bRoot);
    void QueryDevices(DeviceMgr::tagOrgGroup* pGroup);
    void PublishDeviceBatches(long deviceId, const DeviceMgr::tagOrgGroup& group);
    void OnPage(const void* pData);
    void OnDevices(const void* pData);
    void OnWholeTree(const void* pData);
    void StopLoadAndWait(bool bDropPending);
    template <typename E>
    void Publish(const E& event);

    std::mutex m_orgMutex;       // the organisation tree
    std::mutex m_channelMutex;   // the channel objects
    std::mutex m_queryMutex;     // one organisation query at a time
    std::mutex m_loginMutex;     // login and the HTTPS flag
    std::mutex m_loadStartMutex; // one start (or stop) of the load at a time

    std::atomic<int> m_deviceClass{0};
    std::string m_ip;
    std::atomic<int> m_port{-1};
    std::string m_user;
    std::string m_password;
    std::atomic<long> m_deviceId{-1};
    std::atomic<bool> m_online{false};

    std::vector<std::shared_ptr<DeviceMgr::IChannel>> m_channels;
    std::atomic<int> m_loginHandle{-1};

    DeviceMgr::tagOrgGroup m_root;
    DeviceMgr::tagOrgGroup* m_pFilling = nullptr; // group of the running query
    int m_pageItems = 0;                          // items the running page delivered

    std::atomic<long long> m_uniqueId{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    bool m_httpsEnable = true;

    SvrBusContext m_context;
};

} // namespace Nodolink
