/*
 * Reads a decoder's wall configuration in two steps: the device's text into a reused buffer, then
 * that text into reused wall records. A step that fails sets its own outcome and returns at once,
 * so the walls hold a usable result only with kParsed.
 */
#include "MonitorWallConfig.h"

#include "NetRecords.h"
#include "ReusedRecords.h"

#include <foundation/Log.h>
#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>

#include <algorithm>

namespace Panolink {

namespace {
const int kTextBufferBytes = 1048576;
} // namespace

MonitorWallRead ReadMonitorWall(long deviceId, int waitMs, const char* operation)
{
    MonitorWallRead read;
    ReusedRecords<char> text(kTextBufferBytes);
    if (!text.ok()) {
        Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) char[JSON_BUFFER_LEN] failed\n");
        read.outcome = MonitorWallRead::kNoTextMemory;
        return read;
    }
    if (!VQNET_GetDevConfig(deviceId, VQ_CFG_MONITOR_WALL, -1, text.get(), kTextBufferBytes, nullptr, waitMs)) {
        read.outcome = MonitorWallRead::kReadFailed;
        return read;
    }
    text[text.size() - 1] = '\0'; // a device that fills the buffer still ends within it
    // Taken only once the text is in, so a decoder that does not answer costs no wall records.
    read.walls = NewMonitorWallRecords();
    if (!read.walls.ok()) {
        read.outcome = MonitorWallRead::kNoRecordMemory;
        return read;
    }
    // How many walls the parser filled. With 3, the loop below empties walls 3 to 15; a negative
    // count is taken as 0, because cast to size_t it would become huge and skip the loop.
    int parsed = 0;
    if (!VQNET_ParseDataEx(VQ_CFG_MONITOR_WALL, text.get(), read.walls.get(), static_cast<uint32_t>(read.walls.bytes()),
                           &parsed)) {
        Foundation::Log(Foundation::LogLevel::Info,
                        "[Debug][CTVWallNetSDK::%s] MonitorWall does not parse! \t DevID: %ld, errorCode: [%u].\n",
                        operation, deviceId, static_cast<unsigned>(VQNET_GetLastError()));
        read.walls.reset();
        read.outcome = MonitorWallRead::kBadText;
        return read;
    }
    // Walls an earlier read left behind the ones this text holds.
    for (std::size_t i = static_cast<std::size_t>(std::max(parsed, 0)); i < read.walls.size(); ++i)
        read.walls[i].nBlockCount = 0;
    read.outcome = MonitorWallRead::kParsed;
    return read;
}

} // namespace Panolink
