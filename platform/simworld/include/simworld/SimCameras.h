#pragma once
// The pan-tilt-zoom cameras behind the simulated channels: one per channel of
// a decoder (keyed by its number) and per channel of a platform (keyed by its
// code). A command moves the axes it names at its speed, in simulated time,
// until a stop for those axes; positions stop at their limits (pan wraps).

#include <simworld/SimWorldExport.h>

#include <string>

namespace velmora {
namespace sim {

enum SimPtzAxis {
    kPtzPan,
    kPtzTilt,
    kPtzZoom,
    kPtzFocus,
    kPtzIris,
    kPtzAxes
};

// Per speed unit and simulated second: degrees for pan and tilt, zoom factor,
// focus and iris steps (both 0..100).
constexpr double kPtzRates[kPtzAxes] = {4.0, 4.0, 0.5, 2.0, 2.0};
constexpr int kPtzMinSpeed = 1;
constexpr int kPtzMaxSpeed = 8;

struct SIMWORLD_API SimCamera {
    // pan 0..360 (wraps), tilt -90..90 (up is positive), zoom 1..30,
    // focus and iris 0..100.
    double position[kPtzAxes] = {0.0, 0.0, 1.0, 50.0, 50.0};
    // Signed units per simulated second; 0 = still.
    double velocity[kPtzAxes] = {0, 0, 0, 0, 0};

    bool moving() const
    {
        for (double v : velocity)
            if (v != 0)
                return true;
        return false;
    }
};

// What one command does: each axis it names moves in its direction (-1 or
// +1) at its speed, or stops when stop is set. Axes it does not name keep
// going.
struct SimPtzMove {
    int direction[kPtzAxes] = {0, 0, 0, 0, 0};                                                    // 0 = axis not named
    int speed[kPtzAxes] = {kPtzMinSpeed, kPtzMinSpeed, kPtzMinSpeed, kPtzMinSpeed, kPtzMinSpeed}; // clamped to 1..8
    bool stop = false;

    void name(int axis, int dir, int axisSpeed)
    {
        direction[axis] = dir;
        speed[axis] = axisSpeed;
    }
};

class SIMWORLD_API SimCameras {
public:
    static SimCameras& instance();

    void command(const std::string& deviceId, const std::string& channelKey, const SimPtzMove& move);
    SimCamera camera(const std::string& deviceId, const std::string& channelKey);
    void clear();

private:
    SimCameras();
    ~SimCameras();
    struct Impl;
    Impl* d;
};

} // namespace sim
} // namespace velmora
