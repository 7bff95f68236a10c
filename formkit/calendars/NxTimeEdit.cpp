/*
 * Passes the parent to QTimeEdit and keeps its behaviour unchanged.
 */
#include <formkit/calendars/NxTimeEdit.h>

namespace NXGUI {

NxTimeEdit::NxTimeEdit(QWidget* parent) : QTimeEdit(parent) {}

NxTimeEdit::~NxTimeEdit() = default;

} // namespace NXGUI
