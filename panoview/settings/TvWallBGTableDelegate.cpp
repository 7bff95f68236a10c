#include "TvWallBGTableDelegate.h"

#include <formkit/menus/NxComboBox.h>

TvWallBGTableDelegate::TvWallBGTableDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* TvWallBGTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    (void)option;
    if (index.column() != kImageColumn)
        return nullptr;
    auto* pCombo = new NXGUI::NxComboBox(parent);
    pCombo->setObjectName("cbBackgroundImage");
    pCombo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pCombo->setMinimumWidth(0);
    // The choice is written when the list closes on it, not when the editor loses focus later.
    connect(pCombo, QOverload<int>::of(&QComboBox::activated), this, [this, pCombo] {
        emit const_cast<TvWallBGTableDelegate*>(this)->commitData(pCombo);
        emit const_cast<TvWallBGTableDelegate*>(this)->closeEditor(pCombo);
    });
    return pCombo;
}

void TvWallBGTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* pCombo = qobject_cast<QComboBox*>(editor);
    if (index.column() != kImageColumn || !pCombo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    pCombo->clear();
    pCombo->addItems(m_names);
    pCombo->setCurrentText(index.data(Qt::EditRole).toString());
}

void TvWallBGTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QStyledItemDelegate::setModelData(editor, model, index);
}
