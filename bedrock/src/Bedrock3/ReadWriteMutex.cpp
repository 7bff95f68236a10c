#include <bedrock/Log.h>
#include <bedrock/ReadWriteMutex.h>

#include <atomic>
#include <new>
#include <pthread.h>
#include <sched.h>

namespace Varnak {
namespace Bedrock {

// Readers pass the writer lock: they wait only while a writer holds it or
// waits in it for the readers inside to leave. A reader that finds no writer
// there counts itself in without taking the lock; the writer announces itself
// before it looks at the count, so one of the two always sees the other.
// The writer is known by its thread pointer, unique to each running thread.
struct CReadWriteMutex::Internal {
    int priorityLevel = 0;
    std::atomic<int> readerCount{0};
    std::atomic<int> writerPresent{0};  // a writer holds the writer lock
    std::atomic<int> writerFlag{0};     // the writer got past the readers
    std::atomic<void*> writer{nullptr}; // the writer's thread pointer
    pthread_mutex_t writerLock;
};

CReadWriteMutex::CReadWriteMutex() : m_internal(new (std::nothrow) Internal)
{
    BEDROCK_ASSERT(m_internal);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_internal->writerLock, &attr);
    pthread_mutexattr_destroy(&attr);
}

CReadWriteMutex::~CReadWriteMutex()
{
    const int readers = m_internal->readerCount.load();
    if (readers > 0)
        logError("has lock Read count:%d, maybe err\n", readers);
    if (m_internal->writerFlag.load() == 1) {
        logError("has lock write, maybe err\n");
        m_internal->writerFlag.store(0);
        m_internal->writerPresent.store(0);
        pthread_mutex_unlock(&m_internal->writerLock);
    }
    pthread_mutex_destroy(&m_internal->writerLock);
    delete m_internal;
}

bool CReadWriteMutex::enterReading()
{
    m_internal->readerCount.fetch_add(1);
    if (m_internal->writerPresent.load() == 0)
        return true;
    // A writer is there: step back and queue behind it on the writer lock.
    m_internal->readerCount.fetch_sub(1);
    pthread_mutex_lock(&m_internal->writerLock);
    m_internal->readerCount.fetch_add(1);
    pthread_mutex_unlock(&m_internal->writerLock);
    return true;
}

bool CReadWriteMutex::enterWriting()
{
    // Holding the writer lock keeps new readers out; the readers inside drain.
    pthread_mutex_lock(&m_internal->writerLock);
    m_internal->writerPresent.store(1); // before the count is read
    while (m_internal->readerCount.load() > 0)
        sched_yield();
    m_internal->writer.store(__builtin_thread_pointer(), std::memory_order_relaxed);
    m_internal->writerFlag.store(1, std::memory_order_release);
    return true;
}

bool CReadWriteMutex::leave()
{
    // The flag is read first: whoever sees it set also sees that writer's id.
    if (m_internal->writerFlag.load(std::memory_order_acquire) == 1 &&
        m_internal->writer.load(std::memory_order_relaxed) == __builtin_thread_pointer()) {
        m_internal->writerFlag.store(0, std::memory_order_relaxed);
        m_internal->writerPresent.store(0, std::memory_order_release);
        pthread_mutex_unlock(&m_internal->writerLock);
        return true;
    }
    int readers = m_internal->readerCount.load();
    while (readers >= 1) {
        if (m_internal->readerCount.compare_exchange_weak(readers, readers - 1))
            return true;
    }
    logError("No lock, maybe err\n");
    return false;
}

} // namespace Bedrock
} // namespace Varnak
