// The balloon and the frameless dialog under a real X server with no
// compositing manager, and with a stand-in one (see BalloonX11Probe.cpp and
// DialogX11Probe.cpp).
#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

// A virtual X server for each probe, and a folder for what it keeps.
class SeeThroughUnderX11 : public ::testing::Test {
protected:
    // A machine that cannot run a virtual X server skips these tests instead of failing them. Both
    // the skip and a failed assertion here keep the test body from running.
    void SetUp() override
    {
        const QString unavailable = TestSupport::VirtualXUnavailable();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_TRUE(out.isValid());
    }
    // The probe is a separate program: it saves its pictures in the folder, and its "ok: ..."
    // lines come back in the run's output, where the tests look for them word for word.
    TestSupport::VirtualXRun Run(const char* probe) { return TestSupport::RunScreenProbe(probe, out.path(), "done"); }

    // Each test gets its own fixture object and so its own folder, which is removed with it. A
    // picture found there cannot come from another test.
    QTemporaryDir out;
};

// The texts searched for are the probe's own check messages, so rewording one there means changing
// it here.
TEST_F(SeeThroughUnderX11, BalloonOpaqueAndShapedWithoutACompositorTranslucentWithOne)
{
    const TestSupport::VirtualXRun run = Run(BALLOON_PROBE_PATH);
    // Stops here if the probe did not finish, since every later check would then fail for the same
    // reason.
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    const QString& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("ok: the virtual X server has no compositing manager")) << output.toStdString();
    EXPECT_TRUE(output.contains("ok: the hint is opaque and shaped without a compositor")) << output.toStdString();
    // A QImage is null when its file is missing or unreadable, so this checks that a usable
    // picture was saved.
    EXPECT_FALSE(QImage(out.filePath("hint.png")).isNull());
    for (const char* skin : {"DustyBlue", "Dark"}) {
        // Each skin is shown twice, for example as "Dark" and "Dark-again", so that a balloon that
        // is right only the first time is noticed.
        for (const QString& shown : {QString(skin), QString(skin) + "-again"}) {
            for (const char* check :
                 {" balloon is opaque and shaped without a compositor",
                  " balloon shows the window beneath around its outline", " balloon shows its text whole"})
                EXPECT_TRUE(output.contains("ok: " + shown + check)) << shown.toStdString() << check << "\n"
                                                                     << output.toStdString();
            EXPECT_FALSE(QImage(out.filePath("balloon-" + shown + ".png")).isNull()) << shown.toStdString();
        }
        EXPECT_TRUE(output.contains(QString("ok: %1 a compositing manager is seen").arg(skin))) << skin;
        EXPECT_TRUE(
            output.contains(QString("ok: %1 balloon is translucent with its shadow under a compositor").arg(skin)))
            << skin << "\n"
            << output.toStdString();
    }
}

// The dialog marks its border in one of two ways: a one-pixel edge without a compositing manager,
// a shadow and no edge with one.
TEST_F(SeeThroughUnderX11, DialogShadowOnlyUnderACompositorKeysInTheFirstField)
{
    const TestSupport::VirtualXRun run = Run(DIALOG_PROBE_PATH);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    const QString& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("ok: the virtual X server has no compositing manager")) << output.toStdString();
    for (const char* skin : {"DustyBlue", "Dark"}) {
        for (const char* when : {"first", "again"}) {
            // Gives "Dark dialog first", for example. The checks below begin with a space so that
            // they can be joined to it directly.
            const QString shown = QString("%1 dialog %2").arg(skin, when);
            for (const char* check : {" has no shadow without a compositor", " shows the window beneath round it",
                                      " has a one-pixel edge all round",
                                      " takes the keys in its first field, its text selected"})
                EXPECT_TRUE(output.contains("ok: " + shown + check)) << shown.toStdString() << check << "\n"
                                                                     << output.toStdString();
            // The picture's name is put together differently from the message, as in
            // dialog-Dark-first.png.
            EXPECT_FALSE(QImage(out.filePath(QString("dialog-%1-%2.png").arg(skin, when))).isNull())
                << shown.toStdString();
        }
        EXPECT_TRUE(output.contains(QString("ok: %1 a compositing manager is seen").arg(skin))) << skin;
        EXPECT_TRUE(output.contains(QString("ok: %1 dialog has its shadow round it under a compositor").arg(skin)))
            << skin << "\n"
            << output.toStdString();
        EXPECT_TRUE(output.contains(QString("ok: %1 dialog's shadow goes with it").arg(skin))) << skin;
        EXPECT_TRUE(output.contains(QString("ok: %1 dialog has no edge of its own under a compositor").arg(skin)))
            << skin;
    }
}

} // namespace
