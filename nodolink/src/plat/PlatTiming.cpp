#include "PlatTiming.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace Nodolink {
namespace {

double ScaleFromEnvironment()
{
    const char* text = std::getenv("VELMORA_NODOLINK_TIME_SCALE");
    if (text == nullptr || *text == '\0')
        return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= 0.0 && value <= 1000.0))
        return 1.0;
    return value;
}

std::atomic<double>& Scale()
{
    static std::atomic<double> s_scale(ScaleFromEnvironment());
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
    const double us = ms * 1000.0 * PlatTimeScale();
    if (us >= 1.0)
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(us)));
}

} // namespace Nodolink
