// The balloon under a real X server with no compositing manager, and with a
// stand-in one (see BalloonX11Probe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(BalloonUnderX11, OpaqueAndShapedWithoutACompositorTranslucentWithOne)
{
    const QString unavailable = TestSupport::VirtualXUnavailable();
    // Without a usable X server the test is skipped with the reason, not failed.
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // The probe creates the file "done" in this folder as its last act, after all its checks have
    // printed.
    const TestSupport::VirtualXRun run = TestSupport::RunScreenProbe(PROBE_PATH, out.path(), "done");
    // An unfinished run leaves partial output, so nothing below would be worth judging.
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    const QString& output = run.output;
    // The exit code is 0 when no check failed, even if a skin never had its turn, so the lines are
    // also looked for one by one.
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("ok: the virtual X server has no compositing manager")) << output.toStdString();
    EXPECT_TRUE(output.contains("ok: the hint is opaque and shaped without a compositor")) << output.toStdString();
    EXPECT_FALSE(QImage(out.filePath("hint.png")).isNull());
    for (const char* skin : {"DustyBlue", "Dark"}) {
        for (const QString& shown : {QString(skin), QString(skin) + "-again"}) {
            // The second pass prints "-again" after the skin, as in "Dark-again balloon shows its
            // text whole". That last text matches only the start of its line, since the probe adds
            // pixel counts.
            for (const char* check : {" balloon is opaque and shaped without a compositor",
                                      " balloon shows the window beneath around its outline",
                                      " balloon shows its text whole"})
                EXPECT_TRUE(output.contains("ok: " + shown + check)) << shown.toStdString() << check << "\n"
                                                                     << output.toStdString();
            EXPECT_FALSE(QImage(out.filePath("balloon-" + shown + ".png")).isNull()) << shown.toStdString();
        }
        EXPECT_TRUE(output.contains(QString("ok: %1 a compositing manager is seen").arg(skin))) << skin;
        EXPECT_TRUE(output.contains(QString("ok: %1 balloon is translucent with its shadow under a compositor").arg(skin)))
            << skin << "\n"
            << output.toStdString();
    }
}

} // namespace
