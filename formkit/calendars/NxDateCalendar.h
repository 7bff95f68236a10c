#pragma once

#include <formkit/FormkitExport.h>
#include <formkit/calendars/NxCalendar.h>

#include <QDate>
#include <QDateTime>
#include <QPushButton>

namespace NXGUI {

// A push button that shows a chosen date (or, in week display, the chosen week)
// and opens one month calendar beside itself when pressed. It starts on the
// year list (display type DisplayYear) without a time edit.
class FORMKIT_EXPORT NxDateCalendar : public QPushButton {
    Q_OBJECT
public:
    explicit NxDateCalendar(QWidget* parent);
    ~NxDateCalendar() override;

    void ChangeDisplayType(NxCalendar::DisplayType_e type);
    // Shows the calendar's quick-choice row.
    void SetLastCurEnable();
    // Date format of the text ("yyyy-MM-dd" at first); the text follows at once.
    void SetFormat(const QString& format);
    // Selects dt; an invalid dt changes nothing.
    void InitDate(QDateTime& dt);
    void InitWeekDate();
    QDateTime GetDateTime();
    void GetWeekDate(QDate& start, QDate& end);

signals:
    void SgnDateTimeChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OnDateTimeChanged();
    void OnCalendarHide();

private:
    QString DtConvToString(QDateTime& dt);
    QString DtConvRangeToString(QDate& start, QDate& end);

    NxCalendar* m_pCalendar;
    QString m_strFormat;
    QDateTime m_dtSelected;
    QDate m_dateWeekStart;
    QDate m_dateWeekEnd;
};

} // namespace NXGUI
