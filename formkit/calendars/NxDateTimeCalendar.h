#pragma once

#include <formkit/FormkitExport.h>

#include <QDateTime>
#include <QPushButton>

namespace NXGUI {

class NxCalendarEx;

// A push button that shows a date-time range as its text and, when pressed,
// opens a two-month range picker (a start and an end calendar) beside itself.
// It stays checked while the picker is open.
class FORMKIT_EXPORT NxDateTimeCalendar : public QPushButton {
    Q_OBJECT
public:
    explicit NxDateTimeCalendar(QWidget* parent);
    ~NxDateTimeCalendar() override;

    // Shows and selects the range; emits nothing.
    void SetSelDate(const QDateTime& start, const QDateTime& end);
    // The same, and the end calendar's window starts at the new start.
    void SetSelDateWithUpdateEndTime(const QDateTime& start, const QDateTime& end);
    void DateTimeRange(QDateTime& start, QDateTime& end);
    // Longest range in days the end calendar offers after the start; 0 or less: no limit.
    void SetRestrcitDateRange(int days);
    void SetOnlySelectSameMonth(bool only);
    void SetStartRecordDate(int year, int month, int day, bool hasRecord);
    void SetEndRecordDate(int year, int month, int day, bool hasRecord);
    void ClearRecord();
    void SetTimeEditVisible(bool visible);
    void SetDisplayFormat();
    void OnlyShowStartCalendar();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SgnStartYearMonthChanged(int year, int month);
    void SgnEndYearMonthChanged(int year, int month);
    void SgnDateTimeChanged(QDateTime start, QDateTime end);
    void SgnCellDoubleClicked();
    void SgnCalendarHide();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The button's text for a range: "MM/dd hh:mm" ends while the picker shows
    // time edits, "yyyy/MM/dd" ends otherwise, joined by "-".
    virtual QString DtConvToString(const QDateTime& start, const QDateTime& end);

private slots:
    void OnDateTimeChanged();
    void OnStartYearMonthChanged();
    void OnEndYearMonthChanged();
    void OnCalendarHide();

private:
    NxCalendarEx* m_pCalendarEx;
};

} // namespace NXGUI
