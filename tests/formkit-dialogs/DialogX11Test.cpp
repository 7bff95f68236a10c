// The kit's frameless dialog under a real X server with no compositing manager,
// and with a stand-in one (see DialogX11Probe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

// The checks themselves run in the probe's process. This test reads the "ok:" lines it printed and
// the pictures it saved, so the wording here must match the probe's to the letter.
TEST(DialogUnderX11, ShadowOnlyUnderACompositorKeysInTheFirstField)
{
    const QString unavailable = TestSupport::VirtualXUnavailable();
    // Where no virtual X server can be had, the test is skipped with the reason, not failed.
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const TestSupport::VirtualXRun run = TestSupport::RunScreenProbe(PROBE_PATH, out.path(), "done");
    // An unfinished run stops the test here, since the lines after the break would all be missing.
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    const QString& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("ok: the virtual X server has no compositing manager")) << output.toStdString();
    for (const char* skin : {"DustyBlue", "Dark"}) {
        for (const char* when : {"first", "again"}) {
            // For "Dark" and "again" the first line sought is "ok: Dark dialog again has no shadow
            // without a compositor".
            const QString shown = QString("%1 dialog %2").arg(skin, when);
            for (const char* check : {" has no shadow without a compositor", " shows the window beneath round it",
                                      " takes the keys in its first field, its text selected"})
                EXPECT_TRUE(output.contains("ok: " + shown + check)) << shown.toStdString() << check << "\n"
                                                                     << output.toStdString();
            // A QImage is null when its file is missing or unreadable, so dialog-Dark-again.png
            // must exist and decode.
            EXPECT_FALSE(QImage(out.filePath(QString("dialog-%1-%2.png").arg(skin, when))).isNull()) << shown.toStdString();
        }
        EXPECT_TRUE(output.contains(QString("ok: %1 a compositing manager is seen").arg(skin))) << skin;
        EXPECT_TRUE(output.contains(QString("ok: %1 dialog has its shadow round it under a compositor").arg(skin)))
            << skin << "\n"
            << output.toStdString();
        EXPECT_TRUE(output.contains(QString("ok: %1 dialog's shadow goes with it").arg(skin))) << skin;
    }
}

} // namespace
