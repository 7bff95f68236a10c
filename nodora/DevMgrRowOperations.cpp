// What the operator does to one device or to the checked ones: the row's
// pictures (modify, information, login or logout, delete), a double click,
// a card's delete button, the delete of every checked row, and the category
// filter.
#include "DevMgrWidget.h"

#include "DeviceNames.h"
#include "DeviceWidget.h"
#include "OperatorLog.h"
#include "QListSortFilterProxyModel.h"

#include <formkit/base/ShadowEffect.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace {
enum Column {
    ColNo = 0,
    ColAddress = 2,
    ColType = 3,
    ColStatus = 6
};
} // namespace

void CDevMgrWidget::OnOperateBtnClicked(const QModelIndex& miItem, NXGUI::struTreeViewData::NxItemDataRole enumItemRole)
{
    switch (enumItemRole) {
    case NXGUI::struTreeViewData::PixmapRole1:
        OnRowDoubleClicked(miItem);
        break;
    case NXGUI::struTreeViewData::PixmapRole2: {
        if (miItem.row() < 0 || miItem.row() >= m_pProxyModel->rowCount())
            return;
        DeviceMgr::tagOrgDevice record;
        if (LookUpDevice(UniqueIdOfViewRow(miItem.row()), &record))
            OpenInfoDialog(record);
        break;
    }
    case NXGUI::struTreeViewData::PixmapRole3:
        ToggleDeviceLogin(miItem.row());
        break;
    case NXGUI::struTreeViewData::PixmapRole4: {
        if (miItem.row() < 0 || miItem.row() >= m_pProxyModel->rowCount())
            return;
        // Rows move while the box is open (a login re-sorts the list): the
        // device is kept by its unique id.
        const qint64 uniqueId = UniqueIdOfViewRow(miItem.row());
        if (!Confirm(tr("Are you sure to delete the device?")))
            return;
        const int row = ViewRowOf(uniqueId);
        if (row < 0) {
            Notice(tr("find list row fail"));
            return;
        }
        const QString address = ViewText(row, ColAddress);
        if (!DeleteDeviceRow(row))
            return;
        if (CDeviceWidget* card = CardOf(uniqueId)) {
            EraseCard(card);
            LayoutShownOrAllCards();
        }
        WriteOperatorLog(tr("delete device%1success[list]").arg(address));
        break;
    }
    default:
        break;
    }
}

void CDevMgrWidget::OnRowDoubleClicked(QModelIndex modelIndex)
{
    const int row = modelIndex.row();
    if (row < 0 || row >= m_pProxyModel->rowCount())
        return;
    const qint64 uniqueId = UniqueIdOfViewRow(row);
    DeviceMgr::tagOrgDevice record;
    if (LookUpDevice(uniqueId, &record))
        OpenModifyDialog(uniqueId, record, this);
}

void CDevMgrWidget::ToggleDeviceLogin(int row)
{
    if (row < 0 || row >= m_pProxyModel->rowCount())
        return;
    const qint64 uniqueId = UniqueIdOfViewRow(row);
    const bool online = m_pProxyModel->index(row, ColStatus).data(Qt::UserRole).toBool();
    DeviceMgr::tagOrgDevice record;
    if (!LookUpDevice(uniqueId, &record))
        return;
    const QString address = LoggedAddress(row);
    if (online) {
        if (!Confirm(QObject::tr("Are you sure to manual logout this device?")))
            return;
        if (m_pDeviceMgrSvr->LogoutDevice(uniqueId)) {
            WriteOperatorLog(tr("logout device%1 success").arg(address));
            // The service publishes no record after a logout: this is the refresh.
            SetRowOnlineState(uniqueId, false);
            if (CDeviceWidget* card = CardOf(uniqueId))
                card->SetOnlineState(false);
        } else {
            WriteOperatorLog(tr("logout device%1 fail").arg(address));
            Notice(tr("logout device fail"));
        }
        return;
    }
    // A password that was not read is never sent: the operator types it.
    if (QStandardItem* item = RowItemOf(uniqueId)) {
        const TabDevice_t device = item->data(DevMgrRole::Record).value<TabDevice_t>();
        if (!device.unreadPassword.isEmpty() && device.password.isEmpty()) {
            Notice(tr("%1 is not logged in: its password could not be read (%2). Type the password in the device's "
                      "Modify dialog.")
                       .arg(device.name, UnreadPasswordCause(device)));
            return;
        }
    }
    if (!Confirm(QObject::tr("Are you sure to manual login this device?")))
        return;
    if (m_pDeviceMgrSvr->LoginDeviceAsync(uniqueId)) {
        // Logged as success or failure when the login's answer arrives.
        m_setPendingLogin.insert(uniqueId);
    } else {
        WriteOperatorLog(tr("login device%1 fail").arg(address));
        Notice(tr("Login device fail"));
    }
}

void CDevMgrWidget::SetRowOnlineState(qint64 uniqueId, bool online)
{
    QStandardItem* first = RowItemOf(uniqueId);
    if (!first)
        return;
    WriteStatusCells(first->row(), online, online ? tr("Online") : tr("Offline"), 22);
    UpdateDeviceCounts();
}

void CDevMgrWidget::OnDeleteSelectDevice(TabDevice_t* pstuTabDev, CDeviceWidget* pWidget)
{
    if (!Confirm(tr("Are you sure to delete the device?")))
        return;
    const qint64 uniqueId = pstuTabDev->idUnique;
    const int row = ViewRowOf(uniqueId);
    if (row < 0) {
        Notice(tr("find list row fail"));
        return;
    }
    Foundation::Console("找到了，iUniqueID=%lld\n", static_cast<long long>(uniqueId));
    if (!DeleteDeviceRow(row))
        return;
    if (m_setDeviceCard.count(pWidget) == 0)
        return;
    const QString address = pWidget->GetTabDevice()->domain;
    EraseCard(pWidget);
    LayoutShownOrAllCards();
    WriteOperatorLog(tr("delete device%1success[chart]").arg(address));
}

// The devices were bound by unique id when the operator confirmed: rows move
// while the batch runs (a delete, a reset filter, an answer arriving), the
// devices do not.
void CDevMgrWidget::DeleteSelectedDevices()
{
    m_setRemovedCard.clear();
    for (qint64 uniqueId : m_vecSelectedId) {
        const int row = ViewRowOf(uniqueId);
        if (row < 0)
            continue;
        const QString address = ViewText(row, ColAddress);
        if (!DeleteDeviceRow(row)) {
            // A disk that refused one removal refuses the next: said once.
            if (m_bSaveRefused)
                break;
            continue;
        }
        if (CDeviceWidget* card = CardOf(uniqueId))
            m_setRemovedCard.insert(card);
        WriteOperatorLog(tr("delete device%1[deletes]").arg(address));
        // Keeps the page live; answers that arrive now may move rows, which
        // the next lookup by id follows.
        QCoreApplication::processEvents();
    }
    for (CDeviceWidget* card : m_setRemovedCard)
        EraseCard(card);
    m_setRemovedCard.clear();
    LayoutShownOrAllCards();
    m_vecSelectedRow.clear();
    m_vecSelectedId.clear();
}

void CDevMgrWidget::OnDevBtnsClicked()
{
    m_setShownCard.clear();
    int chosen = 0;
    for (int i = 0; i <= 5; ++i) {
        if (sender() == m_mapCategoryBtn[i]) {
            chosen = i;
            break;
        }
    }
    m_pProxyModel->setFilterRegExp(QRegExp(m_mapCategoryFilter[chosen], Qt::CaseSensitive, QRegExp::RegExp));
    m_pProxyModel->sort(m_nSortColumn, static_cast<Qt::SortOrder>(m_nSortOrder));
    RenumberRows();
    for (int i = 0; i <= 5; ++i) {
        QPushButton* button = m_mapCategoryBtn[i];
        button->setChecked(i == chosen);
        if (i == chosen) {
            m_pShadow->attachWidget(button);
            m_pShadow->raise();
        }
    }
    for (CDeviceWidget* card : m_setDeviceCard) {
        if (chosen == 5 || CardMatchesFilter(card, chosen)) {
            card->show();
            m_setShownCard.insert(card);
        } else {
            card->hide();
        }
    }
    if (m_bCardsBuilt)
        LayoutDeviceCards(m_setShownCard);
    ui.lblAllDevNum->setText(QString::number(m_pProxyModel->rowCount()));
    UpdateDeviceCounts();
}
