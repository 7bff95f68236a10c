/*
 * Wires the calendar widget together and carries its public interface, while the selection fields
 * and the drawing live in NxCalendarPrivate. A date set by the owner goes through SetSelDate,
 * which corrects it, stores it as separate numbers and has the private part redraw the grid and
 * the edit. Clicks and arrows go straight to the private slots, and the edit reports back through
 * OnDateTimeEditChanged. SetSelDate does not emit SgnDateTimeChanged itself; the quick buttons
 * emit it after setting. Closing is requested with SgnCalendarHide, so the owner has to hide the
 * pop-up.
 */
#include <formkit/calendars/NxCalendar.h>

#include "NxCalendarPrivate.h"
#include "ui_NxCalendar.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/inputs/NxPushButton.h>

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

namespace NXGUI {

namespace {

const char* const kEditFormat = "yyyy-MM-dd hh:mm:ss";

// An invalid date compares below the valid ones and so becomes the first date.
QDate ClampedToKitRange(const QDate& date)
{
    return qBound(NxCalendarPrivate::FirstDate(), date, NxCalendarPrivate::LastDate());
}

} // namespace

// The order matters: the private part gets its widget pointers before SetUpTables uses them, the
// selection is seeded before UpdateCalendar builds dates from it, and the edit gets its format and
// range before its change signal is connected, so that setting them up is not taken for a choice
// by the user.
NxCalendar::NxCalendar(QWidget* parent) : QWidget(parent), d_ptr(new NxCalendarPrivate(this)), ui(new Ui::Calendar)
{
    NxCalendarPrivate* d = d_ptr;
    setAttribute(Qt::WA_StyledBackground);
    ui->setupUi(this);
    ui->widget_4->hide();
    ui->widget_BtnCurLast->hide();
    resize(210, 270);

    d->m_NextBtn = ui->m_NextBtn;
    d->m_PreviewBtn = ui->m_PreviewBtn;
    d->m_MonthYearBtn = ui->m_MonthYearBtn;
    d->m_tabCalendar = ui->m_tabCalendar;
    d->m_tabYearMonth = ui->m_tabYearMonth;
    d->m_dateTimeEdit = ui->m_dateTimeEdit;
    d->BtnCancel = ui->BtnCancel;
    d->BtnOK = ui->BtnOK;
    d->BtnCur = ui->BtnCur;
    d->BtnLast = ui->BtnLast;

    connect(ui->m_PreviewBtn, SIGNAL(clicked()), this, SLOT(OnPreviewMonth()));
    connect(ui->m_MonthYearBtn, SIGNAL(clicked()), this, SLOT(OnShowMonthYearWidget()));
    connect(ui->m_NextBtn, SIGNAL(clicked()), this, SLOT(OnNextMonth()));
    connect(ui->BtnCancel, &QPushButton::clicked, this, &NxCalendar::SgnCalendarHide);
    connect(ui->BtnOK, &QPushButton::clicked, this, &NxCalendar::SgnBtnOKClicked);

    ui->stkCalType->setCurrentWidget(ui->pgCal);
    d->SetUpTables();
    connect(ui->m_tabYearMonth, SIGNAL(itemClicked(QTableWidgetItem*)), this,
            SLOT(OnTabItemClicked(QTableWidgetItem*)));
    connect(ui->m_tabCalendar, SIGNAL(itemSelectionChanged()), this, SLOT(OnSelectionChanged()));
    connect(ui->m_tabCalendar, SIGNAL(itemClicked(QTableWidgetItem*)), this, SLOT(OnTableClick(QTableWidgetItem*)));

    const QDate today = ClampedToKitRange(KitCurrentDate());
    d->m_dateSel = today;
    d->m_dateRangeFrom = today; // still a start calendar
    d->m_nSelYear = today.year();
    d->m_nSelMonth = today.month();
    d->m_nSelDay = today.day();

    ui->m_dateTimeEdit->setDisplayFormat(QLatin1String(kEditFormat));
    ui->m_dateTimeEdit->setDateRange(NxCalendarPrivate::FirstDate(), NxCalendarPrivate::LastDate());
    connect(ui->m_dateTimeEdit, SIGNAL(dateTimeChanged(QDateTime)), this, SLOT(OnDateTimeEditChanged(QDateTime)));
    ui->m_dateTimeEdit->installEventFilter(this);

    connect(ui->m_tabCalendar, &QTableWidget::cellDoubleClicked, this, &NxCalendar::OnCellDoubleClicked);
    connect(ui->BtnCur, &QPushButton::clicked, this, &NxCalendar::OnBtnCurClicked);
    connect(ui->BtnLast, &QPushButton::clicked, this, &NxCalendar::OnBtnLastClicked);
    d->UpdateCalendar();
}

// Frees the two helper objects; the child widgets belong to the Qt object tree and are destroyed
// by the QWidget base afterwards.
NxCalendar::~NxCalendar()
{
    delete ui;
    delete d_ptr;
}

NxCalendarPrivate* NxCalendar::d_func()
{
    return d_ptr;
}

const NxCalendarPrivate* NxCalendar::d_func() const
{
    return d_ptr;
}

// Returns 0 whether or not the date was accepted, so a caller learns nothing from the result. Day
// 31 in February 2023 becomes the 28th; the year 2040 becomes 2037-12-31 with the given time kept,
// its month and day dropped.
int NxCalendar::SetSelDate(int year, int month, int day, int hour, int minute, int second)
{
    NxCalendarPrivate* d = d_func();
    if (month < 1 || month > 12 || day < 1 || day > 31 || !QTime::isValid(hour, minute, second))
        return 0;
    QDate date;
    if (year < 1971)
        date = NxCalendarPrivate::FirstDate();
    else if (year > 2037)
        date = NxCalendarPrivate::LastDate();
    else
        date = QDate(year, month, qMin(day, QDate(year, month, 1).daysInMonth()));
    d->m_nSelYear = date.year();
    d->m_nSelMonth = date.month();
    d->m_nSelDay = date.day();
    d->m_nSelHour = hour;
    d->m_nSelMinute = minute;
    d->m_nSelSecond = second;
    d->m_dateSel = date;
    // This path does not pass through AnnounceSelection, so the week is recomputed here;
    // GetSelectWeekDate would otherwise return the old one.
    if (d->m_eDisplayType == DisplayWeek)
        d->UpdateWeekDate();
    d->UpdateCalendar();
    return 0;
}

int NxCalendar::GetSelDate(int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    const NxCalendarPrivate* d = d_func();
    *year = d->m_nSelYear;
    *month = d->m_nSelMonth;
    *day = d->m_nSelDay;
    *hour = d->m_nSelHour;
    *minute = d->m_nSelMinute;
    *second = d->m_nSelSecond;
    return 0;
}

QDateTime NxCalendar::GetSelectDate()
{
    const NxCalendarPrivate* d = d_func();
    return QDateTime(QDate(d->m_nSelYear, d->m_nSelMonth, d->m_nSelDay),
                     QTime(d->m_nSelHour, d->m_nSelMinute, d->m_nSelSecond));
}

int NxCalendar::GetDateTime(QDateTime& dt)
{
    const QDateTime selection = GetSelectDate();
    dt.setDate(selection.date());
    dt.setTime(selection.time());
    return 0;
}

int NxCalendar::SetDateTime(QDateTime dt)
{
    NxCalendarPrivate* d = d_func();
    if (!dt.isValid())
        return 0;
    const QDate date = ClampedToKitRange(dt.date());
    // The edit's range moves first, because the refresh in SetSelDate writes the date into the
    // edit, which would clamp it to the old window.
    if (!d->m_bIsStartCalendar)
        d->LimitEditTo(date);
    const QTime time = dt.time();
    return SetSelDate(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// The week is computed while the display type is DisplayWeek; in the other types these dates keep
// their last values.
void NxCalendar::GetSelectWeekDate(QDate& first, QDate& last)
{
    first = d_func()->m_dateWeekFirst;
    last = d_func()->m_dateWeekLast;
}

QDate NxCalendar::GetDateStart()
{
    return d_func()->m_dateRangeFrom;
}

QDate NxCalendar::GetDateEnd()
{
    return d_func()->m_dateRangeTo;
}

// The type is stored before the page changes, as ShowCalendarWidget reads it for the captions of
// the quick choices.
void NxCalendar::ChangeDisplayType(DisplayType_e type)
{
    d_func()->m_eDisplayType = type;
    d_func()->ShowPageOf(type);
}

NxCalendar::DisplayType_e NxCalendar::GetDisplayType()
{
    return d_func()->m_eDisplayType;
}

void NxCalendar::SetDefaultShowWgt()
{
    d_func()->ShowPageOf(d_func()->m_eDisplayType);
}

int NxCalendar::SetStartCalendar(bool start)
{
    d_func()->m_bIsStartCalendar = start;
    // An end calendar cannot open the month and year lists from its title.
    if (!start)
        ui->m_MonthYearBtn->setEnabled(false);
    return 0;
}

int NxCalendar::SetRestrcitDateRange(int days)
{
    d_func()->m_nRestrictRange = days;
    d_func()->UpdateBtnEnable();
    return 0;
}

int NxCalendar::SetOnlySelectSameMonth(bool only)
{
    d_func()->m_bOnlySameMonth = only;
    d_func()->UpdateBtnEnable();
    return 0;
}

// Looks the day up by its number among the cells of the shown month; a date in another month is
// ignored. The role test matters because a number such as 30 can stand in the grid twice, once for
// a neighbouring month.
int NxCalendar::SetRecordDate(int year, int month, int day, bool hasRecord)
{
    const NxCalendarPrivate* d = d_func();
    if (year != d->m_nSelYear || month != d->m_nSelMonth)
        return 0;
    QTableWidget* grid = ui->m_tabCalendar;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            if (!item->data(kShownMonthRole).toBool() || item->data(Qt::DisplayRole).toInt() != day)
                continue;
            if (!hasRecord) {
                grid->removeCellWidget(row, column);
                continue;
            }
            auto* mark = new QLabel();
            const QString name = QStringLiteral("picRecord%1%2%3").arg(year).arg(month).arg(day);
            mark->setObjectName(name);
            mark->setStyleSheet(QStringLiteral("QLabel#%1{image:url(%2);}").arg(name, d->SkinPicture("RecordBg.svg")));
            mark->setAlignment(Qt::AlignCenter);
            mark->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the day
            // The table takes ownership of the label and deletes one already set on the cell.
            grid->setCellWidget(row, column, mark);
        }
    }
    return 0;
}

void NxCalendar::ClearCellWidget()
{
    QTableWidget* grid = ui->m_tabCalendar;
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->removeCellWidget(row, column);
    grid->update();
}

// Paints the cells in the window colour, covering today's and the span's pictures; the next
// UpdateCalendar draws them anew.
void NxCalendar::ClearBackground()
{
    d_func()->ClearGridBackgrounds(ui->m_tabCalendar->palette().color(QPalette::Window));
}

void NxCalendar::SetCalendarName(QString name)
{
    ui->lbName->setText(name);
}

void NxCalendar::SetCalendarNameVisible(bool visible)
{
    ui->lbName->setVisible(visible);
}

void NxCalendar::SetBtnVisible(bool visible)
{
    ui->widget_4->setVisible(visible);
    resize(210, visible ? 307 : 270);
}

void NxCalendar::SetBtnText(QString ok, QString cancel)
{
    ui->BtnOK->setText(ok);
    ui->BtnCancel->setText(cancel);
}

void NxCalendar::SetLastCurBtnVisible(bool visible)
{
    ui->widget_BtnCurLast->setVisible(visible);
    resize(210, visible ? 307 : 270);
}

void NxCalendar::SetLastCurBtnText(QString last, QString current)
{
    d_func()->SetQuickBtnText(last, current);
}

void NxCalendar::SetTimeEditVisible(bool visible)
{
    ui->m_dateTimeEdit->setVisible(visible);
}

void NxCalendar::SetDisplayFormat()
{
    ui->m_dateTimeEdit->setDisplayFormat(QLatin1String(kEditFormat));
}

// For an end calendar with start 5 March and a window of 7 days, the edit accepts 5 to 11 March
// and jumps to 5 March 23:59:59. A start calendar just notes the date, as does one with a negative
// window length.
void NxCalendar::OnStartDateTimeChanged(const QDate& start)
{
    NxCalendarPrivate* d = d_func();
    d->m_dateRangeFrom = start;
    if (d->m_bIsStartCalendar || d->m_nRestrictRange < 0 || !start.isValid())
        return;
    // The end jumps to the last second of the new start day; the edit's change
    // comes back through OnDateTimeEditChanged as the new selection.
    d->LimitEditTo(start);
    ui->m_dateTimeEdit->setDateTime(QDateTime(start.addDays(1), QTime(0, 0)).addSecs(-1));
    // Needed even when the edit's value did not change and so sent no signal: the grid must still
    // show the new window.
    d->UpdateCalendar();
}

// A start calendar marks the days after its selection up to this date.
void NxCalendar::OnEndDateTimeChanged(const QDate& end)
{
    d_func()->m_dateRangeTo = end;
    d_func()->UpdateCalendar();
}

void NxCalendar::OnCellDoubleClicked(int, int)
{
    // The first click of the double click has already chosen the day.
    emit SgnCalendarHide();
    emit SgnCellDoubleClicked();
}

void NxCalendar::OnBtnLastClicked()
{
    const QDate today = KitCurrentDate();
    QDate pick;
    // Follows the page on show, not the display type: with the month list open, a day calendar
    // steps by a month.
    switch (d_func()->m_nQuickType) {
    case DisplayDay:
        pick = today.addDays(-1);
        break;
    case DisplayWeek:
        pick = today.addDays(-7);
        break;
    case DisplayMonth:
        // A missing day is lowered by Qt: 31 March 2024 gives 29 February.
        pick = today.addMonths(-1);
        break;
    default: {
        // Same month as the selection, a year back from today (29 February gives the 28th).
        const QDate yearAgo = today.addYears(-1);
        SetSelDate(yearAgo.year(), GetSelectDate().date().month(), yearAgo.day(), 0, 0, 0);
        emit SgnDateTimeChanged();
        return;
    }
    }
    SetSelDate(pick.year(), pick.month(), pick.day(), 0, 0, 0);
    emit SgnDateTimeChanged();
}

void NxCalendar::OnBtnCurClicked()
{
    const QDate today = KitCurrentDate();
    const QDate selection = GetSelectDate().date();
    switch (d_func()->m_nQuickType) {
    case DisplayDay:
    case DisplayWeek:
        SetSelDate(today.year(), today.month(), today.day(), 0, 0, 0);
        break;
    case DisplayMonth:
        // SetSelDate lowers a day the month lacks: the 31st kept into April becomes the 30th.
        SetSelDate(today.year(), today.month(), selection.day(), 0, 0, 0);
        break;
    default:
        SetSelDate(today.year(), selection.month(), selection.day(), 0, 0, 0);
        break;
    }
    emit SgnDateTimeChanged();
}

bool NxCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->m_dateTimeEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Enter || key == Qt::Key_Return)
                emit SgnCalendarHide();
        } else if (event->type() == QEvent::Leave) {
            ui->m_dateTimeEdit->clearFocus();
        }
    }
    // The edit, while shown, gets a Hide event when the pop-up closes for whatever reason, so the
    // signal can come after the owner has already hidden the pop-up.
    if (event->type() == QEvent::Hide)
        emit SgnCalendarHide();
    return QWidget::eventFilter(watched, event);
}

} // namespace NXGUI

#include "moc_NxCalendar.cpp"
