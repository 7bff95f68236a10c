#pragma once

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/IDevice.h>

namespace Nodolink {

// Makes the device object of one kind. Each factory is made once when the
// library loads and lives until the process ends; the caller wraps the new
// object in a shared pointer at once.
//
// The object is made with the device's address (ip, port; port -1 for none),
// which it keeps for its whole life: pages on other threads read GetIP() and
// GetPort() at any time, so a device given another address is a new object.
class IDeviceFactory {
public:
    virtual ~IDeviceFactory() = default;
    virtual DeviceMgr::IDevice* Create(SvrBusContext* pContext, const char* ip, int port) = 0;
};

// The factory that serves a kind, null when no device object serves it.
// One rule for adding, updating and logging in.
IDeviceFactory* FactoryForKind(int kind);

} // namespace Nodolink
