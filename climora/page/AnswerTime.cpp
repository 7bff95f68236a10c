/*
 * Scales the page's waits by a factor from the environment and judges by elapsed time alone
 * whether a failed call went unanswered.
 */
#include "AnswerTime.h"

#include <foundation/EnvTimeScale.h>

#include <QCoreApplication>

namespace {

double ClientTimeScale()
{
    // Read once, at the first use; a later change of the variable has no effect.
    static const double s_scale = Foundation::TimeScaleFromEnvironment("VELMORA_CLIMOLINK_TIME_SCALE");
    return s_scale;
}

// At scale 1 this is 4500 ms: a failure after 4.6 s counts as unanswered, one after 0.2 s as a
// refusal.
std::chrono::steady_clock::duration NoAnswerAfter()
{
    // A little less than the answer time, for the clocks' difference.
    const double ms = 0.9 * 5000.0 * ClientTimeScale();
    return std::chrono::microseconds(static_cast<long long>(ms * 1000.0));
}

} // namespace

int PacedWaitMs(int ms)
{
    // The cast drops the fraction, and the added millisecond keeps a small scaled wait from
    // becoming 0.
    return static_cast<int>(ms * ClientTimeScale()) + 1;
}

bool FailedWithoutAnswer(std::chrono::steady_clock::time_point start)
{
    return std::chrono::steady_clock::now() - start >= NoAnswerAfter();
}

QString NoAnswerText()
{
    return QCoreApplication::translate("QAmbixMainWidget", "the controller did not answer; the state is unknown");
}
