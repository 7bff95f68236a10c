#include "NxComboBoxPopupContainer.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace NXGUI {

NxComboBoxPopupContainer::NxComboBoxPopupContainer(QWidget* parent) : QWidget(parent, Qt::Popup) {}

NxComboBoxPopupContainer::~NxComboBoxPopupContainer() = default;

void NxComboBoxPopupContainer::mousePressEvent(QMouseEvent* event)
{
    // A pop-up window receives every press that misses its children, also
    // presses outside it.
    auto* combo = qobject_cast<QComboBox*>(parentWidget());
    if (!combo)
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_ComboBoxArrow;
    const QStyle::SubControl hit = combo->style()->hitTestComplexControl(
        QStyle::CC_ComboBox, &option, combo->mapFromGlobal(event->globalPos()), combo);
    // The press that closes the pop-up must not reach the box and open it again.
    if ((combo->isEditable() && hit == QStyle::SC_ComboBoxArrow) || (!combo->isEditable() && hit != QStyle::SC_None))
        setAttribute(Qt::WA_NoMouseReplay);
    hide();
}

} // namespace NXGUI
