/*
 * Takes a steady-clock time for each start-up step and logs the gaps between neighbouring steps as
 * one line after the main window's first paint. Mark fills the two shared arrays as the start
 * proceeds; LogAfterFirstPaint puts a watcher on the window, which reads them once the first frame
 * is done.
 */
#include "StartupTimes.h"

#include <foundation/Log.h>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace StartupTimes {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_marks[StepCount];
bool g_marked[StepCount] = {};

double Ms(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// A step that was not marked gives -1, so a skipped step cannot pass for a duration. Marks at 120
// ms and 155 ms give 35.
double Between(Step from, Step to)
{
    if (!g_marked[from] || !g_marked[to])
        return -1;
    return std::chrono::duration<double, std::milli>(g_marks[to] - g_marks[from]).count();
}

void WriteLine(Clock::time_point painted)
{
    Foundation::Log(Foundation::LogLevel::Info,
                    "[main] start-up (ms): entered at %.3f of the monotonic clock, application %.1f, skin and "
                    "translations %.1f, operator log %.1f, modules %.1f, login %.1f, first paint %.1f at %.3f",
                    Ms(g_marks[Entered]), Between(Entered, Application), Between(Application, Skin),
                    Between(Skin, OperatorLog), Between(OperatorLog, Modules), Between(Modules, Login),
                    g_marked[Login] ? std::chrono::duration<double, std::milli>(painted - g_marks[Login]).count() : -1,
                    Ms(painted));
}

// Waits for the window's first paint, then for the end of that frame.
class FirstPaintWatch : public QObject {
public:
    // The window is the parent, so a watcher that sees no paint goes away with it.
    explicit FirstPaintWatch(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The filter sees the paint event before the window handles it; the zero timer fires
            // back in the event loop, so the time includes the drawing.
            QTimer::singleShot(0, this, [this] {
                WriteLine(Clock::now());
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void Mark(Step step)
{
    g_marks[step] = Clock::now();
    g_marked[step] = true;
}

void LogAfterFirstPaint(QWidget* mainWindow)
{
    if (mainWindow)
        new FirstPaintWatch(mainWindow);
}

} // namespace StartupTimes
