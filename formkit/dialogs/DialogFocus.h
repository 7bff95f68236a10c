#pragma once

// Where the keys go when a dialog opens: into its first field, so that an
// operator can type at once, without a click.
#include <formkit/FormkitExport.h>

class QWidget;

namespace NXGUI {

// True for a widget that takes typed text: a line edit or a text edit that is
// not read-only, a spin box, or an editable combo box.
FORMKIT_EXPORT bool TakesTypedText(const QWidget* widget);

// The dialog's first field in its Tab order that is shown, enabled and reached
// by Tab (through its focus proxy, where it has one); null when it has none.
FORMKIT_EXPORT QWidget* FirstField(QWidget* dialog);

// Gives the dialog's keyboard focus to the field it already has, or else to its
// first field, with the field's text selected. A dialog without a field keeps
// the focus it has. The focus arrives as the dialog's window becomes active.
FORMKIT_EXPORT void FocusFirstField(QWidget* dialog);

} // namespace NXGUI
