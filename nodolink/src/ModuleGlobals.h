#pragma once

#include <foundation/SvrBusContext.h>

namespace Nodolink {

// A copy of the bus context taken by the module's creator; device objects
// publish and schedule through it.
extern SvrBusContext g_svrBusContext;

// A connection notice of any device SDK for the device manager: queued and
// handled on the worker pool; dropped once the manager is gone.
void PostConnectionNotice(bool connected, long deviceId, const char* ip, int port);

// The module is being cleared: the room-equipment controllers' sessions end
// now, so no call waiting for a controller's answer holds the host's teardown.
void EndControllerSessions();

} // namespace Nodolink
