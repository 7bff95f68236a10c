// The wall under a real X server: both skins drawn, and a decoder's picture in a
// window's video host left alone by Qt (see X11Probe.cpp).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(WallUnderX11, BothSkinsDrawAndTheDecodedPictureStays)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "not run under the thread sanitizer: Qt's own X11/D-Bus threads";
#endif
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QString output;
    int exitCode = -1;
    // xvfb-run picks a free display; a second try covers losing that race.
    for (int attempt = 0; attempt < 2 && !QFile::exists(out.filePath("wall-Dark.png")); ++attempt) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(xvfbRun, {"-a", "-s", "-screen 0 1280x800x24", PROBE_PATH, out.path()});
        ASSERT_TRUE(probe.waitForFinished(120000));
        output = QString::fromLocal8Bit(probe.readAll());
        exitCode = probe.exitCode();
    }
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    for (const char* check :
         {"DustyBlue wall is drawn", "Dark wall is drawn", "decoded picture on screen",
          "decoded picture kept over repaints", "decoded picture kept when the window is deselected",
          "decoded picture moved with its window"})
        EXPECT_TRUE(output.contains(QString("ok: ") + check)) << check << "\n" << output.toStdString();
    const QImage light(out.filePath("wall-DustyBlue.png"));
    const QImage dark(out.filePath("wall-Dark.png"));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    EXPECT_NE(light.pixel(1000, 300), dark.pixel(1000, 300)) << "the skins look alike";
}

} // namespace
