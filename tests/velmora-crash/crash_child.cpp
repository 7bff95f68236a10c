// A small program that installs the crash handler and then fails in a named
// function, so the tests can look for that function in the dump.
//
//   crash_child <case> <dump-dir> [--remove-dir] [--file-limit=<bytes>] [--links-to=<file>]
//
// --links-to puts symbolic links to <file> under the dump names of this second
// and the next two, to show that the dump replaces the name and not the target.

#include <crash/MiniDumper.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// The crashes are undefined behaviour on purpose: a sanitizer build must not
// stop at them before the signal comes.
#define KEEP __attribute__((noinline, noclone, no_sanitize("undefined")))

extern "C" {

// In an address-sanitizer build the sanitizer would take these signals first
// and end the process itself: the crash handler under test must see them.
const char* __asan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
}

volatile int* g_nowhere = nullptr;
volatile int g_zero = 0;
volatile int g_sink = 0;

KEEP void CrashByNullWrite()
{
    *g_nowhere = 42;
}

KEEP void CrashByAbort()
{
    std::abort();
}

KEEP void CrashByUncaughtException()
{
    throw std::runtime_error("nobody catches this");
}

KEEP void CrashByIllegalInstruction()
{
    __builtin_trap();
}

KEEP void CrashByDivideByZero()
{
    g_sink = 7 / g_zero;
}

KEEP int CrashByStackOverflow(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) // never: keeps the compiler from seeing an endless recursion
        return 0;
    return CrashByStackOverflow(depth + 1) + frame[0];
}

} // extern "C"

// Calling a pure virtual function from a base constructor reaches the run
// time's pure-call hook.
struct Base;
KEEP void CallRun(Base* object);

struct Base {
    Base() { CallRun(this); }
    virtual ~Base() = default;
    virtual void Run() = 0;
};

struct Derived : Base {
    void Run() override {}
};

KEEP void CallRun(Base* object)
{
    object->Run();
}

extern "C" {

KEEP void CrashByPureVirtualCall()
{
    Derived object;
}

KEEP void CrashOnWorker()
{
    *g_nowhere = 1;
}

KEEP void WaitForWorker()
{
    std::thread worker(CrashOnWorker);
    worker.join();
}

KEEP void WriteDumpAndContinue()
{
    CMiniDumper::DoMiniDump();
}

} // extern "C"

int main(int argc, char** argv)
{
    CMiniDumper::Install("Velmora");
    if (argc < 3) {
        std::fprintf(
            stderr, "usage: crash_child <case> <dump-dir> [--remove-dir] [--file-limit=<bytes>] [--links-to=<file>]\n");
        return 2;
    }
    const std::string what = argv[1];
    // Like the program, which makes its application directory current after installing.
    if (chdir(argv[2]) != 0) {
        std::perror("chdir");
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--remove-dir") {
            if (rmdir(argv[2]) != 0) {
                std::perror("rmdir");
                return 2;
            }
        } else if (option.rfind("--links-to=", 0) == 0) {
            const time_t now = time(nullptr);
            for (int ahead = 0; ahead < 3; ++ahead) {
                const time_t when = now + ahead;
                tm local{};
                localtime_r(&when, &local);
                char name[128];
                std::snprintf(name, sizeof name, "Velmora-%04d%02d%02d-%02d%02d%02d-%ld.dmp", local.tm_year + 1900,
                              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                              static_cast<long>(getpid()));
                if (symlink(option.c_str() + 11, name) != 0) {
                    std::perror("symlink");
                    return 2;
                }
            }
        } else if (option.rfind("--file-limit=", 0) == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = std::strtoul(option.c_str() + 13, nullptr, 10);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    std::fflush(nullptr);

    if (what == "null-write")
        CrashByNullWrite();
    else if (what == "abort")
        CrashByAbort();
    else if (what == "uncaught-exception")
        CrashByUncaughtException();
    else if (what == "illegal-instruction")
        CrashByIllegalInstruction();
    else if (what == "divide-by-zero")
        CrashByDivideByZero();
    else if (what == "stack-overflow")
        g_sink = CrashByStackOverflow(0);
    else if (what == "pure-virtual-call")
        CrashByPureVirtualCall();
    else if (what == "worker-thread")
        WaitForWorker();
    else if (what == "dump-and-continue") {
        WriteDumpAndContinue();
        std::printf("still running\n");
        return 0;
    } else {
        std::fprintf(stderr, "unknown case %s\n", what.c_str());
        return 2;
    }
    std::printf("survived\n");
    return 3;
}
