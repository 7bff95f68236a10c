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

class ProgramScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        // Under a real X server Qt runs a D-Bus thread of its own; Qt is not built with the
        // thread sanitizer, so its locking is invisible to it and every start reports races
        // inside Qt. The offscreen program tests cover our code under the sanitizer.
        GTEST_SKIP() << "not run under the thread sanitizer: Qt's own X11/D-Bus threads";
#endif
        if (TestSupport::XvfbRun().isEmpty())
            GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_TRUE(m_app.IsValid());
    }

    AppDirFixture m_app;
};

TEST_F(ProgramScreenTest, MainWindowAppearsAndIsNotBlank)
{
    const QString shot = m_app.Path("window.png");
    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        m_app.Program(), {}, m_app.Environment("snapshot=" + shot + ",close-after=0"), m_app.StartDir(), shot, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_TRUE(ProbeTexts(m_app.ProbeLog()).contains("snapshot ok"));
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

TEST_F(ProgramScreenTest, WithADisplayASecondInstanceTellsTheOperatorInABox)
{
    // Another instance holds the lock.
    const int held = open(QFile::encodeName(m_app.DataDir() + "/Velmora.lock").constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        m_app.Program(), {}, m_app.Environment("close-after=0"), m_app.StartDir(), m_app.MessageBoxLog(), false);
    close(held);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(static_cast<signed char>(run.exitCode & 0xff), -1);
    QFile box(m_app.MessageBoxLog());
    ASSERT_TRUE(box.open(QIODevice::ReadOnly));
    EXPECT_EQ(box.readAll(), QByteArray("Information\tVelmora is running.\n"));
    EXPECT_FALSE(run.output.contains("Velmora is running.")) << qPrintable(run.output);
    EXPECT_TRUE(ProbeTexts(m_app.ProbeLog()).isEmpty());
}

} // namespace
