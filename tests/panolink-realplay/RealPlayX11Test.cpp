// Under a real X server (run by xvfb-run): wall windows opened through
// OpenPlayVideo into native windows show the cameras' pattern there.

#include "RealPlayFixture.h"
#include "X11TestWindow.h"

namespace {

using videotest::Grab;
using videotest::X11TestWindow;

const int kPictureWidth = 320;
const int kPictureHeight = 240;

using RealPlayX11Test = RealPlayFixture;

TEST_F(RealPlayX11Test, WallWindowsShowThePattern)
{
    X11TestWindow decoderWindow, platformWindow;
    ASSERT_TRUE(decoderWindow.open(480, 360)) << "no X server; run under xvfb-run";
    ASSERT_TRUE(platformWindow.open(320, 240, 500)); // beside the other: no pixel of one hides the other

    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 3, 3, decoderWindow.window, 1, 1, "", 1));
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_platform, 2, 3, platformWindow.window, 1, 2, "cam-a", 2));
    ASSERT_TRUE(WaitForFrames(2));

    EXPECT_TRUE(WaitFor([&] {
        const Grab g = decoderWindow.grab();
        return !g.pixels.empty() && g.pattern(kPictureWidth, kPictureHeight).barsMatch &&
               g.pattern(kPictureWidth, kPictureHeight).channel == 3;
    })) << "the decoder's channel 3 is not shown";
    EXPECT_TRUE(WaitFor([&] {
        const Grab g = platformWindow.grab();
        return !g.pixels.empty() && g.pattern(kPictureWidth, kPictureHeight).barsMatch;
    })) << "the platform's camera is not shown";

    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, 1, 1, decoderWindow.window, 1));
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_platform, 1, 2, platformWindow.window, 2));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
}

} // namespace
