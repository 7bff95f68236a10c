// The device-list build of the signal-source tree, on a pool thread: it
// touches only its own model, the copied channel index and the device
// manager.

#include "GroupTree.h"

#include "TreeItems.h"
#include "TreeRoles.h"

#include <services/devicemgr/IChannel.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <cstring>

namespace {

// One folder row, worked out from a channel before it is known whether that folder already exists.
// The defaults describe a device of the list; the branch for the wall's remote sources clears real
// and alone fills the remote address, which the online query needs.
struct DeviceEntry {
    QString name;
    QString key;
    int iconKind = SourceIconCamera;
    QString tooltip;
    bool real = true;
    std::string remoteIp; // remote sources: the serving device's address and port
    int remotePort = 0;
};

// Remote sources of the wall device come first, then the devices of the list;
// within each sort by name (bytes of the local 8-bit text), equal names after.
int InsertRow(QStandardItem* root, const QString& name, bool real)
{
    // With rows Cam (remote), B and D (listed), a listed C passes Cam and B and stops at D, giving
    // row 2, while a remote Z stops at B, giving row 1. The comparison is by byte, so Z sorts
    // before a.
    const QByteArray bytes = name.toLocal8Bit();
    for (int row = 0; row < root->rowCount(); ++row) {
        const QStandardItem* child = root->child(row);
        if (child->data(KindRole).toInt() != SourceKindFolder || !child->data(RealDeviceRole).isValid())
            continue; // the wall's own inputs
        const bool childReal = child->data(RealDeviceRole).toBool();
        if (childReal && !real)
            return row;
        if (!childReal && real)
            continue;
        if (std::strcmp(child->text().toLocal8Bit().constData(), bytes.constData()) > 0)
            return row;
    }
    return root->rowCount();
}

QStandardItem* FindDeviceItem(QStandardItem* root, const QString& key)
{
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* child = root->child(row);
        if (child->data(DeviceKeyRole).toString() == key)
            return child;
    }
    return nullptr;
}

} // namespace

// Each index entry pairs a channel id with its device's unique id; channels are gathered into
// folders by key, and a folder is made for the first channel that needs it. For wall id -1 the
// model stays empty, without even a root. A stop request leaves a partial tree, which Arrived
// reports as outdated because Request and Cancel raise the generation before they ask for the
// stop.
void GroupTree::BuildModel(QStandardItemModel* model, long wallDeviceId)
{
    if (wallDeviceId == -1 || !m_pDeviceMgr)
        return;
    QStandardItem* root = SourceTreeItems::AppendFolder(model->invisibleRootItem(), QIcon(), QString::fromUtf8("信号树"));

    ChannelIndex entries;
    {
        // The lock covers only the copy, so a change to the index need not wait for the device
        // calls below.
        std::lock_guard<std::mutex> lock(m_indexMutex);
        entries = m_channelIndex;
    }
    std::vector<std::shared_ptr<DeviceMgr::IChannel>> localInputs;
    for (const auto& entry : entries) {
        if (m_pBuilds->stopRequested())
            break;
        std::shared_ptr<DeviceMgr::IDevice> device = m_pDeviceMgr->GetDeviceEx(entry.second).lock();
        if (!device)
            continue;
        std::shared_ptr<DeviceMgr::IChannel> channel = device->GetChannel(entry.first);
        if (!channel)
            continue;
        DeviceEntry shown;
        const int deviceClass = device->GetDeviceClass();
        if (device->GetDeviceId() != wallDeviceId) {
            if (deviceClass == 7 || deviceClass == 8 || deviceClass == 9)
                continue;
            shown.name = QString::fromLocal8Bit(device->GetName());
            // Listed devices with the same name, address and port share one folder, yet each
            // channel item still carries its own device's handle.
            shown.key = shown.name + "\n" + QString::fromLocal8Bit(device->GetIP()) + "\n" +
                        QString::number(device->GetPort());
            shown.iconKind = deviceClass == 1 ? SourceIconIPC
                                              : (deviceClass == 2 || deviceClass == 3 ? SourceIconNVR : SourceIconCamera);
            shown.tooltip = QString::fromUtf8(device->GetIP());
            shown.real = true;
        } else {
            if (channel->GetKind() != 1)
                continue;
            auto* input = dynamic_cast<DeviceMgr::IChannelVideoIn*>(channel.get());
            if (!input)
                continue;
            if (input->GetFlag2()) {
                localInputs.push_back(channel);
                continue;
            }
            const QString remoteName = QString::fromLocal8Bit(input->GetDeviceName());
            const QString remoteIp = QString::fromLocal8Bit(input->GetDeviceIP());
            shown.name = remoteName.isEmpty() ? remoteIp : remoteName;
            // A decoder's own channels name no remote device at all: a
            // folder without a name would be a blank row, so it takes the
            // wall device's name.
            if (shown.name.isEmpty())
                shown.name = QString::fromLocal8Bit(device->GetName());
            // The leading word gives a remote source's key four lines where a listed device's has
            // three, so a device that is both gets two folders.
            shown.key = "Logined\n" + remoteName + "\n" + remoteIp + "\n" + QString::number(input->GetDevicePort());
            shown.iconKind = SourceIconCamera;
            shown.tooltip = QString::fromUtf8(input->GetDeviceIP());
            shown.real = false;
            shown.remoteIp = input->GetDeviceIP();
            shown.remotePort = input->GetDevicePort();
        }
        QStandardItem* deviceItem = FindDeviceItem(root, shown.key);
        if (!deviceItem) {
            // Asked once, when the folder is made; later channels read the stored OnlineRole, so
            // one folder does not mix states. A remote source counts as online only while the wall
            // device is online too.
            bool online = device->IsOnline();
            if (online && !shown.real)
                online = device->GetRemoteChannelState(shown.remoteIp.c_str(), shown.remotePort);
            deviceItem = SourceTreeItems::InsertFolder(root, InsertRow(root, shown.name, shown.real),
                                                       icon(shown.iconKind, online ? 0 : 1), shown.name);
            deviceItem->setData(online, OnlineRole);
            deviceItem->setData(shown.key, DeviceKeyRole);
            deviceItem->setData(shown.real, RealDeviceRole);
            deviceItem->setToolTip(shown.tooltip);
        }
        const bool online = deviceItem->data(OnlineRole).toBool();
        // For a remote source, device is the wall device itself, so the item names the wall's
        // handle and unique id, not the remote machine's.
        SourceTreeItems::AppendChannel(deviceItem, icon(SourceIconGeneric, online ? 0 : 1),
                                       QString::fromLocal8Bit(channel->GetName()), device->GetDeviceId(), entry.second,
                                       channel->GetId());
    }

    // The wall's own inputs head the tree, in the order they were reported.
    bool wallOnline = false;
    // If the wall device has gone since the build began, inputs already collected are still
    // listed, shown as offline and with unique id -1.
    long long wallUniqueId = -1;
    if (std::shared_ptr<DeviceMgr::IDevice> wall = m_pDeviceMgr->FindDevice(wallDeviceId).lock()) {
        wallOnline = wall->IsOnline();
        wallUniqueId = wall->GetUniqueId();
    }
    // Counting from 0 puts each input behind the previous one and ahead of the folders: with two
    // inputs the first folder moves to row 2.
    int row = 0;
    for (const auto& channel : localInputs) {
        if (m_pBuilds->stopRequested())
            break;
        const bool normal = wallOnline && channel->GetFlag();
        SourceTreeItems::InsertChannel(root, row++, icon(SourceIconVideoIn, normal ? 0 : 1),
                                       QString::fromLocal8Bit(channel->GetName()), wallDeviceId, wallUniqueId,
                                       channel->GetId());
    }
}
