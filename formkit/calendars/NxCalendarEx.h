#pragma once

// The two-month pop-up body of the date-time range button: a start and an end
// calendar side by side. Kit-internal; only NxDateTimeCalendar creates it.
#include <QDate>
#include <QDateTime>
#include <QWidget>

namespace Ui {
class NxCalendarEx;
}

namespace NXGUI {

class NxCalendar;

// Keeps the two calendars consistent (the start never lies after the end),
// tells each one the date chosen in the other (for the span marks and the end's
// window), reports year/month changes of either side and forwards the
// calendars' hide and double-click signals.
class NxCalendarEx : public QWidget {
    Q_OBJECT
public:
    explicit NxCalendarEx(QWidget* parent);
    ~NxCalendarEx() override;

    void SetSelDate(const QDateTime& start, const QDateTime& end);
    // The end calendar learns the new start (and its window) before the end.
    void SetSelDateWithUpdateEndTime(const QDateTime& start, const QDateTime& end);
    void DateTimeRange(QDateTime& start, QDateTime& end);
    void SetRestrcitDateRange(int days);
    void SetOnlySelectSameMonth(bool only);
    void SetStartRecordDate(int year, int month, int day, bool hasRecord);
    void SetEndRecordDate(int year, int month, int day, bool hasRecord);
    void ClearRecord();
    void SetTimeEditVisible(bool visible);
    void IsTimeEditVisible(bool& visible);
    void OnlyShowStartCalendar();
    void SetDefaultShowWgt();
    void SetDisplayFormat();

signals:
    void SgnDateTimeChanged();
    void SgnStartYearMonthChanged();
    void SngEndYearMonthChanged();
    void SgnCalendarHide();
    void SgnCellDoubleClicked();

private slots:
    void OnUpdateTime();

private:
    Ui::NxCalendarEx* ui;
    NxCalendar* m_pCalendarStart = nullptr;
    NxCalendar* m_pCalendarEnd = nullptr;
    QDate m_dateStart; // last start and end whose year/month were reported
    QDate m_dateEnd;
    bool m_bTimeEditVisible = true;
};

} // namespace NXGUI
