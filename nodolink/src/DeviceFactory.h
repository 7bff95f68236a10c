#pragma once

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/IDevice.h>

namespace Nodolink {

// Makes the device object of one kind. Each factory is made once when the
// library loads and lives until the process ends; the caller wraps the new
// object in a shared pointer at once.
class IDeviceFactory {
public:
    virtual ~IDeviceFactory() = default;
    virtual DeviceMgr::IDevice* Create(SvrBusContext* pContext) = 0;
};

// The factory that serves a kind, null when no device object serves it.
// One rule for adding, updating and logging in.
IDeviceFactory* FactoryForKind(int kind);

} // namespace Nodolink
