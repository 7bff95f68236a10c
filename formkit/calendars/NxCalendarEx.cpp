/*
 * Joins a start and an end calendar into one range and keeps them in step. A change in either one
 * arrives in OnUpdateTime, which tells the other side the new date, reports a changed month,
 * repairs a reversed range and then emits SgnDateTimeChanged. The setters pass their values on to
 * the calendars, which hold the chosen times; the two dates kept here serve to notice a change of
 * month. The window and same-month restrictions go to the end calendar alone.
 */
#include "NxCalendarEx.h"

#include "ui_NxCalendarEx.h"

#include <formkit/calendars/NxCalendar.h>

namespace NXGUI {

namespace {

bool OtherMonth(const QDate& a, const QDate& b)
{
    return a.year() != b.year() || a.month() != b.month();
}

} // namespace

NxCalendarEx::NxCalendarEx(QWidget* parent) : QWidget(parent), ui(new Ui::NxCalendarEx)
{
    setAttribute(Qt::WA_TranslucentBackground);
    ui->setupUi(this);
    m_pCalendarStart = ui->m_pCalendarStart;
    m_pCalendarEnd = ui->m_pCalendarEnd;
    m_pCalendarStart->SetCalendarName(tr("Start"));
    m_pCalendarEnd->SetStartCalendar(false); // the end applies the range restriction
    m_pCalendarEnd->SetCalendarName(tr("End"));

    connect(m_pCalendarStart, &NxCalendar::SgnCalendarHide, this, &NxCalendarEx::SgnCalendarHide);
    connect(m_pCalendarStart, &NxCalendar::SgnDateTimeChanged, this, &NxCalendarEx::OnUpdateTime);
    connect(m_pCalendarStart, &NxCalendar::SgnCellDoubleClicked, this, &NxCalendarEx::SgnCellDoubleClicked);
    connect(m_pCalendarEnd, &NxCalendar::SgnDateTimeChanged, this, &NxCalendarEx::OnUpdateTime);
    connect(m_pCalendarEnd, &NxCalendar::SgnCalendarHide, this, &NxCalendarEx::SgnCalendarHide);
    connect(m_pCalendarEnd, &NxCalendar::SgnCellDoubleClicked, this, &NxCalendarEx::SgnCellDoubleClicked);
}

NxCalendarEx::~NxCalendarEx()
{
    // The calendars die after this part and signal their hiding on the way.
    m_pCalendarStart->disconnect(this);
    m_pCalendarEnd->disconnect(this);
    delete ui;
}

void NxCalendarEx::SetSelDate(const QDateTime& start, const QDateTime& end)
{
    // Stored before the calendars are set, as a signal they send meanwhile reaches OnUpdateTime,
    // which compares against these dates.
    m_dateStart = start.date();
    m_dateEnd = end.date();
    m_pCalendarStart->SetDateTime(start);
    m_pCalendarEnd->SetDateTime(end);
}

void NxCalendarEx::SetSelDateWithUpdateEndTime(const QDateTime& start, const QDateTime& end)
{
    m_dateStart = start.date();
    m_dateEnd = end.date();
    m_pCalendarStart->SetDateTime(start);
    // Telling the end the new start can move it to the last second of that day, so the wanted end
    // has to be set afterwards.
    m_pCalendarEnd->OnStartDateTimeChanged(m_dateStart);
    m_pCalendarEnd->SetDateTime(end);
}

void NxCalendarEx::DateTimeRange(QDateTime& start, QDateTime& end)
{
    m_pCalendarStart->GetDateTime(start);
    m_pCalendarEnd->GetDateTime(end);
}

void NxCalendarEx::SetRestrcitDateRange(int days)
{
    m_pCalendarEnd->SetRestrcitDateRange(days);
}

void NxCalendarEx::SetOnlySelectSameMonth(bool only)
{
    m_pCalendarEnd->SetOnlySelectSameMonth(only);
}

void NxCalendarEx::SetStartRecordDate(int year, int month, int day, bool hasRecord)
{
    m_pCalendarStart->SetRecordDate(year, month, day, hasRecord);
}

void NxCalendarEx::SetEndRecordDate(int year, int month, int day, bool hasRecord)
{
    m_pCalendarEnd->SetRecordDate(year, month, day, hasRecord);
}

void NxCalendarEx::ClearRecord()
{
    m_pCalendarStart->ClearCellWidget();
    m_pCalendarEnd->ClearCellWidget();
}

void NxCalendarEx::SetTimeEditVisible(bool visible)
{
    m_pCalendarStart->SetTimeEditVisible(visible);
    m_pCalendarEnd->SetTimeEditVisible(visible);
    // Kept as a flag because a widget's own visibility also turns false when the pop-up is closed.
    m_bTimeEditVisible = visible;
}

void NxCalendarEx::IsTimeEditVisible(bool& visible)
{
    visible = m_bTimeEditVisible;
}

// The end calendar is hidden but stays connected, and it still counts in DateTimeRange and in the
// order check of OnUpdateTime.
void NxCalendarEx::OnlyShowStartCalendar()
{
    if (m_pCalendarEnd)
        m_pCalendarEnd->hide();
    if (m_pCalendarStart)
        m_pCalendarStart->SetCalendarName(QString());
}

void NxCalendarEx::SetDefaultShowWgt()
{
    if (m_pCalendarStart)
        m_pCalendarStart->SetDefaultShowWgt();
}

void NxCalendarEx::SetDisplayFormat()
{
    for (NxCalendar* calendar : {m_pCalendarStart, m_pCalendarEnd}) {
        if (calendar)
            calendar->SetDisplayFormat();
    }
}

void NxCalendarEx::OnUpdateTime()
{
    // Whatever did not come from the start calendar counts as the end side.
    const bool startChanged = sender() == m_pCalendarStart;
    NxCalendar* changed = startChanged ? m_pCalendarStart : m_pCalendarEnd;
    NxCalendar* other = startChanged ? m_pCalendarEnd : m_pCalendarStart;
    QDateTime value;
    changed->GetDateTime(value);
    const QDate date = value.date();

    // The other side hears of the new date: for its span marks, and the end for its window.
    if (date != (startChanged ? other->GetDateStart() : other->GetDateEnd())) {
        // With a window set, telling the end calendar of a new start may change its selection, and
        // its signal then re-enters this slot, with the end as sender, before the call returns.
        other->ClearBackground();
        if (startChanged)
            other->OnStartDateTimeChanged(date);
        else
            other->OnEndDateTimeChanged(date);
    }
    changed->ClearBackground();

    QDate& reported = startChanged ? m_dateStart : m_dateEnd;
    if (OtherMonth(date, reported)) {
        if (startChanged)
            emit SgnStartYearMonthChanged();
        else
            emit SngEndYearMonthChanged();
        changed->ClearCellWidget(); // the record marks of the old month go
        reported = date;
    }

    // The range never turns round: a start after the end pushes the end, an end
    // before the start pulls the start, to exactly the changed side's value.
    QDateTime start;
    QDateTime end;
    // Read again, because the notice above may have moved the other side.
    m_pCalendarStart->GetDateTime(start);
    m_pCalendarEnd->GetDateTime(end);
    // Without a window, a start of 10 March 08:00 and an end newly set to 5 March 18:00 give a
    // start of 5 March 18:00 as well.
    if (start > end)
        other->SetDateTime(startChanged ? start : end);
    emit SgnDateTimeChanged();
}

} // namespace NXGUI
