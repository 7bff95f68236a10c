/*
 * Registers the plan pictures' Qt resource once, on the first call.
 */
#include "PrePlanArt.h"

#include <QtGlobal>

static void InitPrePlanResource()
{
    Q_INIT_RESOURCE(panoview_preplan);
}

void EnsurePrePlanArt()
{
    static const bool done = (InitPrePlanResource(), true);
    (void)done;
}
