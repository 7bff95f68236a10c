#pragma once
// The start shared by the command-line tools that run on the simulated world:
//     tool [world.json] [timeout-ms]
// A world file given here replaces VELMORA_SIM_WORLD; the world is loaded
// and its source printed as "world: <file>".

#include <simworld/SimControl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora {
namespace sim {

// -1 when the tool goes on (timeoutMs set), else the exit code: 0 after the
// usage line, 2 when the world cannot be read.
inline int StartToolOnWorld(const char* tool, int argc, char** argv, int defaultTimeoutMs, int* timeoutMs)
{
    if (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::printf("usage: %s [world.json] [timeout-ms]\n", tool);
        return 0;
    }
    if (argc > 1)
        setenv("VELMORA_SIM_WORLD", argv[1], 1);
    *timeoutMs = argc > 2 ? std::max(100, std::atoi(argv[2])) : defaultTimeoutMs;
    const std::string worldError = SimControl::startupError();
    if (!worldError.empty()) {
        std::fprintf(stderr, "%s: %s\n", tool, worldError.c_str());
        return 2;
    }
    std::printf("world: %s\n", SimControl::worldSource().c_str());
    return -1;
}

} // namespace sim
} // namespace velmora
