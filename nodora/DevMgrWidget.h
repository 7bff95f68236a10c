#pragma once

// The device-manager page: the devices of the device-manager service as a
// table or as cards, filtered by category, with login, logout, delete,
// export and import; every answer of the service becomes a row, a card and
// a record of the organisation device file, which the page replays to the
// service at start.
//
// Threads: everything here runs on the GUI thread except the three bus
// callbacks (publisher threads: they only queue answers or emit signals)
// and the replay (LoadOrganizationDevice, on the loader thread: only the
// service proxy).

#include "DevMgrWidgetForm.h"
#include "DeviceItemModel.h"
#include "DevicePictures.h"
#include "OrganizationDeviceStore.h"
#include "TabDevice.h"

#include <formkit/views/NxViewItemData.h>
#include <foundation/SvrBusContext.h>
#include <services/devicemgr/OrgRecords.h>

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CDeviceWidget;
class CThread;
class QGridLayout;
class QListSortFilterProxyModel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class ShadowEffect;
class WaitingWidget;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
struct DeviceDisconnectEvent;
struct DeviceResconnectEvent;
} // namespace DeviceMgr

typedef DeviceMgr::tagOrgDevice OrgDevice_t;
Q_DECLARE_METATYPE(OrgDevice_t)

class CDevMgrWidget : public QWidget {
    Q_OBJECT
public:
    explicit CDevMgrWidget(SvrBusContext* pContext, QWidget* parent = nullptr);
    ~CDevMgrWidget() override;

    // Runs on the loader thread: adds every record read from the file at
    // start to the service, in file order.
    void LoadOrganizationDevice();

    // Table (device rows).
    bool AddDeviceRow(TabDevice_t device);
    // Adds the rows of the devices not listed yet, in order, as one block of
    // rows; `devices` keeps the devices added. The count added.
    int AddDeviceRows(std::vector<TabDevice_t>& devices);
    void RenumberRows();
    void UpdateDeviceCounts();
    // Saves the removal, then takes the device off the service and the page;
    // false when either refused (the device stays, in the file too).
    bool DeleteDeviceRow(int viewRow);
    void SetColumnWidths(int width);
    // What a column of short, bounded texts needs: its header, its widest cell, extra pixels.
    int FittedColumnWidth(int column, const QString& widestCell, int extra) const;
    void SetRowOnlineState(qint64 uniqueId, bool online);
    void ToggleDeviceLogin(int row);
    void DeleteSelectedDevices();
    // Cards.
    void LayoutDeviceCards(std::set<CDeviceWidget*> cards);
    bool RemoveDeviceCard(CDeviceWidget* card);

    // For tests and the next dialogs: the page's parts.
    Ui::CDevMgrWidget& Form() { return ui; }
    QStandardItemModel* DeviceModel() const { return m_pDeviceModel; }
    QListSortFilterProxyModel* ProxyModel() const { return m_pProxyModel; }
    const std::set<CDeviceWidget*>& DeviceCards() const { return m_setDeviceCard; }
    const std::set<CDeviceWidget*>& ShownCards() const { return m_setShownCard; }
    CDeviceWidget* CardOf(qint64 uniqueId) const;
    // True while the start-up replay's answers are not all in.
    bool IsReplaying() const { return m_bReplaying; }
    // True while answers wait for their deferred re-sort and layout.
    bool HasPendingFlush() const { return m_bFlushPending; }

signals:
    // Internal hand-overs to the GUI thread.
    void SignalSystemLog(QString text);
    void SignalReplayFinished(QVector<qint64> newIds, bool serviceAvailable);

public slots:
    void OnAddDev();
    void OnBtnSearch();
    void OnBtnDeleteClicked();
    void OnBtnImportClicked();
    void OnBtnExportClicked();
    void OnBtnListShow();
    void OnBtnChartShow();
    void OnSlotEventListen();
    void OnTimeOutWaiting();
    void OnTimeOutDelete();
    void OnTimeOutAdd();
    void OnDealWithAddDevResponse(OrgDevice_t devRow);
    void OnDealWithModifyDeviceResponse(OrgDevice_t devRow);
    void OnTableViewHeaderClicked(int iCloumn);
    void OnRowDoubleClicked(QModelIndex modelIndex);
    void OnOperateBtnClicked(const QModelIndex& miItem, NXGUI::struTreeViewData::NxItemDataRole enumItemRole);
    void OnDevBtnsClicked();
    void OnDeleteSelectDevice(TabDevice_t* pstuTabDev, CDeviceWidget* pWidget);
    void StateChanedTableViewSelect(qint64 iUniqueID, int nCheck, CDeviceWidget* pWidget);
    void OnItemChanged(QStandardItem* item);
    void OnCardModifyDevice(qint64 iUniqueID, CDeviceWidget* pWidget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnSystemLog(QString text);
    void OnReplayFinished(QVector<qint64> newIds, bool serviceAvailable);
    // The queued answers of one turn; again a turn later while more wait.
    void TakeQueuedAnswers();
    // The re-sort, once no answer waits.
    void FlushAnswers();
    // False when the file refused the changes: the page then shows what the
    // file holds again and says what was not saved.
    bool WriteFileChanges();

private:
    friend class CThread;

    // Takes queued answers for about kAnswersTurnMs; true when more wait.
    bool TakeAnswersForATurn();
    bool HasQueuedAnswers();
    // Takes at most `limit` queued answers; true when more wait.
    bool TakeAnswers(std::size_t limit);
    // Every queued answer, where what follows must find them all taken.
    void TakeAllQueuedAnswers() { TakeAnswers(SIZE_MAX); }

    // Set-up.
    void InitTableView();
    void InitToolButtonIcons();
    void SetHeaderTexts();
    // Bus callbacks (publisher threads).
    void OnOrgDeviceEvent(const DeviceMgr::tagOrgDevice& record);
    void OnDeviceDisconnectEvent(const DeviceMgr::DeviceDisconnectEvent& event);
    void OnDeviceResconnectEvent(const DeviceMgr::DeviceResconnectEvent& event);

    // Answers, in arrival order, adds and updates alike: runs of adds become
    // one block of rows, each update comes after the adds before it.
    void DealWithAnswers(const std::vector<OrgDevice_t>& records);
    void AddAnswers(const std::vector<OrgDevice_t>& records);

    // Rows.
    QList<QStandardItem*> MakeRowItems(const TabDevice_t& device, int number);
    static void SetAddressTip(QStandardItem* item, const QString& domain);
    const DeviceRowPictures& RowPictures(int size);
    QStandardItem* RowItemOf(qint64 uniqueId) const;
    int ViewRowOf(qint64 uniqueId) const;
    std::vector<QPointer<CDeviceWidget>> InTableOrder(const std::set<CDeviceWidget*>& cards) const;
    qint64 UniqueIdOfViewRow(int viewRow) const;
    QString ViewText(int viewRow, int column) const;
    // How the operator log names the device of a view row: its address, and
    // where another device has the same address (two controllers on one
    // machine), its port and name as well.
    QString LoggedAddress(int viewRow) const;
    void WriteStatusCells(int modelRow, bool online, const QString& stateText, int iconSize,
                          const QString& stateTip = QString());
    // The status cells as the row's record says (online, why not).
    void RefreshStatusCells(int modelRow, const TabDevice_t& device);
    // What the status cell says: online, the password not read, or the last login's result.
    QString StateText(const TabDevice_t& device) const;
    void ShowCategoryOf(int deviceType);
    void RefreshCategoryButtons();
    bool CardMatchesFilter(CDeviceWidget* card, int category) const;
    // Cards are made the first time the card view shows (the list shows first).
    void BuildCards();
    CDeviceWidget* MakeCard(TabDevice_t device);
    void EraseCard(CDeviceWidget* card);
    void LayoutShownOrAllCards();

    // The re-sort waits until no answer came for kSortDelayMs (and never more
    // than kSortMaxDelayMs after the first), so a burst of answers costs one
    // re-sort, one renumbering and one layout, and the table, not repainted
    // meanwhile, shows the burst sorted; file changes wait until no change
    // came for kFileWriteDelayMs (WriteFileChanges), so a burst costs one
    // rewrite of the file, made after the table shows the burst.
    void ScheduleFlush();
    void QueueFileChange(const COrganizationDeviceStore::Change& change);
    // Takes the device off the service and the page, writing nothing.
    bool DropDevice(qint64 uniqueId);
    // Gives the service the record the file keeps for the device, when what
    // the page shows differs from it.
    void RestoreStoredRecord(qint64 uniqueId, const std::vector<TabDevice_t>& stored);
    static constexpr int kSortDelayMs = 5;
    static constexpr int kSortMaxDelayMs = 250;
    static constexpr int kFileWriteDelayMs = 50;
    static constexpr int kFileWriteMaxDelayMs = 1000;
    // Replay bookkeeping (GUI thread).
    void StartReplay();
    void ReportMovedAsideFile();
    // Tells the operator that the file could not be read and is left as it is.
    void ReportUnreadFile();
    // What the replay's end tells the operator, each written to the system
    // log and returned for the one notice: the devices whose stored password
    // could not be read, with the advice that fits the cause (they are not
    // logged in), and the records the service did not take (they stay in the
    // file as they are).
    QStringList LogUnreadPasswords() const;
    QString LogNotLoaded(const std::vector<std::size_t>& refused) const;
    // Why the service did not take a record of the file.
    QString NotLoadedReason(const TabDevice_t& device, const std::vector<DeviceMgr::tagOrgDevice>& listed) const;
    // The device's stored password was not read: its row keeps the stored
    // attribute for the file and says why it is not logged in.
    void KeepUnreadPassword(qint64 uniqueId, const TabDevice_t& stored);
    // Why a device's password was not read, for the operator.
    QString UnreadPasswordCause(const TabDevice_t& device) const;

    // Adds a recorded or imported device to the service (any thread: only the
    // service proxy); true when the service accepted it.
    bool AddToService(const TabDevice_t& device);
    void OpenModifyDialog(qint64 uniqueId, const DeviceMgr::tagOrgDevice& record, QWidget* parent);
    void OpenInfoDialog(const DeviceMgr::tagOrgDevice& record);
    bool LookUpDevice(qint64 uniqueId, DeviceMgr::tagOrgDevice* record);
    // Ends the waiting dialog normally when it shows, and clears its time-out.
    void EndWaiting();
    void Notice(const QString& text);
    // What went well: the information icon and one OK button.
    void NoticeDone(const QString& text);
    void NoticeNotSaved(const QString& what, const QString& reason);
    bool Confirm(const QString& text);
    bool ImportDevices(const QString& path);

    Ui::CDevMgrWidget ui;
    SvrBusContext* m_pSvrBusCtx;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr;
    QListSortFilterProxyModel* m_pProxyModel;
    CDeviceItemModel* m_pDeviceModel;
    int m_nSortColumn = 1;
    int m_nSortOrder = 0;
    QMap<int, QPushButton*> m_mapCategoryBtn;
    QMap<int, QString> m_mapCategoryFilter;
    QGridLayout* m_pCardLayout;
    std::set<CDeviceWidget*> m_setDeviceCard;
    std::set<CDeviceWidget*> m_setRemovedCard;
    std::set<CDeviceWidget*> m_setShownCard;
    QTimer* m_pTimerDelete = nullptr;
    QTimer* m_pTimerAdd = nullptr;
    QTimer* m_pTimerWaiting = nullptr;
    WaitingWidget* m_pWaitingWidget = nullptr;
    QTimer* m_pTimerFile = nullptr;
    QTimer* m_pTimerSort = nullptr;
    QElapsedTimer m_sortOwedSince;
    CThread* m_pLoadThread = nullptr;
    ShadowEffect* m_pShadow = nullptr;
    ShadowEffect* m_pShadowShow = nullptr;
    ShadowEffect* m_pShadowTool = nullptr;
    std::vector<int> m_vecSelectedRow;
    // The devices of m_vecSelectedRow, by unique id: what the delete deletes.
    std::vector<qint64> m_vecSelectedId;
    std::vector<TabDevice_t> m_vecImportDevice;

    // The rows' pictures by size, loaded once.
    std::map<int, DeviceRowPictures> m_mapRowPictures;
    // Column-0 item of each device's row, and each device's card.
    QHash<qint64, QStandardItem*> m_rowById;
    QHash<qint64, CDeviceWidget*> m_cardById;
    bool m_bCardsBuilt = false;
    // Manual logins asked for and not answered yet.
    QSet<qint64> m_setPendingLogin;

    std::unique_ptr<COrganizationDeviceStore> m_pStore;
    std::vector<COrganizationDeviceStore::Change> m_vecFileChanges;
    QElapsedTimer m_fileChangesSince; // since the first of m_vecFileChanges
    bool m_bFlushPending = false;

    // Start-up replay: the records read from the file, in file order, and
    // their elements as the file holds them; the answers' file changes wait
    // until the replay ends.
    std::vector<TabDevice_t> m_vecReplay;
    std::vector<COrganizationDeviceStore::StoredElement> m_vecReplayElements;
    bool m_bReplaying = false;
    bool m_bSaveRefused = false; // the last write of the file was refused
    bool m_bReplayUnread = false; // the file could not be read: the replay writes nothing
    // The unique id of the add answer the loader thread just received.
    std::atomic<qint64> m_nReplayAnswerId{-1};
    // The same for an add the page made on the GUI thread.
    qint64 m_nAddAnswerId = -1;

    // Answers published on other threads wait here for the GUI thread, which
    // takes what arrived meanwhile for at most kAnswersTurnMs a turn of its
    // event loop (in blocks of kAnswersPerBlock rows), and after a turn that
    // took every answer lets the next ones gather for kAnswersGatherMs: a
    // burst costs a few hand-overs, not one per answer, and even thousands
    // never hold the page still for long.
    static constexpr std::size_t kAnswersPerBlock = 50;
    static constexpr int kAnswersTurnMs = 8;
    static constexpr int kAnswersGatherMs = 4;
    QTimer* m_pTimerTake = nullptr;
    QElapsedTimer m_lastTurnEnd;
    std::mutex m_mtxQueuedAnswers;
    std::deque<OrgDevice_t> m_queuedAnswers;

    int m_nOrgDeviceSubscription = -1;
    int m_nDisconnectSubscription = -1;
    int m_nReconnectSubscription = -1;
};
