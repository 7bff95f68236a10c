#pragma once

// The framework's thread pools. Pool 0 is the public pool that handlers use by
// default; pools 1 to 63 are private pools for handlers a program keeps apart.
// The framework comes up with the first pool and goes down after the last.

#include <wirecraft/Export.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

class WIRECRAFT_API CNetThread {
public:
    // Brings the framework up when needed (the public pool with `threads`
    // workers), starts the file service when asked and takes a reference to
    // the public pool. 0 or -1.
    static int CreateThreadPool(unsigned threads, bool fileThreads);
    // Drops a public reference; the last one tears the framework down unless
    // private pools remain. 0 or -1.
    static int DestroyThreadPool();
    // A private pool in the lowest free slot: its index (1..63) or -1.
    static int CreatePrivatePool(unsigned threads, bool fileThreads);
    static int DestroyPrivatePool(int index);

    // For the next pool created: priority 1, 64 or 127, policy 0 or 1, stack
    // size in bytes (0: the system's default).
    static int SetThreadPriority(int priority, int policy, int stackSize);
    // For the media receiver threads made at the next start.
    static int SetRecvThreadPriority(int priority, int policy, int stackSize);
    // The media receivers' period: 0 gives 10 ms, 2 25 ms, 3 30 ms, others 20 ms.
    static void SetRcvPriority(int level);

    // Logs every socket entry of every pool whose owner still lives; the count.
    static int TraversalSock();

    // Console dumps of the public pool: one socket (fd > 0) or all of them,
    // the sockets of a list (all when there is none), one handler with its
    // sockets (id != 0) or every handler.
    static void DumpSockEvent(int fd);
    static void DumpSockArrayEvent(int* fds, int count);
    static void DumpNethandlerEvent(std::int64_t id);

    // The remote-debug server (disabled in this build: EnableR3 gives -1).
    static int EnableR3();
    static int DisableR3();

private:
    CNetThread() = delete;
};

} // namespace Wirecraft
} // namespace Varnak

extern "C" {
// The library's entry points: CNetThread::CreateThreadPool and DestroyThreadPool.
WIRECRAFT_API int CreateThreadPool(unsigned threads, int fileThreads);
WIRECRAFT_API int DestroyThreadPool();
}
