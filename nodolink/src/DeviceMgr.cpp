/*
 * Keeps a list of device records and a map of device objects under the same unique ids, and offers
 * both on the service bus. Adding or updating a device stores the record and hands a login to the
 * task pool; LoginTask works on a copy and writes its result back only if the record still exists
 * and was not updated meanwhile. Connection notices go through a queue that one task at a time
 * drains in order. Where both locks are held, m_vecDeviceOrgMutex is taken before
 * m_mapDeviceMutex; logins, logouts and events run outside them.
 */
#include "DeviceMgr.h"

#include "AmbixDevice.h"

#include "DeviceFactory.h"
#include "DeviceTypeMap.h"

#include <foundation/ComInvoker.h>
#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <foundation/TaskPool.h>
#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/devicemgr/DeviceMgrBusNames.h>

#include <cstring>
#include <exception>

namespace Nodolink {

using Foundation::Console;
using Foundation::Log;
using Foundation::LogLevel;

using namespace DeviceMgr;

namespace {

// Callers may pass null texts; a std::string must not be built from a null pointer, so null
// becomes the empty text here.
const char* Text(const char* s)
{
    return s ? s : "";
}

// A login handle counts as success: not -1 for platforms, not 0 for the others.
bool IsLoginSuccess(int kind, long handle)
{
    return kind == DEVICE_KIND_PLATFORM ? handle != -1 : handle != 0;
}

// Login gets the buffer as a bare pointer without a size, so both callers must supply this many
// bytes. The indexes read back afterwards, 48, 49 and 51, lie within it.
const size_t kLoginInfoSize = 53;

// The fields an operator types in: name, address, account and kind. The record
// starts logged out; the caller sets what a login or an update changes.
void FillEnteredFields(tagOrgDevice& record, const char* name, const char* ip, unsigned short port, const char* user,
                       const char* password, int kind)
{
    // uniqueId, isUpdate and versionInfo are not touched here, so UpdateDevice, which passes a
    // copy of the existing record, keeps its id and the version details of the last login.
    record.name = Text(name);
    record.ip = Text(ip);
    record.port = port;
    record.user = Text(user);
    record.password = Text(password);
    record.deviceKind = static_cast<std::int8_t>(kind);
    record.deviceType = 0;
    record.online = false;
    record.deviceId = -1;
    record.loginError = 0;
}

} // namespace

// Without a context or event bus the event is dropped, so callers need no test of their own. It is
// called with neither the record lock nor the map lock held, so a handler run within the call can
// use the manager's lookups.
template <typename E>
void CDeviceMgr::Publish(const E& event)
{
    if (m_pContext && m_pContext->pEventBus)
        m_pContext->pEventBus->Publish(event);
}

CDeviceMgr::CDeviceMgr(SvrBusContext* pContext) : m_pContext(pContext)
{
    RegisterMethods();
}

CDeviceMgr::~CDeviceMgr()
{
    // Login tasks and queued notices refer to this manager.
    try {
        if (m_pContext && m_pContext->pTaskPool)
            m_pContext->pTaskPool->Wait(0);
    } catch (const std::exception&) {
        // An exception leaving a destructor would end the process, so a failed wait is only
        // logged.
        Log(LogLevel::Info, "[Error] [CDeviceMgr::~CDeviceMgr] wait exception.");
    }
}

void CDeviceMgr::RegisterMethods()
{
    if (!m_pContext)
        return;
    using Foundation::MakeInvoker;
    using namespace DeviceMgr::BusName;
    const SvrBusContext& ctx = *m_pContext;
    // GetDevice is overloaded, and taking its address alone would be ambiguous; the casts to these
    // types pick the overload. kGetDevice and kAddDevice are each registered twice, with different
    // signatures.
    typedef bool (CDeviceMgr::*GetRecordFn)(long long, tagOrgDevice*);
    typedef IDevice* (CDeviceMgr::*GetObjectFn)(long long);
    ctx.RegisterMethod(kComponent, kLoginDevice, MakeInvoker(this, &CDeviceMgr::LoginDevice));
    ctx.RegisterMethod(kComponent, kGetSignalSource, MakeInvoker(this, &CDeviceMgr::GetSignalSource));
    ctx.RegisterMethod(kComponent, kGetDevice, MakeInvoker(this, static_cast<GetRecordFn>(&CDeviceMgr::GetDevice)));
    ctx.RegisterMethod(kComponent, kGetDeviceEx, MakeInvoker(this, &CDeviceMgr::GetDeviceEx));
    ctx.RegisterMethod(kComponent, kAddDevice, MakeInvoker(this, &CDeviceMgr::AddDevice));
    ctx.RegisterMethod(kComponent, kDeleteDevice, MakeInvoker(this, &CDeviceMgr::DeleteDevice));
    ctx.RegisterMethod(kComponent, kUpdateDevice, MakeInvoker(this, &CDeviceMgr::UpdateDevice));
    ctx.RegisterMethod(kComponent, kGetDevice, MakeInvoker(this, static_cast<GetObjectFn>(&CDeviceMgr::GetDevice)));
    ctx.RegisterMethod(kComponent, kLoginDeviceAsync, MakeInvoker(this, &CDeviceMgr::LoginDeviceAsync));
    ctx.RegisterMethod(kComponent, kLogoutDevice, MakeInvoker(this, &CDeviceMgr::LogoutDevice));
    ctx.RegisterMethod(kComponent, kGetAllDevices, MakeInvoker(this, &CDeviceMgr::GetAllDevices));
    ctx.RegisterMethod(kComponent, kFindDevice, MakeInvoker(this, &CDeviceMgr::FindDevice));
    ctx.RegisterMethod(kComponent, kInitHttpsEnable, MakeInvoker(this, &CDeviceMgr::InitHttpsEnable));
    // For a caller that could not read a device's password.
    ctx.RegisterMethod(kComponent, kAddDevice, MakeInvoker(this, &CDeviceMgr::AddDeviceKnowing));
    ctx.RegisterMethod(kComponent, kSetDeviceListLoaded, MakeInvoker(this, &CDeviceMgr::SetDeviceListLoaded));
    ctx.RegisterMethod(kComponent, kIsDeviceListLoaded, MakeInvoker(this, &CDeviceMgr::IsDeviceListLoaded));
}

bool CDeviceMgr::SetDeviceListLoaded()
{
    // exchange returns the former value, so among several callers, even concurrent ones, just the
    // first publishes the event. Later calls change nothing and still return true.
    if (!m_listLoaded.exchange(true))
        Publish(DeviceMgr::DeviceListLoadedEvent());
    return true;
}

// ---------------------------------------------------------------- lookups

std::shared_ptr<IDevice> CDeviceMgr::DeviceByUniqueId(long long uniqueId)
{
    // The shared pointer is copied under the lock, so the caller's object stays alive even if
    // DeleteDevice or UpdateDevice takes it out of the map right afterwards. An unknown id gives a
    // null pointer.
    std::lock_guard<std::mutex> lock(m_mapDeviceMutex);
    auto it = m_mapDevice.find(uniqueId);
    return it == m_mapDevice.end() ? std::shared_ptr<IDevice>() : it->second;
}

bool CDeviceMgr::FindRecord(long long uniqueId, tagOrgDevice* pOut)
{
    // Hands out a copy, which may be outdated once the lock is released; code that writes the
    // record later must look it up again. With a null pOut this is a plain test for existence.
    std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
    const tagOrgDevice* record = RecordLocked(uniqueId);
    if (record && pOut)
        *pOut = *record;
    return record != nullptr;
}

// The caller must hold m_vecDeviceOrgMutex and may use the pointer only while holding it: an
// append or erase on the vector can move the records and leave the pointer dangling.
tagOrgDevice* CDeviceMgr::RecordLocked(long long uniqueId)
{
    for (tagOrgDevice& rec : m_vecDeviceOrg) {
        if (rec.uniqueId == uniqueId)
            return &rec;
    }
    return nullptr;
}

long CDeviceMgr::GetSignalSource(std::vector<tagOrgDevice>* pOut)
{
    if (!pOut)
        return 0;
    std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
    *pOut = m_vecDeviceOrg;
    return static_cast<long>(pOut->size());
}

bool CDeviceMgr::GetDevice(long long uniqueId, tagOrgDevice* pOut)
{
    if (!pOut)
        return false;
    return FindRecord(uniqueId, pOut);
}

// The caller must lock the weak pointer for each use. It gives null once the device was deleted or
// replaced and its last user has let go.
std::weak_ptr<IDevice> CDeviceMgr::GetDeviceEx(long long uniqueId)
{
    return DeviceByUniqueId(uniqueId);
}

IDevice* CDeviceMgr::GetDevice(long long uniqueId)
{
    return DeviceByUniqueId(uniqueId).get();
}

// Collects the session handles the objects report now, not unique ids. An object that is not
// logged in is listed too; a CAmbixDevice then contributes 0.
std::vector<long> CDeviceMgr::GetAllDevices()
{
    std::vector<long> ids;
    std::lock_guard<std::mutex> lock(m_mapDeviceMutex);
    ids.reserve(m_mapDevice.size());
    for (auto& entry : m_mapDevice)
        ids.push_back(entry.second->GetDeviceId());
    return ids;
}

std::weak_ptr<IDevice> CDeviceMgr::FindDevice(long deviceId)
{
    // These values stand for no session and can be shared by several logged-out devices, so a
    // search for them would return whichever object came first.
    if (deviceId == 0 || deviceId == -1)
        return std::weak_ptr<IDevice>();
    std::lock_guard<std::mutex> lock(m_mapDeviceMutex);
    for (auto& entry : m_mapDevice) {
        if (entry.second->GetDeviceId() == deviceId)
            return entry.second;
    }
    return std::weak_ptr<IDevice>();
}

// Only stores the setting. RunLogin and LoginDevice pass it to the object just before its login,
// so sessions already open are not changed.
bool CDeviceMgr::InitHttpsEnable(bool enable)
{
    m_httpsEnable = enable;
    return true;
}

// ---------------------------------------------------------------- records

bool CDeviceMgr::AddDevice(const char* name, const char* ip, unsigned short port, const char* user,
                           const char* password, int kind)
{
    return AddDeviceKnowing(name, ip, port, user, password, kind, true);
}

// A true result means the device was added, not that it is logged in: the login runs on the task
// pool and its outcome is published later as an updated record. A kind without a factory or an
// address already in the list gives false and leaves the list unchanged.
bool CDeviceMgr::AddDeviceKnowing(const char* name, const char* ip, unsigned short port, const char* user,
                                  const char* password, int kind, bool passwordKnown)
{
    // The text that came in is discarded, and the id goes into m_passwordUnknown below.
    // LoginDeviceAsync then refuses this device until UpdateDevice brings a non-empty password.
    if (!passwordKnown)
        password = "";
    IDeviceFactory* factory = FactoryForKind(kind);
    if (!factory)
        return false;
    tagOrgDevice record;
    FillEnteredFields(record, name, ip, port, user, password, kind);
    // Made with its address, which never changes while pages read it.
    std::shared_ptr<IDevice> device(factory->Create(m_pContext, record.ip.c_str(), record.port));
    if (!device)
        return false;

    // Marks the record published below as a new one; ApplyLogin and UpdateDevice set the flag to
    // true.
    record.isUpdate = false;
    device->SetName(record.name.c_str());

    {
        // The duplicate test, the id and the append are one step, so two
        // concurrent adds of one address give one record.
        std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
        // Address and port must both match: the same address with ports 80 and 8000 gives two
        // records. The new object was made before this test and on a duplicate ends with its
        // shared pointer.
        for (const tagOrgDevice& rec : m_vecDeviceOrg) {
            if (rec.ip == record.ip && rec.port == record.port)
                return false;
        }
        record.uniqueId = m_nextUniqueId++;
        device->SetUniqueId(record.uniqueId);
        m_vecDeviceOrg.push_back(record);
        if (!passwordKnown)
            m_passwordUnknown.insert(record.uniqueId);
        // The map lock is taken inside the record lock, the same order as in LoginTask,
        // UpdateDevice and DeleteDevice. Taking them the other way round anywhere could deadlock.
        std::lock_guard<std::mutex> mapLock(m_mapDeviceMutex);
        m_mapDevice[record.uniqueId] = device;
    }

    // Published before the login is scheduled, so the offline record goes out ahead of the login's
    // result.
    Publish(record);
    if (passwordKnown)
        LoginDeviceAsync(record.uniqueId);
    else
        Log(LogLevel::Info, "[CDeviceMgr::AddDevice] uniqueid %lld added offline: its password is not known",
            record.uniqueId);
    return true;
}

// Returns true when a login was scheduled or is already running. It returns false for an unknown
// id, a missing task pool, a record that is already online or a password that is not known.
bool CDeviceMgr::LoginDeviceAsync(long long uniqueId)
{
    Log(LogLevel::Info, "[Debug Login] [CDeviceMgr::LoginDeviceAsync] Enter. uniqueid: %lld", uniqueId);
    std::shared_ptr<IDevice> device = DeviceByUniqueId(uniqueId);
    if (!device || !m_pContext || !m_pContext->pTaskPool)
        return false;
    {
        // The tests and the entry in m_loginsRunning share one lock, so of two concurrent calls
        // for a device just one gets to schedule a task.
        std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
        const tagOrgDevice* record = RecordLocked(uniqueId);
        if (!record || record->online)
            return false;
        // A password nobody could read is never sent, an empty one in its place least of all.
        if (m_passwordUnknown.count(uniqueId)) {
            Log(LogLevel::Info,
                "[Debug Login] [CDeviceMgr::LoginDeviceAsync] Leave, password not known. uniqueid: %lld", uniqueId);
            return false;
        }
        // One login at a time per device: a second one would open a second
        // session on the same object, and only the last could be closed.
        if (!m_loginsRunning.emplace(uniqueId, false).second) {
            Log(LogLevel::Info, "[Debug Login] [CDeviceMgr::LoginDeviceAsync] Leave, login running. uniqueid: %lld",
                uniqueId);
            return true;
        }
    }
    // The entry in m_loginsRunning must exist before the task is queued, because LoginTask erases
    // it when it ends. In the other order a quick task could finish first, and the entry made
    // after it would make later calls believe a login is still running.
    m_pContext->pTaskPool->Schedule([this, uniqueId]() { LoginTask(uniqueId); });
    Log(LogLevel::Info, "[Debug Login] [CDeviceMgr::LoginDeviceAsync] Leave.");
    return true;
}

// Runs on copies and without the manager's locks, since a login can wait on the network. It
// returns what it found and leaves the record alone; LoginTask decides whether the result still
// counts and ApplyLogin stores it.
CDeviceMgr::LoginOutcome CDeviceMgr::RunLogin(IDevice& device, const tagOrgDevice& entered)
{
    LoginOutcome outcome;
    device.SetHttpsEnable(m_httpsEnable);
    unsigned char loginInfo[kLoginInfoSize];
    // The buffer is read even after a failed login, so bytes the device did not fill must have a
    // defined value, 0.
    std::memset(loginInfo, 0, sizeof loginInfo);
    int error = 0;
    outcome.handle = device.Login(entered.ip.c_str(), entered.port, entered.user.c_str(), entered.password.c_str(),
                                  loginInfo, &error);

    // The mapped type byte is only the starting point: the entered kind overrides it for AMBIX and
    // KVM, and two device classes override it for platforms. A platform of another class keeps the
    // mapped type.
    int type = MapNetDeviceType(loginInfo[51]);
    const int kind = entered.deviceKind;
    if (kind == DEVICE_KIND_AMBIX) {
        type = DEVICE_TYPE_INTELLIGENCE;
    } else if (kind == DEVICE_KIND_PLATFORM) {
        const int cls = device.GetDeviceClass();
        if (cls == DEVICE_CLASS_TESSARO)
            type = DEVICE_TYPE_TESSARO;
        else if (cls == DEVICE_CLASS_NIMBRA)
            type = DEVICE_TYPE_NIMBRA;
    } else if (kind == DEVICE_KIND_KVM) {
        type = DEVICE_TYPE_KVM;
    }

    outcome.online = IsLoginSuccess(kind, outcome.handle);
    if (outcome.online) {
        std::string version[4];
        tagDeviceVersionInfo& info = outcome.versionInfo;
        // A non-zero result leaves the four texts empty; model and serial number are then stored
        // as "N/A" below, while softVersion and buildDate stay empty.
        if (device.GetVersionInfo(version) == 0) {
            info.softVersion = version[0];
            info.buildDate = version[1];
            info.serialNumber = version[2];
            info.deviceModel = version[3];
        }
        // This correction has to precede KindOfType below, which derives the kind from the type. A
        // matrix reporting MARLET becomes an NVD here; one reporting QUILLON stays a matrix.
        if (type == DEVICE_TYPE_MATRIX &&
            (info.deviceModel == "MARLET" || info.deviceModel == "FENWICK-A" || info.deviceModel == "FENWICK-B"))
            type = DEVICE_TYPE_NVD;
        info.videoInCount = static_cast<unsigned char>(device.GetVideoInChannelIds().size());
        info.videoOutCount = static_cast<unsigned char>(device.GetVideoOutChannelIds().size());
        info.alarmInCount = loginInfo[48];
        info.alarmOutCount = loginInfo[49];
        if (info.deviceModel.empty())
            info.deviceModel = "N/A";
        if (info.serialNumber.empty())
            info.serialNumber = "N/A";
        outcome.impliedKind = KindOfType(type);
    } else {
        outcome.error = error;
    }
    outcome.type = type;
    return outcome;
}

// The caller holds m_vecDeviceOrgMutex. Name, address and account are left alone, and after a
// failed login the version details of an earlier one remain. The handle and type are stored in
// both cases.
void CDeviceMgr::ApplyLogin(const LoginOutcome& outcome, tagOrgDevice& record)
{
    record.online = outcome.online;
    record.deviceId = outcome.handle;
    record.isUpdate = true;
    if (outcome.online) {
        record.versionInfo = outcome.versionInfo;
        // A login can correct the kind the operator entered. UNSET means that the type implies no
        // kind, so the record keeps its own.
        if (outcome.impliedKind != DEVICE_KIND_UNSET)
            record.deviceKind = static_cast<std::int8_t>(outcome.impliedKind);
    } else {
        record.loginError = outcome.error;
    }
    record.deviceType = static_cast<std::int8_t>(outcome.type);
}

// Each pass copies the record, logs in and checks whether the result still fits. Suppose
// UpdateDevice changes the password during RunLogin: it sets the flag in m_loginsRunning to true,
// this pass closes its session and stores nothing, and the next pass logs in with the new
// password. The task ends when a result was stored, or when the record is gone or its password is
// not known.
void CDeviceMgr::LoginTask(long long uniqueId)
{
    Log(LogLevel::Info, "[Debug Login] [CDeviceMgr::LoginDeviceAsync] thread Enter. uniqueid: %lld", uniqueId);
    for (;;) {
        // The login uses the record as it is now; an update from here on makes
        // this attempt stale.
        // Record and object in one step: an update replaces both together, so
        // the object logs in with the address it was made with.
        tagOrgDevice entered;
        // This reference keeps the object alive through the login, even if an update or a delete
        // takes it out of the map meanwhile.
        std::shared_ptr<IDevice> device;
        {
            std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
            const tagOrgDevice* record = RecordLocked(uniqueId);
            {
                std::lock_guard<std::mutex> mapLock(m_mapDeviceMutex);
                auto it = m_mapDevice.find(uniqueId);
                if (it != m_mapDevice.end())
                    device = it->second;
            }
            // An update since may have left the password unknown.
            if (!record || !device || m_passwordUnknown.count(uniqueId)) {
                m_loginsRunning.erase(uniqueId);
                return;
            }
            entered = *record;
            // Cleared together with taking the copy, so a later true means an update after this
            // copy. Without the reset a single update would make every following pass stale and
            // the loop would not end.
            m_loginsRunning[uniqueId] = false;
        }
        // A session the object still holds (its record was reset by an update
        // since) ends before another one opens.
        if (device->IsOnline())
            CloseSession(*device, uniqueId);

        // No lock is held here, so lookups, updates and deletes go on while the device answers;
        // the checks below deal with what they changed.
        const LoginOutcome outcome = RunLogin(*device, entered);

        // Only what the login found goes into the record as it is now.
        bool deleted = false;
        bool stale = false;
        tagOrgDevice stored;
        {
            std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
            tagOrgDevice* record = RecordLocked(uniqueId);
            deleted = record == nullptr;
            stale = !deleted && m_loginsRunning[uniqueId];
            // A deleted record is not counted as stale, so the entry is erased in both final
            // cases. A stale pass keeps it, which stops LoginDeviceAsync from starting a second
            // task before the next pass.
            if (!stale) {
                m_loginsRunning.erase(uniqueId);
                if (record) {
                    ApplyLogin(outcome, *record);
                    stored = *record;
                }
            }
        }
        if (deleted || stale) {
            // A session nobody could close any more (the record is gone), or one
            // opened with what the record no longer says; no page heard of it.
            if (outcome.online)
                device->Logout();
            if (deleted) {
                Log(LogLevel::Info,
                    "[Debug Login] [CDeviceMgr::LoginDeviceAsync] thread Leave, record deleted.uniqueid: %lld",
                    uniqueId);
                return;
            }
            Log(LogLevel::Info,
                "[Debug Login] [CDeviceMgr::LoginDeviceAsync] record updated, login again.uniqueid: %lld", uniqueId);
            continue;
        }

        if (outcome.online) {
            device->QueryChannelsAsync();
            if (entered.deviceKind == DEVICE_KIND_AMBIX)
                Publish(AmbixDeviceUpdatedEvent{outcome.handle});
            else
                Publish(DeviceUpdatedEvent{outcome.handle});
        }
        Log(LogLevel::Info, "[Debug Login] [CDeviceMgr::LoginDeviceAsync] thread Leave.uniqueid: %lld", uniqueId);
        // Published after a failed login as well; the record then carries online false and the
        // loginError.
        Publish(stored);
        return;
    }
}

// The handle is read first because the object may forget it in Logout, and the events need it.
// DeviceRealplayEvent goes out while the session is still open; DeviceLogoutEvent follows only if
// the logout succeeded.
bool CDeviceMgr::CloseSession(IDevice& device, long long uniqueId)
{
    const long deviceId = device.GetDeviceId();
    Publish(DeviceRealplayEvent{deviceId});
    const bool loggedOut = device.Logout();
    if (loggedOut)
        Publish(DeviceLogoutEvent{deviceId, EventUniqueId(uniqueId)});
    return loggedOut;
}

// Returns -1 when the id is unknown or was deleted meanwhile, 0 when no object could be made for
// the kind or no login was started, and 1 when a login is scheduled or running. Changing only the
// name keeps the object, but its open session is still closed and a new login follows.
long CDeviceMgr::UpdateDevice(const char* name, const char* ip, unsigned short port, const char* user,
                              const char* password, int kind, long long uniqueId)
{
    // Everything that can refuse the update is checked before the device is
    // touched, so a refused update leaves device and record as they were.
    std::shared_ptr<IDevice> device = DeviceByUniqueId(uniqueId);
    if (!device)
        return -1;
    tagOrgDevice record;
    if (!FindRecord(uniqueId, &record))
        return -1;
    // Another kind or another address is another object: an object keeps the
    // address it was made with, as pages on other threads read it unlocked.
    const bool newAddress = record.ip != Text(ip) || record.port != port;
    // Stays null when kind and address are unchanged; the rest of the method takes that as the
    // sign to keep the present object.
    IDeviceFactory* newFactory = nullptr;
    if (record.deviceKind != kind || newAddress) {
        newFactory = FactoryForKind(kind);
        if (!newFactory)
            return 0;
    }

    if (device->IsOnline())
        Console("logout=%d\n", CloseSession(*device, uniqueId) ? 1 : 0);

    FillEnteredFields(record, name, ip, port, user, password, kind);
    record.isUpdate = true;
    std::shared_ptr<IDevice> replacement;
    if (newFactory) {
        replacement.reset(newFactory->Create(m_pContext, record.ip.c_str(), record.port));
        if (!replacement)
            return 0;
        // The new object gets its name and id before it enters the map, so a lookup cannot return
        // it without them.
        replacement->SetName(record.name.c_str());
        replacement->SetUniqueId(uniqueId);
    }
    {
        // Record and object change in one step, so a login takes the new
        // values with the new object (LoginTask reads both under these locks).
        std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
        // The record is looked up again because the lock was free since FindRecord, and a delete
        // may have run in between.
        tagOrgDevice* stored = RecordLocked(uniqueId);
        if (!stored)
            return -1; // deleted meanwhile
        if (replacement) {
            std::lock_guard<std::mutex> mapLock(m_mapDeviceMutex);
            auto it = m_mapDevice.find(uniqueId);
            if (it == m_mapDevice.end())
                return -1;
            // The old object does not end at this assignment, under both locks, because device
            // still refers to it.
            it->second = replacement;
        }
        *stored = record;
        // A password that was not known stays so until one is given.
        if (!record.password.empty())
            m_passwordUnknown.erase(uniqueId);
        // A login running now uses the old values: it logs in again with these.
        auto running = m_loginsRunning.find(uniqueId);
        // If a login is running, LoginDeviceAsync below returns true without scheduling a task;
        // this flag is what makes the running task go round again with the new values.
        if (running != m_loginsRunning.end())
            running->second = true;
    }

    if (replacement) {
        // The old object ends here, outside the locks: its end waits for its
        // channel thread or organisation load and tells the SDK to forget it.
        device = replacement;
    } else {
        device->SetName(record.name.c_str());
        device->SetUniqueId(uniqueId);
    }
    Publish(record);
    return LoginDeviceAsync(uniqueId) ? 1 : 0;
}

// The record is removed before the logout, so a second delete of the same id finds nothing and
// returns false. A login still running is not waited for: LoginTask finds the record gone, closes
// the session it opened and removes its own entry from m_loginsRunning.
bool CDeviceMgr::DeleteDevice(long long uniqueId)
{
    tagOrgDevice record;
    std::shared_ptr<IDevice> device;
    {
        // Claim the record and its object in one step; the logout happens
        // outside the locks.
        std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
        auto it = m_vecDeviceOrg.begin();
        while (it != m_vecDeviceOrg.end() && it->uniqueId != uniqueId)
            ++it;
        if (it == m_vecDeviceOrg.end())
            return false;
        record = *it;
        m_vecDeviceOrg.erase(it);
        m_passwordUnknown.erase(uniqueId);
        std::lock_guard<std::mutex> mapLock(m_mapDeviceMutex);
        auto mapIt = m_mapDevice.find(uniqueId);
        if (mapIt != m_mapDevice.end()) {
            device = mapIt->second;
            m_mapDevice.erase(mapIt);
        }
    }

    // Taken from the removed record, not from the object, so a device that never logged in is
    // reported with -1.
    const long deviceId = static_cast<long>(record.deviceId);
    Publish(DeviceRealplayEvent{deviceId});
    if (device && device->IsOnline())
        device->Logout();
    // Gives up this method's reference before the deleted event goes out. The object ends here
    // unless a login task or another caller still holds it.
    device.reset();
    if (record.deviceKind == DEVICE_KIND_AMBIX)
        Publish(AmbixDeviceDeletedEvent{deviceId});
    else
        Publish(DeviceDeletedEvent{deviceId, EventUniqueId(uniqueId)});
    return true;
}

// The record and the object both stay, so the device can be logged in again later. A device
// without an open session skips the logout itself, but its record is still marked offline.
bool CDeviceMgr::LogoutDevice(long long uniqueId)
{
    Log(LogLevel::Info, "[Debug Logout] [CDeviceMgr::LogoutDevice] Enter.");
    tagOrgDevice record;
    if (!FindRecord(uniqueId, &record)) {
        Log(LogLevel::Info, "[Debug Logout] [CDeviceMgr::LogoutDevice] Leave.");
        return false;
    }
    const long deviceId = static_cast<long>(record.deviceId);
    // For a controller neither DeviceRealplayEvent nor DeviceLogoutEvent is published here; the
    // other kinds get both, before and after the logout.
    const bool controller = record.deviceKind == DEVICE_KIND_AMBIX;
    if (!controller) {
        Publish(DeviceRealplayEvent{deviceId});
        Log(LogLevel::Info, "[Debug Logout] [CDeviceMgr::LogoutDevice] notify DeviceRealplayEvent.");
    }

    std::shared_ptr<IDevice> device = DeviceByUniqueId(uniqueId);
    if (device && device->IsOnline() && !device->Logout()) {
        // The session is still open: the record stays online.
        Log(LogLevel::Info, "[Debug Logout] [CDeviceMgr::LogoutDevice] logout failed. uniqueid: %lld, DevID: %ld",
            uniqueId, deviceId);
        Log(LogLevel::Info, "[Debug Logout] [CDeviceMgr::LogoutDevice] Leave.");
        return false;
    }

    {
        // Searched afresh, as the record may have moved or been deleted while the logout ran
        // without the lock. Only the online flag changes; deviceId keeps the last handle.
        std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
        for (tagOrgDevice& rec : m_vecDeviceOrg) {
            if (rec.uniqueId == uniqueId) {
                rec.online = false;
                break;
            }
        }
    }
    if (!controller) {
        Publish(DeviceLogoutEvent{deviceId, EventUniqueId(uniqueId)});
        Log(LogLevel::Info, "[Debug Logout] [CDeviceMgr::LogoutDevice] notify DeviceLogoutEvent.");
    }
    Log(LogLevel::Info, "[Debug Logout] [CDeviceMgr::LogoutDevice] Leave.");
    return true;
}

// Logs in on the calling thread, unlike AddDevice, and returns the handle as the device gave it. A
// failed login still adds a record with its loginError, but the object enters the map only after a
// success. A return of 0 before the login means that no object could be made, and then no record
// is added.
long CDeviceMgr::LoginDevice(const char* name, const char* ip, unsigned short port, const char* user,
                             const char* password, int kind)
{
    IDeviceFactory* factory = FactoryForKind(kind);
    if (!factory)
        return 0;
    std::shared_ptr<IDevice> device(factory->Create(m_pContext, Text(ip), port));
    if (!device)
        return 0;

    device->SetHttpsEnable(m_httpsEnable);
    unsigned char loginInfo[kLoginInfoSize];
    std::memset(loginInfo, 0, sizeof loginInfo);
    int error = 0;
    const long handle = device->Login(Text(ip), port, Text(user), Text(password), loginInfo, &error);
    device->SetName(Text(name));

    tagOrgDevice record;
    FillEnteredFields(record, name, ip, port, user, password, kind);
    record.deviceType = static_cast<std::int8_t>(loginInfo[51]);
    record.online = IsLoginSuccess(kind, handle);
    record.deviceId = handle;
    if (record.online) {
        std::string version[4];
        if (device->GetVersionInfo(version) == 0) {
            record.versionInfo.softVersion = version[0];
            record.versionInfo.buildDate = version[1];
            record.versionInfo.serialNumber = version[2];
            record.versionInfo.deviceModel = version[3];
        }
        record.versionInfo.videoInCount = static_cast<unsigned char>(device->GetVideoInChannelIds().size());
        record.versionInfo.videoOutCount = static_cast<unsigned char>(device->GetVideoOutChannelIds().size());
        record.versionInfo.alarmInCount = loginInfo[48];
        record.versionInfo.alarmOutCount = loginInfo[49];
        device->QueryChannelsAsync();
    } else {
        record.loginError = error;
    }

    {
        // Ids come from the same counter as AddDevice's, so they never collide.
        std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
        record.uniqueId = m_nextUniqueId++;
        device->SetUniqueId(record.uniqueId);
        m_vecDeviceOrg.push_back(record);
        if (record.online) {
            std::lock_guard<std::mutex> mapLock(m_mapDeviceMutex);
            m_mapDevice[record.uniqueId] = device;
        }
    }

    Publish(record);
    if (record.online) {
        if (kind == DEVICE_KIND_AMBIX)
            Publish(AmbixDeviceUpdatedEvent{handle});
        else
            Publish(DeviceUpdatedEvent{handle});
    }
    return handle;
}

// ---------------------------------------------------------------- connection notices

void CDeviceMgr::PostDisconnect(long deviceId, const char* ip, int port)
{
    // Only queues the notice; the record change and the events follow in DrainNotices on a pool
    // task, so the caller does not wait for them.
    PostNotice(Notice{true, deviceId, Text(ip), port});
}

void CDeviceMgr::PostReconnect(long deviceId, const char* ip, int port)
{
    PostNotice(Notice{false, deviceId, Text(ip), port});
}

void CDeviceMgr::PostNotice(Notice notice)
{
    if (!m_pContext || !m_pContext->pTaskPool)
        return;
    std::lock_guard<std::mutex> lock(m_noticeMutex);
    m_notices.push_back(std::move(notice));
    // The first notice sets the flag and schedules the task; a second one arriving before the
    // queue is empty is just appended and handled by the same task.
    if (!m_noticeDraining) {
        // One drain task at a time keeps the notices in their order.
        m_noticeDraining = true;
        m_pContext->pTaskPool->Schedule([this]() { DrainNotices(); });
    }
}

void CDeviceMgr::DrainNotices()
{
    for (;;) {
        Notice notice;
        {
            std::lock_guard<std::mutex> lock(m_noticeMutex);
            // The empty test and the flag reset happen under the lock that PostNotice holds while
            // appending. Otherwise a notice added between them would see the flag still set,
            // schedule nothing and lie in the queue until the next one came.
            if (m_notices.empty()) {
                m_noticeDraining = false;
                return;
            }
            // Taken out under the lock but handled after it is released, so new notices can be
            // posted while the events go out.
            notice = std::move(m_notices.front());
            m_notices.pop_front();
        }
        if (notice.disconnect) {
            // The record is dealt with before the event that carries the address. That event is
            // published even when no record has this handle.
            OnDisconnect(notice.deviceId);
            Publish(DeviceDisconnectEvent{notice.ip, notice.port});
        } else {
            OnReconnect(notice.deviceId);
            Publish(DeviceResconnectEvent{notice.ip, notice.port});
        }
    }
}

// Finds the first record with this handle. With offlineIfController a controller's stored record
// goes offline under the same lock and before the copy, so the copy shows it too. pOut must not be
// null.
bool CDeviceMgr::FindRecordByDeviceId(long deviceId, bool offlineIfController, tagOrgDevice* pOut)
{
    std::lock_guard<std::mutex> lock(m_vecDeviceOrgMutex);
    for (tagOrgDevice& rec : m_vecDeviceOrg) {
        if (rec.deviceId == static_cast<long long>(deviceId)) {
            if (offlineIfController && rec.deviceKind == DEVICE_KIND_AMBIX)
                rec.online = false;
            *pOut = rec;
            return true;
        }
    }
    return false;
}

// The pointers are copied first so that EndSession runs without the map lock. It waits for a
// notification being delivered, and if that one needed a lookup here while the lock was held, both
// would wait forever.
void CDeviceMgr::EndControllerSessions()
{
    std::vector<std::shared_ptr<IDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(m_mapDeviceMutex);
        for (const auto& entry : m_mapDevice)
            devices.push_back(entry.second);
    }
    for (const std::shared_ptr<IDevice>& device : devices) {
        // The cast gives null for devices of other classes, whose sessions are left as they are.
        if (auto* controller = dynamic_cast<CAmbixDevice*>(device.get()))
            controller->EndSession();
    }
}

void CDeviceMgr::OnDisconnect(long deviceId)
{
    tagOrgDevice record;
    // No record may have the handle any more, for example after a delete; the notice then changes
    // no record here.
    if (!FindRecordByDeviceId(deviceId, true, &record))
        return;
    // Changes the copy that is published. For other kinds than AMBIX the stored record keeps its
    // online flag, so LoginDeviceAsync still refuses a second login if the record was online.
    record.online = false;
    record.isUpdate = true;
    Publish(record);
    if (record.deviceKind == DEVICE_KIND_AMBIX) {
        // The client library has forgotten the session: so does the device.
        if (auto* controller = dynamic_cast<CAmbixDevice*>(DeviceByUniqueId(record.uniqueId).get()))
            controller->SessionDropped(deviceId);
        Publish(AmbixDeviceClearPlanEvent{deviceId});
    } else {
        // The same two events as in a requested logout of these kinds, in the same order, so
        // listeners can treat a lost connection alike.
        Publish(DeviceRealplayEvent{deviceId});
        Publish(DeviceLogoutEvent{deviceId, EventUniqueId(record.uniqueId)});
    }
}

// Runs when a connection is back under the same handle, so there is no new login. The updated
// event goes out first, then a copy of the record marked online; an unknown handle is ignored.
void CDeviceMgr::OnReconnect(long deviceId)
{
    tagOrgDevice record;
    if (!FindRecordByDeviceId(deviceId, false, &record))
        return;
    if (record.deviceKind == DEVICE_KIND_AMBIX)
        Publish(AmbixDeviceUpdatedEvent{deviceId});
    else
        Publish(DeviceUpdatedEvent{deviceId});
    record.online = true;
    record.isUpdate = true;
    Publish(record);
}

} // namespace Nodolink
