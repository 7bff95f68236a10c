/*
 * Forwards device-manager calls over the bus to the component "Nodolink" and hands back the
 * result. Each method is one CallBusMethod call: the shared m_pContext, the component name, the
 * method's own name as text, a neutral value of the result type (false, 0, null or empty), then
 * the arguments in declared order. Nothing is stored or checked here, so this class itself asks
 * for no order of calls.
 */
#include <foundation/SDKDeviceMgrSvr.h>

#include <foundation/BusCall.h>

namespace Foundation {

using DeviceMgr::IDevice;
using DeviceMgr::tagOrgDevice;

namespace {
const char* const kComponent = "Nodolink";
}

bool SDKDeviceMgrSvr::AddDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                                const char* pszPassword, int nKind)
{
    return CallBusMethod<bool>(m_pContext, kComponent, "AddDevice", false, pszName, pszIp, nPort, pszUser,
                               pszPassword, nKind);
}

long SDKDeviceMgrSvr::LoginDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                                  const char* pszPassword, int nKind)
{
    return CallBusMethod<long>(m_pContext, kComponent, "LoginDevice", 0L, pszName, pszIp, nPort, pszUser,
                               pszPassword, nKind);
}

long SDKDeviceMgrSvr::UpdateDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                                   const char* pszPassword, int nKind, long long llUniqueId)
{
    // LoginDevice's arguments in the same order, with the unique id added last. The method name is
    // plain text, so the compiler cannot notice when it stops matching the component.
    return CallBusMethod<long>(m_pContext, kComponent, "UpdateDevice", 0L, pszName, pszIp, nPort, pszUser,
                               pszPassword, nKind, llUniqueId);
}

bool SDKDeviceMgrSvr::DeleteDevice(long long llUniqueId)
{
    return CallBusMethod<bool>(m_pContext, kComponent, "DeleteDevice", false, llUniqueId);
}

bool SDKDeviceMgrSvr::LoginDeviceAsync(long long llUniqueId)
{
    return CallBusMethod<bool>(m_pContext, kComponent, "LoginDeviceAsync", false, llUniqueId);
}

bool SDKDeviceMgrSvr::LogoutDevice(long long llUniqueId)
{
    return CallBusMethod<bool>(m_pContext, kComponent, "LogoutDevice", false, llUniqueId);
}

std::weak_ptr<IDevice> SDKDeviceMgrSvr::FindDevice(long lDeviceId)
{
    // The weak pointer does not keep the device alive: lock() it, test the result and hold that
    // shared pointer while using the device.
    return CallBusMethod<std::weak_ptr<IDevice>>(m_pContext, kComponent, "FindDevice", std::weak_ptr<IDevice>(),
                                                 lDeviceId);
}

std::weak_ptr<IDevice> SDKDeviceMgrSvr::GetDeviceEx(long long llUniqueId)
{
    return CallBusMethod<std::weak_ptr<IDevice>>(m_pContext, kComponent, "GetDeviceEx", std::weak_ptr<IDevice>(),
                                                 llUniqueId);
}

IDevice* SDKDeviceMgrSvr::GetDevice(long long llUniqueId)
{
    // A bare pointer tells nothing of the device's lifetime; GetDeviceEx takes the same id and
    // gives a weak pointer that can be tested.
    return CallBusMethod<IDevice*>(m_pContext, kComponent, "GetDevice", nullptr, llUniqueId);
}

bool SDKDeviceMgrSvr::GetDevice(long long llUniqueId, tagOrgDevice* pOrgDevice)
{
    // The same method name as the overload above: only the result type and the extra pointer tell
    // the two calls apart.
    return CallBusMethod<bool>(m_pContext, kComponent, "GetDevice", false, llUniqueId, pOrgDevice);
}

std::vector<long> SDKDeviceMgrSvr::GetAllDevices()
{
    return CallBusMethod<std::vector<long>>(m_pContext, kComponent, "GetAllDevices", std::vector<long>());
}

long SDKDeviceMgrSvr::GetSignalSource(std::vector<tagOrgDevice>* pSources)
{
    return CallBusMethod<long>(m_pContext, kComponent, "GetSignalSource", 0L, pSources);
}

bool SDKDeviceMgrSvr::InitHttpsEnable(bool bEnable)
{
    return CallBusMethod<bool>(m_pContext, kComponent, "InitHttpsEnable", false, bEnable);
}

long SDKDeviceMgrSvr::HandleStartSearchDevice()
{
    return CallBusMethod<long>(m_pContext, kComponent, "HandleStartSearchDevice", 0L);
}

bool SDKDeviceMgrSvr::HandleSearchDevice(const char* pszLocalIp, const std::vector<std::string>& ips)
{
    return CallBusMethod<bool>(m_pContext, kComponent, "HandleSearchDevice", false, pszLocalIp, ips);
}

bool SDKDeviceMgrSvr::StopSearchDevices()
{
    return CallBusMethod<bool>(m_pContext, kComponent, "StopSearchDevices", false);
}

} // namespace Foundation
