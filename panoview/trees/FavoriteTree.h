#pragma once

// The signal-group tree: the source groups the wall device keeps itself (its
// custom groups and favourites), so that the operator can drag one source or
// a whole group onto the wall. Walls of a video platform have none.

#include "AbstractTree.h"
#include "TreeBuilds.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/OrgRecords.h>

#include <QStandardItemModel>

#include <atomic>
#include <cstdint>
#include <memory>

namespace DeviceMgr {
class SDKDeviceMgrSvr;
}

class FavoriteTree : public AbstractTree {
    Q_OBJECT
public:
    FavoriteTree(SvrBusContext* pContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent = nullptr);
    ~FavoriteTree() override;

    long wallDeviceId() const { return m_lWallDeviceId.load(); }

signals:
    void sgUpdateModel(QStandardItemModel* model);

public slots:
    void sltChannelsUpdated(long deviceId, int64_t uniqueId);
    void sltDeviceUpdated();
    void sltTvWallDeviceChanged(long deviceId) override;
    void sltUpdateModel(QStandardItemModel* model);

protected:
    void reloadModel() override;
    void startDrag(Qt::DropActions supportedActions) override;
    // An empty list of a shown wall says that the wall keeps no groups.
    void paintEvent(QPaintEvent* event) override;

private:
    // The wall device's groups, the first two under their fixed names.
    DeviceMgr::tagOrgGroup ReadGroups(long wallDeviceId);
    void BuildModel(QStandardItemModel* model, const DeviceMgr::tagOrgGroup& groups, long wallDeviceId);
    void AddGroup(QStandardItem* parent, const DeviceMgr::tagOrgGroup& group, long wallDeviceId, int level);

    SvrBusContext m_context;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgr;
    std::atomic<long> m_lWallDeviceId{-1};
    // The groups of the shown wall have been read (the list is not on its way).
    bool m_bRead = false;
    std::unique_ptr<TreeBuilds> m_pBuilds;
};
