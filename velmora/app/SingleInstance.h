#pragma once
// One running program per operator: an exclusive lock on a file named after the key.
// The kernel drops the lock when the holder ends in any way, so a crashed or killed
// run never keeps the next one from starting.
#include <QString>

class SingleInstanceLock {
public:
    enum class Result {
        Acquired,
        HeldByOther,
        Failed
    };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock on dir/<key>.lock; Acquired also when this object already holds it.
    // error receives the system error code of a failure.
    Result Acquire(const QString& dir, const QString& key, int* error = nullptr);
    static QString LockPath(const QString& dir, const QString& key);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
