#pragma once

// The reactor's one event record, shared by the event queues, the socket
// tables, the timers and the messages, and the queue that carries it.

#include "BufferedInput.h"

#include <bedrock/Mutex.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Varnak {
namespace Wirecraft {

class CMultiplexer;

// Keys that are not socket handles (>= 0) or object ids (timers, below -101).
enum EventKey : std::int64_t {
    EVENT_MESSAGE = -50,
    EVENT_SERIAL_MESSAGE = -51,
    EVENT_SELECT_TOKEN = -75,
    EVENT_SERIAL_TOKEN = -76,
    EVENT_HELD_INPUT = -77, // a read outside its entry's dispatch left input in its connection
    EVENT_HEARTBEAT = -80,
};
constexpr std::int64_t kLowestEventKey = -101; // keys below are timer ids

inline int PoolIndexOf(std::int64_t id)
{
    return static_cast<int>((id >> 8) & 0xff);
}

struct SEvent {
    std::int64_t key = 0;
    // Built when the record is first made and kept while it is recycled.
    Bedrock::CMutex mutex;

    // Socket entry (guarded by `mutex`).
    std::atomic<std::int64_t> owner{0}; // also the owner handler of a timer
    std::uint32_t m_event_mask = 0;
    std::atomic<std::uint16_t> m_revents{0};
    bool readd = false;     // registered during its dispatch: its number may name a new socket
    bool recheck = false;   // its dispatch's end arms it with its mask, which has the kernel look at the socket
    BufferedInputRef input; // of the TLS or DTLS connection registered with it; null for other sockets
    struct SockTimer {
        int m_set_time = 0;          // registered time-out, ms; 0 none
        std::int64_t m_time_out = 0; // deadline on the socket timer's clock; 0 not armed
        bool linked = false;         // in the socket timer's list
        SEvent* prev = nullptr;
        SEvent* next = nullptr;
    } timer;

    // Message.
    std::int64_t sender = 0;
    std::int64_t receiver = 0;
    std::int64_t info = 0;
    std::uint32_t type = 0;

    // Timer.
    std::int64_t expiry = 0; // microseconds of CTime::getCurrentMicroSecond
    std::int64_t period = 0;
    int heapIndex = -1;     // -1 while queued or being dispatched
    bool cancelled = false; // destroyed while queued or being dispatched

    // The queue or list that holds the record.
    SEvent* next = nullptr;
};

// Records come from one process-wide free list and go back to it.
SEvent* TakeEvent(std::int64_t key);
void GiveBackEvent(SEvent* event);
// Gives back a chain linked through `next`.
void GiveBackChain(SEvent* chain);

// A FIFO of records linked through `next`. A push wakes one worker that no
// earlier push woke: a sleeping one (the one that fell asleep last), failing
// that the one waiting on the sockets. A worker that takes a record and leaves more behind wakes the
// next the same way. A record that a busy worker will take in a moment wakes
// no sleeping one (on an idle machine each wake-up of a sleeping core costs
// tens of microseconds, and a worker woken for nothing sleeps again at once).
class CEventQueue {
public:
    CEventQueue() = default;
    ~CEventQueue();
    CEventQueue(const CEventQueue&) = delete;
    CEventQueue& operator=(const CEventQueue&) = delete;

    // Appends a chain (or puts a record first) for the waiting workers. A
    // record queued by one of this queue's workers follows from the work it
    // took and is no arrival; from any other thread each record is one.
    void PushTail(SEvent* chain);
    void PushHead(SEvent* event);
    // Appends a chain that brings `arrivals` (the readiness wait: the sockets
    // it reported, the one its worker keeps included).
    void PushTail(SEvent* chain, std::size_t arrivals);
    // Appends without waking anyone (the serial queue); the number of records.
    std::size_t AppendNoSignal(SEvent* chain);
    // The readiness wait that reported one socket: its worker queues the
    // select token without waking anyone and takes it back once that socket's
    // short dispatch ends. A push meanwhile wakes a sleeper as usual, which
    // takes the token first.
    void Park(SEvent* token, std::size_t arrivals);
    // Wakes a sleeper when records are queued and nobody is on the way to
    // them (a leaving worker may have parked the token).
    void WakeForQueued();
    // Waits for a record; the calling thread is one of the queue's workers.
    SEvent* Pop();
    SEvent* TryPop();
    std::size_t Size();
    // Workers asleep in Pop, not yet woken.
    std::size_t Sleeping();
    // Takes every record out (the caller disposes of them).
    SEvent* TakeAll();

    // The readiness wait that a push cuts short when no other worker would
    // take the record: otherwise a pool whose only free worker waits on its
    // sockets would leave timers and messages queued until a socket is ready.
    void SetWait(CMultiplexer* wait) { m_wait = wait; }
    // Run by the worker holding the select token before it waits: false when
    // records are queued already (the wait then only looks). A worker that
    // entered the wait leaves it with LeaveWait.
    bool EnterWait();
    void LeaveWait();

    // Whether arrivals come a few microseconds apart, so that a worker that
    // finds the queue empty looks again for a moment before it sleeps.
    bool Busy() const;
    // The running mean of the time from a push that wakes a sleeper to the
    // sleeper taking a record: what passing a record on costs.
    std::int64_t MeanWakeNs() const { return m_meanWakeNs.load(std::memory_order_relaxed); }

private:
    static SEvent* lastOf(SEvent* chain, std::size_t& count);
    void append(SEvent* chain, std::size_t count, SEvent* last);
    void push(SEvent* chain, std::size_t arrivals);

    // Takes the head; with the lock held.
    SEvent* takeHead();
    // A worker asleep in Pop; one per worker thread, kept until the queue goes.
    struct Sleeper {
        std::condition_variable ready;
        bool woken = false;
        std::int64_t wokenAtNs = 0; // when a push woke it
    };
    // With the lock held.
    Sleeper* sleeperOfThisThread();
    // With the lock held, with a record queued: whom it wakes (run after
    // unlocking).
    enum class Wake {
        None,
        Worker,
        Wait
    };
    struct WakeUp {
        Wake whom = Wake::None;
        Sleeper* sleeper = nullptr; // for Wake::Worker
    };
    WakeUp wakeFor();
    void wake(WakeUp whom);
    void noteArrivals(std::size_t count);
    void lookBeforeSleeping();

    static std::uint64_t nextInstance();

    // Tells this queue from an earlier one at the same address, for the
    // sleeper a thread keeps.
    const std::uint64_t m_instance = nextInstance();
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Sleeper>> m_sleeperSlots;
    // The workers asleep in Pop, the last to fall asleep at the back: it is
    // the one woken first (its processor is the likeliest still awake).
    std::vector<Sleeper*> m_sleepers;
    std::atomic<int> m_looking{0};     // workers looking before they sleep
    std::atomic<bool> m_filled{false}; // a record is queued (written with the lock held)
    std::int64_t m_lastArrival = 0;    // with the lock held
    std::atomic<std::int64_t> m_meanGapNs{1'000'000};
    std::atomic<std::int64_t> m_meanWakeNs{0};
    CMultiplexer* m_wait = nullptr;
    bool m_inWait = false; // a worker waits on the sockets and no push has cut it short
    SEvent* m_head = nullptr;
    SEvent* m_tail = nullptr;
    std::size_t m_size = 0;
};

} // namespace Wirecraft
} // namespace Varnak
