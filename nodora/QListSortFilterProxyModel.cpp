#include "QListSortFilterProxyModel.h"

#include "DeviceSortKey.h"

#include <formkit/base/CommonFun.h>

#include <QBrush>
#include <QColor>

QListSortFilterProxyModel::QListSortFilterProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent), m_bDarkSkin(NXGUI::CommonFun::GetSkinType() == 1)
{
}

QVariant QListSortFilterProxyModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::BackgroundRole && index.isValid()) {
        const bool even = index.row() % 2 == 0;
        if (m_bDarkSkin)
            return QBrush(QColor(even ? "#353535" : "#303030"));
        return QBrush(QColor(even ? "#fcfcfc" : "#f5f5f5"));
    }
    return QSortFilterProxyModel::data(index, role);
}

bool QListSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (left.column() != right.column())
        return false;
    return DeviceSortKeyLess(left.data(DevMgrRole::SortKey).toByteArray(),
                             right.data(DevMgrRole::SortKey).toByteArray());
}
