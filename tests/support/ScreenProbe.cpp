/*
 * Gives probe programs their check output, waits and capture tests. WaitFor is the base of the
 * waiting functions: it keeps the event loop turning, so windows can paint and dialogs can open
 * while a probe waits. Captures are then judged by colour, with BlankParts applying Drawn to one
 * widget after another. Check and CheckFailures share one unguarded counter, so checks belong on
 * one thread.
 */
#include "ScreenProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSet>
#include <QWidget>

#include <cstdio>

namespace TestSupport {
namespace {

int g_failures = 0;

} // namespace

QString ProbeOutputFolder(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return QString();
    }
    return QString::fromLocal8Bit(argv[1]);
}

void Check(bool ok, const QString& what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.toUtf8().constData());
    std::fflush(stdout);
    if (!ok)
        ++g_failures;
}

int CheckFailures()
{
    return g_failures;
}

// Tests done() before the clock, so a condition that already holds succeeds even with a limit of
// 0. The limit is looked at only between turns of the loop.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void Pump(int ms)
{
    // The condition never holds, so the loop runs for the whole time.
    WaitFor([] { return false; }, ms);
}

QImage CaptureWindow(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

QWidget* WaitForModal(int ms)
{
    WaitFor([] { return QApplication::activeModalWidget() != nullptr; }, ms);
    return QApplication::activeModalWidget();
}

// After a timeout the last capture is returned as it is, null or partly blank, so the caller still
// has to judge it.
QImage CaptureOnceDrawn(QWidget* window, const std::function<int(const QImage&)>& blankParts, int ms)
{
    QImage image;
    WaitFor(
        [&] {
            image = CaptureWindow(window);
            return !image.isNull() && blankParts(image) == 0;
        },
        ms);
    return image;
}

bool Drawn(const QImage& image, const QRect& rect)
{
    // Only the part inside the image counts: a rect at x = -3, 6 wide, keeps 3 columns and is not
    // drawn.
    const QRect area = rect.intersected(image.rect());
    if (area.width() < 4 || area.height() < 4)
        return false;
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours.size() >= 2;
}

int BlankParts(const QImage& image, QWidget* window, QWidget* root, const std::function<bool(QWidget*)>& judged,
               bool report)
{
    int blank = 0;
    for (QWidget* part : root->findChildren<QWidget*>()) {
        if (!part->isVisible() || part->visibleRegion().isEmpty() || !judged(part))
            continue;
        // mapTo needs window to be root itself or an ancestor of the parts.
        if (!Drawn(image, QRect(part->mapTo(window, QPoint(0, 0)), part->size()))) {
            ++blank;
            if (report)
                std::printf("blank: %s %s\n", part->metaObject()->className(),
                            part->objectName().toUtf8().constData());
        }
    }
    return blank;
}

} // namespace TestSupport
