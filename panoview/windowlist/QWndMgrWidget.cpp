/*
 * Fills a pop-up table with the windows of one screen block and turns clicks and hovering into
 * signals. SetTvWallInfo stores copies of the screens and scenes, and sltScreenChanged picks the
 * scene of the chosen block and builds its rows. Row i of the table stands for
 * m_currentScene.windows[i], so rows and windows have to be removed together. A lock button
 * carries its state in its object name, which also decides what a press on it asks for. Window ids
 * are read from m_currentScene before a removal shifts the rows.
 */
#include "QWndMgrWidget.h"

#include "canvas/QTvWallOperateWidget.h"

#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNumberColumn = 0;
constexpr int kSourceColumn = 1;
constexpr int kOperationColumn = 2;
// Indexed by the column constants above. The source width is a minimum that ResetColumnWidths may
// raise, and the last column is stretched, so its 80 is just a starting width.
constexpr int kColumnWidths[] = {80, 190, 80};
constexpr int kPanelWidth = 364;
// A source column wider than this would make the panel cover half a wall: its
// text is then cut, whole in the cell's tool tip.
constexpr int kMaxSourceWidth = 480;
// The cell's padding and a little air around the text.
constexpr int kCellRoom = 16;

// The object name is more than a label: HeaderButton, RowButton and sltBtnClicked tell buttons
// apart by it, so a renamed button has to be renamed in those places too.
QPushButton* IconButton(QWidget* parent, const char* name, int size)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

QWndMgrWidget::QWndMgrWidget(DeviceMgr::SDKDeviceMgrSvr* pDeviceMgr, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_pDeviceMgrSvr(pDeviceMgr)
{
    BuildForm();
    connect(m_pComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QWndMgrWidget::sltScreenChanged);
    connect(m_pLockBtn, &QPushButton::clicked, this, &QWndMgrWidget::sltBtnClicked);
    connect(m_pUnlockBtn, &QPushButton::clicked, this, &QWndMgrWidget::sltBtnClicked);
    connect(m_pCloseBtn, &QPushButton::clicked, this, &QWndMgrWidget::sltBtnClicked);
    // Bound to clicked and not to a state change: setCheckState called from code does not emit
    // clicked, so SyncCheckAll can adjust the box without checking or unchecking the rows.
    connect(m_pCheckAll, &QCheckBox::clicked, this, &QWndMgrWidget::sltCheckAllClicked);
    connect(m_pTable, &QTableWidget::cellClicked, this, &QWndMgrWidget::sltTableWidget2CellClicked);
    connect(m_pTable, &QTableWidget::cellEntered, this, &QWndMgrWidget::on_wndTable_cellEntered);
    ApplySkin();
}

void QWndMgrWidget::BuildForm()
{
    setObjectName("QWndMgrWidget");
    resize(kPanelWidth, 265);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName("widget");
    header->setFixedHeight(44);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    m_pLabel = new QLabel(tr("电视墙"), header);
    m_pLabel->setObjectName("label");
    m_pLabel->setMaximumWidth(50);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pComboBox = new QComboBox(header);
    m_pComboBox->setObjectName("comboBox");
    m_pComboBox->setMinimumSize(120, 26);
    m_pLockBtn = IconButton(header, "LockBtn", 24);
    m_pLockBtn->setToolTip(tr("Lock"));
    m_pUnlockBtn = IconButton(header, "UnlockBtn", 24);
    m_pUnlockBtn->setToolTip(tr("Unlock"));
    m_pCloseBtn = IconButton(header, "CloseBtn", 24);
    m_pCloseBtn->setToolTip(tr("Close"));
    row->addWidget(m_pLabel);
    row->addWidget(m_pComboBox);
    row->addStretch();
    row->addWidget(m_pLockBtn);
    row->addWidget(m_pUnlockBtn);
    row->addWidget(m_pCloseBtn);
    column->addWidget(header);

    m_pTable = new QTableWidget(0, 3, this);
    m_pTable->setObjectName("wndTable");
    m_pTable->setHorizontalHeaderLabels({tr("No."), tr("Channel Info"), tr("Operation")});
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without mouse tracking cellEntered would come with a button held down, and plain hovering
    // would neither colour a row nor select its window.
    m_pTable->setMouseTracking(true);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->verticalHeader()->hide();
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->setFixedHeight(40);
    pHeader->setSectionsClickable(false);
    pHeader->setStretchLastSection(true);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The number column's title goes to the right because the check-all box is laid over the left
    // part of the same header section.
    m_pTable->horizontalHeaderItem(kNumberColumn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pTable->installEventFilter(this);
    m_pTable->viewport()->installEventFilter(this);
    column->addWidget(m_pTable);
    ResetColumnWidths();

    // A child of the header view, placed by fixed coordinates and in no layout. It covers pixels
    // 24 to 39 of the 80 pixel number column, so a change of that width or of the header's height
    // needs a look at this geometry.
    m_pCheckAll = new QCheckBox(pHeader);
    m_pCheckAll->setObjectName("checkAll");
    // Needed for the partly checked state that SyncCheckAll shows; it also makes a user's click
    // step through three states, which sltCheckAllClicked corrects.
    m_pCheckAll->setTristate(true);
    m_pCheckAll->setGeometry(24, 13, 16, 16); // the size of every check box's picture
}

void QWndMgrWidget::ApplySkin()
{
    m_colors = Panoview::RowColorsOfSkin();
    Panoview::ApplyRowColors(m_pTable, m_colors);
}

// Works from the texts now in the table, so it has to run after the rows are filled. A 300 pixel
// text gives a 316 pixel column and a panel of 364 + 316 - 190 = 490; a 600 pixel text is held at
// 480, giving 654. With no rows the column falls back to 190 and the panel to 364.
void QWndMgrWidget::ResetColumnWidths()
{
    // The source column as wide as its longest text (up to a bound); the panel
    // grows with it.
    int source = kColumnWidths[kSourceColumn];
    // A style sheet's font is applied when the widget is polished; measuring before that could use
    // the wrong font.
    m_pTable->ensurePolished();
    const QFontMetrics metrics(m_pTable->font());
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (const QTableWidgetItem* item = m_pTable->item(row, kSourceColumn))
            source = std::max(source, metrics.horizontalAdvance(item->text()) + kCellRoom);
    source = std::min(source, kMaxSourceWidth);
    for (int i = 0; i < 3; ++i)
        m_pTable->setColumnWidth(i, i == kSourceColumn ? source : kColumnWidths[i]);
    resize(kPanelWidth + source - kColumnWidths[kSourceColumn], height());
}

QPushButton* QWndMgrWidget::HeaderButton(const QString& name) const
{
    for (QPushButton* button : {m_pLockBtn, m_pUnlockBtn, m_pCloseBtn})
        if (button->objectName() == name)
            return button;
    return nullptr;
}

// A row holds one lock button under one of two names, so asking for the name of the other state
// gives null. Callers use this to find rows whose lock still has to change.
QPushButton* QWndMgrWidget::RowButton(int row, const QString& name) const
{
    QWidget* operation = m_pTable->cellWidget(row, kOperationColumn);
    if (!operation)
        return nullptr;
    for (QPushButton* button : operation->findChildren<QPushButton*>())
        if (button->objectName() == name)
            return button;
    return nullptr;
}

QString QWndMgrWidget::CompositeId() const
{
    return QString::fromLocal8Bit(m_currentScene.compositeId.c_str());
}

// The device id and the lock flag are set before the rows are built, because AddRow and
// GetSourceText read them.
void QWndMgrWidget::SetTvWallInfo(long devId, int tvWallId, bool lockUnsupported,
                                  const std::vector<Panolink::TVWallScreen_t>& screens,
                                  const std::vector<Panolink::TVWallScene_t>& scenes, Panolink::ITVWall*)
{
    m_bLockUnsupported = lockUnsupported;
    m_pLockBtn->setVisible(!lockUnsupported);
    m_pUnlockBtn->setVisible(!lockUnsupported);
    // sltScreenChanged ignores the index already shown; without this reset, refilling the panel
    // while block 0 is shown would leave it empty.
    m_iCurrentScreen = -1;
    m_lDevId = devId;
    m_iTvWallId = tvWallId;
    m_vecScreens = screens;
    m_vecScenes = scenes;
    m_pCheckAll->setCheckState(Qt::Unchecked);
    {
        // The first item added to an empty combo box becomes current and emits
        // currentIndexChanged. Blocking it keeps the rows from being built in mid-refill; the call
        // at the end builds them once.
        const QSignalBlocker quiet(m_pComboBox);
        m_pComboBox->clear();
        for (const Panolink::TVWallScreen_t& screen : m_vecScreens)
            m_pComboBox->addItem(QString::fromLocal8Bit(screen.name.c_str()),
                                 QString::fromLocal8Bit(screen.compositeId.c_str()));
    }
    // Cleared here as well as in sltScreenChanged, which returns early for a wall without screens
    // and would leave the old wall's rows standing.
    m_pTable->setRowCount(0);
    m_currentScene = Panolink::TVWallScene_t();
    sltScreenChanged(0);
}

// An index of -1, as an emptied combo box gives, or the block already shown changes nothing.
void QWndMgrWidget::sltScreenChanged(int index)
{
    if (m_vecScreens.empty() || index < 0 || index >= static_cast<int>(m_vecScreens.size()) ||
        index == m_iCurrentScreen)
        return;
    m_iCurrentScreen = index;
    m_iHoverRow = -1;
    m_pTable->setRowCount(0);
    m_currentScene = Panolink::TVWallScene_t();
    // Set before the search so that a block without a stored scene still has its own id, with an
    // empty window list and no rows.
    m_currentScene.compositeId = m_vecScreens[index].compositeId;
    for (const Panolink::TVWallScene_t& scene : m_vecScenes)
        if (scene.compositeId == m_vecScreens[index].compositeId) {
            m_currentScene = scene;
            break;
        }
    for (const Panolink::WindowInfo_t& window : m_currentScene.windows)
        AddRow(window);
    ResetColumnWidths();
    m_pCheckAll->setCheckState(Qt::Unchecked);
}

// Appends at the end, so calling it in the order of m_currentScene.windows is what keeps row and
// window index equal. The number shown is one higher: row 0 reads 1.
void QWndMgrWidget::AddRow(const Panolink::WindowInfo_t& window)
{
    const int row = m_pTable->rowCount();
    m_pTable->insertRow(row);
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
    number->setCheckState(Qt::Unchecked);
    m_pTable->setItem(row, kNumberColumn, number);
    const QString text = GetSourceText(window.source);
    auto* source = new QTableWidgetItem(text);
    source->setToolTip(text);
    m_pTable->setItem(row, kSourceColumn, source);
    // An item under the cell widget gives PaintRow something to colour; it skips cells that have
    // none.
    m_pTable->setItem(row, kOperationColumn, new QTableWidgetItem());

    auto* operation = new QWidget(m_pTable);
    operation->setObjectName("operationWidget");
    auto* layout = new QHBoxLayout(operation);
    layout->setSpacing(15);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_bLockUnsupported) {
        // The name tells the present state, not the action: a window with flag1 set gets
        // "btnLock", and pressing that button asks for unlocking.
        QPushButton* lock = IconButton(operation, window.flag1 ? "btnLock" : "btnUnlock", 16);
        connect(lock, &QPushButton::clicked, this, &QWndMgrWidget::sltBtnClicked);
        layout->addWidget(lock);
    }
    QPushButton* del = IconButton(operation, "btnDel", 16);
    del->setToolTip(tr("Close"));
    connect(del, &QPushButton::clicked, this, &QWndMgrWidget::sltBtnClicked);
    layout->addWidget(del);
    layout->addStretch();
    // The widget covers its cell and takes the mouse there, so the table's cellEntered cannot be
    // relied on; eventFilter handles hovering over it.
    operation->installEventFilter(this);
    m_pTable->setCellWidget(row, kOperationColumn, operation);
}

QString QWndMgrWidget::GetSourceText(const Panolink::WindowSource_t& source)
{
    if (!source.enabled)
        return tr("No Signal");
    // The shared pointer keeps the device alive until the text is made. Without a manager or a
    // device the caption is empty, unlike the "No Signal" of a disabled source.
    std::shared_ptr<DeviceMgr::IDevice> pDevice =
        m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(m_lDevId).lock() : nullptr;
    if (!pDevice)
        return QString();
    // The window's text on the canvas, on one line.
    const int deviceClass = pDevice->GetDeviceClass();
    return QTvWallOperateWidget::SourceTextOf(pDevice.get(), deviceClass == 11 || deviceClass == 12, source)
        .replace('\n', ' ');
}

// Two copies are updated: the one in m_vecScenes, from which rows are rebuilt when the operator
// comes back to a block, and the shown scene with its button. For a block not on show the first is
// enough. If a lock was pressed but the device reports unlocked, the button turned to "btnLock"
// goes back to "btnUnlock".
void QWndMgrWidget::ShowWindowLock(long devId, const std::string& compositeId, int windowId, bool locked)
{
    if (devId != m_lDevId)
        return;
    for (Panolink::TVWallScene_t& scene : m_vecScenes)
        if (scene.compositeId == compositeId)
            for (Panolink::WindowInfo_t& window : scene.windows)
                if (window.windowId == windowId)
                    window.flag1 = locked;
    if (compositeId != m_currentScene.compositeId)
        return;
    for (int row = 0; row < static_cast<int>(m_currentScene.windows.size()); ++row) {
        if (m_currentScene.windows[row].windowId != windowId)
            continue;
        m_currentScene.windows[row].flag1 = locked;
        QPushButton* button = RowButton(row, "btnLock");
        RenameLockButton(button ? button : RowButton(row, "btnUnlock"), locked ? "btnLock" : "btnUnlock");
    }
}

// Searches by pointer because a row number stored at creation would go stale once an earlier row
// is removed. Gives -1 when no row holds the widget.
int QWndMgrWidget::RowOfOperationWidget(const QWidget* widget) const
{
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (m_pTable->cellWidget(row, kOperationColumn) == widget)
            return row;
    return -1;
}

// Style sheet rules that match on object names are not applied again when a name changes, so the
// button is unpolished and polished to take the look of its new state. A null button is accepted,
// which lets callers pass RowButton's result straight in.
void QWndMgrWidget::RenameLockButton(QPushButton* button, const char* name)
{
    if (!button)
        return;
    button->setObjectName(name);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void QWndMgrWidget::Renumber()
{
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (QTableWidgetItem* item = m_pTable->item(row, kNumberColumn))
            item->setText(QString::number(row + 1));
}

// Takes row numbers as they stand before the removal, each at most once, as CheckedRows gives
// them. Window ids are collected first, since they are looked up by those rows. The windows are
// then erased by id, so ids have to be unique within the scene for rows and windows to stay
// matched.
void QWndMgrWidget::RemoveRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    std::vector<int> ids;
    for (int row : rows)
        if (row < static_cast<int>(m_currentScene.windows.size()))
            ids.push_back(m_currentScene.windows[row].windowId);
    int removed = 0;
    // Each removal moves the later rows up by one. For rows 1 and 3, row 1 goes first and the old
    // row 3 is then removed as 3 - 1 = 2.
    for (int row : rows)
        m_pTable->removeRow(row - removed++);
    auto& windows = m_currentScene.windows;
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [&](const Panolink::WindowInfo_t& w) {
                                     return std::find(ids.begin(), ids.end(), w.windowId) != ids.end();
                                 }),
                  windows.end());
    if (m_iHoverRow >= m_pTable->rowCount())
        m_iHoverRow = -1;
    Renumber();
}

// One slot serves the header buttons, told apart by pointer, and the row buttons, told apart by
// name. It depends on sender(), so a direct call does nothing.
void QWndMgrWidget::sltBtnClicked()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const QString name = button->objectName();
    const QString compositeId = CompositeId();
    const std::vector<int> checked = CheckedRows();
    auto windowIdOf = [this](int row) {
        return row < static_cast<int>(m_currentScene.windows.size()) ? m_currentScene.windows[row].windowId : -1;
    };

    if (button == m_pLockBtn || button == m_pUnlockBtn) {
        const bool lock = button == m_pLockBtn;
        for (int row : checked) {
            emit sngLockWindow(m_lDevId, compositeId, windowIdOf(row), lock);
            // RowButton is asked for the opposite state's name, so a row already in the wanted
            // state gives null and keeps its button, though its signal is still sent.
            RenameLockButton(RowButton(row, lock ? "btnUnlock" : "btnLock"), lock ? "btnLock" : "btnUnlock");
        }
        return;
    }
    if (button == m_pCloseBtn) {
        // The signals go out before RemoveRows, while the checked row numbers still lead to the
        // right window ids.
        for (int row : checked)
            emit sngDelWindow(m_lDevId, compositeId, windowIdOf(row));
        RemoveRows(checked);
        m_pCheckAll->setCheckState(Qt::Unchecked);
        return;
    }
    const int row = RowOfOperationWidget(button->parentWidget());
    if (row < 0)
        return;
    // Read before any branch runs, because after RemoveRows the same row number belongs to the
    // next window.
    const int windowId = windowIdOf(row);
    if (name == QLatin1String("btnLock")) {
        RenameLockButton(button, "btnUnlock");
        emit sngLockWindow(m_lDevId, compositeId, windowId, false);
    } else if (name == QLatin1String("btnUnlock")) {
        RenameLockButton(button, "btnLock");
        emit sngLockWindow(m_lDevId, compositeId, windowId, true);
    } else if (name == QLatin1String("btnDel")) {
        RemoveRows({row});
        if (CheckedRows().empty())
            m_pCheckAll->setCheckState(Qt::Unchecked);
        emit sngDelWindow(m_lDevId, compositeId, windowId);
    }
}

// The box has already moved on when clicked arrives. From unchecked it steps to partly checked,
// which is turned into checked here; from partly checked it steps to checked, and from checked to
// unchecked.
void QWndMgrWidget::sltCheckAllClicked()
{
    Qt::CheckState state = m_pCheckAll->checkState();
    if (state == Qt::PartiallyChecked) {
        // A click never leaves the box partly checked: it checks every row.
        state = Qt::Checked;
        m_pCheckAll->setCheckState(state);
    }
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (QTableWidgetItem* item = m_pTable->item(row, kNumberColumn))
            item->setCheckState(state);
}

// Rows come out ascending and without duplicates, as RemoveRows needs them.
std::vector<int> QWndMgrWidget::CheckedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_pTable->rowCount(); ++row)
        if (QTableWidgetItem* item = m_pTable->item(row, kNumberColumn))
            if (item->checkState() == Qt::Checked)
                rows.push_back(row);
    return rows;
}

void QWndMgrWidget::SyncCheckAll()
{
    const int checked = static_cast<int>(CheckedRows().size());
    // Tested first so that an empty table, where zero checked also equals the row count, shows an
    // unchecked box. With 2 of 5 rows checked the box is partly checked.
    if (checked == 0)
        m_pCheckAll->setCheckState(Qt::Unchecked);
    else if (checked == m_pTable->rowCount())
        m_pCheckAll->setCheckState(Qt::Checked);
    else
        m_pCheckAll->setCheckState(Qt::PartiallyChecked);
}

// Counts the items afresh whichever cell was clicked, so a click that toggles no check box leaves
// the header box as it was due.
void QWndMgrWidget::sltTableWidget2CellClicked(int, int)
{
    SyncCheckAll();
}

// Out-of-range rows are ignored, so callers can pass m_iHoverRow even when it is -1 or left over
// from a longer table. Selected cells keep the background they have.
void QWndMgrWidget::PaintRow(int row, const QColor& color)
{
    if (row < 0 || row >= m_pTable->rowCount())
        return;
    for (int column = 0; column < m_pTable->columnCount(); ++column)
        if (QTableWidgetItem* item = m_pTable->item(row, column))
            if (!item->isSelected())
                item->setBackground(color);
}

void QWndMgrWidget::on_wndTable_cellEntered(int row, int)
{
    // Resets every row and not just m_iHoverRow, since removals can shift a coloured row away from
    // the remembered number.
    for (int r = 0; r < m_pTable->rowCount(); ++r)
        PaintRow(r, m_colors.normal);
    PaintRow(row, m_colors.hover);
    m_iHoverRow = row;
    if (row >= 0 && row < static_cast<int>(m_currentScene.windows.size()))
        emit sngWindowSelect(m_lDevId, CompositeId(), m_currentScene.windows[row].windowId);
}

bool QWndMgrWidget::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_pTable || watched == m_pTable->viewport()) && event->type() == QEvent::Leave) {
        // Only the colour is taken back; m_iHoverRow keeps the last row, and painting it normal
        // again later does no harm.
        PaintRow(m_iHoverRow, m_colors.normal);
    } else if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->objectName() == "operationWidget") {
        if (event->type() == QEvent::Enter) {
            // The old row is painted before the new one, so when both are the same row the hover
            // colour wins. Unlike cellEntered, this path emits no sngWindowSelect.
            PaintRow(m_iHoverRow, m_colors.normal);
            m_iHoverRow = RowOfOperationWidget(widget);
            PaintRow(m_iHoverRow, m_colors.hover);
        } else if (event->type() == QEvent::Leave) {
            PaintRow(m_iHoverRow, m_colors.normal);
        }
    }
    // The event is only observed here; passing it on lets the table and the buttons' widget handle
    // it as usual.
    return QFrame::eventFilter(watched, event);
}
