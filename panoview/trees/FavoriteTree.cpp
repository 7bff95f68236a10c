/*
 * Shows the groups that the wall device stores, as folders with channels below them. A change of
 * wall or loaded channels of the shown wall lead to reloadModel, which passes a build to
 * TreeBuilds; the build reads the groups and fills a fresh model. The finished model comes back
 * through sgUpdateModel and is installed or deleted in sltUpdateModel. The wall id is atomic
 * because builds read it as well as the slots, and m_bRead tells paintEvent whether an empty tree
 * is a result or still awaited.
 */
#include "FavoriteTree.h"

#include "TreeItems.h"
#include "TreeRoles.h"

#include "module/QPanoview.h"
#include "page/QTvWallWidget.h"

#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QPainter>

FavoriteTree::FavoriteTree(SvrBusContext* pContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent)
    : AbstractTree(parent), m_context(pContext ? *pContext : SvrBusContext()), m_pDeviceMgr(pDeviceMgr)
{
    m_pBuilds = std::make_unique<TreeBuilds>(m_context.pTaskPool, [this](QStandardItemModel* model) {
        emit sgUpdateModel(model);
    });
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgChannelsUpdated, this, &FavoriteTree::sltChannelsUpdated);
        connect(pModule, &Panoview::QPanoview::sgDeviceUpdated, this, &FavoriteTree::sltDeviceUpdated);
    }
    // Queued, so the model is installed from this widget's event loop whichever thread emits the
    // signal.
    connect(this, &FavoriteTree::sgUpdateModel, this, &FavoriteTree::sltUpdateModel, Qt::QueuedConnection);
}

FavoriteTree::~FavoriteTree()
{
    // Builds use this object's wall id, icons and device manager, so they are shut down while the
    // members still exist.
    m_pBuilds->Shutdown();
}

void FavoriteTree::sltTvWallDeviceChanged(long deviceId)
{
    // The id is set before reloadModel because the build reads it from the member. Clearing
    // m_bRead and repainting takes away the previous wall's empty-list text at once.
    m_lWallDeviceId = deviceId;
    m_bRead = false;
    viewport()->update();
    reloadModel();
}

void FavoriteTree::sltChannelsUpdated(long deviceId, int64_t)
{
    // The wall device finished loading its channels, and so its groups.
    if (deviceId == m_lWallDeviceId.load())
        reloadModel();
}

void FavoriteTree::sltDeviceUpdated() {}

// Gives an empty tree when there is no wall, no manager or no such device, and for device classes
// 11 and 12. The locked pointer keeps the device alive while its groups are read.
DeviceMgr::tagOrgGroup FavoriteTree::ReadGroups(long wallDeviceId)
{
    DeviceMgr::tagOrgGroup groups;
    if (wallDeviceId == -1 || !m_pDeviceMgr)
        return groups;
    std::shared_ptr<DeviceMgr::IDevice> device = m_pDeviceMgr->FindDevice(wallDeviceId).lock();
    if (!device)
        return groups;
    const int deviceClass = device->GetDeviceClass();
    if (deviceClass == 11 || deviceClass == 12)
        return groups;
    groups = device->GetGroupTree();
    // The two names are given by position, whatever the device calls these groups; later groups
    // keep their own. They are stored in the local 8-bit encoding because AddGroup decodes every
    // name from it.
    if (groups.subGroups.size() >= 1)
        groups.subGroups[0].name = QString::fromUtf8("自定义").toLocal8Bit().toStdString();
    if (groups.subGroups.size() >= 2)
        groups.subGroups[1].name = QString::fromUtf8("收藏夹").toLocal8Bit().toStdString();
    return groups;
}

void FavoriteTree::reloadModel()
{
    // A request while a build runs stops it and waits as the one pending
    // request, read again when it starts, so a wall change is never lost.
    m_pBuilds->Request([this](QStandardItemModel* model) {
        // Read once per build, so the groups and the device id written into their channels belong
        // to the same wall even if it changes meanwhile.
        const long wall = m_lWallDeviceId.load();
        BuildModel(model, ReadGroups(wall), wall);
    });
}

void FavoriteTree::BuildModel(QStandardItemModel* model, const DeviceMgr::tagOrgGroup& groups, long wallDeviceId)
{
    for (const DeviceMgr::tagOrgGroup& group : groups.subGroups) {
        if (m_pBuilds->stopRequested())
            break;
        AddGroup(model->invisibleRootItem(), group, wallDeviceId, 1);
    }
}

// Adds a folder with its subfolders first and its channels after them. Top groups are level 1; a
// group deeper than kSourceTreeMaxLevel is left out with all its content. A stop request ends the
// walk and leaves the model partly filled.
void FavoriteTree::AddGroup(QStandardItem* parent, const DeviceMgr::tagOrgGroup& group, long wallDeviceId, int level)
{
    if (!parent || level > kSourceTreeMaxLevel)
        return;
    QStandardItem* item = SourceTreeItems::AppendFolder(parent, QIcon(), QString::fromLocal8Bit(group.name.c_str()));
    for (const DeviceMgr::tagOrgGroup& sub : group.subGroups) {
        if (m_pBuilds->stopRequested())
            return;
        AddGroup(item, sub, wallDeviceId, level + 1);
    }
    // Channels sit one level below their folder, so a folder on the deepest level is kept but
    // shows no channels.
    if (level + 1 > kSourceTreeMaxLevel)
        return;
    for (const DeviceMgr::tagOrgChannel& channel : group.channels) {
        if (m_pBuilds->stopRequested())
            return;
        const int iconKind = channel.isRemote != 0 ? SourceIconGeneric : SourceIconVideoIn;
        SourceTreeItems::AppendChannel(item, icon(iconKind, 0), QString::fromLocal8Bit(channel.name.c_str()),
                                       wallDeviceId, 0, channel.index);
    }
}

void FavoriteTree::sltUpdateModel(QStandardItemModel* model)
{
    // The slot owns the model it receives: it deletes one that TreeBuilds does not accept, and
    // otherwise setItemModel takes it over.
    if (!m_pBuilds->Arrived(model)) {
        delete model;
        return;
    }
    setItemModel(model);
    m_bRead = true;
    viewport()->update();
}

void FavoriteTree::paintEvent(QPaintEvent* event)
{
    AbstractTree::paintEvent(event);
    // Counts the rows of the item model, not of the filter, so a search that hides every row does
    // not bring up the text.
    if (!m_bRead || m_lWallDeviceId.load() == -1 || (itemModel() && itemModel()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect room = viewport()->rect().adjusted(8, 8, -8, -8);
    painter.drawText(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, tr("This wall keeps no signal groups."));
}

void FavoriteTree::startDrag(Qt::DropActions)
{
    // A row can be dragged if it carries a value under KindRole, whatever the kind is; the item is
    // tested first as there may be no current row.
    if (currentSource().item() && currentSource().item()->data(KindRole).isValid())
        startSourceDrag();
}
