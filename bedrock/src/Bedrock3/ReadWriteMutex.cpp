#include <bedrock/Log.h>
#include <bedrock/ReadWriteMutex.h>

#include <atomic>
#include <new>
#include <pthread.h>
#include <sched.h>

namespace Varnak {
namespace Bedrock {

struct CReadWriteMutex::Internal {
    int priorityLevel = 0;
    std::atomic<int> readerCount{0};
    // Written only by the writer that holds the writer lock; atomic because an
    // unmatched leave reads it from any thread.
    std::atomic<int> writerFlag{0};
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
    if (m_internal->writerFlag.load(std::memory_order_relaxed) == 1) {
        logError("has lock write, maybe err\n");
        m_internal->writerFlag.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&m_internal->writerLock);
    }
    pthread_mutex_destroy(&m_internal->writerLock);
    delete m_internal;
}

bool CReadWriteMutex::enterReading()
{
    // Readers pass the writer lock only while no writer holds or waits on it.
    pthread_mutex_lock(&m_internal->writerLock);
    m_internal->readerCount.fetch_add(1);
    pthread_mutex_unlock(&m_internal->writerLock);
    return true;
}

bool CReadWriteMutex::enterWriting()
{
    // Holding the writer lock keeps new readers out; the readers inside drain.
    pthread_mutex_lock(&m_internal->writerLock);
    while (m_internal->readerCount.load() > 0)
        sched_yield();
    m_internal->writerFlag.store(1, std::memory_order_relaxed);
    return true;
}

bool CReadWriteMutex::leave()
{
    int readers = m_internal->readerCount.load();
    while (readers >= 1) {
        if (m_internal->readerCount.compare_exchange_weak(readers, readers - 1))
            return true;
    }
    if (m_internal->writerFlag.load(std::memory_order_relaxed) == 1) {
        m_internal->writerFlag.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&m_internal->writerLock);
        return true;
    }
    logError("No lock, maybe err\n");
    return false;
}

} // namespace Bedrock
} // namespace Varnak
