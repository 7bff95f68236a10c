#pragma once

#include <bedrock/Export.h>

#include <pthread.h>

namespace Varnak {
namespace Bedrock {

// Recursive mutex: the owning thread may enter again and leaves as often as it
// entered.
class BEDROCK_API CMutex {
public:
    CMutex();
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // Blocks until the calling thread owns the mutex; always true.
    bool enter()
    {
        pthread_mutex_lock(m_internal);
        return true;
    }
    // True when the mutex was free or is already the caller's (entered once
    // more); false at once when another thread owns it.
    bool tryEnter() { return pthread_mutex_trylock(m_internal) == 0; }
    // Releases one level of ownership; always true.
    bool leave()
    {
        pthread_mutex_unlock(m_internal);
        return true;
    }

private:
    // The system's recursive mutex, kept on the heap so that the object's
    // size never depends on it. Entering and leaving are inline: the lock
    // sits on every path of the runtime and its users.
    pthread_mutex_t* m_internal;
};

// Holds a CMutex for the lifetime of the guard.
class CGuard {
public:
    explicit CGuard(CMutex& mutex) : m_mutex(mutex) { m_mutex.enter(); }
    ~CGuard() { m_mutex.leave(); }
    CGuard(const CGuard&) = delete;
    CGuard& operator=(const CGuard&) = delete;

private:
    CMutex& m_mutex;
};

} // namespace Bedrock
} // namespace Varnak
