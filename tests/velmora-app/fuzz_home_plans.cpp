// Any bytes as the home-page pre-plan file: plans within the file's bounds or a
// clear error, never a crash; and whatever it reads is written and read back
// the same, every name byte for byte.
#include "MainPage/MainPrePlan/MainPlanText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Same(const MainPlanInfo& a, const MainPlanInfo& b)
{
    if (a.mainPlanName != b.mainPlanName || a.screenStatus != b.screenStatus ||
        a.tvWallPlans.size() != b.tvWallPlans.size() || a.ambixPlans.size() != b.ambixPlans.size())
        return false;
    for (int i = 0; i < a.tvWallPlans.size(); ++i) {
        const TvWallPlanInfo& x = a.tvWallPlans[i];
        const TvWallPlanInfo& y = b.tvWallPlans[i];
        if (x.devIP != y.devIP || x.tvWallName != y.tvWallName || x.tvWallPlanName != y.tvWallPlanName)
            return false;
    }
    for (int i = 0; i < a.ambixPlans.size(); ++i) {
        if (a.ambixPlans[i].devIP != b.ambixPlans[i].devIP || a.ambixPlans[i].planName != b.ambixPlans[i].planName)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QVector<MainPlanInfo> plans;
    QString error;
    if (!ParseMainPlansText(reinterpret_cast<const char*>(data), size, "input", &plans, &error)) {
        if (error.isEmpty() || !plans.isEmpty())
            std::abort(); // a refusal always says why and gives nothing
        return 0;
    }
    // What was read is what a file may hold: the store can write it back.
    if (!MainPlansBeyondBounds(plans).isEmpty())
        std::abort();
    const QByteArray text = PrintMainPlans(plans);
    QVector<MainPlanInfo> again;
    if (!ParseMainPlansText(text.constData(), static_cast<size_t>(text.size()), "printed", &again, &error))
        std::abort();
    if (again.size() != plans.size())
        std::abort();
    for (int i = 0; i < plans.size(); ++i) {
        // A screen status reads as what is written for it.
        MainPlanInfo expected = plans[i];
        expected.screenStatus = expected.screenStatus == 0 || expected.screenStatus == 1 ? expected.screenStatus : -1;
        if (!Same(again[i], expected))
            std::abort();
    }
    // And the text written for them is written again, byte for byte.
    if (PrintMainPlans(again) != text)
        std::abort();
    return 0;
}
