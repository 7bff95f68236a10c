#include "AbstractTree.h"

AbstractTree::AbstractTree(SvrBusContext* pContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent)
    : QTreeView(parent), m_pContext(pContext), m_pDeviceMgr(pDeviceMgr)
{
    setHeaderHidden(true);
    connect(this, &QTreeView::doubleClicked, this, &AbstractTree::sgItemDbClicked);
    connect(this, &QTreeView::pressed, this, &AbstractTree::sgPressed);
}

void AbstractTree::sltSetFilter(QString) {}
void AbstractTree::sltTvWallDeviceChanged(long) {}
