#pragma once

#include <foundation/SvrBusContext.h>

namespace Nodolink {

// A copy of the bus context taken by the module's creator; device objects
// publish and schedule through it.
extern SvrBusContext g_svrBusContext;

} // namespace Nodolink
