#pragma once

// The framework's start and end steps that belong to the TLS library and the
// media receiver pools. They run under the framework's global mutex: the
// receivers right before the public pool is made and first at teardown, TLS
// last at start and after the pools are gone at teardown.

#include "Framework.h"

namespace Varnak {
namespace Wirecraft {

void StartReceiverPools(int processors, const ThreadSettings& settings);
void StopReceiverPools();
// The media receivers' period in milliseconds.
void SetReceiverPeriod(int milliseconds);
void StartTls();
void StopTls();

} // namespace Wirecraft
} // namespace Varnak
