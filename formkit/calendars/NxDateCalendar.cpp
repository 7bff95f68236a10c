/*
 * Puts one pop-up calendar behind a push button and shows the choice as the button's text. The
 * calendar holds the live selection; OnDateTimeChanged copies it into members here, rewrites the
 * text and emits SgnDateTimeChanged. The getters return those copies, so they hold nothing until
 * that slot has run, be it through a choice, InitDate or SetFormat.
 */
#include <formkit/calendars/NxDateCalendar.h>

#include "DatePopup.h"

#include <formkit/base/NxHelpers.h>

#include <QLocale>

namespace NXGUI {

NxDateCalendar::NxDateCalendar(QWidget* parent) : QPushButton(parent)
{
    m_pCalendar = new NxCalendar(this);
    m_pCalendar->setWindowFlags(Qt::Popup);
    m_pCalendar->ChangeDisplayType(NxCalendar::DisplayYear);
    m_pCalendar->SetTimeEditVisible(false);
    m_pCalendar->hide();
    new DatePopup::OwnerPressGuard(m_pCalendar, this);
    connect(m_pCalendar, &NxCalendar::SgnDateTimeChanged, this, &NxDateCalendar::OnDateTimeChanged);
    connect(m_pCalendar, &NxCalendar::SgnCalendarHide, this, &NxDateCalendar::OnCalendarHide);
    m_strFormat = QStringLiteral("yyyy-MM-dd");
}

NxDateCalendar::~NxDateCalendar()
{
    m_pCalendar->disconnect(this); // the calendar signals its hiding as it dies after us
}

void NxDateCalendar::ChangeDisplayType(NxCalendar::DisplayType_e type)
{
    m_pCalendar->ChangeDisplayType(type);
}

void NxDateCalendar::SetLastCurEnable()
{
    m_pCalendar->SetLastCurBtnVisible(true);
}

// Runs the change slot to redo the text, so listeners get SgnDateTimeChanged although only the
// format changed. Week display ignores the format.
void NxDateCalendar::SetFormat(const QString& format)
{
    m_strFormat = format;
    OnDateTimeChanged();
}

void NxDateCalendar::InitDate(QDateTime& dt)
{
    if (!dt.isValid())
        return;
    const QDate date = dt.date();
    const QTime time = dt.time();
    m_pCalendar->SetSelDate(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
    OnDateTimeChanged();
}

// Feeds the calendar's own current value back through InitDate, which fills the week and the text
// without a new choice.
void NxDateCalendar::InitWeekDate()
{
    QDateTime dt;
    m_pCalendar->GetDateTime(dt);
    InitDate(dt);
}

QDateTime NxDateCalendar::GetDateTime()
{
    return m_dtSelected;
}

void NxDateCalendar::GetWeekDate(QDate& start, QDate& end)
{
    start = m_dateWeekStart;
    end = m_dateWeekEnd;
}

void NxDateCalendar::OnDateTimeChanged()
{
    // Only the copy for the current display type is refreshed; the other keeps its earlier value.
    if (m_pCalendar->GetDisplayType() == NxCalendar::DisplayWeek) {
        m_pCalendar->GetSelectWeekDate(m_dateWeekStart, m_dateWeekEnd);
        setText(DtConvRangeToString(m_dateWeekStart, m_dateWeekEnd));
    } else {
        m_dtSelected = m_pCalendar->GetSelectDate();
        setText(DtConvToString(m_dtSelected));
    }
    emit SgnDateTimeChanged();
}

void NxDateCalendar::OnCalendarHide()
{
    m_pCalendar->hide();
}

QString NxDateCalendar::DtConvToString(QDateTime& dt)
{
    return QLocale::c().toString(dt.date(), m_strFormat);
}

QString NxDateCalendar::DtConvRangeToString(QDate& start, QDate& end)
{
    // Slashes inside the dates leave the dash as the only separator: 4 to 10 March 2024 reads
    // 2024/03/04-2024/03/10.
    const QLocale c = QLocale::c();
    return c.toString(start, QStringLiteral("yyyy/MM/dd")) + QLatin1Char('-') +
           c.toString(end, QStringLiteral("yyyy/MM/dd"));
}

void NxDateCalendar::mousePressEvent(QMouseEvent*)
{
    // No QPushButton handling, and the checked state is left alone.
    if (m_pCalendar->isVisible()) {
        m_pCalendar->hide();
        return;
    }
    // Position and SetDefaultShowWgt come before show, so the pop-up does not jump after it
    // appears.
    m_pCalendar->setGeometry(
        DatePopup::DateButtonPlacement(DatePopup::GlobalRect(this), m_pCalendar->size(), AvailableAreaOf(this)));
    m_pCalendar->SetDefaultShowWgt();
    m_pCalendar->show();
}

} // namespace NXGUI
