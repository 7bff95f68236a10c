/*
 * Declares the device object that holds a device-SDK login together with the channel list, group
 * tree and remote-device map read through it. The private build and query methods get the login
 * handle as an argument and mostly return fresh data; BuildWallDevice also rewrites the tree and
 * the map. List, tree and map have a mutex beside them, while the numbers and flags among the
 * members are atomics.
 */
#pragma once

#include "DeviceFactory.h"

#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/OrgRecords.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Nodolink {

// A forward declaration is enough here, because this header uses the type only through references
// and shared_ptr.
class ChannelVideoIn;

// The device object of kinds 0 and 1: encoders, recorders, decoders,
// matrices and video-wall controllers reached through the device SDK. After
// every login a channel thread of its own rebuilds the channel objects and,
// for matrices and video-wall controllers, the group tree of video inputs,
// then publishes IDevice::ChannelsUpdatedEvent.
class CNetDevice : public DeviceMgr::IDevice {
public:
    class CDeviceFactory : public IDeviceFactory {
    public:
        DeviceMgr::IDevice* Create(SvrBusContext* pContext, const char* ip, int port) override;
    };

    // ip, port: the device's address for the object's life (none: null, -1).
    explicit CNetDevice(const char* ip = nullptr, int port = -1);
    ~CNetDevice() override;

    long Login(const char* ip, unsigned short port, const char* user, const char* password, void* loginInfo,
               int* error) override;
    bool Logout() override;
    int GetVersionInfo(std::string out[4]) override;
    int GetDeviceClass() override { return m_deviceClass; }
    const char* GetExtraInfo() override { return m_extraInfo.c_str(); }
    // The pointer leads into m_ip's own storage, so it is good only until that string is changed
    // or the object is destroyed. The other getters that return c_str() behave alike.
    const char* GetIP() override { return m_ip.c_str(); }
    const char* GetName() override { return m_strName.c_str(); }
    void SetName(const char* name) override;
    int GetPort() override { return m_port; }
    const char* GetUser() override { return m_user.c_str(); }
    const char* GetPassword() override { return m_password.c_str(); }
    long GetDeviceId() override { return m_deviceId; }
    bool IsOnline() override { return m_online; }
    void QueryChannelsAsync() override;
    std::vector<int> GetVideoInChannelIds() override;
    std::vector<int> GetVideoOutChannelIds() override { return std::vector<int>(); }
    std::vector<int> GetReservedList1() override { return std::vector<int>(); }
    std::vector<int> GetReservedList2() override { return std::vector<int>(); }
    std::shared_ptr<DeviceMgr::IChannel> GetChannel(int channelId) override;
    DeviceMgr::tagOrgGroup GetGroupTree() override;
    bool GetRemoteChannelState(const char* ip, int port) override;
    const char* GetDeviceModel() override { return m_model.c_str(); }
    long long GetUniqueId() override { return m_uniqueId; }
    void SetUniqueId(long long uniqueId) override { m_uniqueId = uniqueId; }
    DeviceMgr::tagDecoderAbility GetDecoderAbility() override;

private:
    // Elements must really be ChannelVideoIn objects: ReadChannelStates and ResolveEntry downcast
    // them with static_cast, which checks nothing at run time.
    typedef std::vector<std::shared_ptr<DeviceMgr::IChannel>> ChannelList;
    typedef std::map<std::string, DeviceMgr::tagOrgDevice> RemoteMap;

    void ChannelWorker();
    void StopWorker();
    ChannelList BuildChannelList(long handle, int count, int deviceClass);
    void ReadChannelStates(long handle, ChannelList& channels);
    ChannelList BuildWallDevice(long handle);
    std::vector<std::shared_ptr<ChannelVideoIn>> QueryMatrixCameras(long handle);
    // Takes no lock itself: the caller holds m_remoteMutex, as for RemoteNameOf.
    void RebuildRemoteMap(long handle);
    std::string RemoteNameOf(const ChannelVideoIn& camera) const;
    DeviceMgr::tagOrgGroup BuildDirectoryGroup(long handle, const ChannelList& channels);
    DeviceMgr::tagOrgGroup BuildVideoInputGroups(long handle, const ChannelList& channels);
    // Locks m_remoteMutex itself for remote entries, so it must not be called with that mutex
    // held.
    void ResolveEntry(DeviceMgr::tagOrgChannel& entry, const ChannelList& channels, bool takeName) const;

    unsigned char m_loginInfo[52];
    std::atomic<int> m_channelCount{0};
    std::atomic<long> m_loginHandle{0};
    std::atomic<int> m_deviceClass{0};
    std::string m_extraInfo;
    std::string m_ip;
    std::atomic<int> m_port{-1};
    std::string m_user;
    std::string m_password;
    std::atomic<long> m_deviceId{-1};
    std::atomic<bool> m_online{false};

    ChannelList m_channels;
    std::mutex m_channelMutex;

    DeviceMgr::tagOrgGroup m_groupTree;
    std::mutex m_groupTreeMutex;

    RemoteMap m_remoteDevices; // remote device id -> its record (protocol name in platformType)
    // Taken after m_groupTreeMutex when both are needed, as in BuildWallDevice; the reverse order
    // could deadlock. It is mutable because the const ResolveEntry locks it.
    mutable std::mutex m_remoteMutex;

    std::string m_model;
    std::atomic<long long> m_uniqueId{-1};

    std::thread m_channelThread;
    std::atomic<bool> m_busy{false};
    // Polled by BuildDirectoryGroup before a query; while it is true, which is its initial value,
    // the walk asks for nothing further.
    std::atomic<bool> m_stop{true};
    std::mutex m_workerMutex;
};

} // namespace Nodolink
