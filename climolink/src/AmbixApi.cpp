// The exported functions: each looks its session up by handle and runs the
// session's request, holding the session for the call's length. Null
// arguments are refused before anything is sent.

#include <climolink/AmbixApi.h>

#include "SessionManager.h"

using Climolink::CAmbixSessionManager;

namespace {

// The local shared_ptr keeps the session object alive even if another thread logs the handle out
// during the call. When no session is found the result is -1, the same value as for a refused
// argument.
template <typename Call>
int WithSession(long handle, Call call)
{
    std::shared_ptr<Climolink::CAmbixSession> session = CAmbixSessionManager::Instance().Find(handle);
    return session ? call(*session) : -1;
}

// Serves the five device controls. Record must begin with AMBIX_BASE_CONTROL_FIELDS, since the
// session receives only a pointer to that head; the cast drops the real type, so each caller must
// pass the code that belongs to its record.
template <typename Record>
int Control(long handle, int code, Record* record)
{
    if (!record)
        return -1;
    return WithSession(handle, [&](Climolink::CAmbixSession& s) {
        return s.RequestControl(code, reinterpret_cast<const tagAmbixBaseControl*>(record));
    });
}

} // namespace

extern "C" {

int AMBIX_API_Init(fAmbixDisconnectCallBack callback, void* user)
{
    // This is a BOOL result: 1 is success, whereas in the functions that return through
    // WithSession 0 is success.
    return CAmbixSessionManager::Instance().Init(callback, user) ? 1 : 0;
}

int AMBIX_API_UnInit(void)
{
    return CAmbixSessionManager::Instance().UnInit() ? 1 : 0;
}

long AMBIX_API_Login(const char* ip, int port, int* error)
{
    // The caller may pass no error pointer; the local gives Login a place to write in any case.
    int ignored = 0;
    int* out = error ? error : &ignored;
    if (!ip) {
        *out = 9;
        // Handles count from 0x30000000, so 0 cannot be mistaken for a session.
        return 0;
    }
    return CAmbixSessionManager::Instance().Login(ip, port, out);
}

int AMBIX_API_Logout(long handle)
{
    return CAmbixSessionManager::Instance().Logout(handle) ? 1 : 0;
}

int AMBIX_API_GetDeviceList(long handle, const char* deviceType, tagAmbixDeviceArray* out)
{
    if (!deviceType || !out)
        return -1;
    return WithSession(handle, [&](Climolink::CAmbixSession& s) { return s.GetDeviceList(deviceType, out); });
}

int AMBIX_API_GetDeviceStatus(long handle, tagAmbixDeviceTypeList* types, tagAmbixDeviceStateArray* out)
{
    if (!types || !out)
        return -1;
    return WithSession(handle, [&](Climolink::CAmbixSession& s) { return s.GetDeviceStatus(types, out); });
}

int AMBIX_API_ControlOrdinaryLamp(long handle, ControlOrdinaryLamp* lamp)
{
    return Control(handle, AMBIX_COMM_LIGHT, lamp);
}

int AMBIX_API_ControlDimmingLamp(long handle, ControlDimmingLamp* lamp)
{
    return Control(handle, AMBIX_LEVEL_LIGHT, lamp);
}

int AMBIX_API_ControlCurtains(long handle, ControlCurtains* curtains)
{
    return Control(handle, AMBIX_CURTAIN, curtains);
}

int AMBIX_API_GetDeviceStatusByID(long handle, tagAMBIX_DEVICE_ID* id, tagAmbixBaseControl* out)
{
    // The key holds only pointers, so both texts are checked as well as the key itself.
    if (!id || !id->DeviceID || !id->DeviceType || !out)
        return -1;
    return WithSession(handle, [&](Climolink::CAmbixSession& s) { return s.GetDeviceStatusByID(id, out); });
}

int AMBIX_API_ControlAirConditioning(long handle, ControlAirConditioning* air)
{
    return Control(handle, AMBIX_AIR_CONDITION, air);
}

// Passes code 5 with its record; type 4, the environment monitor, has no control function here.
int AMBIX_API_ControlBGM(long handle, ControlBGM* bgm)
{
    return Control(handle, AMBIX_AUDIO_PROCESSOR, bgm);
}

int AMBIX_API_ControlContextualMode(long handle, const char** sceneId)
{
    // The id arrives through a pointer to a pointer, so both levels are checked.
    if (!sceneId || !*sceneId)
        return -1;
    return WithSession(handle, [&](Climolink::CAmbixSession& s) { return s.ControlContextualMode(*sceneId); });
}

int AMBIX_API_ManagerContextualMode(long handle, tagAmbixSceneMode* mode)
{
    // A zero-filled record has a null Mode and is refused until the caller sets one.
    if (!mode || !mode->Mode)
        return -1;
    return WithSession(handle, [&](Climolink::CAmbixSession& s) { return s.ManagerContextualMode(mode); });
}

// Subscribing and unsubscribing are the same session request, told apart by the flag 1 or 0.
int AMBIX_API_SubscribeEvent(long handle)
{
    return WithSession(handle, [](Climolink::CAmbixSession& s) { return s.Subscribe(1); });
}

int AMBIX_API_UnsubscribeEvent(long handle)
{
    return WithSession(handle, [](Climolink::CAmbixSession& s) { return s.Subscribe(0); });
}

int AMBIX_API_SetEventCallBack(long handle, fAmbixEventCallBack callback, void* user)
{
    // The callback is set per session, so a login must come first; callback and user are passed on
    // as given, null included.
    return WithSession(handle, [&](Climolink::CAmbixSession& s) { return s.SetEventCallBack(callback, user); });
}

} // extern "C"
