#pragma once

// The TV-wall page's canvas playing a 4x4 screen, for the live video
// benchmark: (e) back display on to each window's first decoded picture
// against the same 16 streams opened into plain native windows, and frames
// dropped while all 16 play; (f) one window drag step while they play
// against video off.

#include <functional>
#include <string>
#include <vector>

#include <cstdint>

namespace WallCanvasBench {

// The wall the runs need on the benchmark's decoder: one screen of 16
// windows in a 4x4 grid, window i showing channel i.
std::string WallJson(const char* address, int port, const char* user, const char* password);

struct Figures {
    bool ran = false;
    std::string error;
    double oursMedianMs = 0;  // back display on to the median window's first picture
    double oursSlowestMs = 0; // ... to the last window's
    // The first press alone: it also turns the page's widgets into native
    // windows once (the hosts' siblings and ancestors), as it does for an
    // operator's first press; counted in the medians as one round of many.
    double firstPressMedianMs = 0;
    double firstPressSlowestMs = 0;
    double pressMs = 0;       // median time until the press returned, every stream asked for
    double plainMedianMs = 0; // 16 OpenPlayVideo into plain native windows
    double plainSlowestMs = 0;
    long long dropped = -1; // frames dropped while all 16 played for the run's seconds
    long long decoded = 0;
    double dragPlayingMs = 0; // median drag step, all 16 playing
    double dragPlayingSlowestMs = 0;
    double dragStillMs = 0; // median drag step, video off
    double dragStillSlowestMs = 0;
};

struct PortStat {
    int port = 0;
    long long decoded = 0;
    long long lost = 0; // refused, dropped and damaged
};

struct Hooks {
    // The vqplay ports in use; called from a watching thread as well.
    std::function<std::vector<PortStat>()> portStats;
    // A plain shown native window of that size at that place.
    std::function<uint32_t(int x, int y, int w, int h)> plainWindow;
    std::function<void(uint32_t)> destroyWindow;
};

// Runs (e) and (f) in a QApplication of its own, through the real loader and
// the page's module object; the decoder must be in the loaded world with
// WallJson's wall. rounds: interleaved rounds of (e); seconds: the dropped-
// frame run.
Figures Run(int& argc, char** argv, const char* address, int port, const char* user, const char* password, int rounds,
            int seconds, const Hooks& hooks);

} // namespace WallCanvasBench
