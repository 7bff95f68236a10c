/*
 * Opens and closes sessions on simulated decoders. Both calls first check that the SDK is
 * initialised, then pass through World::enterCall, which can end the call with an injected fault,
 * and only then touch the session. Login reports its result through the returned handle, the
 * optional pError and the thread's last error; logout uses its return value and the last error.
 * The handle from a login is what logout and the other device calls take.
 */
#include "NetState.h"

#include <simworld/FixedText.h>

#include <algorithm>
#include <cstring>

using namespace vqnet;

namespace {
long loginFailed(int code, int* pError)
{
    if (pError)
        *pError = code;
    fail(code);
    return 0;
}
} // namespace

VQNET_API long VQNET_Login(const char* pszIp, int nPort, const char* pszUser, const char* pszPassword,
                           VQ_NET_DEVICEINFO* pDeviceInfo, int* pError)
{
    if (!initialised())
        return loginFailed(VQ_ERR_NOINIT, pError);
    if (!pszIp || !pszUser || !pszPassword || nPort <= 0 || nPort > 65535)
        return loginFailed(VQ_ERR_INVALID_PARAM, pError);
    World& world = World::instance();
    int injected = 0;
    // The wait is the connect timeout from the network parameters, since there is no session yet
    // and the caller passes no time of its own.
    SimStatus st = world.enterCall("VQNET_Login", world.idAt(pszIp, nPort), connectTimeout(), &injected);
    SimDecoder dec;
    long handle = 0;
    if (st == SimStatus::Ok)
        st = world.deviceLogin(pszIp, nPort, pszUser, pszPassword, &dec, &handle);
    if (st == SimStatus::LinkDown)
        st = SimStatus::UnknownAddress; // an unreachable device looks the same as none
    if (st != SimStatus::Ok)
        return loginFailed(errorOf(st, injected), pError);
    // The device record is optional and is written only after a successful login, so a failed one
    // leaves it as it was.
    if (pDeviceInfo) {
        std::memset(pDeviceInfo, 0, sizeof(*pDeviceInfo));
        // The serial number is cut to the field's size; a shorter one is followed by the zeros of
        // the memset.
        const std::size_t n = std::min(dec.serialNumber.size(), sizeof(pDeviceInfo->szSerialNumber));
        std::memcpy(pDeviceInfo->szSerialNumber, dec.serialNumber.data(), n);
        pDeviceInfo->byAlarmInCount = static_cast<uint8_t>(dec.alarmIn);
        pDeviceInfo->byAlarmOutCount = static_cast<uint8_t>(dec.alarmOut);
        pDeviceInfo->byDiskCount = static_cast<uint8_t>(dec.disks);
        pDeviceInfo->byDeviceType = static_cast<uint8_t>(dec.vendorType);
        pDeviceInfo->byChannelCount = static_cast<uint8_t>(dec.channels);
    }
    if (pError)
        *pError = VQ_NOERROR;
    velmora::sim::setLastDeviceError(VQ_NOERROR);
    return handle;
}

VQNET_API int VQNET_Logout(long lLoginId)
{
    if (!initialised())
        return fail(VQ_ERR_NOINIT);
    World& world = World::instance();
    int injected = 0;
    SimStatus st = world.enterCall("VQNET_Logout", world.deviceTarget(lLoginId), -1, &injected);
    // The session is ended only when enterCall passed, so an injected fault leaves it open.
    if (st == SimStatus::Ok)
        st = world.deviceLogout(lLoginId);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, injected));
    velmora::sim::setLastDeviceError(VQ_NOERROR);
    return 1;
}
