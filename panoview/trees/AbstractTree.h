#pragma once

// The source trees beside the wall: the organisation's signal sources and the
// favourites. Least stand-ins: empty trees with the signals and slots the
// page connects.

#include <foundation/SvrBusContext.h>

#include <QTreeView>

class QStandardItem;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}

class AbstractTree : public QTreeView {
    Q_OBJECT
public:
    AbstractTree(SvrBusContext* pContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent = nullptr);

    // The item the operator chose, or null.
    virtual const QStandardItem* currentSourceItem() const { return nullptr; }

signals:
    void sgItemDbClicked();
    void sgPressed();

public slots:
    virtual void sltSetFilter(QString text);
    virtual void sltTvWallDeviceChanged(long deviceId);

protected:
    SvrBusContext* m_pContext;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgr;
};

class GroupTree : public AbstractTree {
    Q_OBJECT
public:
    using AbstractTree::AbstractTree;
};

class FavoriteTree : public AbstractTree {
    Q_OBJECT
public:
    using AbstractTree::AbstractTree;
};
