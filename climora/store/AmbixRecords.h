#pragma once

// The records the room-equipment page shares between its parts: the room
// layout as QArchivum reads it, the controllers' devices as the device-manager
// service lists them, and the status records of the client library, all
// registered with Qt's meta-types so they can cross queued signals.

#include <archivum/QArchivum.h>
#include <climolink/AmbixApi.h>
#include <services/devicemgr/AmbixDeviceInfo.h>
#include <services/devicemgr/DeviceEvents.h>

#include <QList>
#include <QMetaType>

#include <vector>

using DeviceMgr::AmbixDeviceInfo;
using QArchivum::ComponentConfig;
using QArchivum::ConfigureInfo;

// The device list of one controller.
typedef std::vector<AmbixDeviceInfo> AmbixDeviceList;
typedef DeviceMgr::AmbixDeviceClearPlanEvent AmbixDeviceClearPlanEvent;

Q_DECLARE_METATYPE(AmbixDeviceInfo)
Q_DECLARE_METATYPE(AmbixDeviceList)
Q_DECLARE_METATYPE(AmbixDeviceClearPlanEvent)
Q_DECLARE_METATYPE(std::vector<AmbixDeviceInfo*>)
Q_DECLARE_METATYPE(ControlOrdinaryLamp)
Q_DECLARE_METATYPE(ControlDimmingLamp)
Q_DECLARE_METATYPE(ControlCurtains)
Q_DECLARE_METATYPE(ControlAirConditioning)
Q_DECLARE_METATYPE(EnvironmentMonitor)
Q_DECLARE_METATYPE(ControlBGM)

// The same device of the same controller: by controller, ID and type.
bool SameDevice(const AmbixDeviceInfo& a, const AmbixDeviceInfo& b);
// Whether the record names its controller by address and port (a binding of
// an older binding file does not).
bool NamesController(const AmbixDeviceInfo& info);
// Both records name the same controller by address and port.
bool SameController(const AmbixDeviceInfo& a, const AmbixDeviceInfo& b);

// Registers the names above with Qt once per process (GUI thread).
void RegisterAmbixMetaTypes();
