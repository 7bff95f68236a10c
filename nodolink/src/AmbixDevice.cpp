#include "AmbixDevice.h"

#include <services/devicemgr/DeviceCodes.h>
#include <services/devicemgr/DeviceEvents.h>

#include <climolink/AmbixApi.h>
#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <foundation/EnvTimeScale.h>
#include <toolgrain/Util.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace Nodolink {

using namespace DeviceMgr;

namespace {

// A device list not given at the login is asked again 1 s later, then at
// twice the wait before, at most every 8 s (each ask may wait the client's
// answer time besides). Scaled as the client library's waits are.
std::chrono::milliseconds ListRetryWait(int ms)
{
    static const double s_scale = Foundation::TimeScaleFromEnvironment("VELMORA_CLIMOLINK_TIME_SCALE");
    return std::chrono::milliseconds(static_cast<long long>(ms * s_scale) + 1);
}

} // namespace

IDevice* CAmbixDevice::CDeviceFactory::Create(SvrBusContext* pContext, const char* ip, int /*port*/)
{
    return new CAmbixDevice(pContext, ip);
}

CAmbixDevice::CAmbixDevice(SvrBusContext* pContext, const char* ip) : m_pContext(pContext), m_ip(ip ? ip : "") {}

CAmbixDevice::~CAmbixDevice()
{
    // The session ends with the device: its connection and the library's
    // threads must not outlive the device manager.
    EndSession();
}

void CAmbixDevice::EndSession()
{
    m_bEnded = true;
    const long handle = m_handle.exchange(0);
    if (handle != 0) {
        AMBIX_API_SetEventCallBack(handle, nullptr, nullptr);
        AMBIX_API_Logout(handle);
    }
    // The session is closed: a list read under way fails at once.
    m_listRetry.Stop();
}

int CAmbixDevice::GetDeviceClass()
{
    return DEVICE_CLASS_AMBIX;
}

long CAmbixDevice::Login(const char* ip, unsigned short port, const char*, const char*, void*, int* error)
{
    if (m_bEnded)
        return 0;
    // An earlier session's list is not asked for any more.
    m_listRetry.Stop();
    int err = 0;
    const long handle = AMBIX_API_Login(ip, port, &err);
    if (error)
        *error = err;
    m_handle = handle;
    if (handle == 0)
        return 0;
    // Ended while the login waited for the controller: this session ends too.
    if (m_bEnded) {
        EndSession();
        return 0;
    }
    m_port = port;
    // The list carries the address and port this login reached (the
    // object's own, as the device manager logs in with them). A controller
    // that does not give it now (slow, busy) is asked again until it does,
    // while this session lasts: without it the room page cannot use it.
    const std::string address = ip ? ip : "";
    if (!PublishDeviceList(handle, address, port)) {
        Foundation::Log(Foundation::LogLevel::Warning,
                        "[CAmbixDevice] controller %s:%u gave no device list at its login; asking again",
                        address.c_str(), static_cast<unsigned>(port));
        m_listRetry.Start(
            [this, handle, address, port] {
                if (m_handle.load() != handle)
                    return true; // that session ended
                if (!PublishDeviceList(handle, address, port))
                    return false;
                Foundation::Log(Foundation::LogLevel::Info, "[CAmbixDevice] controller %s:%u gave its device list",
                                address.c_str(), static_cast<unsigned>(port));
                return true;
            },
            ListRetryWait(1000), ListRetryWait(8000));
    }
    // The callback first: a NOTIFY that comes right after the subscription
    // must find it.
    AMBIX_API_SetEventCallBack(handle, &CAmbixDevice::EventCallBack, this);
    if (AMBIX_API_SubscribeEvent(handle) != 0)
        Foundation::Log(Foundation::LogLevel::Warning, "[%s:%d] SubscribeEvent failed\n", ip ? ip : "", port);
    return handle;
}

bool CAmbixDevice::PublishDeviceList(long handle, const std::string& ip, int port)
{
    auto list = std::make_unique<tagAmbixDeviceArray>();
    std::memset(list.get(), 0, sizeof *list);
    if (AMBIX_API_GetDeviceList(handle, "All", list.get()) != 0)
        return false;
    tagAmbixDeviceList event;
    const int count = list->Count < 0 ? 0 : (list->Count > AMBIX_MAX_DEVICES ? AMBIX_MAX_DEVICES : list->Count);
    for (int i = 0; i < count; ++i) {
        const tagAmbixDeviceItem& item = list->Items[i];
        AmbixDeviceInfo info;
        std::memset(&info, 0, sizeof info);
        UTIL::CUtil::memcpy_x(info.ID, item.DeviceID);
        UTIL::CUtil::memcpy_x(info.name, item.DeviceName);
        UTIL::CUtil::memcpy_x(info.type, item.DeviceType);
        UTIL::CUtil::memcpy_x(info.IP, ip);
        info.deviceId = item.Session;
        info.port = port;
        event.devices.push_back(info);
    }
    if (m_pContext && m_pContext->pEventBus)
        m_pContext->pEventBus->Publish(event);
    return true;
}

bool CAmbixDevice::Logout()
{
    const long handle = m_handle.load();
    AMBIX_API_UnsubscribeEvent(handle);
    if (!AMBIX_API_Logout(handle))
        return false;
    // Its list, asked for again, comes before the clearing or never.
    m_listRetry.Stop();
    if (m_pContext && m_pContext->pEventBus)
        m_pContext->pEventBus->Publish(AmbixDeviceClearPlanEvent{handle});
    m_handle = 0;
    return true;
}

void CAmbixDevice::SessionDropped(long handle)
{
    long current = handle;
    if (m_handle.compare_exchange_strong(current, 0))
        m_listRetry.Stop(); // its list, asked for again, comes before the clearing or never
}

void CAmbixDevice::EventCallBack(long, int type, void* record, void* user)
{
    auto* self = static_cast<CAmbixDevice*>(user);
    if (!self || !self->m_pContext || !self->m_pContext->pEventBus)
        return;
    tagEventData event;
    event.type = type;
    event.record = record;
    event.device = self;
    self->m_pContext->pEventBus->Publish(event);
}

int CAmbixDevice::ManagerSceneMode(::tagAmbixSceneMode* mode)
{
    return AMBIX_API_ManagerContextualMode(m_handle.load(), mode);
}

int CAmbixDevice::ControlSceneMode(const char** sceneId)
{
    return AMBIX_API_ControlContextualMode(m_handle.load(), sceneId);
}

int CAmbixDevice::ControlOrdinaryLamp(::ControlOrdinaryLamp* lamp)
{
    return AMBIX_API_ControlOrdinaryLamp(m_handle.load(), lamp);
}

int CAmbixDevice::ControlDimmingLamp(::ControlDimmingLamp* lamp)
{
    return AMBIX_API_ControlDimmingLamp(m_handle.load(), lamp);
}

int CAmbixDevice::ControlCurtains(::ControlCurtains* curtains)
{
    return AMBIX_API_ControlCurtains(m_handle.load(), curtains);
}

int CAmbixDevice::ControlAirConditioning(::ControlAirConditioning* air)
{
    return AMBIX_API_ControlAirConditioning(m_handle.load(), air);
}

int CAmbixDevice::ControlBGM(::ControlBGM* bgm)
{
    return AMBIX_API_ControlBGM(m_handle.load(), bgm);
}

int CAmbixDevice::GetDeviceStatusByID(::tagAMBIX_DEVICE_ID* id, ::tagAmbixBaseControl* out)
{
    return AMBIX_API_GetDeviceStatusByID(m_handle.load(), id, out);
}

} // namespace Nodolink
