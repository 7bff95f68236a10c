#pragma once

// When one status record makes an earlier one of the same device needless.
//
// A control's initControl writes most of what it shows from the record alone,
// but keeps a few things from before: a dimmable lamp that went offline stays
// marked unbound, a curtain stroke whose tenth is outside 0..10 keeps the
// picture, an air-conditioner mode outside the table keeps the mode's tool tip
// and the pop-ups' marks. A later record covers an earlier one only when a
// control of their type, whatever it showed before, ends up showing exactly
// the same after both as after the later one alone.

#include "AmbixStatusRecord.h"

// True when the control of `type` (0..5) shows the same after `earlier` then
// `later` as after `later` alone. Records whose DeviceType text is not their
// type's are ignored by the controls and cover nothing.
bool LaterStatusCovers(int type, const AmbixStatusRecord& earlier, const AmbixStatusRecord& later);
