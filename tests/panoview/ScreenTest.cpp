// The TV-wall page under a real X server: the hall wall in both skins, every
// tool button drawn, the split dialog and the wall settings panels open and
// drawn (see ScreenProbe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(TvWallPageUnderX11, BothSkinsShowTheHallWall)
{
    // A machine that cannot start a virtual X server skips the test with the reason instead of
    // failing it.
    const QString unavailable = TestSupport::VirtualXUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const TestSupport::VirtualXRun run =
        TestSupport::RunUnderVirtualX(PROBE_PATH, {out.path()}, QProcessEnvironment::systemEnvironment(), QString(),
                                      out.filePath("split-Dark.png"), false);
    // Stops here if the probe did not end by itself, since its exit code and output would then say
    // nothing reliable.
    ASSERT_TRUE(run.finished);
    const QString& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    for (const char* skin : {"DustyBlue", "Dark"}) {
        // These texts repeat the probe's own, word for word; the leading space joins them to the
        // skin, as in "ok: Dark wall drawn". They are looked for although the exit code is
        // checked, because a step the probe skips prints no line and need not count as a failure.
        for (const char* check :
             {" hall wall shown with its six windows", " tool buttons drawn", " wall drawn", " split dialog open",
              " plan tile drawn", " combine chooser drawn", " channel list drawn", " tour chooser drawn",
              " tour section drawn", " current-tour bar drawn", " unknown-windows line drawn whole"})
            EXPECT_TRUE(output.contains(QString("ok: ") + skin + check)) << skin << check << "\n"
                                                                         << output.toStdString();
        for (const char* panel : {"power", "power-schedule", "pictures", "pictures-manage", "captions",
                                  "caption-editor", "decode-policy", "display-region", "signal-adjust"})
            EXPECT_TRUE(output.contains(QString("ok: ") + skin + " " + panel + " drawn"))
                << skin << " " << panel << "\n"
                << output.toStdString();
        // Reads the saved page picture back, so a failed save is noticed as well; the probe does
        // not check its saves.
        const QImage image(out.filePath(QString("page-") + skin + ".png"));
        ASSERT_FALSE(image.isNull()) << skin;
        EXPECT_TRUE(TestSupport::LooksDrawn(image)) << skin;
    }
}

} // namespace
