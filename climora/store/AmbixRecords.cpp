#include "AmbixRecords.h"

void RegisterAmbixMetaTypes()
{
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
