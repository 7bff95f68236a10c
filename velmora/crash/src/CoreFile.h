#pragma once

// Writes the process as an ELF core file: the thread registers, process
// information, auxiliary vector and mapped-file table as notes, and the
// readable memory as PT_LOAD segments. Signal-safe; all working memory comes
// from a DumpReserve made at install time.

#include "ProcMaps.h"
#include "ThreadFreezer.h"

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace crash {

struct Segment {
    uint64_t vaddr;
    uint64_t memsz;
    uint64_t filesz; // 0: left out of the file (unreadable, untouched or device memory)
    uint64_t offset;
    uint32_t flags;
};

struct DumpReserve {
    static constexpr size_t kScratch = 64 * 1024;
    static constexpr size_t kMaxMaps = 8192;
    static constexpr size_t kPathPool = 512 * 1024;
    static constexpr size_t kMaxSegments = 16384;
    static constexpr int kMaxThreads = 512;
    static constexpr size_t kNoteBytes = 1536 * 1024;
    static constexpr size_t kAuxv = 8192;

    long pageSize;
    char scratch[kScratch];
    uint64_t pagemap[kScratch / 8];
    MapEntry maps[kMaxMaps];
    char pathPool[kPathPool];
    Segment segments[kMaxSegments];
    ThreadRegs threads[kMaxThreads];
    unsigned char notes[kNoteBytes];
    unsigned char auxv[kAuxv];
};

struct CoreRequest {
    int signo;             // 0 for a dump of a running process
    const siginfo_t* info; // may be null
    int threadCount;       // threads[0] of the reserve is the one the dump is about
};

// Mappings up to this size are copied whole; larger ones only where pages are
// present (touched) in memory, and the largest (sanitizer shadows, huge
// reservations) not at all.
constexpr uint64_t kCopyWholeUpTo = 1ULL << 20;
constexpr uint64_t kNeverCopyAbove = 64ULL << 30;

// Which memory of a mapping is copied into the dump.
enum class CopyRule {
    Whole,
    TouchedPages,
    None
};
CopyRule RuleFor(const MapEntry& entry, const char* path);

bool WriteCoreFile(int fd, const CoreRequest& request, DumpReserve& reserve);

} // namespace crash
