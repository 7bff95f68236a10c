#pragma once

#include <formkit/FormkitExport.h>

namespace NXGUI {

// One scale for the kit's own waits (closing animations, busy time-outs): 1.0 in
// the product; tests shrink it so a 20-second time-out costs milliseconds.
FORMKIT_EXPORT void SetKitTimeScale(double scale);
FORMKIT_EXPORT double GetKitTimeScale();
// ms scaled by the kit's time scale; never below 1 for a positive ms.
FORMKIT_EXPORT int KitScaledMs(int ms);

} // namespace NXGUI
