#include <bedrock/Log.h>
#include <bedrock/Semaphore.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <semaphore.h>
#include <unistd.h>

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

std::int64_t monotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A wait without limit is a hand-off from another thread, which often posts
// a moment later: the waiter looks for a unit for a few microseconds before
// it sleeps, so that neither side enters the kernel (waking a sleeping thread
// costs tens of microseconds on an idle machine, on the poster's side too).
// With one processor the poster cannot run meanwhile: no look.
bool lookForUnit(sem_t* semaphore)
{
    constexpr std::int64_t kLookNs = 20000;
    static const bool severalProcessors = sysconf(_SC_NPROCESSORS_ONLN) > 1;
    if (!severalProcessors)
        return false;
    const std::int64_t until = monotonicNs() + kLookNs;
    for (int i = 1;; ++i) {
        if (sem_trywait(semaphore) == 0)
            return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (i % 32 == 0 && monotonicNs() > until)
            return false;
    }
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
    if (lookForUnit(m_internal->m_handle))
        return 0;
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
