#pragma once

// Whether the screen's windows are composed by a compositing manager, and how a
// see-through window (a balloon, a hint) follows it.
#include <formkit/FormkitExport.h>

class QPainter;
class QPainterPath;
class QWidget;

namespace NXGUI {

// True when a compositing manager draws the windows, so a translucent window's
// clear pixels show what lies beneath. Without one (a bare X server, as in many
// control rooms, or a headless platform) those pixels show black, and a
// see-through window must be drawn opaque and shaped instead.
FORMKIT_EXPORT bool CompositingActive();

// Takes the look for the screen before a see-through window shows: translucent
// where a compositing manager runs, else opaque. True when its native window was
// made for the other look: the caller destroys it (QWidget::destroy) so that the
// show makes it again with the right visual.
FORMKIT_EXPORT bool TakeSeeThroughLook(QWidget* window);

// An opaque window is shaped to the pixels the outline covers as PaintOutline
// draws it; a translucent one is not shaped.
FORMKIT_EXPORT void ShapeToOutline(QWidget* window, const QPainterPath& outline);

// Paints the outline with the painter's pen and brush: smoothed on a translucent
// window; on an opaque one in whole pixels over the pen's colour, so that every
// pixel its shape shows is the window's own.
FORMKIT_EXPORT void PaintOutline(QPainter& painter, QWidget* window, const QPainterPath& outline);

} // namespace NXGUI
