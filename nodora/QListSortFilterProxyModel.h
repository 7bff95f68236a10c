#pragma once

// Sort and category filter between the device model and the table: rows
// compare by the sort key their cells hold (DeviceSortKey.h), and rows
// alternate their background by skin.

#include <QByteArray>
#include <QSortFilterProxyModel>
#include <QVector>

namespace DevMgrRole {
// Private item roles of the device table.
constexpr int SortKey = 267; // sortable cells: their DeviceSortKey
constexpr int Record = 290;  // column 0: the device's TabDevice_t
} // namespace DevMgrRole

class QStandardItemModel;

// Writes 1, 2, ... into the column's items in the proxy's row order, with
// one change notice for the whole column.
void NumberRowsInViewOrder(const QSortFilterProxyModel* proxy, QStandardItemModel* model, int column);

class QListSortFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit QListSortFilterProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool m_bDarkSkin;
    // While sort() runs: the sort key of each source row in the sorted
    // column, read once instead of at each comparison.
    QVector<QByteArray> m_vecSortKeys;
};
