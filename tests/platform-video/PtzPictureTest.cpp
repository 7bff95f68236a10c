// A camera's picture follows its pan, tilt and zoom: a PTZ command moves and
// scales the scene of the decoded picture as the move says, its corner says
// where the camera looks, and its channel number stays readable.
#include "VideoTestSupport.h"
#include "PortFeed.h"

#include <vqnetsdk/VqNetSdk.h>
#include <vqplay/VqPlay.h>

#include <atomic>
#include <ostream>

namespace {

using namespace videotest;
using velmora::sim::SimCamera;
using velmora::sim::SimView;

// What the decoded picture shows: where its corner says the camera looks,
// whether its bars band is the scene of view, and its channel number.
struct Seen {
    ViewReading caption;
    bool scene = false;
    int compared = 0;
    int channel = -1;
};

struct PtzMove {
    const char* name;
    int command;
    // Whether the camera moved far enough, and as the command says.
    bool (*moved)(const SimCamera&);
};

std::ostream& operator<<(std::ostream& os, const PtzMove& m)
{
    return os << m.name;
}

class PtzPicture : public LoggedIn, public ::testing::WithParamInterface<PtzMove> {
protected:
    void TearDown() override
    {
        if (m_stream)
            VQNET_StopRealPlay(m_stream);
        if (m_feed.port)
            VQPLAY_FreePort(m_feed.port);
        LoggedIn::TearDown();
    }

    void startStream(int channel)
    {
        int port = 0;
        ASSERT_EQ(VQPLAY_GetFreePort(&port), 1);
        m_feed.port = port;
        const uint8_t header[1] = {0};
        ASSERT_EQ(VQPLAY_SetStreamOpenMode(port, VQPLAY_STREAM_REALTIME), 1);
        ASSERT_EQ(VQPLAY_OpenStream(port, header, 1, 102400000), 1);
        ASSERT_EQ(VQPLAY_Play(port, 0), 1);
        m_stream = VQNET_RealPlayEx(m_login, channel, 0, VQ_RTYPE_EXTRA2);
        ASSERT_NE(m_stream, 0);
        ASSERT_EQ(VQNET_SetRealDataCallBack(m_stream, &feedPort, &m_feed, VQ_REALDATA_FLAG_RAW), 1);
    }

    // The picture the port shows now, read against view.
    Seen seen(const SimView& view)
    {
        Seen out;
        int size = 0;
        VQPLAY_GetPicBMP(m_feed.port, nullptr, 0, &size);
        if (size <= 0)
            return out;
        std::vector<uint8_t> image(size);
        int written = 0;
        int w = 0, h = 0;
        std::function<Rgb(int, int)> at;
        if (VQPLAY_GetPicBMP(m_feed.port, image.data(), size, &written) != 1 || !bitmapPixels(image, &w, &h, &at))
            return out;
        out.caption = readViewCaption(w, h, at);
        out.scene = sceneShown(view, w, h, at, &out.compared);
        out.channel = readPattern(w, h, at).channel;
        return out;
    }

    Feed m_feed;
    long m_stream = 0;
};

TEST_P(PtzPicture, MovesTheSceneAsTheCommandSays)
{
    const PtzMove& move = GetParam();
    ASSERT_NO_FATAL_FAILURE(startStream(1));
    // At home: the still pattern, and nothing in the corner.
    Seen home;
    ASSERT_TRUE(waitFor([&] {
        home = seen(SimView());
        return home.scene && home.channel == 1;
    }));
    EXPECT_FALSE(home.caption.shown);

    // Held until the camera has moved well (a simulated second costs 10 ms).
    ASSERT_EQ(VQNET_PTZControl(m_login, 1, move.command, 1, 1, 0, 0), 1);
    const bool moved = waitFor([&] { return move.moved(SimControl::decoderCamera("dec", 1)); });
    ASSERT_EQ(VQNET_PTZControl(m_login, 1, move.command, 1, 1, 0, 1), 1);
    ASSERT_TRUE(moved);
    const SimCamera camera = SimControl::decoderCamera("dec", 1);
    ASSERT_FALSE(camera.moving());
    const SimView view{camera.position[velmora::sim::kPtzPan], camera.position[velmora::sim::kPtzTilt],
                       camera.position[velmora::sim::kPtzZoom]};

    // The decoded picture comes to show that view, and says so in its corner.
    // The corner gives tenths of a zoom step: a picture made a moment before
    // the camera stopped may already read as the view, so the wait is for
    // both the corner and the scene.
    const velmora::sim::ViewCaption want = velmora::sim::viewCaption(view);
    Seen after;
    const bool shown = waitFor([&] {
        after = seen(view);
        return after.caption.shown && after.caption.values.pan == want.pan &&
               after.caption.values.tilt == want.tilt && after.caption.values.zoom == want.zoom && after.scene &&
               after.compared > 100;
    });
    EXPECT_TRUE(shown) << "the corner reads " << after.caption.values.pan << " " << after.caption.values.tilt << " "
                       << after.caption.values.zoom << ", the camera is at " << want.pan << " " << want.tilt << " "
                       << want.zoom;
    EXPECT_TRUE(after.scene) << "the bars band is not the scene of the camera's view";
    EXPECT_GT(after.compared, 100);
    EXPECT_EQ(after.channel, 1) << "the channel number is read off the moved picture";
    EXPECT_FALSE(seen(SimView()).scene) << "the picture is still the one at home";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PtzPicture,
    ::testing::Values(
        PtzMove{"TurnRight", VQ_PTZ_RIGHT, [](const SimCamera& c) { return c.position[0] >= 20 && c.position[0] < 80; }},
        PtzMove{"TurnLeft", VQ_PTZ_LEFT, [](const SimCamera& c) { return c.position[0] <= 340 && c.position[0] > 280; }},
        PtzMove{"LookUp", VQ_PTZ_UP, [](const SimCamera& c) { return c.position[1] >= 20 && c.position[1] < 80; }},
        PtzMove{"LookDown", VQ_PTZ_DOWN, [](const SimCamera& c) { return c.position[1] <= -20 && c.position[1] > -80; }},
        PtzMove{"ZoomIn", VQ_PTZ_ZOOM_IN, [](const SimCamera& c) { return c.position[2] >= 2 && c.position[2] < 20; }}),
    [](const ::testing::TestParamInfo<PtzMove>& info) { return std::string(info.param.name); });

} // namespace
