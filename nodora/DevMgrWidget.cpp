// The page shell: construction, the bus subscriptions, the start-up replay,
// the list/card switch, the delete confirmation, the check-state link
// between rows and cards, and the system-log rows of connection notices.
#include "DevMgrWidget.h"

#include "CAutoSearchOnlineDev.h"
#include "CDeviceInfo.h"
#include "DeviceWidget.h"
#include "LoadThread.h"
#include "ManulAddDevice.h"
#include "OperatorLog.h"
#include "QListSortFilterProxyModel.h"
#include "WaitingWidget.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/base/NxSetting.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/views/NxTableView.h>
#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <services/devicemgr/DeviceEvents.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <iterator>

using DeviceMgr::SDKDeviceMgrSvr;

CDevMgrWidget::CDevMgrWidget(SvrBusContext* pContext, QWidget* parent)
    : QWidget(parent), m_pSvrBusCtx(pContext), m_pDeviceMgrSvr(new SDKDeviceMgrSvr(pContext)),
      m_pProxyModel(new QListSortFilterProxyModel()), m_pDeviceModel(new CDeviceItemModel()),
      m_pCardLayout(new QGridLayout())
{
    ui.setupUi(this);
    // The skin's relative paths start from the application directory.
    QDir::setCurrent(NXGUI::NxDir::GetCurrentPath());
    InitTableView();
    m_pDeviceMgrSvr->InitHttpsEnable(NXGUI::CommonFun::GetHttpsEnableStatus());
}

CDevMgrWidget::~CDevMgrWidget()
{
    // The subscriptions go first: an answer published from now on must not
    // reach a page that is being taken apart.
    if (m_pSvrBusCtx && m_pSvrBusCtx->pEventBus) {
        CEventBus* bus = m_pSvrBusCtx->pEventBus;
        if (m_nOrgDeviceSubscription >= 0)
            bus->Unsubscribe<DeviceMgr::tagOrgDevice>(m_nOrgDeviceSubscription);
        if (m_nDisconnectSubscription >= 0)
            bus->Unsubscribe<DeviceMgr::DeviceDisconnectEvent>(m_nDisconnectSubscription);
        if (m_nReconnectSubscription >= 0)
            bus->Unsubscribe<DeviceMgr::DeviceResconnectEvent>(m_nReconnectSubscription);
    }
    if (m_pLoadThread) {
        m_pLoadThread->Join();
        delete m_pLoadThread;
    }
    // Changes still waiting for their write are not lost with the page.
    WriteFileChanges();
    for (CDeviceWidget* card : m_setDeviceCard)
        delete card;
    m_setDeviceCard.clear();
    m_cardById.clear();
    ui.tableView->setModel(nullptr);
    delete m_pProxyModel;
    delete m_pDeviceModel;
    delete m_pDeviceMgrSvr;
    delete m_pCardLayout;
}

void CDevMgrWidget::OnSlotEventListen()
{
    if (m_pSvrBusCtx && m_pSvrBusCtx->pEventBus && m_nOrgDeviceSubscription < 0) {
        CEventBus* bus = m_pSvrBusCtx->pEventBus;
        m_nOrgDeviceSubscription = bus->Subscribe<DeviceMgr::tagOrgDevice>(
            [this](const DeviceMgr::tagOrgDevice& record) { OnOrgDeviceEvent(record); });
        m_nDisconnectSubscription = bus->Subscribe<DeviceMgr::DeviceDisconnectEvent>(
            [this](const DeviceMgr::DeviceDisconnectEvent& event) { OnDeviceDisconnectEvent(event); });
        m_nReconnectSubscription = bus->Subscribe<DeviceMgr::DeviceResconnectEvent>(
            [this](const DeviceMgr::DeviceResconnectEvent& event) { OnDeviceResconnectEvent(event); });
    }
    if (!m_pLoadThread)
        StartReplay();
}

void CDevMgrWidget::OnOrgDeviceEvent(const DeviceMgr::tagOrgDevice& record)
{
    if (QThread::currentThread() == thread()) {
        if (!record.isUpdate)
            m_nAddAnswerId = record.uniqueId;
        // Answers queued before this one go first.
        TakeAllQueuedAnswers();
        DealWithAnswers({record});
        return;
    }
    // The replay tells its own answers by the thread they are published on.
    if (!record.isUpdate && m_pLoadThread && QThread::currentThread() == m_pLoadThread)
        m_nReplayAnswerId.store(record.uniqueId);
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(m_mtxQueuedAnswers);
        first = m_queuedAnswers.empty();
        m_queuedAnswers.push_back(record);
    }
    // Posted before any later hand-over of this thread (the replay's end),
    // so those find every earlier answer taken.
    if (first)
        QMetaObject::invokeMethod(this, "TakeQueuedAnswers", Qt::QueuedConnection);
}

void CDevMgrWidget::TakeQueuedAnswers()
{
    // Answers that follow a turn closely gather until it is kAnswersGatherMs
    // ago: taken as they came, each would cost a hand-over of its own.
    const qint64 sinceTurn = m_lastTurnEnd.isValid() ? m_lastTurnEnd.elapsed() : kAnswersGatherMs;
    if (sinceTurn < kAnswersGatherMs) {
        m_pTimerTake->start(static_cast<int>(kAnswersGatherMs - sinceTurn));
        return;
    }
    const bool more = TakeAnswersForATurn();
    m_lastTurnEnd.start();
    // Paints, timers and input get their turn between turns.
    if (more)
        QMetaObject::invokeMethod(this, "TakeQueuedAnswers", Qt::QueuedConnection);
}

bool CDevMgrWidget::HasQueuedAnswers()
{
    const std::lock_guard<std::mutex> lock(m_mtxQueuedAnswers);
    return !m_queuedAnswers.empty();
}

bool CDevMgrWidget::TakeAnswersForATurn()
{
    QElapsedTimer turn;
    turn.start();
    bool more = false;
    do
        more = TakeAnswers(kAnswersPerBlock);
    while (more && turn.elapsed() < kAnswersTurnMs);
    return more;
}

bool CDevMgrWidget::TakeAnswers(std::size_t limit)
{
    std::vector<OrgDevice_t> answers;
    bool more = false;
    {
        const std::lock_guard<std::mutex> lock(m_mtxQueuedAnswers);
        const std::size_t count = std::min(limit, m_queuedAnswers.size());
        answers.assign(std::make_move_iterator(m_queuedAnswers.begin()),
                       std::make_move_iterator(m_queuedAnswers.begin() + static_cast<std::ptrdiff_t>(count)));
        m_queuedAnswers.erase(m_queuedAnswers.begin(), m_queuedAnswers.begin() + static_cast<std::ptrdiff_t>(count));
        more = !m_queuedAnswers.empty();
    }
    DealWithAnswers(answers);
    return more;
}

void CDevMgrWidget::DealWithAnswers(const std::vector<OrgDevice_t>& records)
{
    std::vector<OrgDevice_t> adds;
    for (const OrgDevice_t& record : records) {
        if (!record.isUpdate) {
            adds.push_back(record);
            continue;
        }
        // The adds that came before an update are rows before it is applied.
        AddAnswers(adds);
        adds.clear();
        OnDealWithModifyDeviceResponse(record);
    }
    AddAnswers(adds);
}

void CDevMgrWidget::OnDeviceDisconnectEvent(const DeviceMgr::DeviceDisconnectEvent& event)
{
    emit SignalSystemLog(
        tr("device Ip:%1,port:%2 disconnnect").arg(QString::fromUtf8(event.ip.c_str())).arg(event.port));
}

void CDevMgrWidget::OnDeviceResconnectEvent(const DeviceMgr::DeviceResconnectEvent& event)
{
    emit SignalSystemLog(
        tr("device Ip:%1,port:%2 resconnnect").arg(QString::fromUtf8(event.ip.c_str())).arg(event.port));
}

void CDevMgrWidget::OnSystemLog(QString text)
{
    WriteSystemLog(text);
}

// The replay keeps the file as it is until every answer is in, then writes
// it once: the accepted records in file order with the ids the service gave
// them. A crash, an early exit or an absent service leaves the file alone.
void CDevMgrWidget::StartReplay()
{
    m_pStore.reset(new COrganizationDeviceStore());
    m_vecReplay.clear();
    m_vecReplayElements.clear();
    // A file that cannot be read replays nothing, and the replay's end then
    // writes nothing over it.
    m_bReplayUnread = m_pStore->ReadDevices(m_vecReplay, &m_vecReplayElements) < 0;
    m_bReplaying = true;
    m_pLoadThread = new CThread(this);
    m_pLoadThread->start(QThread::InheritPriority);
    ReportMovedAsideFile();
    ReportUnreadFile();
}

void CDevMgrWidget::LoadOrganizationDevice()
{
    QVector<qint64> newIds;
    const bool available = m_pDeviceMgrSvr->IsAvailable();
    for (const TabDevice_t& device : m_vecReplay) {
        if (!available) {
            newIds.append(-1);
            continue;
        }
        m_nReplayAnswerId.store(-1);
        newIds.append(AddToService(device) ? m_nReplayAnswerId.load() : -1);
    }
    // Every record of the file is in the service now: the pages may judge a
    // device missing from its list. Not when the file was not read, whose
    // records the service may lack.
    if (available && !m_bReplayUnread)
        m_pDeviceMgrSvr->SetDeviceListLoaded();
    emit SignalReplayFinished(newIds, available);
}

bool CDevMgrWidget::AddToService(const TabDevice_t& device)
{
    const QByteArray name = device.name.toLocal8Bit();
    const QByteArray domain = device.domain.toLocal8Bit();
    const QByteArray user = device.username.toLocal8Bit();
    // A password that was not read is not sent, an empty one in its place
    // least of all: the service keeps the device offline.
    const bool known = device.unreadPassword.isEmpty();
    const QByteArray password = known ? device.password.toLocal8Bit() : QByteArray();
    return m_pDeviceMgrSvr->AddDevice(name.constData(), domain.constData(), static_cast<unsigned short>(device.port),
                                      user.constData(), password.constData(), device.type, known);
}

void CDevMgrWidget::OnReplayFinished(QVector<qint64> newIds, bool serviceAvailable)
{
    // Every answer of the replay was queued before this call: slices of them
    // may still wait.
    TakeAllQueuedAnswers();
    m_bReplaying = false;
    if (!serviceAvailable) {
        Foundation::Log(Foundation::LogLevel::Warning,
                        "[CDevMgrWidget] device-manager service absent: the device file is left as it is");
        m_vecFileChanges.clear();
        return;
    }
    if (m_bReplayUnread) {
        // The file keeps its devices: those added meanwhile join them as changes.
        m_vecReplay.clear();
        WriteFileChanges();
        return;
    }
    // Every answer of the replay was queued before this call, so the rows of
    // the accepted records exist (unless deleted meanwhile). A record the
    // service did not take (a kind this version does not know, a second
    // record of an address and port) stays in the file as it stands.
    std::vector<COrganizationDeviceStore::ListEntry> entries;
    std::vector<std::size_t> refused;
    QSet<qint64> written;
    for (int i = 0; i < newIds.size() && i < static_cast<int>(m_vecReplay.size()); ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const TabDevice_t& old = m_vecReplay[at];
        COrganizationDeviceStore::ListEntry entry;
        // Each entry names the record it was read from: the store ties the
        // device to that record, whatever becomes of this write.
        entry.fromRecord = i;
        if (newIds[i] < 0) {
            if (at >= m_vecReplayElements.size())
                continue;
            entry.kept = true;
            entry.element = m_vecReplayElements[at];
            entries.push_back(entry);
            refused.push_back(at);
            continue;
        }
        if (QStandardItem* item = RowItemOf(newIds[i])) {
            if (!old.unreadPassword.isEmpty())
                KeepUnreadPassword(newIds[i], old);
            entry.device = item->data(DevMgrRole::Record).value<TabDevice_t>();
            entries.push_back(entry);
            written.insert(newIds[i]);
        }
    }
    // Devices added by other means while the replay ran follow, in arrival order.
    for (const COrganizationDeviceStore::Change& change : m_vecFileChanges) {
        if (change.kind != COrganizationDeviceStore::Change::Append || written.contains(change.device.idUnique))
            continue;
        if (QStandardItem* item = RowItemOf(change.device.idUnique)) {
            COrganizationDeviceStore::ListEntry entry;
            entry.device = item->data(DevMgrRole::Record).value<TabDevice_t>();
            entries.push_back(entry);
            written.insert(change.device.idUnique);
        }
    }
    m_vecFileChanges.clear();
    const bool saved = m_pStore->WriteList(entries);
    // What the start could not use, once every answer is in: one notice.
    QStringList told = LogUnreadPasswords();
    if (!refused.empty())
        told << LogNotLoaded(refused);
    if (!told.isEmpty())
        Notice(told.join("\n\n"));
    if (!saved) {
        Foundation::Log(Foundation::LogLevel::Error, "[CDevMgrWidget] cannot write %s",
                        m_pStore->FilePath().toUtf8().constData());
        if (!m_pStore->SaveProblem().isEmpty())
            NoticeNotSaved(tr("The device list"), m_pStore->SaveProblem());
    }
    m_vecReplay.clear();
    m_vecReplayElements.clear();
}

QString CDevMgrWidget::NotLoadedReason(const TabDevice_t& device,
                                       const std::vector<DeviceMgr::tagOrgDevice>& listed) const
{
    for (const DeviceMgr::tagOrgDevice& other : listed) {
        if (QString::fromUtf8(other.ip.c_str()) == device.domain && other.port == device.port)
            return tr("its address and port are those of %1").arg(QString::fromLocal8Bit(other.name.c_str()));
    }
    return tr("the device service does not take devices of type %1").arg(device.type);
}

QString CDevMgrWidget::LogNotLoaded(const std::vector<std::size_t>& refused) const
{
    std::vector<DeviceMgr::tagOrgDevice> listed;
    m_pDeviceMgrSvr->GetSignalSource(&listed);
    QStringList lines;
    for (std::size_t at : refused) {
        const TabDevice_t& device = m_vecReplay[at];
        const QString line = tr("not loaded: %1 (%2:%3, user %4): %5")
                                 .arg(device.name, device.domain, QString::number(device.port), device.username,
                                      NotLoadedReason(device, listed));
        Foundation::Log(Foundation::LogLevel::Info, "[CDevMgrWidget] %s; kept in the device file as it is",
                        line.toUtf8().constData());
        WriteSystemLog(line);
        lines << line;
    }
    // One line on the console, however many there are.
    Foundation::Log(Foundation::LogLevel::Warning,
                    "[CDevMgrWidget] %zu records of the device file are not loaded; kept in the file as they are",
                    refused.size());
    return tr("These records of the device file are not loaded. They stay in the file as they are, and a version of "
              "Velmora that takes them lists them again.") +
           "\n" + lines.join("\n");
}

void CDevMgrWidget::KeepUnreadPassword(qint64 uniqueId, const TabDevice_t& stored)
{
    QStandardItem* first = RowItemOf(uniqueId);
    if (!first)
        return;
    TabDevice_t device = first->data(DevMgrRole::Record).value<TabDevice_t>();
    if (!device.password.isEmpty())
        return;
    device.unreadPassword = stored.unreadPassword;
    device.passwordUnread = stored.passwordUnread;
    first->setData(QVariant::fromValue(device), DevMgrRole::Record);
    RefreshStatusCells(first->row(), device);
    // A change on its way to the file keeps the stored attribute too.
    for (COrganizationDeviceStore::Change& change : m_vecFileChanges) {
        if (change.kind != COrganizationDeviceStore::Change::Remove && change.device.idUnique == uniqueId &&
            change.device.password.isEmpty()) {
            change.device.unreadPassword = device.unreadPassword;
            change.device.passwordUnread = device.passwordUnread;
        }
    }
}

QString CDevMgrWidget::UnreadPasswordCause(const TabDevice_t& device) const
{
    switch (device.passwordUnread) {
    case TabDevice_t::PasswordUnread::SettingsUnread:
        return tr("the settings file could not be read (%1)")
            .arg(m_pStore ? m_pStore->UnreadSettings() : CipherKey::FromSettings().unreadSettings);
    case TabDevice_t::PasswordUnread::OtherKey:
        return tr("the device key of the settings does not read it");
    case TabDevice_t::PasswordUnread::Damaged:
        return tr("the stored password is damaged");
    case TabDevice_t::PasswordUnread::No:
        break;
    }
    return QString();
}

void CDevMgrWidget::ReportMovedAsideFile()
{
    if (!m_pStore || m_pStore->MovedAsidePath().isEmpty())
        return;
    const QString text = tr("The device file could not be read and was moved to %1").arg(m_pStore->MovedAsidePath());
    WriteSystemLog(text + " (" + m_pStore->RefusalReason() + ")");
    Notice(text);
}

void CDevMgrWidget::ReportUnreadFile()
{
    if (!m_pStore || !m_pStore->ReadFailed())
        return;
    const QString text =
        NXGUI::NotReadText(tr("The device file %1").arg(QDir::toNativeSeparators(m_pStore->FilePath())),
                           NXGUI::ReadFailureReason(m_pStore->ReadError())) +
        " " + tr("Its devices are not listed; start Velmora again to list them.");
    WriteSystemLog(text);
    Notice(text);
}

QStringList CDevMgrWidget::LogUnreadPasswords() const
{
    QStringList settingsUnread, otherKey, damaged;
    for (const TabDevice_t& device : m_vecReplay) {
        const QString name = QString("%1 (%2)").arg(device.name, device.domain);
        switch (device.passwordUnread) {
        case TabDevice_t::PasswordUnread::SettingsUnread:
            settingsUnread << name;
            break;
        case TabDevice_t::PasswordUnread::OtherKey:
            otherKey << name;
            break;
        case TabDevice_t::PasswordUnread::Damaged:
            damaged << name;
            break;
        case TabDevice_t::PasswordUnread::No:
            break;
        }
    }
    // The advice fits the cause: a settings file the system did not give
    // back is no sign of lost settings.
    QStringList texts;
    if (!settingsUnread.isEmpty())
        texts << tr("The settings file %1 could not be read (%2), so the key of the device passwords is not known: "
                    "these devices are not logged in and their stored passwords are kept as they are: %3. Make the "
                    "settings file readable and start Velmora again, or type a device's password in its Modify "
                    "dialog to log it in for this run (it cannot be saved while the settings cannot be read).")
                     .arg(QDir::toNativeSeparators(NXGUI::NxSetting::GetInstance()->fileName()),
                          m_pStore->UnreadSettings(), settingsUnread.join(", "));
    if (!otherKey.isEmpty())
        texts << tr("The passwords of these devices cannot be read with the device key of the settings "
                    "(DeviceManage/CipherKey and CipherIV), so they are not logged in and their stored passwords are "
                    "kept as they are: %1. Put back the settings the device list was written with and start Velmora "
                    "again, or type a device's password in its Modify dialog.")
                     .arg(otherKey.join(", "));
    if (!damaged.isEmpty())
        texts << tr("The stored passwords of these devices are damaged, so they are not logged in and their stored "
                    "passwords are kept as they are: %1. Type a device's password in its Modify dialog.")
                     .arg(damaged.join(", "));
    for (const QString& text : texts)
        WriteSystemLog(text);
    return texts;
}

void CDevMgrWidget::OnAddDev()
{
    ManulAddDevice dialog(m_pDeviceMgrSvr, this);
    dialog.SetDialogMode(-1, ManulAddDevice::ModeAdd, DeviceMgr::tagOrgDevice());
    dialog.exec();
}

// A new dialog per press, destroyed when its run ends: its destructor cancels
// its subscriptions, so no search result reaches a dialog nobody sees.
void CDevMgrWidget::OnBtnSearch()
{
    CAutoSearchOnlineDev dialog(m_pSvrBusCtx, m_pDeviceMgrSvr, this);
    dialog.exec();
    dialog.StopSearch();
}

// The dialog's result is not read: the row changes when the service
// publishes the updated record.
void CDevMgrWidget::OpenModifyDialog(qint64 uniqueId, const DeviceMgr::tagOrgDevice& record, QWidget* parent)
{
    ManulAddDevice dialog(m_pDeviceMgrSvr, parent);
    dialog.SetDialogMode(uniqueId, ManulAddDevice::ModeModify, record);
    if (QStandardItem* item = RowItemOf(uniqueId)) {
        const TabDevice_t device = item->data(DevMgrRole::Record).value<TabDevice_t>();
        if (!device.unreadPassword.isEmpty() && device.password.isEmpty())
            dialog.AskForPassword(
                tr("The stored password could not be read (%1): type it").arg(UnreadPasswordCause(device)));
    }
    dialog.exec();
}

void CDevMgrWidget::OpenInfoDialog(const DeviceMgr::tagOrgDevice& record)
{
    CDeviceInfo dialog(&record, this);
    dialog.exec();
}

void CDevMgrWidget::OnBtnListShow()
{
    ui.tableView->show();
    ui.scrollArea->hide();
    ui.btnList->setChecked(true);
    ui.btnChart->setChecked(false);
}

void CDevMgrWidget::OnBtnChartShow()
{
    ui.tableView->hide();
    ui.scrollArea->show();
    ui.btnChart->setChecked(true);
    ui.btnList->setChecked(false);
    BuildCards();
    LayoutDeviceCards(m_setShownCard);
}

void CDevMgrWidget::OnBtnDeleteClicked()
{
    m_vecSelectedRow.clear();
    m_vecSelectedId.clear();
    for (int i = 0; i < m_pProxyModel->rowCount(); ++i) {
        const QModelIndex source = m_pProxyModel->mapToSource(m_pProxyModel->index(i, 0));
        QStandardItem* item = m_pDeviceModel->item(source.row(), 0);
        if (item && item->checkState() == Qt::Checked) {
            m_vecSelectedRow.push_back(i);
            m_vecSelectedId.push_back(item->data(Qt::UserRole).toLongLong());
        }
    }
    if (m_vecSelectedRow.empty() || m_pProxyModel->rowCount() == 0) {
        Notice(tr("No device is selected!"));
        return;
    }
    if (!Confirm(m_vecSelectedRow.size() == 1 ? tr("Are you sure to delete the device?")
                                              : tr("Are you sure to delete these devices?")))
        return;
    // The waiting dialog opens first; the delete runs inside its event loop.
    m_pTimerWaiting->start(10);
    m_pTimerDelete->start(100);
}

void CDevMgrWidget::OnTimeOutWaiting()
{
    m_pTimerWaiting->stop();
    // A loop turn held up past both delays runs the work first: a wait
    // opened after it would have nothing left to end it.
    if (!m_pTimerDelete->isActive() && !m_pTimerAdd->isActive())
        return;
    m_pWaitingWidget->SetTimeOut(60);
    m_pWaitingWidget->StartWaiting();
}

void CDevMgrWidget::OnTimeOutDelete()
{
    m_pTimerDelete->stop();
    DeleteSelectedDevices();
    EndWaiting();
}

void CDevMgrWidget::EndWaiting()
{
    if (!m_pWaitingWidget->isVisible())
        return;
    m_pWaitingWidget->StopWaiting(true);
    m_pWaitingWidget->SetTimeOut(-1);
}

void CDevMgrWidget::StateChanedTableViewSelect(qint64 iUniqueID, int nCheck, CDeviceWidget* pWidget)
{
    Q_UNUSED(pWidget);
    if (QStandardItem* item = RowItemOf(iUniqueID))
        item->setCheckState(static_cast<Qt::CheckState>(nCheck));
    const std::set<CDeviceWidget*>& cards = m_setShownCard.empty() ? m_setDeviceCard : m_setShownCard;
    bool anyChecked = nCheck == Qt::Checked;
    for (CDeviceWidget* card : cards)
        anyChecked = anyChecked || card->GetCheckState() == Qt::Checked;
    for (CDeviceWidget* card : cards)
        card->SetCheckVisible(anyChecked);
}

void CDevMgrWidget::OnItemChanged(QStandardItem* item)
{
    if (!item || item->column() != 0)
        return;
    CDeviceWidget* card = CardOf(item->data(Qt::UserRole).toLongLong());
    if (!card)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    if ((card->GetCheckState() == Qt::Checked) == checked)
        return;
    card->SetCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CDevMgrWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetColumnWidths(ui.wgtContent->width() - 30);
    if (m_bCardsBuilt)
        LayoutDeviceCards(m_setShownCard);
}

void CDevMgrWidget::Notice(const QString& text)
{
    NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), text, NXGUI::NxMessageBox::Yes);
}

void CDevMgrWidget::NoticeDone(const QString& text)
{
    NXGUI::NxMessageBox::ShowInformation(this, NXGUI::NxMessageBox::Prompt, tr("Prompt"), text,
                                         NXGUI::NxMessageBox::Ok, QString(), QString());
}

void CDevMgrWidget::NoticeNotSaved(const QString& what, const QString& reason)
{
    NXGUI::NxMessageBox::ShowNotSaved(this, tr("Prompt"), what, reason);
}

bool CDevMgrWidget::Confirm(const QString& text)
{
    return NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), text,
                                                NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel) ==
           NXGUI::NxMessageBox::Ok;
}

bool CDevMgrWidget::LookUpDevice(qint64 uniqueId, DeviceMgr::tagOrgDevice* record)
{
    if (m_pDeviceMgrSvr->GetDevice(uniqueId, record))
        return true;
    Notice(tr("no the device"));
    return false;
}
