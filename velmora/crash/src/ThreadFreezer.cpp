/*
 * One thread lists the process's threads, gives each a slot and signals it; a signalled thread
 * copies its own interrupted registers into its slot and sleeps in the handler until g_frozen is
 * cleared. A compare-and-exchange on the slot's state decides who owns it, so a late thread and
 * the requester cannot both claim it. InstallFreezeHandler has to run before FreezeOtherThreads,
 * because an unhandled real-time signal ends the process. ReleaseThreads ends the wait, and the
 * slot array must stay valid until then.
 */
#include "ThreadFreezer.h"

#include "SignalSafe.h"

#include <asm/prctl.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <unistd.h>

namespace crash {

// RegsFromContext copies raw bytes between these types, so a size mismatch must stop the build.
static_assert(sizeof(user_regs_struct) == sizeof(elf_gregset_t), "register layout");
static_assert(sizeof(_libc_fpstate) == 512, "FXSAVE layout");

namespace {

// A signal sent with tgkill carries no pointer, so the handler finds the slots through these
// globals.
ThreadRegs* g_slots = nullptr;
int g_slotEnd = 0;
int g_frozen = 0; // accessed atomically: 1 while a dump holds the threads

int FreezeSignal()
{
    return SIGRTMIN + 7;
}

unsigned long long FsBase()
{
    // The signal context does not hold the FS base, so it is asked from the kernel. The answer is
    // for the calling thread, which is why a thread has to convert its own context.
    unsigned long base = 0;
    ::syscall(SYS_arch_prctl, ARCH_GET_FS, &base);
    return base;
}

void FreezeHandler(int, siginfo_t* info, void* context)
{
    // The interrupted code may be about to read errno, so each way out restores it.
    const int savedErrno = errno;
    // Only our own requests, sent with tgkill from inside this process.
    if (info == nullptr || info->si_code != SI_TKILL || info->si_pid != ::getpid() ||
        __atomic_load_n(&g_frozen, __ATOMIC_ACQUIRE) == 0) {
        errno = savedErrno;
        return;
    }
    const pid_t self = CurrentThreadId();
    ThreadRegs* slots = __atomic_load_n(&g_slots, __ATOMIC_ACQUIRE);
    const int end = __atomic_load_n(&g_slotEnd, __ATOMIC_ACQUIRE);
    for (int i = 0; slots != nullptr && i < end; ++i) {
        int expected = kSlotRequested;
        // Only a slot still in the requested state can be claimed. A thread answering after its
        // slot was abandoned fails here and returns to its work without writing.
        if (slots[i].tid != self || !__atomic_compare_exchange_n(&slots[i].state, &expected, kSlotWriting, false,
                                                                 __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            continue;
        RegsFromContext(static_cast<const ucontext_t*>(context), slots[i]);
        // The release store pairs with the requester's acquire load: whoever sees kSlotCaptured
        // also sees the complete registers.
        __atomic_store_n(&slots[i].state, kSlotCaptured, __ATOMIC_RELEASE);
        while (__atomic_load_n(&g_frozen, __ATOMIC_ACQUIRE) != 0)
            SleepMillis(1);
        break;
    }
    errno = savedErrno;
}

} // namespace

void RegsFromContext(const ucontext_t* context, ThreadRegs& slot)
{
    const greg_t* g = context->uc_mcontext.gregs;
    user_regs_struct r;
    // Fields not assigned below, such as ds, es and gs_base, stay zero.
    std::memset(&r, 0, sizeof r);
    r.r15 = static_cast<unsigned long long>(g[REG_R15]);
    r.r14 = static_cast<unsigned long long>(g[REG_R14]);
    r.r13 = static_cast<unsigned long long>(g[REG_R13]);
    r.r12 = static_cast<unsigned long long>(g[REG_R12]);
    r.rbp = static_cast<unsigned long long>(g[REG_RBP]);
    r.rbx = static_cast<unsigned long long>(g[REG_RBX]);
    r.r11 = static_cast<unsigned long long>(g[REG_R11]);
    r.r10 = static_cast<unsigned long long>(g[REG_R10]);
    r.r9 = static_cast<unsigned long long>(g[REG_R9]);
    r.r8 = static_cast<unsigned long long>(g[REG_R8]);
    r.rax = static_cast<unsigned long long>(g[REG_RAX]);
    r.rcx = static_cast<unsigned long long>(g[REG_RCX]);
    r.rdx = static_cast<unsigned long long>(g[REG_RDX]);
    r.rsi = static_cast<unsigned long long>(g[REG_RSI]);
    r.rdi = static_cast<unsigned long long>(g[REG_RDI]);
    r.orig_rax = ~0ULL; // not inside a system call restart
    r.rip = static_cast<unsigned long long>(g[REG_RIP]);
    r.eflags = static_cast<unsigned long long>(g[REG_EFL]);
    r.rsp = static_cast<unsigned long long>(g[REG_RSP]);
    // CSGSFS packs cs, gs, fs and (on newer kernels) ss, 16 bits each.
    const unsigned long long segs = static_cast<unsigned long long>(g[REG_CSGSFS]);
    // A packed value of 0x002B000000000033 gives cs 0x33 and ss 0x2B; a zero field falls back to
    // the same constants.
    r.cs = (segs & 0xFFFF) != 0 ? (segs & 0xFFFF) : 0x33;
    r.ss = ((segs >> 48) & 0xFFFF) != 0 ? ((segs >> 48) & 0xFFFF) : 0x2B;
    r.fs_base = FsBase();
    std::memcpy(slot.regs, &r, sizeof r);

    // The floating-point pointer may be null; fpValid then tells the reader to ignore fpregs.
    slot.fpValid = 0;
    if (context->uc_mcontext.fpregs != nullptr) {
        std::memcpy(slot.fpregs, context->uc_mcontext.fpregs, sizeof slot.fpregs);
        slot.fpValid = 1;
    }
    // The C library's sigset_t is larger than the kernel's mask, so only its first 8 bytes,
    // signals 1 to 64, are kept.
    std::memcpy(&slot.sigmask, &context->uc_sigmask, sizeof slot.sigmask);
}

void InstallFreezeHandler()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = FreezeHandler;
    // SA_RESTART lets many interrupted system calls resume after the freeze, and SA_ONSTACK uses a
    // thread's alternate stack where one is set.
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(FreezeSignal(), &action, nullptr);
}

int FreezeOtherThreads(ThreadRegs* slots, int first, int capacity, char* scratch, size_t scratchSize, long timeoutMs)
{
    const pid_t pid = ::getpid();
    const pid_t self = CurrentThreadId();
    int end = first;

    int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return first;
    for (;;) {
        long n = ::syscall(SYS_getdents64, dir, scratch, scratchSize);
        if (n <= 0)
            break;
        for (long pos = 0; pos < n;) {
            // linux_dirent64: ino (8), off (8), reclen (2), type (1), name
            unsigned short reclen;
            // The length sits at offset 16 (8 + 8) and the name at 19 (16 + 2 + 1). memcpy avoids
            // reading through a cast pointer into the char buffer.
            std::memcpy(&reclen, scratch + pos + 16, sizeof reclen);
            const char* name = scratch + pos + 19;
            pos += reclen;
            long tid = 0;
            bool numeric = name[0] != '\0';
            for (const char* c = name; *c != '\0'; ++c) {
                if (*c < '0' || *c > '9') {
                    numeric = false;
                    break;
                }
                tid = tid * 10 + (*c - '0');
            }
            // This drops "." and "..", the calling thread, which would otherwise wait for itself,
            // and threads beyond capacity, which get no signal either.
            if (!numeric || tid == self || end >= capacity)
                continue;
            slots[end].tid = static_cast<pid_t>(tid);
            slots[end].fpValid = 0;
            __atomic_store_n(&slots[end].state, kSlotRequested, __ATOMIC_RELAXED);
            ++end;
        }
    }
    ::close(dir);

    __atomic_store_n(&g_slots, slots, __ATOMIC_RELEASE);
    __atomic_store_n(&g_slotEnd, end, __ATOMIC_RELEASE);
    // Set last: a handler that sees 1 here also sees the slots and their end stored before it.
    // From the first signal on, a stopped thread may hold the heap lock, so nothing below
    // allocates.
    __atomic_store_n(&g_frozen, 1, __ATOMIC_RELEASE);
    for (int i = first; i < end; ++i) {
        if (::syscall(SYS_tgkill, pid, slots[i].tid, FreezeSignal()) != 0)
            __atomic_store_n(&slots[i].state, kSlotFree, __ATOMIC_RELEASE); // already gone
    }

    const long long deadline = MonotonicMillis() + timeoutMs;
    for (;;) {
        bool waiting = false;
        // Slots freed by a failed tgkill no longer count as requested, so threads that have exited
        // do not use up the timeout.
        for (int i = first; i < end; ++i)
            waiting = waiting || __atomic_load_n(&slots[i].state, __ATOMIC_ACQUIRE) == kSlotRequested;
        if (!waiting || MonotonicMillis() >= deadline)
            break;
        SleepMillis(1);
    }

    // Close the slots of silent threads, so a late answer cannot write into a
    // slot that is being packed; one already writing finishes in microseconds.
    int packed = first;
    for (int i = first; i < end; ++i) {
        int expected = kSlotRequested;
        if (__atomic_compare_exchange_n(&slots[i].state, &expected, kSlotAbandoned, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE))
            continue;
        for (int spins = 0; __atomic_load_n(&slots[i].state, __ATOMIC_ACQUIRE) == kSlotWriting && spins < 100; ++spins)
            SleepMillis(1);
        if (__atomic_load_n(&slots[i].state, __ATOMIC_ACQUIRE) != kSlotCaptured)
            continue;
        // With first 1 and slots 1 and 3 captured but 2 abandoned, slot 3 moves to 2 and the
        // result is 3. Moving is possible because a captured thread no longer touches its slot.
        if (packed != i)
            std::memcpy(static_cast<void*>(&slots[packed]), &slots[i], sizeof slots[i]);
        ++packed;
    }
    return packed;
}

void ReleaseThreads()
{
    // Waiting handlers poll this flag about every millisecond, so no wake-up call is needed.
    __atomic_store_n(&g_frozen, 0, __ATOMIC_RELEASE);
}

} // namespace crash
