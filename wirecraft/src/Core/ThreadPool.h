#pragma once

// One thread pool: workers sharing an event queue, a readiness wait, an id
// pool and the handler and socket tables, watched by a daemon thread. Exactly
// one worker at a time holds the select token and waits for readiness; the
// others run what the wait, the timers and the messages queue, in order.

#include "BTree.h"
#include "Event.h"
#include "Framework.h"
#include "IdPool.h"
#include "Multiplexer.h"
#include "WorkerCount.h"

#include <bedrock/Mutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Varnak {
namespace Wirecraft {

class CNetHandler;
struct SNetHandlerInternal;

class CThreadPool {
public:
    CThreadPool(int index, unsigned threads, const ThreadSettings& settings, int processors);
    // Stops the threads first if Stop has not run.
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // Ends the workers and the daemon; the queues, tables and the wait stay
    // until the pool is deleted.
    void Stop();

    int Index() const { return m_index; }
    unsigned WorkerCount() const { return static_cast<unsigned>(m_workers.size()); }

    CIdPool& Ids() { return m_ids; }
    CBTree& Handlers() { return m_handlers; }
    CBTree& Sockets() { return m_sockets; }
    CMultiplexer& Mux() { return m_mux; }
    CEventQueue& Events() { return m_events; }

    // The pool side of a handler's life: it enters the table with an id and
    // a reference, and leaves it when its close request is handled.
    void TakeIn(SNetHandlerInternal& handler);
    void Release(SNetHandlerInternal& handler);
    // The handler with that id with one more reference, or null.
    CNetHandler* FindAndPin(std::int64_t id);

    // A serial message: appended to the serial queue; a token is queued when
    // none is.
    void PostSerial(SEvent* message);

private:
    void workerProc(Bedrock::CThreadLite& thread);
    void daemonProc(Bedrock::CThreadLite& thread);
    void dispatch(SEvent* event);
    void waitAndDispatch(SEvent* token);
    void dispatchTimed(SEvent* event);
    bool shortDispatches() const;
    bool parkAndDispatch(SEvent* token, SEvent* first);
    void pause(Bedrock::CThreadLite& thread, int ms);
    void drainSerial(SEvent* token, Bedrock::CThreadLite& thread);
    void disposeQueued(SEvent* chain);

    int m_index;
    std::vector<Bedrock::CThreadLite*> m_workers;
    unsigned m_workerCount = 0; // set before the workers start
    Bedrock::CThreadLite* m_daemon = nullptr;
    std::atomic<bool> m_alive{false};              // a worker took a record since the daemon last looked
    std::atomic<std::int64_t> m_meanDispatchNs{0}; // a ready socket's dispatch by the worker it woke
    // A lone ready socket's worker parks the select token with this timer
    // armed (see waitAndDispatch); the daemon waits on it.
    int m_parkTimer = -1;
    Bedrock::CMutex m_parkMutex; // the count and the timer's arming
    int m_parkedDispatches = 0;
    Bedrock::CSemaphore m_daemonSem{0};
    Bedrock::CMutex m_mutex; // the serial-idle flag
    bool m_serialIdle = false;
    CIdPool m_ids;
    CBTree m_handlers{8};
    CBTree m_sockets{8};
    CMultiplexer m_mux;
    CEventQueue m_events;
    CEventQueue m_serial;
    bool m_stopped = false;
};

} // namespace Wirecraft
} // namespace Varnak
