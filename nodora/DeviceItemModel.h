#pragma once

// The device table's model: a QStandardItemModel that also takes a block of
// whole rows in one insertion, so the proxy, the view and the header hear of
// the block once, with every cell already filled (the proxy's category
// filter reads the type cell when the rows arrive).

#include <QList>
#include <QStandardItemModel>

#include <vector>

class CDeviceItemModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    // Appends the rows (each a full row of items, which the model takes
    // over) after the last row, as one insertion.
    void AppendRows(const std::vector<QList<QStandardItem*>>& rows);
};
