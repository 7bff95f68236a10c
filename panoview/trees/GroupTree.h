#pragma once

// The signal-source tree: what can be opened on the shown wall. For a wall
// device: its own video inputs, its remote sources and the channels of every
// other device that is not itself a wall controller (built on the bus worker
// pool from the device manager). For a video platform: its organisation,
// filled batch by batch on the GUI thread as the platform delivers it.

#include "AbstractTree.h"
#include "TreeBuilds.h"
#include "module/PanoviewMetaTypes.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/DeviceEvents.h>

#include <QHash>
#include <QStandardItemModel>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace DeviceMgr {
class SDKDeviceMgrSvr;
}

class GroupTree : public AbstractTree {
    Q_OBJECT
public:
    GroupTree(SvrBusContext* pContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent = nullptr);
    ~GroupTree() override;

    long wallDeviceId() const { return m_lWallDeviceId.load(); }
    // Platform batches received and not yet applied (they are applied in
    // slices, a few milliseconds per turn of the event loop).
    std::size_t pendingBatches() const { return m_batches.size(); }

signals:
    void sgUpdateModel(QStandardItemModel* model);

public slots:
    void sltChannelsUpdated(long deviceId, int64_t uniqueId);
    void sltDeviceUpdated();
    void sltDeviceDeleted(long deviceId, int64_t uniqueId);
    void sltDeviceLogout(long deviceId, int64_t uniqueId);
    void sltTvWallDeviceChanged(long deviceId) override;
    void sltGetOrgsAsyncEvent(Panoview::OrgBatch batch);
    void sltUpdateModel(QStandardItemModel* model);

protected:
    void reloadModel() override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    typedef std::vector<std::pair<int, long long>> ChannelIndex;

    bool IsPlatform(long deviceId);
    bool IsPlatformByUniqueId(long long uniqueId);
    bool IsWallController(long deviceId);
    void RemoveFromIndex(long long uniqueId);
    // The device-list build, on a pool thread.
    void BuildModel(QStandardItemModel* model, long wallDeviceId);
    void ApplyBatches();
    void ApplyBatch(const DeviceMgr::tagOrgGroup& group);
    void AddGroup(QStandardItem* parent, const DeviceMgr::tagOrgGroup& group, int level);
    void AddPlatformDevice(QStandardItem* parent, const DeviceMgr::tagOrgDevice& device, int level);
    void AddPlatformChannel(QStandardItem* parent, const DeviceMgr::tagOrgChannel& channel, int level);
    void IndexCode(QStandardItem* item, const QString& code);
    void ClearPlatformTree();

    SvrBusContext m_context;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgr;
    std::mutex m_indexMutex;
    ChannelIndex m_channelIndex;
    std::atomic<long> m_lWallDeviceId{-1};
    // Organisation codes to the first item that carries them (groups and
    // devices), so that a batch finds its parent without a search.
    QHash<QString, QStandardItem*> m_codeItems;
    std::deque<Panoview::OrgBatch> m_batches;
    bool m_bApplyQueued = false;
    std::unique_ptr<TreeBuilds> m_pBuilds;
};
