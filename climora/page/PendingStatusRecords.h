#pragma once

// The status records that wait for the GUI thread, in the order they go out.
// A record of a device (its controller, type code and device ID: the panel
// shows each on its own control, and two controllers may use the same IDs) takes the place of the device's waiting records that it
// covers (LaterStatusCovers), so a device that changes faster than the GUI
// thread shows it waits with its latest state, and nothing a control would
// have shown is lost. A device's records go out in the order they came;
// different devices in the order their oldest waiting record came, so none
// waits behind a busier one. Safe from any thread.

#include "controls/AmbixStatusRecord.h"

#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

class PendingStatusRecords {
public:
    struct Entry {
        int type = -1;
        AmbixStatusRecord record;
        long controller = 0; // login handle of the controller that sent it
    };

    // Queues `record` of `type` (0..5) from `controller`. True when the queue was idle, that is
    // empty with nobody about to take from it: the caller then arranges a take.
    bool push(int type, const AmbixStatusRecord& record, long controller = 0);
    // Takes the first record. False when there is none. `more` tells whether
    // records remain; when none do the queue is idle again.
    bool takeFirst(Entry& entry, bool& more);
    std::size_t size() const;

private:
    using Key = std::tuple<long, int, std::string>;
    using Slot = std::list<Entry>::iterator;

    mutable std::mutex m_mutex;
    std::list<Entry> m_entries;               // the order they go out
    std::map<Key, std::deque<Slot>> m_byDevice; // each device's waiting records, oldest first
    bool m_busy = false;                      // a take is arranged or running
};
