// Our open takes the place of both open and open64; the offset size does not
// matter on 64-bit systems.
#undef _FILE_OFFSET_BITS

#include "FailingReads.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Set before `armed` is and read only while it is.
struct Target {
    char path[PATH_MAX] = {};
    FailingReads::Call call = FailingReads::Call::Read;
    int error = EIO;
};
Target g_target;
std::atomic<bool> g_armed{false};
std::atomic<int> g_failures{0};
std::atomic<int> g_passing{0};

// The call fails unless it is one of those still passing.
bool Fails()
{
    if (g_passing.fetch_sub(1) > 0)
        return false;
    g_failures.fetch_add(1);
    errno = g_target.error;
    return true;
}
std::mutex g_oneAtATime;

bool IsTarget(int dir, const char* path)
{
    if (!path)
        return false;
    if (std::strcmp(path, g_target.path) == 0)
        return true;
    if (dir != AT_FDCWD && path[0] != '/')
        return false;
    // Another spelling of the same file (relative, through a link).
    const char* base = std::strrchr(g_target.path, '/');
    const char* given = std::strrchr(path, '/');
    if (std::strcmp(base ? base + 1 : g_target.path, given ? given + 1 : path) != 0)
        return false;
    char real[PATH_MAX];
    return ::realpath(path, real) && std::strcmp(real, g_target.path) == 0;
}

bool FailsOpen(int dir, const char* path)
{
    if (!g_armed.load(std::memory_order_acquire) || g_target.call != FailingReads::Call::Open || !IsTarget(dir, path))
        return false;
    return Fails();
}

bool FailsRead(int fd)
{
    if (!g_armed.load(std::memory_order_acquire) || g_target.call != FailingReads::Call::Read)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char real[PATH_MAX];
    const ssize_t n = ::readlink(link, real, sizeof real - 1);
    if (n <= 0)
        return false;
    real[n] = '\0';
    if (std::strcmp(real, g_target.path) != 0)
        return false;
    return Fails();
}

int OpenAt(int dir, const char* path, int flags, va_list* rest)
{
    mode_t mode = 0;
    if (rest && (flags & (O_CREAT | __O_TMPFILE)))
        mode = static_cast<mode_t>(va_arg(*rest, int));
    if (FailsOpen(dir, path))
        return -1;
    return static_cast<int>(::syscall(SYS_openat, dir, path, flags, mode));
}

} // namespace

FailingReads::FailingReads(const std::string& path, Call call, int error, int passing)
{
    g_oneAtATime.lock();
    if (!::realpath(path.c_str(), g_target.path))
        std::strncpy(g_target.path, path.c_str(), sizeof g_target.path - 1);
    g_target.call = call;
    g_target.error = error;
    g_failures.store(0);
    g_passing.store(passing);
    g_armed.store(true, std::memory_order_release);
}

FailingReads::~FailingReads()
{
    g_armed.store(false, std::memory_order_release);
    g_oneAtATime.unlock();
}

int FailingReads::failures() const
{
    return g_failures.load();
}

} // namespace testsupport

// The C library's entry points, taken by the test program (exported from it,
// so the shared libraries' calls reach them too). Weak: a program that links
// IoFaults too takes that library's, which passes its calls on to the two
// entry points below, so both kinds of fault work there.
extern "C" {

int velmora_failing_reads_openat(int dir, const char* path, int flags, mode_t mode)
{
    if (testsupport::FailsOpen(dir, path))
        return -1;
    return static_cast<int>(::syscall(SYS_openat, dir, path, flags, mode));
}

ssize_t velmora_failing_reads_read(int fd, void* buffer, size_t bytes)
{
    if (testsupport::FailsRead(fd))
        return -1;
    return ::syscall(SYS_read, fd, buffer, bytes);
}

__attribute__((weak)) int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = testsupport::OpenAt(AT_FDCWD, path, flags, &rest);
    va_end(rest);
    return fd;
}

int open64(const char* path, int flags, ...) __attribute__((weak, alias("open")));

__attribute__((weak)) int openat(int dir, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = testsupport::OpenAt(dir, path, flags, &rest);
    va_end(rest);
    return fd;
}

int openat64(int dir, const char* path, int flags, ...) __attribute__((weak, alias("openat")));

__attribute__((weak)) ssize_t read(int fd, void* buffer, size_t bytes)
{
    if (testsupport::FailsRead(fd))
        return -1;
    return ::syscall(SYS_read, fd, buffer, bytes);
}

} // extern "C"
