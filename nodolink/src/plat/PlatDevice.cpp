// Platform device: login, logout, identity, channel lookups and the
// platform's connection events.
#include "PlatDevice.h"

#include "DecoderAbilityTable.h"
#include "PlatNotice.h"
#include "PlatTiming.h"
#include "SdkText.h"

#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceCodes.h>
#include <toolgrain/Util.h>
#include <zeksdk/ZekSdk.h>

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace Nodolink {

using Foundation::Console;

using DeviceMgr::IChannel;
using DeviceMgr::tagOrgGroup;

DeviceMgr::IDevice* CPlatDevice::CDeviceFactory::Create(SvrBusContext* pContext, const char* ip, int port)
{
    return new (std::nothrow) CPlatDevice(pContext, ip, port);
}

CPlatDevice::CPlatDevice(SvrBusContext* pContext, const char* ip, int port)
    : m_ip(ip ? ip : ""), m_port(port), m_context()
{
    if (pContext != nullptr)
        m_context = *pContext;
}

CPlatDevice::~CPlatDevice()
{
    StopLoadAndWait(true);
    // The SDK must not call into this object once it is gone.
    const int handle = m_loginHandle;
    if (handle > 0)
        ZEKSDK_SetEventCallBack(handle, nullptr, nullptr);
}

long CPlatDevice::Login(const char* ip, unsigned short port, const char* user, const char* password,
                        void* /*loginInfo*/, int* error)
{
    std::lock_guard<std::mutex> lock(m_loginMutex);
    ZEKSDK_SetHttpsMode(m_httpsEnable ? 1 : 0);
    // Pages read the account and address unlocked: written only when they change.
    SetIfChanged(m_user, user);
    SetIfChanged(m_password, password);

    ZEKSDK_LOGIN_INFO record;
    std::memset(&record, 0, sizeof(record));
    UTIL::CUtil::memcpy_x(record.szUser, m_user);
    UTIL::CUtil::memcpy_x(record.szPassword, m_password);
    record.nLoginMode = 0;
    UTIL::CUtil::memcpy_x(record.szIp, ip ? ip : "");
    record.nPort = port;
    record.nClientType = 1;

    int handle = -1;
    const int r = ZEKSDK_Login(&record, &handle);
    std::memset(&record, 0, sizeof(record)); // no password left on the stack
    if (error != nullptr)
        *error = r;
    Console("error=%d\n", r);
    if (r != ZEKSDK_OK || handle <= 0)
        return -1;

    int type = 0;
    if (ZEKSDK_GetServerType(handle, &type) == ZEKSDK_OK) {
        if (type == ZEKSDK_SERVER_NIMBRA)
            m_deviceClass = DeviceMgr::DEVICE_CLASS_NIMBRA;
        else if (type == ZEKSDK_SERVER_TESSARO)
            m_deviceClass = DeviceMgr::DEVICE_CLASS_TESSARO;
    }
    // The device manager logs in with the address the object was made with
    // (another address makes another object): this writes only for a device
    // made without one. Before the id, so whoever finds it by id reads both.
    SetIfChanged(m_ip, ip);
    m_port = port;
    m_loginHandle = handle;
    m_deviceId = handle;
    m_online = true;
    // The platform needs a moment before it takes the event subscription.
    PlatSleepMs(100);
    ZEKSDK_SetEventCallBack(handle, &CPlatDevice::ZEKSDKEventCallBack, this);
    return handle;
}

void CPlatDevice::SetName(const char* name)
{
    SetIfChanged(m_strName, name);
}

bool CPlatDevice::Logout()
{
    const int r = ZEKSDK_Logout(static_cast<int>(m_deviceId.load()));
    if (r == ZEKSDK_OK)
        m_online = false;
    return r == ZEKSDK_OK;
}

int CPlatDevice::SetHttpsEnable(bool enable)
{
    std::lock_guard<std::mutex> lock(m_loginMutex);
    m_httpsEnable = enable;
    return 0;
}

std::shared_ptr<IChannel> CPlatDevice::GetChannel(int channelId)
{
    std::lock_guard<std::mutex> lock(m_channelMutex);
    for (const auto& channel : m_channels) {
        if (channel->GetId() == channelId)
            return channel;
    }
    return std::shared_ptr<IChannel>();
}

std::shared_ptr<IChannel> CPlatDevice::FindChannel(std::string deviceCode, std::string channelCode)
{
    std::lock_guard<std::mutex> lock(m_channelMutex);
    for (const auto& channel : m_channels) {
        if (channel->GetDeviceCode() == deviceCode && channel->GetCode() == channelCode)
            return channel;
    }
    return std::shared_ptr<IChannel>();
}

size_t CPlatDevice::ChannelCount()
{
    std::lock_guard<std::mutex> lock(m_channelMutex);
    return m_channels.size();
}

DeviceMgr::tagDecoderAbility CPlatDevice::GetDecoderAbility()
{
    return LookupDecoderAbility(GetDeviceModel());
}

void CPlatDevice::ZEKSDKEventCallBack(int type, void* /*data*/, int /*dataLen*/, void* user)
{
    Console("ZEKSDKEventCallBack, type: %d.\n", type);
    CPlatDevice* pDevice = static_cast<CPlatDevice*>(user);
    if (pDevice == nullptr)
        return;
    if (type == ZEKSDK_EVENT_DISCONNECTED)
        PostPlatNotice(true, pDevice->GetDeviceId(), pDevice->GetIP(), pDevice->GetPort());
    else if (type == ZEKSDK_EVENT_RECONNECTED)
        PostPlatNotice(false, pDevice->GetDeviceId(), pDevice->GetIP(), pDevice->GetPort());
}

tagOrgGroup CPlatDevice::GetGroupTree()
{
    std::lock_guard<std::mutex> startLock(m_loadStartMutex);
    StopLoadAndWait(false);
    m_stop = false;
    {
        std::lock_guard<std::mutex> lock(m_orgMutex);
        m_root = tagOrgGroup();
    }
    // Busy from the moment the load is scheduled, so a second request in
    // between waits for this one instead of running beside it.
    m_busy = true;
    TaskPool* pPool = m_context.pTaskPool;
    if (pPool == nullptr || !pPool->Schedule([this]() { LoadOrgTree(); }, this))
        m_busy = false;
    return tagOrgGroup();
}

void CPlatDevice::StopLoadAndWait(bool bDropPending)
{
    if (!m_busy)
        return;
    m_stop = true;
    // On destruction a load that has not started yet is dropped unseen.
    // Otherwise it still runs, sees the stop at once and ends with its
    // finish event, so every requested load is closed for the pages.
    if (bDropPending && m_context.pTaskPool != nullptr && m_context.pTaskPool->ClearPending(this) > 0)
        m_busy = false;
    while (m_busy)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace Nodolink
