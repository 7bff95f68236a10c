/*
 * Lists the blocks of a wall with a power switch each, or the unit screens of one block as tiles,
 * and turns their power on and off. Reads and switches are handed to helper objects whose answers
 * come back through callbacks, each wait guarded by a timer. Every switch goes through
 * sendSwitches, which opens a round; the round ends with its last answer or with the timeout,
 * which asks for the power again. Round numbers tell current answers from outdated ones, with 0
 * for no round. Vectors indexed by block run parallel to the table's rows, so reloadScreens
 * rebuilds them together.
 */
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
    // Stays hidden here, yet its state counts: it decides whether new tiles start selected and
    // whether a block is switched as a whole.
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
    // The third state shows that only some rows are checked. A click can reach it too, and
    // sltCheckAllClicked then turns it into checked.
    m_pHeaderCheck->setTristate(true);
    m_pHeaderCheck->setFixedSize(16, 16); // the size of every check box's picture

    m_colours = Panoview::RowColorsOfSkin();
    Panoview::ApplyRowColors(m_pTable, m_colours);
    m_pHover = new WallSettings::TableRowHover(m_pTable, kOperation, m_colours);

    // The wait for the decoder's power answers, over the table's lower part.
    m_pBusy = new NXGUI::NxBusySpinner(this);
    m_pBusy->setObjectName("busyPower");
    m_pBusy->move((width() - NXGUI::NxBusySpinner::kSize) / 2, 162);
    m_pBusy->hide();
    m_pPowerState = new QLabel(this);
    m_pPowerState->setObjectName("labelPowerState");
    m_pPowerState->setGeometry(8, 208, 344, 40); // two lines
    m_pPowerState->setAlignment(Qt::AlignCenter);
    m_pPowerState->setWordWrap(true);
    m_pPowerState->hide();
    m_pReads = new WallSettings::PowerReads(
        [this](const WallSettings::PowerAnswer& answer) { takePower(answer); }, this);
    // One limit for all the answers of a reading together, unlike the switch timer below, which is
    // started anew for each call of a round.
    m_pPowerWait = new QTimer(this);
    m_pPowerWait->setSingleShot(true);
    connect(m_pPowerWait, &QTimer::timeout, this, &QScreenSwitchWidget::powerWaitTimedOut);
    // Switch calls and the readings after a timeout share this one sender, so a reading keeps its
    // place behind the switch it follows. The read flag of the call tells whose end has come.
    m_pSwitches = new WallSettings::PowerSwitches(
        [this](const WallSettings::PowerCallEnd& end) {
            if (end.call.read)
                takeReadAgain(end);
            else
                takeSwitchEnd(end);
        },
        this);
    m_pSwitchWait = new QTimer(this);
    m_pSwitchWait->setSingleShot(true);
    connect(m_pSwitchWait, &QTimer::timeout, this, &QScreenSwitchWidget::switchWaitTimedOut);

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

// Gives null for a row outside the list, -1 included, so callers can pass m_iFlippedRow without
// asking first whether a switch was flipped.
NxSwitchButton* QScreenSwitchWidget::RowSwitch(int row) const
{
    return row >= 0 && row < static_cast<int>(m_vecSwitches.size()) ? m_vecSwitches[row] : nullptr;
}

// Deleting a tile also ends its connections to the "All" check box, so a later change of that box
// reaches only the tiles of the block shown.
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

// Takes over another wall. The identifiers must be set before reloadScreens, which already asks
// for the power with them.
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

// This text also serves as a mark: other methods compare m_strPowerNote with it to learn whether a
// reading failed. Set and compare it through this function only, or the comparison no longer
// matches. The same goes for SwitchGivenUpText.
QString QScreenSwitchWidget::PowerUnknownText()
{
    return tr("The decoder did not tell the power of every screen: those it did not tell show off.");
}

QString QScreenSwitchWidget::SwitchingText()
{
    return tr("Switching the screens' power...");
}

QString QScreenSwitchWidget::SwitchGivenUpText()
{
    return tr("The decoder did not answer the switch in time: whether the screens switched is not known. "
              "Their power is read again.");
}

QString QScreenSwitchWidget::SwitchFailedText(const QStringList& blocks)
{
    return tr("Not switched: %1. The decoder refused or did not answer.").arg(blocks.join(tr(", ")));
}

// Brings the panel back to its starting state and fills it from m_vecScreens. The old rounds are
// dropped first, because their block numbers would otherwise be applied to the new rows.
void QScreenSwitchWidget::reloadScreens()
{
    // Answers for the rows about to go count for nothing. A switch still
    // under way keeps its place in the order; its end is not taken.
    m_pReads->Drop();
    m_pPowerWait->stop();
    m_iPowerToCome = 0;
    m_pSwitches->Drop();
    m_pSwitchWait->stop();
    m_uSwitchRound = 0;
    m_vecRoundCalls.clear();
    m_iFlippedRow = -1;
    m_lstFailedBlocks.clear();
    m_uReadAgainRound = 0;
    m_vecReadAgainBlocks.clear();
    m_strPowerNote.clear();
    // Clearing the list changes its current index, which runs slotCurrentIndex with -1 and removes
    // the tiles. The first entry inserted below becomes current again and brings back the table.
    m_pCbWalls->clear();
    m_vecCheckedRows.clear();
    // From the last row up, so that removing one does not shift the numbers of those still to go.
    for (int row = m_pTable->rowCount() - 1; row >= 0; --row)
        m_pTable->removeRow(row);
    m_vecSwitches.clear();
    m_pHover->Reset();
    m_pHeaderCheck->setCheckState(Qt::Unchecked);
    m_pHeaderCheck->move(WallSettings::RowCheckLeft(m_pTable), 13);
    // "All" takes entry 0, so block i stands at entry i + 1; slotCurrentIndex and switchScreen
    // subtract the 1 again.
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
    m_vecLastSwitchRound.assign(m_vecScreens.size(), 0);
    Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr);
    if (!pTvWall || m_vecScreens.empty()) {
        // With nobody to ask, each block counts as settled at once; otherwise its switch would
        // stay disabled for good.
        for (size_t block = 0; block < m_vecScreens.size(); ++block)
            settlePower(static_cast<int>(block));
        refreshPowerLook();
        return;
    }
    std::vector<std::string> compositeIds;
    for (const Panolink::TVWallScreen_t& screen : m_vecScreens)
        compositeIds.push_back(screen.compositeId);
    // The count and the timer are set before the reading starts, so that even an answer handed
    // over during Start would be counted properly.
    m_iPowerToCome = static_cast<int>(m_vecScreens.size());
    refreshPowerLook();
    m_pPowerWait->start(NXGUI::KitScaledMs(kPowerWaitMs));
    m_pReads->Start(m_pPool, pTvWall, m_lDeviceId, m_iTvWallId, std::move(compositeIds));
}

// Derives the whole look from the state: buttons, row switches, spinner and message. Call it after
// changing a round, the count of answers to come or the note. A switch under way outranks a
// reading, and both outrank the note, which shows only when neither is going on.
void QScreenSwitchWidget::refreshPowerLook()
{
    const bool switching = IsSwitching();
    const bool reading = m_iPowerToCome > 0;
    // Nothing more is switched while a switch waits: the next would wait behind it.
    m_pBtnOn->setEnabled(!switching);
    m_pBtnOff->setEnabled(!switching);
    // A row's switch can be used only when its power is settled and no switch is under way. While
    // blocks are still being read, those already answered can be flipped.
    for (size_t row = 0; row < m_vecSwitches.size(); ++row)
        m_vecSwitches[row]->setEnabled(!switching && row < m_vecPowerSettled.size() && m_vecPowerSettled[row]);
    if (switching || reading) {
        m_pBusy->show();
        m_pBusy->raise();
        // Called again during a wait, this must not start a spinner that is already running.
        if (!m_pBusy->isSpinning())
            m_pBusy->start();
    } else {
        m_pBusy->stop();
        m_pBusy->hide();
    }
    const QString text = switching ? SwitchingText() : reading ? tr("Reading the screens' power...") : m_strPowerNote;
    m_pPowerState->setText(text);
    m_pPowerState->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        m_pPowerState->raise();
}

void QScreenSwitchWidget::setPowerNote(const QString& note)
{
    m_strPowerNote = note;
    refreshPowerLook();
}

// Takes one block's answer to the first reading. Each answer lowers the count, even one whose
// value is not used. With three blocks, of which block 1 was switched meanwhile, its late answer
// leaves the switch alone but still brings the count from 3 to 2; without that the wait would run
// into its timeout.
void QScreenSwitchWidget::takePower(const WallSettings::PowerAnswer& answer)
{
    if (answer.block < 0 || answer.block >= static_cast<int>(m_vecPowerSettled.size()))
        return;
    --m_iPowerToCome;
    // A switch sent since the read began holds the newer state.
    if (!m_vecPowerSettled[answer.block]) {
        NxSwitchButton* pSwitch = RowSwitch(answer.block);
        // Only "on" needs a change, as the row was built with its switch off.
        if (pSwitch && answer.on)
            pSwitch->setToggle(true, false);
        settlePower(answer.block);
    }
    if (!answer.read)
        m_strPowerNote = PowerUnknownText();
    if (m_iPowerToCome <= 0)
        endPowerWait(m_strPowerNote == PowerUnknownText());
}

// Marks the block's power as decided, after which a late answer of the first reading no longer
// moves its switch. The block must be a valid index; it is not checked here.
void QScreenSwitchWidget::settlePower(int block)
{
    m_vecPowerSettled[block] = true;
    if (NxSwitchButton* pSwitch = RowSwitch(block))
        pSwitch->setEnabled(!IsSwitching());
}

// The common end of a reading, whether the last answer came or the time ran out. The count goes to
// 0 before the look is refreshed, or the spinner would keep turning.
void QScreenSwitchWidget::endPowerWait(bool unknown)
{
    m_pPowerWait->stop();
    m_iPowerToCome = 0;
    if (unknown)
        m_strPowerNote = PowerUnknownText();
    refreshPowerLook();
}

void QScreenSwitchWidget::powerWaitTimedOut()
{
    // The answers still to come are given up on; their blocks show off.
    m_pReads->Drop();
    // Settling makes these switches usable although their power is unknown. They show off, so a
    // flip asks for on.
    for (size_t block = 0; block < m_vecPowerSettled.size(); ++block)
        if (!m_vecPowerSettled[block])
            settlePower(static_cast<int>(block));
    endPowerWait(true);
    Foundation::Log(Foundation::LogLevel::Warning, "screen power of wall %d of device %ld not read in time",
                    m_iTvWallId, m_lDeviceId);
}

// Rows must be added in order from 0: the switch is appended to m_vecSwitches and later found
// there by its row number. The row is also kept as a property of the switch, which slotToggled
// reads to learn which block was flipped.
void QScreenSwitchWidget::addScreenRow(int index, const Panolink::TVWallScreen_t& screen)
{
    m_pTable->insertRow(index);
    QTableWidgetItem* pNumber = MakeItem(QString::number(index + 1));
    pNumber->setFlags(pNumber->flags() | Qt::ItemIsUserCheckable);
    pNumber->setCheckState(Qt::Unchecked);
    // Right-aligned like its column head: the check box stands at the left.
    pNumber->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pTable->setItem(index, kNumber, pNumber);
    m_pTable->setItem(index, kName, MakeItem(QString::fromLocal8Bit(screen.name.c_str())));
    m_pTable->setItem(index, kOperation, MakeItem(QString()));
    // Made without a parent, because setCellWidget hands it to the table, which deletes it with
    // its row.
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

// Shows the table for entry 0 and the tiles of one block for any other. The old tiles go first in
// every case, also for -1, which comes when the list is cleared.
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
    // Both edges belong to the block: left 2 and right 3 make 2 columns.
    const int columns = grid.right - grid.left + 1;
    const int rows = grid.bottom - grid.top + 1;
    m_pTable->hide();
    // A block without cells on the grid has no unit screens to offer.
    if (columns <= 0 || rows <= 0)
        return;
    // A margin of 5 pixels stays on each side. With 2 columns on the 361-pixel table a tile is
    // (361 - 10) / 2 = 175 wide, and the second starts at 175 + 5 = 180. The remainder of the
    // division stays free at the right.
    const int cellWidth = (m_pTable->width() - 10) / columns;
    const int cellHeight = (m_pTable->height() - 10) / rows;
    // Row by row, and the order matters: switchScreen sends a tile's position in m_vecTiles as its
    // unit number. In a block of 2 x 2, tile "2-1" is unit 2.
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
    // An empty list must be ruled out first, since all_of is true for it.
    const bool all = !m_vecTiles.empty() && std::all_of(m_vecTiles.begin(), m_vecTiles.end(),
                                                        [](const QScreenInfoWidget* t) { return t->isSelected(); });
    m_pCbxAll->setCheckState(all ? Qt::Checked : Qt::Unchecked);
}

// Describes one call for a block: unit -1 means the whole block, 0 and up one of its tiles. The
// block must be a valid index into m_vecScreens.
WallSettings::PowerCall QScreenSwitchWidget::SwitchCall(int block, int unit, bool open) const
{
    WallSettings::PowerCall call;
    call.block = block;
    call.compositeId = m_vecScreens[block].compositeId;
    call.unit = unit;
    call.on = open;
    return call;
}

// Collects what On or Off applies to: the checked rows while the table is shown, else the selected
// tiles of the current block. With nothing chosen the list stays empty and sendSwitches does
// nothing.
void QScreenSwitchWidget::switchScreen(bool open)
{
    if (IsSwitching())
        return;
    const int index = m_pCbWalls->currentIndex();
    const int blocks = static_cast<int>(m_vecScreens.size());
    std::vector<WallSettings::PowerCall> calls;
    if (index == 0) {
        for (int row : m_vecCheckedRows)
            if (row >= 0 && row < blocks)
                calls.push_back(SwitchCall(row, -1, open));
    } else if (index > 0 && index - 1 < blocks && !m_vecTiles.empty()) {
        // With "All" checked, one call for the whole block replaces one per tile. Only such a call
        // also updates the block's switch in the table.
        if (m_pCbxAll->checkState() == Qt::Checked) {
            calls.push_back(SwitchCall(index - 1, -1, open));
        } else {
            for (size_t unit = 0; unit < m_vecTiles.size(); ++unit)
                if (m_vecTiles[unit]->isSelected())
                    calls.push_back(SwitchCall(index - 1, static_cast<int>(unit), open));
        }
    }
    // -1: the buttons flip no switch beforehand, so none has to go back on failure. The switches
    // follow as the calls succeed.
    sendSwitches(std::move(calls), -1);
}

// Opens a round. flippedRow names the switch the operator has already moved, or is -1. No second
// round may be opened while one is under way; both callers check that.
void QScreenSwitchWidget::sendSwitches(std::vector<WallSettings::PowerCall> calls, int flippedRow)
{
    if (calls.empty())
        return;
    Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr);
    if (!pTvWall) {
        // Nothing can be sent: a flipped switch goes back.
        if (NxSwitchButton* pSwitch = RowSwitch(flippedRow))
            pSwitch->setToggle(!calls.front().on, false);
        return;
    }
    // Kept as a copy, because the calls are moved away below and the timeout still needs their
    // blocks.
    m_vecRoundCalls = calls;
    m_iFlippedRow = flippedRow;
    m_lstFailedBlocks.clear();
    // The word about unknown power outlives a switch; other notes belong to an earlier round and
    // go.
    if (m_strPowerNote != PowerUnknownText())
        m_strPowerNote.clear();
    m_uSwitchRound = m_pSwitches->Send(m_pPool, pTvWall, m_lDeviceId, m_iTvWallId, std::move(calls));
    // Remembers the newest round that touched each block, so that takeReadAgain can tell a reading
    // older than the switch.
    for (const WallSettings::PowerCall& call : m_vecRoundCalls)
        m_vecLastSwitchRound[call.block] = m_uSwitchRound;
    m_pSwitchWait->start(NXGUI::KitScaledMs(kSwitchWaitMs));
    refreshPowerLook();
}

// Takes the end of one call of the round. A call for a single unit says nothing about the block as
// a whole, so pSwitch stays null and the row's switch is not touched.
void QScreenSwitchWidget::takeSwitchEnd(const WallSettings::PowerCallEnd& end)
{
    // An end of a round given up on, or of a wall no longer shown, counts for nothing.
    if (end.round != m_uSwitchRound)
        return;
    const WallSettings::PowerCall& call = end.call;
    NxSwitchButton* pSwitch = call.unit == -1 ? RowSwitch(call.block) : nullptr;
    if (end.ok) {
        // Settled by the switch itself: an answer of the first reading that comes later must not
        // overwrite it.
        if (pSwitch && !m_vecPowerSettled[call.block])
            m_vecPowerSettled[call.block] = true;
        if (pSwitch && pSwitch->isToggled() != call.on)
            pSwitch->setToggle(call.on, true);
    } else {
        m_lstFailedBlocks << QString::fromLocal8Bit(m_vecScreens[call.block].name.c_str());
        // A refused call leaves the screens as they were: so does the switch flipped for it.
        if (pSwitch && call.block == m_iFlippedRow)
            pSwitch->setToggle(!call.on, false);
    }
    if (end.last)
        endSwitchRound();
    else
        m_pSwitchWait->start(NXGUI::KitScaledMs(kSwitchWaitMs)); // the next call's own time
}

// Closes the round after its last call. The round is cleared before the look is refreshed, so the
// controls come back and the note about failed blocks shows in place of the switching text.
void QScreenSwitchWidget::endSwitchRound()
{
    m_pSwitchWait->stop();
    m_uSwitchRound = 0;
    m_vecRoundCalls.clear();
    m_iFlippedRow = -1;
    if (!m_lstFailedBlocks.isEmpty())
        m_strPowerNote = SwitchFailedText(m_lstFailedBlocks);
    refreshPowerLook();
}

// Gives up the round and asks for the power of its blocks. The steps depend on their order: blocks
// and flipped switch are taken from the round before it is cleared, and the old calls are dropped
// before the readings are sent.
void QScreenSwitchWidget::switchWaitTimedOut()
{
    Foundation::Log(Foundation::LogLevel::Warning, "screen power switch on wall %d of device %ld not answered in time",
                    m_iTvWallId, m_lDeviceId);
    // Whether the blocks still out switched is not known: their switches go
    // back to what they showed, and their power is read again once the call
    // under way has ended.
    std::vector<int> blocks = m_vecReadAgainBlocks;
    for (const WallSettings::PowerCall& call : m_vecRoundCalls)
        if (std::find(blocks.begin(), blocks.end(), call.block) == blocks.end())
            blocks.push_back(call.block);
    if (NxSwitchButton* pSwitch = RowSwitch(m_iFlippedRow))
        pSwitch->setToggle(!m_vecRoundCalls.front().on, false);
    m_pSwitches->Drop();
    m_uSwitchRound = 0;
    m_vecRoundCalls.clear();
    m_iFlippedRow = -1;
    m_strPowerNote = SwitchGivenUpText();
    std::vector<WallSettings::PowerCall> reads;
    for (int block : blocks) {
        // A reading uses the same form as a switch; the read flag set next makes it one, and the
        // false given here is no order to power off.
        WallSettings::PowerCall read = SwitchCall(block, -1, false);
        read.read = true;
        reads.push_back(read);
    }
    m_vecReadAgainBlocks = blocks;
    m_bReadAgainFailed = false;
    // Stays 0 when there is no module to ask; the note about the switch given up on then remains.
    m_uReadAgainRound = 0;
    if (Panolink::ITVWall* pTvWall = WallSettings::TvWallModule(m_pTvWallSvr))
        m_uReadAgainRound = m_pSwitches->Send(m_pPool, pTvWall, m_lDeviceId, m_iTvWallId, std::move(reads));
    // The round is over, so the controls come back while the readings are still on their way. A
    // new switch may overtake them, which takeReadAgain allows for.
    refreshPowerLook();
}

// Takes one block's answer to the reading after a timeout. The block leaves the waiting list
// whether or not it could be read, so a later timeout does not ask for it again on this account.
void QScreenSwitchWidget::takeReadAgain(const WallSettings::PowerCallEnd& end)
{
    if (end.round != m_uReadAgainRound)
        return;
    const int block = end.call.block;
    m_vecReadAgainBlocks.erase(std::remove(m_vecReadAgainBlocks.begin(), m_vecReadAgainBlocks.end(), block),
                               m_vecReadAgainBlocks.end());
    // A switch sent since the read was asked holds the newer state.
    NxSwitchButton* pSwitch = RowSwitch(block);
    // Later rounds must have higher numbers for this to hold. If the reading is round 7 and the
    // block was switched in round 8, 8 < 7 is false and the switch stays as it is; a last switch
    // in round 6 lets the answer through.
    if (end.ok && pSwitch && m_vecLastSwitchRound[block] < end.round && pSwitch->isToggled() != end.on)
        pSwitch->setToggle(end.on, false);
    // One failed block is enough to keep the note, even when the others were read.
    m_bReadAgainFailed = m_bReadAgainFailed || !end.ok;
    if (!end.last)
        return;
    m_uReadAgainRound = 0;
    // Known again: the word about the switch given up on has said its part.
    if (!m_bReadAgainFailed && m_strPowerNote == SwitchGivenUpText())
        setPowerNote(QString());
}

void QScreenSwitchWidget::slotOpenScreen()
{
    switchScreen(true);
}

void QScreenSwitchWidget::slotCloseScreen()
{
    switchScreen(false);
}

// Handles a flip of a row's switch, which has already moved when this runs. If the flip cannot be
// taken, it is put back; otherwise the row goes along to sendSwitches, so that a refusal or a
// timeout can turn it back.
void QScreenSwitchWidget::slotToggled(bool checked)
{
    auto* pSwitch = qobject_cast<NxSwitchButton*>(sender());
    if (!pSwitch)
        return;
    const int row = pSwitch->property("TableRow").toInt();
    if (IsSwitching() || row < 0 || row >= static_cast<int>(m_vecScreens.size())) {
        pSwitch->setToggle(!checked, false);
        return;
    }
    sendSwitches({SwitchCall(row, -1, checked)}, row);
}

// Brings m_vecCheckedRows in line with the row's check box and does not change the box itself.
// Repeated calls are harmless: a row is added once at most. Rows are kept in the order they were
// checked, and the buttons send their calls in that order.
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

// All rows checked gives checked, none gives unchecked, a mixture partly checked.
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
    // From unchecked, a click on a three-state box leads to partly checked first; here it means
    // "check all".
    if (m_pHeaderCheck->checkState() == Qt::PartiallyChecked)
        m_pHeaderCheck->setCheckState(Qt::Checked);
    // Read once before the loop, because slotCellClicked sets the header anew after each row. With
    // three unchecked rows the header is partly checked after the first, and asking it again would
    // uncheck the second.
    const Qt::CheckState state = m_pHeaderCheck->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < m_pTable->rowCount(); ++row) {
        if (QTableWidgetItem* pNumber = m_pTable->item(row, kNumber))
            pNumber->setCheckState(state);
        // Setting a check state from code raises no cellClicked, so the list of checked rows is
        // updated by this direct call.
        slotCellClicked(row, 0);
    }
}

void QScreenSwitchWidget::slotOpenScreenTimer()
{
    if (QTvWallWidget* pPage = QTvWallWidget::GetInstance())
        pPage->ResetToolButtons();
    // The dialog lives on the stack and exec returns only when it is closed, so it is gone when
    // this method ends.
    QScreenTimerWidget dialog(m_lDeviceId, m_pTvWallSvr, m_vecScreens, m_iTvWallId, parentWidget(), m_pPool);
    dialog.exec();
}

void QScreenSwitchWidget::on_tableWidget_cellEntered(int row, int column)
{
    (void)column;
    m_pHover->Entered(row);
}
