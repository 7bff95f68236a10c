#pragma once

// Whether the screen's windows are composed by a compositing manager.
#include <formkit/FormkitExport.h>

namespace NXGUI {

// True when a compositing manager draws the windows, so a translucent window's
// clear pixels show what lies beneath. Without one (a bare X server, as in many
// control rooms, or a headless platform) those pixels show black, and a
// see-through window must be drawn opaque and shaped instead.
FORMKIT_EXPORT bool CompositingActive();

} // namespace NXGUI
