/*
 * Supplies the cell editors of columns 3 and 4 and carries values between cell and editor as text.
 * A stay of 20 stands in its cell as "20s", loses the last character on its way into the editor
 * and gets it back on commit. A commit that leaves the cell's value unchanged is reported by a
 * signal of its own.
 */
#include "ChannelListDelegate.h"

#include "NaturalLineEdit.h"

#include <QComboBox>
#include <QListView>

ChannelListDelegate::ChannelListDelegate(const DeviceMgr::tagDecoderAbility& ability, bool platform, QObject* parent)
    : QStyledItemDelegate(parent), m_ability(ability), m_bPlatform(platform)
{
}

QWidget* ChannelListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() == 3)
        return new NaturalLineEdit(minimumStay(), 120, parent);
    if (index.column() == 4) {
        auto* combo = new QComboBox(parent);
        combo->setView(new QListView(combo));
        return combo;
    }
    return nullptr;
}

void ChannelListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.column() == 3) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text.left(text.size() - 1));
        return;
    }
    if (index.column() == 4) {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return;
        combo->clear();
        // UserRole holds the local-input flag that ChannelListWidget::appendRow stores on this
        // cell.
        if (m_ability.abilityValue4 != 0 && index.data(Qt::UserRole).toBool())
            combo->addItem(tr("Preview Stream"));
        else
            combo->addItems({tr("Main Stream"), tr("Assistant Stream"), tr("Preview Stream")});
        // A text that is not among the items leaves the first one selected, because the combo is
        // not editable.
        combo->setCurrentText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ChannelListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Read before the write, as afterwards the model holds only the new value.
    const QVariant before = index.data(Qt::EditRole);
    if (index.column() == 3) {
        if (auto* edit = qobject_cast<NaturalLineEdit*>(editor)) {
            const int value = edit->valueAtLeastMinimum();
            model->setData(index, QStringLiteral("%1s").arg(value), Qt::EditRole);
        }
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    if ((index.column() == 3 || index.column() == 4) && index.data(Qt::EditRole) == before)
        emit sgCommittedUnchanged(index.row(), index.column());
}
