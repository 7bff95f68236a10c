#pragma once

// Return in a dialog of the kit: the kit's dialogs let it pass (see
// EscapeCancels.h), so a dialog with a default action takes it here.
#include <formkit/FormkitExport.h>

class QAbstractButton;
class QDialog;

namespace NXGUI {

// Return or Enter that nothing in the dialog took (a field passes it on, a
// focused button or a multi-line field keeps it) clicks that button, as the
// operator's click would: only while it is shown and enabled, and not while
// the dialog fades out. The button's own handler checks what was typed.
FORMKIT_EXPORT void PressOnReturn(QDialog* dialog, QAbstractButton* button);

} // namespace NXGUI
