#pragma once

// The search filter between a source tree's item model and its view: a row
// stays when its text, an ancestor's or a descendant's text matches the
// pattern. The rows on the way to a match are collected so that the tree can
// expand them once the filter change is over.

#include <QModelIndex>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <set>

class FilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FilterProxyModel(QObject* parent = nullptr);

    // Filters by this pattern (empty: every row stays).
    void SetPattern(const QString& text);

    // Source indexes the last filter change wants expanded, in index order.
    const std::set<QPersistentModelIndex>& ExpandSet() const { return m_expand; }
    void ClearExpandSet() { m_expand.clear(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool Matches(const QModelIndex& index) const;
    bool DescendantMatches(const QModelIndex& index) const;

    mutable std::set<QPersistentModelIndex> m_expand;
    // The pattern compiled once: the proxy's own getter hands out a new
    // expression, compiled again, for every row a batch inserts.
    QRegularExpression m_pattern;
    bool m_bAll = true;
};
