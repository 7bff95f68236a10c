#pragma once

#include <formkit/FormkitExport.h>

#include <QDate>
#include <QDateTimeEdit>

namespace NXGUI {

class NxCalendar;

// A date-time spin box ("yyyy-MM-dd hh:mm:ss", today at 00:00:00 at first) whose
// calendar pop-up, once switched on with setCalendarPopup(true), is the kit's
// month calendar. Two make a start/end pair: connect the start's
// SgnStartDateChanged to the end's OnStartDateTimeChanged; the end
// (SetStartCalendar(false)) then jumps to the last second of the start day and
// accepts only the restricted number of days from it.
class FORMKIT_EXPORT NxDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit NxDateTimeEdit(QWidget* parent = nullptr);
    ~NxDateTimeEdit() override;

    void SetStartCalendar(bool isStart);
    // Days an end editor accepts from the start; 0 or less: no limit.
    void SetRestrcitDateRange(int days);
    // Sets the value and announces its date (SgnStartDateChanged), not its month.
    void SetCurTime(const QDateTime& dt);
    int SetRecordDate(int year, int month, int day, bool hasRecord);
    void ClearHasRecord();
    void SetTimeEditVisible(bool visible);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SgnYearMonthChanged(int iYear, int iMonth);
    void SgnStartDateChanged(QDate date);

public slots:
    void OnStartDateTimeChanged(const QDate& start);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OnUpdateTime();
    void OnCalendarHide();

private:
    void ShowCalendar();
    bool OpensKitCalendar() const;

    NxCalendar* m_pCalendar;
    bool m_bStartCalendar = true;
    QDate m_dateRangeStart;
    int m_nRestrictDays = 0;
    int m_nYear = 0;
    int m_nMonth = 0;
};

} // namespace NXGUI
