/*
 * Wraps a heap-allocated pthread mutex set up as recursive, so a thread already holding it can
 * lock it again without deadlocking.
 */
#include <bedrock/Mutex.h>

namespace Varnak {
namespace Bedrock {

CMutex::CMutex() : m_internal(new pthread_mutex_t)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m_internal, &attr);
    pthread_mutexattr_destroy(&attr);
}

CMutex::~CMutex()
{
    pthread_mutex_destroy(m_internal);
    delete m_internal;
}

} // namespace Bedrock
} // namespace Varnak
