/*
 * Keeps the source tree of the shown wall and an index of channel ids by device. For a wall of
 * class 11 or 12 the tree is emptied and the device is asked to load its organisation; for other
 * walls TreeBuilds makes a model that sltUpdateModel installs. The index holds pairs of channel id
 * and device unique id under its own mutex, and follows channel updates and deletions. Device
 * signals also rebuild the tree, unless the wall is a platform or the signal concerns a wall
 * controller other than the shown one.
 */
#include "GroupTree.h"

#include "FilterProxyModel.h"
#include "TreeRoles.h"

#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"

#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <algorithm>

namespace {

// These classes get their tree in batches and not from a build; the class checks below also keep
// their channels out of the index.
bool IsPlatformClass(int deviceClass)
{
    return deviceClass == 11 || deviceClass == 12;
}

bool IsWallControllerClass(int deviceClass)
{
    return deviceClass == 7 || deviceClass == 8 || deviceClass == 9;
}

} // namespace

GroupTree::GroupTree(SvrBusContext* pContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent)
    : AbstractTree(parent), m_context(pContext ? *pContext : SvrBusContext()), m_pDeviceMgr(pDeviceMgr)
{
    m_pBuilds = std::make_unique<TreeBuilds>(m_context.pTaskPool, [this](QStandardItemModel* model) {
        emit sgUpdateModel(model);
    });
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgChannelsUpdated, this, &GroupTree::sltChannelsUpdated);
        connect(pModule, &Panoview::QPanoview::sgDeviceUpdated, this, &GroupTree::sltDeviceUpdated);
        connect(pModule, &Panoview::QPanoview::sgDeviceDeletedEvent, this, &GroupTree::sltDeviceDeleted);
        connect(pModule, &Panoview::QPanoview::sgDeviceLogoutEvent, this, &GroupTree::sltDeviceLogout);
        connect(pModule, &Panoview::QPanoview::sgGetOrgsAsyncEvent, this, &GroupTree::sltGetOrgsAsyncEvent);
    }
    connect(this, &GroupTree::sgUpdateModel, this, &GroupTree::sltUpdateModel, Qt::QueuedConnection);
}

GroupTree::~GroupTree()
{
    m_pBuilds->Shutdown();
}

bool GroupTree::IsPlatform(long deviceId)
{
    if (!m_pDeviceMgr)
        return false;
    std::shared_ptr<DeviceMgr::IDevice> device = m_pDeviceMgr->FindDevice(deviceId).lock();
    return device && IsPlatformClass(device->GetDeviceClass());
}

// Used where a device is deleted or logs out. A device the manager no longer finds counts as no
// platform, so its index entries are still removed after a deletion.
bool GroupTree::IsPlatformByUniqueId(long long uniqueId)
{
    if (!m_pDeviceMgr)
        return false;
    std::shared_ptr<DeviceMgr::IDevice> device = m_pDeviceMgr->GetDeviceEx(uniqueId).lock();
    return device && IsPlatformClass(device->GetDeviceClass());
}

bool GroupTree::IsWallController(long deviceId)
{
    if (!m_pDeviceMgr)
        return false;
    std::shared_ptr<DeviceMgr::IDevice> device = m_pDeviceMgr->FindDevice(deviceId).lock();
    return device && IsWallControllerClass(device->GetDeviceClass());
}

// Removes every entry of the device. It takes the index mutex itself, which is not recursive, so a
// caller must not hold it.
void GroupTree::RemoveFromIndex(long long uniqueId)
{
    std::lock_guard<std::mutex> lock(m_indexMutex);
    m_channelIndex.erase(std::remove_if(m_channelIndex.begin(), m_channelIndex.end(),
                                        [uniqueId](const std::pair<int, long long>& entry) {
                                            return entry.second == uniqueId;
                                        }),
                         m_channelIndex.end());
}

void GroupTree::sltTvWallDeviceChanged(long deviceId)
{
    m_lWallDeviceId = deviceId;
    if (!IsPlatform(deviceId)) {
        reloadModel();
        return;
    }
    // A platform's organisation comes in batches: whatever a build of the
    // previous wall would still deliver is not this wall's.
    m_pBuilds->Cancel();
    // Comes after the cancel, so the empty model is not followed by a model from the previous
    // wall's build.
    ClearPlatformTree();
    if (deviceId != -1 && m_pDeviceMgr)
        if (std::shared_ptr<DeviceMgr::IDevice> device = m_pDeviceMgr->FindDevice(deviceId).lock())
            device->GetGroupTree(); // starts the organisation load
}

void GroupTree::ClearPlatformTree()
{
    // Both containers are emptied before the model is replaced, because setItemModel deletes the
    // old model with all its items.
    m_codeItems.clear();
    m_batches.clear();
    setItemModel(new QStandardItemModel());
}

void GroupTree::reloadModel()
{
    m_codeItems.clear();
    m_batches.clear();
    // The wall id is read when the build runs, not when it is requested, so a waiting request
    // builds for the wall shown by then.
    m_pBuilds->Request([this](QStandardItemModel* model) { BuildModel(model, m_lWallDeviceId.load()); });
}

void GroupTree::sltUpdateModel(QStandardItemModel* model)
{
    if (!m_pBuilds->Arrived(model)) {
        delete model;
        return;
    }
    m_codeItems.clear();
    setItemModel(model);
    // Opens the first top row. The view needs the proxy's index; if the filter hides the row, that
    // index is invalid and nothing is expanded.
    if (model->rowCount() > 0)
        expand(filterModel()->mapFromSource(model->index(0, 0)));
    resizeColumnToContents(0);
}

void GroupTree::sltChannelsUpdated(long deviceId, int64_t uniqueId)
{
    if (IsPlatform(deviceId))
        return;
    // The old entries go before the new ones are added, so repeated updates leave no duplicates: a
    // device with channels 1 and 2 still has two entries after its second update. If the device
    // cannot be found, it is left with none.
    RemoveFromIndex(uniqueId);
    if (!m_pDeviceMgr)
        return;
    std::shared_ptr<DeviceMgr::IDevice> device = m_pDeviceMgr->FindDevice(deviceId).lock();
    if (!device)
        return;
    // Fetched before the lock is taken, so the mutex is not held during the call to the device.
    const std::vector<int> ids = device->GetVideoInChannelIds();
    {
        std::lock_guard<std::mutex> lock(m_indexMutex);
        for (int id : ids)
            m_channelIndex.emplace_back(id, static_cast<long long>(uniqueId));
    }
    // The index is up to date by now; only the tree may stay as it is. With wall 5 shown, an
    // update of controller 6 does not rebuild it, but one of wall 5 itself or of an ordinary
    // device does.
    const long wall = m_lWallDeviceId.load();
    if (IsPlatform(wall) || (deviceId != wall && IsWallController(deviceId)))
        return;
    reloadModel();
}

void GroupTree::sltDeviceUpdated() {}

void GroupTree::sltDeviceDeleted(long deviceId, int64_t uniqueId)
{
    if (IsPlatformByUniqueId(uniqueId))
        return;
    RemoveFromIndex(uniqueId);
    // If the deleted device can no longer be found, it does not count as a controller, and the
    // tree is rebuilt.
    const long wall = m_lWallDeviceId.load();
    if (IsPlatform(wall) || (deviceId != wall && IsWallController(deviceId)))
        return;
    reloadModel();
}

void GroupTree::sltDeviceLogout(long deviceId, int64_t uniqueId)
{
    // The channel index keeps a logged-out device's entries.
    if (IsPlatformByUniqueId(uniqueId))
        return;
    const long wall = m_lWallDeviceId.load();
    if (IsPlatform(wall) || (deviceId != wall && IsWallController(deviceId)))
        return;
    reloadModel();
}

void GroupTree::startDrag(Qt::DropActions)
{
    // Only channels can be dragged from here, while FavoriteTree accepts any row that has a kind.
    if (currentSource().kind() == SourceKindChannel)
        startSourceDrag();
}
