#include "IoFaults.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <climits>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// FailingReads.cpp's checks, when the program links it too: this library's
// open and read take the C library's names there and pass the calls on to it.
extern "C" int velmora_failing_reads_openat(int dir, const char* path, int flags, mode_t mode) __attribute__((weak));
extern "C" ssize_t velmora_failing_reads_read(int fd, void* data, size_t size) __attribute__((weak));

namespace testsupport {
namespace {

struct Fault {
    IoCall call;
    std::string under;
    int error;
    int skip;
    bool hit;
};

std::mutex g_lock;
std::atomic<bool> g_watching{false};
Fault* g_fault = nullptr;
std::string g_recorded;
std::vector<IoSeen>* g_seen = nullptr;

void UpdateWatching()
{
    g_watching = g_fault != nullptr || g_seen != nullptr;
}

bool Below(const std::string& path, const std::string& under)
{
    if (!under.empty() && under[0] == '*')
        return path.size() >= under.size() - 1 &&
               path.compare(path.size() - (under.size() - 1), under.size() - 1, under, 1, std::string::npos) == 0;
    return path == under || (path.size() > under.size() && path.compare(0, under.size(), under) == 0 &&
                             path[under.size()] == '/');
}

std::string Absolute(const char* path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : std::string(path);
}

std::string PathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool OpenForWriting(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Records the call and tells whether it is to fail (with errno set).
bool Fails(IoCall call, const std::string& path)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_seen && Below(path, g_recorded))
        g_seen->push_back({call, path});
    if (!g_fault || g_fault->hit || g_fault->call != call || !Below(path, g_fault->under))
        return false;
    if (g_fault->skip > 0) {
        --g_fault->skip;
        return false;
    }
    g_fault->hit = true;
    if (g_fault->error == IoFault::kEndProcess)
        ::_exit(IoFault::kEndedStatus);
    errno = g_fault->error;
    return true;
}

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool Writes(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

int OpenWith(const char* name, bool at, int dirfd, const char* path, int flags, mode_t mode)
{
    if (g_watching && Writes(flags) && (dirfd == AT_FDCWD || (path && path[0] == '/')) &&
        Fails(IoCall::OpenToWrite, Absolute(path)))
        return -1;
    if (velmora_failing_reads_openat)
        return velmora_failing_reads_openat(at ? dirfd : AT_FDCWD, path, flags, mode);
    if (!at)
        return Next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
    return Next<int (*)(int, const char*, int, ...)>(name)(dirfd, path, flags, mode);
}

int RenameWith(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags, bool plain)
{
    if (g_watching && (newdirfd == AT_FDCWD || (newpath && newpath[0] == '/')) &&
        Fails(IoCall::Rename, Absolute(newpath)))
        return -1;
    if (plain)
        return Next<int (*)(const char*, const char*)>("rename")(oldpath, newpath);
    if (flags == 0)
        return Next<int (*)(int, const char*, int, const char*)>("renameat")(olddirfd, oldpath, newdirfd, newpath);
    return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(olddirfd, oldpath, newdirfd,
                                                                                    newpath, flags);
}

mode_t ModeOf(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

const char* IoCallName(IoCall call)
{
    switch (call) {
    case IoCall::OpenToWrite:
        return "Open";
    case IoCall::Write:
        return "Write";
    case IoCall::Fsync:
        return "Fsync";
    case IoCall::CloseWritten:
        return "Close";
    case IoCall::Rename:
        return "Rename";
    case IoCall::Read:
        return "Read";
    }
    return "?";
}

IoFault::IoFault(IoCall call, const std::string& under, int error, int skip)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_fault = new Fault{call, under, error, skip, false};
    UpdateWatching();
}

IoFault::~IoFault()
{
    std::lock_guard<std::mutex> hold(g_lock);
    delete g_fault;
    g_fault = nullptr;
    UpdateWatching();
}

bool IoFault::hit() const
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_fault && g_fault->hit;
}

IoRecorder::IoRecorder(const std::string& under)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_recorded = under;
    g_seen = new std::vector<IoSeen>;
    UpdateWatching();
}

IoRecorder::~IoRecorder()
{
    std::lock_guard<std::mutex> hold(g_lock);
    delete g_seen;
    g_seen = nullptr;
    UpdateWatching();
}

std::vector<IoSeen> IoRecorder::calls() const
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_seen ? *g_seen : std::vector<IoSeen>();
}

} // namespace testsupport

using testsupport::IoCall;

extern "C" {

// The four opens differ only in name and in taking a folder first.
#define VELMORA_OPEN(name, at, ...)                                                                                    \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = testsupport::ModeOf(flags, args);                                                          \
        va_end(args);                                                                                                  \
        return testsupport::OpenWith(name, at, __VA_ARGS__, path, flags, mode);                                        \
    }

int open(const char* path, int flags, ...) VELMORA_OPEN("open", false, AT_FDCWD)
int open64(const char* path, int flags, ...) VELMORA_OPEN("open64", false, AT_FDCWD)
int openat(int dirfd, const char* path, int flags, ...) VELMORA_OPEN("openat", true, dirfd)
int openat64(int dirfd, const char* path, int flags, ...) VELMORA_OPEN("openat64", true, dirfd)

ssize_t write(int fd, const void* data, size_t size)
{
    if (testsupport::g_watching && testsupport::Fails(IoCall::Write, testsupport::PathOf(fd)))
        return -1;
    static const auto real = testsupport::Next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, size);
}

ssize_t read(int fd, void* data, size_t size)
{
    if (testsupport::g_watching && testsupport::Fails(IoCall::Read, testsupport::PathOf(fd)))
        return -1;
    if (velmora_failing_reads_read)
        return velmora_failing_reads_read(fd, data, size);
    static const auto real = testsupport::Next<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, data, size);
}

int fsync(int fd)
{
    if (testsupport::g_watching && testsupport::Fails(IoCall::Fsync, testsupport::PathOf(fd)))
        return -1;
    static const auto real = testsupport::Next<int (*)(int)>("fsync");
    return real(fd);
}

int close(int fd)
{
    static const auto real = testsupport::Next<int (*)(int)>("close");
    if (testsupport::g_watching && testsupport::OpenForWriting(fd) &&
        testsupport::Fails(IoCall::CloseWritten, testsupport::PathOf(fd))) {
        const int error = errno;
        real(fd);
        errno = error;
        return -1;
    }
    return real(fd);
}

int rename(const char* oldpath, const char* newpath)
{
    return testsupport::RenameWith(AT_FDCWD, oldpath, AT_FDCWD, newpath, 0, true);
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath)
{
    return testsupport::RenameWith(olddirfd, oldpath, newdirfd, newpath, 0, false);
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags)
{
    return testsupport::RenameWith(olddirfd, oldpath, newdirfd, newpath, flags, false);
}

} // extern "C"
