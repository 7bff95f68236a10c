#pragma once

// The state of a media receiver, shared with its slot.

#include <bedrock/Mutex.h>

#include "ReceiverPacing.h"

#include <atomic>

namespace Varnak {
namespace Wirecraft {

class CMediaStreamReceiver;

enum ReceiverState : int {
    RECEIVER_CLOSED = 0,
    RECEIVER_CREATED = 1,
    RECEIVER_RUNNING = 2,
    RECEIVER_STOPPED = 3,
};

struct SMediaStreamReceiver {
    long exceptionReceiver = 0;
    int mode = 0;
    PassiveTiming timing;
    Bedrock::CMutex mutex;
    CMediaStreamReceiver* next = nullptr; // in its slot's list, under the slot's mutex
    std::atomic<int> state{RECEIVER_CREATED};
};

} // namespace Wirecraft
} // namespace Varnak
