/*
 * Keeps a process-wide time scale and a replaceable clock, which the functions here read afresh at
 * each call.
 */
#include <formkit/base/NxKitTime.h>

#include <cmath>

namespace NXGUI {

namespace {
double g_kitTimeScale = 1.0;
KitClock g_kitClock = nullptr;
}

void SetKitTimeScale(double scale)
{
    // A zero, negative, infinite or NaN scale falls back to 1.0.
    g_kitTimeScale = (scale > 0.0 && std::isfinite(scale)) ? scale : 1.0;
}

double GetKitTimeScale()
{
    return g_kitTimeScale;
}

int KitScaledMs(int ms)
{
    if (ms <= 0)
        return ms;
    const double scaled = std::round(ms * g_kitTimeScale);
    // At scale 0.01, 5 ms rounds to 0 and is raised to 1.
    if (scaled < 1.0)
        return 1;
    if (scaled > 2147483647.0)
        return 2147483647;
    return int(scaled);
}

void SetKitClock(KitClock clock)
{
    g_kitClock = clock;
}

QDateTime KitCurrentDateTime()
{
    return g_kitClock ? g_kitClock() : QDateTime::currentDateTime();
}

QDate KitCurrentDate()
{
    return KitCurrentDateTime().date();
}

} // namespace NXGUI
