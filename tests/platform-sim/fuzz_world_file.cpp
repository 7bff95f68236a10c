// Any bytes as a world file, and as the wall configuration texts a client
// writes to the first decoder it makes. A NUL byte ends the world file; what
// follows it is the configuration text. Every input must end in a clear
// answer: no crash, no hang, no unbounded allocation.

#include "WallConfigText.h"

#include <simworld/WallConfigText.h>
#include <simworld/WorldLoader.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace velmora::sim;

void WriteConfigTexts(const SimDecoder& parsed, const std::string& text)
{
    for (const char* name : {wallkeys::kCollectionMap, wallkeys::kCollectionTour, wallkeys::kMonitorWall})
        for (int channel : {-1, 0, 1}) {
            SimDecoder decoder = parsed;
            if (writeWallConfig(decoder, name, channel, text) != SimStatus::Ok)
                continue;
            // What was taken reads back as a text the decoder takes again
            // unchanged.
            std::string back, again;
            if (readWallConfig(decoder, name, -1, &back) != SimStatus::Ok)
                __builtin_trap();
            if (writeWallConfig(decoder, name, -1, back) != SimStatus::Ok ||
                readWallConfig(decoder, name, -1, &again) != SimStatus::Ok || again != back)
                __builtin_trap();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* end = std::memchr(bytes, 0, size);
    const std::size_t worldSize = end ? static_cast<const char*>(end) - bytes : size;

    SimWorldData world;
    QString error;
    const bool parsed = parseWorld(QByteArray(bytes, static_cast<int>(worldSize)), "fuzz.json", &world, &error);
    // A refused file always says why.
    if (!parsed && error.isEmpty())
        __builtin_trap();
    if (!parsed || !end || world.decoders.empty())
        return 0;
    WriteConfigTexts(world.decoders.front(), std::string(bytes + worldSize + 1, size - worldSize - 1));
    return 0;
}
