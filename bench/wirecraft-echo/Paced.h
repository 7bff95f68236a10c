#pragma once

// One client sending 64-byte pings at a fixed rate, spread over many
// connections to an echo server: the round trips it sees and the processor
// time the rest of the process (the server) spent meanwhile.

#include <chrono>
#include <vector>

namespace EchoBench {

struct PacedRun {
    std::vector<double> roundTripsUs; // one per answered ping
    double serverCpuSeconds = 0;      // the process's processor time less the client's
};

// Pings `rate` times a second, connection after connection, for `length`.
PacedRun RunPaced(unsigned short port, int connections, int rate, std::chrono::milliseconds length);

} // namespace EchoBench
