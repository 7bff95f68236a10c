/*
 * Constructors and destructor only; text, state and behaviour stay QCheckBox's.
 */
#include "NxCheckBox.h"

namespace NXGUI {

NxCheckBox::NxCheckBox(QWidget* parent) : QCheckBox(parent) {}
NxCheckBox::NxCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}
NxCheckBox::~NxCheckBox() = default;

} // namespace NXGUI
