/*
 * Builds and tears down the network framework around a table of thread pools: slot 0 holds the
 * public pool, the slots from 1 up hold private ones. The first creation call of either kind
 * starts the timers, the receiver pools and pool 0; later calls add a reference or a private pool.
 * Teardown runs from whichever destroy call leaves pool 0 alone with the framework's own
 * reference. The global mutex serialises creation, destruction and settings, so counts and slots
 * change together.
 */
#include "ClassName.h"
#include "FileService.h"
#include "Framework.h"
#include "NetSock.h"
#include "NetTimer.h"
#include "StartSteps.h"
#include "ThreadPool.h"
#include "WirecraftLog.h"

#include "Debug/DebugControl.h"

#include <wirecraft/NetHandler.h>
#include <wirecraft/NetThread.h>
#include <wirecraft/TsMemory.h>

#include <string>

namespace Varnak {
namespace Wirecraft {

namespace {

void resetNextSettings(FrameworkState& state)
{
    state.next = ThreadSettings{};
}

// Code that holds the slot's mutex while it uses the pool delays the exchange until it is done.
// The release store lets a reader that loads with acquire see a fully built pool.
void publish(FrameworkState& state, int index, CThreadPool* pool)
{
    Bedrock::CGuard guard(state.slotMutex[index]);
    state.pools[index].store(pool, std::memory_order_release);
}

CThreadPool* makePool(FrameworkState& state, int index, unsigned threads)
{
    return new CThreadPool(index, threads, state.next, state.processors);
}

// The pool's threads end first; then its slot empties (nothing more can be
// posted to it) and what it holds is freed.
void destroyPool(FrameworkState& state, int index)
{
    CThreadPool* pool = state.pools[index].load();
    pool->Stop();
    publish(state, index, nullptr);
    delete pool;
}

// Under the global mutex, while the framework is not initialised.
int check_on_init(FrameworkState& state, unsigned threads)
{
    if (state.poolCount != -1)
        return 0;
    for (int i = 0; i < kMaxPools; ++i)
        publish(state, i, nullptr);
    CTsMemory::InitStaticVal();
    state.processors = ProcessorCount();
    if (CNetSock::InitEnvironment() != 0) {
        WC_LOG(Bedrock::LogError, "CNetThread::check_on_init, CNetSock init environment failed!\n");
        return -1;
    }
    if (CNetTimer::Start() != 0) {
        WC_LOG(Bedrock::LogError, "CNetThread::check_on_init, CNetTimer init failed!\n");
        // Undoes the step that succeeded; poolCount is still -1, so the next creation call tries
        // the whole start again.
        CNetSock::CleanupEnvironment();
        return -1;
    }
    StartReceiverPools(state.processors, state.recv);
    publish(state, 0, makePool(state, 0, threads));
    // The framework's own reference, below the callers' ones: pubPoolRef is 2 after a first
    // CreateThreadPool, but 1 after a first CreatePrivatePool.
    state.pubPoolRef += 1;
    state.poolCount = 1;
    StartTls();
    return 0;
}

// Started by the first creation call that asks for it; the service then stays up until
// final_teardown, even if that call's pool goes earlier.
void startFileService(FrameworkState& state, bool fileThreads)
{
    if (fileThreads && !state.fileThreads) {
        CNFileService::Start(static_cast<unsigned>(state.processors));
        state.fileThreads = true;
    }
}

// Under the global mutex: everything goes once only the public pool is left
// and only the framework's own reference to it.
int final_teardown(FrameworkState& state)
{
    // With one public caller and one private pool both counts are 2. DestroyThreadPool lowers
    // pubPoolRef to 1 and returns here, as poolCount is still 2; DestroyPrivatePool then lowers
    // that to 1 and the teardown runs.
    if (state.poolCount != 1 || state.pubPoolRef != 1)
        return 0;
    // The timer threads have to stop before pool 0 goes, since they post expired entries to it.
    StopReceiverPools();
    CNetTimer::Stop();
    CNetSock::CleanupEnvironment();
    destroyPool(state, 0);
    state.poolCount = 0;
    state.pubPoolRef = 0;
    if (state.fileThreads) {
        CNFileService::Stop();
        state.fileThreads = false;
    }
    CTsMemory::DestroyMemPool();
    StopTls();
    state.poolCount = -1;
    return 0;
}

} // namespace

int CNetThread::CreateThreadPool(unsigned threads, bool fileThreads)
{
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    if (check_on_init(state, threads) != 0)
        return -1;
    startFileService(state, fileThreads);
    state.pubPoolRef += 1;
    // The stored settings serve one creation call and are dropped here even if pool 0 existed
    // already and no thread used them.
    resetNextSettings(state);
    WC_LOG(Bedrock::LogInfo, "Create Wirecraft thread pool success!\n");
    return 0;
}

int CNetThread::DestroyThreadPool()
{
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    int result = 0;
    if (PoolAt(0) == nullptr || state.pubPoolRef <= 1) {
        // No caller's reference to drop: the count stays as it is, so a later
        // start and end still balance.
        WC_LOG(Bedrock::LogError, "The private pool %d not exist! Can't close it!\n", 0);
        result = -1;
    } else if (--state.pubPoolRef <= 1) {
        result = final_teardown(state);
    }
    WC_LOG(Bedrock::LogInfo, "Destroy Wirecraft thread pool! ret:%d\n", result);
    return result;
}

// As the first call, this brings up two pools, because check_on_init also makes pool 0 with the
// same thread count and settings.
int CNetThread::CreatePrivatePool(unsigned threads, bool fileThreads)
{
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    if (check_on_init(state, threads) != 0)
        return -1;
    startFileService(state, fileThreads);
    int index = -1;
    // poolCount includes the public pool. The lowest free slot wins, so indexes are reused: with 1
    // and 2 taken and 1 destroyed, the next call returns 1.
    if (state.poolCount < kMaxPools)
        for (int i = 1; i < kMaxPools && index < 0; ++i)
            if (PoolAt(i) == nullptr)
                index = i;
    if (index < 0) {
        WC_LOG(Bedrock::LogError, "No more private pool can be created!\n");
        return -1;
    }
    publish(state, index, makePool(state, index, threads));
    state.poolCount += 1;
    resetNextSettings(state);
    WC_LOG(Bedrock::LogInfo, "Create Wirecraft privatepool success!\n");
    return index;
}

int CNetThread::DestroyPrivatePool(int index)
{
    if (index < 1 || index >= kMaxPools)
        return -1;
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    int result;
    if (PoolAt(index) == nullptr) {
        WC_LOG(Bedrock::LogError, "The private pool %d not exist! Can't close it!\n", index);
        result = -1;
    } else {
        // Lowered before final_teardown reads it, so that the last private pool can take the
        // framework with it when no public caller is left.
        state.poolCount -= 1;
        destroyPool(state, index);
        result = final_teardown(state);
    }
    WC_LOG(Bedrock::LogInfo, "Destroy Wirecraft privatepool! ret:%d\n", result);
    return result;
}

// Stores settings after checking the policy (0 normal, 1 highest level).
static int storeSettings(ThreadSettings FrameworkState::*which, const ThreadSettings& settings, const char* function)
{
    if (settings.policy != 0 && settings.policy != 1) {
        WC_LOG(Bedrock::LogError, "%s : Thread policy set error!\n", function);
        return -1;
    }
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    state.*which = settings;
    return 0;
}

// Holds for the next successful creation call. A refused priority or policy leaves the settings
// stored before in place.
int CNetThread::SetThreadPriority(int priority, int policy, int stackSize)
{
    if (priority != 1 && priority != 64 && priority != 127) {
        WC_LOG(Bedrock::LogError, "%s : Thread priority set error!\n", __PRETTY_FUNCTION__);
        return -1;
    }
    return storeSettings(&FrameworkState::next, {priority, policy, stackSize}, __PRETTY_FUNCTION__);
}

// These settings are not reset after a creation. check_on_init hands them to the receiver pools,
// so they belong before the first creation call.
int CNetThread::SetRecvThreadPriority(int priority, int policy, int stackSize)
{
    return storeSettings(&FrameworkState::recv, {priority, policy, stackSize}, __PRETTY_FUNCTION__);
}

void CNetThread::SetRcvPriority(int level)
{
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    // Level 1 and unknown levels both give 20.
    SetReceiverPeriod(level == 0 ? 10 : level == 2 ? 25 : level == 3 ? 30 : 20);
}

// Counts the socket entries whose owner can still be pinned. The global mutex keeps the pools from
// being destroyed during the walk, and entries without an owner are skipped.
int CNetThread::TraversalSock()
{
    FrameworkState& state = Framework();
    Bedrock::CGuard guard(state.globalMutex);
    int count = 0;
    for (int i = 0; i < kMaxPools; ++i) {
        CThreadPool* pool = PoolAt(i);
        if (pool == nullptr)
            continue;
        ReadLock lock(pool->Sockets().Lock());
        pool->Sockets().ForEach([&](std::int64_t fd, void* value) {
            const std::int64_t ownerId = static_cast<SEvent*>(value)->owner.load();
            CNetHandler* owner = pool->FindAndPin(ownerId);
            if (owner == nullptr)
                return;
            WC_LOG(Bedrock::LogInfo, "CThreadPool::Traversal, sock fd: %jd, owner: %p, owner type:%s \n",
                   static_cast<intmax_t>(fd), static_cast<void*>(owner), ClassName(owner).c_str());
            owner->DecRef();
            ++count;
        });
    }
    return count;
}

void CNetThread::DumpSockEvent(int fd)
{
    CDebugControl::DumpSockEvent(fd);
}

void CNetThread::DumpSockArrayEvent(int* fds, int count)
{
    CDebugControl::DumpSockArrayEvent(fds, count);
}

void CNetThread::DumpNethandlerEvent(std::int64_t id)
{
    CDebugControl::DumpNethandlerEvent(id);
}

} // namespace Wirecraft
} // namespace Varnak

int CreateThreadPool(unsigned threads, int fileThreads)
{
    return Varnak::Wirecraft::CNetThread::CreateThreadPool(threads, fileThreads != 0);
}

int DestroyThreadPool()
{
    return Varnak::Wirecraft::CNetThread::DestroyThreadPool();
}
