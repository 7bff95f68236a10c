// The wall under a real X server: both skins drawn, and a decoder's picture in a
// window's video host left alone by Qt (see X11Probe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

// Runs the probe program under a virtual X server, then judges its printed checks, its exit code
// and the pictures it saved. Where no such server can be used the test is skipped.
TEST(WallUnderX11, BothSkinsDrawAndTheDecodedPictureStays)
{
    const QString unavailable = TestSupport::VirtualXUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const TestSupport::VirtualXRun run = TestSupport::RunScreenProbe(PROBE_PATH, out.path(), "wall-Dark.png");
    ASSERT_TRUE(run.finished);
    const QString& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    // The texts must match those printed by the probe. Looking for each one also catches a check
    // that was never reached, which the exit code alone would not show.
    for (const char* check :
         {"DustyBlue wall is drawn", "Dark wall is drawn", "DustyBlue graphics-view wall is drawn",
          "Dark graphics-view wall is drawn", "the host's window is a raster surface", "decoded picture on screen", "decoded picture kept over repaints",
          "decoded picture kept when the window is deselected", "decoded picture moved with its window"})
        EXPECT_TRUE(output.contains(QString("ok: ") + check)) << check << "\n" << output.toStdString();
    const QImage light(out.filePath("wall-DustyBlue.png"));
    const QImage dark(out.filePath("wall-Dark.png"));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    // A single pixel of the 1024 × 640 captures is compared, so it must lie where the skins
    // differ.
    EXPECT_NE(light.pixel(1000, 300), dark.pixel(1000, 300)) << "the skins look alike";
    for (const char* skin : {"DustyBlue", "Dark"})
        EXPECT_FALSE(QImage(out.filePath(QString("normal-wall-%1.png").arg(skin))).isNull()) << skin;
}

} // namespace
