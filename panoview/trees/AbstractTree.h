#pragma once

// The base of the page's two source trees: the view settings, the skin's tree
// icons, the search filter, the drag of a source onto the wall canvas and the
// signals the page listens to. A subclass builds the item model and replaces
// it as a whole; the view shows it through the filter.
//
// A drag carries the live-object token of the tree (never its address); the
// canvas resolves it and reads the tree's current item.

#include "SourceItem.h"

#include <QIcon>
#include <QMap>
#include <QTreeView>

class FilterProxyModel;
class QStandardItem;
class QStandardItemModel;

class AbstractTree : public QTreeView {
    Q_OBJECT
public:
    explicit AbstractTree(QWidget* parent = nullptr);
    ~AbstractTree() override;

    // The model item at the view's current index (through the filter), or null.
    virtual const QStandardItem* currentSourceItem() const;
    SourceItem currentSource() const { return SourceItem(currentSourceItem()); }

    QStandardItemModel* itemModel() const { return m_pSourceModel; }
    FilterProxyModel* filterModel() const { return m_pProxy; }
    // The skin picture of an icon kind in a state (0 normal, 1 disabled);
    // empty for a pair the table lacks.
    QString iconPath(int kind, int state) const;
    QIcon icon(int kind, int state) const;

signals:
    void sgItemClicked();
    void sgItemDbClicked();
    // Every mouse press, before the view handles it.
    void sgPressed();

public slots:
    void sltSetFilter(QString text);
    // The page's shown wall changed to this device (-1: none).
    virtual void sltTvWallDeviceChanged(long deviceId);

protected slots:
    void sltExpanded(const QModelIndex& index);
    void sltCollapsed(const QModelIndex& index);

protected:
    virtual void reloadModel() = 0;
    // Takes the model (without parent) as the tree's items; the previous
    // model is detached and deleted.
    void setItemModel(QStandardItemModel* model);
    // The drag of the current item (the subclasses decide when to call it).
    void startSourceDrag();

    void mousePressEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    QStandardItemModel* m_pSourceModel = nullptr;
    FilterProxyModel* m_pProxy = nullptr;
    QMap<int, QMap<int, QString>> m_iconPaths;
    QMap<int, QMap<int, QIcon>> m_icons;
    bool m_bFiltering = false;
};
