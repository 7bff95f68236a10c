#pragma once

// Status reads of bound devices, made off the GUI thread. A read waits for
// its controller's answer (up to the client library's answer time, 5 s), so
// a controller that stops answering would hold the GUI thread for as long
// per device: the reads run on the bus's worker pool instead, one
// controller's one after another (its answers come over one connection), and
// each result comes back to the GUI thread as `done` is called.
//
// A new set of reads leaves the earlier ones going (the caller's numbers tell
// which end it still waits for); dropAll, or destroying the object, drops
// what has not come back, and a read being made then ends on the worker with
// nobody to tell.

#include "controls/AmbixStatusRecord.h"
#include <formkit/base/PoolCalls.h>

#include <foundation/TaskPool.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct StatusReadRequest {
    int control = -1;         // the caller's index, handed back
    unsigned request = 0;     // the caller's number of this read, handed back
    long controller = 0;      // the controller's device id
    AmbixStatusRecord record; // named (DeviceID, DeviceType); the answer fills it
    bool timedOut = false;    // failed after the answer time: no answer, not a refusal
};

class StatusReads : public PoolCalls<std::pair<StatusReadRequest, bool>> {
public:
    using Read = StatusReadRequest;
    // GUI thread: a read's end, answered or not.
    using ReadEnded = std::function<void(const Read& read, bool answered)>;

    explicit StatusReads(ReadEnded done, QObject* parent = nullptr);

    // Starts the reads; without a pool they are made here and now.
    void start(Foundation::TaskPool* pool, SDKDeviceMgrSvr* devices, std::vector<Read> reads);
};
