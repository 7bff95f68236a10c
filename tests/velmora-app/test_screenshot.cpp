// The program under a virtual X server: its main window appears with its skin.
#include "AppDirFixture.h"
#include "ProbeLog.h"

#include <VirtualX.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>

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

struct ScreenSkin {
    const char* folder; // empty: the first start, which takes the dark skin
    const char* page;   // colour of the home page below the band
};

void PrintTo(const ScreenSkin& c, std::ostream* os)
{
    *os << (*c.folder ? c.folder : "FirstStart");
}

class ProgramSkinScreenTest : public ProgramScreenTest, public ::testing::WithParamInterface<ScreenSkin> {};

TEST_P(ProgramSkinScreenTest, MainWindowShowsTheTitleBarAndTheApplicationButtons)
{
    const ScreenSkin& skin = GetParam();
    if (*skin.folder) {
        QSettings settings(m_app.DataDir() + "/SystemConfig.ini", QSettings::IniFormat);
        settings.setValue("SkinStyle/SkinFolder", skin.folder);
    }
    const QString shot = m_app.Path("window.png");
    const TestSupport::VirtualXRun run = TestSupport::RunUnderVirtualX(
        m_app.Program(), {}, m_app.Environment("snapshot=" + shot + ",close-after=0"), m_app.StartDir(), shot, true);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);

    const QStringList probe = ProbeTexts(m_app.ProbeLog());
    EXPECT_TRUE(probe.contains("snapshot ok"));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // Maximised on the virtual screen.
    EXPECT_GE(image.width(), 1000);
    EXPECT_GE(image.height(), 600);
    EXPECT_TRUE(TestSupport::LooksDrawn(image));
    // The title band is drawn in its own colour across the top; the home page below it.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2 + 100, 3)), QColor("#292929"));
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() * 3 / 4)), QColor(skin.page));

    // Every button of the title bar and of the home page is drawn, none blank.
    QStringList seen;
    for (const QString& line : probe.filter(QRegularExpression("^button "))) {
        const QStringList f = line.split(' ');
        ASSERT_EQ(f.size(), 7) << qPrintable(line);
        const QRect r(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt());
        if (f[1] != "PicButton" && f[1] != "ToolButton")
            continue;
        seen << f[2];
        ASSERT_TRUE(image.rect().contains(r)) << qPrintable(line);
        EXPECT_GE(TestSupport::ColourCount(image, r), 3) << "blank: " << qPrintable(line);
    }
    for (const char* name : {"HomeButton", "SettingButton", "SkinButton", "UserButton", "MinButton", "MaxButton",
                             "CloseButton", "TvWall", "Environment", "DevManager"})
        EXPECT_TRUE(seen.contains(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Skins, ProgramSkinScreenTest,
                         ::testing::Values(ScreenSkin{"", "#1d1d1d"}, ScreenSkin{"Dark", "#1d1d1d"},
                                           ScreenSkin{"DustyBlue", "#ffffff"}),
                         [](const ::testing::TestParamInfo<ScreenSkin>& info) {
                             return std::string(*info.param.folder ? info.param.folder : "FirstStart");
                         });

// An X server resets itself when its last client leaves (here it ends there):
// the program's own check of the display stays connected until Qt's
// connection is made, so the server is neither gone nor busy making itself
// anew when the application connects.
TEST_F(ProgramScreenTest, OnAServerOfItsOwnTheDisplayCheckCausesNoReset)
{
    const QString shot = m_app.Path("window.png");
    const TestSupport::VirtualXRun run =
        TestSupport::RunUnderVirtualX(m_app.Program(), {}, m_app.Environment("snapshot=" + shot + ",close-after=0"),
                                      m_app.StartDir(), shot, true, 120000, "-terminate");
    // The server ends with the program, before xvfb-run's own end: its exit
    // code says nothing; the window's picture does.
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(ProbeTexts(m_app.ProbeLog()).contains("snapshot ok"));
    EXPECT_TRUE(QDir(m_app.AppDir()).entryList({"*.dmp"}, QDir::Files).isEmpty());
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
    const QString running = ProgramText("QObject", "Velmora is running.");
    EXPECT_EQ(QString::fromUtf8(box.readAll()), ProgramText("QObject", "Information") + "\t" + running + "\n");
    EXPECT_FALSE(run.output.contains(running)) << qPrintable(run.output);
    EXPECT_TRUE(ProbeTexts(m_app.ProbeLog()).isEmpty());
}

} // namespace
