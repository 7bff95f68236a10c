#include "TvWallBGTableDelegate.h"

#include <formkit/menus/NxComboBox.h>

namespace {

// Set on the editor once the operator picked an entry of its list.
constexpr char kPicked[] = "pickedByOperator";

} // namespace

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
        pCombo->setProperty(kPicked, true);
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
    // A block without a picture shows none chosen: the first entry is no choice of the operator's.
    pCombo->setCurrentIndex(pCombo->findText(index.data(Qt::EditRole).toString()));
}

void TvWallBGTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The view also commits when the editor loses focus (a click elsewhere,
    // Tab, the panel closing): only a picture the operator picked is taken.
    if (index.column() == kImageColumn && !editor->property(kPicked).toBool())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}
