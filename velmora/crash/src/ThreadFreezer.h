#pragma once

// Registers of the threads for the dump. The crashing thread takes its own from
// the signal's context; every other thread is sent a private real-time signal
// whose handler copies its context into a slot and then waits there, so the
// memory stays still while it is written.

#include <sys/procfs.h>
#include <sys/types.h>
#include <ucontext.h>

namespace crash {

struct ThreadRegs {
    pid_t tid;
    int state;                 // ThreadState, accessed atomically
    elf_gregset_t regs;        // kernel user_regs_struct order
    unsigned char fpregs[512]; // FXSAVE area
    int fpValid;
    unsigned long sigmask;
};

enum ThreadState : int {
    kSlotFree = 0,
    kSlotRequested = 1,
    kSlotWriting = 2,
    kSlotCaptured = 3,
    kSlotAbandoned = 4
};

// Fills slot registers from a signal or getcontext() context of the calling thread.
void RegsFromContext(const ucontext_t* context, ThreadRegs& slot);

// Installs the handler of the freeze signal (not signal-safe: install time).
void InstallFreezeHandler();

// Stops every other thread of the process and captures its registers into
// slots[first..capacity). `scratch` is used to list /proc/self/task. Threads
// that do not answer within timeoutMs are left out. Returns the index after the
// last captured slot (captured slots are packed).
int FreezeOtherThreads(ThreadRegs* slots, int first, int capacity, char* scratch, size_t scratchSize, long timeoutMs);

// Lets frozen threads go on (after a dump that does not end the process).
void ReleaseThreads();

} // namespace crash
