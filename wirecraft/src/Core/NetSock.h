#pragma once

// The reactor's socket layer: a handler registers a socket of its own with an
// interest mask and an optional time-out; the socket then has one entry in
// the socket table of the handler's pool until it is removed. Readiness and
// time-outs reach the owner on the pool's workers, and the owner's result
// decides the next time-out.

#include "BTree.h"
#include "Event.h"

namespace Varnak {
namespace Wirecraft {

class CNetHandler;
class CSock;
class CThreadPool;

class CNetSock {
public:
    static int RegisterSock(CNetHandler& handler, CSock& sock, unsigned mask, int timeout);
    static int UnregisterSock(CNetHandler& handler, CSock& sock, unsigned mask);
    static int RemoveSock(CNetHandler& handler, CSock& sock);
    static int CheckSock(CNetHandler& handler, CSock& sock);

    // Run by a worker for a queued entry of its pool.
    static void handle_netevent(SEvent& entry, CThreadPool& pool);

    // Asks the pool with index `pool` to report the entry of `fd` if it is
    // still `input`'s and holds input (run by a read outside the entry's
    // dispatch); false when the pool does not exist.
    static bool AskHeldInputReport(BufferedInputRef input, int pool, int fd);
    // Run by a worker for such a request (it gives the record back).
    static void handle_held_input(SEvent* request, CThreadPool& pool);

    // The socket timer thread: started, and stopped (idempotent).
    static int InitEnvironment();
    static int CleanupEnvironment();

private:
    static int register_new_event(CNetHandler& handler, CThreadPool& pool, WriteLock& tableLock, int fd, unsigned mask,
                                  int ms, BufferedInputRef input);
    static int modify_exist_event(CNetHandler& handler, CThreadPool& pool, SEvent& entry, unsigned mask, int ms,
                                  BufferedInputRef input);
    static int update_entry(CNetHandler& handler, CThreadPool& pool, SEvent& entry, unsigned mask, int ms,
                            BufferedInputRef input);
    static int unregister_entry(CNetHandler& handler, CThreadPool& pool, SEvent& entry, unsigned mask);
    // Call the owner, which stays pinned (`owner`, null when it has gone).
    static int handle_net(SEvent& entry, CThreadPool& pool, CNetHandler*& owner);
    static int handle_timeout(SEvent& entry, CThreadPool& pool, CNetHandler*& owner);
    // Back into the wait with the next time-out, or out of the table;
    // `emptied` when the handler's read left the socket empty.
    static void finish_dispatch(SEvent& entry, CThreadPool& pool, int result, bool emptied);
    // Queues a reader whose connection holds input the socket no longer shows.
    static void report_held_input(SEvent& entry, CThreadPool& pool);
    // The entry shares `input` (null: none) from now on, in place of its old note.
    static void share_input(SEvent& entry, CThreadPool& pool, BufferedInputRef input);
    static void reset_timer(SEvent& entry, int ms);
    // With the table's write lock and the entry's mutex held; releases both.
    static void remove_sock(SEvent& entry, CThreadPool& pool, WriteLock& tableLock);
};

} // namespace Wirecraft
} // namespace Varnak
