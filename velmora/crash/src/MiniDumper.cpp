#include <crash/MiniDumper.h>

#include "CoreFile.h"
#include "DumpName.h"
#include "SignalSafe.h"
#include "ThreadFreezer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

CMiniDumper CMiniDumper::s_instance;

namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// How long other threads get to answer the freeze request.
const long kFreezeTimeoutMs = 250;
// The handler runs here, so a stack overflow can still be dumped.
const size_t kAltStackSize = 64 * 1024;

crash::LocalClock g_clock;
std::terminate_handler g_previousTerminate = nullptr;
int g_installed = 0;   // accessed atomically
pid_t g_dumpOwner = 0; // thread writing a dump, accessed atomically

void SetupAltStack()
{
    size_t size = kAltStackSize;
    long minimum = ::sysconf(_SC_SIGSTKSZ);
    if (minimum > 0 && size < static_cast<size_t>(minimum) * 4)
        size = static_cast<size_t>(minimum) * 4;
    const long page = ::sysconf(_SC_PAGESIZE);
    // One guard page below the stack.
    void* base = ::mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED)
        return;
    ::mprotect(base, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(base) + page;
    stack.ss_size = size;
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);
}

void* MakeReserve()
{
    // Made now, so the writer needs no memory when memory has run out: a
    // populated private writable mapping has its own zeroed pages already.
    // Writing them over as well cost a start about 40 ms on a virtual machine,
    // where a page's first touch from the program is what costs.
    void* p = ::mmap(nullptr, sizeof(crash::DumpReserve), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    static_cast<crash::DumpReserve*>(p)->pageSize = ::sysconf(_SC_PAGESIZE);
    return p;
}

// Takes the process-wide dump lock. False when the calling thread already
// holds it (a fault inside the dump writer).
bool LockDump(pid_t self)
{
    for (;;) {
        pid_t expected = 0;
        if (__atomic_compare_exchange_n(&g_dumpOwner, &expected, self, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return true;
        if (expected == self)
            return false;
        crash::SleepMillis(5); // another thread is writing; the process ends after it
    }
}

void UnlockDump()
{
    __atomic_store_n(&g_dumpOwner, 0, __ATOMIC_RELEASE);
}

void DieBySignal(int signo)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signo, &action, nullptr);
    // Still blocked inside the handler: delivered with the default action on return.
    ::syscall(SYS_tgkill, ::getpid(), crash::CurrentThreadId(), signo);
}

// The dump name plus a suffix could pass the file-name limit with a long
// prefix, so the temporary file is named after the process and thread.
void TempName(char* out, size_t cap)
{
    size_t n = 0;
    n = crash::AppendText(out, n, cap, ".minidump-");
    n = crash::AppendNumber(out, n, cap, static_cast<unsigned long>(::getpid()), 1);
    n = crash::AppendText(out, n, cap, "-");
    n = crash::AppendNumber(out, n, cap, static_cast<unsigned long>(crash::CurrentThreadId()), 1);
    crash::AppendText(out, n, cap, ".tmp");
}

} // namespace

int CMiniDumper::Install(const char* prefix)
{
    int expected = 0;
    if (!__atomic_compare_exchange_n(&g_installed, &expected, 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return 0;

    s_instance.m_strPrefix = prefix != nullptr ? prefix : " ";
    crash::PrepareLocalClock(g_clock, ::time(nullptr));
    s_instance.m_pReserve = MakeReserve();
    SetupAltStack();
    crash::InstallFreezeHandler();

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = SignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second fault inside the handler ends the process at once.
    sigemptyset(&action.sa_mask);
    for (int signo : kFatalSignals)
        sigaddset(&action.sa_mask, signo);
    for (int signo : kFatalSignals)
        ::sigaction(signo, &action, nullptr);

    g_previousTerminate = std::set_terminate(TerminateHandler);
    return 0;
}

void CMiniDumper::SignalHandler(int signo, siginfo_t* info, void* context)
{
    crash::WriteText(STDOUT_FILENO, "enter my_exception_handle handle\n");
    if (context == nullptr) {
        crash::WriteText(STDOUT_FILENO, "struct _EXCEPTION_POINTERS* ExceptionInfo == NULL\n");
        DieBySignal(signo);
        return;
    }
    if (LockDump(crash::CurrentThreadId()))
        DoMiniDump(signo, info, context, true);
    // The lock stays taken: the process ends with the signal.
    DieBySignal(signo);
}

void CMiniDumper::TerminateHandler()
{
    crash::WriteText(STDOUT_FILENO, "enter terminate_handler handle\n");
    // The standard handler names the exception; its abort() brings us to the
    // SIGABRT handler, which writes the dump with the throwing frame on the stack.
    if (g_previousTerminate != nullptr && g_previousTerminate != TerminateHandler)
        g_previousTerminate();
    std::abort();
}

// The run time's hook for a pure virtual call. Defined in the program, it takes
// the place of the C++ library's own for the program and the libraries it
// loads (the program exports it, as the C++ library defines it too).
extern "C" [[noreturn]] void __cxa_pure_virtual()
{
    CMiniDumper::PureCallHandler();
}

void CMiniDumper::PureCallHandler()
{
    crash::WriteText(STDERR_FILENO, "pure virtual method called\n");
    if (__atomic_load_n(&g_installed, __ATOMIC_ACQUIRE) == 0)
        std::terminate();

    crash::WriteText(STDOUT_FILENO, "enter purecall_handler handle\n");
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    ::getcontext(&context);
    if (LockDump(crash::CurrentThreadId()))
        DoMiniDump(SIGABRT, nullptr, &context, true);
    // Dumped already: the process ends without passing the handlers again.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGABRT, &action, nullptr);
    sigset_t abortOnly;
    sigemptyset(&abortOnly);
    sigaddset(&abortOnly, SIGABRT);
    ::sigprocmask(SIG_UNBLOCK, &abortOnly, nullptr);
    std::abort();
}

int CMiniDumper::DoMiniDump()
{
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    ::getcontext(&context);
    if (!LockDump(crash::CurrentThreadId()))
        return 1;
    DoMiniDump(0, nullptr, &context, false);
    UnlockDump();
    return 1;
}

int CMiniDumper::DoMiniDump(int signo, const siginfo_t* info, const void* context, bool fatal)
{
    const int savedErrno = errno;
    auto* reserve = static_cast<crash::DumpReserve*>(s_instance.m_pReserve);
    if (reserve == nullptr) {
        crash::WriteText(STDOUT_FILENO, "DoMiniDump failed...\n");
        errno = savedErrno;
        return 1;
    }

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + crash::LocalOffsetAt(g_clock, now.tv_sec);
    char name[crash::kMaxDumpName + 1];
    crash::FormatDumpName(name, sizeof name, s_instance.m_strPrefix.c_str(), crash::CivilFromEpoch(local),
                          static_cast<long>(::getpid()));
    char temp[64];
    TempName(temp, sizeof temp);

    // Written under a temporary name and renamed when complete, so a dump file
    // is always whole. Mode 0600: the dump holds every secret of the process.
    ::unlink(temp);
    s_instance.m_hFile = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (s_instance.m_hFile < 0) {
        crash::WriteText(STDOUT_FILENO, "DoMiniDump failed...\n");
        errno = savedErrno;
        return 1;
    }
    ::fchmod(s_instance.m_hFile, S_IRUSR | S_IWUSR);

    crash::RegsFromContext(static_cast<const ucontext_t*>(context), reserve->threads[0]);
    reserve->threads[0].tid = crash::CurrentThreadId();
    const int threads = crash::FreezeOtherThreads(reserve->threads, 1, crash::DumpReserve::kMaxThreads,
                                                  reserve->scratch, sizeof reserve->scratch, kFreezeTimeoutMs);

    const crash::CoreRequest request{signo, info, threads};
    bool ok = crash::WriteCoreFile(s_instance.m_hFile, request, *reserve);
    ok = ::fsync(s_instance.m_hFile) == 0 && ok;
    ok = ::close(s_instance.m_hFile) == 0 && ok;
    s_instance.m_hFile = -1;
    ok = ok && ::rename(temp, name) == 0;
    if (!ok)
        ::unlink(temp);
    if (!fatal)
        crash::ReleaseThreads();

    crash::WriteText(STDOUT_FILENO, ok ? "DoMiniDump OK...\n" : "DoMiniDump failed...\n");
    errno = savedErrno;
    return 1;
}
