/*
 * Holds an flock through an open descriptor; m_fd is the only state, and -1 means not held.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstanceLock::~SingleInstanceLock()
{
    Release();
}

QString SingleInstanceLock::LockPath(const QString& dir, const QString& key)
{
    return QDir(dir).filePath(key + ".lock");
}

SingleInstanceLock::Result SingleInstanceLock::Acquire(const QString& dir, const QString& key, int* error)
{
    // Opening the file again would give a second, independent lock attempt that clashes with the
    // one already held.
    if (m_fd >= 0)
        return Result::Acquired;
    const QByteArray path = QFile::encodeName(LockPath(dir, key));
    // Close-on-exec: a program started from this one must not inherit the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = errno;
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int code = errno;
        ::close(fd);
        if (error)
            *error = code;
        // With LOCK_NB, EWOULDBLOCK means the lock is held elsewhere; other codes say nothing
        // about a holder.
        return code == EWOULDBLOCK ? Result::HeldByOther : Result::Failed;
    }
    m_fd = fd;
    return Result::Acquired;
}

void SingleInstanceLock::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
