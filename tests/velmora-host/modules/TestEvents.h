#pragma once

// An event type declared once and compiled into the test modules and the test.

#include <foundation/Visibility.h>

namespace HostModuleTest VELMORA_SHARED {

struct PingEvent {
    long nValue = 0;
};

} // namespace HostModuleTest
