/*
 * Registers the page's record types with Qt and compares device records by their fixed-size
 * fields.
 */
#include "AmbixRecords.h"

#include <cstring>

void RegisterAmbixMetaTypes()
{
    // The text must match the type as signal signatures spell it, since queued string-based
    // connections look it up by name.
    qRegisterMetaType<AmbixDeviceInfo>("AmbixDeviceInfo");
    qRegisterMetaType<AmbixDeviceList>("AmbixDeviceList");
    qRegisterMetaType<AmbixDeviceClearPlanEvent>("AmbixDeviceClearPlanEvent");
    qRegisterMetaType<std::vector<AmbixDeviceInfo*>>("std::vector<AmbixDeviceInfo*>");
    qRegisterMetaType<ControlOrdinaryLamp>("ControlOrdinaryLamp");
    qRegisterMetaType<ControlDimmingLamp>("ControlDimmingLamp");
    qRegisterMetaType<ControlCurtains>("ControlCurtains");
    qRegisterMetaType<ControlAirConditioning>("ControlAirConditioning");
    qRegisterMetaType<EnvironmentMonitor>("EnvironmentMonitor");
    qRegisterMetaType<ControlBGM>("ControlBGM");
}

bool SameDevice(const AmbixDeviceInfo& a, const AmbixDeviceInfo& b)
{
    // Each strncmp is bounded by its field, so a text without a closing zero is not read past.
    return a.deviceId == b.deviceId && std::strncmp(a.ID, b.ID, sizeof a.ID) == 0 &&
           std::strncmp(a.type, b.type, sizeof a.type) == 0;
}

bool NamesController(const AmbixDeviceInfo& info)
{
    return info.IP[0] != '\0' && info.port != 0;
}

bool SameController(const AmbixDeviceInfo& a, const AmbixDeviceInfo& b)
{
    // Two records without address and port also compare equal here; NamesController tells that
    // case apart.
    return a.port == b.port && std::strncmp(a.IP, b.IP, sizeof a.IP) == 0;
}
