#include "QScreenSwitchWidget.h"

#include "QScreenInfoWidget.h"
#include "QScreenTimerWidget.h"
#include "page/QTvWallWidget.h"

#include <formkit/base/NxKitTime.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <formkit/inputs/NxCheckBox.h>
#include <formkit/inputs/NxSwitchButton.h>
#include <formkit/menus/NxComboBox.h>
#include <foundation/Log.h>
#include <services/tvwall/ITVWall.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

using NXGUI::NxSwitchButton;

namespace {

enum Column {
    kNumber,
    kName,
    kOperation
};

QTableWidgetItem* MakeItem(const QString& text)
{
    auto* pItem = new QTableWidgetItem(text);
    pItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pItem;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* pButton = new QPushButton(parent);
    pButton->setObjectName(name);
    pButton->setGeometry(geometry);
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}

} // namespace

QScreenSwitchWidget::QScreenSwitchWidget(Panolink::SDKTvWallSvr* pTvWallSvr, QWidget* parent,
                                         Foundation::TaskPool* pPool)
    : QFrame(parent), m_pTvWallSvr(pTvWallSvr), m_pPool(pPool)
{
    setObjectName("QScreenSwitchWidget");
    setWindowTitle("QScreenSwitch");
    setWindowFlags(Qt::Popup);
    resize(360, 252);
    m_pLabelWall = new QLabel(tr("Walls:"), this);
    m_pLabelWall->setObjectName("labelWall");
    m_pLabelWall->setGeometry(24, 10, 41, 21);
    m_pCbWalls = new NXGUI::NxComboBox(this);
    m_pCbWalls->setObjectName("cbWalls");
    m_pCbWalls->setGeometry(70, 8, 160, 26);
    m_pCbxAll = new NXGUI::NxCheckBox(tr("All"), this);
    m_pCbxAll->setObjectName("cbxAll");
    m_pCbxAll->setGeometry(240, 10, 16, 21);
    m_pCbxAll->hide();
    m_pBtnOn = MakeButton(this, "btnOn", QRect(276, 11, 25, 19));
    m_pBtnOn->setToolTip(tr("Power on"));
    m_pBtnOff = MakeButton(this, "btnOff", QRect(301, 11, 24, 19));
    m_pBtnOff->setToolTip(tr("Power off"));
    m_pBtnTime = MakeButton(this, "btnTime", QRect(334, 13, 16, 16));
    m_pBtnTime->setToolTip(tr("TimerSwitch"));
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName("tableWidget");
    m_pTable->setGeometry(0, 40, 361, 211);

    // The column's head names the column; the colon belongs to the label beside the drop-down.
    WallSettings::SetUpTable(m_pTable, {QObject::tr("No."), tr("Walls:", "column header"), tr("Operation")});
    m_pTable->horizontalHeader()->setSectionResizeMode(kOperation, QHeaderView::Fixed);
    if (QTableWidgetItem* pHeader = m_pTable->horizontalHeaderItem(kNumber))
        pHeader->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pTable->setColumnWidth(kNumber, 80);
    m_pTable->setColumnWidth(kName, 220);
    m_pTable->setColumnWidth(kOperation, 40);
    m_pHeaderCheck = new NXGUI::NxCheckBox(m_pTable);
    m_pHeaderCheck->setObjectName("cbxCheckAll");
    m_pHeaderCheck->setTristate(true);
    m_pHeaderCheck->setFixedSize(16, 16); // the size of every check box's picture

    m_colours = Panoview::RowColorsOfSkin();
    Panoview::ApplyRowColors(m_pTable, m_colours);
    m_pHover = new WallSettings::TableRowHover(m_pTable, kOperation, m_colours);

    // The wait for the decoder's power answers, over the table's lower part.
    m_pBusy = new NXGUI::NxBusySpinner(this);
    m_pBusy->setObjectName("busyPower");
    m_pBusy->move((width() - NXGUI::NxBusySpinner::kSize) / 2, 168);
    m_pBusy->hide();
    m_pPowerState = new QLabel(this);
    m_pPowerState->setObjectName("labelPowerState");
    m_pPowerState->setGeometry(8, 220, 344, 26);
    m_pPowerState->setAlignment(Qt::AlignCenter);
    m_pPowerState->setWordWrap(true);
    m_pPowerState->hide();
    m_pReads = new WallSettings::PowerReads(
        [this](const WallSettings::PowerAnswer& answer) { takePower(answer); }, this);
    m_pPowerWait = new QTimer(this);
    m_pPowerWait->setSingleShot(true);
    connect(m_pPowerWait, &QTimer::timeout, this, &QScreenSwitchWidget::powerWaitTimedOut);

    connect(m_pBtnOn, &QPushButton::clicked, this, &QScreenSwitchWidget::slotOpenScreen);
    connect(m_pBtnOff, &QPushButton::clicked, this, &QScreenSwitchWidget::slotCloseScreen);
    connect(m_pCbWalls, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QScreenSwitchWidget::slotCurrentIndex);
    connect(m_pBtnTime, &QPushButton::clicked, this, &QScreenSwitchWidget::slotOpenScreenTimer);
    connect(m_pTable, &QTableWidget::cellClicked, this, &QScreenSwitchWidget::slotCellClicked);
    connect(m_pHeaderCheck, &QCheckBox::clicked, this, &QScreenSwitchWidget::sltCheckAllClicked);
    connect(m_pTable, &QTableWidget::cellEntered, this, &QScreenSwitchWidget::on_tableWidget_cellEntered);
}

QScreenSwitchWidget::~QScreenSwitchWidget()
{
    DeleteTiles();
    DeleteSwitches();
}

NxSwitchButton* QScreenSwitchWidget::RowSwitch(int row) const
{
    return row >= 0 && row < static_cast<int>(m_vecSwitches.size()) ? m_vecSwitches[row] : nullptr;
}

void QScreenSwitchWidget::DeleteTiles()
{
    for (QScreenInfoWidget* pTile : m_vecTiles)
        delete pTile;
    m_vecTiles.clear();
}

void QScreenSwitchWidget::DeleteSwitches()
{
    // The switches live in the table's cells; the cells go with the rows.
    m_vecSwitches.clear();
}

void QScreenSwitchWidget::init(long deviceId, std::vector<Panolink::TVWallScreen_t> screens, int tvWallId,
                               int deviceClass)
{
    m_lDeviceId = deviceId;
    m_vecScreens = std::move(screens);
    m_iTvWallId = tvWallId;
    m_pBtnTime->setVisible(deviceClass != 11 && deviceClass != 12);
    DeleteTiles();
    DeleteSwitches();
    reloadScreens();
}

QString QScreenSwitchWidget::PowerUnknownText()
{
    return tr("The decoder did not tell the power of every screen: those it did not tell show off.");
}

void QScreenSwitchWidget::reloadScreens()
{
    // Answers for the rows about to go count for nothing.
    m_pReads->Drop();
    m_pPowerWait->stop();
    m_iPowerToCome = 0;
    m_pBusy->stop();
    m_pBusy->hide();
    m_pPowerState->hide();
    m_pCbWalls->clear();
    m_vecCheckedRows.clear();
    for (int row = m_pTable->rowCount() - 1; row >= 0; --row)
        m_pTable->removeRow(row);
    m_vecSwitches.clear();
    m_pHover->Reset();
    m_pHeaderCheck->setCheckState(Qt::Unchecked);
    m_pHeaderCheck->move(WallSettings::RowCheckLeft(m_pTable), 13);
    m_pCbWalls->insertItem(0, tr("All"), -1);
    for (size_t i = 0; i < m_vecScreens.size(); ++i) {
        const int index = static_cast<int>(i);
        m_pCbWalls->insertItem(index + 1, QString::fromLocal8Bit(m_vecScreens[i].name.c_str()), index);
        addScreenRow(index, m_vecScreens[i]);
    }
    // Each switch starts as the decoder holds its block, so a flip sends the
    // opposite; a device that cannot tell (a platform, a refusal, silence)
    // leaves it off.
    m_vecPowerSettled.assign(m_vecScreens.size(), false);
    Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr);
    if (!pTvWall || m_vecScreens.empty()) {
        for (size_t block = 0; block < m_vecScreens.size(); ++block)
            settlePower(static_cast<int>(block));
        return;
    }
    std::vector<std::string> compositeIds;
    for (const Panolink::TVWallScreen_t& screen : m_vecScreens)
        compositeIds.push_back(screen.compositeId);
    m_iPowerToCome = static_cast<int>(m_vecScreens.size());
    m_pPowerState->setText(tr("Reading the screens' power..."));
    m_pPowerState->show();
    m_pPowerState->raise();
    m_pBusy->show();
    m_pBusy->raise();
    m_pBusy->start();
    m_pPowerWait->start(NXGUI::KitScaledMs(kPowerWaitMs));
    m_pReads->Start(m_pPool, pTvWall, m_lDeviceId, m_iTvWallId, std::move(compositeIds));
}

void QScreenSwitchWidget::takePower(const WallSettings::PowerAnswer& answer)
{
    if (answer.block < 0 || answer.block >= static_cast<int>(m_vecPowerSettled.size()))
        return;
    --m_iPowerToCome;
    // A switch sent since the read began holds the newer state.
    if (!m_vecPowerSettled[answer.block]) {
        NxSwitchButton* pSwitch = RowSwitch(answer.block);
        if (pSwitch && answer.on)
            pSwitch->setToggle(true, false);
        settlePower(answer.block);
    }
    if (!answer.read)
        m_pPowerState->setText(PowerUnknownText());
    if (m_iPowerToCome <= 0)
        endPowerWait(m_pPowerState->text() == PowerUnknownText());
}

void QScreenSwitchWidget::settlePower(int block)
{
    m_vecPowerSettled[block] = true;
    if (NxSwitchButton* pSwitch = RowSwitch(block))
        pSwitch->setEnabled(true);
}

void QScreenSwitchWidget::endPowerWait(bool unknown)
{
    m_pPowerWait->stop();
    m_iPowerToCome = 0;
    m_pBusy->stop();
    m_pBusy->hide();
    if (unknown) {
        m_pPowerState->setText(PowerUnknownText());
        m_pPowerState->show();
    } else {
        m_pPowerState->hide();
    }
}

void QScreenSwitchWidget::powerWaitTimedOut()
{
    // The answers still to come are given up on; their blocks show off.
    m_pReads->Drop();
    for (size_t block = 0; block < m_vecPowerSettled.size(); ++block)
        if (!m_vecPowerSettled[block])
            settlePower(static_cast<int>(block));
    endPowerWait(true);
    Foundation::Log(Foundation::LogLevel::Warning, "screen power of wall %d of device %ld not read in time",
                    m_iTvWallId, m_lDeviceId);
}

void QScreenSwitchWidget::addScreenRow(int index, const Panolink::TVWallScreen_t& screen)
{
    m_pTable->insertRow(index);
    QTableWidgetItem* pNumber = MakeItem(QString::number(index + 1));
    pNumber->setFlags(pNumber->flags() | Qt::ItemIsUserCheckable);
    pNumber->setCheckState(Qt::Unchecked);
    m_pTable->setItem(index, kNumber, pNumber);
    m_pTable->setItem(index, kName, MakeItem(QString::fromLocal8Bit(screen.name.c_str())));
    m_pTable->setItem(index, kOperation, MakeItem(QString()));
    auto* pCell = new QWidget();
    auto* pLayout = new QHBoxLayout(pCell);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pSwitch = new NxSwitchButton(pCell);
    pSwitch->setObjectName("btnPower");
    pSwitch->setFixedSize(30, 15);
    pSwitch->setProperty("TableRow", index);
    pSwitch->setEnabled(false); // until its block's power is known
    pLayout->addWidget(pSwitch);
    connect(pSwitch, &NxSwitchButton::toggled, this, &QScreenSwitchWidget::slotToggled);
    m_pTable->setCellWidget(index, kOperation, pCell);
    m_pHover->Watch(pCell);
    m_vecSwitches.push_back(pSwitch);
}

void QScreenSwitchWidget::slotCurrentIndex(int index)
{
    DeleteTiles();
    if (index < 0)
        return;
    if (index == 0) {
        m_pTable->show();
        return;
    }
    const int block = index - 1;
    if (block >= static_cast<int>(m_vecScreens.size()))
        return;
    const Panolink::TVWallRect_t& grid = m_vecScreens[block].rect;
    const int columns = grid.right - grid.left + 1;
    const int rows = grid.bottom - grid.top + 1;
    m_pTable->hide();
    // A block without cells on the grid has no unit screens to offer.
    if (columns <= 0 || rows <= 0)
        return;
    const int cellWidth = (m_pTable->width() - 10) / columns;
    const int cellHeight = (m_pTable->height() - 10) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto* pTile = new QScreenInfoWidget(r + 1, c + 1, m_pCbxAll->checkState() == Qt::Checked, this);
            pTile->setGeometry(m_pTable->x() + c * cellWidth + 5, m_pTable->y() + r * cellHeight + 5, cellWidth,
                               cellHeight);
            pTile->show();
            m_vecTiles.push_back(pTile);
            connect(pTile, &QScreenInfoWidget::signSelectWidget, this, &QScreenSwitchWidget::slotCheckAll);
            connect(m_pCbxAll, &QCheckBox::stateChanged, pTile, &QScreenInfoWidget::slotSelectWidget);
        }
}

void QScreenSwitchWidget::slotCheckAll()
{
    const bool all = !m_vecTiles.empty() && std::all_of(m_vecTiles.begin(), m_vecTiles.end(),
                                                        [](const QScreenInfoWidget* t) { return t->isSelected(); });
    m_pCbxAll->setCheckState(all ? Qt::Checked : Qt::Unchecked);
}

bool QScreenSwitchWidget::PowerCall(int block, int unit, bool open)
{
    Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr);
    if (!pTvWall || block < 0 || block >= static_cast<int>(m_vecScreens.size()))
        return false;
    const std::string& compositeId = m_vecScreens[block].compositeId;
    const bool ok = pTvWall->setScreenPower(m_lDeviceId, compositeId.c_str(), m_iTvWallId, unit, open) == 0;
    if (ok) {
        Foundation::Console("open[%d],%s,屏块内单元序号%d成功\n", open ? 1 : 0, compositeId.c_str(), unit);
    } else {
        Foundation::Log(Foundation::LogLevel::Warning, "open[%d],%s,屏块内单元序号%d失败", open ? 1 : 0,
                        compositeId.c_str(), unit);
    }
    return ok;
}

void QScreenSwitchWidget::switchScreen(bool open)
{
    const int index = m_pCbWalls->currentIndex();
    if (index == 0) {
        for (int row : m_vecCheckedRows) {
            if (!PowerCall(row, -1, open))
                continue;
            if (row < static_cast<int>(m_vecPowerSettled.size()) && !m_vecPowerSettled[row])
                settlePower(row);
            NxSwitchButton* pSwitch = RowSwitch(row);
            if (pSwitch && pSwitch->isToggled() != open)
                pSwitch->setToggle(open, true);
        }
        return;
    }
    if (index < 0 || m_vecTiles.empty())
        return;
    if (m_pCbxAll->checkState() == Qt::Checked) {
        PowerCall(index - 1, -1, open);
        return;
    }
    for (size_t unit = 0; unit < m_vecTiles.size(); ++unit)
        if (m_vecTiles[unit]->isSelected())
            PowerCall(index - 1, static_cast<int>(unit), open);
}

void QScreenSwitchWidget::slotOpenScreen()
{
    switchScreen(true);
}

void QScreenSwitchWidget::slotCloseScreen()
{
    switchScreen(false);
}

void QScreenSwitchWidget::slotToggled(bool checked)
{
    auto* pSwitch = qobject_cast<NxSwitchButton*>(sender());
    if (!pSwitch)
        return;
    // A refused call leaves the screens as they were: so does the switch.
    if (!PowerCall(pSwitch->property("TableRow").toInt(), -1, checked))
        pSwitch->setToggle(!checked, false);
}

void QScreenSwitchWidget::slotCellClicked(int row, int column)
{
    (void)column;
    if (!m_pTable->cellWidget(row, kOperation))
        return;
    QTableWidgetItem* pNumber = m_pTable->item(row, kNumber);
    if (!pNumber)
        return;
    auto it = std::find(m_vecCheckedRows.begin(), m_vecCheckedRows.end(), row);
    if (pNumber->checkState() == Qt::Checked) {
        if (it == m_vecCheckedRows.end())
            m_vecCheckedRows.push_back(row);
    } else if (it != m_vecCheckedRows.end()) {
        m_vecCheckedRows.erase(it);
    }
    updateHeaderCheckState();
}

void QScreenSwitchWidget::updateHeaderCheckState()
{
    bool anyUnchecked = false;
    bool anyChecked = false;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        QTableWidgetItem* pNumber = m_pTable->item(row, kNumber);
        const bool checked = pNumber && pNumber->checkState() == Qt::Checked;
        anyChecked = anyChecked || checked;
        anyUnchecked = anyUnchecked || !checked;
    }
    m_pHeaderCheck->setCheckState(!anyUnchecked ? Qt::Checked : anyChecked ? Qt::PartiallyChecked : Qt::Unchecked);
}

void QScreenSwitchWidget::sltCheckAllClicked()
{
    if (m_pHeaderCheck->checkState() == Qt::PartiallyChecked)
        m_pHeaderCheck->setCheckState(Qt::Checked);
    const Qt::CheckState state = m_pHeaderCheck->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        if (QTableWidgetItem* pNumber = m_pTable->item(row, kNumber))
            pNumber->setCheckState(state);
        slotCellClicked(row, 0);
    }
}

void QScreenSwitchWidget::slotOpenScreenTimer()
{
    if (QTvWallWidget* pPage = QTvWallWidget::GetInstance())
        pPage->ResetToolButtons();
    QScreenTimerWidget dialog(m_lDeviceId, m_pTvWallSvr, m_vecScreens, m_iTvWallId, parentWidget(), m_pPool);
    dialog.exec();
}

void QScreenSwitchWidget::on_tableWidget_cellEntered(int row, int column)
{
    (void)column;
    m_pHover->Entered(row);
}
