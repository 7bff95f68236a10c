#pragma once
// The process's decode ports, numbered 1 .. VQPLAY_MAX_PORTS.

#include "Port.h"

#include <memory>

namespace vqplay {

// A free port number, 0 when none is left. Numbers go round, so a released
// number is handed out again as late as possible.
int allocatePort();
// The port under that number, null when it is not in use.
std::shared_ptr<Port> findPort(int number);
// Takes the port out of use; its stream is closed first.
bool freePort(int number);

} // namespace vqplay
