// The signal-source tree of a video platform: the organisation arrives in
// batches relayed from the device manager's load. They are queued and applied
// on the GUI thread a few milliseconds per turn of the event loop, so a large
// organisation never freezes the page; parents are found by code through a
// hash instead of a search of the whole tree.

#include "GroupTree.h"

#include "TreeItems.h"
#include "FilterProxyModel.h"
#include "TreeRoles.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// Time one turn of the event loop spends on batches.
constexpr int kSliceMs = 8;

bool IsBelow(const QStandardItem* item, const QStandardItem* ancestor)
{
    for (const QStandardItem* up = item ? item->parent() : nullptr; up; up = up->parent())
        if (up == ancestor)
            return true;
    return false;
}

} // namespace

void GroupTree::sltGetOrgsAsyncEvent(Panoview::OrgBatch batch)
{
    // Only queued here: the batches that reach the GUI thread in one turn of
    // its loop are taken together, so each must cost next to nothing until
    // its slice applies it.
    if (!batch || batch->deviceId != m_lWallDeviceId.load())
        return;
    m_batches.push_back(std::move(batch));
    if (!m_bApplyQueued) {
        m_bApplyQueued = true;
        QTimer::singleShot(0, this, &GroupTree::ApplyBatches);
    }
}

void GroupTree::ApplyBatches()
{
    m_bApplyQueued = false;
    QElapsedTimer clock;
    clock.start();
    while (!m_batches.empty() && clock.elapsed() < kSliceMs) {
        const Panoview::OrgBatch batch = std::move(m_batches.front());
        m_batches.pop_front();
        ApplyBatch(batch->group);
    }
    if (!m_batches.empty()) {
        m_bApplyQueued = true;
        QTimer::singleShot(0, this, &GroupTree::ApplyBatches);
    }
}

void GroupTree::ApplyBatch(const DeviceMgr::tagOrgGroup& group)
{
    QStandardItemModel* model = itemModel();
    if (model->rowCount() == 0 && group.isRoot) {
        AddGroup(model->invisibleRootItem(), group, 1);
        for (int row = 0; row < model->rowCount(); ++row)
            expand(filterModel()->mapFromSource(model->index(row, 0)));
        resizeColumnToContents(0);
        return;
    }
    QStandardItem* parent = m_codeItems.value(QString::fromUtf8(group.code.c_str()));
    if (!parent)
        return; // a batch whose group is not in the tree
    if (!group.devices.empty()) {
        const DeviceMgr::tagOrgDevice& device = group.devices.front();
        QStandardItem* existing = m_codeItems.value(QString::fromUtf8(device.platformCode.c_str()));
        if (existing && IsBelow(existing, parent)) {
            for (const DeviceMgr::tagOrgChannel& channel : device.channels)
                AddPlatformChannel(existing, channel, 1);
        } else {
            AddPlatformDevice(parent, device, 1);
        }
        return;
    }
    for (const DeviceMgr::tagOrgGroup& sub : group.subGroups) {
        const QString code = QString::fromUtf8(sub.code.c_str());
        bool present = false;
        for (int row = 0; row < parent->rowCount() && !present; ++row)
            present = parent->child(row)->data(CodeRole).toString() == code;
        if (!present)
            AddGroup(parent, sub, 1);
    }
}

void GroupTree::IndexCode(QStandardItem* item, const QString& code)
{
    if (!m_codeItems.contains(code))
        m_codeItems.insert(code, item);
}

void GroupTree::AddGroup(QStandardItem* parent, const DeviceMgr::tagOrgGroup& group, int level)
{
    if (!parent || level > kSourceTreeMaxLevel)
        return;
    QStandardItem* item = SourceTreeItems::AppendFolder(parent, QIcon(), QString::fromLocal8Bit(group.name.c_str()));
    const QString code = QString::fromUtf8(group.code.c_str());
    item->setData(code, CodeRole);
    IndexCode(item, code);
    for (const DeviceMgr::tagOrgGroup& sub : group.subGroups)
        AddGroup(item, sub, level + 1);
    for (const DeviceMgr::tagOrgDevice& device : group.devices)
        AddPlatformDevice(item, device, level + 1);
}

void GroupTree::AddPlatformDevice(QStandardItem* parent, const DeviceMgr::tagOrgDevice& device, int level)
{
    if (!parent || level > kSourceTreeMaxLevel)
        return;
    const int iconKind = device.deviceId == 1 ? SourceIconIPC : SourceIconNVR;
    QStandardItem* item = SourceTreeItems::AppendPlatformDevice(
        parent, icon(iconKind, device.online ? 0 : 1), QString::fromLocal8Bit(device.name.c_str()), m_lWallDeviceId.load());
    const QString code = QString::fromUtf8(device.platformCode.c_str());
    item->setData(code, CodeRole);
    item->setData(device.online, OnlineRole);
    item->setToolTip(QString::fromLocal8Bit(device.ip.c_str()));
    IndexCode(item, code);
    for (const DeviceMgr::tagOrgChannel& channel : device.channels)
        AddPlatformChannel(item, channel, level + 1);
}

void GroupTree::AddPlatformChannel(QStandardItem* parent, const DeviceMgr::tagOrgChannel& channel, int level)
{
    if (!parent || level > kSourceTreeMaxLevel)
        return;
    // An offline camera of an online device looks offline too.
    const bool online = parent->data(OnlineRole).toBool() && channel.online;
    SourceTreeItems::AppendChannel(parent, icon(SourceIconGeneric, online ? 0 : 1),
                                   QString::fromLocal8Bit(channel.name.c_str()), m_lWallDeviceId.load(), -1,
                                   channel.index);
}
