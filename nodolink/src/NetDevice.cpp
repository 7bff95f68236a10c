/*
 * Wraps one SDK login session as a device object. Login stores the handle, device class and
 * channel count that the later calls work from, so it has to come before QueryChannelsAsync. That
 * call starts a worker thread which builds the channel list from those values, swaps it in under
 * m_channelMutex and then publishes ChannelsUpdatedEvent. Readers of the channels, the group tree
 * and the remote devices each take the mutex of what they read.
 */
#include "NetDevice.h"

#include "ChannelVideoIn.h"
#include "DecoderAbilityTable.h"
#include "DeviceMgr.h"
#include "DeviceTypeMap.h"
#include "ModuleGlobals.h"
#include "SdkText.h"

#include <services/devicemgr/DeviceCodes.h>

#include <foundation/EventBus.h>
#include <vqnetsdk/VqNetSdk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace Nodolink {

using namespace DeviceMgr;

IDevice* CNetDevice::CDeviceFactory::Create(SvrBusContext* /*pContext*/, const char* ip, int port)
{
    // The device publishes through the module's copy of the context.
    return new CNetDevice(ip, port);
}

CNetDevice::CNetDevice(const char* ip, int port) : m_ip(ip ? ip : ""), m_port(port)
{
    std::memset(m_loginInfo, 0, sizeof m_loginInfo);
}

// The worker runs on this object's members, and destroying a std::thread that is still joinable
// ends the process, so the thread is joined first.
CNetDevice::~CNetDevice()
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    StopWorker();
}

void CNetDevice::SetName(const char* name)
{
    SetIfChanged(m_strName, name);
}

// The outputs and the members are written on failure too: a handle of 0 or less is stored and
// returned, and leaves the device offline. A non-null loginInfo must have room for a whole
// VQ_NET_DEVICEINFO.
long CNetDevice::Login(const char* ip, unsigned short port, const char* user, const char* password, void* loginInfo,
                       int* error)
{
    VQ_NET_DEVICEINFO info;
    std::memset(&info, 0, sizeof info);
    int err = 0;
    const long handle = VQNET_Login(ip, port, user, password, &info, &err);
    if (loginInfo)
        std::memcpy(loginInfo, &info, sizeof info);
    if (error)
        *error = err;

    // The length is that of the member, which therefore must not be larger than the SDK's
    // structure.
    std::memcpy(m_loginInfo, &info, sizeof m_loginInfo);
    m_channelCount = info.byChannelCount;
    m_loginHandle = handle;
    m_deviceClass = MapNetDeviceClass(info.byDeviceType);
    // The device manager logs in with the address the object was made with
    // (another address makes another object), so this writes only for a
    // device made without one.
    SetIfChanged(m_ip, ip);
    m_port = port;
    SetIfChanged(m_user, user);
    SetIfChanged(m_password, password);
    m_deviceId = handle;
    m_online = handle > 0;
    return handle;
}

bool CNetDevice::Logout()
{
    const long handle = m_loginHandle;
    if (handle == 0)
        return false;
    // When the SDK refuses, the device stays online with its id unchanged.
    if (VQNET_Logout(handle) != 1)
        return false;
    m_online = false;
    m_deviceId = -1;
    return true;
}

// Returns 0 on success and 1 on failure; out is filled with software version, build date, serial
// number and model, in that order.
int CNetDevice::GetVersionInfo(std::string out[4])
{
    if (!out)
        return 1;
    VQ_DEVICE_VERSION_INFO version;
    std::memset(&version, 0, sizeof version);
    int retLen = 0;
    if (!VQNET_QueryDeviceInfo(m_loginHandle, VQ_DEVINFO_VERSION, &version, sizeof version, &retLen, kWaitTime))
        return 1;
    out[0] = FixedText(version.szSoftwareVersion, sizeof version.szSoftwareVersion);
    // Year in the high 16 bits, then month and day in a byte each: 0x07E70A05 becomes 2023-10-05.
    const unsigned int date = version.dwBuildDate;
    char buildDate[32];
    std::snprintf(buildDate, sizeof buildDate, "%04u-%02u-%02u", (date >> 16) & 0xffffu, (date >> 8) & 0xffu,
                  date & 0xffu);
    out[1] = buildDate;
    out[2] = FixedText(version.szSerialNumber, sizeof version.szSerialNumber);
    out[3] = FixedText(version.szModel, sizeof version.szModel);
    // GetDecoderAbility looks its entry up by this model.
    SetIfChanged(m_model, out[3].c_str());
    return 0;
}

std::vector<int> CNetDevice::GetVideoInChannelIds()
{
    std::vector<int> ids;
    std::lock_guard<std::mutex> lock(m_channelMutex);
    ids.reserve(m_channels.size());
    for (const auto& channel : m_channels)
        ids.push_back(channel->GetId());
    return ids;
}

std::shared_ptr<IChannel> CNetDevice::GetChannel(int channelId)
{
    std::lock_guard<std::mutex> lock(m_channelMutex);
    for (const auto& channel : m_channels) {
        if (channel->GetId() == channelId)
            return channel;
    }
    return std::shared_ptr<IChannel>();
}

tagOrgGroup CNetDevice::GetGroupTree()
{
    // The tree is being rebuilt: callers get an empty one rather than wait.
    if (m_busy)
        return tagOrgGroup();
    std::lock_guard<std::mutex> lock(m_groupTreeMutex);
    return m_groupTree;
}

// Only a listed device marked offline gives false; an address and port not in the list count as
// online.
bool CNetDevice::GetRemoteChannelState(const char* ip, int port)
{
    const std::string address = ip ? ip : "";
    std::lock_guard<std::mutex> lock(m_remoteMutex);
    for (const auto& entry : m_remoteDevices) {
        if (entry.second.ip == address && entry.second.port == port)
            return entry.second.online;
    }
    return true;
}

tagDecoderAbility CNetDevice::GetDecoderAbility()
{
    return LookupDecoderAbility(m_model);
}

// ---------------------------------------------------------------- channel worker

void CNetDevice::StopWorker()
{
    // Callers hold m_workerMutex, so only one thread stops or replaces the worker. The flag does
    // not cut the building short; it keeps the event from being published if the worker has not
    // yet read it. The worker clears m_busy before publishing, so the join is still needed to wait
    // for its end.
    m_stop = true;
    while (m_busy)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_channelThread.joinable())
        m_channelThread.join();
}

void CNetDevice::QueryChannelsAsync()
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    StopWorker();
    // Set before the thread exists, so GetGroupTree returns an empty tree from here on, not the
    // old one.
    m_busy = true;
    m_stop = false;
    m_channelThread = std::thread(&CNetDevice::ChannelWorker, this);
}

void CNetDevice::ChannelWorker()
{
    const long handle = m_loginHandle;
    const int deviceClass = m_deviceClass;
    ChannelList channels;
    if (deviceClass == DEVICE_CLASS_MATRIX || deviceClass == DEVICE_CLASS_BIGSCREEN)
        channels = BuildWallDevice(handle);
    else
        channels = BuildChannelList(handle, std::max(1, static_cast<int>(m_channelCount)), deviceClass);

    {
        // Building happens outside the lock, so readers wait only for the swap; the old list is
        // released when the worker returns.
        std::lock_guard<std::mutex> lock(m_channelMutex);
        m_channels.swap(channels);
    }
    // The tree is complete before anyone hears of it: a subscriber that
    // reads it on the event gets the new tree, not an empty one.
    const bool publish = !m_stop;
    m_busy = false;
    if (publish && g_svrBusContext.pEventBus) {
        ChannelsUpdatedEvent event;
        event.deviceId = m_deviceId;
        event.uniqueId = EventUniqueId(m_uniqueId);
        g_svrBusContext.pEventBus->Publish(event);
    }
    m_stop = true;
}

} // namespace Nodolink
