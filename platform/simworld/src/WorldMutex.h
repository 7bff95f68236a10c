#pragma once

// The site's lock: reads share it, a change has it alone. A change that waits
// stops new reads from coming in ahead of it. (glibc's std::shared_mutex lets
// them in for as long as reads keep coming, and a site with live streams reads
// all the time: a login or a subscription could wait for good.)

#include <pthread.h>

namespace velmora {
namespace sim {

class WorldMutex {
public:
    WorldMutex()
    {
        pthread_rwlockattr_t attributes;
        pthread_rwlockattr_init(&attributes);
        pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&m_lock, &attributes);
        pthread_rwlockattr_destroy(&attributes);
    }
    ~WorldMutex() { pthread_rwlock_destroy(&m_lock); }
    WorldMutex(const WorldMutex&) = delete;
    WorldMutex& operator=(const WorldMutex&) = delete;

    void lock() { pthread_rwlock_wrlock(&m_lock); }
    bool try_lock() { return pthread_rwlock_trywrlock(&m_lock) == 0; }
    void unlock() { pthread_rwlock_unlock(&m_lock); }
    void lock_shared() { pthread_rwlock_rdlock(&m_lock); }
    bool try_lock_shared() { return pthread_rwlock_tryrdlock(&m_lock) == 0; }
    void unlock_shared() { pthread_rwlock_unlock(&m_lock); }

private:
    pthread_rwlock_t m_lock;
};

} // namespace sim
} // namespace velmora
