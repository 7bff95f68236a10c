/*
 * Drives media receivers from two sets of slots, one for input and one for stream writing, where a
 * slot has a linked list of receivers and one thread. Attach appends a receiver to the least
 * loaded slot and starts its thread if the list was empty. The thread calls the running receivers
 * once per period, unlinks closed ones, finishes them outside the lock, and ends when the list is
 * empty. Init must come before Attach, which returns -1 without slots; Destroy stops the threads
 * and finishes whatever is still linked.
 */
#include "ReceiverPool.h"

#include "ReceiverInternal.h"
#include "StartSteps.h"
#include "WirecraftLog.h"

#include <wirecraft/MediaStreamReceiver.h>

#include <bedrock/Thread.h>
#include <bedrock/Time.h>

#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <vector>

namespace Varnak {
namespace Wirecraft {

namespace {

constexpr int kInputPool = 0;
constexpr int kOutputPool = 2;
// 40 ms, or 25 passes a second.
constexpr std::int64_t kOutputPeriodUs = 40000;

// The mutex guards head, tail, m_number and the next links of the listed receivers; m_number is
// the length of that list. Attach appends, while unlinking is left to the slot's thread, or to
// Destroy once that thread is stopped. The pace belongs to the thread, except that Attach sets its
// base before starting it.
struct SReceiverSlot {
    SlotPace pace{0, 0};
    int index = 0;
    int poolKind = kInputPool;
    int poolSize = 1;
    std::int64_t period = 20000;
    CMediaStreamReceiver* head = nullptr;
    CMediaStreamReceiver* tail = nullptr;
    Bedrock::CMutex mutex;
    int m_number = 0;
    Bedrock::CThreadLite* thread = nullptr;

    void Run(Bedrock::CThreadLite& self);
};

struct Pools {
    Bedrock::CMutex mutex; // before any slot's mutex
    std::vector<SReceiverSlot*> input;
    std::vector<SReceiverSlot*> output;
    int size = 0;
    ThreadSettings settings;
    std::atomic<std::int64_t> inputPeriod{20000};
    std::atomic<int> trace{0};
};

Pools& pools()
{
    // Not deleted, so slot threads can still reach it while the program exits.
    static Pools* const instance = new Pools;
    return *instance;
}

// The caller owns the slots; Destroy deletes them. Their threads are not created here but at the
// first Attach.
std::vector<SReceiverSlot*> MakeSlots(int count, int kind, std::int64_t period)
{
    std::vector<SReceiverSlot*> slots;
    for (int i = 0; i < count; ++i) {
        auto* slot = new SReceiverSlot;
        slot->index = i;
        slot->poolKind = kind;
        slot->poolSize = count;
        slot->period = period;
        slots.push_back(slot);
    }
    return slots;
}

// Binds the calling thread to one processor, or with a negative number opens it to all of them
// again.
void BindToProcessor(int processor)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (processor >= 0) {
        CPU_SET(processor, &set);
    } else {
        for (int i = 0; i < CPU_SETSIZE; ++i)
            CPU_SET(i, &set);
    }
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

SMediaStreamReceiver& StateOf(CMediaStreamReceiver* receiver);

} // namespace

// Friend access of the slots to their receivers.
class ReceiverAccess {
public:
    static SMediaStreamReceiver& State(CMediaStreamReceiver* receiver) { return *receiver->m_receiver; }
    static void Tick(CMediaStreamReceiver* receiver) { receiver->do_receive(); }
    static void Finish(CMediaStreamReceiver* receiver) { receiver->__handle_timer_close(); }
};

namespace {

SMediaStreamReceiver& StateOf(CMediaStreamReceiver* receiver)
{
    return ReceiverAccess::State(receiver);
}

bool IsClosed(CMediaStreamReceiver* receiver)
{
    return StateOf(receiver).state.load() == RECEIVER_CLOSED;
}

// Unlinks the closed receivers at the head (slot mutex held); they are
// finished after the mutex is left.
void TakeClosedHead(SReceiverSlot& slot, std::vector<CMediaStreamReceiver*>& finished)
{
    // Stops at the first receiver that is not closed. From closed, closed, running, closed it
    // takes two; the last one is left to the walk in Run.
    while (slot.head != nullptr && IsClosed(slot.head)) {
        CMediaStreamReceiver* closed = slot.head;
        slot.head = StateOf(closed).next;
        if (slot.head == nullptr)
            slot.tail = nullptr;
        StateOf(closed).next = nullptr;
        --slot.m_number;
        finished.push_back(closed);
    }
}

// Must be called without the slot mutex. Clearing the list lets the caller reuse it without
// finishing a receiver twice.
void FinishAll(std::vector<CMediaStreamReceiver*>& finished)
{
    for (CMediaStreamReceiver* receiver : finished)
        ReceiverAccess::Finish(receiver);
    finished.clear();
}

} // namespace

// One pass per period: drop closed receivers, call the running ones, sleep. The last receiver is
// unlinked and the decision to end is made under the same lock, so when Attach finds m_number at 0
// it knows that a previous run is already leaving.
void SReceiverSlot::Run(Bedrock::CThreadLite& self)
{
    BindToProcessor(index % (poolSize > 0 ? poolSize : 1));
    pace.tick = 0;
    std::vector<CMediaStreamReceiver*> finished;
    while (self.looping()) {
        ++pace.tick;
        bool ending;
        {
            Bedrock::CGuard guard(mutex);
            WC_ASSERT(m_number >= 1 || head == nullptr);
            TakeClosedHead(*this, finished);
            // Nobody left: the thread ends; the next receiver starts it again.
            ending = head == nullptr;
        }
        if (ending) {
            FinishAll(finished);
            break;
        }
        FinishAll(finished);
        CMediaStreamReceiver* receiver;
        {
            Bedrock::CGuard guard(mutex);
            // Not null here: Attach only adds at the tail, and only this thread unlinks.
            receiver = head;
        }
        while (receiver != nullptr) {
            CMediaStreamReceiver* next;
            {
                Bedrock::CGuard guard(mutex);
                // Closed receivers after this one leave the list before it is called.
                CMediaStreamReceiver*& link = StateOf(receiver).next;
                while (link != nullptr && IsClosed(link)) {
                    CMediaStreamReceiver* closed = link;
                    link = StateOf(closed).next;
                    if (link == nullptr)
                        tail = receiver;
                    // The link is read before it is cleared, as the closed receiver may be
                    // attached to a list again later.
                    StateOf(closed).next = nullptr;
                    --m_number;
                    // The receiver being visited is still linked, so at least one remains.
                    WC_ASSERT(m_number > 0);
                    finished.push_back(closed);
                }
                // Stays valid through the call below even if that receiver closes meanwhile,
                // because it cannot be unlinked or finished before this thread reaches it.
                next = link;
            }
            FinishAll(finished);
            // Receivers that are created or stopped keep their place in the list but are not
            // called.
            if (StateOf(receiver).state.load() == RECEIVER_RUNNING)
                ReceiverAccess::Tick(receiver);
            receiver = next;
        }
        const std::int64_t delay =
            pace.Delay(Bedrock::CTime::getCurrentMicroSecond(), index, period, poolSize, poolKind == kOutputPool);
        // With a 20000 microsecond period, a first pass that ends 25000 after the base leaves
        // 15000, so the thread sleeps 15 ms. Less than 1 ms, or a late pass, goes straight on,
        // which lets the slot catch up.
        if (delay >= 1000)
            Bedrock::CThread::sleep(static_cast<int>(delay / 1000));
    }
    BindToProcessor(-1);
}

void CReceiverPool::Init(unsigned processors, int priority, int policy, int stackSize)
{
    Pools& p = pools();
    Bedrock::CGuard guard(p.mutex);
    // Zero processors still gives one slot per pool.
    const int count = processors == 0 ? 1 : static_cast<int>(processors);
    p.size = count;
    p.settings = ThreadSettings{priority, policy, stackSize};
    // Slots that already exist are kept with their count and period; a repeated Init only changes
    // the settings for threads created later.
    if (p.input.empty())
        p.input = MakeSlots(count, kInputPool, p.inputPeriod.load());
    if (p.output.empty())
        p.output = MakeSlots(count, kOutputPool, kOutputPeriodUs);
}

void CReceiverPool::Destroy()
{
    Pools& p = pools();
    std::vector<SReceiverSlot*> slots;
    {
        // Once the vectors are emptied, Attach returns -1. The threads are then stopped without
        // holding the pools mutex.
        Bedrock::CGuard guard(p.mutex);
        slots = p.input;
        slots.insert(slots.end(), p.output.begin(), p.output.end());
        p.input.clear();
        p.output.clear();
    }
    for (SReceiverSlot* slot : slots) {
        if (slot->thread != nullptr) {
            // The thread must be stopped before its list is taken apart, since it walks the links
            // and uses the slot.
            slot->thread->destroyThread();
            delete slot->thread;
        }
        std::vector<CMediaStreamReceiver*> finished;
        {
            Bedrock::CGuard guard(slot->mutex);
            // Receivers are taken whatever their state, not just the closed ones.
            while (slot->head != nullptr) {
                CMediaStreamReceiver* receiver = slot->head;
                slot->head = StateOf(receiver).next;
                StateOf(receiver).next = nullptr;
                --slot->m_number;
                finished.push_back(receiver);
            }
            slot->tail = nullptr;
            WC_ASSERT(slot->m_number == 0);
        }
        FinishAll(finished);
        delete slot;
    }
}

void CReceiverPool::SetPeriod(int milliseconds)
{
    // Slots copy the period when they are made, so this must be called before Init to affect their
    // pace.
    pools().inputPeriod.store(static_cast<std::int64_t>(milliseconds) * 1000);
}

std::int64_t CReceiverPool::InputPeriod()
{
    return pools().inputPeriod.load();
}

void CReceiverPool::SetTrace(int on)
{
    pools().trace.store(on);
}

bool CReceiverPool::Tracing()
{
    return pools().trace.load() != 0;
}

// Returns 0 when the receiver is listed and its slot has a thread, otherwise -1 with the receiver
// unlinked. The pools mutex is held throughout, so attaches run one at a time and counts can only
// fall during the search.
int CReceiverPool::Attach(CMediaStreamReceiver& receiver, int mode)
{
    Pools& p = pools();
    Bedrock::CGuard poolsGuard(p.mutex);
    std::vector<SReceiverSlot*>& pool = mode == CMediaStreamReceiver::RECEIVE_STREAM_WRITE ? p.output : p.input;
    if (pool.empty())
        return -1;
    // The least loaded slot; each count is read under its own slot's lock,
    // the best one so far kept as a number rather than read again unlocked.
    SReceiverSlot* slot = pool[0];
    int fewest = -1;
    for (SReceiverSlot* candidate : pool) {
        Bedrock::CGuard guard(candidate->mutex);
        // On a tie the lower index wins: counts of 2, 1, 1 choose the second slot.
        if (fewest < 0 || candidate->m_number < fewest) {
            fewest = candidate->m_number;
            slot = candidate;
        }
    }
    Bedrock::CGuard guard(slot->mutex);
    StateOf(&receiver).next = nullptr;
    if (slot->tail == nullptr)
        slot->head = &receiver;
    else
        StateOf(slot->tail).next = &receiver;
    slot->tail = &receiver;
    // Others were listed already, so the thread is running and will reach the new tail.
    if (slot->m_number++ > 0)
        return 0;
    // Time has passed while the slot was empty, so its ticks start from a fresh base. The offset
    // spreads slots out: four slots at 20000 start 5000 apart.
    slot->pace.base = SlotBaseTime(Bedrock::CTime::getCurrentMicroSecond(), slot->index, slot->period, slot->poolSize);
    if (slot->thread == nullptr)
        slot->thread = new Bedrock::CThreadLite({&SReceiverSlot::Run, slot}, "stream_receiver_thread",
                                                p.settings.priority, p.settings.policy, p.settings.stackSize);
    // A previous run may still be on its way out.
    while (!slot->thread->isThreadOver()) {
        // Only the slot mutex is released while waiting; the pools mutex still keeps other
        // attaches away from this list.
        slot->mutex.leave();
        Bedrock::CThread::sleep(10);
        slot->mutex.enter();
    }
    if (!slot->thread->createThread()) {
        // The new receiver is the only entry, so clearing both ends undoes the append.
        --slot->m_number;
        slot->head = slot->tail = nullptr;
        return -1;
    }
    return 0;
}

// The framework's start and end steps of the receivers.
void StartReceiverPools(int processors, const ThreadSettings& settings)
{
    CReceiverPool::Init(static_cast<unsigned>(processors), settings.priority, settings.policy, settings.stackSize);
}

void StopReceiverPools()
{
    CReceiverPool::Destroy();
}

void SetReceiverPeriod(int milliseconds)
{
    CReceiverPool::SetPeriod(milliseconds);
}

} // namespace Wirecraft
} // namespace Varnak
