/*
 * Parses the process's memory map text into a caller-supplied entry array and path pool. ReadMaps
 * reads blocks into the scratch buffer, cuts them into lines and carries an unfinished line over
 * to the next read. ParseMapsLine decodes a line in place, and ReadMaps then copies its path to
 * the pool, because the next read overwrites the buffer.
 */
#include "ProcMaps.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace crash {

namespace {

// Leaves p on the first character that is not a hex digit, and fails if there was no digit at all.
bool ParseHex(const char*& p, const char* end, uint64_t& value)
{
    const char* start = p;
    value = 0;
    while (p < end) {
        char c = *p;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
        ++p;
    }
    return p != start;
}

void SkipSpaces(const char*& p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
}

bool SkipField(const char*& p, const char* end)
{
    const char* start = p;
    while (p < end && *p != ' ' && *p != '\t')
        ++p;
    return p != start;
}

} // namespace

bool ParseMapsLine(const char* line, size_t len, MapEntry& entry, const char*& path, size_t& pathLen)
{
    const char* p = line;
    const char* end = line + len;
    entry = MapEntry{};
    uint64_t start = 0, stop = 0, offset = 0;
    // The bounds test must come before *p++, as the line has no terminator to stop at. Empty and
    // reversed ranges are rejected.
    if (!ParseHex(p, end, start) || p >= end || *p++ != '-' || !ParseHex(p, end, stop) || stop <= start)
        return false;
    SkipSpaces(p, end);
    if (end - p < 4)
        return false;
    uint8_t perms = 0;
    if (p[0] == 'r')
        perms |= kMapRead;
    if (p[1] == 'w')
        perms |= kMapWrite;
    if (p[2] == 'x')
        perms |= kMapExec;
    if (p[3] == 's')
        perms |= kMapShared;
    p += 4;
    SkipSpaces(p, end);
    if (!ParseHex(p, end, offset))
        return false;
    SkipSpaces(p, end);
    if (!SkipField(p, end)) // device
        return false;
    SkipSpaces(p, end);
    if (!SkipField(p, end)) // inode
        return false;
    SkipSpaces(p, end);
    entry.start = start;
    entry.end = stop;
    entry.offset = offset;
    entry.perms = perms;
    // The path is the whole rest of the line, so spaces inside it survive. "1000-3000 r-xp 200
    // 08:01 42 /bin/app" gives perms 5, offset 0x200 and a path length of 8. The path points into
    // the line and has no NUL; pathPos and pathLen stay 0 for the caller to fill.
    path = p;
    pathLen = static_cast<size_t>(end - p);
    return true;
}

bool ReadMaps(MapList& list, char* scratch, size_t scratchSize)
{
    // The caller sets the arrays and their capacities beforehand; the counters restart here. If a
    // later read fails, the entries stored so far remain although the result is false.
    list.count = 0;
    list.poolUsed = 0;
    list.truncated = false;
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;

    size_t filled = 0;
    bool skippingLongLine = false;
    for (;;) {
        ssize_t n = ::read(fd, scratch + filled, scratchSize - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        filled += static_cast<size_t>(n);
        const bool atEnd = (n == 0);

        size_t lineStart = 0;
        for (size_t i = 0; i < filled; ++i) {
            if (scratch[i] != '\n')
                continue;
            if (skippingLongLine) {
                skippingLongLine = false;
            } else {
                MapEntry entry;
                const char* path = nullptr;
                size_t pathLen = 0;
                if (ParseMapsLine(scratch + lineStart, i - lineStart, entry, path, pathLen)) {
                    if (list.count == list.capacity) {
                        list.truncated = true;
                    } else {
                        // The length must fit the 16-bit pathLen, and the extra byte is for the
                        // NUL.
                        if (pathLen > 0xFFFF || list.poolUsed + pathLen + 1 > list.poolCapacity)
                            pathLen = 0; // no room for the name: keep the memory, drop the name
                        if (pathLen > 0) {
                            for (size_t k = 0; k < pathLen; ++k)
                                list.pathPool[list.poolUsed + k] = path[k];
                            list.pathPool[list.poolUsed + pathLen] = '\0';
                            entry.pathPos = static_cast<uint32_t>(list.poolUsed);
                            entry.pathLen = static_cast<uint16_t>(pathLen);
                            list.poolUsed += pathLen + 1;
                        }
                        list.entries[list.count++] = entry;
                    }
                }
            }
            lineStart = i + 1;
        }
        // Keep the unfinished line for the next read.
        size_t rest = filled - lineStart;
        // The two ranges may overlap, and copying upward is right because the source lies ahead.
        // If the last line starts at 65500 of 65536 bytes, 36 bytes move to the front and the next
        // read appends after them.
        for (size_t k = 0; k < rest; ++k)
            scratch[k] = scratch[lineStart + k];
        filled = rest;
        // A full buffer without a line feed would leave the next read no room, so it is dropped
        // and input is ignored up to the next line feed.
        if (filled == scratchSize) {
            filled = 0;
            skippingLongLine = true;
        }
        if (atEnd)
            break;
    }
    ::close(fd);
    return true;
}

} // namespace crash
