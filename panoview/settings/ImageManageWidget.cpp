/*
 * Lets the operator upload and delete a decoder's background pictures and give each wall one of
 * them, on two pages of which one is visible at a time. Requests go out through ITVWall and their
 * answers come back in the slots connected to QPanoview, which compare the device with m_lDevId
 * before they touch the tables. init sets the decoder and asks for the picture list; the walls'
 * backgrounds are read only after it. Uploads, deletions and refused background writes lead to a
 * new read. m_bBuilding marks table changes made by code, so that they are not sent as the
 * operator's.
 */
#include "ImageManageWidget.h"

#include "TvWallBGTableDelegate.h"
#include "module/QPanoview.h"
#include "page/FailureNotice.h"
#include "page/QTvWallWidget.h"

#include <formkit/dialogs/NxFileDialog.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/feedback/TipWidget.h>
#include <formkit/inputs/NxCheckBox.h>
#include <formkit/inputs/NxSwitchButton.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/ITVWall.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using Panolink::ITVWall;
using NXGUI::NxSwitchButton;

namespace {

// The order must match the header texts given to SetUpTable in BuildForm, as the values are used
// as column numbers.
enum BackgroundColumn {
    kBgIndex,
    kBgWall,
    kBgImage,
    kBgEnable
};
// Like the columns above, tied to the order of the header texts of the picture table.
enum ImageColumn {
    kImgIndex,
    kImgName,
    kImgOperation
};

// The name is what connectSlotsByName matches to the on_<name>_clicked slots, so it must agree
// with the slot's name.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QSize& size)
{
    auto* pButton = new QPushButton(text, parent);
    pButton->setObjectName(name);
    pButton->setFixedSize(size);
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}

QTableWidgetItem* MakeItem(const QString& text)
{
    auto* pItem = new QTableWidgetItem(text);
    pItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pItem;
}

// A cell widget: the control at the left, a stretch after it.
QWidget* CellWidget(QWidget* control)
{
    // Has no parent yet: setCellWidget gives it to the table, and the layout makes the control its
    // child, so both go when the row is removed.
    auto* pCell = new QWidget();
    auto* pLayout = new QHBoxLayout(pCell);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(control);
    pLayout->addStretch();
    return pCell;
}

} // namespace

// BuildForm must run first, as the check box, the delegate, the connections and the hover helpers
// all need its tables. Slots named on_... are joined by connectSlotsByName, the others by hand.
ImageManageWidget::ImageManageWidget(Panolink::SDKTvWallSvr* pTvWallSvr, DeviceMgr::SDKDeviceMgrSvr* pDeviceMgrSvr,
                                     QWidget* parent)
    : QFrame(parent), m_pTvWallSvr(pTvWallSvr), m_pDeviceMgrSvr(pDeviceMgrSvr)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    BuildForm();

    m_pTip = new TipWidget(QString(), this);
    m_pTip->setFixedSize(200, 80);
    m_pTip->setTriangleLeft(140);
    m_pTip->setTriangleHeight(8);
    WallSettings::LightTextOnDarkBalloon(m_pTip);
    m_pTip->hide();
    // A child of the table but not part of its header, so it has to be placed by hand when the
    // picture page opens.
    m_pCheckAll = new NXGUI::NxCheckBox(m_pImageTable);
    m_pCheckAll->setObjectName("cbxCheckAll");
    m_pCheckAll->setFixedSize(16, 16); // the size of every check box's picture
    m_pDelegate = new TvWallBGTableDelegate(this);
    m_pTable->setItemDelegate(m_pDelegate);

    Panoview::RegisterPanoviewMetaTypes();
    // Without the module requests can still be sent, but no answer reaches the panel.
    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgListRemoteFile, this, &ImageManageWidget::sltListRemoteFile);
        connect(pModule, &Panoview::QPanoview::sgRemoveRemoteFiles, this, &ImageManageWidget::sltRemoveRemoteFiles);
        connect(pModule, &Panoview::QPanoview::sgUploadRemoteFile, this, &ImageManageWidget::sltUploadRemoteFile);
        connect(pModule, &Panoview::QPanoview::sgGetTvWallBG, this, &ImageManageWidget::sltGetTvWallBG);
        connect(pModule, &Panoview::QPanoview::sgSetTvWallBG, this, &ImageManageWidget::sltSetTvWallBG);
    }
    connect(m_pTable, &QTableWidget::cellClicked, this, &ImageManageWidget::sltTableWidgetCellClicked);
    // Qt emits cellChanged for texts set by code as well, which is why the slot looks at
    // m_bBuilding.
    connect(m_pTable, &QTableWidget::cellChanged, this, &ImageManageWidget::sltTableWidgetCellChanged);
    // clicked comes from the operator alone, so setCheckState calls elsewhere do not start the
    // slot.
    connect(m_pCheckAll, &QCheckBox::clicked, this, &ImageManageWidget::sltCheckAllClicked);
    connect(m_pImageTable, &QTableWidget::cellClicked, this, &ImageManageWidget::sltTableWidget2CellClicked);
    QMetaObject::connectSlotsByName(this);

    // The skin's row colours and table looks.
    m_colours = Panoview::RowColorsOfSkin();
    m_pTable->setAlternatingRowColors(m_colours.alternating);
    Panoview::ApplyRowColors(m_pImageTable, m_colours);
    // Both helpers get the address of m_bBuilding, so they see the flag's current value and not a
    // copy.
    m_pHover = new WallSettings::TableRowHover(m_pTable, kBgEnable, m_colours, &m_bBuilding);
    m_pImageHover = new WallSettings::TableRowHover(m_pImageTable, kImgOperation, m_colours, &m_bBuilding);
}

// Creates and names the widgets. The two pages share one row layout: the wall table, and a column
// holding the tool bar above the picture table. Switching page means hiding one and showing the
// other.
void ImageManageWidget::BuildForm()
{
    setObjectName("ImageManageWidget");
    setWindowTitle("ImageManageWidget");
    resize(556, 310);
    m_pBtnTvWallBG = new QPushButton(tr("电视墙底图"), this);
    m_pBtnTvWallBG->setObjectName("btnTvWallBG");
    m_pBtnTvWallBG->setGeometry(0, 2, 80, 30);
    m_pBtnTvWallBG->setCheckable(true);
    m_pBtnBGManage = new QPushButton(tr("底图管理"), this);
    m_pBtnBGManage->setObjectName("btnBGManage");
    m_pBtnBGManage->setGeometry(80, 2, 80, 30);
    m_pBtnBGManage->setCheckable(true);
    // Exclusive, so one of the two page buttons stays checked and a click on the checked one does
    // not clear it.
    auto* pPages = new QButtonGroup(this);
    pPages->setExclusive(true);
    pPages->addButton(m_pBtnTvWallBG);
    pPages->addButton(m_pBtnBGManage);
    m_pBtnTvWallBG->setChecked(true);

    auto* pWidget = new QWidget(this);
    pWidget->setObjectName("widget");
    pWidget->setGeometry(-1, 32, 561, 281);
    auto* pRow = new QHBoxLayout(pWidget);
    pRow->setObjectName("horizontalLayout_2");
    pRow->setSpacing(0);
    pRow->setContentsMargins(0, 0, 0, 0);
    m_pTable = new QTableWidget(pWidget);
    m_pTable->setObjectName("tableWidget");
    m_pWidget2 = new QWidget(pWidget);
    m_pWidget2->setObjectName("widget_2");
    pRow->addWidget(m_pTable);
    pRow->addWidget(m_pWidget2);

    auto* pColumn = new QVBoxLayout(m_pWidget2);
    pColumn->setObjectName("verticalLayout");
    pColumn->setSpacing(0);
    pColumn->setContentsMargins(0, 0, 0, 0);
    m_pWidget3 = new QWidget(m_pWidget2);
    m_pWidget3->setObjectName("widget_3");
    m_pImageTable = new QTableWidget(m_pWidget2);
    m_pImageTable->setObjectName("tableWidget_2");
    pColumn->addWidget(m_pWidget3);
    pColumn->addWidget(m_pImageTable);

    auto* pTools = new QHBoxLayout(m_pWidget3);
    pTools->setObjectName("horizontalLayout");
    pTools->setSpacing(0);
    pTools->setContentsMargins(0, 5, 0, 5);
    auto* pBrowse = new QLabel(tr("浏览"), m_pWidget3);
    pBrowse->setObjectName("label");
    pBrowse->setFixedSize(54, 26);
    pBrowse->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Its letters clear of the field that follows it.
    pBrowse->setContentsMargins(0, 0, 6, 0);
    m_pLineEdit = new QLineEdit(m_pWidget3);
    m_pLineEdit->setObjectName("lineEdit");
    m_pLineEdit->setFixedHeight(26);
    m_pBtnSelect = MakeButton(m_pWidget3, "btnSelect", QString(), QSize(26, 26));
    m_pBtnUpload = MakeButton(m_pWidget3, "btnUpload", tr("Upload"), QSize(60, 26));
    m_pLabelTip = new QLabel(m_pWidget3);
    m_pLabelTip->setObjectName("labelTip");
    m_pLabelTip->setFixedSize(26, 26);
    m_pBtnRefresh = MakeButton(m_pWidget3, "btnRefresh", QString(), QSize(16, 16));
    m_pBtnDeleteSel = MakeButton(m_pWidget3, "btnDeleteSel", QString(), QSize(16, 16));
    auto spacer = [pTools](int width) { pTools->addSpacerItem(new QSpacerItem(width, 20, QSizePolicy::Fixed)); };
    pTools->addWidget(pBrowse);
    pTools->addWidget(m_pLineEdit);
    pTools->addWidget(m_pBtnSelect);
    spacer(3);
    pTools->addWidget(m_pBtnUpload);
    spacer(10);
    pTools->addWidget(m_pLabelTip);
    spacer(30);
    pTools->addWidget(m_pBtnRefresh);
    spacer(10);
    pTools->addWidget(m_pBtnDeleteSel);
    spacer(20);
    // The hint has no button; eventFilter opens it when the mouse enters this label.
    m_pLabelTip->installEventFilter(this);

    WallSettings::SetUpTable(m_pTable, {tr("Index"), tr("TV Wall"), tr("Background Image"), tr("Enable")});
    m_pTable->horizontalHeader()->setMinimumSectionSize(100);
    m_pTable->setColumnWidth(kBgImage, 240);
    // The image column is edited through the delegate's list, opened by a click.
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

    WallSettings::SetUpTable(m_pImageTable, {tr("Index"), tr("Background Image"), tr("Operation")});
    if (QTableWidgetItem* pHeader = m_pImageTable->horizontalHeaderItem(kImgIndex))
        pHeader->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pImageTable->setColumnWidth(kImgIndex, 80);
    m_pImageTable->setColumnWidth(kImgName, 340);
    m_pImageTable->setColumnWidth(kImgOperation, 100);
    m_pWidget2->hide();
}

// Looked up on each use and possibly null, so callers test it before they send anything.
Panolink::ITVWall* ImageManageWidget::TvWall() const
{
    return WallSettings::TvWallModule(m_pTvWallSvr);
}

// Takes the table row as index into m_vecSwitches, and answers null for a row outside it.
NxSwitchButton* ImageManageWidget::EnableSwitch(int row) const
{
    return row >= 0 && row < static_cast<int>(m_vecSwitches.size()) ? m_vecSwitches[row] : nullptr;
}

// Finds the button by its name inside the cell's wrapper widget; a row without a cell widget gives
// null.
QPushButton* ImageManageWidget::DeleteButton(int row) const
{
    QWidget* pCell = m_pImageTable->cellWidget(row, kImgOperation);
    return pCell ? pCell->findChild<QPushButton*>("btnDelete") : nullptr;
}

// Aims the panel at a decoder and its walls. The rows appear empty at first: AskBackgrounds finds
// no list yet and only notes the wish, ListImages sends the request, and the list's answer then
// asks for the backgrounds.
void ImageManageWidget::init(long devId, const std::vector<Panolink::TVWallScreen_t>& screens)
{
    m_pTable->show();
    m_pWidget2->hide();
    m_pBtnTvWallBG->setChecked(true);
    m_lDevId = devId;
    m_vecScreens = screens;
    // The list on show may be another decoder's, so it must not count as read for this one.
    m_bListIn = false;
    m_bBackgroundsWanted = false;
    // The lock holds the device for the length of this call; the panel keeps the ability, not the
    // device.
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(devId).lock() : nullptr;
    if (!pDevice) {
        Foundation::Log(Foundation::LogLevel::Warning, "Error, find device failed!\n");
        return;
    }
    // Later steps depend on it: the folders, the name prefixes, the file filter and the picture
    // limit all come from here.
    m_ability = pDevice->GetDecoderAbility();
    m_pTip->setTipText(tr("support ") + QString::fromLocal8Bit(m_ability.imageExtensions.c_str()) + tr(" images."));
    RebuildBackgroundRows();
    AskBackgrounds();
    ListImages();
}

// With the id at -1, late answers for the decoder shown before no longer match and leave the
// tables alone.
void ImageManageWidget::Release()
{
    hide();
    m_lDevId = -1;
}

// Recreates one row for each wall, without picture or switch state; callers follow it with
// AskBackgrounds to fill them in.
void ImageManageWidget::RebuildBackgroundRows()
{
    // Removing the rows deletes the switches, so the pointers to them are dropped first.
    m_vecSwitches.clear();
    // Filling the cells emits cellChanged, and without the flag each new empty picture cell could
    // be sent to the decoder as a change.
    m_bBuilding = true;
    m_pTable->setRowCount(0);
    m_pHover->Reset();
    for (size_t i = 0; i < m_vecScreens.size(); ++i)
        AddBackgroundRow(static_cast<int>(i), m_vecScreens[i]);
    m_bBuilding = false;
}

// Row n belongs to m_vecScreens[n] and m_vecSwitches[n]. The slots rely on this, so rows must be
// added in order and not sorted or removed singly.
void ImageManageWidget::AddBackgroundRow(int row, const Panolink::TVWallScreen_t& screen)
{
    m_pTable->insertRow(row);
    m_pTable->setItem(row, kBgIndex, MakeItem(QString::number(row + 1)));
    m_pTable->setItem(row, kBgWall, MakeItem(QString::fromLocal8Bit(screen.name.c_str())));
    QTableWidgetItem* pImage = MakeItem(QString());
    pImage->setFlags(pImage->flags() | Qt::ItemIsEditable);
    m_pTable->setItem(row, kBgImage, pImage);
    m_pTable->setItem(row, kBgEnable, MakeItem(QString()));
    auto* pSwitch = new NxSwitchButton();
    pSwitch->setObjectName("btnEnable");
    pSwitch->setFixedSize(30, 15);
    // sltEnableBtnToggled reads its row from this property. It stays right because the rows are
    // rebuilt as a whole.
    pSwitch->setProperty("TableRow", row);
    connect(pSwitch, &NxSwitchButton::toggled, this, &ImageManageWidget::sltEnableBtnToggled);
    QWidget* pCell = CellWidget(pSwitch);
    m_pTable->setCellWidget(row, kBgEnable, pCell);
    m_pHover->Watch(pCell);
    m_vecSwitches.push_back(pSwitch);
}

void ImageManageWidget::AddImageRow(int row, const QString& name)
{
    m_pImageTable->insertRow(row);
    QTableWidgetItem* pIndex = MakeItem(QString::number(row + 1));
    pIndex->setFlags(pIndex->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so the unchecked state has to
    // be set explicitly.
    pIndex->setCheckState(Qt::Unchecked);
    // Right-aligned like its column head: the check box stands at the left.
    pIndex->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pImageTable->setItem(row, kImgIndex, pIndex);
    m_pImageTable->setItem(row, kImgName, MakeItem(name));
    m_pImageTable->setItem(row, kImgOperation, MakeItem(QString()));
    auto* pDelete = new QPushButton();
    pDelete->setObjectName("btnDelete");
    pDelete->setFixedSize(16, 16);
    pDelete->setFocusPolicy(Qt::NoFocus);
    pDelete->setToolTip(tr("Delete"));
    // Tells sltDeleteBtnClicked which row was meant; the picture's name is then read from that
    // row.
    pDelete->setProperty("TableRow", row);
    connect(pDelete, &QPushButton::clicked, this, &ImageManageWidget::sltDeleteBtnClicked);
    QWidget* pCell = CellWidget(pDelete);
    m_pImageTable->setCellWidget(row, kImgOperation, pCell);
    m_pImageHover->Watch(pCell);
}

// Sends one request for each wall. Each answer reaches sltGetTvWallBG by itself and finds its row
// by the composite id.
void ImageManageWidget::AskBackgrounds()
{
    // A background is shown only when its image is in the list, so the
    // backgrounds are asked for once this device's list is in.
    if (!m_bListIn) {
        m_bBackgroundsWanted = true;
        return;
    }
    // Cleared before sending, so the next list answer does not ask for the backgrounds a second
    // time.
    m_bBackgroundsWanted = false;
    Panolink::ITVWall* pTvWall = TvWall();
    if (!pTvWall)
        return;
    for (const Panolink::TVWallScreen_t& screen : m_vecScreens)
        pTvWall->getTvWallBG(m_lDevId, screen.compositeId.c_str());
}

// Only sends the request: the table changes when sltListRemoteFile gets the answer.
void ImageManageWidget::ListImages()
{
    if (Panolink::ITVWall* pTvWall = TvWall())
        pTvWall->listRemoteFile(m_lDevId, m_ability.bgListFolder.c_str());
}

void ImageManageWidget::RemoveImages(const std::vector<std::string>& files)
{
    // Nothing checked means nothing to send, even when the operator has answered Yes.
    if (files.empty())
        return;
    if (Panolink::ITVWall* pTvWall = TvWall())
        pTvWall->removeRemoteFiles(m_lDevId, &files);
}

// Starts from empty rows and reads the backgrounds again, so pictures deleted or changed on the
// other page are not shown from memory.
void ImageManageWidget::on_btnTvWallBG_clicked()
{
    m_pTable->show();
    m_pWidget2->hide();
    RebuildBackgroundRows();
    AskBackgrounds();
}

// Shows the picture list as last read, without asking for it again.
void ImageManageWidget::on_btnBGManage_clicked()
{
    m_pTable->hide();
    m_pWidget2->show();
    m_pCheckAll->move(WallSettings::RowCheckLeft(m_pImageTable), 13);
    // Lifts the box above the table's other child widgets, which would otherwise cover it.
    m_pCheckAll->raise();
}

void ImageManageWidget::on_btnSelect_clicked()
{
    // The decoder's patterns under the operator's own word for them.
    const QString patterns = Patterns(QString::fromLocal8Bit(m_ability.imageFileFilter.c_str()));
    const QString path =
        NXGUI::NxFileDialog::GetOpenFileName(nullptr, QString(), QString(), tr("Pictures") + " (" + patterns + ")");
    m_pLineEdit->setText(path);
}

// Takes the text between the first opening and the last closing bracket and joins its parts with
// single spaces. "Images (*.jpg   *.png)" gives "*.jpg *.png"; a filter without brackets is used
// whole.
QString ImageManageWidget::Patterns(const QString& filter)
{
    QString patterns = filter;
    const int open = filter.indexOf('(');
    const int close = filter.lastIndexOf(')');
    if (open >= 0 && close > open)
        patterns = filter.mid(open + 1, close - open - 1);
    return patterns.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
}

// Compares what follows the last dot with each "*.xxx" pattern, letter case included.
// "wall.v2.jpg" is tested as "jpg"; a name without a dot, or ending in one, is refused.
bool ImageManageWidget::SuffixAccepted(const QString& filter, const QString& fileName)
{
    const int dot = fileName.lastIndexOf('.');
    if (dot < 0)
        return false;
    const QString suffix = fileName.mid(dot + 1);
    if (suffix.isEmpty())
        return false;
    for (const QString& pattern : Patterns(filter).split(' '))
        if (pattern.startsWith("*.") && pattern.mid(2) == suffix)
            return true;
    return false;
}

// Checks the picture count first and the type second, then sends the file. The list is not touched
// here: the answer in sltUploadRemoteFile reads it again.
void ImageManageWidget::on_btnUpload_clicked()
{
    const QString path = m_pLineEdit->text();
    // The limit itself is already full: with a limit of 10 and 10 pictures listed, another one is
    // refused.
    if (m_imageNames.size() >= m_ability.maxBgImageCount) {
        NotifyManager::addNotify(tr("Exceed max image count!"), 1);
        return;
    }
    // Accepts both kinds of separator: "C:\pics\a.jpg" gives "a.jpg". A path without one gives an
    // empty name, which the type check below refuses.
    const int slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const QString fileName = slash < 0 ? QString() : path.mid(slash + 1);
    if (!SuffixAccepted(QString::fromLocal8Bit(m_ability.imageFileFilter.c_str()), fileName)) {
        NotifyManager::addNotify(tr("Not support this image type!"), 1);
        return;
    }
    // Kept in named arrays, as the pointers passed below must stay valid for the whole call.
    const QByteArray src = path.toLocal8Bit();
    const QByteArray dst = QByteArray(m_ability.bgUploadNamePrefix.c_str()) + fileName.toLocal8Bit();
    if (Panolink::ITVWall* pTvWall = TvWall())
        pTvWall->uploadRemoteFile(m_lDevId, src.constData(), dst.constData(), m_ability.bgUploadFolder.c_str());
}

void ImageManageWidget::on_btnRefresh_clicked()
{
    ListImages();
}

void ImageManageWidget::on_btnDeleteSel_clicked()
{
    // The pictures checked now are the ones asked about: a list answer while
    // the box is open rebuilds the rows, and the panel may pass to another decoder.
    const long deviceId = m_lDevId;
    // The table shows bare names; the delete prefix is put in front of each to form the name sent
    // to the decoder.
    std::vector<std::string> files;
    for (int row = 0; row < m_pImageTable->rowCount(); ++row) {
        QTableWidgetItem* pIndex = m_pImageTable->item(row, kImgIndex);
        QTableWidgetItem* pName = m_pImageTable->item(row, kImgName);
        if (pIndex && pName && pIndex->checkState() == Qt::Checked)
            files.push_back(m_ability.bgDeleteNamePrefix + pName->text().toLocal8Bit().toStdString());
    }
    const int answer = NXGUI::NxMessageBox::ShowInformation(
        this, NXGUI::NxMessageBox::Warning, tr("Tips"), tr("Are you sure to delete selected images?"),
        NXGUI::NxMessageBox::Yes | NXGUI::NxMessageBox::No, tr("Yes"), tr("No"));
    // Its own button texts make the box answer Ok for "Yes" and Cancel for "No";
    // closed from its title bar it answers 0.
    if (answer == NXGUI::NxMessageBox::Cancel || answer == 0)
        return;
    // The names were formed with the earlier decoder's prefix, and RemoveImages sends to the
    // current m_lDevId, so they must not go out after a change.
    if (deviceId != m_lDevId) {
        NotifyManager::addNotify(tr("The TvWall changed meanwhile, nothing was deleted."), 1);
        return;
    }
    RemoveImages(files);
}

// Works only when called through a button's signal: without a sender, or with a row that has gone,
// nothing is removed.
void ImageManageWidget::sltDeleteBtnClicked()
{
    const QVariant row = sender() ? sender()->property("TableRow") : QVariant();
    QTableWidgetItem* pName = row.isValid() ? m_pImageTable->item(row.toInt(), kImgName) : nullptr;
    if (!pName)
        return;
    RemoveImages({m_ability.bgDeleteNamePrefix + pName->text().toLocal8Bit().toStdString()});
}

// Gives every row the state of the box in the header.
void ImageManageWidget::sltCheckAllClicked()
{
    // A QCheckBox once set to partial goes through three states, so a click on the empty box makes
    // it partial. That click is taken to mean all.
    if (m_pCheckAll->checkState() == Qt::PartiallyChecked)
        m_pCheckAll->setCheckState(Qt::Checked);
    const Qt::CheckState state = m_pCheckAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < m_pImageTable->rowCount(); ++row)
        if (QTableWidgetItem* pIndex = m_pImageTable->item(row, kImgIndex))
            pIndex->setCheckState(state);
}

// Derives the header box from the rows: of 5 pictures, none checked clears it, 2 make it partial
// and 5 check it. An empty table leaves it unchecked.
void ImageManageWidget::sltTableWidget2CellClicked(int, int)
{
    int checked = 0;
    const int rows = m_pImageTable->rowCount();
    for (int row = 0; row < rows; ++row)
        if (QTableWidgetItem* pIndex = m_pImageTable->item(row, kImgIndex))
            checked += pIndex->checkState() == Qt::Checked ? 1 : 0;
    if (checked > 0 && checked == rows)
        m_pCheckAll->setCheckState(Qt::Checked);
    else if (checked > 0)
        m_pCheckAll->setCheckState(Qt::PartiallyChecked);
    else
        m_pCheckAll->setCheckState(Qt::Unchecked);
}

// Replaces the picture table, the names known to the panel and the delegate's choices with the new
// list, then adjusts the wall rows to it.
void ImageManageWidget::sltListRemoteFile(ITVWall::ListRemoteFileEvent event)
{
    // Another decoder's list (a late answer after a wall change) is not ours.
    if (event.deviceId != m_lDevId)
        return;
    // Unread, the list keeps the pictures it shows.
    if (!event.success) {
        // m_bListIn is not set here, so backgrounds still waiting after init are asked for only
        // when a later list succeeds, for example through Refresh.
        FailureNotice::Show(tr("Reading the pictures failed!"), event.errorCode);
        return;
    }
    m_imageNames.clear();
    m_pImageTable->setRowCount(0);
    m_pImageHover->Reset();
    for (const std::string& file : event.files) {
        const QString name = QString::fromLocal8Bit(file.c_str());
        AddImageRow(m_pImageTable->rowCount(), name);
        m_imageNames.append(name);
    }
    // The new rows all start unchecked, so the header box has to follow.
    m_pCheckAll->setCheckState(Qt::Unchecked);
    m_pDelegate->SetImageNames(m_imageNames);
    // A wall whose picture is no longer listed loses its text and its switch goes off, here on the
    // panel alone: m_bBuilding keeps the cleared text from being sent.
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        QTableWidgetItem* pImage = m_pTable->item(row, kBgImage);
        if (!pImage || m_imageNames.contains(pImage->text()))
            continue;
        m_bBuilding = true;
        pImage->setText(QString());
        if (NxSwitchButton* pSwitch = EnableSwitch(row))
            pSwitch->setToggle(false, false);
        m_bBuilding = false;
    }
    // Has to be set before AskBackgrounds, which would otherwise only note the wish once more.
    m_bListIn = true;
    if (m_bBackgroundsWanted)
        AskBackgrounds();
}

// A failure is reported whichever decoder it came from; the list is read again only for the one on
// show.
void ImageManageWidget::sltUploadRemoteFile(ITVWall::UploadRemoteFileEvent event)
{
    // Refused, the list keeps the pictures it shows.
    if (!event.success) {
        FailureNotice::Show(tr("Upload image failed!"), event.errorCode);
        return;
    }
    if (event.deviceId == m_lDevId)
        ListImages();
}

// Handles the answer to single and multiple deletion alike: rows disappear only through the new
// list, not at the click.
void ImageManageWidget::sltRemoveRemoteFiles(ITVWall::RemoveRemoteFileEvent event)
{
    if (!event.success) {
        FailureNotice::Show(tr("Delete image failed!"), event.errorCode);
        return;
    }
    if (event.deviceId == m_lDevId)
        ListImages();
}

// Puts one wall's picture and switch state in its row. An answer for an unknown composite id
// changes nothing.
void ImageManageWidget::sltGetTvWallBG(ITVWall::GetTvWallBGEvent event)
{
    if (event.deviceId != m_lDevId)
        return;
    // Unread, the block's row keeps what it shows.
    if (!event.success) {
        FailureNotice::Show(tr("Reading the background picture failed!"), event.errorCode);
        return;
    }
    for (size_t i = 0; i < m_vecScreens.size(); ++i) {
        if (m_vecScreens[i].compositeId != event.compositeId)
            continue;
        const QString file = QString::fromLocal8Bit(event.fileName.c_str());
        const int row = static_cast<int>(i);
        // A name that is not in the list leaves the row as it is, so the panel does not show a
        // picture the operator could not choose.
        if (!m_imageNames.contains(file) || row >= m_pTable->rowCount())
            return;
        // Setting the text emits cellChanged; without the flag the value just read would be
        // written straight back to the decoder.
        m_bBuilding = true;
        if (QTableWidgetItem* pImage = m_pTable->item(row, kBgImage))
            pImage->setText(file);
        if (NxSwitchButton* pSwitch = EnableSwitch(row))
            pSwitch->setToggle(event.enable, false);
        m_bBuilding = false;
        return;
    }
}

// Success needs no step, since the row already shows what was sent.
void ImageManageWidget::sltSetTvWallBG(ITVWall::SetTvWallBGEvent event)
{
    if (event.success)
        return;
    FailureNotice::Show(tr("Set TV wall background image failed!"), event.errorCode);
    // The rows show what was asked for: read what the decoder holds (a device
    // that is not available has nothing to read).
    if (event.deviceId == m_lDevId && event.errorCode != 0) {
        RebuildBackgroundRows();
        AskBackgrounds();
    }
}

// The table has no edit triggers of its own, so this click is what opens the list, and only in the
// picture column.
void ImageManageWidget::sltTableWidgetCellClicked(int row, int column)
{
    if (QTableWidgetItem* pItem = m_pTable->item(row, column))
        if (column == kBgImage)
            m_pTable->editItem(pItem);
}

// Runs when the operator has chosen a picture. It sends the picture together with the switch's
// present state, as the decoder takes both in one call.
void ImageManageWidget::sltTableWidgetCellChanged(int row, int column)
{
    if (m_bBuilding || column != kBgImage || row < 0 || row >= static_cast<int>(m_vecScreens.size()))
        return;
    QTableWidgetItem* pImage = m_pTable->item(row, column);
    NxSwitchButton* pSwitch = EnableSwitch(row);
    if (!pImage || !pSwitch)
        return;
    // The converted text is a temporary that lives until the end of this statement, so its pointer
    // is valid during the call.
    if (Panolink::ITVWall* pTvWall = TvWall())
        pTvWall->setTvWallBG(m_lDevId, m_vecScreens[row].compositeId.c_str(), pImage->text().toLocal8Bit().constData(),
                             pSwitch->isToggled());
}

// Sends the switch's new state with the row's present picture. Unlike the cell slot, it does not
// look at m_bBuilding.
void ImageManageWidget::sltEnableBtnToggled(bool on)
{
    const QVariant row = sender() ? sender()->property("TableRow") : QVariant();
    if (!row.isValid() || row.toInt() < 0 || row.toInt() >= static_cast<int>(m_vecScreens.size()))
        return;
    QTableWidgetItem* pImage = m_pTable->item(row.toInt(), kBgImage);
    const QByteArray file = pImage ? pImage->text().toLocal8Bit() : QByteArray();
    // Only switching on needs a picture; switching off is sent even when the name is empty.
    if (on && file.isEmpty()) {
        // The decoder would only refuse an empty name; say what is missing instead.
        NotifyManager::addNotify(tr("Choose a picture for this block first: a background cannot be switched on "
                                    "without one."),
                                 1);
        // Nothing was sent, so the switch is put back to off to agree with the decoder.
        if (NxSwitchButton* pSwitch = EnableSwitch(row.toInt()))
            pSwitch->setToggle(false, false);
        return;
    }
    if (Panolink::ITVWall* pTvWall = TvWall())
        pTvWall->setTvWallBG(m_lDevId, m_vecScreens[row.toInt()].compositeId.c_str(), file.constData(), on);
}

void ImageManageWidget::on_tableWidget_cellEntered(int row, int)
{
    m_pHover->Entered(row);
}

void ImageManageWidget::on_tableWidget_2_cellEntered(int row, int)
{
    m_pImageHover->Entered(row);
}

bool ImageManageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pLabelTip) {
        if (event->type() == QEvent::Enter) {
            // The tip starts 148 left of the label's middle, in step with the triangle offset of
            // 140 set in the constructor: change them together. Vertically it ends 5 below the
            // label's top edge.
            const QPoint anchor(m_pLabelTip->x() + m_pLabelTip->width() / 2 - 148,
                                m_pLabelTip->y() - m_pTip->height() + 5);
            // The anchor is in the tool bar's coordinates, the label being its child, and the tip
            // is placed in screen coordinates.
            m_pTip->move(m_pWidget3->mapToGlobal(anchor));
            m_pTip->show();
        } else if (event->type() == QEvent::Leave) {
            m_pTip->hide();
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Escape alone hides the panel, while combinations with a modifier go to the base class. Unlike
// Release this keeps m_lDevId, so answers still update the hidden tables.
void ImageManageWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}
