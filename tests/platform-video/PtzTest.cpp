// PTZ commands and stops of both SDKs against the simulated cameras.
#include "VideoTestSupport.h"

#include <ostream>

#include <vqnetsdk/VqNetSdk.h>
#include <zeksdk/ZekSdk.h>

#include <cstring>

namespace {

using namespace videotest;
using velmora::sim::kPtzAxes;
using velmora::sim::SimCamera;

// Drives pan, tilt, zoom, focus and iris through one device call and two platform calls, then
// reads the simulated camera back to see what moved. A PtzCase row picks the call and gives the
// expected sign for each axis; send turns the row into a start or a stop, and camera reads back
// the same camera that send addressed. The table-driven test compares snapshots taken before,
// during and after a command. Two further tests cover axes that move together up to a limit, and
// the errors of refused commands. The time scale is simulator state outside the fixture, so it is
// set before a command is sent.
enum class Sdk {
    Device,
    PlatformDirect,
    PlatformLens
};

// One command: what is sent, and the sign each axis (pan, tilt, zoom,
// focus, iris) moves with.
struct PtzCase {
    const char* name;
    Sdk sdk;
    int code; // device command; platform direction 1..8; lens operation
    // Read for PlatformLens rows, where code names the lens part and this says which way it goes.
    // The other rows carry 0, as their code already holds the direction.
    int lensDirection;
    // Holds 1, -1 or 0 per axis, in the index order of SimCamera's position and velocity. Positive
    // is right, up, zoom in, focus near and iris open, so up-left is {-1, 1, 0, 0, 0}.
    int signs[kPtzAxes];
};

// GoogleTest finds this operator through the type's namespace and prints the row's name when a
// case fails, instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const PtzCase& c)
{
    return os << c.name;
}

class PtzTest : public LoggedIn {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it makes the logins, and the time scale chosen below
        // must be the last one set before the test body runs.
        LoggedIn::SetUp();
        // Simulated time runs at real speed: a command held for 20 ms turns
        // the camera a fraction of a degree, and a loaded machine holding it
        // for seconds stays far from a full turn.
        SimControl::setTimeScale(1.0);
    }

    // Gives back the SDK's own result, to be compared with ok(). A stop repeats the start's
    // command with the device's last argument at 1, or with nMove at 0 on the platform, so the
    // same row serves for both.
    int send(const PtzCase& c, bool stop, int speed = 4)
    {
        switch (c.sdk) {
        case Sdk::Device:
            return VQNET_PTZControl(m_login, 1, c.code, speed, speed, 0, stop ? 1 : 0);
        case Sdk::PlatformDirect: {
            // Zeroed first, so the fields not set below go out as 0.
            ZEKSDK_PTZ_DIRECT r{};
            std::strcpy(r.szCameraCode, "cam-a");
            r.nPanSpeed = r.nTiltSpeed = speed;
            r.nDirection = c.code;
            r.nMove = stop ? 0 : 1;
            int out = -1;
            return ZEKSDK_PtzOperateDirect(m_platform, &r, &out);
        }
        case Sdk::PlatformLens: {
            ZEKSDK_PTZ_CAMERA r{};
            std::strcpy(r.szCameraCode, "cam-a");
            r.nDirection = c.lensDirection;
            r.nMove = stop ? 0 : 1;
            r.nSpeed = speed;
            r.nOperation = c.code;
            return ZEKSDK_PtzOperateCamera(m_platform, &r, nullptr);
        }
        }
        // The three cases above all return, so this is reached only with a value outside the enum.
        return -1;
    }
    // Must name the cameras that send moves: channel 1 of the decoder or cam-a of the platform. If
    // one of the two changes alone, the test watches a camera that got no command.
    SimCamera camera(Sdk sdk) const
    {
        return sdk == Sdk::Device ? SimControl::decoderCamera("dec", 1) : SimControl::platformCamera("plat", "cam-a");
    }
    // The SDKs report success differently, 1 against ZEKSDK_OK; this lets one test body check
    // both.
    int ok(Sdk sdk) const { return sdk == Sdk::Device ? 1 : ZEKSDK_OK; }
};

// Signed change of an axis; pan wraps at 360.
double delta(int axis, double from, double to)
{
    // Takes the short way round for pan, so the sign tells the direction turned. Left from 0 to
    // 359.9 gives 359.9, which becomes -0.1; right from 359.9 to 0.1 gives -359.8, which becomes
    // 0.2. This holds as long as the camera turns less than half a circle between the two
    // readings.
    double d = to - from;
    if (axis == 0) {
        while (d > 180)
            d -= 360;
        while (d <= -180)
            d += 360;
    }
    return d;
}

// Adds the table row to the fixture in a class of its own, so the tests on PtzTest itself can stay
// plain TEST_F.
class PtzCommand : public PtzTest, public ::testing::WithParamInterface<PtzCase> {};

TEST_P(PtzCommand, MovesItsAxesUntilStopped)
{
    const PtzCase& c = GetParam();
    // Zoom in a little first, so zooming out has room.
    const PtzCase zoomIn{"", c.sdk, c.sdk == Sdk::Device ? VQ_PTZ_ZOOM_IN : ZEKSDK_LENS_ZOOM, ZEKSDK_LENS_INCREASE, {}};
    // PlatformDirect rows move pan and tilt only, and send would read the lens code as a
    // direction, so the preparation is left out for them.
    if (c.sdk != Sdk::PlatformDirect) {
        ASSERT_EQ(send(zoomIn, false), ok(c.sdk));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(send(zoomIn, true), ok(c.sdk));
    }
    // Taken after the zoom has stopped, so the later differences come from the command under test
    // alone.
    const SimCamera before = camera(c.sdk);
    ASSERT_FALSE(before.moving());

    ASSERT_EQ(send(c, false), ok(c.sdk));
    // Velocities are read while the command is held, since they are back to zero after the stop.
    // The comparison below reduces each one to its sign: a velocity of -3 gives 0 - 1 = -1.
    const SimCamera moving = camera(c.sdk);
    for (int axis = 0; axis < kPtzAxes; ++axis)
        EXPECT_EQ((moving.velocity[axis] > 0) - (moving.velocity[axis] < 0), c.signs[axis]) << "axis " << axis;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    ASSERT_EQ(send(c, true), ok(c.sdk));
    const SimCamera stopped = camera(c.sdk);
    EXPECT_FALSE(stopped.moving());
    for (int axis = 0; axis < kPtzAxes; ++axis) {
        const double d = delta(axis, before.position[axis], stopped.position[axis]);
        // An axis the command does not name must not drift at all, hence the exact comparison. For
        // the others the product is positive when the signs agree: looking down gives d = -0.1 and
        // sign -1, so 0.1.
        if (c.signs[axis] == 0)
            EXPECT_EQ(d, 0.0) << "axis " << axis;
        else
            EXPECT_GT(d * c.signs[axis], 0.0) << "axis " << axis;
    }
    // Leaves time for a camera that only claims to have stopped to show a changed position.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const SimCamera later = camera(c.sdk);
    for (int axis = 0; axis < kPtzAxes; ++axis)
        EXPECT_EQ(later.position[axis], stopped.position[axis]) << "axis " << axis;
}

// Each row's name becomes the end of its test's name, so names must be unique and keep to letters,
// digits and underscores. Diagonal rows expect two axes to move at once.
INSTANTIATE_TEST_SUITE_P(
    Table, PtzCommand,
    ::testing::Values(
        PtzCase{"device_up", Sdk::Device, VQ_PTZ_UP, 0, {0, 1, 0, 0, 0}},
        PtzCase{"device_down", Sdk::Device, VQ_PTZ_DOWN, 0, {0, -1, 0, 0, 0}},
        PtzCase{"device_left", Sdk::Device, VQ_PTZ_LEFT, 0, {-1, 0, 0, 0, 0}},
        PtzCase{"device_right", Sdk::Device, VQ_PTZ_RIGHT, 0, {1, 0, 0, 0, 0}},
        PtzCase{"device_up_left", Sdk::Device, VQ_PTZ_LEFT_UP, 0, {-1, 1, 0, 0, 0}},
        PtzCase{"device_up_right", Sdk::Device, VQ_PTZ_RIGHT_UP, 0, {1, 1, 0, 0, 0}},
        PtzCase{"device_down_left", Sdk::Device, VQ_PTZ_LEFT_DOWN, 0, {-1, -1, 0, 0, 0}},
        PtzCase{"device_down_right", Sdk::Device, VQ_PTZ_RIGHT_DOWN, 0, {1, -1, 0, 0, 0}},
        PtzCase{"device_zoom_in", Sdk::Device, VQ_PTZ_ZOOM_IN, 0, {0, 0, 1, 0, 0}},
        PtzCase{"device_zoom_out", Sdk::Device, VQ_PTZ_ZOOM_OUT, 0, {0, 0, -1, 0, 0}},
        PtzCase{"device_focus_in", Sdk::Device, VQ_PTZ_FOCUS_NEAR, 0, {0, 0, 0, 1, 0}},
        PtzCase{"device_focus_out", Sdk::Device, VQ_PTZ_FOCUS_FAR, 0, {0, 0, 0, -1, 0}},
        PtzCase{"device_iris_open", Sdk::Device, VQ_PTZ_IRIS_OPEN, 0, {0, 0, 0, 0, 1}},
        PtzCase{"device_iris_close", Sdk::Device, VQ_PTZ_IRIS_CLOSE, 0, {0, 0, 0, 0, -1}},
        PtzCase{"platform_up", Sdk::PlatformDirect, ZEKSDK_PTZ_UP, 0, {0, 1, 0, 0, 0}},
        PtzCase{"platform_down", Sdk::PlatformDirect, ZEKSDK_PTZ_DOWN, 0, {0, -1, 0, 0, 0}},
        PtzCase{"platform_left", Sdk::PlatformDirect, ZEKSDK_PTZ_LEFT, 0, {-1, 0, 0, 0, 0}},
        PtzCase{"platform_right", Sdk::PlatformDirect, ZEKSDK_PTZ_RIGHT, 0, {1, 0, 0, 0, 0}},
        PtzCase{"platform_up_left", Sdk::PlatformDirect, ZEKSDK_PTZ_UP_LEFT, 0, {-1, 1, 0, 0, 0}},
        PtzCase{"platform_down_left", Sdk::PlatformDirect, ZEKSDK_PTZ_DOWN_LEFT, 0, {-1, -1, 0, 0, 0}},
        PtzCase{"platform_up_right", Sdk::PlatformDirect, ZEKSDK_PTZ_UP_RIGHT, 0, {1, 1, 0, 0, 0}},
        PtzCase{"platform_down_right", Sdk::PlatformDirect, ZEKSDK_PTZ_DOWN_RIGHT, 0, {1, -1, 0, 0, 0}},
        PtzCase{"platform_zoom_in", Sdk::PlatformLens, ZEKSDK_LENS_ZOOM, ZEKSDK_LENS_INCREASE, {0, 0, 1, 0, 0}},
        PtzCase{"platform_zoom_out", Sdk::PlatformLens, ZEKSDK_LENS_ZOOM, ZEKSDK_LENS_DECREASE, {0, 0, -1, 0, 0}},
        PtzCase{"platform_focus_in", Sdk::PlatformLens, ZEKSDK_LENS_FOCUS, ZEKSDK_LENS_INCREASE, {0, 0, 0, 1, 0}},
        PtzCase{"platform_focus_out", Sdk::PlatformLens, ZEKSDK_LENS_FOCUS, ZEKSDK_LENS_DECREASE, {0, 0, 0, -1, 0}},
        PtzCase{"platform_iris_open", Sdk::PlatformLens, ZEKSDK_LENS_IRIS, ZEKSDK_LENS_INCREASE, {0, 0, 0, 0, 1}},
        PtzCase{"platform_iris_close", Sdk::PlatformLens, ZEKSDK_LENS_IRIS, ZEKSDK_LENS_DECREASE, {0, 0, 0, 0, -1}}),
    [](const ::testing::TestParamInfo<PtzCase>& info) { return std::string(info.param.name); });

// A second command for another axis leaves the first one moving; the end
// stop holds an axis that runs into it.
TEST_F(PtzTest, AxesMoveIndependentlyAndStopAtTheirLimits)
{
    // Replaces the real-time scale of SetUp, under which the tilt would need almost three real
    // seconds to reach its limit.
    SimControl::setTimeScale(0.01); // a simulated second costs 10 ms
    ASSERT_EQ(VQNET_PTZControl(m_login, 0, VQ_PTZ_UP, 8, 8, 0, 0), 1);
    ASSERT_EQ(VQNET_PTZControl(m_login, 0, VQ_PTZ_ZOOM_IN, 0, 8, 0, 0), 1);
    // Stops the zoom while the tilt is still under way; the two velocities read next show that the
    // stop ended its own axis and no other.
    ASSERT_EQ(VQNET_PTZControl(m_login, 0, VQ_PTZ_ZOOM_IN, 0, 8, 0, 1), 1);
    SimCamera c = SimControl::decoderCamera("dec", 0);
    EXPECT_GT(c.velocity[1], 0.0);
    EXPECT_EQ(c.velocity[2], 0.0);
    // 32 degrees a simulated second from 0: the end stop at 90 within 3 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // From 0 to 90 at 32 a second takes about 2.8 simulated seconds, or 28 ms here, and the sleep
    // allows 60. No stop was sent for the tilt, so the limit itself must have brought the velocity
    // to zero.
    c = SimControl::decoderCamera("dec", 0);
    EXPECT_EQ(c.position[1], 90.0);
    EXPECT_FALSE(c.moving());
}

TEST_F(PtzTest, RefusesUnknownCommandsChannelsAndCameras)
{
    // The device call reports a refusal as 0 and keeps the reason in the last error, which is read
    // before another call can replace it.
    EXPECT_EQ(VQNET_PTZControl(m_login, 1, 99, 4, 4, 0, 0), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
    EXPECT_EQ(VQNET_PTZControl(m_login, 4, VQ_PTZ_UP, 4, 4, 0, 0), 0);
    EXPECT_EQ(VQNET_GetLastError(), VQ_ERR_INVALID_PARAM);
    EXPECT_FALSE(SimControl::decoderCamera("dec", 1).moving());

    ZEKSDK_PTZ_DIRECT direct{};
    std::strcpy(direct.szCameraCode, "cam-a");
    direct.nMove = 1;
    // The values just outside the valid directions 1 to 8.
    for (int direction : {0, 9}) {
        direct.nDirection = direction;
        EXPECT_EQ(ZEKSDK_PtzOperateDirect(m_platform, &direct, nullptr), ZEKSDK_ERR_INVALID_PARAM);
    }
    // The direction is made valid again, so the errors that follow can only come from the camera
    // code.
    direct.nDirection = ZEKSDK_PTZ_UP;
    std::strcpy(direct.szCameraCode, "cam-off");
    EXPECT_EQ(ZEKSDK_PtzOperateDirect(m_platform, &direct, nullptr), ZEKSDK_ERR_OFFLINE);
    direct.szCameraCode[0] = '\0';
    EXPECT_EQ(ZEKSDK_PtzOperateDirect(m_platform, &direct, nullptr), ZEKSDK_ERR_NOT_FOUND);

    ZEKSDK_PTZ_CAMERA lens{};
    std::strcpy(lens.szCameraCode, "cam-a");
    lens.nDirection = ZEKSDK_LENS_INCREASE;
    lens.nMove = 1;
    lens.nOperation = 0; // none of zoom, focus, iris
    EXPECT_EQ(ZEKSDK_PtzOperateCamera(m_platform, &lens, nullptr), ZEKSDK_ERR_INVALID_PARAM);
    // Covers all the refused platform calls above that named cam-a: none of them may have set it
    // moving.
    EXPECT_FALSE(SimControl::platformCamera("plat", "cam-a").moving());
}

} // namespace
