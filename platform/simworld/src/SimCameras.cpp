#include <simworld/SimCameras.h>

#include <simworld/World.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace velmora {
namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLow[kPtzAxes] = {0.0, -90.0, 1.0, 0.0, 0.0};
constexpr double kHigh[kPtzAxes] = {360.0, 90.0, 30.0, 100.0, 100.0};

struct Entry {
    SimCamera camera;
    Clock::time_point since = Clock::now(); // positions are current as of this moment
};

// Moves the camera on to now, in simulated seconds.
void advance(Entry* e, Clock::time_point now)
{
    const double realSeconds = std::chrono::duration<double>(now - e->since).count();
    const double simSeconds = realSeconds / World::instance().timeScale();
    e->since = now;
    for (int axis = 0; axis < kPtzAxes; ++axis) {
        double& p = e->camera.position[axis];
        double& v = e->camera.velocity[axis];
        if (v == 0)
            continue;
        p += v * simSeconds;
        if (axis == kPtzPan) {
            p = std::fmod(p, 360.0);
            if (p < 0)
                p += 360.0;
        } else if (p < kLow[axis] || p > kHigh[axis]) {
            p = std::clamp(p, kLow[axis], kHigh[axis]);
            v = 0; // reached its end stop
        }
    }
}

// An axis that stops this close to its home value is at home: moves there and
// back for the same time end a clock tick or two off (359.98 degrees), and a
// camera away from home draws every picture of its streams itself. A pan or
// tilt of 0.05 degrees is under a pixel of a 1280-wide picture.
constexpr double kHome[kPtzAxes] = {0.0, 0.0, 1.0, 0.0, 0.0};
constexpr double kHomeTolerance[kPtzAxes] = {0.05, 0.05, 0.005, 0.0, 0.0};

void snapHome(SimCamera* camera, int axis)
{
    double& p = camera->position[axis];
    double off = std::fabs(p - kHome[axis]);
    if (axis == kPtzPan)
        off = std::min(off, 360.0 - off);
    if (off <= kHomeTolerance[axis])
        p = kHome[axis];
}

} // namespace

struct SimCameras::Impl {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Entry> cameras;
};

SimCameras& SimCameras::instance()
{
    static SimCameras cameras;
    return cameras;
}

SimCameras::SimCameras() : d(new Impl) {}

SimCameras::~SimCameras()
{
    delete d;
}

void SimCameras::command(const std::string& deviceId, const std::string& channelKey, const SimPtzMove& move)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Entry& e = d->cameras[{deviceId, channelKey}];
    advance(&e, Clock::now());
    for (int axis = 0; axis < kPtzAxes; ++axis) {
        if (move.direction[axis] == 0)
            continue;
        const int speed = std::clamp(move.speed[axis], kPtzMinSpeed, kPtzMaxSpeed);
        e.camera.velocity[axis] = move.stop ? 0.0 : move.direction[axis] * kPtzRates[axis] * speed;
        if (e.camera.velocity[axis] == 0.0)
            snapHome(&e.camera, axis);
    }
}

SimCamera SimCameras::camera(const std::string& deviceId, const std::string& channelKey)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->cameras.find({deviceId, channelKey});
    if (it == d->cameras.end())
        return SimCamera();
    advance(&it->second, Clock::now());
    return it->second.camera;
}

void SimCameras::clear()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->cameras.clear();
}

} // namespace sim
} // namespace velmora
