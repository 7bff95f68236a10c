/*
 * Shows a window's tour list as a table and sends the whole list after an edit. Row n stands for
 * m_vecSources[n]: an edit changes the vector, sendWindowTour sends it, and refreshTable rebuilds
 * the rows from it. On a non-platform wall the answer arrives in sltDealWithGetWindowTourSource
 * and replaces the vector, unless m_nWritesOut says that a later write is still out. m_bUpdating
 * mutes the cell-change slot while the code itself writes cells. setWindowSources has to run
 * before any edit, as it sets the window's identity and installs the editors' delegate.
 */
#include "ChannelListWidget.h"

#include "ChannelListDelegate.h"
#include "ChannelListIntervalWidget.h"
#include "TourSourceFields.h"
#include "canvas/QTvWallOperateWidget.h"
#include "page/QTvWallWidget.h"

#include <formkit/base/NxSetting.h>
#include <foundation/Log.h>
#include <services/devicemgr/IChannel.h>
#include <services/devicemgr/IDevice.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

using Panolink::WindowSource_t;

namespace {

// Null when the page, its device service or the device is missing, so a caller has to test the
// result. Holding the returned pointer keeps the device alive meanwhile.
std::shared_ptr<DeviceMgr::IDevice> WallDevice(long devId)
{
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    if (!pPage || !pPage->GetSDKDeviceMgrSvr())
        return nullptr;
    return pPage->GetSDKDeviceMgrSvr()->FindDevice(devId).lock();
}

// For these classes the rows show the platform stay time and stream type, and the tour-source
// event is ignored.
bool IsPlatformClass(int deviceClass)
{
    return deviceClass == 11 || deviceClass == 12;
}

// Decodes with the system's 8-bit encoding, the counterpart of the toLocal8Bit calls made when
// sending.
QString Local(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

} // namespace

// A code other than 0, 1 and 5 gives an empty cell. sltTableWidgetCellChanged turns the texts back
// into these codes, so a new stream type has to be added in both places.
QString StreamTypeText(int streamType)
{
    switch (streamType) {
    case 0:
        return ChannelListWidget::tr("Main Stream");
    case 1:
        return ChannelListWidget::tr("Assistant Stream");
    case 5:
        return ChannelListWidget::tr("Preview Stream");
    default:
        return QString();
    }
}

// The header buttons are created before the header's signals are connected, because
// placeHeaderButtons uses them without a null check.
ChannelListWidget::ChannelListWidget(QWidget* parent) : QFrame(parent)
{
    setupForm();
    setFocusPolicy(Qt::ClickFocus);

    QTableWidget* table = m_pTableWidget;
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels(
        {tr("Index"), tr("IP"), tr("Channel"), tr("Interval"), tr("Stream Type"), tr("Operation")});
    table->verticalHeader()->hide();
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(100);
    table->setColumnWidth(1, 150);
    table->setColumnWidth(4, 150);
    table->setColumnWidth(5, 100);
    header->setFixedHeight(35);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without mouse tracking the table would report entered cells only while a mouse button is
    // held, and rows would not light up on hover.
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::NoFocus);
    // Editing starts only through sltTableWidgetCellClicked, which admits columns 3 and 4;
    // editItem works regardless of the triggers.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->installEventFilter(this);

    // Both buttons are children of the header and belong to no layout, so placeHeaderButtons has
    // to move them whenever the columns change.
    m_pBtnInterval = new QPushButton(header);
    m_pBtnInterval->setObjectName("btnInterval");
    m_pBtnInterval->setFixedSize(15, 15);
    m_pBtnStreamType = new QPushButton(header);
    m_pBtnStreamType->setObjectName("btnStreamType");
    m_pBtnStreamType->setFixedSize(15, 15);
    m_pIntervalWidget = new ChannelListIntervalWidget(this);
    m_pIntervalWidget->setObjectName("widgetInterval");
    m_pIntervalWidget->setFixedSize(180, 30);
    m_pIntervalWidget->setWindowFlags(Qt::Popup);
    m_pStreamMenu = new QMenu(this);
    m_pStreamMenu->setMinimumWidth(150);
    // The menu offers no Preview Stream, so that type can be chosen only row by row, in the cell
    // editor.
    m_pStreamMenu->addAction(tr("Main Stream"), this, &ChannelListWidget::sltGlobalToMainStream);
    m_pStreamMenu->addAction(tr("Assistant Stream"), this, &ChannelListWidget::sltGlobalToAssistantStream);

    connect(header, &QHeaderView::sectionResized, this, &ChannelListWidget::sltHeaderViewSectionResized);
    connect(header, &QHeaderView::geometriesChanged, this, &ChannelListWidget::sltHeaderViewGeometriesChanged);
    connect(table, &QTableWidget::cellClicked, this, &ChannelListWidget::sltTableWidgetCellClicked);
    connect(table, &QTableWidget::cellChanged, this, &ChannelListWidget::sltTableWidgetCellChanged);
    connect(m_pBtnInterval, &QPushButton::clicked, this, &ChannelListWidget::sltBtnIntervalClicked);
    connect(m_pBtnStreamType, &QPushButton::clicked, this, &ChannelListWidget::sltBtnStreamTypeClicked);
    connect(m_pIntervalWidget, &ChannelListIntervalWidget::sgIntervalChanged, this,
            &ChannelListWidget::sltGlobalIntervalChanged);

    // The queued connection below copies its argument, which requires the event's type to be
    // registered with Qt's meta types beforehand.
    Panoview::RegisterPanoviewMetaTypes();
    if (QTvWallWidget* pPage = QTvWallWidget::GetInstance())
        connect(pPage, &QTvWallWidget::sgnGetWindowTourSourceEvent, this,
                &ChannelListWidget::sltDealWithGetWindowTourSource, Qt::QueuedConnection);
    loadSkinColors();
    // The column widths were set before sectionResized was connected, so the first placement is
    // made by hand.
    placeHeaderButtons();
}

void ChannelListWidget::setupForm()
{
    if (objectName().isEmpty())
        setObjectName("ChannelListWidget");
    resize(511, 461);
    m_pVerticalLayout = new QVBoxLayout(this);
    m_pVerticalLayout->setObjectName("verticalLayout");
    m_pVerticalLayout->setSpacing(6);
    m_pVerticalLayout->setContentsMargins(11, 11, 11, 11);
    m_pTableWidget = new QTableWidget(this);
    m_pTableWidget->setObjectName("tableWidget");
    m_pVerticalLayout->addWidget(m_pTableWidget);
    setWindowTitle(tr("ChannelListWidget"));
    // Ties on_tableWidget_cellEntered to the table through the object name "tableWidget". The
    // table must therefore exist and be named by now; renaming either side would silently end the
    // hover colouring.
    QMetaObject::connectSlotsByName(this);
}

// Under any other skin both colours keep their initial values. An invalid colour means no
// highlighting, as colourRow returns early for it.
void ChannelListWidget::loadSkinColors()
{
    const QString skin = NXGUI::NxSetting::GetInstance()->ReadValue("SkinStyle", "SkinFolder", QString()).toString();
    if (skin == "DustyBlue") {
        m_pTableWidget->setAlternatingRowColors(true);
        // Alpha 0 lets the alternating row colours show through once a row is no longer hovered.
        m_normalColor = QColor(0, 0, 0, 0);
        m_hoverColor = QColor(238, 238, 238, 255);
    } else if (skin == "Dark") {
        m_pTableWidget->setShowGrid(false);
        m_normalColor = QColor(81, 81, 81, 255);
        m_hoverColor = QColor(24, 144, 255, 51);
    }
}

// ---- loading and rows ---------------------------------------------------------------------

void ChannelListWidget::setWindowSources(long devId, const QString& compositeId, int windowId,
                                         std::vector<WindowSource_t> sources, bool touring)
{
    m_lDeviceID = devId;
    m_strCompositeID = compositeId;
    m_nWindowID = windowId;
    m_vecSources = std::move(sources);
    m_bTouring = touring;
    std::shared_ptr<DeviceMgr::IDevice> pDevice = WallDevice(devId);
    if (!pDevice)
        return;
    // Has to be known before refreshTable, which chooses the stay-time field and recodes the
    // stream types by it.
    m_bPlatform = IsPlatformClass(pDevice->GetDeviceClass());
    refreshTable();
    m_pIntervalWidget->setPlatform(m_bPlatform);
    // Created here and not in the constructor, because it needs the device's ability and class.
    // setItemDelegate takes no ownership; the table as parent deletes the delegate.
    auto* delegate = new ChannelListDelegate(pDevice->GetDecoderAbility(), m_bPlatform, m_pTableWidget);
    connect(delegate, &ChannelListDelegate::sgCommittedUnchanged, this, &ChannelListWidget::sltCellCommittedUnchanged);
    m_pTableWidget->setItemDelegate(delegate);
}

// Rebuilds the rows from m_vecSources, which is needed after a change of the vector because a row
// number is used as an index into it. On a platform wall it also rewrites the StreamType of the
// sources, so it changes the list and not just the table.
void ChannelListWidget::refreshTable()
{
    // Filling cells raises cellChanged; without this flag each new stay or stream cell would be
    // taken for an edit and sent.
    m_bUpdating = true;
    // Each row's buttons are taken out before the row goes: the view counts
    // cell widgets among its persistent editors and, for a removed row, keeps
    // them listed after they are deleted. An editor opened later at a freed
    // cell's address would pass for persistent: Escape would not take it down,
    // and its value would be committed, and sent, as it lost focus.
    for (int row = m_pTableWidget->rowCount() - 1; row >= 0; --row) {
        // Going from the last row down leaves the numbers of the rows still to be removed
        // unchanged.
        m_pTableWidget->removeCellWidget(row, 5);
        m_pTableWidget->removeRow(row);
    }
    for (WindowSource_t& source : m_vecSources) {
        if (m_bPlatform) {
            const int platformStream = TourFields::PlatformStreamType(source);
            // Platform codes 1 and 2 become 0 and 1, anything else 5. Platform code 2, for
            // example, becomes 1 and is shown as "Assistant Stream".
            TourFields::StreamType(source) = platformStream == 1 ? 0 : platformStream == 2 ? 1 : 5;
        }
        appendRow(Local(TourFields::Address(source)), Local(TourFields::ChannelName(source)),
                  TourFields::StreamType(source),
                  m_bPlatform ? TourFields::PlatformStayTime(source) : TourFields::StayTime(source),
                  isLocalInput(TourFields::ChannelId(source)));
    }
    // The hovered row's number is meaningless after the rebuild; colourRow ignores -1.
    m_nHoveredRow = -1;
    m_bUpdating = false;
}

// Expects the caller to have set m_bUpdating, since setting the items reports changed cells.
void ChannelListWidget::appendRow(const QString& address, const QString& channelName, int streamType, int stayTime,
                                  bool localInput)
{
    const int row = m_pTableWidget->rowCount();
    m_pTableWidget->insertRow(row);
    auto item = [](const QString& text) {
        auto* cell = new QTableWidgetItem(text);
        cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return cell;
    };
    m_pTableWidget->setItem(row, 0, item(QString::number(row + 1)));
    m_pTableWidget->setItem(row, 1, item(address));
    m_pTableWidget->setItem(row, 2, item(channelName));
    m_pTableWidget->setItem(row, 3, item(QStringLiteral("%1s").arg(stayTime)));
    QTableWidgetItem* stream = item(StreamTypeText(streamType));
    // The delegate reads this flag when it decides whether to offer Preview Stream alone.
    stream->setData(Qt::UserRole, localInput);
    m_pTableWidget->setItem(row, 4, stream);
    m_pTableWidget->setItem(row, 5, item(QString()));

    auto* cell = new QWidget(m_pTableWidget);
    auto* buttons = new QHBoxLayout(cell);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    // The names are the keys by which the connections below and rowButton find the buttons, so
    // they have to stay in step.
    for (const char* name : {"btnUp", "btnDown", "btnDel"}) {
        auto* button = new QPushButton(cell);
        button->setObjectName(name);
        button->setFixedSize(15, 15);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    m_pTableWidget->setCellWidget(row, 5, cell);
    // Lets eventFilter see the mouse enter and leave this widget, which covers the item of column
    // 5.
    cell->installEventFilter(this);
    connect(cell->findChild<QPushButton*>("btnUp"), &QPushButton::clicked, this, &ChannelListWidget::sltBtnUpClicked);
    connect(cell->findChild<QPushButton*>("btnDown"), &QPushButton::clicked, this,
            &ChannelListWidget::sltBtnDownClicked);
    connect(cell->findChild<QPushButton*>("btnDel"), &QPushButton::clicked, this, &ChannelListWidget::sltBtnDelClicked);
}

// Null for a row without a cell widget as well as for an unknown name.
QPushButton* ChannelListWidget::rowButton(int row, const QString& name) const
{
    QWidget* cell = m_pTableWidget->cellWidget(row, 5);
    return cell ? cell->findChild<QPushButton*>(name) : nullptr;
}

bool ChannelListWidget::isLocalInput(int channelId)
{
    std::shared_ptr<DeviceMgr::IDevice> pDevice = WallDevice(m_lDeviceID);
    if (!pDevice)
        return false;
    std::shared_ptr<DeviceMgr::IChannel> pChannel = pDevice->GetChannel(channelId);
    // A cast of a null pointer gives null, so an unknown channel and one that is not a video input
    // both end as false.
    auto* pVideoIn = dynamic_cast<DeviceMgr::IChannelVideoIn*>(pChannel.get());
    return pVideoIn && pVideoIn->GetFlag2();
}

// ---- sending and the answer -------------------------------------------------------------------

unsigned ChannelListWidget::sendInOrder(WindowRequests::Kind kind,
                                        std::function<void(Panolink::ITVWall&, unsigned)> send) const
{
    // Through the window's block's order, as every request the page makes of it.
    QTvWallWidget* pPage = QTvWallWidget::GetInstance();
    // Without a page or canvas the result is 0, which sendWindowTour treats like a refusal.
    QTvWallOperateWidget* pCanvas = pPage ? pPage->Form().pTvWallOperateWidget : nullptr;
    return pCanvas ? pCanvas->OrderWindowRequest(kind, m_lDeviceID, m_strCompositeID, m_nWindowID, std::move(send))
                   : 0;
}

// Sends m_vecSources as it stands, so callers change the vector first. The loop writes into the
// vector itself: a source whose channel the wall device has gets that device's address and login,
// another gets its channel number as channel id. The refresh below and later sends then work with
// these values.
void ChannelListWidget::sendWindowTour()
{
    std::shared_ptr<DeviceMgr::IDevice> pDevice = WallDevice(m_lDeviceID);
    if (!pDevice)
        return;
    for (WindowSource_t& source : m_vecSources) {
        if (pDevice->GetChannel(TourFields::ChannelId(source))) {
            TourFields::Address(source) = pDevice->GetIP() ? pDevice->GetIP() : "";
            source.device.port = pDevice->GetPort();
            source.device.user = pDevice->GetUser() ? pDevice->GetUser() : "";
            source.device.password = pDevice->GetPassword() ? pDevice->GetPassword() : "";
        } else {
            TourFields::ChannelId(source) = TourFields::ChannelNumber(source);
        }
    }
    // The send function captures copies, so it depends neither on this widget nor on later edits
    // of the list. The QByteArray owns the bytes that constData points to.
    const long devId = m_lDeviceID;
    const QByteArray compositeId = m_strCompositeID.toLocal8Bit();
    const int windowId = m_nWindowID;
    const std::vector<WindowSource_t> sources = m_vecSources;
    const bool touring = m_bTouring;
    const unsigned number = sendInOrder(
        WindowRequests::Kind::TourList,
        [devId, compositeId, windowId, sources, touring](Panolink::ITVWall& tvWall, unsigned number) {
            tvWall.setWindowTour(devId, compositeId.constData(), windowId, sources, touring, number);
        });
    if (number == 0)
        return; // refused: the window's close is asked
    // Platform walls are not counted, because the answer slot returns for them before it lowers
    // the counter, which would then stay above zero.
    if (!m_bPlatform)
        ++m_nWritesOut;
    // The rows follow the list at once, so that the next edit acts on the
    // source its row shows; a device wall's answer replaces them again.
    refreshTable();
    // On a platform wall an emptied list is followed by a second request, which writes a disabled
    // source to the window. It goes out after the tour list, through the same ordering.
    if (m_bPlatform && m_vecSources.empty())
        sendInOrder(WindowRequests::Kind::Source,
                    [devId, compositeId, windowId](Panolink::ITVWall& tvWall, unsigned number) {
                        WindowSource_t none;
                        none.enabled = false;
                        tvWall.setWindowSource(devId, compositeId.constData(), windowId, &none, number);
                    });
}

// Replaces the list by the one the device reports. The checks before that drop events of other
// windows, platform walls, answers overtaken by a later write and events without a list.
void ChannelListWidget::sltDealWithGetWindowTourSource(Panolink::ITVWall::GetWindowTourSourceEvent event)
{
    if (event.deviceId != m_lDeviceID || Local(event.compositeId) != m_strCompositeID || event.windowId != m_nWindowID)
        return;
    std::shared_ptr<DeviceMgr::IDevice> pDevice = WallDevice(m_lDeviceID);
    if (!pDevice) {
        Foundation::Log(Foundation::LogLevel::Warning,
                        "Error, find device failed when deal with get window tour source.");
        return;
    }
    if (IsPlatformClass(pDevice->GetDeviceClass()))
        return;
    // Two quick edits make the counter 2: the first answer lowers it to 1 and is dropped below,
    // the second lowers it to 0 and its list is shown. The test against zero keeps an answer to a
    // write not counted here from making it negative.
    if (event.afterSet && m_nWritesOut > 0)
        --m_nWritesOut;
    // An earlier write's answer, or a read, while a later write is still out:
    // the rows already show the newer list, and the next edit must act on it.
    if (m_nWritesOut > 0)
        return;
    // A read that failed was told on the page; the rows stay as they are.
    if (!event.listKnown && !event.afterSet)
        return;
    // Only an answer to a write gets this far. Should the read requested here fail too, its event
    // ends at the test above, so the requests do not repeat endlessly.
    if (!event.listKnown) {
        // A refused write whose list could not be read back: the rows show
        // the refused edit until the decoder's list is read again.
        sendInOrder(WindowRequests::Kind::Read,
                    [devId = m_lDeviceID, compositeId = m_strCompositeID.toLocal8Bit(),
                     windowId = m_nWindowID](Panolink::ITVWall& tvWall, unsigned number) {
                        tvWall.getWindowTourSource(devId, compositeId.constData(), windowId, number);
                    });
        return;
    }
    m_vecSources = event.tourSources;
    for (WindowSource_t& source : m_vecSources) {
        const int channelId = TourFields::ChannelId(source);
        std::shared_ptr<DeviceMgr::IChannel> pChannel = pDevice->GetChannel(channelId);
        if (!pChannel) {
            Foundation::Log(Foundation::LogLevel::Warning,
                            "Error, find channel failed when deal with get window tour source.");
            // Channel number 7 is shown as "7".
            TourFields::ChannelName(source) =
                QString("%1").arg(TourFields::ChannelNumber(source)).toLocal8Bit().toStdString();
            // Passes over fillSourceFromChannel, which would overwrite the enabled flag that came
            // with the answer.
            continue;
        }
        // This resets PlatformStayTime to 15, but the rows keep the reported time, since a
        // non-platform wall shows StayTime.
        fillSourceFromChannel(m_lDeviceID, channelId, source);
        TourFields::ChannelName(source) = pChannel->GetName() ? pChannel->GetName() : "";
    }
    refreshTable();
}

// Copies login and channel data from the device into the source. With an unknown or offline device
// only the enabled flag is set and the rest stays as it was; an online device that lacks the
// channel clears the flag.
void ChannelListWidget::fillSourceFromChannel(long devId, int channelId, WindowSource_t& source)
{
    source.enabled = true;
    std::shared_ptr<DeviceMgr::IDevice> pDevice = WallDevice(devId);
    if (!pDevice || !pDevice->IsOnline())
        return;
    std::shared_ptr<DeviceMgr::IChannel> pChannel = pDevice->GetChannel(channelId);
    if (!pChannel) {
        source.enabled = false;
        return;
    }
    TourFields::ChannelId(source) = channelId;
    source.device.port = pDevice->GetPort();
    source.device.user = pDevice->GetUser() ? pDevice->GetUser() : "";
    source.device.password = pDevice->GetPassword() ? pDevice->GetPassword() : "";
    TourFields::DeviceCode(source) = pChannel->GetDeviceCode();
    TourFields::ChannelCode(source) = pChannel->GetCode();
    TourFields::RawChannelName(source) = pChannel->GetRawName();
    auto* pVideoIn = dynamic_cast<DeviceMgr::IChannelVideoIn*>(pChannel.get());
    // -1 stands for a channel that is not a video input.
    TourFields::PlatformChannelNo(source) = pVideoIn ? pVideoIn->GetChannelNo() : -1;
    TourFields::Setting1(source) = 0;
    TourFields::Setting2(source) = 1;
    TourFields::Setting3(source) = 0;
    TourFields::PlatformStayTime(source) = 15;
    // Only a negative value is replaced: -1 gives 701, while 0 stays 0.
    const int property = pChannel->GetExtra();
    TourFields::ChannelProperty(source) = property < 0 ? 701 : property;
}

// ---- editing ---------------------------------------------------------------------------------

void ChannelListWidget::sltTableWidgetCellClicked(int row, int column)
{
    if (column != 3 && column != 4)
        return;
    if (QTableWidgetItem* item = m_pTableWidget->item(row, column))
        m_pTableWidget->editItem(item);
}

// Carries an edited cell back into its source and sends the list. In column 3 the last character
// is cut off, so "20s" gives 20; a text that is no number gives 0. Both stay-time fields are
// written, as the rows show one or the other depending on the kind of wall.
void ChannelListWidget::sltTableWidgetCellChanged(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(m_vecSources.size())) {
        Foundation::Log(Foundation::LogLevel::Warning, "Error, Channel list index out of range.");
        return;
    }
    if (m_bUpdating || (column != 3 && column != 4))
        return;
    QTableWidgetItem* item = m_pTableWidget->item(row, column);
    const QString text = item ? item->text() : QString();
    WindowSource_t& source = m_vecSources[static_cast<size_t>(row)];
    if (column == 3) {
        const int stay = text.left(text.size() - 1).toInt();
        TourFields::StayTime(source) = stay;
        TourFields::PlatformStayTime(source) = stay;
    } else {
        // A text that matches none of the three counts as Main Stream.
        int code = 0;
        if (text == tr("Main Stream"))
            code = 0;
        else if (text == tr("Assistant Stream"))
            code = 1;
        else if (text == tr("Preview Stream"))
            code = 5;
        TourFields::StreamType(source) = code;
        // The reverse of the recoding in refreshTable: 0 becomes 1, 1 becomes 2 and 5 stays 5.
        TourFields::PlatformStreamType(source) = code == 0 ? 1 : code == 1 ? 2 : 5;
    }
    // A sent list rebuilds the rows, so the item fetched above must not be used after this call.
    sendWindowTour();
}

void ChannelListWidget::sltCellCommittedUnchanged(int row, int column)
{
    // Choosing the value a cell already shows still sends the whole list.
    sltTableWidgetCellChanged(row, column);
}

// Takes the interval as given; the lower bound is the concern of the pop-up, whose minimum
// setWindowSources has set.
void ChannelListWidget::sltGlobalIntervalChanged(int interval)
{
    for (WindowSource_t& source : m_vecSources) {
        TourFields::StayTime(source) = interval;
        TourFields::PlatformStayTime(source) = interval;
    }
    sendWindowTour();
}

// Both codes are needed: on a platform wall refreshTable derives StreamType from
// PlatformStreamType and would undo a change made to StreamType alone.
void ChannelListWidget::sltGlobalToMainStream()
{
    for (WindowSource_t& source : m_vecSources) {
        TourFields::StreamType(source) = 0;
        TourFields::PlatformStreamType(source) = 1;
    }
    sendWindowTour();
}

// Pairs code 1 with platform code 2, as the cell editor's path does.
void ChannelListWidget::sltGlobalToAssistantStream()
{
    for (WindowSource_t& source : m_vecSources) {
        TourFields::StreamType(source) = 1;
        TourFields::PlatformStreamType(source) = 2;
    }
    sendWindowTour();
}

// The button's parent is the widget that appendRow put into the cell, so the row is found by
// searching for that widget. A null button or one outside the table gives -1.
int ChannelListWidget::rowOfButton(QObject* button) const
{
    QWidget* cell = button ? qobject_cast<QWidget*>(button->parent()) : nullptr;
    for (int row = 0; cell && row < m_pTableWidget->rowCount(); ++row)
        for (int column = 0; column < m_pTableWidget->columnCount(); ++column)
            if (m_pTableWidget->cellWidget(row, column) == cell)
                return row;
    return -1;
}

void ChannelListWidget::sltBtnUpClicked()
{
    // sender() is null unless a signal invoked the slot; the row is then -1 and nothing happens.
    const int row = rowOfButton(sender());
    if (row < 1 || m_vecSources.size() < 2 || row >= static_cast<int>(m_vecSources.size()))
        return;
    // Only the vector is swapped, for row 2 the elements 1 and 2; the refresh in sendWindowTour
    // brings the rows into the new order.
    std::swap(m_vecSources[static_cast<size_t>(row - 1)], m_vecSources[static_cast<size_t>(row)]);
    sendWindowTour();
}

void ChannelListWidget::sltBtnDownClicked()
{
    const int row = rowOfButton(sender());
    // The last row has nothing below it. The vector's size is tested as well, because row + 1 is
    // used as an index into it.
    if (row < 0 || row >= m_pTableWidget->rowCount() - 1 || m_vecSources.size() < 2 ||
        row + 1 >= static_cast<int>(m_vecSources.size()))
        return;
    std::swap(m_vecSources[static_cast<size_t>(row + 1)], m_vecSources[static_cast<size_t>(row)]);
    sendWindowTour();
}

void ChannelListWidget::sltBtnDelClicked()
{
    const int row = rowOfButton(sender());
    if (row < 0)
        return;
    if (row >= static_cast<int>(m_vecSources.size())) {
        Foundation::Log(Foundation::LogLevel::Warning, "Error, delete window source. Index out of range.");
        return;
    }
    m_vecSources.erase(m_vecSources.begin() + row);
    // Removing the last source sends an empty list, which on a platform wall also disables the
    // window's source.
    sendWindowTour();
}

// ---- header buttons ---------------------------------------------------------------------------

int ChannelListWidget::columnsWidth(int lastColumn) const
{
    // The sum is the offset at which the next column starts: with widths 100, 150 and 100,
    // columnsWidth(2) gives 350, the start of column 3.
    int width = 0;
    for (int column = 0; column <= lastColumn; ++column)
        width += m_pTableWidget->columnWidth(column);
    return width;
}

void ChannelListWidget::placeHeaderButtons()
{
    const int headerHeight = m_pTableWidget->horizontalHeader()->height();
    // Centres the buttons vertically: a header of 35 and a button of 15 give 10. Both buttons have
    // the same height, so one value serves for both.
    const int y = (headerHeight - m_pBtnInterval->height()) / 2;
    m_pBtnInterval->move(columnsWidth(2) + 70, y);
    m_pBtnStreamType->move(columnsWidth(3) + 70, y);
}

void ChannelListWidget::sltHeaderViewSectionResized(int, int, int)
{
    // A new width shifts the start of the columns to its right, and the buttons have to follow.
    placeHeaderButtons();
}

void ChannelListWidget::sltHeaderViewGeometriesChanged()
{
    placeHeaderButtons();
}

void ChannelListWidget::sltBtnIntervalClicked()
{
    const int headerHeight = m_pTableWidget->horizontalHeader()->height();
    // A pop-up is a window of its own and is placed in screen coordinates, hence mapToGlobal; it
    // opens below the header where column 3 starts.
    m_pIntervalWidget->move(m_pTableWidget->mapToGlobal(QPoint(columnsWidth(2), headerHeight)));
    m_pIntervalWidget->show();
}

void ChannelListWidget::sltBtnStreamTypeClicked()
{
    const int headerHeight = m_pTableWidget->horizontalHeader()->height();
    m_pStreamMenu->move(m_pTableWidget->mapToGlobal(QPoint(columnsWidth(3), headerHeight)));
    // show returns at once; the chosen action calls its slot later.
    m_pStreamMenu->show();
}

// ---- row highlighting ---------------------------------------------------------------------------

void ChannelListWidget::colourRow(int row, const QColor& colour)
{
    // Lets callers pass -1 for no hovered row, and a colour that the skin did not set.
    if (row < 0 || row >= m_pTableWidget->rowCount() || !colour.isValid())
        return;
    // Setting a background raises cellChanged too, so the slot is muted. The former value is put
    // back instead of false, so that a call during a rebuild would not end the muting early.
    const bool updating = m_bUpdating;
    m_bUpdating = true;
    for (int column = 0; column < m_pTableWidget->columnCount(); ++column)
        if (QTableWidgetItem* item = m_pTableWidget->item(row, column))
            if (!item->isSelected())
                item->setBackground(colour);
    m_bUpdating = updating;
}

void ChannelListWidget::on_tableWidget_cellEntered(int row, int)
{
    // Goes over the whole table because the row entered before is not remembered here;
    // m_nHoveredRow is kept by eventFilter alone.
    for (int r = 0; r < m_pTableWidget->rowCount(); ++r)
        colourRow(r, r == row ? m_hoverColor : m_normalColor);
}

// Watches the table and the button widgets of column 5 to keep the hover colour right. It only
// observes: the events are passed on to the base class.
bool ChannelListWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pTableWidget) {
        if (event->type() == QEvent::Leave)
            colourRow(m_nHoveredRow, m_normalColor);
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (int row = 0; row < m_pTableWidget->rowCount(); ++row) {
            if (m_pTableWidget->cellWidget(row, 5) != watched)
                continue;
            // The earlier row is cleared on Enter as well as on Leave, so moving straight from one
            // button cell to another does not leave the first one coloured.
            colourRow(m_nHoveredRow, m_normalColor);
            if (event->type() == QEvent::Enter) {
                m_nHoveredRow = row;
                colourRow(row, m_hoverColor);
            }
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
