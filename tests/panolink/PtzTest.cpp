// IPTZ through the real loader on a decoder and a video platform: every panel
// code reaches the simulated camera behind the window's channel, press and
// release in turn; codes outside the panel's reach no SDK; refusals of the
// device or the platform come back to the caller.

#include "PanolinkFixture.h"

#include <foundation/EventBus.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/tvwall/IPTZ.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetPtz.h>
#include <zeksdk/ZekSdk.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <ostream>
#include <thread>
#include <tuple>

using namespace Panolink;
using velmora::sim::kPtzAxes;
using velmora::sim::kPtzRates;
using velmora::sim::SimCamera;
using velmora::sim::SimControl;
using velmora::sim::SimPtzCommand;

namespace {

const int kDecoderChannel = 2;
const int kSpeed = 3;

enum class BackEnd {
    Decoder,
    Platform
};

enum class Button {
    Direct, // ptzOperateDirect
    Camera  // ptzOperateCamera
};

std::ostream& operator<<(std::ostream& out, BackEnd backEnd)
{
    return out << (backEnd == BackEnd::Decoder ? "decoder" : "platform");
}

// Every row of a table on a decoder and on a platform.
template <typename Row, std::size_t N>
auto OnBothBackEnds(const Row (&rows)[N])
{
    return ::testing::Combine(::testing::Values(BackEnd::Decoder, BackEnd::Platform), ::testing::ValuesIn(rows));
}

template <typename Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& info)
{
    const BackEnd backEnd = std::get<0>(info.param);
    return std::string(backEnd == BackEnd::Decoder ? "decoder_" : "platform_") + std::get<1>(info.param).name;
}

class PtzFixture : public PanolinkFixture {
protected:
    // A decoder (class 7) with four channels; a platform whose recorder has an
    // online camera "cam-a" and an offline one "cam-off".
    std::string WorldText() override
    {
        return R"({
  "decoders": [ { "id": "dec", "ip": "10.6.0.1", "port": 37777, "vendorType": 26, "channels": 4,
                  "users": [ {"name": "admin", "password": "admin123"} ] } ],
  "platforms": [ { "id": "plat", "ip": "10.6.0.50", "port": 443, "serverType": 1,
                   "users": [ {"name": "system", "password": "platform123"} ],
                   "organisation": { "code": "root", "name": "Root",
                     "devices": [ { "code": "nvr", "name": "Recorder",
                       "channels": [ {"code": "cam-a", "channelNo": 2},
                                     {"code": "cam-off", "channelNo": 3, "online": false} ] } ] } } ]
})";
    }

    void SetUp() override
    {
        PanolinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_pPTZ = dynamic_cast<IPTZ*>(m_tvWall->getFuncMdl(SDK_FUNC_PTZ));
        ASSERT_NE(m_pPTZ, nullptr);
        m_decoder = LoginDecoder("10.6.0.1", kWallDevice);
        m_platform = LoginPlatform("10.6.0.50");
        ASSERT_TRUE(LoadPlatformChannels());
        m_camA = PlatformChannel("cam-a");
        m_camOff = PlatformChannel("cam-off");
        ASSERT_GE(m_camA, 0);
        ASSERT_GE(m_camOff, 0);
        HoldTime();
    }

    // Simulated time all but stands still (a real second is a simulated ms):
    // a moving axis shows its speed and reaches no end stop while checked.
    static void HoldTime() { SimControl::setTimeScale(1000.0); }

    // Zooms the camera in well past its wide end, so zooming out can be seen.
    void ZoomIn(BackEnd backEnd)
    {
        SimControl::setTimeScale(0.001);
        ASSERT_EQ(Press(Button::Camera, backEnd, 0, false), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Camera(backEnd).position[velmora::sim::kPtzZoom] < 5 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(Press(Button::Camera, backEnd, 0, true), 0);
        HoldTime();
        ASSERT_GE(Camera(backEnd).position[velmora::sim::kPtzZoom], 5);
    }

    // Reads the platform's organisation once, to its end (bounded wait), so
    // its channel objects stay as they are for the test.
    bool LoadPlatformChannels()
    {
        auto finished = std::make_shared<std::atomic<bool>>(false);
        const long platform = m_platform;
        m_bus->GetEventBus()->Subscribe<DeviceMgr::GetOrgsAsyncFinishEvent>(
            [finished, platform](const DeviceMgr::GetOrgsAsyncFinishEvent& e) {
                if (e.deviceId == platform)
                    *finished = true;
            });
        auto device = m_devices->FindDevice(m_platform).lock();
        if (!device)
            return false;
        device->GetGroupTree();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!*finished && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return *finished;
    }

    // The platform device's channel id of a camera code (ids count from 0);
    // -1 when it has none.
    int PlatformChannel(const std::string& code)
    {
        auto device = m_devices->FindDevice(m_platform).lock();
        for (int id = 0; device && id < 8; ++id) {
            auto channel = device->GetChannel(id);
            if (channel && channel->GetCode() == code)
                return id;
        }
        return -1;
    }

    long Device(BackEnd backEnd) const { return backEnd == BackEnd::Decoder ? m_decoder : m_platform; }
    int Channel(BackEnd backEnd) const { return backEnd == BackEnd::Decoder ? kDecoderChannel : m_camA; }

    int Press(Button button, BackEnd backEnd, int code, bool stop, int channel = -1)
    {
        if (channel < 0)
            channel = Channel(backEnd);
        return button == Button::Direct ? m_pPTZ->ptzOperateDirect(Device(backEnd), channel, code, kSpeed, stop)
                                        : m_pPTZ->ptzOperateCamera(Device(backEnd), channel, code, kSpeed, stop);
    }

    static SimCamera Camera(BackEnd backEnd)
    {
        return backEnd == BackEnd::Decoder ? SimControl::decoderCamera("dec", kDecoderChannel)
                                           : SimControl::platformCamera("plat", "cam-a");
    }

    static SimPtzCommand LastDecoderCommand()
    {
        SimPtzCommand last;
        EXPECT_TRUE(SimControl::lastPtzCommand("dec", &last));
        return last;
    }

    IPTZ* m_pPTZ = nullptr;
    long m_decoder = 0;
    long m_platform = 0;
    int m_camA = -1;
    int m_camOff = -1;
};

// One panel button: the code the caller passes, the device SDK's command, and
// the sign each axis (pan, tilt, zoom, focus, iris) moves with.
struct ButtonRow {
    const char* name;
    Button button;
    int code;
    int netCommand;
    int signs[kPtzAxes];
};

std::ostream& operator<<(std::ostream& out, const ButtonRow& row)
{
    return out << row.name;
}

const ButtonRow kButtons[] = {
    {"up", Button::Direct, 0, VQ_PTZ_UP, {0, 1, 0, 0, 0}},
    {"down", Button::Direct, 1, VQ_PTZ_DOWN, {0, -1, 0, 0, 0}},
    {"left", Button::Direct, 2, VQ_PTZ_LEFT, {-1, 0, 0, 0, 0}},
    {"right", Button::Direct, 3, VQ_PTZ_RIGHT, {1, 0, 0, 0, 0}},
    {"up_left", Button::Direct, 4, VQ_PTZ_LEFT_UP, {-1, 1, 0, 0, 0}},
    {"down_left", Button::Direct, 5, VQ_PTZ_LEFT_DOWN, {-1, -1, 0, 0, 0}},
    {"up_right", Button::Direct, 6, VQ_PTZ_RIGHT_UP, {1, 1, 0, 0, 0}},
    {"down_right", Button::Direct, 7, VQ_PTZ_RIGHT_DOWN, {1, -1, 0, 0, 0}},
    {"zoom_in", Button::Camera, 0, VQ_PTZ_ZOOM_IN, {0, 0, 1, 0, 0}},
    {"focus_in", Button::Camera, 1, VQ_PTZ_FOCUS_NEAR, {0, 0, 0, 1, 0}},
    {"iris_open", Button::Camera, 2, VQ_PTZ_IRIS_OPEN, {0, 0, 0, 0, 1}},
    {"zoom_out", Button::Camera, 3, VQ_PTZ_ZOOM_OUT, {0, 0, -1, 0, 0}},
    {"focus_out", Button::Camera, 4, VQ_PTZ_FOCUS_FAR, {0, 0, 0, -1, 0}},
    {"iris_close", Button::Camera, 5, VQ_PTZ_IRIS_CLOSE, {0, 0, 0, 0, -1}},
};

class PtzButtonTest : public PtzFixture, public ::testing::WithParamInterface<std::tuple<BackEnd, ButtonRow>> {};

TEST_P(PtzButtonTest, PressMovesTheCameraAndReleaseStopsIt)
{
    const BackEnd backEnd = std::get<0>(GetParam());
    const ButtonRow& row = std::get<1>(GetParam());
    if (row.signs[velmora::sim::kPtzZoom] < 0) {
        ASSERT_NO_FATAL_FAILURE(ZoomIn(backEnd));
    }
    const long long before = backEnd == BackEnd::Decoder ? LastDecoderCommand().count : 0;

    ASSERT_EQ(Press(row.button, backEnd, row.code, false), 0);
    const SimCamera moving = Camera(backEnd);
    for (int axis = 0; axis < kPtzAxes; ++axis)
        EXPECT_DOUBLE_EQ(moving.velocity[axis], row.signs[axis] * kPtzRates[axis] * kSpeed) << "axis " << axis;
    if (backEnd == BackEnd::Decoder) {
        const SimPtzCommand press = LastDecoderCommand();
        EXPECT_EQ(press.count, before + 1);
        EXPECT_EQ(press.channel, kDecoderChannel);
        EXPECT_EQ(press.command, row.netCommand);
        EXPECT_EQ(press.param1, row.button == Button::Direct ? kSpeed : 0);
        EXPECT_EQ(press.param2, kSpeed);
        EXPECT_EQ(press.param3, 0);
        EXPECT_FALSE(press.stop);
    }

    ASSERT_EQ(Press(row.button, backEnd, row.code, true), 0);
    EXPECT_FALSE(Camera(backEnd).moving());
    if (backEnd == BackEnd::Decoder) {
        const SimPtzCommand release = LastDecoderCommand();
        EXPECT_EQ(release.count, before + 2);
        EXPECT_EQ(release.command, row.netCommand);
        EXPECT_TRUE(release.stop);
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, PtzButtonTest, OnBothBackEnds(kButtons), CaseName<PtzButtonTest::ParamType>);

// Codes outside the panel's: refused with -1 before any SDK call.
struct OutOfRangeRow {
    const char* name;
    Button button;
    int code;
};

std::ostream& operator<<(std::ostream& out, const OutOfRangeRow& row)
{
    return out << row.name;
}

const OutOfRangeRow kOutOfRange[] = {
    {"direction_minus_1", Button::Direct, -1}, {"direction_8", Button::Direct, 8},
    {"direction_9", Button::Direct, 9},        {"direction_int_max", Button::Direct, INT_MAX},
    {"operation_minus_1", Button::Camera, -1}, {"operation_6", Button::Camera, 6},
    {"operation_7", Button::Camera, 7},        {"operation_int_min", Button::Camera, INT_MIN},
};

class PtzOutOfRangeTest : public PtzFixture,
                          public ::testing::WithParamInterface<std::tuple<BackEnd, OutOfRangeRow>> {};

TEST_P(PtzOutOfRangeTest, IsRefusedWithoutReachingTheSdk)
{
    const BackEnd backEnd = std::get<0>(GetParam());
    const OutOfRangeRow& row = std::get<1>(GetParam());
    const long long before = backEnd == BackEnd::Decoder ? LastDecoderCommand().count : 0;
    // A fault waiting for the next call of the SDK: an SDK call made for the
    // refused code would take it.
    const char* call = backEnd == BackEnd::Decoder    ? "VQNET_PTZControl"
                       : row.button == Button::Direct ? "ZEKSDK_PtzOperateDirect"
                                                      : "ZEKSDK_PtzOperateCamera";
    const int kFault = 1099;
    SimControl::failCall(call, kFault, 1);

    EXPECT_EQ(Press(row.button, backEnd, row.code, false), -1);
    EXPECT_EQ(Press(row.button, backEnd, row.code, true), -1);
    EXPECT_FALSE(Camera(backEnd).moving());
    if (backEnd == BackEnd::Decoder) {
        EXPECT_EQ(LastDecoderCommand().count, before);
    }

    // The fault is still armed: the next valid command meets it.
    const int refused = backEnd == BackEnd::Decoder ? -1 : kFault;
    EXPECT_EQ(Press(row.button, backEnd, 0, false), refused);
    EXPECT_FALSE(Camera(backEnd).moving());
    EXPECT_EQ(Press(row.button, backEnd, 0, false), 0);
    EXPECT_TRUE(Camera(backEnd).moving());
}

INSTANTIATE_TEST_SUITE_P(Panel, PtzOutOfRangeTest, OnBothBackEnds(kOutOfRange), CaseName<PtzOutOfRangeTest::ParamType>);

// What the device or the platform refuses comes back to the caller: -1 from
// a decoder, the platform SDK's own code from a platform.
TEST_F(PtzFixture, RefusalsOfTheDeviceOrPlatformReachTheCaller)
{
    // A channel the decoder does not have.
    EXPECT_EQ(m_pPTZ->ptzOperateDirect(m_decoder, 4, 0, kSpeed, false), -1);
    EXPECT_EQ(m_pPTZ->ptzOperateCamera(m_decoder, 99, 0, kSpeed, false), -1);
    // The decoder refuses the command.
    SimControl::failCall("VQNET_PTZControl", 17, 2);
    EXPECT_EQ(m_pPTZ->ptzOperateDirect(m_decoder, kDecoderChannel, 3, kSpeed, false), -1);
    EXPECT_EQ(m_pPTZ->ptzOperateCamera(m_decoder, kDecoderChannel, 3, kSpeed, false), -1);
    EXPECT_FALSE(Camera(BackEnd::Decoder).moving());

    // A channel id the platform device does not know names no camera.
    EXPECT_EQ(m_pPTZ->ptzOperateDirect(m_platform, 100000, 0, kSpeed, false), ZEKSDK_ERR_NOT_FOUND);
    EXPECT_EQ(m_pPTZ->ptzOperateCamera(m_platform, -1, 0, kSpeed, false), ZEKSDK_ERR_NOT_FOUND);
    // An offline camera.
    EXPECT_EQ(m_pPTZ->ptzOperateDirect(m_platform, m_camOff, 0, kSpeed, false), ZEKSDK_ERR_OFFLINE);
    EXPECT_EQ(m_pPTZ->ptzOperateCamera(m_platform, m_camOff, 0, kSpeed, false), ZEKSDK_ERR_OFFLINE);
    // The platform refuses the command.
    SimControl::failCall("ZEKSDK_PtzOperateCamera", ZEKSDK_ERR_INVALID_HANDLE, 1);
    EXPECT_EQ(m_pPTZ->ptzOperateCamera(m_platform, m_camA, 0, kSpeed, false), ZEKSDK_ERR_INVALID_HANDLE);
    EXPECT_FALSE(Camera(BackEnd::Platform).moving());

    // A decoder logged out: its old id moves nothing.
    SimControl::clearFaults();
    auto decoder = m_devices->FindDevice(m_decoder).lock();
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(m_devices->LogoutDevice(decoder->GetUniqueId()));
    Settle();
    EXPECT_EQ(m_pPTZ->ptzOperateDirect(m_decoder, kDecoderChannel, 0, kSpeed, false), -1);
    EXPECT_EQ(m_pPTZ->ptzOperateCamera(m_decoder, kDecoderChannel, 0, kSpeed, false), -1);
    EXPECT_FALSE(Camera(BackEnd::Decoder).moving());
}

} // namespace
