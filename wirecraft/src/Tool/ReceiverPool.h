#pragma once

// The paced threads of the media receivers: an input pool (stream and
// passive input) and an output pool (stream write), each with one slot per
// processor. A slot's thread runs while the slot holds receivers and calls
// each running one once per tick.

#include "Framework.h"

namespace Varnak {
namespace Wirecraft {

class CMediaStreamReceiver;

class CReceiverPool {
public:
    // Makes the slots (no thread starts yet).
    static void Init(unsigned processors, int priority, int policy, int stackSize);
    // Ends every slot thread and finishes the receivers still listed.
    static void Destroy();
    // The input period for slots made from now on and for passive pacing.
    static void SetPeriod(int milliseconds);
    static std::int64_t InputPeriod();
    // The "mediastreamreceiver" trace.
    static void SetTrace(int on);
    static bool Tracing();

    // The slot with the fewest receivers of the mode's pool; 0, or -1 when
    // its thread does not start.
    static int Attach(CMediaStreamReceiver& receiver, int mode);
};

} // namespace Wirecraft
} // namespace Varnak
