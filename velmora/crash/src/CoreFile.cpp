/*
 * Writes the state of the running process to an open descriptor as an ELF core file. WriteCoreFile
 * reads the memory map, cuts it into segments and builds the notes first, because the headers need
 * their number and sizes; then it writes headers, notes and memory in file order. The working
 * buffers come from the caller's DumpReserve, whose thread registers must be filled in beforehand.
 * Its scratch buffer serves the map reading, the process note and the program headers in turn, so
 * nothing may be kept there from one step to the next.
 */
#include "CoreFile.h"

#include "SignalSafe.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/procfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace crash {

namespace {

bool StartsWith(const char* text, const char* head)
{
    while (*head != '\0') {
        if (*text++ != *head++)
            return false;
    }
    return true;
}

// The loop stops at the first difference or at the end of a, so the last comparison holds only
// when both texts end together: "ab" against "abc" compares NUL with 'c' and fails.
bool Equals(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

uint32_t SegmentFlags(uint8_t perms)
{
    uint32_t flags = 0;
    if (perms & kMapRead)
        flags |= PF_R;
    if (perms & kMapWrite)
        flags |= PF_W;
    if (perms & kMapExec)
        flags |= PF_X;
    return flags;
}

// ---- notes -------------------------------------------------------------

struct NoteWriter {
    unsigned char* buf;
    size_t cap;
    size_t used;
    // Offset in buf where the description of the open note begins; EndNote measures the length
    // from it.
    size_t descStart;
    // Stays set once a piece did not fit; the content is then incomplete.
    bool overflow;
};

// Rounds up to a multiple of four: 5 becomes 8, 8 stays 8.
size_t Align4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// After the first piece that does not fit, later ones are dropped too, even small ones that would
// fit; otherwise they would land where the lost piece belongs.
void Put(NoteWriter& w, const void* data, size_t size)
{
    if (w.overflow || w.used + size > w.cap) {
        w.overflow = true;
        return;
    }
    std::memcpy(w.buf + w.used, data, size);
    w.used += size;
}

void PadTo4(NoteWriter& w)
{
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    Put(w, zeros, Align4(w.used) - w.used);
}

// Opens a note with a description length of 0, which EndNote replaces. The name counts 5 bytes
// with its NUL but takes 8 in the buffer, because the description must start on a multiple of
// four.
void BeginNote(NoteWriter& w, uint32_t type)
{
    Elf64_Nhdr header{5, 0, type}; // name "CORE" with its NUL
    Put(w, &header, sizeof header);
    Put(w, "CORE\0\0\0", 8);
    w.descStart = w.used;
}

void EndNote(NoteWriter& w)
{
    // After an overflow descStart may not stand behind a complete header, so nothing is patched.
    if (w.overflow)
        return;
    const uint32_t descsz = static_cast<uint32_t>(w.used - w.descStart);
    // Steps back from the description over the 8 name bytes and the note header to reach its
    // length field. The length is taken before the padding, which must not count as description.
    std::memcpy(w.buf + w.descStart - 8 - sizeof(Elf64_Nhdr) + offsetof(Elf64_Nhdr, n_descsz), &descsz, sizeof descsz);
    PadTo4(w);
}

void AddNote(NoteWriter& w, uint32_t type, const void* desc, size_t size)
{
    BeginNote(w, type);
    Put(w, desc, size);
    EndNote(w);
}

// A debugger takes each status note as the start of a new thread and gives it the register notes
// that follow, so this one must come before the thread's floating-point note. The signal fields
// come from the request and are the same for each thread.
void AddThreadStatus(NoteWriter& w, const CoreRequest& request, const ThreadRegs& thread)
{
    elf_prstatus status;
    std::memset(&status, 0, sizeof status);
    status.pr_info.si_signo = request.signo;
    status.pr_info.si_code = request.info != nullptr ? request.info->si_code : 0;
    status.pr_info.si_errno = request.info != nullptr ? request.info->si_errno : 0;
    status.pr_cursig = static_cast<short>(request.signo);
    status.pr_sighold = thread.sigmask;
    status.pr_pid = thread.tid;
    status.pr_ppid = ::getppid();
    status.pr_pgrp = ::getpgrp();
    status.pr_sid = ::getsid(0);
    std::memcpy(status.pr_reg, thread.regs, sizeof status.pr_reg);
    status.pr_fpvalid = thread.fpValid;
    AddNote(w, NT_PRSTATUS, &status, sizeof status);
}

void AddProcessInfo(NoteWriter& w, DumpReserve& r)
{
    elf_prpsinfo info;
    std::memset(&info, 0, sizeof info);
    info.pr_sname = 'R';
    info.pr_uid = ::getuid();
    info.pr_gid = ::getgid();
    info.pr_pid = ::getpid();
    info.pr_ppid = ::getppid();
    info.pr_pgrp = ::getpgrp();
    info.pr_sid = ::getsid(0);

    long n = ReadWhole("/proc/self/comm", r.scratch, sizeof info.pr_fname);
    // Stops one short of the field, so the zero from the memset ends the name; the line break the
    // kernel adds is left out.
    for (long i = 0; i < n && i < long(sizeof info.pr_fname) - 1 && r.scratch[i] != '\n'; ++i)
        info.pr_fname[i] = r.scratch[i];

    n = ReadWhole("/proc/self/cmdline", r.scratch, sizeof info.pr_psargs - 1);
    // The arguments are separated by NULs: the ones at the end are cut off and those between
    // become spaces, so "velmora\0-x\0" reads "velmora -x".
    while (n > 0 && r.scratch[n - 1] == '\0')
        --n;
    for (long i = 0; i < n; ++i)
        info.pr_psargs[i] = r.scratch[i] == '\0' ? ' ' : r.scratch[i];
    AddNote(w, NT_PRPSINFO, &info, sizeof info);
}

// The mapped files, so a debugger finds the program and its libraries.
void AddFileTable(NoteWriter& w, const MapList& maps, long pageSize)
{
    // The count stands ahead of the entries, so the mappings are counted first. The three loops
    // must use the same path test: the names follow all the ranges and are matched to them by
    // order alone.
    uint64_t count = 0;
    for (size_t i = 0; i < maps.count; ++i)
        count += MapPath(maps, maps.entries[i])[0] == '/' ? 1 : 0;
    BeginNote(w, NT_FILE);
    const uint64_t head[2] = {count, static_cast<uint64_t>(pageSize)};
    Put(w, head, sizeof head);
    for (size_t i = 0; i < maps.count; ++i) {
        const MapEntry& e = maps.entries[i];
        if (MapPath(maps, e)[0] != '/')
            continue;
        // The file offset is stored in pages: 8192 with pages of 4096 becomes 2.
        const uint64_t range[3] = {e.start, e.end, e.offset / static_cast<uint64_t>(pageSize)};
        Put(w, range, sizeof range);
    }
    for (size_t i = 0; i < maps.count; ++i) {
        const MapEntry& e = maps.entries[i];
        // The extra byte is the NUL that separates one name from the next.
        if (MapPath(maps, e)[0] == '/')
            Put(w, MapPath(maps, e), e.pathLen + 1u);
    }
    EndNote(w);
}

size_t BuildNotes(const CoreRequest& request, const MapList& maps, DumpReserve& r, int threadLimit, bool withFileTable,
                  bool& overflow)
{
    NoteWriter w{r.notes, DumpReserve::kNoteBytes, 0, 0, false};
    const int threads = request.threadCount < threadLimit ? request.threadCount : threadLimit;
    for (int t = 0; t < threads; ++t) {
        const ThreadRegs& thread = r.threads[t];
        AddThreadStatus(w, request, thread);
        // What belongs to the whole process goes in once, behind the status of the first thread,
        // which is also the one that remains when the limit is 1.
        if (t == 0) {
            AddProcessInfo(w, r);
            if (request.info != nullptr)
                AddNote(w, NT_SIGINFO, request.info, sizeof *request.info);
            long auxv = ReadWhole("/proc/self/auxv", reinterpret_cast<char*>(r.auxv), sizeof r.auxv);
            if (auxv > 0)
                AddNote(w, NT_AUXV, r.auxv, static_cast<size_t>(auxv));
            if (withFileTable)
                AddFileTable(w, maps, r.pageSize);
        }
        if (thread.fpValid)
            AddNote(w, NT_FPREGSET, thread.fpregs, sizeof thread.fpregs);
    }
    overflow = w.overflow;
    return w.used;
}

// Everything when it fits the reserve; else only the failing thread, and at
// last without the file table (the debugger then finds the libraries through
// the loader's list in memory).
size_t BuildNotes(const CoreRequest& request, const MapList& maps, DumpReserve& r)
{
    bool overflow = false;
    size_t size = BuildNotes(request, maps, r, request.threadCount, true, overflow);
    // Each attempt starts again at the beginning of r.notes, so nothing of the longer one is
    // counted in the size.
    if (overflow)
        size = BuildNotes(request, maps, r, 1, true, overflow);
    if (overflow)
        size = BuildNotes(request, maps, r, 1, false, overflow);
    return size;
}

// ---- segments ----------------------------------------------------------

struct SegmentList {
    Segment* items;
    size_t cap;
    size_t count;
};

bool AddSegment(SegmentList& list, uint64_t vaddr, uint64_t size, bool copy, uint32_t flags)
{
    if (list.count == list.cap)
        return false;
    // A range that is not copied keeps its memory size but gets a file size of 0: the core still
    // shows that it existed. The file offset stays 0 until WriteCoreFile lays out the file.
    list.items[list.count++] = Segment{vaddr, size, copy ? size : 0, 0, flags};
    return true;
}

// Splits a mapping into runs of granules that hold present (or swapped-out)
// pages and runs that were never touched.
bool AddTouchedRuns(SegmentList& list, int pagemapFd, const MapEntry& e, uint32_t flags, DumpReserve& r)
{
    const uint64_t page = static_cast<uint64_t>(r.pageSize);
    // One touched page makes its whole granule count as present. With pages of 4096 that copies up
    // to 64 KiB, but scattered pages then need far fewer segments.
    const uint64_t granulePages = 16;
    const size_t batchPages = sizeof r.pagemap / sizeof r.pagemap[0];

    // The run is kept outside the batch loop, so one that crosses from one batch into the next
    // stays a single segment.
    uint64_t runStart = e.start;
    bool runPresent = false;
    bool haveRun = false;
    for (uint64_t addr = e.start; addr < e.end;) {
        const uint64_t pages = (e.end - addr) / page < batchPages ? (e.end - addr) / page : batchPages;
        // The pagemap has one 8-byte entry per page: address 0x10000 with pages of 4096 is entry
        // 16, at byte 128.
        const off_t where = static_cast<off_t>(addr / page * 8);
        ssize_t got = -1;
        if (::lseek(pagemapFd, where, SEEK_SET) == where)
            got = ::read(pagemapFd, r.pagemap, pages * 8);
        const size_t known = got > 0 ? static_cast<size_t>(got) / 8 : 0;
        for (uint64_t first = 0; first < pages; first += granulePages) {
            bool present = false;
            // Bit 63 of an entry marks a page in memory, bit 62 one in swap; either is enough.
            for (uint64_t p = first; p < first + granulePages && p < pages; ++p) {
                // Unknown entries count as present: better a page too many than a lost one.
                present = present || p >= known || (r.pagemap[p] & (3ULL << 62)) != 0;
            }
            const uint64_t at = addr + first * page;
            if (!haveRun) {
                haveRun = true;
                runPresent = present;
                runStart = at;
            } else if (present != runPresent) {
                if (!AddSegment(list, runStart, at - runStart, runPresent, flags))
                    return false;
                runStart = at;
                runPresent = present;
            }
        }
        addr += pages * page;
    }
    // The loop closes a run only when the state changes, so the last one is added here and reaches
    // to the end of the mapping.
    return !haveRun || AddSegment(list, runStart, e.end - runStart, runPresent, flags);
}

size_t BuildSegments(const MapList& maps, DumpReserve& r)
{
    SegmentList list{r.segments, DumpReserve::kMaxSegments, 0};
    int pagemapFd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    for (size_t i = 0; i < maps.count; ++i) {
        const MapEntry& e = maps.entries[i];
        const uint64_t size = e.end - e.start;
        const uint32_t flags = SegmentFlags(e.perms);
        CopyRule rule = RuleFor(e, MapPath(maps, e));
        // Without the pagemap nobody can tell which pages were touched: up to 1 GiB is copied
        // whole, anything larger is only described.
        if (rule == CopyRule::TouchedPages && pagemapFd < 0)
            rule = size <= (1ULL << 30) ? CopyRule::Whole : CopyRule::None;
        // Keep room for one segment per remaining mapping.
        const size_t mapsLeft = maps.count - i;
        // Splitting needs 512 free entries beyond one for each mapping left, this one included:
        // with 300 left, 812 must be free. Below that, up to 256 MiB is copied whole and more is
        // only described.
        if (rule == CopyRule::TouchedPages && list.cap - list.count < mapsLeft + 512)
            rule = size <= (256ULL << 20) ? CopyRule::Whole : CopyRule::None;

        if (rule == CopyRule::TouchedPages) {
            const size_t mark = list.count;
            if (!AddTouchedRuns(list, pagemapFd, e, flags, r)) {
                // The list filled up midway: the runs added so far are taken back, or they would
                // overlap the single segment that now stands for the whole mapping.
                list.count = mark;
                AddSegment(list, e.start, size, false, flags);
            }
        } else {
            AddSegment(list, e.start, size, rule == CopyRule::Whole, flags);
        }
    }
    if (pagemapFd >= 0)
        ::close(pagemapFd);
    return list.count;
}

// ---- file --------------------------------------------------------------

bool CopyMemory(int fd, const Segment& s, long pageSize)
{
    // Goes to the offset the program header names; the gap up to it, if any, reads as zeros.
    if (::lseek(fd, static_cast<off_t>(s.offset), SEEK_SET) != static_cast<off_t>(s.offset))
        return false;
    uint64_t addr = s.vaddr;
    uint64_t left = s.filesz;
    const uint64_t page = static_cast<uint64_t>(pageSize);
    while (left > 0) {
        const size_t chunk = left < (1u << 20) ? static_cast<size_t>(left) : (1u << 20);
        // The system call itself, not the C library's write: a sanitizer's
        // wrapper would object to reading its own guard zones.
        const long n = ::syscall(SYS_write, fd, reinterpret_cast<const void*>(addr), chunk);
        // A write may take less than asked, for one when a later page of the chunk is unreadable.
        // The next round then starts where it stopped and meets that page with EFAULT.
        if (n > 0) {
            addr += static_cast<uint64_t>(n);
            left -= static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EFAULT) {
            // A page that cannot be read (e.g. past the end of a mapped file)
            // stays a hole, which reads back as zeros.
            uint64_t skip = page - addr % page;
            if (skip > left)
                skip = left;
            if (::lseek(fd, static_cast<off_t>(skip), SEEK_CUR) < 0)
                return false;
            addr += skip;
            left -= skip;
            continue;
        }
        return false; // disk full, file size limit, I/O error
    }
    return true;
}

} // namespace

// Decides by access, then by name, then by size. The names must be tested before the size, because
// a small mapping would otherwise be copied whole whatever it is.
CopyRule RuleFor(const MapEntry& e, const char* path)
{
    if ((e.perms & kMapRead) == 0)
        return CopyRule::None;
    // Kernel data pages that fault on reading, and device memory whose reading
    // may have side effects.
    if (Equals(path, "[vvar]") || Equals(path, "[vvar_vclock]") || Equals(path, "[vsyscall]"))
        return CopyRule::None;
    // Shared memory and /dev/zero mappings hold ordinary memory although their paths lie below
    // /dev, so they go on to the size test.
    if (StartsWith(path, "/dev/") && !StartsWith(path, "/dev/shm/") && !StartsWith(path, "/dev/zero"))
        return CopyRule::None;
    const uint64_t size = e.end - e.start;
    if (size <= kCopyWholeUpTo)
        return CopyRule::Whole;
    if (size > kNeverCopyAbove)
        return CopyRule::None;
    return CopyRule::TouchedPages;
}

bool WriteCoreFile(int fd, const CoreRequest& request, DumpReserve& r)
{
    MapList maps{r.maps, DumpReserve::kMaxMaps, 0, r.pathPool, DumpReserve::kPathPool, 0, false};
    // Without the memory map it gives up before a byte is written.
    if (!ReadMaps(maps, r.scratch, sizeof r.scratch))
        return false;
    const size_t segmentCount = BuildSegments(maps, r);
    const size_t notesSize = BuildNotes(request, maps, r);

    const uint64_t page = static_cast<uint64_t>(r.pageSize);
    // One header for the notes, then one for each segment.
    const size_t phnum = 1 + segmentCount;
    const uint64_t notesOffset = sizeof(Elf64_Ehdr) + phnum * sizeof(Elf64_Phdr);
    // The memory starts on the next page boundary. Three segments make four headers, so the notes
    // begin at 64 + 4 * 56 = 288; with 5000 bytes of notes they end at 5288, and the first segment
    // goes to 8192.
    uint64_t offset = (notesOffset + notesSize + page - 1) / page * page;
    for (size_t i = 0; i < segmentCount; ++i) {
        r.segments[i].offset = offset;
        // A segment without copied bytes does not move the offset. The others are whole pages
        // long, so each offset stays on a page boundary, as p_align promises.
        offset += r.segments[i].filesz;
    }
    const uint64_t fileSize = offset;

    Elf64_Ehdr header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_ident[EI_OSABI] = ELFOSABI_NONE;
    header.e_type = ET_CORE;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof(Elf64_Ehdr);
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_phentsize = sizeof(Elf64_Phdr);
    // This field has 16 bits, which limits how far DumpReserve::kMaxSegments can be raised.
    header.e_phnum = static_cast<Elf64_Half>(phnum);
    if (!WriteAll(fd, &header, sizeof header))
        return false;

    // Program headers in batches through the scratch buffer.
    Elf64_Phdr* batch = reinterpret_cast<Elf64_Phdr*>(r.scratch);
    const size_t batchCap = sizeof r.scratch / sizeof(Elf64_Phdr);
    size_t used = 0;
    std::memset(&batch[used], 0, sizeof batch[used]);
    batch[used].p_type = PT_NOTE;
    batch[used].p_offset = notesOffset;
    batch[used].p_filesz = notesSize;
    batch[used].p_align = 4;
    ++used;
    for (size_t i = 0; i < segmentCount; ++i) {
        const Segment& s = r.segments[i];
        Elf64_Phdr& ph = batch[used++];
        std::memset(&ph, 0, sizeof ph);
        ph.p_type = PT_LOAD;
        ph.p_flags = s.flags;
        ph.p_offset = s.offset;
        ph.p_vaddr = s.vaddr;
        ph.p_filesz = s.filesz;
        ph.p_memsz = s.memsz;
        ph.p_align = page;
        // Emptied as soon as it is full, so the next round finds a free entry.
        if (used == batchCap) {
            if (!WriteAll(fd, batch, used * sizeof *batch))
                return false;
            used = 0;
        }
    }
    if (used > 0 && !WriteAll(fd, batch, used * sizeof *batch))
        return false;
    // Lands at notesOffset without a seek, because exactly phnum program headers were written
    // behind the file header.
    if (!WriteAll(fd, r.notes, notesSize))
        return false;

    // The memory comes last: when copying fails, the result is false, but headers and notes are
    // already in the file.
    for (size_t i = 0; i < segmentCount; ++i) {
        if (r.segments[i].filesz > 0 && !CopyMemory(fd, r.segments[i], r.pageSize))
            return false;
    }
    // Holes at the end still belong to the file.
    return ::ftruncate(fd, static_cast<off_t>(fileSize)) == 0;
}

} // namespace crash
