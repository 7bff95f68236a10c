#pragma once

// The platform SDK's wall records as the video-platform back ends build and
// keep them. Every array a record points to belongs to one CZekArena, so a
// list built or copied here, whole or stopped half way by a failed
// allocation, is released at once with its arena.

#include "ZekWallKey.h"

#include <services/tvwall/TVWallRecords.h>
#include <zeksdk/ZekSdk.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Panolink {

// How many of each nested array a platform task may bring; beyond, the rest
// is left out (the fixed lists of the platform hold 128).
const int kZekMaxListEntries = 128;
const int kZekMaxWindows = 1024;
const int kZekMaxSources = 256;
const int kZekMaxExtras = 1024;
const int kZekMaxTasks = 1024;
const int kZekMaxProjects = 64;
const int kZekMaxSteps = 4096;

// The platform SDK's handle of a platform device: its device id.
inline int zekHandle(long deviceId)
{
    return static_cast<int>(deviceId);
}

// A text field of a platform record, which the platform may fill to the end.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

class CZekArena {
public:
    CZekArena() = default;
    CZekArena(const CZekArena&) = delete;
    CZekArena& operator=(const CZekArena&) = delete;

    // count zero-filled records owned by the arena; null for a count of 0,
    // and null with the failure text on the console when there is no memory.
    template <typename T>
    T* Array(int count, const char* failure)
    {
        if (count <= 0)
            return nullptr;
        T* p = new (std::nothrow) T[static_cast<std::size_t>(count)]();
        if (!p) {
            ReportFailure(failure);
            return nullptr;
        }
        Block block(p, [](void* q) { delete[] static_cast<T*>(q); });
        m_blocks.push_back(std::move(block));
        return p;
    }

private:
    typedef std::unique_ptr<void, void (*)(void*)> Block;
    static void ReportFailure(const char* failure);
    std::vector<Block> m_blocks;
};

// A heap record filled by the SDK, zeroed; null when there is no memory.
template <typename T>
std::unique_ptr<T> NewZeroed()
{
    return std::unique_ptr<T>(new (std::nothrow) T());
}

// The data of one task or project-file read, filled by OnZekData during the
// call and owned by its arena.
struct CZekReceived {
    explicit CZekReceived(int expectedType) : type(expectedType) {}
    const int type; // ZEKSDK_DATA_TASK or ZEKSDK_DATA_MAP_LIST
    ZEKSDK_TVWALL_MAP_ITEM task{};
    ZEKSDK_TVWALL_MAP_LIST list{};
    CZekArena arena;
};

// The completion callback of the task and project-file reads: copies the
// data into the CZekReceived given as user. Null data or user, a length
// shorter than the record, or a type the receiver does not wait for are
// ignored.
void OnZekData(int type, void* data, int length, void* user);

// Deep copies into dst, arrays from the arena: 0, or -1 when the screen
// array or the opaque array cannot be had. Counts are kept within bounds.
int copyTask(ZEKSDK_TVWALL_MAP_ITEM* dst, const ZEKSDK_TVWALL_MAP_ITEM& src, CZekArena& arena);
int copyTaskMapList(ZEKSDK_TVWALL_MAP_LIST* dst, const ZEKSDK_TVWALL_MAP_LIST& src, CZekArena& arena);

// The counted parts of a platform record, within bounds.
int screenCount(const ZEKSDK_TVWALL_MAP_ITEM& task);
int windowCount(const ZEKSDK_TVWALL_SCREEN_INFO& screen);
int sourceCount(const ZEKSDK_TVWALL_WND_INFO& window);

// A platform source from the platform part of a window source, and back.
void fillVideoSource(ZEKSDK_TVWALL_VIDEO_SOURCE_INFO* record, const TourSource_t& source);
TourSource_t tourSourceOf(const ZEKSDK_TVWALL_VIDEO_SOURCE_INFO& record);

// A screen of a map item on the screen a key names, without windows.
void fillScreenRecord(ZEKSDK_TVWALL_SCREEN_INFO* record, const WallKey& key);
// A copy of a screen record that points to no windows.
ZEKSDK_TVWALL_SCREEN_INFO screenWithoutWindows(const ZEKSDK_TVWALL_SCREEN_INFO& screen);
// A window of a map item: id, z-order and place, without sources.
void fillWindowRecord(ZEKSDK_TVWALL_WND_INFO* record, const WindowInfo_t& window);

// An operation record on the screen a key names: code, screen code, output,
// valid 1, wall, wall extra and screen.
ZEKSDK_TVWALL_OPERATION screenOperation(int code, const WallKey& key);
// A map operation (code 0) of a wall, with a screen code.
ZEKSDK_TVWALL_OPERATION mapOperation(int tvWallId, const std::string& screenCode);

// Makes list one item of the wall with screens zero-filled screen records,
// arrays from the arena; the item (its name left to the caller), or null
// when there is no memory.
ZEKSDK_TVWALL_MAP_ITEM* singleItemList(ZEKSDK_TVWALL_MAP_LIST* list, CZekArena& arena, int tvWallId, int taskId,
                                       int screens);

} // namespace Panolink
