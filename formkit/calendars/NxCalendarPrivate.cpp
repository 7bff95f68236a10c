// The month calendar's state and its algorithms: the refresh of the day grid,
// the month and year lists, the arrows, the clicks and the range window.
#include "NxCalendarPrivate.h"

#include "ui_NxCalendar.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/inputs/NxPushButton.h>

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTableWidget>

namespace NXGUI {

namespace {

// A 31-day month starting on a Saturday takes 6 + 31 = 37 cells, more than five rows hold.
constexpr int kGridRows = 6;
constexpr int kGridColumns = 7;
constexpr int kListRows = 3;
constexpr int kListColumns = 4;

// Only marked for translation here; Tr looks a name up when it is shown, so its context string has
// to match the one in these macros.
const char* const kMonthNames[12] = {
    QT_TRANSLATE_NOOP("NxCalendarPrivate", "Jan"), QT_TRANSLATE_NOOP("NxCalendarPrivate", "Feb"),
    QT_TRANSLATE_NOOP("NxCalendarPrivate", "Mar"), QT_TRANSLATE_NOOP("NxCalendarPrivate", "Apr"),
    QT_TRANSLATE_NOOP("NxCalendarPrivate", "May"), QT_TRANSLATE_NOOP("NxCalendarPrivate", "Jun"),
    QT_TRANSLATE_NOOP("NxCalendarPrivate", "Jul"), QT_TRANSLATE_NOOP("NxCalendarPrivate", "Aug"),
    QT_TRANSLATE_NOOP("NxCalendarPrivate", "Sep"), QT_TRANSLATE_NOOP("NxCalendarPrivate", "Oct"),
    QT_TRANSLATE_NOOP("NxCalendarPrivate", "Nov"), QT_TRANSLATE_NOOP("NxCalendarPrivate", "Dec")};

QString Tr(const char* text)
{
    return QCoreApplication::translate("NxCalendarPrivate", text);
}

// Puts an item into each cell once, so that the rest of the code may use item(row, column) without
// a null check.
void SetUpTable(QTableWidget* table, int rows, int columns)
{
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setRowCount(rows);
    table->setColumnCount(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setMouseTracking(true);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto* item = new QTableWidgetItem();
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, column, item);
        }
    }
}

} // namespace

NxCalendarPrivate::NxCalendarPrivate(NxCalendar* q) : q_ptr(q) {}

QString NxCalendarPrivate::SkinPicture(const char* file) const
{
    return QStringLiteral("./Skin/%1/NxGui/Calendar/%2").arg(GetSkinVersion(), QLatin1String(file));
}

void NxCalendarPrivate::SetUpTables()
{
    SetUpTable(m_tabYearMonth, kListRows, kListColumns);
    for (int column = 0; column < kListColumns; ++column)
        m_tabYearMonth->setColumnWidth(column, 40);
    for (int row = 0; row < kListRows; ++row)
        m_tabYearMonth->setRowHeight(row, 40);
    m_tabYearMonth->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tabYearMonth->setShowGrid(true);

    m_tabCalendar->setFrameShape(QFrame::NoFrame);
    m_tabCalendar->setShowGrid(false);
    SetUpTable(m_tabCalendar, kGridRows, kGridColumns);
    // The calendar selects and deselects the day cells itself.
    m_tabCalendar->setSelectionMode(QAbstractItemView::MultiSelection);
    m_tabCalendar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabCalendar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_calendarModel = m_tabCalendar->model();
    m_yearMonthModel = m_tabYearMonth->model();
}

void NxCalendarPrivate::GetMonthText(int month, QString& text) const
{
    if (month >= 1 && month <= 12)
        text = Tr(kMonthNames[month - 1]);
}

void NxCalendarPrivate::SetQuickBtnText(const QString& last, const QString& current)
{
    BtnLast->setText(last);
    BtnCur->setText(current);
}

void NxCalendarPrivate::ShowPageOf(NxCalendar::DisplayType_e type)
{
    switch (type) {
    case NxCalendar::DisplayDay:
    case NxCalendar::DisplayWeek:
        ShowCalendarWidget();
        break;
    case NxCalendar::DisplayMonth:
        // With both flags down, the call below steps to the months; with one of them up it goes to
        // the years.
        m_bShowYears = false;
        m_bShowMonths = false;
        OnShowMonthYearWidget();
        break;
    default:
        m_bShowYears = true;
        m_bShowMonths = false;
        OnShowMonthYearWidget();
        break;
    }
}

void NxCalendarPrivate::ShowCalendarWidget()
{
    q_ptr->ui->stkCalType->setCurrentWidget(q_ptr->ui->pgCal);
    m_bShowYears = false;
    m_bShowMonths = false;
    if (m_eDisplayType == NxCalendar::DisplayWeek) {
        SetQuickBtnText(Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "Last week")),
                        Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "This week")));
        m_nQuickType = NxCalendar::DisplayWeek;
    } else if (m_eDisplayType == NxCalendar::DisplayDay) {
        SetQuickBtnText(Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "Yesterday")),
                        Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "Today")));
        m_nQuickType = NxCalendar::DisplayDay;
    }
    UpdateCalendar();
}

// Goes one step up from the page on show: from the days to the months, from the months to the
// years, where it stays. The title button calls it, and ShowPageOf and OnTabItemClicked preset the
// two flags to steer it. The list is filled before the refresh, which marks the selected cell in
// it.
void NxCalendarPrivate::OnShowMonthYearWidget()
{
    q_ptr->ui->stkCalType->setCurrentWidget(q_ptr->ui->pgYearMon);
    if (!m_bShowYears && !m_bShowMonths) {
        m_bShowMonths = true;
    } else {
        m_bShowYears = true;
        m_bShowMonths = false;
    }
    InitYearMonthTable();
    if (m_bShowMonths) {
        SetQuickBtnText(Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "Last month")),
                        Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "This month")));
        m_nQuickType = NxCalendar::DisplayMonth;
    } else {
        SetQuickBtnText(Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "Last year")),
                        Tr(QT_TRANSLATE_NOOP("NxCalendarPrivate", "This year")));
        m_nQuickType = NxCalendar::DisplayYear;
    }
    UpdateCalendar();
}

// Fills the twelve cells with month names or with the page of years that holds the selection: for
// 2000, (2000 - 1971) / 12 = 2, so the page starts at 1971 + 24 = 1995. A cell's user role keeps
// the month number or the year's text, which OnTabItemClicked reads back.
void NxCalendarPrivate::InitYearMonthTable()
{
    // Year pages are 1971-1982, 1983-1994, ... 2031-2037.
    int value = m_bShowYears ? 1971 + 12 * ((m_nSelYear - 1971) / 12) : 1;
    m_nPageFirstYear = value;
    for (int row = 0; row < kListRows; ++row) {
        for (int column = 0; column < kListColumns; ++column) {
            QTableWidgetItem* item = m_tabYearMonth->item(row, column);
            if (value <= 12) {
                QString text;
                GetMonthText(value, text);
                item->setData(Qt::EditRole, text);
                item->setData(Qt::UserRole, value);
            } else {
                const QString text = value <= 2037 ? QString::number(value) : QString();
                item->setData(Qt::EditRole, text);
                item->setData(Qt::UserRole, text);
            }
            item->setTextAlignment(Qt::AlignCenter);
            // Stops at 2038, so the cells after 2037 stay blank and the last year comes out as
            // 2037.
            if (value <= 2037)
                ++value;
        }
    }
    m_nPageLastYear = value - 1;
    m_tabYearMonth->setCurrentItem(nullptr);
}

// The year's place repeats every twelve years: 2000 gives 29 % 12 = 5, the sixth cell of the page
// from 1995. That holds only for the page with the selected year, which UpdateCalendar fills
// first.
void NxCalendarPrivate::UpdateYearMonthSelection()
{
    const int selected = m_bShowYears ? (m_nSelYear - 1971) % 12 : m_nSelMonth - 1;
    for (int index = 0; index < kListRows * kListColumns; ++index)
        m_tabYearMonth->item(index / kListColumns, index % kListColumns)->setSelected(index == selected);
}

void NxCalendarPrivate::ClearGridBackgrounds(const QVariant& value)
{
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column)
            m_calendarModel->setData(m_calendarModel->index(row, column), value, Qt::BackgroundRole);
}

bool NxCalendarPrivate::InWindow(const QDate& date) const
{
    if (!HasWindow())
        return true;
    // Half open: from 5 March with 7 days the last day allowed is 11 March.
    return m_dateRangeFrom <= date && date < m_dateRangeFrom.addDays(m_nRestrictRange);
}

// The edit's range includes its last day, hence the - 1, which matches InWindow; a window running
// past the kit's last date is cut there. Changing the range can clamp the edit's value, and the
// blocker keeps that from coming back through OnDateTimeEditChanged as a choice.
void NxCalendarPrivate::LimitEditTo(const QDate& from)
{
    // Quietly: the selection follows from what the caller does next.
    const QSignalBlocker quiet(m_dateTimeEdit);
    if (HasWindow())
        m_dateTimeEdit->setDateRange(from, qMin(from.addDays(m_nRestrictRange - 1), LastDate()));
    else
        m_dateTimeEdit->setDateRange(FirstDate(), LastDate());
}

// Redraws title, lists, day grid, edit and arrows from the selection fields, so code that changes
// these fields calls it afterwards. Expects a year and a month that form a valid date; a day past
// the month's end is corrected here. Cell widgets are not touched: record marks have to be removed
// by whoever changes the month.
void NxCalendarPrivate::UpdateCalendar()
{
    QString yearText = QStringLiteral("%1").arg(m_nSelYear);
    QString monthText;
    GetMonthText(m_nSelMonth, monthText);
    if (m_bShowYears) {
        InitYearMonthTable();
        m_MonthYearBtn->setText(QStringLiteral("%1-%2").arg(m_nPageFirstYear).arg(m_nPageLastYear));
    } else if (m_bShowMonths) {
        m_MonthYearBtn->setText(yearText);
    } else {
        m_MonthYearBtn->setText(monthText + QLatin1Char(' ') + yearText);
    }
    UpdateYearMonthSelection();

    const QDate first(m_nSelYear, m_nSelMonth, 1);
    const int length = first.daysInMonth();
    if (m_nSelDay > length) {
        m_nSelDay = length;
        m_dateSel = QDate(m_nSelYear, m_nSelMonth, m_nSelDay);
    }

    // Every background this refresh may draw is reset first, so a picture of
    // the month shown before never stays on a wrong day.
    ClearGridBackgrounds(QVariant());
    const QDate today = KitCurrentDate();
    const bool currentMonth = today.year() == m_nSelYear && today.month() == m_nSelMonth;
    const QPixmap todayPicture(SkinPicture("CurDate.png"));
    const QPixmap rangePicture(SkinPicture("ContainDate.png"));

    const int lead = first.dayOfWeek() % 7; // column of day 1, Sunday first
    int weekRow = 0;
    for (int day = 1; day <= length; ++day) {
        const int cell = lead + day - 1;
        QTableWidgetItem* item = m_tabCalendar->item(cell / kGridColumns, cell % kGridColumns);
        const QDate date(m_nSelYear, m_nSelMonth, day);
        if (currentMonth && day == today.day())
            item->setData(Qt::BackgroundRole, todayPicture);
        // The selected day itself is left out, as it shows as selected. With 5 March as start and
        // 8 March as end, the start calendar marks the 6th to the 8th and the end calendar the 5th
        // to the 7th.
        const bool inRange = m_bIsStartCalendar ? (m_dateSel < date && date <= m_dateRangeTo)
                                                : (m_dateRangeFrom <= date && date < m_dateSel);
        // Set after today's picture, which it replaces on the same day.
        if (inRange)
            item->setData(Qt::BackgroundRole, rangePicture);
        item->setData(Qt::DisplayRole, day);
        item->setData(kShownMonthRole, true);
        item->setTextAlignment(Qt::AlignCenter);
        // Comes before the window test, so the selected day stays enabled even outside the window.
        // The flags are set first because an item has to be selectable to show as selected.
        if (day == m_nSelDay) {
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setSelected(true);
            weekRow = cell / kGridColumns;
        } else if (InWindow(date)) {
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setSelected(false);
        } else {
            // Outside an end calendar's window: looks disabled, cannot be chosen.
            item->setSelected(false);
            // Differs from NoItemFlags, so the week highlight below, which turns days without
            // flags selectable, leaves this one alone.
            item->setFlags(Qt::ItemIsUserCheckable);
        }
    }

    const int previousLength = first.addMonths(-1).daysInMonth();
    for (int cell = 0; cell < kGridRows * kGridColumns; ++cell) {
        if (cell >= lead && cell < lead + length)
            continue;
        QTableWidgetItem* item = m_tabCalendar->item(cell / kGridColumns, cell % kGridColumns);
        // In March 2024 (5 cells before day 1, 29 days in February) cell 0 shows 29 - 5 + 0 + 1 =
        // 25, and cell 36, the first after the 31st, shows 36 - 5 - 31 + 1 = 1.
        const int day = cell < lead ? previousLength - lead + cell + 1 : cell - lead - length + 1;
        item->setData(Qt::DisplayRole, day);
        item->setData(kShownMonthRole, false);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSelected(false);
        item->setFlags(Qt::NoItemFlags);
    }

    if (m_eDisplayType == NxCalendar::DisplayWeek) {
        for (int column = 0; column < kGridColumns; ++column) {
            QTableWidgetItem* item = m_tabCalendar->item(weekRow, column);
            // Days of the neighbouring months join the highlight without being enabled, so they
            // are marked yet are not a choice.
            if (item->flags() == Qt::NoItemFlags)
                item->setFlags(Qt::ItemIsSelectable);
            item->setSelected(true);
        }
    }

    // The edit answers with its change signal if the value differs from its own.
    // OnDateTimeEditChanged drops an equal echo, but a date the edit clamped to its range comes
    // back as a new selection, with an announcement and a nested refresh.
    m_dateTimeEdit->setDateTime(QDateTime(m_dateSel, QTime(m_nSelHour, m_nSelMinute, m_nSelSecond)));
    UpdateBtnEnable();
}

// Wednesday 6 March 2024 has weekday 3, giving 3 to 9 March. The week may cross into another
// month, and even leave the kit's range: 1 January 1971 gives a week from 27 December 1970.
void NxCalendarPrivate::UpdateWeekDate()
{
    // Weeks run Sunday to Saturday.
    const int weekday = m_dateSel.dayOfWeek() % 7;
    m_dateWeekFirst = m_dateSel.addDays(-weekday);
    m_dateWeekLast = m_dateSel.addDays(6 - weekday);
}

// Updates the week first, so a listener that asks for it gets the new one. The callers refresh the
// grid after this call, which draws again the backgrounds a listener such as NxCalendarEx clears.
void NxCalendarPrivate::AnnounceSelection()
{
    if (m_eDisplayType == NxCalendar::DisplayWeek)
        UpdateWeekDate();
    emit q_ptr->SgnDateTimeChanged();
}

// Keeps the day where the month has it: the 31st moved to April becomes the 30th. Neither
// announces nor redraws, and expects a month of 1 to 12.
void NxCalendarPrivate::SelectYearMonth(int year, int month)
{
    m_nSelYear = year;
    m_nSelMonth = month;
    m_nSelDay = qMin(m_nSelDay, QDate(year, month, 1).daysInMonth());
    m_dateSel = QDate(m_nSelYear, m_nSelMonth, m_nSelDay);
}

// Decides in three steps, the later ones overruling the earlier: the limits of the page on show,
// then the restrictions of an end calendar, then the kit's very first and last dates. In the year
// view the first step looks at the page shown, not at the selected year.
void NxCalendarPrivate::UpdateBtnEnable()
{
    bool next = true;
    bool previous = true;
    if (m_bShowYears) {
        if (m_nPageLastYear >= 2037) {
            next = false;
            previous = true;
        }
        if (m_nPageFirstYear < 1972) {
            next = true;
            previous = false;
        }
    } else if (m_bShowMonths) {
        next = m_nSelYear < 2037;
        previous = m_nSelYear > 1971;
    } else {
        next = !(m_nSelYear >= 2037 && m_nSelMonth == 12);
        previous = !(m_nSelYear <= 1971 && m_nSelMonth == 1);
    }

    if (!m_bIsStartCalendar) {
        if (m_bOnlySameMonth) {
            next = previous = false;
        } else if (HasWindow()) {
            // The arrows keep the months of the window in reach, and no more.
            const QDate& from = m_dateRangeFrom;
            const QDate last = from.addDays(m_nRestrictRange - 1);
            // From 28 December 2023 with 7 days the window ends on 3 January 2024: December offers
            // just the next arrow, January just the previous one. Months between the two ends get
            // both.
            if (from.year() < last.year()) {
                const bool atFrom = m_nSelYear == from.year() && m_nSelMonth == from.month();
                const bool atLast = m_nSelYear == last.year() && m_nSelMonth == last.month();
                previous = !atFrom;
                next = atFrom || !atLast;
            } else if (from.month() == last.month()) {
                next = previous = false;
            } else if (m_nSelMonth == from.month()) {
                next = true;
                previous = false;
            } else if (m_nSelMonth == last.month()) {
                next = false;
                previous = true;
            } else {
                next = previous = true;
            }
        }
    }

    const QDate selection(m_nSelYear, m_nSelMonth, m_nSelDay);
    if (selection == LastDate())
        next = false;
    if (selection == FirstDate())
        previous = false;
    m_NextBtn->setEnabled(next);
    m_PreviewBtn->setEnabled(previous);
}

void NxCalendarPrivate::OnSelectionChanged()
{
    for (QTableWidgetItem* item : m_tabCalendar->selectedItems()) {
        if (item->data(Qt::DisplayRole).toString().isEmpty())
            item->setSelected(false);
    }
}

// Moves by a page of years, a year or a month, depending on the page on show. Paging the years
// does not alter the selection and so neither announces nor calls UpdateCalendar, which would jump
// back to the page of the selected year.
void NxCalendarPrivate::OnNextMonth()
{
    if (m_bShowYears) {
        if (!m_bIsStartCalendar || m_nPageLastYear >= 2037)
            return;
        // A new page of years; the selection stays.
        int year = m_nPageLastYear + 1;
        m_nPageFirstYear = year;
        for (int index = 0; index < kListRows * kListColumns; ++index) {
            QTableWidgetItem* item = m_tabYearMonth->item(index / kListColumns, index % kListColumns);
            const QString text = year <= 2037 ? QString::number(year) : QString();
            item->setData(Qt::EditRole, text);
            item->setData(Qt::UserRole, text);
            item->setTextAlignment(Qt::AlignCenter);
            item->setSelected(false);
            // Follows the last year written: after 2019-2030 the page is 2031-2037 with five blank
            // cells.
            if (year <= 2037)
                m_nPageLastYear = year++;
        }
        m_MonthYearBtn->setText(QStringLiteral("%1-%2").arg(m_nPageFirstYear).arg(m_nPageLastYear));
        UpdateBtnEnable();
        return;
    }
    if (m_bShowMonths) {
        if (m_nSelYear >= 2037)
            return;
        SelectYearMonth(m_nSelYear + 1, m_nSelMonth);
    } else {
        if (m_nSelYear >= 2037 && m_nSelMonth == 12)
            return;
        // Going forward a month lands on its first day; OnPreviewMonth keeps the day instead,
        // lowered where the month is shorter.
        m_nSelDay = 1;
        if (m_nSelMonth == 12)
            SelectYearMonth(m_nSelYear + 1, 1);
        else
            SelectYearMonth(m_nSelYear, m_nSelMonth + 1);
    }
    AnnounceSelection();
    UpdateCalendar();
}

void NxCalendarPrivate::OnPreviewMonth()
{
    if (m_bShowYears) {
        if (m_nPageFirstYear <= 1971)
            return;
        const int first = m_nPageFirstYear - 12;
        for (int index = 0; index < kListRows * kListColumns; ++index) {
            QTableWidgetItem* item = m_tabYearMonth->item(index / kListColumns, index % kListColumns);
            item->setData(Qt::EditRole, QString::number(first + index));
            item->setData(Qt::UserRole, QString::number(first + index));
            item->setTextAlignment(Qt::AlignCenter);
            item->setSelected(false);
        }
        m_nPageFirstYear = first;
        m_nPageLastYear = first + 11;
        m_MonthYearBtn->setText(QStringLiteral("%1-%2").arg(m_nPageFirstYear).arg(m_nPageLastYear));
        UpdateBtnEnable();
        return;
    }
    if (m_bShowMonths) {
        if (m_nSelYear <= 1971)
            return;
        SelectYearMonth(m_nSelYear - 1, m_nSelMonth);
    } else {
        if (m_nSelYear <= 1971 && m_nSelMonth == 1)
            return;
        if (m_nSelMonth == 1)
            SelectYearMonth(m_nSelYear - 1, 12);
        else
            SelectYearMonth(m_nSelYear, m_nSelMonth - 1);
    }
    AnnounceSelection();
    UpdateCalendar();
}

// Leads back down from years to months to days, stopping at the list that matches the display
// type. A blank cell reads as 0 and is ignored.
void NxCalendarPrivate::OnTabItemClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    const int value = item->data(Qt::UserRole).toInt();
    if (value < 1)
        return;
    // The selection moves before the page does, so the page's refresh shows it.
    if (value <= 12) {
        SelectYearMonth(m_nSelYear, value);
        if (m_eDisplayType != NxCalendar::DisplayMonth)
            ShowCalendarWidget();
    } else {
        SelectYearMonth(value, m_nSelMonth);
        if (m_eDisplayType != NxCalendar::DisplayYear) {
            m_bShowYears = false;
            m_bShowMonths = false;
            OnShowMonthYearWidget();
        }
    }
    AnnounceSelection();
    UpdateCalendar();
}

void NxCalendarPrivate::OnTableClick(QTableWidgetItem* item)
{
    // Days of the neighbouring months are not chosen, even inside the highlighted week.
    if (!item || !item->data(kShownMonthRole).toBool() || item->data(Qt::DisplayRole).toString().isEmpty())
        return;
    const int day = item->data(Qt::DisplayRole).toInt();
    // The table has already toggled the clicked cell. A day outside the window is released again
    // and the old selection is announced once more; a click on the day already selected is put
    // right by the refresh, which selects it anew.
    if (InWindow(QDate(m_nSelYear, m_nSelMonth, day)))
        m_nSelDay = day;
    else
        item->setSelected(false);
    m_dateSel = QDate(m_nSelYear, m_nSelMonth, m_nSelDay);
    AnnounceSelection();
    UpdateCalendar();
}

// Takes over a value typed in the edit, set by OnStartDateTimeChanged or clamped by the edit's
// range. The fields are complete before the announcement, because listeners read them back; the
// refresh then writes the same value into the edit, which ends the round trip.
void NxCalendarPrivate::OnDateTimeEditChanged(const QDateTime& dt)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    m_dateSel = date;
    if (date.year() == m_nSelYear && date.month() == m_nSelMonth && date.day() == m_nSelDay &&
        time.hour() == m_nSelHour && time.minute() == m_nSelMinute && time.second() == m_nSelSecond)
        return; // the echo of the refresh's own setDateTime
    if (date.year() != m_nSelYear || date.month() != m_nSelMonth) {
        // Record marks sit on cells, not on dates, so they would show on wrong days of the new
        // month.
        q_ptr->ClearCellWidget();
        m_nSelYear = date.year();
        m_nSelMonth = date.month();
    }
    m_nSelDay = date.day();
    m_nSelHour = time.hour();
    m_nSelMinute = time.minute();
    m_nSelSecond = time.second();
    AnnounceSelection();
    UpdateCalendar();
}

} // namespace NXGUI
