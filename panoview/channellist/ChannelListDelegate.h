#pragma once

// The editors of the tour-source table: the stay time (column 3, a bounded
// number) and the stream type (column 4, a choice; a decoder that shows its
// local inputs only as preview streams offers only that for them).

#include <services/devicemgr/DecoderAbility.h>

#include <QStyledItemDelegate>

class ChannelListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChannelListDelegate(const DeviceMgr::tagDecoderAbility& ability, bool platform, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // A committed value equal to the cell's: the model changes nothing and
    // Qt signals nothing, yet a commit is the operator's choice.
    void sgCommittedUnchanged(int row, int column) const;

private:
    int minimumStay() const { return m_bPlatform ? 15 : 10; }

    DeviceMgr::tagDecoderAbility m_ability;
    bool m_bPlatform;
};
