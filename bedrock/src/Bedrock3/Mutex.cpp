#include <bedrock/Mutex.h>

#include <pthread.h>

namespace Varnak {
namespace Bedrock {

namespace {

pthread_mutex_t* handle(void* internal)
{
    return static_cast<pthread_mutex_t*>(internal);
}

} // namespace

CMutex::CMutex() : m_internal(new pthread_mutex_t)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(handle(m_internal), &attr);
    pthread_mutexattr_destroy(&attr);
}

CMutex::~CMutex()
{
    pthread_mutex_destroy(handle(m_internal));
    delete handle(m_internal);
}

bool CMutex::enter()
{
    pthread_mutex_lock(handle(m_internal));
    return true;
}

bool CMutex::tryEnter()
{
    return pthread_mutex_trylock(handle(m_internal)) == 0;
}

bool CMutex::leave()
{
    pthread_mutex_unlock(handle(m_internal));
    return true;
}

} // namespace Bedrock
} // namespace Varnak
