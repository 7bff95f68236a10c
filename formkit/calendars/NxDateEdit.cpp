/*
 * Hands the parent to QDateEdit and adds no behaviour itself.
 */
#include <formkit/calendars/NxDateEdit.h>

namespace NXGUI {

NxDateEdit::NxDateEdit(QWidget* parent) : QDateEdit(parent) {}

NxDateEdit::~NxDateEdit() = default;

} // namespace NXGUI
