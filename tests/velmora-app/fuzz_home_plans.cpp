// Any bytes as the home-page pre-plan file: plans or a clear error, never a crash;
// and whatever it reads is written and read back with the same structure.
#include "MainPage/MainPrePlan/MainPlanText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QVector<MainPlanInfo> plans;
    QString error;
    if (!ParseMainPlansText(reinterpret_cast<const char*>(data), size, "input", &plans, &error)) {
        if (error.isEmpty() || !plans.isEmpty())
            std::abort(); // a refusal always says why and gives nothing
        return 0;
    }
    const QByteArray text = PrintMainPlans(plans);
    QVector<MainPlanInfo> again;
    if (!ParseMainPlansText(text.constData(), static_cast<size_t>(text.size()), "printed", &again, &error))
        std::abort();
    // Names that hold what XML cannot carry (a NUL, a lone CR) may change on the
    // way; the structure may not.
    if (again.size() != plans.size())
        std::abort();
    for (int i = 0; i < plans.size(); ++i) {
        if (again[i].tvWallPlans.size() != plans[i].tvWallPlans.size() ||
            again[i].ambixPlans.size() != plans[i].ambixPlans.size())
            std::abort();
    }
    return 0;
}
