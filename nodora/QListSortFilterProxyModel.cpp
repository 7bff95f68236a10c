/*
 * Gives the device table its sort order, row shading and row numbers. sort() reads the keys of the
 * column into a cache, lets the base class sort through lessThan, then drops the cache.
 * NumberRowsInViewOrder stands apart from the class: it walks the proxy's rows and writes into the
 * source model.
 */
#include "QListSortFilterProxyModel.h"

#include "DeviceSortKey.h"

#include <formkit/base/CommonFun.h>

#include <QBrush>
#include <QColor>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

void NumberRowsInViewOrder(const QSortFilterProxyModel* proxy, QStandardItemModel* model, int column)
{
    // One change notice for the numbers of the whole column: a notice per row
    // would have every listener (the check-box header counts all rows) run
    // once per row.
    const int rows = proxy->rowCount();
    // Start values that the first changed row replaces; a last of -1 means nothing changed.
    int first = model->rowCount();
    int last = -1;
    {
        // Also keeps the proxy from reacting to a write while its rows are still being walked.
        const QSignalBlocker quiet(model);
        for (int i = 0; i < rows; ++i) {
            const QModelIndex source = proxy->mapToSource(proxy->index(i, column));
            QStandardItem* item = model->itemFromIndex(source);
            // Numbers as numbers: thousands of rows renumbered after a sort
            // make no texts and compare none.
            const QVariant shown = item ? item->data(Qt::DisplayRole) : QVariant();
            if (!item || (shown.userType() == QMetaType::Int && shown.toInt() == i + 1))
                continue;
            item->setData(i + 1, Qt::DisplayRole);
            // Source rows, since the source model sends the notice: changes in rows 7, 2 and 5
            // give the range 2 to 7.
            first = std::min(first, source.row());
            last = std::max(last, source.row());
        }
    }
    // Sent after the blocker's scope has ended, or the notice would be blocked too.
    if (last >= 0)
        emit model->dataChanged(model->index(first, column), model->index(last, column), {Qt::DisplayRole});
}

QListSortFilterProxyModel::QListSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent), m_bDarkSkin(NXGUI::CommonFun::GetSkinType() == 1)
{
}

QVariant QListSortFilterProxyModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::BackgroundRole && index.isValid()) {
        // The row is the proxy's, so the shades alternate as shown, whatever the source order.
        const bool even = index.row() % 2 == 0;
        if (m_bDarkSkin)
            return QBrush(QColor(even ? "#353535" : "#303030"));
        return QBrush(QColor(even ? "#fcfcfc" : "#f5f5f5"));
    }
    return QSortFilterProxyModel::data(index, role);
}

void QListSortFilterProxyModel::sort(int column, Qt::SortOrder order)
{
    // Column -1, which restores the source order, needs no keys.
    if (QAbstractItemModel* source = sourceModel(); source && column >= 0 && column < source->columnCount()) {
        const int rows = source->rowCount();
        m_vecSortKeys.resize(rows);
        for (int row = 0; row < rows; ++row)
            m_vecSortKeys[row] = source->index(row, column).data(DevMgrRole::SortKey).toByteArray();
    }
    QSortFilterProxyModel::sort(column, order);
    // Keys left here would go stale and be used by comparisons made outside sort().
    m_vecSortKeys.clear();
}

bool QListSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != right.column())
        return false;
    // lessThan gets source indexes, which match the cache's row numbers; with the cache empty, the
    // keys come from the cells.
    const int keys = m_vecSortKeys.size();
    if (left.row() < keys && right.row() < keys)
        return DeviceSortKeyLess(m_vecSortKeys[left.row()], m_vecSortKeys[right.row()]);
    return DeviceSortKeyLess(left.data(DevMgrRole::SortKey).toByteArray(),
                             right.data(DevMgrRole::SortKey).toByteArray());
}
