#include "DeviceItemModel.h"

#include <QSignalBlocker>

void CDeviceItemModel::AppendRows(const std::vector<QList<QStandardItem*>>& rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    {
        // Each appendRow announces its own row; only the block's announcement
        // goes out. Nothing before the block moves, so no persistent index
        // needs the inner announcements.
        const QSignalBlocker quiet(this);
        for (const QList<QStandardItem*>& row : rows)
            appendRow(row);
    }
    endInsertRows();
}
