// The simulated pan-tilt-zoom cameras: a camera brought back near home is at
// home (its streams send the clip again), one stopped clearly away is not.
#include <simworld/SimCameras.h>
#include <simworld/World.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using velmora::sim::kPtzMaxSpeed;
using velmora::sim::kPtzPan;
using velmora::sim::kPtzTilt;
using velmora::sim::kPtzZoom;
using velmora::sim::SimCamera;
using velmora::sim::SimCameras;
using velmora::sim::SimPtzMove;

const char kDevice[] = "cam-test";
const char kChannel[] = "1";

bool AtHome(const SimCamera& c)
{
    return c.position[kPtzPan] == 0.0 && c.position[kPtzTilt] == 0.0 && c.position[kPtzZoom] == 1.0;
}

void Move(int axis, int direction, int speed)
{
    SimPtzMove move;
    move.name(axis, direction, speed);
    SimCameras::instance().command(kDevice, kChannel, move);
}

void Stop(int axis)
{
    SimPtzMove move;
    move.name(axis, 1, 1);
    move.stop = true;
    SimCameras::instance().command(kDevice, kChannel, move);
}

struct SimCameraTest : ::testing::TestWithParam<int> {
    void SetUp() override { SimCameras::instance().clear(); }
    void TearDown() override
    {
        velmora::sim::World::instance().setTimeScale(m_scale);
        SimCameras::instance().clear();
    }
    const double m_scale = velmora::sim::World::instance().timeScale();
};

// A move stopped at once (a few microseconds of travel) or a move there and
// back both end a hair off home; the camera ends at home, pan wrapping at 0.
TEST_P(SimCameraTest, AStopNextToHomeIsHome)
{
    const int axis = GetParam();
    // A real second is a simulated millisecond: however late the stop comes on
    // a loaded machine, the camera has moved a hair.
    velmora::sim::World::instance().setTimeScale(1000.0);
    for (int direction : {+1, -1}) {
        Move(axis, direction, 1);
        Stop(axis);
        const SimCamera c = SimCameras::instance().camera(kDevice, kChannel);
        EXPECT_TRUE(AtHome(c)) << "axis " << axis << " direction " << direction << " at "
                               << c.position[axis];
    }
}

TEST_P(SimCameraTest, AStopAwayFromHomeStaysThere)
{
    const int axis = GetParam();
    Move(axis, +1, kPtzMaxSpeed);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // at least 0.08 units at the slowest axis
    Stop(axis);
    const SimCamera c = SimCameras::instance().camera(kDevice, kChannel);
    EXPECT_FALSE(AtHome(c)) << "axis " << axis;
    EXPECT_FALSE(c.moving());
}

INSTANTIATE_TEST_SUITE_P(Axes, SimCameraTest, ::testing::Values(kPtzPan, kPtzTilt, kPtzZoom));

} // namespace
