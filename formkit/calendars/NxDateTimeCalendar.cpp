/*
 * Fronts a two-calendar range picker with a checkable button. The range lives in the picker and no
 * copy is kept here: setters pass values on, and the slots read the range back with DateTimeRange
 * before they update the text or emit the button's own signals. The checked state follows the
 * picker's visibility, set in mousePressEvent and cleared by the event filter.
 */
#include <formkit/calendars/NxDateTimeCalendar.h>

#include "DatePopup.h"
#include "NxCalendarEx.h"

#include <formkit/base/NxHelpers.h>

#include <QEvent>
#include <QLocale>

namespace NXGUI {

NxDateTimeCalendar::NxDateTimeCalendar(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setChecked(false);
    m_pCalendarEx = new NxCalendarEx(this);
    m_pCalendarEx->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_pCalendarEx->hide();
    // Lets eventFilter see the picker's Hide event, which comes however the picker is closed, a
    // press outside it included.
    m_pCalendarEx->installEventFilter(this);
    new DatePopup::OwnerPressGuard(m_pCalendarEx, this);
    connect(m_pCalendarEx, &NxCalendarEx::SgnDateTimeChanged, this, &NxDateTimeCalendar::OnDateTimeChanged);
    connect(m_pCalendarEx, &NxCalendarEx::SgnStartYearMonthChanged, this, &NxDateTimeCalendar::OnStartYearMonthChanged);
    connect(m_pCalendarEx, &NxCalendarEx::SngEndYearMonthChanged, this, &NxDateTimeCalendar::OnEndYearMonthChanged);
    connect(m_pCalendarEx, &NxCalendarEx::SgnCalendarHide, this, &NxDateTimeCalendar::OnCalendarHide);
    connect(m_pCalendarEx, &NxCalendarEx::SgnCellDoubleClicked, this, &NxDateTimeCalendar::SgnCellDoubleClicked);
}

NxDateTimeCalendar::~NxDateTimeCalendar()
{
    // The pop-up dies after this part of the button and hides its calendars on
    // the way: nothing of that may reach the button any more.
    m_pCalendarEx->removeEventFilter(this);
    m_pCalendarEx->disconnect(this);
}

// The text is built from the arguments, not read back from the picker.
void NxDateTimeCalendar::SetSelDate(const QDateTime& start, const QDateTime& end)
{
    setText(DtConvToString(start, end));
    m_pCalendarEx->SetSelDate(start, end);
}

void NxDateTimeCalendar::SetSelDateWithUpdateEndTime(const QDateTime& start, const QDateTime& end)
{
    setText(DtConvToString(start, end));
    m_pCalendarEx->SetSelDateWithUpdateEndTime(start, end);
}

void NxDateTimeCalendar::DateTimeRange(QDateTime& start, QDateTime& end)
{
    m_pCalendarEx->DateTimeRange(start, end);
}

void NxDateTimeCalendar::SetRestrcitDateRange(int days)
{
    m_pCalendarEx->SetRestrcitDateRange(days);
}

void NxDateTimeCalendar::SetOnlySelectSameMonth(bool only)
{
    m_pCalendarEx->SetOnlySelectSameMonth(only);
}

void NxDateTimeCalendar::SetStartRecordDate(int year, int month, int day, bool hasRecord)
{
    m_pCalendarEx->SetStartRecordDate(year, month, day, hasRecord);
}

void NxDateTimeCalendar::SetEndRecordDate(int year, int month, int day, bool hasRecord)
{
    m_pCalendarEx->SetEndRecordDate(year, month, day, hasRecord);
}

void NxDateTimeCalendar::ClearRecord()
{
    m_pCalendarEx->ClearRecord();
}

// DtConvToString asks the picker for this setting each time; the text already shown is not rebuilt
// here.
void NxDateTimeCalendar::SetTimeEditVisible(bool visible)
{
    m_pCalendarEx->SetTimeEditVisible(visible);
}

void NxDateTimeCalendar::SetDisplayFormat()
{
    m_pCalendarEx->SetDisplayFormat();
}

void NxDateTimeCalendar::OnlyShowStartCalendar()
{
    if (m_pCalendarEx)
        m_pCalendarEx->OnlyShowStartCalendar();
}

QString NxDateTimeCalendar::DtConvToString(const QDateTime& start, const QDateTime& end)
{
    // Stands as the answer if the picker leaves it untouched. From 5 March 2024 08:00 to 6 March
    // 09:30, true gives 03/05 08:00-03/06 09:30 and false gives 2024/03/05-2024/03/06.
    bool timeVisible = true;
    m_pCalendarEx->IsTimeEditVisible(timeVisible);
    // Digits and separators as written, whatever the operator's locale.
    const QString format = timeVisible ? QStringLiteral("MM/dd hh:mm") : QStringLiteral("yyyy/MM/dd");
    const QLocale c = QLocale::c();
    return c.toString(start, format) + QLatin1Char('-') + c.toString(end, format);
}

// The text is set before the signal, so a receiver that reads the button finds it up to date.
// DtConvToString is virtual, so a subclass's wording appears here too.
void NxDateTimeCalendar::OnDateTimeChanged()
{
    QDateTime start;
    QDateTime end;
    m_pCalendarEx->DateTimeRange(start, end);
    setText(DtConvToString(start, end));
    emit SgnDateTimeChanged(start, end);
}

void NxDateTimeCalendar::OnStartYearMonthChanged()
{
    QDateTime start;
    QDateTime end;
    // DateTimeRange fills both ends at once; only the start is passed on.
    m_pCalendarEx->DateTimeRange(start, end);
    emit SgnStartYearMonthChanged(start.date().year(), start.date().month());
}

void NxDateTimeCalendar::OnEndYearMonthChanged()
{
    QDateTime start;
    QDateTime end;
    m_pCalendarEx->DateTimeRange(start, end);
    emit SgnEndYearMonthChanged(end.date().year(), end.date().month());
}

// Hiding a visible picker sends its Hide event at once, so eventFilter has unchecked the button
// before SgnCalendarHide goes out.
void NxDateTimeCalendar::OnCalendarHide()
{
    m_pCalendarEx->hide();
    emit SgnCalendarHide();
}

bool NxDateTimeCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pCalendarEx) {
        if (event->type() == QEvent::Hide)
            setChecked(false);
        // The picker still has to handle its own events, so nothing is swallowed.
        return false;
    }
    return QPushButton::eventFilter(watched, event);
}

void NxDateTimeCalendar::mousePressEvent(QMouseEvent*)
{
    // No QPushButton handling: a press neither makes the button down nor clicks it.
    if (m_pCalendarEx->isVisible()) {
        m_pCalendarEx->hide();
        return;
    }
    const QRect place =
        DatePopup::RangeButtonPlacement(DatePopup::GlobalRect(this), m_pCalendarEx->size(), AvailableAreaOf(this));
    m_pCalendarEx->setGeometry(place);
    m_pCalendarEx->SetDefaultShowWgt();
    m_pCalendarEx->show();
    // The base press handling that would lead to a toggle is skipped, so the state is set by hand.
    setChecked(true);
}

} // namespace NXGUI
