#pragma once

// The background table's editor: the image column is chosen from the
// decoder's image names in a drop-down list.

#include <QStringList>
#include <QStyledItemDelegate>

class TvWallBGTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kImageColumn = 2;

    explicit TvWallBGTableDelegate(QObject* parent = nullptr);

    void SetImageNames(const QStringList& names) { m_names = names; }
    const QStringList& ImageNames() const { return m_names; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_names;
};
