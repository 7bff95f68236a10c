// The program under a virtual X server: its main window appears with its skin.
#include "AppDirFixture.h"
#include "ProbeLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QImage>
#include <QStandardPaths>

namespace {

TEST(ProgramScreenTest, MainWindowAppearsAndIsNotBlank)
{
#if defined(__SANITIZE_THREAD__)
    // Under a real X server Qt runs a D-Bus thread of its own; Qt is not built with the
    // thread sanitizer, so its locking is invisible to it and every start reports races
    // inside Qt. The offscreen program tests cover our code under the sanitizer.
    GTEST_SKIP() << "not run under the thread sanitizer: Qt's own X11/D-Bus threads";
#endif
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    AppDirFixture app;
    ASSERT_TRUE(app.IsValid());

    const QString shot = app.Path("window.png");
    QProcessEnvironment env = app.Environment("snapshot=" + shot + ",close-after=0");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");

    // xvfb-run picks a free display number; a second try covers losing that race
    // to another virtual server starting at the same moment.
    int exitCode = -1;
    for (int attempt = 0; attempt < 2 && !QFile::exists(shot); ++attempt) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(app.StartDir());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(xvfbRun, {"-a", "-s", "-screen 0 1280x800x24", app.Program()});
        ASSERT_TRUE(process.waitForFinished(120000));
        exitCode = process.exitCode();
    }
    EXPECT_EQ(exitCode, 0);

    EXPECT_TRUE(ProbeTexts(app.ProbeLog()).contains("snapshot ok"));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // Maximised on the virtual screen.
    EXPECT_GE(image.width(), 1000);
    EXPECT_GE(image.height(), 600);

    // Not blank: several colours, none covering nearly everything.
    QHash<QRgb, int> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            ++colours[image.pixel(x, y)];
    }
    int largest = 0;
    int total = 0;
    for (int count : colours) {
        largest = std::max(largest, count);
        total += count;
    }
    EXPECT_GE(colours.size(), 8);
    EXPECT_LT(largest, total * 97 / 100);
    // The title band is drawn in its own colour across the top.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2 + 100, 3)), QColor("#292929"));
    // The first start's skin is the dark one: the home page below the band is dark too.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() * 3 / 4)), QColor("#1d1d1d"));
}

}  // namespace
