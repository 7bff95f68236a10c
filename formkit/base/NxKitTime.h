#pragma once

#include <formkit/FormkitExport.h>

#include <QDate>
#include <QDateTime>

namespace NXGUI {

// One scale for the kit's own waits (closing animations, busy time-outs): 1.0 in
// the product; tests shrink it so a 20-second time-out costs milliseconds.
FORMKIT_EXPORT void SetKitTimeScale(double scale);
FORMKIT_EXPORT double GetKitTimeScale();
// ms scaled by the kit's time scale; never below 1 for a positive ms.
FORMKIT_EXPORT int KitScaledMs(int ms);

// The kit's clock: what "now" and "today" mean to its controls (the calendars'
// today mark and quick choices). The system clock unless another is installed;
// tests install one that answers a fixed moment. Null restores the system clock.
using KitClock = QDateTime (*)();
FORMKIT_EXPORT void SetKitClock(KitClock clock);
FORMKIT_EXPORT QDateTime KitCurrentDateTime();
FORMKIT_EXPORT QDate KitCurrentDate();

} // namespace NXGUI
