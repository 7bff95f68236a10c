#pragma once

// A modal window taken off the screen under a window manager that frames its
// windows (openbox and the like).
#include <formkit/FormkitExport.h>

class QWidget;

namespace NXGUI {

// Takes a shown modal window off the screen and waits (bounded) until the
// window manager has taken its frame off too; nothing without a framing window
// manager, for a window not shown, or off X. Call it just before the window
// hides: as Qt hides a modal window it walks the windows under the pointer,
// and a frame the manager destroys during that walk (the window's own, under
// the pointer when the operator clicked its button) makes the X server refuse
// the walk with an error on the console.
FORMKIT_EXPORT void WithdrawFromFrame(QWidget* window);

} // namespace NXGUI
