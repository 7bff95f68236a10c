/*
 * Defines the C library's file calls in the test program itself, so each call can be recorded or
 * failed before it reaches the real function. A call first checks its bit in g_watched; only if
 * that is set does it work out its path and ask Fails, which goes through the armed faults under
 * g_lock. IoFault and IoRecorder objects change that shared state when they are built and
 * destroyed, and recompute the bits each time. A call that is not failed goes on to the next
 * definition of the same name, found with dlsym.
 */
#include "IoFaults.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {

// One armed fault, owned by its IoFault. skip counts down and failures counts up as calls match,
// both under g_lock.
struct Fault {
    IoCall call;
    std::string under;
    std::string realUnder; // under with its links resolved, when it exists
    int error;
    int skip;
    int times;
    int failures = 0;
};

// Guards g_faults, the counters in each Fault, g_recorded and g_seen. It is not recursive, so code
// holding it must not make a watched call.
std::mutex g_lock;
// A bit for each call a fault or the recorder watches: a call no one
// watches is passed on at once, without looking up its path.
std::atomic<unsigned> g_watched{0};
std::vector<Fault*> g_faults;
std::string g_recorded;
std::vector<IoSeen>* g_seen = nullptr;

unsigned Bit(IoCall call)
{
    // Write has the value 1 and gives 2; Open has the value 6 and gives 64.
    return 1u << static_cast<unsigned>(call);
}

bool Watched(IoCall call)
{
    return (g_watched.load(std::memory_order_acquire) & Bit(call)) != 0;
}

// Call with g_lock held, after each change to g_faults or g_seen; otherwise a new fault would
// never be asked.
void UpdateWatching()
{
    // A recorder sets every bit; without one, a fault of Open sets 64 | 1 = 65, as an open to
    // write arrives under its own kind.
    unsigned watched = g_seen ? ~0u : 0u;
    for (const Fault* f : g_faults)
        watched |= f->call == IoCall::Open ? Bit(IoCall::Open) | Bit(IoCall::OpenToWrite) : Bit(f->call);
    g_watched.store(watched, std::memory_order_release);
}

bool Below(const std::string& path, const std::string& under)
{
    if (under.empty())
        return false;
    // "*.part" compares the last five characters of the path with ".part".
    if (under[0] == '*')
        return path.size() >= under.size() - 1 &&
               path.compare(path.size() - (under.size() - 1), under.size() - 1, under, 1, std::string::npos) == 0;
    // The slash is checked so that "/a/b" takes "/a/b/c" but not "/a/bc".
    return path == under || (path.size() > under.size() && path.compare(0, under.size(), under) == 0 &&
                             path[under.size()] == '/');
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the fault names the path: as given, or another spelling of the
// same file (through a link).
bool Names(const Fault& f, const std::string& path)
{
    if (Below(path, f.under) || Below(path, f.realUnder))
        return true;
    // The last names are compared first, so realpath, which goes to the disk, runs only for a
    // likely path.
    if (f.realUnder.empty() || NameOf(path) != NameOf(f.realUnder))
        return false;
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) && f.realUnder == real;
}

// Joins a relative path to the current folder without tidying it: "a.db" in "/tmp/t" gives
// "/tmp/t/a.db".
std::string Absolute(const char* path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : std::string(path);
}

// Asks the kernel for the path behind a descriptor. That path has its links resolved, which is why
// a fault keeps realUnder beside the spelling it was given. Empty when the link cannot be read.
std::string PathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    // readlink writes no closing zero, so the length comes from n.
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool OpenForWriting(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Records the call (a read-only open is not recorded) and tells whether it
// is to fail (with errno set). A fault of any open takes the opens to write
// too.
bool Fails(IoCall call, const std::string& path)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // Recorded before the faults are asked, so a call that is then failed is in the list too.
    if (g_seen && call != IoCall::Open && Below(path, g_recorded))
        g_seen->push_back({call, path});
    // The first armed fault that is not used up and has no skip left takes the call, and later
    // ones do not count it. With skip 1 and times 1, the first match lowers skip to 0, the second
    // fails, and the third passes because failures has reached times.
    for (Fault* f : g_faults) {
        const bool kind = f->call == call || (f->call == IoCall::Open && call == IoCall::OpenToWrite);
        if (!kind || (f->times != IoFault::kEveryTime && f->failures >= f->times) || !Names(*f, path))
            continue;
        if (f->skip > 0) {
            --f->skip;
            continue;
        }
        ++f->failures;
        // _exit runs no exit handlers and flushes no stdio buffers, so nothing more reaches the
        // disk from here.
        if (f->error == IoFault::kEndProcess)
            ::_exit(IoFault::kEndedStatus);
        errno = f->error;
        return true;
    }
    return false;
}

// RTLD_NEXT looks past this program's own definition; a plain call by name would come back to the
// function above and recurse.
template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// O_CREAT and O_TRUNC change the disk even with O_RDONLY, so they count as writing.
bool Writes(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

int OpenWith(const char* name, bool at, int dirfd, const char* path, int flags, mode_t mode)
{
    const IoCall call = Writes(flags) ? IoCall::OpenToWrite : IoCall::Open;
    // A relative path under a folder descriptor is passed on unexamined, as Absolute knows only
    // the current folder.
    if (Watched(call) && (dirfd == AT_FDCWD || (path && path[0] == '/')) && Fails(call, Absolute(path)))
        return -1;
    if (!at)
        return Next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
    return Next<int (*)(int, const char*, int, ...)>(name)(dirfd, path, flags, mode);
}

int RenameWith(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags, bool plain)
{
    if (Watched(IoCall::Rename) && (newdirfd == AT_FDCWD || (newpath && newpath[0] == '/')) &&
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
    // Needs a name other than "Open", which OpenToWrite already has, to keep test case names
    // distinct.
    case IoCall::Open:
        return "AnyOpen";
    }
    return "?";
}

IoFault::IoFault(IoCall call, const std::string& under, int error, int skip, int times)
{
    auto* fault = new Fault{call, under, std::string(), error, skip, times};
    // Resolved once, here: if the path does not exist yet, realUnder stays empty and only the
    // given spelling matches. Patterns with a star are not paths and are left alone.
    char real[PATH_MAX];
    if (!under.empty() && under[0] != '*' && ::realpath(under.c_str(), real))
        fault->realUnder = real;
    std::lock_guard<std::mutex> hold(g_lock);
    g_faults.push_back(fault);
    m_fault = fault;
    UpdateWatching();
}

IoFault::~IoFault()
{
    // Fails uses the Fault under the same lock, so it cannot be deleted while a call is looking at
    // it.
    std::lock_guard<std::mutex> hold(g_lock);
    auto* fault = static_cast<Fault*>(m_fault);
    g_faults.erase(std::find(g_faults.begin(), g_faults.end(), fault));
    delete fault;
    UpdateWatching();
}

bool IoFault::hit() const
{
    return failures() > 0;
}

int IoFault::failures() const
{
    std::lock_guard<std::mutex> hold(g_lock);
    return static_cast<const Fault*>(m_fault)->failures;
}

// There is one g_seen and one g_recorded, so only one recorder may be alive at a time.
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
    // Returns a copy, which stays valid while other threads go on adding calls.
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
    if (testsupport::Watched(IoCall::Write) && testsupport::Fails(IoCall::Write, testsupport::PathOf(fd)))
        return -1;
    // Looked up at the first call passed on, then kept.
    static const auto real = testsupport::Next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, size);
}

ssize_t read(int fd, void* data, size_t size)
{
    if (testsupport::Watched(IoCall::Read) && testsupport::Fails(IoCall::Read, testsupport::PathOf(fd)))
        return -1;
    static const auto real = testsupport::Next<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, data, size);
}

int fsync(int fd)
{
    if (testsupport::Watched(IoCall::Fsync) && testsupport::Fails(IoCall::Fsync, testsupport::PathOf(fd)))
        return -1;
    static const auto real = testsupport::Next<int (*)(int)>("fsync");
    return real(fd);
}

int close(int fd)
{
    static const auto real = testsupport::Next<int (*)(int)>("close");
    // The mode and the path must be read before the real close, after which the descriptor gives
    // neither.
    if (testsupport::Watched(IoCall::CloseWritten) && testsupport::OpenForWriting(fd) &&
        testsupport::Fails(IoCall::CloseWritten, testsupport::PathOf(fd))) {
        // The real close may change errno, so the fault's number is put back after it.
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
