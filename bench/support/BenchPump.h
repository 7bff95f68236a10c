#pragma once

// Runs the GUI thread's event loop until a condition holds, timing the
// longest gap of a 1 ms timer meanwhile (how long the GUI stood still).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace Bench {

// Pumps until done() (false when limitMs passed first); the longest gap of a
// 1 ms timer into *longestGap when given.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs, double* longestGap)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    bool finished = false;
    while (!(finished = done()) && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (longestGap)
        *longestGap = static_cast<double>(std::max(longest, clock.elapsed() - last));
    return finished;
}

} // namespace Bench
