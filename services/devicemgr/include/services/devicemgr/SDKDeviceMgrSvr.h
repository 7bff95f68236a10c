#pragma once

// Typed proxy of the device-manager service (bus component "Nodolink"). Every
// member boxes its arguments as the exact types the service registered (device
// ids as long, unique ids as long long) and answers a default (false, 0, null,
// empty) when no service method matches. Devices handed out stay owned by the
// service.

#include <memory>
#include <string>
#include <vector>

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/DeviceMgrVisibility.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/OrgRecords.h>

namespace DeviceMgr DEVICEMGR_VISIBLE {

class SDKDeviceMgrSvr {
public:
    explicit SDKDeviceMgrSvr(SvrBusContext* pContext) : m_pContext(pContext) {}

    // True when the service is on the bus (its AddDevice can be called): tells
    // "refused" from "nobody there" where a caller must not treat them alike.
    bool IsAvailable() const;

    bool AddDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                   const char* pszPassword, int nKind);
    long LoginDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                     const char* pszPassword, int nKind);
    long UpdateDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                      const char* pszPassword, int nKind, long long llUniqueId);
    // With bPasswordKnown false the caller could not read the device's
    // password (pszPassword is not used): the service keeps the record
    // offline and sends no login for it until an update brings a password
    // (an update with an empty one leaves it unknown).
    bool AddDevice(const char* pszName, const char* pszIp, unsigned short nPort, const char* pszUser,
                   const char* pszPassword, int nKind, bool bPasswordKnown);
    bool DeleteDevice(long long llUniqueId);
    bool LoginDeviceAsync(long long llUniqueId);
    bool LogoutDevice(long long llUniqueId);
    std::weak_ptr<IDevice> FindDevice(long lDeviceId);
    std::weak_ptr<IDevice> GetDeviceEx(long long llUniqueId);
    IDevice* GetDevice(long long llUniqueId);
    bool GetDevice(long long llUniqueId, tagOrgDevice* pOrgDevice);
    std::vector<long> GetAllDevices();
    long GetSignalSource(std::vector<tagOrgDevice>* pSources);
    // The device-manager page gave the service every record of its device
    // file at the start: from then on the list is whole, and a device not in
    // it is not waiting to be added (DeviceListLoadedEvent, once).
    bool SetDeviceListLoaded();
    // Whether that happened; false while the records may still be arriving.
    bool IsDeviceListLoaded();
    bool InitHttpsEnable(bool bEnable);
    long HandleStartSearchDevice();
    // The list is copied into the call: the caller may change it at once.
    bool HandleSearchDevice(const char* pszLocalIp, const std::vector<std::string>& ips);
    bool StopSearchDevices();

private:
    SvrBusContext* m_pContext;
};

} // namespace DeviceMgr

using DeviceMgr::SDKDeviceMgrSvr;
