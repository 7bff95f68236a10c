/*
 * Decides row by row what a search leaves visible, by the text of the row, its ancestors and its
 * descendants. While it filters, it also collects the source rows that must be open for the
 * matches to be seen. The set only grows here, so the tree clears it before each new pattern.
 */
#include "FilterProxyModel.h"

#include <QRegularExpression>

FilterProxyModel::FilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void FilterProxyModel::SetPattern(const QString& text)
{
    // Both members are set first, since the last call filters again and filterAcceptsRow reads
    // them. The text is a regular expression: "cam.1" finds "cam01", and an invalid one such as
    // "(" finds nothing.
    m_pattern = QRegularExpression(text);
    m_bAll = text.isEmpty();
    setFilterRegularExpression(m_pattern);
}

bool FilterProxyModel::Matches(const QModelIndex& index) const
{
    if (m_bAll)
        return true;
    if (!m_pattern.isValid())
        return false;
    return m_pattern.match(index.data(Qt::DisplayRole).toString()).hasMatch();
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
    // An empty pattern keeps every row and asks for nothing to be expanded (a
    // platform's organisation inserts 100,000 rows while no filter is set).
    if (m_bAll)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (Matches(index)) {
        // Only the ancestors are added: the match must be visible, not opened itself.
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
