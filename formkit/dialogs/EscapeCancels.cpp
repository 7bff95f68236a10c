/*
 * Binds Escape to reject() through a shortcut the dialog owns, so both go together.
 */
#include <formkit/dialogs/EscapeCancels.h>

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>

namespace NXGUI {

void CancelOnEscape(QDialog* dialog)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    QObject::connect(escape, &QShortcut::activated, dialog, &QDialog::reject);
}

} // namespace NXGUI
