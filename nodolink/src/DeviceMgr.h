#pragma once

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/OrgRecords.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Nodolink {

// Owns every device object and every device record of the process, answers
// the device methods of the bus component "Nodolink", runs logins on the bus
// worker pool and turns connection notices into device events.
//
// Locks: m_vecDeviceOrgMutex before m_mapDeviceMutex when both are held.
// Neither is held while a device object logs in or out (an SDK call) or
// while an event is published.
class CDeviceMgr {
public:
    explicit CDeviceMgr(SvrBusContext* pContext);
    ~CDeviceMgr();

    CDeviceMgr(const CDeviceMgr&) = delete;
    CDeviceMgr& operator=(const CDeviceMgr&) = delete;

    // Bus methods.
    long LoginDevice(const char* name, const char* ip, unsigned short port, const char* user, const char* password,
                     int kind);
    long GetSignalSource(std::vector<DeviceMgr::tagOrgDevice>* pOut);
    bool GetDevice(long long uniqueId, DeviceMgr::tagOrgDevice* pOut);
    std::weak_ptr<DeviceMgr::IDevice> GetDeviceEx(long long uniqueId);
    bool AddDevice(const char* name, const char* ip, unsigned short port, const char* user, const char* password,
                   int kind);
    bool DeleteDevice(long long uniqueId);
    long UpdateDevice(const char* name, const char* ip, unsigned short port, const char* user, const char* password,
                      int kind, long long uniqueId);
    // AddDevice with passwordKnown false: the caller could not read the
    // device's password (password is then not used). The record is kept
    // offline and no login is sent for it, by any path, until an update
    // brings a password; an update with an empty password leaves it unknown.
    bool AddDeviceKnowing(const char* name, const char* ip, unsigned short port, const char* user, const char* password,
                          int kind, bool passwordKnown);
    DeviceMgr::IDevice* GetDevice(long long uniqueId);
    bool LoginDeviceAsync(long long uniqueId);
    bool LogoutDevice(long long uniqueId);
    std::vector<long> GetAllDevices();
    std::weak_ptr<DeviceMgr::IDevice> FindDevice(long deviceId);
    bool InitHttpsEnable(bool enable);
    // The device file's records were all given at the start: publishes
    // DeviceListLoadedEvent the first time.
    bool SetDeviceListLoaded();
    bool IsDeviceListLoaded() const { return m_listLoaded.load(); }

    // Connection notices from the SDKs' threads. They are queued and handled
    // in arrival order on the worker pool, so no SDK thread ever waits for
    // the manager's locks.
    void PostDisconnect(long deviceId, const char* ip, int port);
    void PostReconnect(long deviceId, const char* ip, int port);

    // The module is cleared: every room-equipment controller's session ends at
    // once (calls waiting for its answers fail), without a word to the pages.
    void EndControllerSessions();

    // The handling of one notice (on the worker pool).
    void OnDisconnect(long deviceId);
    void OnReconnect(long deviceId);

private:
    struct Notice {
        bool disconnect;
        long deviceId;
        std::string ip;
        int port;
    };

    // What a login finds out; the rest of the record is the operator's.
    struct LoginOutcome {
        bool online = false;
        long handle = 0;
        int type = 0;
        int impliedKind = DeviceMgr::DEVICE_KIND_UNSET; // the type implies no kind
        int error = 0;
        DeviceMgr::tagDeviceVersionInfo versionInfo;
    };

    void RegisterMethods();
    // Logs the record's device in on a pool worker, again when the record was
    // updated meanwhile, and writes only the login's findings back.
    void LoginTask(long long uniqueId);
    LoginOutcome RunLogin(DeviceMgr::IDevice& device, const DeviceMgr::tagOrgDevice& entered);
    static void ApplyLogin(const LoginOutcome& outcome, DeviceMgr::tagOrgDevice& record);
    // Ends the device's session, telling the pages as a logout does.
    bool CloseSession(DeviceMgr::IDevice& device, long long uniqueId);
    std::shared_ptr<DeviceMgr::IDevice> DeviceByUniqueId(long long uniqueId);
    bool FindRecord(long long uniqueId, DeviceMgr::tagOrgDevice* pOut);
    bool FindRecordByDeviceId(long deviceId, bool offlineIfController, DeviceMgr::tagOrgDevice* pOut);
    // The stored record; m_vecDeviceOrgMutex held. Null when there is none.
    DeviceMgr::tagOrgDevice* RecordLocked(long long uniqueId);
    void PostNotice(Notice notice);
    void DrainNotices();
    template <typename E>
    void Publish(const E& event);

    std::map<long long, std::shared_ptr<DeviceMgr::IDevice>> m_mapDevice;
    std::mutex m_mapDeviceMutex;
    std::vector<DeviceMgr::tagOrgDevice> m_vecDeviceOrg;
    std::mutex m_vecDeviceOrgMutex;
    SvrBusContext* m_pContext;
    long long m_nextUniqueId = 1; // guarded by m_vecDeviceOrgMutex
    // Records whose login runs now, and whether the record was updated since
    // that login read it; guarded by m_vecDeviceOrgMutex.
    std::map<long long, bool> m_loginsRunning;
    // Records whose password the caller could not read: never logged in.
    // Guarded by m_vecDeviceOrgMutex.
    std::set<long long> m_passwordUnknown;
    std::atomic<bool> m_httpsEnable{true};
    std::atomic<bool> m_listLoaded{false};

    std::mutex m_noticeMutex;
    std::deque<Notice> m_notices;
    bool m_noticeDraining = false;
};

// Low 32 bits of a record's unique id, as device events carry it.
inline long EventUniqueId(long long uniqueId)
{
    return static_cast<long>(static_cast<int>(static_cast<unsigned int>(uniqueId & 0xffffffffLL)));
}

} // namespace Nodolink
