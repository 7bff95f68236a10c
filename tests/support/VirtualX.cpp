#include "VirtualX.h"

#include "SanitizerSlowdown.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace TestSupport {

QString XvfbRun()
{
    return QStandardPaths::findExecutable("xvfb-run");
}

QString VirtualXUnavailable()
{
#if defined(__SANITIZE_THREAD__)
    return QStringLiteral("not run under the thread sanitizer: Qt's own X11/D-Bus threads");
#else
    if (XvfbRun().isEmpty())
        return QStringLiteral("xvfb-run is not installed");
    return QString();
#endif
}

VirtualXRun RunUnderVirtualX(const QString& program, const QStringList& arguments, QProcessEnvironment environment,
                             const QString& workingDirectory, const QString& done, bool forwardOutput, int timeoutMs,
                             const QString& serverOptions)
{
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Libraries a test preloads are for the program, not for xvfb-run and its X server.
    QStringList command{"-a", "-s", ("-screen 0 1280x800x24 " + serverOptions).trimmed()};
    if (environment.contains("LD_PRELOAD")) {
        command << "env"
                << "LD_PRELOAD=" + environment.value("LD_PRELOAD");
        environment.remove("LD_PRELOAD");
    }
    command << program << arguments;
    // A sanitizer build runs the program several times slower; the wait grows
    // with it, still ending before the test's own limit (five minutes unless set).
    const int waitMs = std::min(timeoutMs * kSanitizerSlowdown, std::max(timeoutMs, 270000));
    VirtualXRun run;
    for (int attempt = 0; attempt < 2 && !QFile::exists(done); ++attempt) {
        QProcess process;
        process.setProcessEnvironment(environment);
        if (!workingDirectory.isEmpty())
            process.setWorkingDirectory(workingDirectory);
        process.setProcessChannelMode(forwardOutput ? QProcess::ForwardedChannels : QProcess::MergedChannels);
        process.start(XvfbRun(), command);
        run.finished = process.waitForFinished(waitMs);
        run.exitCode = process.exitCode();
        run.output = QString::fromLocal8Bit(process.readAll());
        if (!run.finished)
            break;
    }
    return run;
}

VirtualXRun RunScreenProbe(const QString& program, const QString& outDir, const QString& doneName)
{
    return RunUnderVirtualX(program, {outDir}, QProcessEnvironment::systemEnvironment(), QString(),
                            outDir + "/" + doneName, false);
}

bool LooksDrawn(const QImage& image)
{
    QHash<QRgb, int> colours;
    int total = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2, ++total)
            ++colours[image.pixel(x, y)];
    }
    int largest = 0;
    for (int count : colours)
        largest = std::max(largest, count);
    return colours.size() >= 8 && largest < total * 97 / 100;
}

int ColourCount(const QImage& image, const QRect& part)
{
    QSet<QRgb> colours;
    const QImage cut = image.copy(part);
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            colours.insert(cut.pixel(x, y));
    return colours.size();
}

} // namespace TestSupport
