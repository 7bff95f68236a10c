#include "FilterProxyModel.h"

#include <QRegularExpression>

FilterProxyModel::FilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

bool FilterProxyModel::Matches(const QModelIndex& index) const
{
    const QRegularExpression& pattern = filterRegularExpression();
    if (!pattern.isValid())
        return false;
    return pattern.match(index.data(Qt::DisplayRole).toString()).hasMatch();
}

bool FilterProxyModel::DescendantMatches(const QModelIndex& index) const
{
    const QAbstractItemModel* model = sourceModel();
    const int rows = model->rowCount(index);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = model->index(row, 0, index);
        if (Matches(child) || DescendantMatches(child))
            return true;
    }
    return false;
}

bool FilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (Matches(index)) {
        for (QModelIndex up = sourceParent; up.isValid(); up = up.parent())
            m_expand.insert(up);
        return true;
    }
    for (QModelIndex up = sourceParent; up.isValid(); up = up.parent())
        if (Matches(up))
            return true;
    if (DescendantMatches(index)) {
        m_expand.insert(index);
        return true;
    }
    return false;
}
