/*
 * Builds the dialog and pages through the operator log. A search loads its whole result into
 * m_vecLogs, and paging only reads that vector again. m_nStartRow marks the first row of a window
 * of up to five pages: the numbered buttons add an offset to it, the arrows move it by a whole
 * window, and a typed page number sets it to the window holding that page. Labels, visible
 * buttons, checked button and table rows are separate states, so whatever moves the window has to
 * refresh them all.
 */
#include "SystemConfig.h"

#include <formkit/base/CommonFun.h>
#include <formkit/calendars/NxDateTimeCalendar.h>
#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/NxPushButton.h>
#include <formkit/inputs/WPushButton.h>
#include <formkit/menus/NxComboBox.h>
#include <formkit/views/NxListView.h>
#include <formkit/views/NxTableView.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStandardItemModel>

namespace {
// Also the step between the "Add" offsets of the page buttons.
const int kPageRows = 10;
// Counted from 0 in the order of the header labels; showPage appends its cells in that same order.
const int kTypeColumn = 3;
// The type column's width before it fits its texts (the header's default).
const int kTypeWidth = 100;
// A cell's margins round its text.
const int kCellPadding = 20;
// Five pages of ten rows make a window of 50 rows, the distance one arrow click moves m_nStartRow.
const int kPageButtons = 5;
const int kWindowRows = kPageRows * kPageButtons;

// The parent owns the new widget. A default QRect is not valid, so a widget made without a
// geometry is left for its layout to place.
template <typename T>
T* Make(QWidget* parent, const char* name, const QRect& geometry = QRect())
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    if (geometry.isValid())
        widget->setGeometry(geometry);
    return widget;
}
} // namespace

// buildForm comes first, because everything after it works on the widgets it creates. No query
// runs here: the table stays empty and the pager hidden until the first search.
QSystemConfig::QSystemConfig(QWidget* parent)
    : NXGUI::NxCustomDialog(NXGUI::NxCustomDialog::Ok | NXGUI::NxCustomDialog::Cancel, parent,
                            NXGUI::NxDialog::CloseButtonHint)
{
    SetTitle(tr("SystemConfig"));
    buildForm();

    // The row order must match the page order of m_pStackedWidget, as sltShowClick uses the row as
    // the page index.
    auto* lists = new QStandardItemModel(this);
    for (const QString& text : {tr("Log"), tr("Backup")}) {
        auto* item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        lists->appendRow(item);
    }
    m_pListView->setModel(lists);
    m_pListView->setFocusPolicy(Qt::NoFocus);
    m_pListView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const bool dark = NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
    m_pLogModel = new QStandardItemModel(0, 5, this);
    m_pLogModel->setHorizontalHeaderLabels(
        {QObject::tr("No."), tr("LogTime"), tr("User"), tr("LogType"), tr("LogContent")});
    for (int column = 0; column < 5; ++column)
        m_pLogModel->setHeaderData(column, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter),
                                   Qt::TextAlignmentRole);
    // The model goes in before the column widths are set, since the header has no sections to size
    // without it.
    m_pTable->setModel(m_pLogModel);
    m_pTable->setColumnWidth(1, 150);
    // "No." counts the ten rows of a page: what it does not need of its width
    // goes to the content, a row's longest text (cut with a tip beyond that).
    m_pTable->setColumnWidth(0, qMin(m_pTable->columnWidth(0), m_pTable->header()->sectionSizeHint(0)));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->SetHorizontalGridVisible(false);
    m_pTable->SetVerizontalGridVisible(!dark);

    m_pCalendar->SetRestrcitDateRange(31);
    // The preset range is the whole of today, from 00:00:00 to 23:59:59.
    const QDate today = QDate::currentDate();
    m_pCalendar->SetSelDate(QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));

    m_pLogType->setView(new NXGUI::NxListView(m_pLogType));
    // sltSearchLog goes by position: index 1 is the system type, 2 the operator type and anything
    // else all types. A new or moved entry needs a change there too.
    m_pLogType->addItems({tr("AllType"), tr("SystemType"), tr("OperatorType")});

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int k = 0; k < kPageButtons; ++k) {
        QPushButton* button = m_vecPageBtns[size_t(k)];
        // The offset of this button's page within the window: 0, 10, 20, 30 or 40 rows. sltPageLog
        // reads it back from the sender, so one slot serves the five buttons.
        button->setProperty("Add", k * kPageRows);
        group->addButton(button);
        connect(button, &QPushButton::clicked, this, &QSystemConfig::sltPageLog);
    }

    m_pStackedWidget->setCurrentIndex(0);
    m_pListView->setCurrentIndex(lists->index(0, 0));
    m_pLabelNum->hide();
    // Qt matches a validator's pattern against the whole text, so only digits get in. Return gives
    // no signal while the field is empty.
    m_pPageEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]+$"), m_pPageEdit));

    for (QPushButton* button : m_vecPageBtns)
        button->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pLeft, m_pRight, m_pPageEdit, m_pGo})
        widget->hide();

    // Row backgrounds for showPage, picked once for the skin in force when the dialog is built.
    m_colorOdd = dark ? QColor("#303030") : QColor("#f5f5f5");
    m_colorEven = dark ? QColor("#353535") : QColor("#fcfcfc");

    connect(m_pListView, &QListView::clicked, this, &QSystemConfig::sltShowClick);
    connect(m_pSearch, &QPushButton::clicked, this, &QSystemConfig::sltSearchLog);
    connect(m_pLeft, &QPushButton::clicked, this, &QSystemConfig::sltDecrease);
    connect(m_pRight, &QPushButton::clicked, this, &QSystemConfig::sltIncrease);
    connect(m_pGo, &QPushButton::clicked, this, &QSystemConfig::sltJump);
    // Return in the field takes the same way as a click on GO, through the button's own signal.
    connect(m_pPageEdit, &QLineEdit::returnPressed, m_pGo, [this] { emit m_pGo->clicked(); });
    connect(m_pPageEdit, &QLineEdit::textChanged, this, &QSystemConfig::on_letPage_textChanged);
    // OK closes the dialog as Cancel and the title bar's close button do.
    connect(this, &NXGUI::NxCustomDialog::SignalOkButtonClicked, this, &QDialog::reject);
    // Escape closes it too. Return stays with its fields (the page number goes there).
    NXGUI::CancelOnEscape(this);
    connect(m_pImport, &QPushButton::clicked, this, &QSystemConfig::sltImport);
    connect(m_pExport, &QPushButton::clicked, this, &QSystemConfig::sltExport);
}

void QSystemConfig::buildForm()
{
    // Low enough to sit below the title bar's tabs when centred on a window of 1280 x 720.
    resize(890, 620);
    m_pListView = Make<NXGUI::NxListView>(this, "listView", QRect(0, 47, 120, 514));
    m_pStackedWidget = Make<QStackedWidget>(this, "stackedWidget", QRect(140, 47, 731, 514));
    auto* pageLog = Make<QWidget>(m_pStackedWidget, "pageLog");
    auto* pageBackup = Make<QWidget>(m_pStackedWidget, "pageBackup");
    // Added in the order of the list's rows: 0 is the log, 1 the backup.
    m_pStackedWidget->addWidget(pageLog);
    m_pStackedWidget->addWidget(pageBackup);
    buildLogPage(pageLog);
    buildBackupPage(pageBackup);
}

void QSystemConfig::buildLogPage(QWidget* page)
{
    auto* pageLayout = new QGridLayout(page);
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* log = Make<QWidget>(page, "wgtLog");
    pageLayout->addWidget(log, 0, 0);

    auto* time = Make<QWidget>(log, "wgtTime", QRect(0, 0, 731, 51));
    Make<QLabel>(time, "label", QRect(10, 17, 54, 28))->setText(tr("Time"));
    m_pCalendar = Make<NXGUI::NxDateTimeCalendar>(time, "btnCal", QRect(70, 17, 230, 28));
    m_pCalendar->setMinimumSize(230, 28);
    Make<QLabel>(time, "label_2", QRect(320, 17, 54, 28))->setText(tr("LogType"));
    m_pLogType = Make<NXGUI::NxComboBox>(time, "cbxLogType", QRect(380, 18, 160, 26));
    m_pSearch = Make<NXGUI::NxPushButton>(time, "btnSearchDevice", QRect(550, 18, 70, 26));
    m_pSearch->setText(tr("Search"));
    auto* del = Make<QPushButton>(time, "btnDel", QRect(670, 22, 16, 16));
    del->hide();

    m_pTable = Make<NXGUI::NxTableView>(log, "treeView", QRect(0, 60, 731, 411));

    auto* bar = Make<QWidget>(log, "widget", QRect(0, 473, 731, 41));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabelNum = Make<QLabel>(bar, "labelNum");
    m_pLabelNum->setText(tr("SearchTotal"));
    barLayout->addWidget(m_pLabelNum);
    // The expanding spacer keeps the total at the left edge and the pager at the right.
    barLayout->addSpacerItem(new QSpacerItem(335, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* pager = Make<QWidget>(bar, "widget_2");
    auto* pagerLayout = new QHBoxLayout(pager);
    pagerLayout->setSpacing(0);
    pagerLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(pager);
    m_pLeft = Make<QPushButton>(pager, "btnLeft");
    m_pLeft->setFixedSize(14, 14);
    m_pLeft->setText("<");
    pagerLayout->addWidget(m_pLeft);
    for (int k = 1; k <= kPageButtons; ++k) {
        // The temporary byte array lives until the end of this statement, long enough for Make to
        // copy the name into the object name.
        auto* button = Make<QPushButton>(pager, QString("btn%1").arg(k).toLatin1().constData());
        button->setCheckable(true);
        button->setMinimumSize(20, 20);
        button->setText(QString::number(k));
        pagerLayout->addWidget(button);
        // Pushed from left to right, so that index k is the page k places after the window's
        // first. Offsets, labels and visibility count on this.
        m_vecPageBtns.push_back(button);
    }
    m_pRight = Make<QPushButton>(pager, "btnRight");
    m_pRight->setFixedSize(15, 15);
    m_pRight->setText(">");
    pagerLayout->addWidget(m_pRight);
    m_pPageEdit = Make<QLineEdit>(pager, "letPage");
    m_pPageEdit->setFixedSize(40, 22);
    pagerLayout->addWidget(m_pPageEdit);
    m_pGo = Make<QPushButton>(pager, "btnGo");
    m_pGo->setFixedSize(22, 22);
    m_pGo->setText("GO");
    pagerLayout->addWidget(m_pGo);
}

void QSystemConfig::sltShowClick(QModelIndex index)
{
    m_pStackedWidget->setCurrentIndex(index.row());
}

// Starts over in the first window, whatever window the last result was left in. The labels are set
// before the widths, which are measured from them.
void QSystemConfig::sltSearchLog()
{
    m_vecLogs.clear();
    m_nStartRow = 0;
    setButtonTexts(1);
    fitButtonWidths();

    QDateTime begin;
    QDateTime end;
    m_pCalendar->DateTimeRange(begin, end);
    // Kept in named arrays, because queryTable gets bare pointers into them.
    const QByteArray beginText = begin.toString("yyyy-MM-dd hh:mm:ss").toLocal8Bit();
    const QByteArray endText = end.toString("yyyy-MM-dd hh:mm:ss").toLocal8Bit();
    const E_LOG_TYPE type = m_pLogType->currentIndex() == 1   ? E_LOG_SYS
                            : m_pLogType->currentIndex() == 2 ? E_LOG_OPERATOR
                                                              : E_LOG_ALL;
    if (!QOperatorDB::GetInstance()->queryTable(beginText.constData(), endText.constData(), type, m_vecLogs)) {
        NXGUI::NxMessageBox::ShowInformation(nullptr, tr("Prompt"), tr("query log fail"), NXGUI::NxMessageBox::Ok);
        return;
    }
    showPage(m_nStartRow);
    checkButton(m_vecPageBtns[0]);
    m_pLabelNum->setText(tr("SearchTotal%1").arg(static_cast<unsigned long long>(m_vecLogs.size())));
    m_pLabelNum->show();
    // The start row is 0 here, so the whole result counts as remaining.
    setButtonVisibility(rowCount() - m_nStartRow);
}

// Replaces the table's rows with up to ten log rows from startRow on. A negative start, or one
// past the end, leaves the table empty. The window and the buttons are not touched, so callers set
// those themselves.
void QSystemConfig::showPage(int startRow)
{
    m_pLogModel->removeRows(0, m_pLogModel->rowCount());
    // Checked before the casts below, which would turn a negative number into a huge one.
    if (startRow < 0)
        return;
    for (size_t i = size_t(startRow); i < size_t(startRow) + kPageRows && i < m_vecLogs.size(); ++i) {
        const tagOperatorLog& log = m_vecLogs[i];
        const int r = m_pLogModel->rowCount();
        // Numbers restart at 1 on each page; the place in the whole result is not shown.
        const QString number = QString::number(r + 1);
        QList<QStandardItem*> row;
        row << new QStandardItem(number);
        row.first()->setToolTip(QString("%1").arg(r + 1));
        for (const QString& text : {QString::fromLatin1(log.time), QString::fromLocal8Bit(log.user),
                                    QString::fromLocal8Bit(log.type), QString::fromLocal8Bit(log.content)}) {
            auto* item = new QStandardItem(text);
            item->setToolTip(text);
            row << item;
        }
        for (QStandardItem* item : row)
            item->setBackground(r % 2 == 0 ? m_colorEven : m_colorOdd);
        m_pLogModel->appendRow(row);
    }
    // The type column as wide as its texts, the content taking the rest.
    int type = m_pTable->header()->sectionSizeHint(kTypeColumn);
    for (int r = 0; r < m_pLogModel->rowCount(); ++r)
        type = qMax(type, m_pTable->fontMetrics().horizontalAdvance(m_pLogModel->item(r, kTypeColumn)->text()) +
                              kCellPadding);
    m_pTable->setColumnWidth(kTypeColumn, qMin(kTypeWidth, type));
}

// With the window at row 50 the buttons read 6 to 10. The third one adds 20, so rows 70 to 79
// appear, which is page 8. The window itself stays where it is.
void QSystemConfig::sltPageLog()
{
    const int add = sender() ? sender()->property("Add").toInt() : 0;
    showPage(m_nStartRow + add);
}

// Pages count from 1: start row 100 gives 100 / 10 + 1 = 11.
int QSystemConfig::firstPage() const
{
    return m_nStartRow / kPageRows + 1;
}

void QSystemConfig::setButtonTexts(int firstPage)
{
    for (int k = 0; k < kPageButtons; ++k)
        m_vecPageBtns[size_t(k)]->setText(QString::number(firstPage + k));
}

// Takes the rows from the window's start to the end of the result and rounds up to pages: 23 rows
// show three buttons, 73 rows show all five and the right arrow. The left arrow is always hidden
// here, and the field and GO are hidden in a last window, so callers that move the window must
// show them again afterwards.
void QSystemConfig::setButtonVisibility(long long remaining)
{
    const long long shown =
        remaining <= 0 ? 0 : std::min<long long>(kPageButtons, (remaining + kPageRows - 1) / kPageRows);
    for (int k = 0; k < kPageButtons; ++k)
        m_vecPageBtns[size_t(k)]->setVisible(k < shown);
    m_pLeft->hide();
    const bool more = remaining > kWindowRows;
    m_pRight->setVisible(more);
    m_pPageEdit->setVisible(more);
    m_pGo->setVisible(more);
}

// Single digits keep the 20 pixel width; from 10 on the button is as wide as its text plus 8. Run
// it after each change of the labels.
void QSystemConfig::fitButtonWidths()
{
    for (QPushButton* button : m_vecPageBtns) {
        const QString text = button->text();
        button->setFixedWidth(text.toInt() > 9 ? button->fontMetrics().horizontalAdvance(text) + 8 : 20);
    }
}

// setChecked does not emit clicked, so no page is loaded from here and callers call showPage
// themselves. With a null button none stays checked.
void QSystemConfig::checkButton(QPushButton* button)
{
    if (button) {
        button->setChecked(true);
        return;
    }
    // None: the group must let go of its checked button.
    QButtonGroup* group = m_vecPageBtns[0]->group();
    group->setExclusive(false);
    for (QPushButton* page : m_vecPageBtns)
        page->setChecked(false);
    group->setExclusive(true);
}

// With 120 rows, the first click moves to row 50 with buttons 6 to 10. The second moves to row
// 100, where 20 rows are left: buttons 11 and 12 show and the right arrow goes.
void QSystemConfig::sltIncrease()
{
    if (m_nStartRow + kWindowRows > rowCount())
        return;
    m_nStartRow += kWindowRows;
    setButtonTexts(firstPage());
    const long long remaining = rowCount() - m_nStartRow;
    setButtonVisibility(remaining);
    // These follow setButtonVisibility, which has just hidden the left arrow and, in a last
    // window, the field and GO.
    m_pLeft->show();
    m_pRight->setVisible(remaining > kWindowRows);
    m_pPageEdit->show();
    m_pGo->show();
    checkButton(m_vecPageBtns[0]);
    showPage(m_nStartRow);
    fitButtonWidths();
}

void QSystemConfig::sltDecrease()
{
    // Less than a whole window before the start means this is the first one; the check keeps the
    // start row from going negative.
    if (m_nStartRow < kWindowRows)
        return;
    m_nStartRow -= kWindowRows;
    setButtonTexts(firstPage());
    setButtonVisibility(rowCount() - m_nStartRow);
    m_pLeft->setVisible(m_nStartRow != 0);
    // The window just left lies ahead, so there is somewhere to go.
    m_pRight->show();
    m_pPageEdit->show();
    m_pGo->show();
    checkButton(m_vecPageBtns[0]);
    showPage(m_nStartRow);
    fitButtonWidths();
}

// Shows the typed page and moves the window to the five pages around it. Page 23 gives the window
// 21 to 25: the table shows rows 220 to 229 while m_nStartRow becomes 200.
void QSystemConfig::sltJump()
{
    const QString text = m_pPageEdit->text();
    if (text.isEmpty())
        return;
    const int page = text.toInt();
    // The integer division drops to the window's first page: (23 - 1) / 5 is 4, and 4 * 5 + 1 is
    // 21.
    const int first = (page - 1) / kPageButtons * kPageButtons + 1;
    setButtonTexts(first);
    showPage(page * kPageRows - kPageRows);
    QPushButton* match = nullptr;
    // Compares with the labels set above, so setButtonTexts has to come first.
    for (QPushButton* button : m_vecPageBtns)
        if (button->text() == text)
            match = button;
    checkButton(match);
    m_nStartRow = first * kPageRows - kPageRows;
    const long long remaining = rowCount() - m_nStartRow;
    setButtonVisibility(remaining);
    m_pLeft->setVisible(m_nStartRow != 0);
    m_pRight->setVisible(remaining > kWindowRows);
    m_pPageEdit->show();
    m_pGo->show();
    fitButtonWidths();
}

// Holds the field to the pages there are: with 73 rows there are 8 pages, and typing 12 turns into
// 8. Setting the text emits textChanged again, but the second pass finds the number in range and
// stops.
void QSystemConfig::on_letPage_textChanged()
{
    const QString text = m_pPageEdit->text();
    const int pages = rowCount() / kPageRows + (rowCount() % kPageRows ? 1 : 0);
    if (text.toLongLong() > pages)
        m_pPageEdit->setText(QString::number(pages));
    else if (text == "0")
        m_pPageEdit->clear();
}
