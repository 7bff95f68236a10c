#pragma once

// A control's commands to its controller, made off the GUI thread. A command
// waits for the controller's answer (up to the client library's answer time,
// 5 s), so a controller that stays silent would hold the GUI thread for as
// long per click: the calls run on the bus's worker pool, and each result
// comes back to the GUI thread with the number the call was given. The
// control keeps what it waits for and acts on a result only while that still
// holds.

#include <formkit/base/PoolCalls.h>

#include <functional>
#include <utility>

// Ends: (the call's number, what it returned).
class CommandCalls : public PoolCalls<std::pair<unsigned, int>> {
public:
    using PoolCalls::PoolCalls;

    // Makes `call` (any thread may run it); the call's number, never 0.
    unsigned start(std::function<int()> call)
    {
        const unsigned request = nextNumber();
        post([call = std::move(call), request](Ends& ends) {
            if (ends.live())
                ends.tell({request, call()});
        });
        return request;
    }
};
