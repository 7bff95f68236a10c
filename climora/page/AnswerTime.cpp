#include "AnswerTime.h"

#include <foundation/EnvTimeScale.h>

#include <QCoreApplication>

namespace {

std::chrono::steady_clock::duration NoAnswerAfter()
{
    // A little less than the answer time, for the clocks' difference.
    static const double s_ms = 0.9 * 5000.0 * Foundation::TimeScaleFromEnvironment("VELMORA_CLIMOLINK_TIME_SCALE");
    return std::chrono::microseconds(static_cast<long long>(s_ms * 1000.0));
}

} // namespace

bool FailedWithoutAnswer(std::chrono::steady_clock::time_point start)
{
    return std::chrono::steady_clock::now() - start >= NoAnswerAfter();
}

QString NoAnswerText()
{
    return QCoreApplication::translate("QAmbixMainWidget", "the controller did not answer; the state is unknown");
}
