/*
 * Lists the devices that answer a network search and hands the ticked ones to the device-manager
 * service. Answers arrive through the event bus, wait in a locked list and become rows in a queued
 * call on the GUI thread, which filters, sorts and renumbers them. Search and Refresh stop the
 * running LAN search and empty the table before an address segment is searched. Adding runs from
 * two timers after the login question, so that a wait window can open first. Rows and the key sets
 * must change together, because the sets decide which later answers are repeats.
 */
#include "CAutoSearchOnlineDev.h"

#include "DeviceNames.h"
#include "DeviceSortKey.h"
#include "LoginInfoWidget.h"
#include "OperatorLog.h"
#include "QIpAddrEdit.h"
#include "QListSortFilterProxyModel.h"
#include "SearchRange.h"
#include "WaitingWidget.h"

#include <formkit/base/CommonFun.h>
#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/NxPushButton.h>
#include <formkit/views/NxTableView.h>
#include <foundation/EventBus.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkInterface>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// The header texts in InitTable and the items appended in ListFoundDevices follow this order, so a
// column moved here must move there too. ColCount is the number of columns.
enum Column {
    ColNo = 0,
    ColIp,
    ColType,
    ColMac,
    ColPort,
    ColCount
};

constexpr int kHeaderFlagRole = 367; // a header flag of the widget kit's view
// Taken by AddSelectedDevices for a ticked row whose port reads as 0.
constexpr unsigned short kDefaultPort = 37777;

QString RowKey(const QString& ip, const QString& mac)
{
    return ip + QLatin1Char('\n') + mac;
}

} // namespace

// Each widget gets a parent here, so the form deletes them all and the struct never does. The
// pointers hold nothing usable before this has run, and the texts are set last because
// retranslateUi writes to the widgets made above it.
void Ui::CAutoSearchOnlineDev::setupUi(QWidget* form)
{
    form->setObjectName("CAutoSearchOnlineDev");
    form->resize(836, 531);
    layoutWidget = new QWidget(form);
    layoutWidget->setObjectName("layoutWidget");
    layoutWidget->setGeometry(50, 54, 781, 44);
    horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(10);
    horizontalLayout->setContentsMargins(0, 0, 10, 0);
    DeviceNetworkSection = new QLabel(layoutWidget);
    DeviceNetworkSection->setObjectName("DeviceNetworkSection");
    horizontalLayout->addWidget(DeviceNetworkSection);
    edtNetSectionStart = new QIpAddrEdit(layoutWidget);
    edtNetSectionStart->setObjectName("edtNetSectionStart");
    edtNetSectionStart->setFrame(false);
    edtNetSectionStart->setFocusPolicy(Qt::StrongFocus);
    edtNetSectionStart->setFixedHeight(26);
    horizontalLayout->addWidget(edtNetSectionStart);
    label = new QLabel(layoutWidget);
    label->setObjectName("label");
    horizontalLayout->addWidget(label);
    edtNetSectionEnd = new QIpAddrEdit(layoutWidget);
    edtNetSectionEnd->setObjectName("edtNetSectionEnd");
    edtNetSectionEnd->setFrame(false);
    edtNetSectionEnd->setFocusPolicy(Qt::StrongFocus);
    edtNetSectionEnd->setFixedHeight(26);
    horizontalLayout->addWidget(edtNetSectionEnd);
    btnSearchDevice = new NXGUI::NxPushButton(layoutWidget);
    btnSearchDevice->setObjectName("btnSearchDevice");
    btnSearchDevice->setMinimumSize(70, 28);
    btnSearchDevice->setMaximumSize(120, 28);
    horizontalLayout->addWidget(btnSearchDevice);
    btnRefresh = new QPushButton(layoutWidget);
    btnRefresh->setObjectName("btnRefresh");
    btnRefresh->setFixedSize(16, 16);
    horizontalLayout->addWidget(btnRefresh);
    horizontalLayout->addStretch();

    widget = new QWidget(form);
    widget->setObjectName("widget");
    widget->setGeometry(0, 108, 841, 431);
    tabViewOnlineDev = new NXGUI::NxTableView(widget);
    tabViewOnlineDev->setObjectName("tabViewOnlineDev");
    tabViewOnlineDev->setGeometry(15, 0, 805, 351);
    line_bottom = new QFrame(widget);
    line_bottom->setObjectName("line_bottom");
    line_bottom->setGeometry(0, 370, 841, 1);
    line_bottom->setFrameShape(QFrame::HLine);
    widget_2 = new QWidget(widget);
    widget_2->setObjectName("widget_2");
    widget_2->setGeometry(0, 375, 831, 39);
    label_2 = new QLabel(widget_2);
    label_2->setObjectName("label_2");
    label_2->setGeometry(15, 10, 160, 28);
    label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lablDeviceNum = new QLabel(widget_2);
    lablDeviceNum->setObjectName("lablDeviceNum");
    lablDeviceNum->setGeometry(180, 10, 40, 28);
    // The rest of the bar up to the OK button.
    lablKnownNote = new QLabel(widget_2);
    lablKnownNote->setObjectName("lablKnownNote");
    lablKnownNote->setGeometry(225, 10, 415, 28);
    btnConform = new NXGUI::NxPushButton(widget_2);
    btnConform->setObjectName("btnConform");
    btnConform->setGeometry(650, 10, 77, 28);
    btnCancel = new NXGUI::NxSubPushButton(widget_2);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(737, 10, 75, 28);
    retranslateUi(form);
}

// The leading :: picks the dialog class. Inside this struct the bare name would mean the struct
// itself, which has no tr().
void Ui::CAutoSearchOnlineDev::retranslateUi(QWidget*)
{
    DeviceNetworkSection->setText(::CAutoSearchOnlineDev::tr("Device Network Section: "));
    label->setText("-");
    btnSearchDevice->setText(::CAutoSearchOnlineDev::tr("Search"));
    label_2->setText(::CAutoSearchOnlineDev::tr("Search Device Number:"));
    btnConform->setText(::CAutoSearchOnlineDev::tr("OK"));
    btnCancel->setText(::CAutoSearchOnlineDev::tr("Cancel"));
}

CAutoSearchOnlineDev::CAutoSearchOnlineDev(SvrBusContext* pBusContext, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr,
                                           QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::StandardButtons(), parent, NXGUI::NxDialog::CloseButtonHint),
      m_pDeviceMgrSvr(pDeviceMgrSvr), m_pBusContext(pBusContext), m_pProxyModel(new QListSortFilterProxyModel()),
      m_pItemModel(new QStandardItemModel()), m_strOnline(QCoreApplication::translate("CDevMgrWidget", "Online"))
{
    // The form lies on the dialog itself, under the title bar.
    ui.setupUi(this);
    SetTitle(tr("Auto Search"));
    InitTable();

    // The button shows the 18 by 18 cell that starts 18 pixels from the left of the image. If the
    // image does not load, the button stays without an icon.
    const QPixmap refresh(NXGUI::CommonFun::GetSkinFolderPath() + "/DeviceManage/Refresh.png");
    if (!refresh.isNull())
        ui.btnRefresh->setIcon(QIcon(refresh.copy(18, 0, 18, 18)));
    connect(ui.btnSearchDevice, &QPushButton::clicked, this, &CAutoSearchOnlineDev::OnBtnsClicked);
    connect(ui.btnRefresh, &QPushButton::clicked, this, &CAutoSearchOnlineDev::OnBtnsClicked);
    connect(ui.btnConform, &QPushButton::clicked, this, &CAutoSearchOnlineDev::OnBtnAddClicked);
    connect(ui.btnCancel, &QPushButton::clicked, this, &CAutoSearchOnlineDev::OnBtnCancelClicked);
    NXGUI::CancelOnEscape(this);
    connect(ui.tabViewOnlineDev->header(), &QHeaderView::sectionClicked, this,
            &CAutoSearchOnlineDev::OnTableViewOnlineHeaderClicked);
    qRegisterMetaType<tagSearchDeviceMsg_t>("tagSearchDeviceMsg_t");

    InitSearchRange();

    m_pAddWaiting = new WaitingWidget(this);
    m_pAddWaiting->SetPressESCToCancel(false);
    m_pWaitTimer = new QTimer(this);
    m_pAddTimer = new QTimer(this);
    connect(m_pWaitTimer, &QTimer::timeout, this, &CAutoSearchOnlineDev::OnTimeOutWaiting);
    connect(m_pAddTimer, &QTimer::timeout, this, &CAutoSearchOnlineDev::OnTimeOutAdd);

    if (m_pBusContext && m_pBusContext->pEventBus) {
        // Subscribed before StartSearch below, so the first answers of the LAN search are not
        // missed. The ids stay at -1 without a bus, which the destructor takes as nothing to
        // cancel.
        CEventBus* bus = m_pBusContext->pEventBus;
        m_nSearchSubscription = bus->Subscribe<DeviceMgr::tagSearchDeviceMsg>(
            [this](const DeviceMgr::tagSearchDeviceMsg& msg) { OnUpdateSearchOnlineDev(msg); });
        m_nFinishSubscription = bus->Subscribe<DeviceMgr::FinishSearchDeviceByIPs>(
            [](const DeviceMgr::FinishSearchDeviceByIPs&) { Foundation::Log(Foundation::LogLevel::Info, "完成搜索"); });
    }
    // May be created after the subscription: a callback only queues its device, and
    // ListFoundDevices, which uses this window, runs from a posted call that needs the event loop.
    m_pSearchWaiting = new WaitingWidget(this);
    m_pSearchWaiting->SetPressESCToCancel(false);
    StartSearch();
}

CAutoSearchOnlineDev::~CAutoSearchOnlineDev()
{
    // First: once these return, no callback runs on another thread and none
    // will, so nothing below can meet one.
    if (m_pBusContext && m_pBusContext->pEventBus) {
        CEventBus* bus = m_pBusContext->pEventBus;
        if (m_nSearchSubscription >= 0)
            bus->Unsubscribe<DeviceMgr::tagSearchDeviceMsg>(m_nSearchSubscription);
        if (m_nFinishSubscription >= 0)
            bus->Unsubscribe<DeviceMgr::FinishSearchDeviceByIPs>(m_nFinishSubscription);
    }
    // The view lets go of the proxy before the proxy and its source are deleted. Both models were
    // made without a parent, so they have to be deleted here. The wait window and timers below are
    // children of the dialog, and deleting a child early also takes it off its parent's list.
    ui.tabViewOnlineDev->setModel(nullptr);
    delete m_pProxyModel;
    delete m_pItemModel;
    delete m_pAddWaiting;
    delete m_pWaitTimer;
    delete m_pAddTimer;
}

void CAutoSearchOnlineDev::InitTable()
{
    // The columns must exist before the header texts are set, since QStandardItemModel refuses
    // header data for a section it does not have.
    m_pItemModel->setColumnCount(ColCount);
    m_pProxyModel->setSourceModel(m_pItemModel);
    // Sorted once per slice of found devices, not at every row.
    m_pProxyModel->setDynamicSortFilter(false);
    // Nothing found yet is a count too.
    ShowDeviceCount();
    NXGUI::NxTableView* view = ui.tabViewOnlineDev;
    view->setModel(m_pProxyModel);
    // Only marked for translation here and looked up in the loop, because "No." belongs to the
    // QObject context and the others to this dialog's own.
    const char* const headers[ColCount] = {QT_TRANSLATE_NOOP("QObject", "No."), QT_TR_NOOP("IP"),
                                           QT_TR_NOOP("Device Type"), QT_TR_NOOP("MAC Address"), QT_TR_NOOP("Port")};
    QStringList labels;
    for (int column = 0; column < ColCount; ++column) {
        const QString text =
            column == ColNo ? QCoreApplication::translate("QObject", headers[column]) : tr(headers[column]);
        labels.append(text);
        m_pProxyModel->setHeaderData(column, Qt::Horizontal, text, Qt::EditRole);
        m_pProxyModel->setHeaderData(column, Qt::Horizontal, true, kHeaderFlagRole);
    }
    m_pProxyModel->setHeaderData(ColNo, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);

    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setFocusPolicy(Qt::NoFocus);
    for (int column = 0; column < ColCount; ++column)
        view->setColumnWidth(column, 158);
    QHeaderView* header = view->header();
    header->setStretchLastSection(true);
    view->SetHorizontalGridVisible(false);
    if (NXGUI::CommonFun::GetSkinType() == 1)
        view->SetVerizontalGridVisible(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The indicator and the two members start out equal. OnTableViewOnlineHeaderClicked restores
    // the indicator from the members, so they must name a column that can be sorted.
    header->setSortIndicator(ColIp, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    // Without this the header sends no sectionClicked, and a click would never sort.
    header->setSectionsClickable(true);
    m_nSortColumn = ColIp;
    m_eSortOrder = Qt::AscendingOrder;

    // The sort arrow sits past the widest label.
    int widest = fontMetrics().horizontalAdvance(tr("Title"));
    for (const QString& text : labels)
        widest = qMax(widest, fontMetrics().horizontalAdvance(text));
    // With a widest label of 80 pixels both arrows get a padding of 100.
    header->setStyleSheet(
        QString("QHeaderView::down-arrow{padding-left: %1px;} QHeaderView::up-arrow {padding-left: %2px;}")
            .arg(widest + 20)
            .arg(widest + 20));
}

void CAutoSearchOnlineDev::InitSearchRange()
{
    const QString local = ChooseLocalIPv4(QNetworkInterface::allAddresses());
    if (local.isEmpty()) {
        m_strLocalIP = "127.0.0.1";
        ui.edtNetSectionStart->setText("192.168.1.1");
        ui.edtNetSectionEnd->setText("192.168.1.255");
        return;
    }
    m_strLocalIP = local.toStdString();
    const QStringList parts = local.split('.');
    ui.edtNetSectionStart->setText(QString("%1.%2.%3.%4").arg(parts[0], parts[1], parts[2]).arg(0));
    ui.edtNetSectionEnd->setText(QString("%1.%2.%3.%4").arg(parts[0], parts[1], parts[2]).arg(255));
}

void CAutoSearchOnlineDev::StartSearch()
{
    m_pDeviceMgrSvr->HandleStartSearchDevice();
}

void CAutoSearchOnlineDev::StopSearch()
{
    m_pDeviceMgrSvr->StopSearchDevices();
}

void CAutoSearchOnlineDev::Prompt(const QString& text)
{
    NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), text, NXGUI::NxMessageBox::Yes);
}

// Tells whether the text passes as an address. With showMessage false the answer is the same but
// no prompt opens, which is how RefreshSearch tests both fields.
bool CAutoSearchOnlineDev::CheckIPValid(const QString& text, bool showMessage)
{
    const IpTextError error = CheckIpText(text);
    if (error == IpTextError::None)
        return true;
    if (showMessage)
        Prompt(error == IpTextError::Empty ? tr("IP name can not be empty!") : tr("Invalid IP address!"));
    return false;
}

void CAutoSearchOnlineDev::ClearRows()
{
    // Removing the rows keeps the columns and header texts, which clear() on the model would drop.
    // The sets are emptied with them, otherwise a device found again would be taken for a repeat
    // and get no row.
    m_pItemModel->removeRows(0, m_pItemModel->rowCount());
    m_setListed.clear();
    m_setKnownFound.clear();
    ShowDeviceCount();
}

// With no rows and 3 known devices the note says that 3 were found, all in the list already; with
// 5 rows and 3 known it says 3 more were found. Call it after each change of the rows or of
// m_setKnownFound, as neither updates the labels by itself.
void CAutoSearchOnlineDev::ShowDeviceCount()
{
    const int rows = m_pItemModel->rowCount();
    ui.lablDeviceNum->setText(QString::number(rows));
    // Devices the page lists already are left out of the table: a search that
    // found only those would otherwise read as one that found nothing.
    const int known = m_setKnownFound.size();
    if (known == 0)
        ui.lablKnownNote->clear();
    else if (rows == 0)
        ui.lablKnownNote->setText(tr("%1 found, all already in the list").arg(known));
    else
        ui.lablKnownNote->setText(tr("%1 more found already in the list").arg(known));
}

// Serves both buttons and tells them apart by sender(), so it has to be reached through their
// clicked signals; a direct call would stop the search and clear the table without starting
// anything.
void CAutoSearchOnlineDev::OnBtnsClicked()
{
    Foundation::Log(Foundation::LogLevel::Info, "开始搜索");
    m_pDeviceMgrSvr->StopSearchDevices();
    ClearRows();
    if (sender() == ui.btnSearchDevice)
        SearchBySegment(true);
    else if (sender() == ui.btnRefresh)
        RefreshSearch();
}

// Does nothing more when a field holds no valid address, and says nothing about it.
void CAutoSearchOnlineDev::RefreshSearch()
{
    if (CheckIPValid(ui.edtNetSectionStart->text(), false) && CheckIPValid(ui.edtNetSectionEnd->text(), false))
        SearchBySegment(false);
}

// Searches the addresses from the start field to the end field. showMessage governs only the
// prompts for a malformed address; the two segment errors below prompt in either case.
void CAutoSearchOnlineDev::SearchBySegment(bool showMessage)
{
    const QString start = ui.edtNetSectionStart->text();
    const QString end = ui.edtNetSectionEnd->text();
    // The test stops at the first bad field, so two bad fields give one prompt, for the start.
    if (!CheckIPValid(start, showMessage) || !CheckIPValid(end, showMessage))
        return;
    std::vector<std::string> addresses;
    switch (SegmentAddresses(start, end, &addresses)) {
    case SegmentError::None:
        break;
    case SegmentError::PrefixDiffers:
        Prompt(tr("First 3 Bytes is different!"));
        return;
    case SegmentError::EndBelowStart:
        Prompt(tr("Start IP address is beyond the end IP address!"));
        return;
    default:
        return;
    }
    // The answers come back over the event bus. One that arrives before the wait window is up is
    // merely queued, so it is handled afterwards and still ends the wait.
    m_pDeviceMgrSvr->HandleSearchDevice(m_strLocalIP.c_str(), addresses);
    m_pSearchWaiting->SetTimeOut(15);
    m_pSearchWaiting->StartWaiting();
    // Ended by the first result or by the time-out: none found counts too.
    ShowDeviceCount();
}

// Runs on the publishing thread (the service's search threads) and touches
// no widget: the device waits in the hand-over list, and one posted call
// takes all that arrived meanwhile, a slice per loop turn.
void CAutoSearchOnlineDev::OnUpdateSearchOnlineDev(tagSearchDeviceMsg_t msg)
{
    // True for the caller that finds no TakeFoundDevices call pending. The flag is read and set
    // under the same lock as the list, so a burst of answers posts one call instead of one each.
    bool post = false;
    {
        const std::lock_guard<std::mutex> lock(m_mtxFound);
        m_vecFound.push_back(std::move(msg));
        post = !m_bTakePosted;
        m_bTakePosted = true;
    }
    if (post)
        QMetaObject::invokeMethod(this, "TakeFoundDevices", Qt::QueuedConnection);
}

void CAutoSearchOnlineDev::TakeFoundDevices()
{
    // With 150 devices queued, three calls take 64, 64 and 22. The first two leave the flag set
    // and post the next call; the last clears it, so the next device to arrive posts again.
    std::vector<tagSearchDeviceMsg_t> slice;
    bool more = false;
    {
        // Held only while the slice is moved out. The rows are built after it is released, so the
        // publishing threads do not wait for the table.
        const std::lock_guard<std::mutex> lock(m_mtxFound);
        const std::size_t n = std::min<std::size_t>(m_vecFound.size(), kResultsPerSlice);
        slice.assign(std::make_move_iterator(m_vecFound.begin()), std::make_move_iterator(m_vecFound.begin() + n));
        m_vecFound.erase(m_vecFound.begin(), m_vecFound.begin() + n);
        more = !m_vecFound.empty();
        m_bTakePosted = more;
    }
    // Queued rather than called, so the event loop can handle input and painting between two
    // slices.
    if (more)
        QMetaObject::invokeMethod(this, "TakeFoundDevices", Qt::QueuedConnection);
    ListFoundDevices(slice);
}

// A device gets a row when its address is listable and within the segment now in the fields, it
// has no row yet, and the service does not hold its address and port. The segment applies to
// answers of the LAN search as well.
void CAutoSearchOnlineDev::ListFoundDevices(const std::vector<tagSearchDeviceMsg_t>& found)
{
    if (found.empty())
        return;
    // The first result of a segment search ends its wait, whether listed or not.
    if (m_pSearchWaiting->isVisible()) {
        m_pSearchWaiting->StopWaiting(true);
        m_pSearchWaiting->SetTimeOut(-1);
    }
    const QString start = ui.edtNetSectionStart->text();
    const QString end = ui.edtNetSectionEnd->text();
    // Devices the service lists already, by address and port: read once per slice.
    std::vector<DeviceMgr::tagOrgDevice> known;
    m_pDeviceMgrSvr->GetSignalSource(&known);
    QSet<QString> knownEndpoints;
    for (const DeviceMgr::tagOrgDevice& device : known)
        knownEndpoints.insert(QString::fromStdString(device.ip) + QLatin1Char(':') + QString::number(device.port));

    int added = 0;
    int listedAlready = 0;
    for (const tagSearchDeviceMsg_t& msg : found) {
        const QString ip = QString::fromUtf8(msg.ip.c_str());
        if (!IsListableFoundAddress(ip))
            continue;
        const QString localIp = QString::fromLocal8Bit(msg.ip.c_str());
        if (IsIPGreater(start, localIp) || IsIPGreater(localIp, end))
            continue;
        const QString mac = QString::fromUtf8(msg.mac.c_str());
        const QString key = RowKey(ip, mac);
        // Devices may answer more than once; the first answer makes the row and later ones are
        // dropped.
        if (m_setListed.contains(key))
            continue;
        if (knownEndpoints.contains(ip + QLatin1Char(':') + QString::number(msg.port))) {
            // The set makes a known device count once, however often it answers.
            if (!m_setKnownFound.contains(key)) {
                m_setKnownFound.insert(key);
                ++listedAlready;
            }
            continue;
        }
        m_setListed.insert(key);
        const QString type = QString::fromUtf8(msg.deviceType.c_str());
        QList<QStandardItem*> row;
        // A provisional number, the fourth row getting 4. The sort at the end of the slice moves
        // rows, and RenumberRows runs after it.
        QStandardItem* number = new QStandardItem(QString::number(m_pItemModel->rowCount() + 1));
        number->setCheckable(true);
        number->setCheckState(Qt::Unchecked);
        // Both columns compare their addresses as numbers; keys made once here.
        QStandardItem* ipItem = new QStandardItem(ip);
        ipItem->setData(DeviceSortKey(ip, type, QString(), true, m_strOnline), DevMgrRole::SortKey);
        QStandardItem* typeItem = new QStandardItem(type);
        typeItem->setData(DeviceSortKey(type, ip, QString(), true, m_strOnline), DevMgrRole::SortKey);
        QStandardItem* portItem = new QStandardItem();
        // Stored as a number, not as text, and read back with toUInt when the device is added.
        portItem->setData(msg.port, Qt::DisplayRole);
        row << number << ipItem << typeItem << new QStandardItem(mac) << portItem;
        for (QStandardItem* item : row)
            item->setEditable(false);
        // From here the model owns the items.
        m_pItemModel->appendRow(row);
        ++added;
    }
    // Without a new row the order still holds, so sorting is skipped; the labels change only if
    // another known device was counted.
    if (added == 0) {
        if (listedAlready != 0)
            ShowDeviceCount();
        return;
    }
    ShowDeviceCount();
    // Sorts again by the column and order already shown. This is not a click, so the header has
    // not flipped the order.
    OnTableViewOnlineHeaderClicked(ui.tabViewOnlineDev->header()->sortIndicatorSection());
}

// On a real click QHeaderView has already moved or flipped its indicator before this runs. The
// order is therefore read from the header, not toggled here.
void CAutoSearchOnlineDev::OnTableViewOnlineHeaderClicked(int column)
{
    QHeaderView* header = ui.tabViewOnlineDev->header();
    if (column == ColIp || column == ColType) {
        const Qt::SortOrder order = header->sortIndicatorOrder();
        m_pProxyModel->sort(column, order);
        header->setSortIndicator(column, order);
        header->setSortIndicatorShown(true);
        RenumberRows();
        m_nSortColumn = column;
        m_eSortOrder = order;
    } else {
        // The click put the indicator on a column that does not sort, so it goes back to the last
        // one that did. This also keeps the section passed in by ListFoundDevices sortable.
        header->setSortIndicator(m_nSortColumn, m_eSortOrder);
        header->setSortIndicatorShown(true);
    }
}

void CAutoSearchOnlineDev::RenumberRows()
{
    NumberRowsInViewOrder(m_pProxyModel, m_pItemModel, ColNo);
}

void CAutoSearchOnlineDev::OnBtnAddClicked()
{
    AddSelectedDevices();
}

// Collects the ticked rows, asks for confirmation and one login for all, then leaves the adding to
// the timers. It reads the source model, so the run follows the order in which devices were found,
// not the sorted view.
void CAutoSearchOnlineDev::AddSelectedDevices()
{
    m_listAddItems.clear();
    QSet<QString> chosen;
    for (int row = 0; row < m_pItemModel->rowCount(); ++row) {
        if (m_pItemModel->item(row, ColNo)->checkState() != Qt::Checked)
            continue;
        SearchAddItem item;
        item.strIP = m_pItemModel->item(row, ColIp)->text();
        const unsigned int port = m_pItemModel->item(row, ColPort)->data(Qt::DisplayRole).toUInt();
        item.nPort = port == 0 ? kDefaultPort : static_cast<unsigned short>(port);
        // Rows differ by address and MAC, so two ticked rows can share an address. The first is
        // added and the second is marked to be skipped.
        item.bAdd = !chosen.contains(item.strIP);
        chosen.insert(item.strIP);
        m_listAddItems.append(item);
    }
    if (m_listAddItems.isEmpty()) {
        Prompt(tr("No device is selected!"));
        return;
    }
    const QString question = m_listAddItems.size() == 1
                                 ? QCoreApplication::translate("QObject", "Are you sure to add this device?")
                                 : QCoreApplication::translate("QObject", "Are you sure to add these devices?");
    // Declining here or in the login window starts nothing and leaves the ticks as they are.
    if (NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), question,
                                             NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel) !=
        NXGUI::NxMessageBox::Ok)
        return;
    LoginInfoWidget login(this);
    login.exec();
    if (!login.IsAccepted())
        return;
    m_strUser = login.GetUserName();
    m_strPassword = login.GetPassword();
    // The wait window is due after 10 ms and the adds after 100 ms. The adds occupy the GUI
    // thread, so the window needs that head start to appear.
    m_pWaitTimer->start(10);
    m_pAddTimer->start(100);
}

void CAutoSearchOnlineDev::OnTimeOutWaiting()
{
    // The timer repeats until stopped, and one run needs a single shot.
    m_pWaitTimer->stop();
    // A loop turn held up past both delays runs the adds first: a wait
    // opened after them would have nothing left to end it.
    if (!m_pAddTimer->isActive())
        return;
    m_pAddWaiting->SetTimeOut(25);
    m_pAddWaiting->StartWaiting();
}

void CAutoSearchOnlineDev::OnTimeOutAdd()
{
    // Stopped before anything else: the timer repeats, and processEvents in the loop would
    // otherwise enter this method again in the middle of the run.
    m_pAddTimer->stop();
    std::vector<DeviceMgr::tagOrgDevice> known;
    // The room left is the limit less the number the service returns. With room for 3, the fourth
    // item ends the loop and sets limitHit; with none, the first does.
    const long capacity = kMaxDevices - m_pDeviceMgrSvr->GetSignalSource(&known);
    bool limitHit = false;
    long n = 0;
    // A copy: the events processed between two adds may start another run.
    const QList<SearchAddItem> items = m_listAddItems;
    // Copied for the same reason as the items: another confirmed run would overwrite the members.
    const std::string user = m_strUser.toStdString();
    const std::string password = m_strPassword.toStdString();
    for (const SearchAddItem& item : items) {
        if (++n > capacity) {
            limitHit = true;
            break;
        }
        if (!item.bAdd)
            continue;
        const std::string ip = item.strIP.toStdString();
        // Only a device the service took is logged as added.
        if (m_pDeviceMgrSvr->AddDevice(ip.c_str(), ip.c_str(), item.nPort, user.c_str(), password.c_str(), 0))
            WriteOperatorLog(tr("add device%1success[search add]").arg(item.strIP));
        // Lets the wait window repaint between adds. Found devices can be listed here too, so the
        // loop relies on its copy and not on row numbers.
        QCoreApplication::processEvents();
    }
    // The window may never have opened or may have closed already, so it is stopped only when it
    // shows.
    if (m_pAddWaiting->isVisible()) {
        m_pAddWaiting->StopWaiting(true);
        m_pAddWaiting->SetTimeOut(-1);
    }
    // Goes from the last row up, because removing a row shifts those below it: going down, with
    // rows 1 and 2 ticked, removing row 1 would move row 2 into its place and skip it.
    for (int row = m_pItemModel->rowCount() - 1; row >= 0; --row) {
        if (m_pItemModel->item(row, ColNo)->checkState() != Qt::Checked)
            continue;
        // The key is built from the row, so it is dropped before the row goes. A later answer from
        // the device is then judged anew, and once the service holds it, it counts as known
        // instead of getting a row.
        m_setListed.remove(RowKey(m_pItemModel->item(row, ColIp)->text(), m_pItemModel->item(row, ColMac)->text()));
        m_pItemModel->removeRow(row);
    }
    ShowDeviceCount();
    if (limitHit)
        Prompt(tr("Device count is more than %1!").arg(kMaxDevices));
}

void CAutoSearchOnlineDev::OnBtnCancelClicked()
{
    reject();
}

void CAutoSearchOnlineDev::closeEvent(QCloseEvent* event)
{
    // Accepts the close itself and does not pass the event on to the base dialog.
    event->accept();
}
