#include <bedrock/Log.h>
#include <bedrock/Semaphore.h>

#include <cerrno>
#include <ctime>
#include <semaphore.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace Varnak {
namespace Bedrock {

struct CSemaphore::Internal {
    sem_t semaphore;
    sem_t* m_handle = nullptr;
};

namespace {

// The thread sanitizer follows sem_post but not sem_clockwait; tell it that a
// unit taken there pairs with the post that gave it.
inline void noteUnitTaken(sem_t* semaphore)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(semaphore);
#else
    (void)semaphore;
#endif
}

} // namespace

CSemaphore::CSemaphore(int initialCount) : m_internal(new Internal)
{
    if (initialCount >= 0 && sem_init(&m_internal->semaphore, 0, static_cast<unsigned>(initialCount)) == 0)
        m_internal->m_handle = &m_internal->semaphore;
    BEDROCK_ASSERT(m_internal->m_handle);
}

CSemaphore::~CSemaphore()
{
    if (m_internal->m_handle != nullptr)
        sem_destroy(m_internal->m_handle);
    delete m_internal;
}

int CSemaphore::pend()
{
    BEDROCK_ASSERT(m_internal->m_handle);
    int rc;
    do {
        rc = sem_wait(m_internal->m_handle);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : -1;
}

int CSemaphore::pend(unsigned int timeout)
{
    BEDROCK_ASSERT(m_internal->m_handle);
    if (timeout == 0)
        return tryPend();
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeout / 1000;
    deadline.tv_nsec += static_cast<long>(timeout % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int rc;
    do {
        rc = sem_clockwait(m_internal->m_handle, CLOCK_MONOTONIC, &deadline);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return -1;
    noteUnitTaken(m_internal->m_handle);
    return 0;
}

int CSemaphore::tryPend()
{
    BEDROCK_ASSERT(m_internal->m_handle);
    int rc;
    do {
        rc = sem_trywait(m_internal->m_handle);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : -1;
}

int CSemaphore::post()
{
    return sem_post(m_internal->m_handle) == 0 ? 0 : -1;
}

} // namespace Bedrock
} // namespace Varnak
