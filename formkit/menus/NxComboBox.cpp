/*
 * Puts the kit's list view and delegate into Qt's combo box at construction and offers derived
 * boxes two checks, for the keys that close a pop-up and for presses on the arrow.
 */
#include "NxComboBox.h"

#include <formkit/views/NxBaseViewItemDelegate.h>
#include <formkit/views/NxListView.h>

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace NXGUI {

NxComboBox::NxComboBox(QWidget* parent) : QComboBox(parent)
{
    setView(new NxListView());
    setItemDelegate(new NxBaseViewItemDelegate(this));
}

NxComboBox::~NxComboBox() = default;

bool NxComboBox::IsPopupCloseKey(const QEvent* event)
{
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the type check above lets nothing but key presses through.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool NxComboBox::IsArrowAt(const QPoint& pos) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, pos, this) == QStyle::SC_ComboBoxArrow;
}

} // namespace NXGUI
