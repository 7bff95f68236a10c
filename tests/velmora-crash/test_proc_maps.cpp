/*
 * Checks how a process's memory map is read and how much of each mapping is copied. ParseMapsLine
 * handles single lines of text, ReadMaps fills a MapList from the running process, and RuleFor
 * picks a CopyRule from the permissions, size and path of an entry. The MapList works on storage
 * that the caller provides, so the tests choose its capacity and can make it overflow.
 */
#include "CoreFile.h"
#include "ProcMaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace crash;

namespace {

// One line of text and the fields expected from it. For an invalid line only the result is
// compared, so the remaining values are fillers.
struct LineCase {
    const char* line;
    bool valid;
    uint64_t start, end, offset;
    uint8_t perms;
    const char* path;
};

} // namespace

TEST(ProcMaps, ParsesLines)
{
    // A path runs to the end of the line, so the spaces in "My Documents" and the "(deleted)"
    // suffix belong to it, while the padding before it does not. A line may also end without a
    // path, which gives an empty one.
    const LineCase cases[] = {
        {"7f2a1c000000-7f2a1c021000 r-xp 00002000 fd:01 1234567                    /usr/lib/x86_64-linux-gnu/libc.so.6",
         true, 0x7f2a1c000000, 0x7f2a1c021000, 0x2000, kMapRead | kMapExec, "/usr/lib/x86_64-linux-gnu/libc.so.6"},
        {"55d0c8a00000-55d0c8a21000 rw-p 00000000 00:00 0 ", true, 0x55d0c8a00000, 0x55d0c8a21000, 0,
         kMapRead | kMapWrite, ""},
        {"7ffc9d9e0000-7ffc9da01000 rw-p 00000000 00:00 0                          [stack]", true, 0x7ffc9d9e0000,
         0x7ffc9da01000, 0, kMapRead | kMapWrite, "[stack]"},
        {"7f0000000000-7f0000001000 rw-s 00000000 00:05 98                         /SYSV00000000 (deleted)", true,
         0x7f0000000000, 0x7f0000001000, 0, kMapRead | kMapWrite | kMapShared, "/SYSV00000000 (deleted)"},
        {"7f0000000000-7f0000002000 ---p 00000000 00:00 0", true, 0x7f0000000000, 0x7f0000002000, 0, 0, ""},
        {"7f0000000000-7f0000001000 r--p 00000000 fd:01 42   /home/op/My Documents/lib x.so", true, 0x7f0000000000,
         0x7f0000001000, 0, kMapRead, "/home/op/My Documents/lib x.so"},
        {"", false, 0, 0, 0, 0, ""},
        {"garbage line", false, 0, 0, 0, 0, ""},
        {"7f0000001000-7f0000000000 r--p 00000000 fd:01 42", false, 0, 0, 0, 0, ""}, // end before start
        {"7f0000000000-7f0000001000 r--p", false, 0, 0, 0, 0, ""},                   // cut short
    };
    for (const LineCase& c : cases) {
        MapEntry e;
        const char* path = nullptr;
        size_t pathLen = 0;
        ASSERT_EQ(ParseMapsLine(c.line, std::strlen(c.line), e, path, pathLen), c.valid) << c.line;
        if (!c.valid)
            continue;
        EXPECT_EQ(e.start, c.start) << c.line;
        EXPECT_EQ(e.end, c.end) << c.line;
        EXPECT_EQ(e.offset, c.offset) << c.line;
        EXPECT_EQ(e.perms, c.perms) << c.line;
        // The path is compared by its length, since it may point into the line and need not end in
        // a zero.
        EXPECT_EQ(std::string(path, pathLen), c.path) << c.line;
    }
}

TEST(ProcMaps, ReadsOwnMappings)
{
    std::vector<MapEntry> entries(4096);
    std::vector<char> pool(256 * 1024);
    std::vector<char> scratch(512); // small on purpose: lines cross read boundaries
    // The list gets a table for entries and a pool for characters, each with its capacity and a
    // fill count that starts at 0. The vectors must outlive the list.
    MapList list{entries.data(), entries.size(), 0, pool.data(), pool.size(), 0, false};
    ASSERT_TRUE(ReadMaps(list, scratch.data(), scratch.size()));
    ASSERT_GT(list.count, 5u);
    EXPECT_FALSE(list.truncated);

    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    // An address in this program's code and one on its stack have known properties, so they show
    // that the entries describe the real process.
    const auto code = reinterpret_cast<uint64_t>(&ParseMapsLine);
    int local = 0;
    const auto stack = reinterpret_cast<uint64_t>(&local);
    bool codeFound = false, stackFound = false;
    for (size_t i = 0; i < list.count; ++i) {
        const MapEntry& e = list.entries[i];
        if (i > 0) {
            // Entries ascend and do not overlap. Equality is allowed because the end address is
            // exclusive and neighbours may touch.
            EXPECT_LE(list.entries[i - 1].end, e.start);
        }
        if (code >= e.start && code < e.end) {
            codeFound = true;
            EXPECT_TRUE(e.perms & kMapExec);
            EXPECT_STREQ(MapPath(list, e), exe);
        }
        if (stack >= e.start && stack < e.end) {
            stackFound = true;
            EXPECT_TRUE(e.perms & kMapWrite);
        }
    }
    // Without these flags the checks inside the loop could be skipped unnoticed.
    EXPECT_TRUE(codeFound);
    EXPECT_TRUE(stackFound);
}

TEST(ProcMaps, FullTableIsMarkedTruncated)
{
    std::vector<MapEntry> entries(3);
    std::vector<char> pool(64 * 1024);
    std::vector<char> scratch(4096);
    MapList list{entries.data(), entries.size(), 0, pool.data(), pool.size(), 0, false};
    ASSERT_TRUE(ReadMaps(list, scratch.data(), scratch.size()));
    // A full table is not a failure: ReadMaps still returns true, keeps the first three entries
    // and sets truncated.
    EXPECT_EQ(list.count, 3u);
    EXPECT_TRUE(list.truncated);
}

TEST(CopyRule, ChoosesWhatToCopy)
{
    const uint64_t MiB = 1ULL << 20, GiB = 1ULL << 30;
    // Permissions and path come into play as well as size: "[vvar]" is readable but not copied,
    // "[vdso]" is, and of two shared mappings of 4096 bytes only the one in /dev/shm is. For
    // private writable memory without a path the size decides: 64 KiB is copied whole, 8 MiB and
    // 64 GiB by touched pages, and 16384 GiB not at all.
    struct Case {
        uint8_t perms;
        uint64_t size;
        const char* path;
        CopyRule rule;
    } cases[] = {
        {kMapRead | kMapWrite, 64 * 1024, "", CopyRule::Whole},
        {kMapRead | kMapExec, MiB, "/usr/lib/libfoo.so", CopyRule::Whole},
        {0, 64 * 1024, "", CopyRule::None}, // guard page
        {kMapRead, 8192, "[vvar]", CopyRule::None},
        {kMapRead | kMapExec, 4096, "[vsyscall]", CopyRule::None},
        {kMapRead | kMapExec, 8192, "[vdso]", CopyRule::Whole},
        {kMapRead | kMapWrite | kMapShared, 4096, "/dev/dri/renderD128", CopyRule::None},
        {kMapRead | kMapWrite | kMapShared, 4096, "/dev/shm/velmora", CopyRule::Whole},
        {kMapRead | kMapWrite, 8 * MiB, "", CopyRule::TouchedPages}, // thread stack
        {kMapRead | kMapWrite, 64 * GiB, "", CopyRule::TouchedPages},
        {kMapRead | kMapWrite, 16384 * GiB, "", CopyRule::None}, // sanitizer shadow
    };
    for (const Case& c : cases) {
        MapEntry e{};
        e.start = 0x7f0000000000;
        // The start address is arbitrary; only the difference gives the size.
        e.end = e.start + c.size;
        e.perms = c.perms;
        EXPECT_EQ(RuleFor(e, c.path), c.rule) << c.path << " " << c.size;
    }
}
