#pragma once

#include <formkit/FormkitExport.h>

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QTableWidgetItem;

namespace Ui {
class Calendar;
}

namespace NXGUI {

class NxCalendarPrivate;

// The kit's month calendar: a 6 x 7 grid of days (weeks run Sunday to Saturday),
// a 3 x 4 list of months or of twelve years, a date-time edit, an optional
// OK/Cancel row and an optional row of two quick choices. It picks a day, a week,
// a month or a year by its display type. Two calendars make a range: the end
// calendar only offers a window of days after the start it is told. Dates lie in
// 1971-01-01 .. 2037-12-31. The calendar never hides itself: it emits
// SgnCalendarHide() and its owner hides the pop-up.
class FORMKIT_EXPORT NxCalendar : public QWidget {
    Q_OBJECT
public:
    enum DisplayType_e {
        DisplayDay = 0,
        DisplayWeek = 1,
        DisplayMonth = 2,
        DisplayYear = 3
    };

    explicit NxCalendar(QWidget* parent = nullptr);
    ~NxCalendar() override;

    // Out-of-range dates are clamped to the kit's range; an impossible date
    // (day 0, month 13, hour 24) changes nothing; a day past the month's end is
    // lowered to its last day.
    int SetSelDate(int year, int month, int day, int hour, int minute, int second);
    int GetSelDate(int* year, int* month, int* day, int* hour, int* minute, int* second);
    QDateTime GetSelectDate();
    int GetDateTime(QDateTime& dt);
    // Selects dt; an end calendar also limits its date edit to the window from dt's date.
    int SetDateTime(QDateTime dt);
    void GetSelectWeekDate(QDate& first, QDate& last);
    QDate GetDateStart();
    QDate GetDateEnd();

    void ChangeDisplayType(DisplayType_e type);
    DisplayType_e GetDisplayType();
    // Shows the page of the display type again (owners call it as the pop-up opens).
    void SetDefaultShowWgt();

    int SetStartCalendar(bool start);
    // Window length in days of an end calendar; 0 or less means no window.
    int SetRestrcitDateRange(int days);
    int SetOnlySelectSameMonth(bool only);
    // Marks (or unmarks) a day of the shown month as having records.
    int SetRecordDate(int year, int month, int day, bool hasRecord);
    void ClearCellWidget();
    void ClearBackground();

    void SetCalendarName(QString name);
    void SetCalendarNameVisible(bool visible);
    void SetBtnVisible(bool visible);
    void SetBtnText(QString ok, QString cancel);
    void SetLastCurBtnVisible(bool visible);
    void SetLastCurBtnText(QString last, QString current);
    void SetTimeEditVisible(bool visible);
    void SetDisplayFormat();

signals:
    void SgnDateTimeChanged();
    void SgnCalendarHide();
    void SgnBtnOKClicked();
    void SgnCellDoubleClicked();

public slots:
    // The date chosen in the linked start, respectively end, calendar.
    void OnStartDateTimeChanged(const QDate& start);
    void OnEndDateTimeChanged(const QDate& end);
    void OnCellDoubleClicked(int nRow, int nCol);
    void OnBtnLastClicked();
    void OnBtnCurClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NxCalendarPrivate* d_func();
    const NxCalendarPrivate* d_func() const;

    NxCalendarPrivate* d_ptr;
    Ui::Calendar* ui;
    friend class NxCalendarPrivate;

    Q_PRIVATE_SLOT(d_func(), void OnSelectionChanged())
    Q_PRIVATE_SLOT(d_func(), void OnNextMonth())
    Q_PRIVATE_SLOT(d_func(), void OnPreviewMonth())
    Q_PRIVATE_SLOT(d_func(), void OnShowMonthYearWidget())
    Q_PRIVATE_SLOT(d_func(), void OnTabItemClicked(QTableWidgetItem*))
    Q_PRIVATE_SLOT(d_func(), void OnTableClick(QTableWidgetItem*))
    Q_PRIVATE_SLOT(d_func(), void OnDateTimeEditChanged(QDateTime))
};

} // namespace NXGUI
