#include "VirtualX.h"

#include "SanitizerSlowdown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

#include <signal.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// The stacks of the program's threads, on the test's error output, for a run that
// did not end in its time (best effort: gdb may be missing or not allowed to attach).
void TellWhereItWaits(qint64 session, const QString& program)
{
    const QString gdb = QStandardPaths::findExecutable("gdb");
    const QString name = QFileInfo(program).fileName();
    QDir proc("/proc");
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
        if (!number || ::getsid(pid) != static_cast<pid_t>(session))
            continue;
        if (QFileInfo(proc.filePath(entry + "/exe")).symLinkTarget() != QFileInfo(program).absoluteFilePath())
            continue;
        std::fprintf(stderr, "%s (process %d) did not end in time\n", qPrintable(name), pid);
        if (gdb.isEmpty())
            continue;
        QProcess trace;
        trace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        trace.start(gdb, {"-p", QString::number(pid), "-batch", "-ex", "thread apply all bt 30"});
        trace.waitForFinished(30000);
        std::fprintf(stderr, "%s\n", trace.readAllStandardOutput().constData());
    }
}

} // namespace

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
        // In a session of its own, so that a run that does not end is ended whole: the
        // X server and the program hold the test's output open, and a killed xvfb-run
        // alone would leave them running past the test's limit.
        process.start("setsid", QStringList{XvfbRun()} + command);
        run.finished = process.waitForFinished(waitMs);
        if (!run.finished) {
            TellWhereItWaits(process.processId(), program);
            ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished(10000);
        }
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
