#pragma once

// The online search: devices found on the network by the device-manager
// service (its LAN search, started at once, and a search by one segment of
// at most 256 addresses) are listed when they are new, and the ticked ones
// are added with one user name and password for all.
//
// Threads: the two bus callbacks run on the service's threads and only queue
// the found devices; the GUI thread takes them in bounded slices, one
// loop turn each. The destructor cancels both subscriptions before anything
// else, so no callback meets a half-destroyed dialog.

#include <formkit/dialogs/NxCustomDialog.h>
#include <foundation/SvrBusContext.h>
#include <services/devicemgr/DeviceEvents.h>

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

class QFrame;
class QHBoxLayout;
class QIpAddrEdit;
class QLabel;
class QListSortFilterProxyModel;
class QPushButton;
class QStandardItemModel;
class QTimer;
class WaitingWidget;
namespace DeviceMgr {
class SDKDeviceMgrSvr;
}
namespace NXGUI {
class NxPushButton;
class NxTableView;
} // namespace NXGUI

typedef DeviceMgr::tagSearchDeviceMsg tagSearchDeviceMsg_t;
Q_DECLARE_METATYPE(tagSearchDeviceMsg_t)

namespace Ui {
struct CAutoSearchOnlineDev {
    QWidget* layoutWidget;
    QHBoxLayout* horizontalLayout;
    QLabel* DeviceNetworkSection;
    QIpAddrEdit* edtNetSectionStart;
    QLabel* label;
    QIpAddrEdit* edtNetSectionEnd;
    NXGUI::NxPushButton* btnSearchDevice;
    QPushButton* btnRefresh;
    QWidget* widget;
    NXGUI::NxTableView* tabViewOnlineDev;
    QFrame* line_bottom;
    QWidget* widget_2;
    QLabel* label_2;
    QLabel* lablDeviceNum;
    QLabel* lablKnownNote;
    QPushButton* btnConform;
    QPushButton* btnCancel;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};
} // namespace Ui

// One device chosen for an add run.
struct SearchAddItem {
    QString strIP;
    unsigned short nPort = 0;
    bool bAdd = true; // false when an earlier item of the run has the same address
};

class CAutoSearchOnlineDev : public NXGUI::NxCustomDialog {
    Q_OBJECT
public:
    // Found devices taken per loop turn.
    static constexpr int kResultsPerSlice = 64;

    CAutoSearchOnlineDev(SvrBusContext* pBusContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr,
                         QWidget* parent = nullptr);
    ~CAutoSearchOnlineDev() override;

    // Stops the service's LAN search; the page calls it when exec returns.
    void StopSearch();

    // One found device, from any thread: queued for the GUI thread.
    void OnUpdateSearchOnlineDev(tagSearchDeviceMsg_t msg);

public slots:
    void OnBtnsClicked();
    void OnBtnAddClicked();
    void OnBtnCancelClicked();
    void OnTableViewOnlineHeaderClicked(int column);
    void OnTimeOutWaiting();
    void OnTimeOutAdd();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    // Takes at most kResultsPerSlice queued devices; posts itself again
    // while more wait.
    void TakeFoundDevices();

private:
    void InitTable();
    void InitSearchRange();
    bool CheckIPValid(const QString& text, bool showMessage);
    void SearchBySegment(bool showMessage);
    void RefreshSearch();
    void StartSearch();
    void RenumberRows();
    void AddSelectedDevices();
    void Prompt(const QString& text);
    void ClearRows();
    // The number of devices listed, under the table, and beside it how many
    // more were found that the page lists already.
    void ShowDeviceCount();
    // One slice: the filters, the rows, then one re-sort and renumbering.
    void ListFoundDevices(const std::vector<tagSearchDeviceMsg_t>& found);

    Ui::CAutoSearchOnlineDev ui;
    DeviceMgr::SDKDeviceMgrSvr* m_pDeviceMgrSvr;
    SvrBusContext* m_pBusContext;
    QListSortFilterProxyModel* m_pProxyModel;
    QStandardItemModel* m_pItemModel;
    int m_nSortColumn = 1;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    std::string m_strLocalIP;
    int m_nSearchSubscription = -1;
    int m_nFinishSubscription = -1;
    WaitingWidget* m_pSearchWaiting = nullptr;
    WaitingWidget* m_pAddWaiting = nullptr;
    QTimer* m_pWaitTimer = nullptr;
    QTimer* m_pAddTimer = nullptr;
    QList<SearchAddItem> m_listAddItems;
    QString m_strUser;
    QString m_strPassword;

    // The page's "Online", which the shared row order puts first.
    QString m_strOnline;
    // Address and MAC of every row ("ip\nmac"), for the repeat test.
    QSet<QString> m_setListed;
    // The same of the devices found that the service lists already (not shown).
    QSet<QString> m_setKnownFound;

    // Found devices handed over from the service's threads.
    std::mutex m_mtxFound;
    std::vector<tagSearchDeviceMsg_t> m_vecFound;
    bool m_bTakePosted = false;
};
