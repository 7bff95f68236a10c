/*
 * Runs a CThread's threadProc on a pthread and coordinates its start, stop and destruction through
 * a shared ThreadRecord. createThread starts the pthread and waits on a semaphore until the new
 * body has set its id, priority and name; the body then runs threadProc and ends by clearing
 * running. Stopping is cooperative: destroyThread and cancelThread clear looping, and threadProc
 * has to poll it and return. The record's lock guards the handle, endMutex the end of the body. A
 * body that destroys its own CThread frees the record itself once threadProc has returned.
 */
#include "ThreadPriority.h"
#include "ThreadRecord.h"

#include "LogPrivate.h"

#include <bedrock/Mutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>
#include <bedrock/Time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace Varnak {
namespace Bedrock {

namespace {

// The nice value the process ran at when the library was loaded: the
// "normal" level.
int readProcessNice()
{
    // -1 is a valid nice value, so a failure of getpriority shows only in errno, which has to be
    // cleared first.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}
const int g_processNice = readProcessNice();

} // namespace

namespace Detail {

ThreadName threadNameOf(ThreadRecord* record)
{
    return record->manager->nameOf(record);
}

int ThreadRecord::applyPriority(int tid)
{
    // Priority 64 without policy 1 gives 15 + (30 - 1920) / 126 = 0, the normal level, and so the
    // process's own nice value.
    const int nice = niceFor(g_processNice, priorityLevelFor(priority, policy));
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0)
        return 0;
    const int error = errno;
    if (error != EACCES && error != EPERM)
        return error;
    // Raising a priority needs a privilege this process lacks: run at the
    // normal level rather than not at all.
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), g_processNice);
    BEDROCK_LOG(
        LogWarn,
        "this:%p CThread::CreateThread() thread:%s may not raise its priority to %s%d, runs at the normal level\n",
        static_cast<void*>(owner), threadNameOf(this).text, policy == 1 ? "R" : "N", priority);
    return 0;
}

void* ThreadRecord::entry(void* self)
{
    static_cast<ThreadRecord*>(self)->body();
    return nullptr;
}

void ThreadRecord::body()
{
    const int tid = CThread::getCurrentThreadID();
    threadId.store(tid);
    startError = applyPriority(tid);
    {
        // The system keeps 15 characters of a thread's name.
        char shortName[16];
        std::snprintf(shortName, sizeof shortName, "%.15s", threadNameOf(this).text);
        pthread_setname_np(pthread_self(), shortName);
    }
    if (startError != 0) {
        // createThread reports the failure and leaves the object idle.
        started.post();
        return;
    }
    // Running and known by id from the moment createThread returns.
    manager->insert(this);
    running.store(1);
    started.post();

    int onStack = 0;
    BEDROCK_LOG(LogTrace, "ThreadBody Enter name:%s, id:%d, prior:%s%d, stack:%p\n", threadNameOf(this).text, tid,
                policy == 1 ? "R" : "N", priority, static_cast<void*>(&onStack));
    owner->threadProc();
    BEDROCK_LOG(LogTrace, "ThreadBody leave name:%s, id:%d \n", threadNameOf(this).text, tid);
    // Has to come before finish, which may delete the record.
    manager->remove(this);
    finish();
}

void ThreadRecord::finish()
{
    looping.store(false);
    bool freeRecord;
    {
        std::lock_guard<std::mutex> guard(endMutex);
        running.store(0);
        // Copied under endMutex: once that is released, a waiting destructor may delete the
        // record, so nothing of it may be read unless this body is the one to free it.
        freeRecord = orphaned;
        ended.notify_all();
    }
    if (freeRecord)
        delete this;
}

void ThreadRecord::join(CThread& thread)
{
    ThreadRecord* record = thread.m_internal;
    {
        std::unique_lock<std::mutex> guard(record->endMutex);
        record->ended.wait(guard, [record] { return record->running.load() == 0; });
    }
    CGuard guard(record->lock);
    record->closeHandle();
}

// Reaps the thread of a previous run; its body has returned by now.
void ThreadRecord::closeHandle()
{
    if (!hasHandle)
        return;
    // A thread cannot join itself, so it is detached and the system reclaims it when it ends.
    if (pthread_equal(handle, pthread_self()))
        pthread_detach(handle);
    else
        pthread_join(handle, nullptr);
    hasHandle = false;
}

} // namespace Detail

using Detail::ThreadRecord;

CThread::CThread(const char* name, int priority, int policy, int stackSize) : m_internal(new ThreadRecord)
{
    m_internal->priority = priority;
    m_internal->policy = policy;
    m_internal->stackSize = stackSize;
    m_internal->owner = this;
    m_internal->manager = Detail::ThreadRegistry::instance();
    m_internal->manager->rename(m_internal, name);
}

CThread::~CThread()
{
    ThreadRecord* record = m_internal;
    if (record->looping.load())
        destroyThread();
    record->lock.enter();
    const bool self = record->hasHandle && pthread_equal(record->handle, pthread_self());
    if (self) {
        // Destroyed from its own body: that body frees the record once it has
        // returned.
        pthread_detach(record->handle);
        record->hasHandle = false;
        record->lock.leave();
        std::unique_lock<std::mutex> guard(record->endMutex);
        // The createThread that started this body may still be reading the
        // start hand-shake from the record.
        record->ended.wait(guard, [record] { return !record->starting; });
        // finish clears running under this same mutex: while it is still set, the body has yet to
        // read orphaned and can take over the delete.
        if (record->running.load() != 0) {
            record->orphaned = true;
            return;
        }
    } else {
        record->lock.leave();
        unsigned long long passes = 0;
        std::unique_lock<std::mutex> guard(record->endMutex);
        while (record->running.load() != 0) {
            record->ended.wait_for(guard, std::chrono::milliseconds(1));
            if (++passes % 100 == 0)
                BEDROCK_LOG(LogDebug, "this:%p CThread::~CThread:%s wait for thread over, times:%llu\n",
                            static_cast<void*>(this), Detail::threadNameOf(record).text, passes);
        }
    }
    record->closeHandle();
    delete record;
}

bool CThread::createThread()
{
    ThreadRecord* record = m_internal;
    record->lock.enter();
    // A previous body may still be on its way out.
    while (record->running.load() != 0 && !record->looping.load()) {
        record->lock.leave();
        // This is CThread::sleep, one millisecond, not the sleep of unistd.h, which counts
        // seconds. The lock is released meanwhile so that other calls on the object can proceed.
        sleep(1);
        record->lock.enter();
    }
    if (record->looping.load()) {
        record->lock.leave();
        BEDROCK_LOG(LogWarn, "this:%p CThread::CreateThread() thread:%s is still running!\n", static_cast<void*>(this),
                    Detail::threadNameOf(record).text);
        return false;
    }
    record->closeHandle();
    record->looping.store(true);
    record->destroyed.store(false);
    record->threadId.store(-1);
    record->deadline.store(0);
    record->startError = 0;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (record->stackSize > 0) {
        const std::size_t size = static_cast<std::size_t>(record->stackSize);
        const std::size_t minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        // pthread_attr_setstacksize refuses sizes below the minimum, so they are raised to it. A
        // stackSize of 0 or less keeps the system's default.
        pthread_attr_setstacksize(&attr, size < minimum ? minimum : size);
    }
    const int rc = pthread_create(&record->handle, &attr, &ThreadRecord::entry, record);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        record->looping.store(false);
        record->lock.leave();
        BEDROCK_LOG(LogError, "this:%p create thread failed, errno:%d\n", static_cast<void*>(this), rc);
        return false;
    }
    // The new body may be running already, but destroyThread and the destructor read the handle
    // under the lock, which is still held here.
    record->hasHandle = true;
    {
        std::lock_guard<std::mutex> guard(record->endMutex);
        // Set with the object's lock still held: a body that destroys its own object must first
        // take that lock, so it cannot miss the flag.
        record->starting = true;
    }
    // The object's lock is not held while the new thread starts: a stop,
    // a cancel or a query from another thread must not wait for it. Looping
    // is already set, so a second start meanwhile is refused.
    record->lock.leave();
    record->started.pend();
    // The body wrote this before posting started. It is copied because the record may be gone by
    // the time the result is returned.
    const int error = record->startError;
    if (error != 0)
        record->looping.store(false);
    {
        // From here on the body may free the record (its object destroyed
        // from the body itself): nothing of it is touched after this.
        std::lock_guard<std::mutex> guard(record->endMutex);
        record->starting = false;
        record->ended.notify_all();
    }
    if (error != 0) {
        BEDROCK_LOG(LogError, "this:%p create thread failed, errno:%d\n", static_cast<void*>(this), error);
        return false;
    }
    return true;
}

// Asks the body to stop and waits for its return, but does not join: the handle is reaped later by
// createThread, join or the destructor. Called from the body itself, it sets the flags and returns
// true at once.
bool CThread::destroyThread()
{
    ThreadRecord* record = m_internal;
    record->lock.enter();
    if (record->destroyed.load()) {
        record->lock.leave();
        BEDROCK_LOG(LogWarn, "this:%p CThread::DestroyThread() thread:%s has been destroyed!\n",
                    static_cast<void*>(this), Detail::threadNameOf(record).text);
        return false;
    }
    if (record->running.load() == 0 && !record->looping.load()) {
        record->lock.leave();
        BEDROCK_LOG(LogWarn, "this:%p CThread::DestroyThread() thread:%s has exited!\n", static_cast<void*>(this),
                    Detail::threadNameOf(record).text);
        return false;
    }
    record->looping.store(false);
    record->destroyed.store(true);
    if (!record->hasHandle) {
        record->lock.leave();
        BEDROCK_LOG(LogWarn, "this:%p CThread::DestroyThread() thread handle has been invalid!\n",
                    static_cast<void*>(this));
        return false;
    }
    const bool self = pthread_equal(record->handle, pthread_self());
    record->lock.leave();
    if (self)
        return true;
    // Wait for the body to return, unless the object is started again meanwhile.
    std::unique_lock<std::mutex> guard(record->endMutex);
    // createThread clears destroyed without holding endMutex, so the wait wakes every 50 ms to
    // look at it again.
    while (record->running.load() != 0 && record->destroyed.load())
        record->ended.wait_for(guard, std::chrono::milliseconds(50));
    return true;
}

// Unlike destroyThread, it returns without waiting and leaves destroyed clear, so a destroyThread
// afterwards still waits for the body.
bool CThread::cancelThread()
{
    ThreadRecord* record = m_internal;
    CGuard guard(record->lock);
    if (!record->looping.load()) {
        BEDROCK_LOG(LogWarn, "this:%p CThread::cancelThread() thread:%s not exist!\n", static_cast<void*>(this),
                    Detail::threadNameOf(record).text);
        return false;
    }
    record->looping.store(false);
    return true;
}

bool CThread::looping() const
{
    return m_internal->looping.load();
}

bool CThread::isThreadOver()
{
    // Both tests are needed: just after createThread sets looping, running is still 0, and after a
    // cancel looping is false while the body still runs.
    return m_internal->running.load() == 0 && !m_internal->looping.load();
}

// Stores an absolute time: at 5000, a timeout of 200 gives 5200, and isTimeout turns true from
// 5201. 0 removes the deadline, and a negative value counts as no time left.
void CThread::setTimeout(int milliseconds)
{
    m_internal->deadline.store(milliseconds == 0 ? 0
                                                 : CTime::getCurrentMilliSecond() +
                                                       static_cast<std::uint64_t>(milliseconds < 0 ? 0 : milliseconds));
}

bool CThread::isTimeout()
{
    const std::uint64_t deadline = m_internal->deadline.load();
    return deadline != 0 && CTime::getCurrentMilliSecond() > deadline;
}

// Gives -1 until a thread has started; after its end the last id stays until the next
// createThread.
int CThread::getThreadID()
{
    return m_internal->threadId.load();
}

void CThread::setThreadName(const char* name)
{
    m_internal->manager->rename(m_internal, name);
}

void CThread::sleep(int milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal ends the sleep early; the remaining time is written back to left, so repeated
    // signals do not restart the full wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

int CThread::getCurrentThreadID()
{
    // Cached per thread, so each thread asks the system for its id once.
    static thread_local const int tid = static_cast<int>(gettid());
    return tid;
}

CThreadLite::CThreadLite(ThreadProc proc, const char* name, int priority, int policy, int stackSize)
    : CThread(name, priority, policy, stackSize), m_proc(new ThreadProc(proc))
{
}

CThreadLite::~CThreadLite()
{
    // Has to happen here: the base destructor runs after m_proc is deleted, and by then this
    // class's threadProc is gone too.
    if (!isThreadOver())
        destroyThread();
    delete m_proc;
}

void CThreadLite::threadProc()
{
    (*m_proc)(*this);
}

CThreadManager* CThreadManager::instance()
{
    static CThreadManager* const manager = new CThreadManager;
    return manager;
}

bool CThreadManager::getThreadNameByID(int id, flex_string& name)
{
    return Detail::ThreadRegistry::instance()->nameById(id, name);
}

} // namespace Bedrock
} // namespace Varnak
