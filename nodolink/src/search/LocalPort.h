#pragma once

namespace Nodolink {

// First and last port the device search may listen on, and the port taken
// when every one of them is in use.
const int kSearchPortFirst = 5051;
const int kSearchPortLast = 5599;
const int kSearchPortFallback = 5600;

// True when a TCP socket cannot be bound to this port on any local address.
bool IsPortInUse(int port);

// The first port from kSearchPortFirst to kSearchPortLast that is not in use,
// else kSearchPortFallback (not tested).
int ChooseSearchPort(bool (*pfnInUse)(int port) = &IsPortInUse);

} // namespace Nodolink
