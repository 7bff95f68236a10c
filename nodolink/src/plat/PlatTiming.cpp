/*
 * Keeps one process-wide time factor, atomic so that threads can read and change it, and sleeps
 * for waits scaled by it.
 */
#include "PlatTiming.h"

#include <foundation/EnvTimeScale.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Nodolink {
namespace {

std::atomic<double>& Scale()
{
    static std::atomic<double> s_scale(Foundation::TimeScaleFromEnvironment("VELMORA_NODOLINK_TIME_SCALE"));
    return s_scale;
}

} // namespace

double PlatTimeScale()
{
    return Scale().load();
}

void SetPlatTimeScale(double scale)
{
    if (scale >= 0.0 && scale <= 1000.0)
        Scale().store(scale);
}

void PlatSleepMs(int ms)
{
    if (ms <= 0)
        return;
    // 20 ms at a factor of 0.01 is 200 microseconds; a factor of 0 means no sleep.
    const double us = ms * 1000.0 * PlatTimeScale();
    if (us >= 1.0)
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(us)));
}

} // namespace Nodolink
