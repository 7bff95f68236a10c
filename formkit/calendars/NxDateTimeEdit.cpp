/*
 * Swaps the mouse-opened pop-up of a date-time editor for the kit's calendar when calendarPopup is
 * on. ShowCalendar loads the editor's value into the calendar, and OnUpdateTime writes each choice
 * back and reports it. The year and month last taken over are remembered, so that a move to
 * another month can be told from a change within it.
 */
#include <formkit/calendars/NxDateTimeEdit.h>

#include "DatePopup.h"

#include <formkit/base/NxHelpers.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/calendars/NxCalendar.h>

#include <QLineEdit>
#include <QMouseEvent>

namespace NXGUI {

NxDateTimeEdit::NxDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QDate today = KitCurrentDate();
    setDateTime(QDateTime(today, QTime(0, 0)));
    m_nYear = today.year();
    m_nMonth = today.month();
    m_pCalendar = new NxCalendar(this);
    m_pCalendar->setWindowFlags(Qt::Popup);
    m_pCalendar->hide();
    new DatePopup::OwnerPressGuard(m_pCalendar, this);
    connect(m_pCalendar, &NxCalendar::SgnDateTimeChanged, this, &NxDateTimeEdit::OnUpdateTime);
    connect(m_pCalendar, &NxCalendar::SgnCalendarHide, this, &NxDateTimeEdit::OnCalendarHide);
    // The line edit is a child with its own mouse events, so presses on the text would not reach
    // mousePressEvent.
    lineEdit()->installEventFilter(this);
}

NxDateTimeEdit::~NxDateTimeEdit()
{
    m_pCalendar->disconnect(this); // the calendar signals its hiding as it dies after us
}

void NxDateTimeEdit::SetStartCalendar(bool isStart)
{
    m_pCalendar->SetStartCalendar(isStart);
    // Kept here too because only an end editor limits its own dates; a start editor leaves its
    // range alone.
    m_bStartCalendar = isStart;
}

void NxDateTimeEdit::SetRestrcitDateRange(int days)
{
    m_pCalendar->SetRestrcitDateRange(days);
    m_nRestrictDays = days;
    if (m_bStartCalendar || m_dateRangeStart.isNull())
        return;
    if (days > 0) {
        // The start counts as the first day, hence the minus one: 7 days from 1 March end on 7
        // March.
        setDateRange(m_dateRangeStart, m_dateRangeStart.addDays(days - 1));
    } else {
        clearMinimumDate(); // no limit
        clearMaximumDate();
    }
}

// Remembers the start for a later SetRestrcitDateRange and takes over its month without emitting
// SgnYearMonthChanged.
void NxDateTimeEdit::OnStartDateTimeChanged(const QDate& start)
{
    m_pCalendar->OnStartDateTimeChanged(start);
    m_dateRangeStart = start;
    setDateTime(QDateTime(start, QTime(23, 59, 59)));
    m_nYear = start.year();
    m_nMonth = start.month();
    if (!m_bStartCalendar && m_nRestrictDays > 0)
        setDateRange(start, start.addDays(m_nRestrictDays - 1));
}

void NxDateTimeEdit::SetCurTime(const QDateTime& dt)
{
    setDateTime(dt);
    m_nYear = dt.date().year();
    m_nMonth = dt.date().month();
    emit SgnStartDateChanged(dt.date());
}

// The result is 0 in every case and tells nothing about success.
int NxDateTimeEdit::SetRecordDate(int year, int month, int day, bool hasRecord)
{
    m_pCalendar->SetRecordDate(year, month, day, hasRecord);
    return 0;
}

void NxDateTimeEdit::ClearHasRecord()
{
    m_pCalendar->ClearCellWidget();
}

void NxDateTimeEdit::SetTimeEditVisible(bool visible)
{
    m_pCalendar->SetTimeEditVisible(visible);
}

void NxDateTimeEdit::OnUpdateTime()
{
    if (!m_pCalendar)
        return;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    m_pCalendar->GetSelDate(&year, &month, &day, &hour, &minute, &second);
    setDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
    // With March 2024 remembered, choosing 1 April emits SgnYearMonthChanged(2024, 4) and then the
    // date signal; 30 March emits the date signal alone.
    if (year != m_nYear || month != m_nMonth) {
        emit SgnYearMonthChanged(year, month);
        m_nYear = year;
        m_nMonth = month;
        m_pCalendar->ClearCellWidget(); // the marks of the old month go
    }
    emit SgnStartDateChanged(QDate(year, month, day));
}

void NxDateTimeEdit::OnCalendarHide()
{
    m_pCalendar->hide();
}

bool NxDateTimeEdit::OpensKitCalendar() const
{
    // With calendarPopup off or the editor disabled, presses get Qt's normal handling.
    return calendarPopup() && isEnabled();
}

void NxDateTimeEdit::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere on the editor, its arrow included, opens the kit's calendar.
    if (OpensKitCalendar()) {
        ShowCalendar();
        return;
    }
    QDateTimeEdit::mousePressEvent(event);
}

bool NxDateTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && OpensKitCalendar()) {
        ShowCalendar();
        // Consumes the press, so the line edit does not also place its cursor.
        return true;
    }
    return false;
}

void NxDateTimeEdit::ShowCalendar()
{
    // Read afresh at each opening, because typing or setDateTime can change the value without
    // telling the calendar.
    const QDateTime value = dateTime();
    m_pCalendar->SetSelDate(value.date().year(), value.date().month(), value.date().day(), value.time().hour(),
                            value.time().minute(), value.time().second());
    m_pCalendar->setGeometry(
        DatePopup::DateTimeEditPlacement(DatePopup::GlobalRect(this), m_pCalendar->size(), AvailableAreaOf(this)));
    m_pCalendar->show();
    m_pCalendar->setFocus();
}

} // namespace NXGUI
