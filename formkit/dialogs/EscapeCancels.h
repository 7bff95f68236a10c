#pragma once

// Escape in a dialog of the kit: the kit's dialogs let it pass (a dialog with
// fields the operator fills would lose them at a stray key), so a dialog that
// is left by Cancel takes it here.
#include <formkit/FormkitExport.h>

class QDialog;

namespace NXGUI {

// Escape, wherever the keys are in the dialog, rejects it as its Cancel does.
FORMKIT_EXPORT void CancelOnEscape(QDialog* dialog);

} // namespace NXGUI
