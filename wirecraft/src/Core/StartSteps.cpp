#include "StartSteps.h"

namespace Varnak {
namespace Wirecraft {

// No media receivers and no TLS in this build yet: nothing to start or end.

void StartReceiverPools(int, const ThreadSettings&) {}

void StopReceiverPools() {}

void SetReceiverPeriod(int) {}

void StartTls() {}

void StopTls() {}

} // namespace Wirecraft
} // namespace Varnak
