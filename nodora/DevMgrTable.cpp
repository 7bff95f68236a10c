// The device table: its set-up, rows made and rewritten from the service's
// answers, sorting and numbering, counters, and the delete of one row.
#include "DevMgrWidget.h"

#include "DeviceNames.h"
#include "DevicePictures.h"
#include "DeviceSortKey.h"
#include "DeviceWidget.h"
#include "OperatorLog.h"
#include "QListSortFilterProxyModel.h"
#include "WPushButton.h"
#include "WaitingWidget.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxSavedFile.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/views/NxTableView.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

#include <algorithm>

using NXGUI::struTreeViewData;

namespace {

enum Column {
    ColNo,
    ColTitle,
    ColAddress,
    ColType,
    ColModel,
    ColPort,
    ColStatus,
    ColSerial,
    ColOperation,
    ColCount
};

// The cell's one sort key, made here and not at every comparison.
void SetKeys(QStandardItem* item, const QString& a, const QString& b, const QString& c, bool ipKeys,
             const QString& onlineText)
{
    item->setData(DeviceSortKey(a, b, c, ipKeys, onlineText), DevMgrRole::SortKey);
}

// Turns the service's record into the page's own. The name is read in the local 8-bit encoding,
// the other texts as UTF-8. The unread-password fields are not set here;
// OnDealWithModifyDeviceResponse carries them over from the row.
TabDevice_t FromRecord(const OrgDevice_t& record)
{
    TabDevice_t device;
    device.idUnique = record.uniqueId;
    device.name = QString::fromLocal8Bit(record.name.c_str());
    device.domain = QString::fromUtf8(record.ip.c_str());
    device.port = record.port;
    device.online = record.online;
    // Taken as a signed 8-bit value: a stored 255 becomes -1.
    device.deviceType = static_cast<signed char>(record.deviceType);
    device.type = record.deviceKind;
    device.deviceModel = QString::fromUtf8(record.versionInfo.deviceModel.c_str());
    device.serialNumber = QString::fromUtf8(record.versionInfo.serialNumber.c_str());
    // Inputs before outputs: 16 in and 4 out read "16/4".
    device.channelCounts = QString("%1/%2").arg(record.versionInfo.videoInCount).arg(record.versionInfo.videoOutCount);
    device.username = QString::fromUtf8(record.user.c_str());
    device.password = QString::fromUtf8(record.password.c_str());
    device.loginState = GetLoginStateText(record.loginError);
    return device;
}

QString OnlineText()
{
    // A free function has no tr of its own, so the class's translation context is named. Every
    // sort key is built with this same text, which has to equal the one shown in the status cells.
    return QCoreApplication::translate("CDevMgrWidget", "Online");
}

} // namespace

// Runs once, after both models exist: a second call would connect every signal again and make a
// second set of timers.
void CDevMgrWidget::InitTableView()
{
    const bool dark = NXGUI::CommonFun::GetSkinType() == 1;
    m_pShadow = new ShadowEffect(QColor(24, 144, 255, 255), 3, ShadowEffect::Frame(8), false, 80);
    m_pShadow->attachWidget(ui.btnAllDevice);
    m_pShadow->setValidRect(QRect(0, 0, ui.btnAllDevice->width(), 1));
    m_pShadow->raise();
    // These two shadows exist in the light skin alone.
    if (!dark) {
        m_pShadowShow = new ShadowEffect(QColor(160, 160, 160, 255), 8, ShadowEffect::Frame(8), false, 80);
        m_pShadowShow->attachWidget(ui.wgtShow);
        m_pShadowShow->raise();
        m_pShadowTool = new ShadowEffect(QColor(160, 160, 160, 255), 4, ShadowEffect::Frame(8), false, 80);
        m_pShadowTool->attachWidget(ui.wgtTool);
        m_pShadowTool->raise();
    }
    QWidget* const pager[] = {ui.btn_1,   ui.btn_2,      ui.btn_3,   ui.btn_4,     ui.btn_5,
                              ui.cmbPage, ui.label_jump, ui.letPage, ui.label_page};
    for (QWidget* widget : pager)
        widget->hide();

    m_pDeviceModel->setColumnCount(ColCount);
    m_pProxyModel->setSourceModel(m_pDeviceModel);
    // The category patterns are matched against the type column's shown names, so patterns and
    // names have to come from the same translation.
    m_pProxyModel->setFilterKeyColumn(ColType);
    // Sorted once per burst of answers (FlushAnswers), not at every row.
    m_pProxyModel->setDynamicSortFilter(false);
    ui.tableView->setModel(m_pProxyModel);
    SetColumnWidths(1215);

    ui.tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.tableView->setFocusPolicy(Qt::NoFocus);
    ui.tableView->SetHorizontalGridVisible(false);
    if (dark)
        ui.tableView->SetVerizontalGridVisible(false);
    SetHeaderTexts();

    connect(ui.btnSearch, &QPushButton::clicked, this, &CDevMgrWidget::OnBtnSearch);
    connect(ui.btnAdd, &QPushButton::clicked, this, &CDevMgrWidget::OnAddDev);
    connect(ui.btnDel, &QPushButton::clicked, this, &CDevMgrWidget::OnBtnDeleteClicked);
    connect(ui.btnImportDev, &QPushButton::clicked, this, &CDevMgrWidget::OnBtnImportClicked);
    connect(ui.btnExportDev, &QPushButton::clicked, this, &CDevMgrWidget::OnBtnExportClicked);
    connect(ui.btnList, &QPushButton::clicked, this, &CDevMgrWidget::OnBtnListShow);
    connect(ui.btnChart, &QPushButton::clicked, this, &CDevMgrWidget::OnBtnChartShow);
    ui.scrollArea->hide();
    InitToolButtonIcons();

    // Qt needs these types registered by name before a queued signal can carry them.
    qRegisterMetaType<OrgDevice_t>("OrgDevice_t");
    qRegisterMetaType<QVector<qint64>>("QVector<qint64>");
    connect(this, &CDevMgrWidget::SignalSystemLog, this, &CDevMgrWidget::OnSystemLog);
    connect(this, &CDevMgrWidget::SignalReplayFinished, this, &CDevMgrWidget::OnReplayFinished);

    // The sort the page starts with. FlushAnswers repeats it after each burst, and a click on a
    // column that cannot be sorted goes back to it.
    m_nSortColumn = ColTitle;
    m_nSortOrder = Qt::AscendingOrder;
    QHeaderView* header = ui.tableView->header();
    header->setSortIndicator(ColTitle, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(true);

    connect(header, &QHeaderView::sectionClicked, this, &CDevMgrWidget::OnTableViewHeaderClicked);
    connect(ui.tableView, &QAbstractItemView::doubleClicked, this, &CDevMgrWidget::OnRowDoubleClicked);
    // From here on every change to an item in the model reaches OnItemChanged, which is one reason
    // why MakeRowItems fills its items before they are inserted.
    connect(m_pDeviceModel, &QStandardItemModel::itemChanged, this, &CDevMgrWidget::OnItemChanged);
    connect(ui.tableView, &NXGUI::NxBaseView::SignalPixmapClicked, this, &CDevMgrWidget::OnOperateBtnClicked);

    const auto tr = [](const char* text) { return QCoreApplication::translate("CDevMgrWidget", text); };
    // Keys 0 to 4 are the categories GetDeviceCategory gives, 5 is all devices. Its answer 6 means
    // no category and has no button or pattern here.
    m_mapCategoryBtn = {{0, ui.btnEncodeDevice}, {1, ui.btnWallDevice}, {2, ui.btnIntellDevice},
                        {3, ui.btnKvmDevice},    {4, ui.btnPlatDevice}, {5, ui.btnAllDevice}};
    // One arg call takes at most nine strings. The first fills %1 to %9, the second the %10 left
    // over; the result is a regular expression of alternatives, "IPC|DVR|...".
    m_mapCategoryFilter[0] = QString("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                                 .arg(tr("IPC"), tr("DVR"), tr("NVR"), tr("KESTRA"), tr("PC-NVR"), tr("NVS"), tr("ATM"),
                                      tr("ITC"), tr("PALLIX"))
                                 .arg(tr("TPC"));
    m_mapCategoryFilter[1] = QString("%1|%2|%3").arg(tr("NVD"), tr("Matrix"), tr("BIGSCREEN"));
    m_mapCategoryFilter[2] = QString("%1").arg(tr("Intell"));
    m_mapCategoryFilter[3] = QString("%1").arg(tr("KVM"));
    m_mapCategoryFilter[4] = QString("%1|%2").arg(tr("Tessaro"), tr("Nimbra"));
    // The empty pattern lets each row through, and FlushAnswers takes it as the sign that there is
    // nothing to filter again.
    m_mapCategoryFilter[5] = QString();
    for (int i = 0; i <= 5; ++i) {
        QPushButton* button = m_mapCategoryBtn[i];
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, &CDevMgrWidget::OnDevBtnsClicked);
        // A category's button stays hidden until ShowCategoryOf meets a device of that category,
        // and DropDevice hides it again with the last one.
        if (i < 5)
            button->hide();
    }
    ui.btnAllDevice->setChecked(true);
    ui.lblAllDevNum->setText("0");
    ui.lblOnlineDevNum->setText("0");
    ui.lblOfflineDevNum->setText("0");

    m_pTimerDelete = new QTimer(this);
    m_pTimerAdd = new QTimer(this);
    m_pTimerWaiting = new QTimer(this);
    connect(m_pTimerDelete, &QTimer::timeout, this, &CDevMgrWidget::OnTimeOutDelete);
    connect(m_pTimerWaiting, &QTimer::timeout, this, &CDevMgrWidget::OnTimeOutWaiting);
    connect(m_pTimerAdd, &QTimer::timeout, this, &CDevMgrWidget::OnTimeOutAdd);
    m_pWaitingWidget = new WaitingWidget(this);
    m_pWaitingWidget->SetPressESCToCancel(false);
    // The single-shot timers below gather bursts: starting a running one again puts its moment
    // off, so the work is done once after the last change. QueueFileChange and ScheduleFlush set
    // the limit to how long that may go on.
    m_pTimerFile = new QTimer(this);
    m_pTimerFile->setSingleShot(true);
    m_pTimerFile->setInterval(kFileWriteDelayMs);
    connect(m_pTimerFile, &QTimer::timeout, this, &CDevMgrWidget::WriteFileChanges);
    m_pTimerTake = new QTimer(this);
    m_pTimerTake->setSingleShot(true);
    connect(m_pTimerTake, &QTimer::timeout, this, &CDevMgrWidget::TakeQueuedAnswers);
    m_pTimerSort = new QTimer(this);
    m_pTimerSort->setSingleShot(true);
    m_pTimerSort->setInterval(kSortDelayMs);
    connect(m_pTimerSort, &QTimer::timeout, this, &CDevMgrWidget::FlushAnswers);
}

void CDevMgrWidget::SetHeaderTexts()
{
    // QT_TR_NOOP only marks the texts for the translation files; the translation itself happens in
    // the loop, in the language then in use.
    static const char* const headers[ColCount] = {
        QT_TR_NOOP("No."),           QT_TR_NOOP("Title"),         QT_TR_NOOP("IP/Domain Name"),
        QT_TR_NOOP("Device Type"),   QT_TR_NOOP("Device Model"),  QT_TR_NOOP("Port"),
        QT_TR_NOOP("Online Status"), QT_TR_NOOP("Serial Number"), QT_TR_NOOP("Operation")};
    int widest = fontMetrics().horizontalAdvance(tr("Title"));
    for (int column = 0; column < ColCount; ++column) {
        const QString text = tr(headers[column]);
        m_pDeviceModel->setHeaderData(column, Qt::Horizontal, text);
        m_pDeviceModel->setHeaderData(column, Qt::Horizontal, true, struTreeViewData::HeaderCheckableRole);
        widest = qMax(widest, fontMetrics().horizontalAdvance(text));
    }
    // The box in the "No." header, unchecked at the start as the rows' own boxes are.
    m_pDeviceModel->setHeaderData(ColNo, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
    // The sort arrow is pushed past the widest header text, so it covers no text in any column: a
    // widest text of 90 pixels gives a padding of 110.
    ui.tableView->header()->setStyleSheet(
        QString("QHeaderView::down-arrow{padding-left: %1px;} QHeaderView::up-arrow {padding-left: %2px;}")
            .arg(widest + 20)
            .arg(widest + 20));
}

void CDevMgrWidget::InitToolButtonIcons()
{
    g_strSkinFolder = NXGUI::CommonFun::GetSkinFolderPath();
    const struct {
        WPushButton* button;
        const char* stem;
    } tools[] = {{ui.btnSearch, "search"},
                 {ui.btnAdd, "add"},
                 {ui.btnImportDev, "import"},
                 {ui.btnExportDev, "export"},
                 {ui.btnDel, "delete"}};
    // Each stem names a pair of pictures, "search" giving search_normal.png and search_select.png.
    // The order in the array is normal first, then selected.
    for (const auto& tool : tools) {
        const QString stem = QString("/DeviceManage/%1_").arg(tool.stem);
        const QIcon icons[2] = {QIcon(SkinPicture(stem + "normal.png", 22)),
                                QIcon(SkinPicture(stem + "select.png", 22))};
        tool.button->setIcon(icons[0]);
        tool.button->SetIcons(icons, 2);
    }
}

void CDevMgrWidget::SetColumnWidths(int width)
{
    // Below 900 pixels the columns keep the widths they have.
    if (width < 900)
        return;
    // An equal share for each of the nine columns: 1215 gives (1215 - 9) / 9 = 134.
    const int each = (width - 9) / 9;
    for (int column = 0; column < ColCount; ++column)
        ui.tableView->setColumnWidth(column, each);
    // "No." holds a check box and a row number of three digits at most, "Port"
    // five digits: what they do not need of their shares goes to the names,
    // a row's longest texts.
    const int box = ui.tableView->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    // The equal share is the upper limit, so neither column can take room from the others and the
    // title's gain below cannot be negative.
    const int number = qMin(each, FittedColumnWidth(ColNo, QStringLiteral("888"), box));
    const int port = qMin(each, FittedColumnWidth(ColPort, QStringLiteral("88888"), 0));
    ui.tableView->setColumnWidth(ColNo, number);
    ui.tableView->setColumnWidth(ColPort, port);
    // The sum stays nine shares. With a share of 134, a number column of 70 and a port column of
    // 80, the title gets 134 + 64 + 54 = 252.
    ui.tableView->setColumnWidth(ColTitle, each + (each - number) + (each - port));
}

int CDevMgrWidget::FittedColumnWidth(int column, const QString& widestCell, int extra) const
{
    // The cell's and the header's margins and padding.
    constexpr int kPadding = 40;
    const QString header = m_pDeviceModel->headerData(column, Qt::Horizontal).toString();
    // The header and the cells may use different fonts, so each text is measured in its own and
    // the wider one counts.
    const int text = qMax(ui.tableView->header()->fontMetrics().horizontalAdvance(header),
                          ui.tableView->fontMetrics().horizontalAdvance(widestCell));
    return extra + text + kPadding;
}

// The "No." item stands for its row: it holds the id, the check state and the whole record. The
// index keeps items and not row numbers, because an item still knows its row after other rows are
// removed. Null when the device is not listed.
QStandardItem* CDevMgrWidget::RowItemOf(qint64 uniqueId) const
{
    return m_rowById.value(uniqueId, nullptr);
}

int CDevMgrWidget::ViewRowOf(qint64 uniqueId) const
{
    QStandardItem* item = RowItemOf(uniqueId);
    if (!item)
        return -1;
    // A listed device that the filter hides has no index in the proxy, and an invalid index gives
    // row -1 as well. So -1 means not in view, not necessarily unknown.
    return m_pProxyModel->mapFromSource(item->index()).row();
}

// A row outside the view gives 0, because an invalid index carries no data; callers check the
// range first.
qint64 CDevMgrWidget::UniqueIdOfViewRow(int viewRow) const
{
    return m_pProxyModel->index(viewRow, ColNo).data(Qt::UserRole).toLongLong();
}

QString CDevMgrWidget::ViewText(int viewRow, int column) const
{
    return m_pProxyModel->index(viewRow, column).data(Qt::DisplayRole).toString();
}

// The address written to the operator log. When several devices show the same one, port and title
// are added to tell them apart, as in "Local:8000（Gate）".
QString CDevMgrWidget::LoggedAddress(int viewRow) const
{
    const QString address = ViewText(viewRow, ColAddress);
    int sharing = 0;
    // Counts over the whole model, rows hidden by the filter included, and the device's own row
    // counts too; hence the test for fewer than two.
    for (int row = 0; row < m_pDeviceModel->rowCount(); ++row)
        sharing += m_pDeviceModel->item(row, ColAddress)->text() == address ? 1 : 0;
    if (sharing < 2)
        return address;
    return QStringLiteral("%1:%2（%3）").arg(address, ViewText(viewRow, ColPort), ViewText(viewRow, ColTitle));
}

// Order decides: being online outranks a password that was not read, and that outranks the login's
// last error text.
QString CDevMgrWidget::StateText(const TabDevice_t& device) const
{
    if (device.online)
        return OnlineText();
    // Typing a password ends this state even though unreadPassword is still set.
    if (!device.unreadPassword.isEmpty() && device.password.isEmpty())
        return tr("Password not read");
    return device.loginState;
}

void CDevMgrWidget::RefreshStatusCells(int modelRow, const TabDevice_t& device)
{
    // The same condition as in StateText, so the tip appears with the text it explains. In the
    // other states the empty tip clears an earlier one.
    const bool unread = !device.online && !device.unreadPassword.isEmpty() && device.password.isEmpty();
    WriteStatusCells(
        modelRow, device.online, StateText(device), 22,
        unread
            ? tr("Not logged in: %1. Type the password in the device's Modify dialog.").arg(UnreadPasswordCause(device))
            : QString());
}

// Rewrites what depends on the online state: the status cell and the third picture of the
// operation cell. The title and address cells have to hold their new texts already, since the sort
// key is built from them.
void CDevMgrWidget::WriteStatusCells(int modelRow, bool online, const QString& stateText, int iconSize,
                                     const QString& stateTip)
{
    const DeviceRowPictures& pictures = RowPictures(iconSize);
    QStandardItem* status = m_pDeviceModel->item(modelRow, ColStatus);
    QStandardItem* operation = m_pDeviceModel->item(modelRow, ColOperation);
    status->setIcon(online ? pictures.online : pictures.offline);
    status->setText(stateText);
    status->setToolTip(stateTip);
    // The state as a bool, apart from its translated text: the counters, ToggleDeviceLogin and
    // BuildCards read it here.
    status->setData(online, Qt::UserRole);
    SetKeys(status, stateText, m_pDeviceModel->item(modelRow, ColTitle)->text(),
            m_pDeviceModel->item(modelRow, ColAddress)->text(), false, OnlineText());
    // The picture shows what a click will do, not the present state: an online device offers the
    // logout.
    operation->setData(online ? pictures.logout : pictures.login, struTreeViewData::PixmapRole3);
    operation->setData(online ? tr("Manual Logout") : tr("Manual Login"), struTreeViewData::ToolTipRoleOf(3));
    operation->setData(1, struTreeViewData::PixmapAlignmentRole);
}

// The pictures of one size are loaded at the first request and kept. New rows ask for size 16,
// rewritten status cells for 22, so both sets live side by side.
const DeviceRowPictures& CDevMgrWidget::RowPictures(int size)
{
    auto it = m_mapRowPictures.find(size);
    if (it == m_mapRowPictures.end())
        it = m_mapRowPictures.emplace(size, LoadDeviceRowPictures(size)).first;
    return it->second;
}

// "Local" stands for what the operator typed: the cell's tip gives it. Any
// other address is its own tip, as every cell's text is.
void CDevMgrWidget::SetAddressTip(QStandardItem* item, const QString& domain)
{
    if (item->text() == domain)
        item->setData(QVariant(), Qt::ToolTipRole);
    else
        item->setToolTip(domain);
}

// Builds a row's nine items outside the model, in column order. The number is provisional;
// RenumberRows sets the final one once the rows are sorted.
QList<QStandardItem*> CDevMgrWidget::MakeRowItems(const TabDevice_t& device, int number)
{
    const DeviceRowPictures& pictures = RowPictures(16);
    const QString online = OnlineText();
    const QString typeName = GetDeviceTypeName(device.deviceType);
    const QString address = device.domain.contains("127.0.0.1") ? tr("Local") : device.domain;
    const QString stateText = StateText(device);

    QList<QStandardItem*> items;
    items.reserve(ColCount);
    for (int column = 0; column < ColCount; ++column)
        items.append(new QStandardItem());
    // Every item is filled before the row enters the model, so the model and
    // the view see one insertion and no changes.
    items[ColNo]->setData(number, Qt::DisplayRole);
    // UniqueIdOfViewRow reads the id from here. It is the link from a row in view back to its
    // device, whatever the sorting.
    items[ColNo]->setData(device.idUnique, Qt::UserRole);
    items[ColNo]->setCheckable(true);
    items[ColNo]->setCheckState(Qt::Unchecked);
    items[ColNo]->setData(QVariant::fromValue(device), DevMgrRole::Record);
    // The cells' sort keys share their texts' parts (SetKeys in one go).
    const QByteArray nameAsAddress = DeviceSortKeyPart(device.name, true, online);
    // The title and address columns use parts made with the address flag on, the other columns
    // parts made with it off. Each is computed once and joined below, in place of a full SetKeys
    // per cell.
    const QByteArray domainAsAddress = DeviceSortKeyPart(device.domain, true, online);
    const QByteArray typeAsAddress = DeviceSortKeyPart(typeName, true, online);
    const QByteArray nameKey = DeviceSortKeyPart(device.name, false, online);
    const QByteArray domainKey = DeviceSortKeyPart(device.domain, false, online);
    items[ColTitle]->setText(device.name);
    // The order of the parts is the order of the ties: equal names are sorted by domain, then by
    // type. The parts must stay in the order used by OnDealWithModifyDeviceResponse, or a modified
    // row would sort by other rules than a new one.
    items[ColTitle]->setData(nameAsAddress + domainAsAddress + typeAsAddress, DevMgrRole::SortKey);
    items[ColAddress]->setText(address);
    SetAddressTip(items[ColAddress], device.domain);
    items[ColAddress]->setData(domainAsAddress + nameAsAddress + typeAsAddress, DevMgrRole::SortKey);
    items[ColType]->setText(typeName);
    items[ColType]->setData(device.deviceType, Qt::UserRole);
    items[ColType]->setData(DeviceSortKeyPart(typeName, false, online) + nameKey + domainKey, DevMgrRole::SortKey);
    items[ColModel]->setText(ShownVersionText(device.deviceModel));
    items[ColModel]->setData(DeviceSortKeyPart(device.deviceModel, false, online) + nameKey + domainKey,
                             DevMgrRole::SortKey);
    // Stored as a number, not a text. Port and serial number get no sort key, as
    // OnTableViewHeaderClicked does not sort by them.
    items[ColPort]->setData(device.port, Qt::DisplayRole);
    items[ColStatus]->setIcon(device.online ? pictures.online : pictures.offline);
    items[ColStatus]->setText(stateText);
    items[ColStatus]->setData(device.online, Qt::UserRole);
    items[ColStatus]->setData(DeviceSortKeyPart(stateText, false, online) + nameKey + domainKey, DevMgrRole::SortKey);
    items[ColSerial]->setText(GetSerialNumberText(device.serialNumber));
    QStandardItem* operation = items[ColOperation];
    // The four picture roles are the buttons OnOperateBtnClicked tells apart: 1 opens the modify
    // dialog, 2 the information dialog, 3 logs in or out, 4 deletes. Pictures and actions have to
    // change together.
    operation->setData(pictures.edit, struTreeViewData::PixmapRole1);
    operation->setData(tr("Modify"), struTreeViewData::ToolTipRoleOf(1));
    operation->setData(pictures.message, struTreeViewData::PixmapRole2);
    operation->setData(tr("Link To Devcfg"), struTreeViewData::ToolTipRoleOf(2));
    operation->setData(device.online ? pictures.logout : pictures.login, struTreeViewData::PixmapRole3);
    operation->setData(device.online ? tr("Manual Logout") : tr("Manual Login"), struTreeViewData::ToolTipRoleOf(3));
    operation->setData(pictures.remove, struTreeViewData::PixmapRole4);
    operation->setData(tr("Delete"), struTreeViewData::ToolTipRoleOf(4));
    operation->setData(1, struTreeViewData::PixmapAlignmentRole);
    operation->setData(true, Qt::UserRole);
    return items;
}

// False when a device with this id is listed already.
bool CDevMgrWidget::AddDeviceRow(TabDevice_t device)
{
    std::vector<TabDevice_t> devices{device};
    return AddDeviceRows(devices) == 1;
}

// Adds the devices not listed yet with one insertion into the model. On return the vector holds
// just the added ones, in their order, unless none was added and it is empty; AddAnswers makes its
// cards from it.
int CDevMgrWidget::AddDeviceRows(std::vector<TabDevice_t>& devices)
{
    std::vector<QList<QStandardItem*>> rows;
    rows.reserve(devices.size());
    std::vector<TabDevice_t> added;
    added.reserve(devices.size());
    int number = m_pDeviceModel->rowCount();
    for (TabDevice_t& device : devices) {
        // Devices listed already (or twice in the block) are dropped.
        if (m_rowById.contains(device.idUnique))
            continue;
        rows.push_back(MakeRowItems(device, ++number));
        // Entered inside the loop, so that a second device with the same id in this block is found
        // by the test above.
        m_rowById.insert(device.idUnique, rows.back()[ColNo]);
        // The row's items are made before this move empties the device.
        added.push_back(std::move(device));
    }
    devices.swap(added);
    if (rows.empty())
        return 0;
    m_pDeviceModel->AppendRows(rows);
    for (const TabDevice_t& device : devices) {
        ShowCategoryOf(device.deviceType);
        COrganizationDeviceStore::Change change;
        change.device = device;
        QueueFileChange(change);
    }
    // The new rows stand unsorted at the end, so the arrow would promise an order that is not
    // there. The sort in FlushAnswers brings it back.
    ui.tableView->header()->setSortIndicatorShown(false);
    return static_cast<int>(rows.size());
}

void CDevMgrWidget::ShowCategoryOf(int deviceType)
{
    const int category = GetDeviceCategory(deviceType);
    // value() gives null for an unknown category without adding an entry, which the brackets would
    // do; the brackets are reached once the button is known to exist.
    if (category != 6 && m_mapCategoryBtn.value(category) && m_mapCategoryBtn[category]->isHidden())
        m_mapCategoryBtn[category]->show();
}

void CDevMgrWidget::OnDealWithAddDevResponse(OrgDevice_t devRow)
{
    AddAnswers({devRow});
}

void CDevMgrWidget::AddAnswers(const std::vector<OrgDevice_t>& records)
{
    if (records.empty())
        return;
    std::vector<TabDevice_t> devices;
    devices.reserve(records.size());
    for (const OrgDevice_t& record : records)
        devices.push_back(FromRecord(record));
    // From here on the vector holds the new devices alone; a block of known ones needs neither
    // cards nor a new sort.
    if (AddDeviceRows(devices) == 0)
        return;
    // Before the cards are built nothing is missed: BuildCards makes them from the table's rows,
    // these included.
    if (m_bCardsBuilt) {
        for (const TabDevice_t& device : devices) {
            CDeviceWidget* card = MakeCard(device);
            if (ui.btnAllDevice->isChecked())
                m_setShownCard.insert(card);
        }
    }
    ScheduleFlush();
}

void CDevMgrWidget::OnDealWithModifyDeviceResponse(OrgDevice_t devRow)
{
    QStandardItem* first = RowItemOf(devRow.uniqueId);
    // An answer for a device that has left the list meanwhile is dropped.
    if (!first)
        return;
    const int row = first->row();
    TabDevice_t device = FromRecord(devRow);
    // A stored password that was not read stays until a new one is set.
    if (device.password.isEmpty()) {
        // The service's record knows nothing of an unread password, so the two fields come from
        // the row's old record. This has to happen before that record is overwritten further down.
        const TabDevice_t shown = first->data(DevMgrRole::Record).value<TabDevice_t>();
        device.unreadPassword = shown.unreadPassword;
        device.passwordUnread = shown.passwordUnread;
    }
    const QString typeName = GetDeviceTypeName(device.deviceType);
    QStandardItem* title = m_pDeviceModel->item(row, ColTitle);
    title->setText(device.name);
    const QString online = OnlineText();
    SetKeys(title, device.name, device.domain, typeName, true, online);
    QStandardItem* address = m_pDeviceModel->item(row, ColAddress);
    address->setText(device.domain == "127.0.0.1" ? tr("Local") : device.domain);
    SetAddressTip(address, device.domain);
    SetKeys(address, device.domain, device.name, typeName, true, online);
    QStandardItem* type = m_pDeviceModel->item(row, ColType);
    type->setText(typeName);
    type->setData(device.deviceType, Qt::UserRole);
    SetKeys(type, typeName, device.name, device.domain, false, online);
    QStandardItem* model = m_pDeviceModel->item(row, ColModel);
    model->setText(ShownVersionText(device.deviceModel));
    SetKeys(model, device.deviceModel, device.name, device.domain, false, online);
    m_pDeviceModel->item(row, ColPort)->setData(device.port, Qt::DisplayRole);
    m_pDeviceModel->item(row, ColSerial)->setText(GetSerialNumberText(device.serialNumber));
    // After title and address, whose new texts go into the status cell's sort key.
    RefreshStatusCells(row, device);
    first->setData(QVariant::fromValue(device), DevMgrRole::Record);

    ShowCategoryOf(device.deviceType);
    if (CDeviceWidget* card = CardOf(device.idUnique)) {
        card->UpdateCard(devRow);
        const int category = GetDeviceCategory(device.deviceType);
        // The range test keeps 6, no category, away from the brackets, which would add a null
        // button and then use it.
        if (category >= 0 && category <= 4 && m_mapCategoryBtn[category]->isChecked())
            m_setShownCard.insert(card);
    }
    // A manual login is judged by its answer, not by its start.
    if (m_setPendingLogin.remove(device.idUnique)) {
        // remove() is true just once for a login started by hand, so other answers for the device
        // write no log entry. The address is taken after the cells were rewritten and is therefore
        // the new one.
        const QString address = LoggedAddress(ViewRowOf(device.idUnique));
        WriteOperatorLog(device.online ? tr("login device%1 success").arg(address)
                                       : tr("login device%1 fail").arg(address));
    }
    COrganizationDeviceStore::Change change;
    change.kind = COrganizationDeviceStore::Change::Modify;
    change.device = device;
    QueueFileChange(change);
    ScheduleFlush();
}

void CDevMgrWidget::QueueFileChange(const COrganizationDeviceStore::Change& change)
{
    m_vecFileChanges.push_back(change);
    // A burst of changes is written once, a moment after its last change,
    // and no later than kFileWriteMaxDelayMs after its first.
    if (m_vecFileChanges.size() == 1)
        m_fileChangesSince.start();
    // While the limit is not reached each change restarts the timer. Past it a running timer is
    // left alone to run out; one that is not running is started in any case, so no change stays
    // behind without a timer.
    if (!m_pTimerFile->isActive() || m_fileChangesSince.elapsed() < kFileWriteMaxDelayMs)
        m_pTimerFile->start();
}

// Writes the queued changes to the device file in one go. False means the store refused them and
// the page was taken back to the file's state; true also covers an empty queue and a running
// replay, where nothing is written and the queue is kept.
bool CDevMgrWidget::WriteFileChanges()
{
    m_pTimerFile->stop();
    // While the replay runs the file keeps its old records; it is written
    // once when the replay ends.
    if (m_bReplaying || m_vecFileChanges.empty())
        return true;
    // The queue is emptied before the write. Whatever the taking back below queues starts a batch
    // of its own and does not alter the list being walked through.
    std::vector<COrganizationDeviceStore::Change> changes;
    changes.swap(m_vecFileChanges);
    if (!m_pStore)
        m_pStore.reset(new COrganizationDeviceStore());
    // DeleteSelectedDevices reads this flag to tell a refused save from a delete the service
    // refused, and ends its batch on the former.
    m_bSaveRefused = !m_pStore->ApplyChanges(changes);
    if (!m_bSaveRefused)
        return true;
    Foundation::Log(Foundation::LogLevel::Error, "[CDevMgrWidget] cannot update %s",
                    m_pStore->FilePath().toUtf8().constData());
    // The page shows what the file holds: a device whose addition was not
    // saved leaves the page and the service again, one whose change was not
    // saved gets its stored record back. A removal is saved before the
    // device goes, so a refused one has nothing to take back.
    std::vector<TabDevice_t> stored;
    bool storedRead = false;
    for (const COrganizationDeviceStore::Change& change : changes) {
        const qint64 id = change.device.idUnique;
        if (change.kind == COrganizationDeviceStore::Change::Append) {
            // False when the device is gone already or the service would not delete it; its card
            // then stays as it is.
            if (!DropDevice(id))
                continue;
            if (CDeviceWidget* card = CardOf(id)) {
                EraseCard(card);
                LayoutShownOrAllCards();
            }
        } else if (change.kind == COrganizationDeviceStore::Change::Modify) {
            // The file is read at the first change that needs it and serves the remaining ones,
            // however many there are.
            if (!storedRead)
                m_pStore->ReadDevices(stored);
            storedRead = true;
            RestoreStoredRecord(id, stored);
        }
    }
    // The most exact reason wins: what the store says about the save, then why the file could not
    // be read, then a general sentence.
    QString problem = m_pStore->SaveProblem();
    if (problem.isEmpty())
        problem = m_pStore->ReadFailed() ? NXGUI::UnreadFileReason(m_pStore->ReadError())
                                         : tr("the device file cannot be read");
    NoticeNotSaved(tr("The device list"), problem);
    return false;
}

void CDevMgrWidget::RestoreStoredRecord(qint64 uniqueId, const std::vector<TabDevice_t>& stored)
{
    QStandardItem* first = RowItemOf(uniqueId);
    auto it = std::find_if(stored.begin(), stored.end(),
                           [uniqueId](const TabDevice_t& device) { return device.idUnique == uniqueId; });
    // Nothing to restore when the row is gone or the file holds no record of the device.
    if (!first || it == stored.end())
        return;
    // The shown record is compared with the stored one before the service is asked. This also ends
    // the round: the service's answer queues a change again, and if that save is refused too, both
    // records agree and no further update is sent.
    const TabDevice_t shown = first->data(DevMgrRole::Record).value<TabDevice_t>();
    // A password the file could not give back (the settings, and the key
    // with them, could not be read) is not taken from the device again: the
    // one the operator typed stays for this run. Without one the service
    // keeps the password unknown and sends none.
    const bool storedUnread = !it->unreadPassword.isEmpty();
    const QString password = storedUnread ? shown.password : it->password;
    // Only what the file keeps counts: the online state changes the record
    // without a change to store.
    if (shown.name == it->name && shown.domain == it->domain && shown.port == it->port &&
        shown.username == it->username && shown.password == password && shown.type == it->type)
        return;
    // Named variables, because the pointers handed to UpdateDevice are valid only as long as these
    // byte arrays live.
    const QByteArray name = it->name.toLocal8Bit();
    const QByteArray domain = it->domain.toLocal8Bit();
    const QByteArray user = it->username.toLocal8Bit();
    const QByteArray password8 = password.toLocal8Bit();
    // The service's answer puts the stored record on the row.
    m_pDeviceMgrSvr->UpdateDevice(name.constData(), domain.constData(), static_cast<unsigned short>(it->port),
                                  user.constData(), password8.constData(), it->type, uniqueId);
}

void CDevMgrWidget::ScheduleFlush()
{
    // Later in any case: an answer handled inside the page's own AddDevice or
    // UpdateDevice runs under the event bus's lock, where nothing may run a
    // slot that publishes.
    if (!m_bFlushPending) {
        // The first answer of a burst opens it: the clock for the longest delay starts and the
        // table stops painting. FlushAnswers has to close it, or the table would stay frozen.
        m_bFlushPending = true;
        m_sortOwedSince.start();
        ui.tableView->setUpdatesEnabled(false);
    }
    // The same scheme as in QueueFileChange: each answer puts the sort off until kSortMaxDelayMs
    // have passed since the first.
    if (!m_pTimerSort->isActive() || m_sortOwedSince.elapsed() < kSortMaxDelayMs)
        m_pTimerSort->start();
}

void CDevMgrWidget::FlushAnswers()
{
    if (!m_bFlushPending)
        return; // an earlier call did it
    // Answers still waiting join this re-sort, a moment later.
    if (HasQueuedAnswers()) {
        m_pTimerSort->start();
        return;
    }
    m_pTimerSort->stop();
    // Cleared before the sort, so an answer that arrives from here on opens a new burst with its
    // own flush.
    m_bFlushPending = false;
    // With the dynamic filter off the proxy does not test changed rows again by itself. A device
    // whose type changed would stay in the wrong category without this.
    if (!m_pProxyModel->filterRegExp().isEmpty())
        m_pProxyModel->invalidate();
    // Sorts by the current column again and numbers the rows; the counts below rely on the filter
    // being up to date by now.
    OnTableViewHeaderClicked(m_nSortColumn);
    ui.lblAllDevNum->setText(QString::number(m_pProxyModel->rowCount()));
    UpdateDeviceCounts();
    // In the list view the cards are left alone, as nobody sees them.
    if (m_bCardsBuilt && ui.btnChart->isChecked())
        LayoutDeviceCards(m_setShownCard);
    ui.tableView->setUpdatesEnabled(true);
    // The file waits until the table is quiet again.
    if (!m_vecFileChanges.empty() && m_fileChangesSince.elapsed() < kFileWriteMaxDelayMs)
        m_pTimerFile->start();
}

void CDevMgrWidget::OnTableViewHeaderClicked(int iCloumn)
{
    QHeaderView* header = ui.tableView->header();
    if (iCloumn == ColTitle || iCloumn == ColAddress || iCloumn == ColType || iCloumn == ColModel ||
        iCloumn == ColStatus) {
        // The order comes from the header's arrow, so the same code serves a click and the re-sort
        // by FlushAnswers, which keeps the direction.
        const Qt::SortOrder order = header->sortIndicatorOrder();
        m_pProxyModel->sort(iCloumn, order);
        header->setSortIndicator(iCloumn, order);
        header->setSortIndicatorShown(true);
        m_nSortColumn = iCloumn;
        m_nSortOrder = order;
    } else {
        // "No.", port, serial number and operation are not sortable: the arrow goes back to the
        // column the rows are really sorted by.
        header->setSortIndicator(m_nSortColumn, static_cast<Qt::SortOrder>(m_nSortOrder));
        header->setSortIndicatorShown(true);
    }
    RenumberRows();
}

// The numbers follow the view and not the model, so this has to run after each sort, filter change
// or removal.
void CDevMgrWidget::RenumberRows()
{
    NumberRowsInViewOrder(m_pProxyModel, m_pDeviceModel, ColNo);
}

void CDevMgrWidget::UpdateDeviceCounts()
{
    // Rows in view, so with a category chosen the counters speak of that category alone.
    const int rows = m_pProxyModel->rowCount();
    int online = 0;
    for (int i = 0; i < rows; ++i) {
        if (m_pProxyModel->index(i, ColStatus).data(Qt::UserRole).toBool())
            ++online;
    }
    ui.lblOnlineDevNum->setText(QString::number(online));
    ui.lblOfflineDevNum->setText(QString::number(rows - online));
}

// Deletes in the order file, service, row, and is true only when all three are done. The card is
// the caller's to erase.
bool CDevMgrWidget::DeleteDeviceRow(int viewRow)
{
    if (viewRow < 0 || viewRow >= m_pProxyModel->rowCount())
        return false;
    // The id is taken at once: view rows can move while the steps below run, so the row number is
    // not used again.
    const qint64 uniqueId = UniqueIdOfViewRow(viewRow);
    if (!RowItemOf(uniqueId))
        return false;
    // The file first: a device whose removal cannot be saved stays listed,
    // as the file keeps it.
    COrganizationDeviceStore::Change change;
    change.kind = COrganizationDeviceStore::Change::Remove;
    change.device.idUnique = uniqueId;
    QueueFileChange(change);
    // Writes at once, without the timer, and takes along the changes already waiting. When it is
    // refused the row has not been touched.
    if (!WriteFileChanges())
        return false;
    // A copy made while the row exists, needed in case the service refuses and the record has to
    // go back into the file.
    const TabDevice_t record = RowItemOf(uniqueId)->data(DevMgrRole::Record).value<TabDevice_t>();
    if (DropDevice(uniqueId))
        return true;
    // The service kept it: so does the file.
    if (RowItemOf(uniqueId)) {
        COrganizationDeviceStore::Change back;
        back.device = record;
        QueueFileChange(back);
    }
    return false;
}

// Takes a device out of the service and the table, without queueing a file change: DeleteDeviceRow
// has saved the removal before, and WriteFileChanges calls it for devices that never reached the
// file. Cards are left to the callers.
bool CDevMgrWidget::DropDevice(qint64 uniqueId)
{
    QStandardItem* first = RowItemOf(uniqueId);
    if (!first)
        return false;
    const QString address = m_pDeviceModel->item(first->row(), ColAddress)->text();
    const bool ok = m_pDeviceMgrSvr->DeleteDevice(uniqueId);
    // Looked up afresh, as the row may have moved or gone during the call. The old pointer must
    // not be used after it.
    first = RowItemOf(uniqueId);
    if (!first)
        return false;
    if (!ok) {
        NXGUI::NxMessageBox::ShowInformation(this, tr("Prompt"), tr("Delete device %1 failed!").arg(address),
                                             NXGUI::NxMessageBox::Yes);
        return false;
    }
    // Read before removeRow, which destroys the row's items.
    const int deviceType = m_pDeviceModel->item(first->row(), ColType)->data(Qt::UserRole).toInt();
    // Out of the index first, so that nothing that reacts to the removal can find the destroyed
    // item by its id.
    m_rowById.remove(uniqueId);
    m_setPendingLogin.remove(uniqueId);
    m_pDeviceModel->removeRow(first->row());
    RenumberRows();
    const int category = GetDeviceCategory(deviceType);
    if (category != 6) {
        // Counts what is left of the category by type name over the whole model, so the filter in
        // force does not matter.
        const QRegExp pattern(m_mapCategoryFilter[category], Qt::CaseSensitive, QRegExp::RegExp);
        int left = 0;
        for (int r = 0; r < m_pDeviceModel->rowCount(); ++r) {
            if (pattern.indexIn(m_pDeviceModel->item(r, ColType)->text()) >= 0)
                ++left;
        }
        QPushButton* button = m_mapCategoryBtn[category];
        // The last device of its category is gone: the button disappears and the page returns to
        // all devices, since an empty category could no longer be left or chosen by its own
        // button.
        if (left == 0 && !button->isHidden()) {
            button->hide();
            ui.btnAllDevice->setChecked(true);
            m_pProxyModel->setFilterRegExp(QRegExp(m_mapCategoryFilter[5], Qt::CaseSensitive, QRegExp::RegExp));
            RenumberRows();
            // Emitted by the button itself, so OnDevBtnsClicked finds it as the sender, chooses 5
            // and brings the other buttons, the shadow and the cards in line.
            emit ui.btnAllDevice->clicked(true);
        }
    }
    // After a possible return to all devices, so the numbers match the rows now in view.
    ui.lblAllDevNum->setText(QString::number(m_pProxyModel->rowCount()));
    UpdateDeviceCounts();
    return true;
}
