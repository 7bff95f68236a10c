// The program under a virtual X server: its main window appears with its skin.
#include "AppDirFixture.h"
#include "ProbeLog.h"

#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TEST(ProgramScreenTest, MainWindowAppearsAndIsNotBlank)
{
#if defined(__SANITIZE_THREAD__)
    // Under a real X server Qt runs a D-Bus thread of its own; Qt is not built with the
    // thread sanitizer, so its locking is invisible to it and every start reports races
    // inside Qt. The offscreen program tests cover our code under the sanitizer.
    GTEST_SKIP() << "not run under the thread sanitizer: Qt's own X11/D-Bus threads";
#endif
    if (TestSupport::XvfbRun().isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    AppDirFixture app;
    ASSERT_TRUE(app.IsValid());

    const QString shot = app.Path("window.png");
    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        app.Program(), {}, app.Environment("snapshot=" + shot + ",close-after=0"), app.StartDir(), shot, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_TRUE(ProbeTexts(app.ProbeLog()).contains("snapshot ok"));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // Maximised on the virtual screen.
    EXPECT_GE(image.width(), 1000);
    EXPECT_GE(image.height(), 600);
    EXPECT_TRUE(TestSupport::LooksDrawn(image));
    // The title band is drawn in its own colour across the top.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2 + 100, 3)), QColor("#292929"));
    // The first start's skin is the dark one: the home page below the band is dark too.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() * 3 / 4)), QColor("#1d1d1d"));
}

TEST(ProgramScreenTest, WithADisplayASecondInstanceTellsTheOperatorInABox)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "not run under the thread sanitizer: Qt's own X11/D-Bus threads";
#endif
    if (TestSupport::XvfbRun().isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    AppDirFixture app;
    ASSERT_TRUE(app.IsValid());
    // Another instance holds the lock.
    const int held = open(QFile::encodeName(app.DataDir() + "/Velmora.lock").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        app.Program(), {}, app.Environment("close-after=0"), app.StartDir(), app.MessageBoxLog(), false);
    close(held);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(static_cast<signed char>(run.exitCode & 0xff), -1);
    QFile box(app.MessageBoxLog());
    ASSERT_TRUE(box.open(QIODevice::ReadOnly));
    EXPECT_EQ(box.readAll(), QByteArray("Information\tVelmora is running.\n"));
    EXPECT_FALSE(run.output.contains("Velmora is running.")) << qPrintable(run.output);
    EXPECT_TRUE(ProbeTexts(app.ProbeLog()).isEmpty());
}

} // namespace
