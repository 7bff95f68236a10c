/*
 * Turns typed C++ calls into calls on the service bus, so a caller needs neither the bus names nor
 * the boxing rules. Each call goes out through the stored context under a name from BusName, and
 * the third name-side argument of CallBusMethod is the answer used when nothing matches. That
 * fallback has the same type as the expected result, so its spelling (0L, not 0) matters. No
 * result is kept between calls, and no order of calls is enforced here.
 */
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <foundation/BusCall.h>
#include <services/devicemgr/DeviceMgrBusNames.h>

namespace DeviceMgr {

using Foundation::CallBusMethod;
using namespace BusName;

bool SDKDeviceMgrSvr::IsAvailable() const
{
    // Looks the six-argument AddDevice up without calling it, so no device is added. The values
    // are placeholders, but their types count: the variable makes the texts const char*, and the
    // cast keeps the port from being boxed as int.
    const char* pszText = "";
    const boost::any args[] = {pszText, pszText, static_cast<unsigned short>(0), pszText, pszText, 0};
    return Foundation::FindBusMethod(m_pContext, kComponent, kAddDevice, args, 6) != nullptr;
}

bool SDKDeviceMgrSvr::AddDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                                const char* pszPassword, int nKind)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kAddDevice, false, pszName, pszIp, nPort, pszUser, pszPassword,
                               nKind);
}

long SDKDeviceMgrSvr::LoginDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                                  const char* pszPassword, int nKind)
{
    return CallBusMethod<long>(m_pContext, kComponent, kLoginDevice, 0L, pszName, pszIp, nPort, pszUser, pszPassword,
                               nKind);
}

long SDKDeviceMgrSvr::UpdateDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                                   const char* pszPassword, int nKind, long long llUniqueId)
{
    return CallBusMethod<long>(m_pContext, kComponent, kUpdateDevice, 0L, pszName, pszIp, nPort, pszUser, pszPassword,
                               nKind, llUniqueId);
}

// Shares its bus name with the six-argument form; the extra bool at the end is what tells the two
// apart.
bool SDKDeviceMgrSvr::AddDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                                const char* pszPassword, int nKind, bool bPasswordKnown)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kAddDevice, false, pszName, pszIp, nPort, pszUser, pszPassword,
                               nKind, bPasswordKnown);
}

bool SDKDeviceMgrSvr::DeleteDevice(long long llUniqueId)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kDeleteDevice, false, llUniqueId);
}

bool SDKDeviceMgrSvr::LoginDeviceAsync(long long llUniqueId)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kLoginDeviceAsync, false, llUniqueId);
}

bool SDKDeviceMgrSvr::LogoutDevice(long long llUniqueId)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kLogoutDevice, false, llUniqueId);
}

// Searches by login handle, where GetDeviceEx takes the record's unique id. long and long long are
// distinct types when boxed, even where both have 64 bits. The fallback is an empty weak_ptr, so
// lock() then yields null.
std::weak_ptr<IDevice> SDKDeviceMgrSvr::FindDevice(long lDeviceId)
{
    return CallBusMethod<std::weak_ptr<IDevice>>(m_pContext, kComponent, kFindDevice, std::weak_ptr<IDevice>(),
                                                 lDeviceId);
}

std::weak_ptr<IDevice> SDKDeviceMgrSvr::GetDeviceEx(long long llUniqueId)
{
    return CallBusMethod<std::weak_ptr<IDevice>>(m_pContext, kComponent, kGetDeviceEx, std::weak_ptr<IDevice>(),
                                                 llUniqueId);
}

IDevice* SDKDeviceMgrSvr::GetDevice(long long llUniqueId)
{
    return CallBusMethod<IDevice*>(m_pContext, kComponent, kGetDevice, nullptr, llUniqueId);
}

// Only the pointer is boxed, so the record must outlive the call. On the fallback path nothing is
// written to it.
bool SDKDeviceMgrSvr::GetDevice(long long llUniqueId, tagOrgDevice* pOrgDevice)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kGetDevice, false, llUniqueId, pOrgDevice);
}

std::vector<long> SDKDeviceMgrSvr::GetAllDevices()
{
    return CallBusMethod<std::vector<long>>(m_pContext, kComponent, kGetAllDevices, std::vector<long>());
}

long SDKDeviceMgrSvr::GetSignalSource(std::vector<tagOrgDevice>* pSources)
{
    return CallBusMethod<long>(m_pContext, kComponent, kGetSignalSource, 0L, pSources);
}

bool SDKDeviceMgrSvr::SetDeviceListLoaded()
{
    return CallBusMethod<bool>(m_pContext, kComponent, kSetDeviceListLoaded, false);
}

// False can also mean that no service answered, so it does not prove that records are still
// arriving.
bool SDKDeviceMgrSvr::IsDeviceListLoaded()
{
    return CallBusMethod<bool>(m_pContext, kComponent, kIsDeviceListLoaded, false);
}

bool SDKDeviceMgrSvr::InitHttpsEnable(bool bEnable)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kInitHttpsEnable, false, bEnable);
}

long SDKDeviceMgrSvr::HandleStartSearchDevice()
{
    return CallBusMethod<long>(m_pContext, kComponent, kHandleStartSearchDevice, 0L);
}

bool SDKDeviceMgrSvr::HandleSearchDevice(const char* pszLocalIp, const std::vector<std::string>& ips)
{
    return CallBusMethod<bool>(m_pContext, kComponent, kHandleSearchDevice, false, pszLocalIp, ips);
}

bool SDKDeviceMgrSvr::StopSearchDevices()
{
    return CallBusMethod<bool>(m_pContext, kComponent, kStopSearchDevices, false);
}

} // namespace DeviceMgr
