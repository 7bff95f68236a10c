#pragma once

// Reads /proc/self/maps into fixed arrays, without allocating.

#include <cstddef>
#include <cstdint>

namespace crash {

enum MapPerm : uint8_t {
    kMapRead = 1,
    kMapWrite = 2,
    kMapExec = 4,
    kMapShared = 8
};

struct MapEntry {
    uint64_t start;
    uint64_t end;
    uint64_t offset;  // file offset in bytes
    uint32_t pathPos; // into the path pool
    uint16_t pathLen; // 0 for anonymous memory
    uint8_t perms;
};

struct MapList {
    MapEntry* entries;
    size_t capacity;
    size_t count;
    char* pathPool;
    size_t poolCapacity;
    size_t poolUsed;
    bool truncated; // more mappings than room: the rest is left out
};

// One line without its line feed. Returns false for a line that is not a mapping.
bool ParseMapsLine(const char* line, size_t len, MapEntry& entry, const char*& path, size_t& pathLen);

// Reads the whole table using `scratch` as the read buffer (a line longer than
// the buffer is skipped). Paths are stored NUL-terminated in the pool.
bool ReadMaps(MapList& list, char* scratch, size_t scratchSize);

inline const char* MapPath(const MapList& list, const MapEntry& e)
{
    return e.pathLen != 0 ? list.pathPool + e.pathPos : "";
}

} // namespace crash
