#pragma once

// The readiness wait of one thread pool, over epoll. Socket entries are
// registered edge-triggered and stay armed: a dispatch costs no call to the
// kernel when its handler's read left the socket empty. An entry reported
// while it is dispatched is not handed out twice; it is marked, and the
// dispatch's end arms it again, which has the kernel report it if it is still
// ready. So is every dispatch that may have left something behind: a handler
// sees its socket as level-triggered. Changes made while a worker waits take
// effect at once; one eventfd wakes the waiting worker when the pool ends, another
// when a record is queued that no other worker is free to take.

#include "Event.h"

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class CBTree;

class CMultiplexer {
public:
    CMultiplexer() = default;
    ~CMultiplexer();
    CMultiplexer(const CMultiplexer&) = delete;
    CMultiplexer& operator=(const CMultiplexer&) = delete;

    // 0, or -1 (logged) when the wait cannot be set up.
    int Init();

    // With the entry's mutex held. -1 (errno kept) when the kernel refuses
    // the socket.
    int Add(SEvent& entry);
    // Arms the entry with its current mask after a change; a descriptor the
    // kernel has forgotten (closed and opened again) is added anew.
    int Modify(SEvent& entry);
    // Arms the entry again after its dispatch, so that the kernel reports it
    // if it is still ready; a descriptor closed in the meantime stays out.
    int Rearm(SEvent& entry);
    // Out of the wait until it is armed again (a socket time-out fired).
    void Disarm(SEvent& entry);
    void Remove(SEvent& entry);

    // Makes the waiting worker, and every later wait, return (pool teardown).
    void Wake();
    // Makes the waiting worker, or the next one, return once: a record was
    // queued that no other worker is free to take.
    void Interrupt();

    // Run by the worker holding the pool's select token: waits (only looks
    // unless `block`), then returns every reported entry that is not being
    // dispatched, as a chain (null when there is none), each marked for its
    // dispatch. One being dispatched is marked for a look at the end of its
    // dispatch.
    SEvent* Wait(CBTree& sockets, bool block);

private:
    int control(int operation, SEvent& entry, std::uint32_t events);

    int m_epoll = -1;
    int m_wake = -1;
    int m_interrupt = -1;
};

} // namespace Wirecraft
} // namespace Varnak
