#pragma once

// Private part of NxCalendar; included by the kit's own sources only.
#include <formkit/calendars/NxCalendar.h>

#include <QDate>
#include <QDateTime>
#include <QString>

class QAbstractItemModel;
class QDateTimeEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace NXGUI {

class NxPushButton;
class NxSubPushButton;

class NxCalendarPrivate {
public:
    explicit NxCalendarPrivate(NxCalendar* q);

    // Kit's date range.
    static QDate FirstDate() { return QDate(1971, 1, 1); }
    static QDate LastDate() { return QDate(2037, 12, 31); }

    // Private slots.
    void OnSelectionChanged();
    void OnNextMonth();
    void OnPreviewMonth();
    void OnShowMonthYearWidget();
    void OnTabItemClicked(QTableWidgetItem* item);
    void OnTableClick(QTableWidgetItem* item);
    void OnDateTimeEditChanged(const QDateTime& dt);

    void SetUpTables();
    void ShowCalendarWidget();
    void UpdateCalendar();
    void GetMonthText(int month, QString& text) const;
    void UpdateYearMonthSelection();
    void UpdateBtnEnable();
    void SetQuickBtnText(const QString& last, const QString& current);
    void UpdateWeekDate();
    void InitYearMonthTable();
    // The page shown: the day grid, the month list or the year list.
    void ShowPageOf(NxCalendar::DisplayType_e type);
    // Selects year and month, keeping the day unless the month is shorter.
    void SelectYearMonth(int year, int month);
    // The selection changed: the week follows (week display), then the owner hears of it.
    void AnnounceSelection();
    // Whether an end calendar's window admits the date (always, without a window).
    bool InWindow(const QDate& date) const;
    bool HasWindow() const { return !m_bIsStartCalendar && m_nRestrictRange > 0; }
    // The edit accepts the end calendar's window, or the kit's whole range.
    void LimitEditTo(const QDate& from);
    void ClearGridBackgrounds(const QVariant& value);
    QString SkinPicture(const char* file) const;

    NxCalendar* q_ptr;

    QPushButton* m_NextBtn = nullptr;
    QPushButton* m_PreviewBtn = nullptr;
    QPushButton* m_MonthYearBtn = nullptr;
    QTableWidget* m_tabCalendar = nullptr;
    QTableWidget* m_tabYearMonth = nullptr;
    QAbstractItemModel* m_calendarModel = nullptr;
    QAbstractItemModel* m_yearMonthModel = nullptr;
    QDateTimeEdit* m_dateTimeEdit = nullptr;
    NxSubPushButton* BtnCancel = nullptr;
    NxPushButton* BtnOK = nullptr;
    NxSubPushButton* BtnCur = nullptr;
    NxSubPushButton* BtnLast = nullptr;

    QDate m_dateSel;
    QDate m_dateWeekFirst;
    QDate m_dateWeekLast;
    QDate m_dateRangeFrom;
    QDate m_dateRangeTo;
    int m_nSelYear = 0;
    int m_nSelMonth = 0;
    int m_nSelDay = 0;
    int m_nSelHour = 0;
    int m_nSelMinute = 0;
    int m_nSelSecond = 0;
    int m_nPageFirstYear = 0;
    int m_nPageLastYear = 0;
    bool m_bShowYears = false;
    bool m_bShowMonths = false;
    int m_nRestrictRange = 0;
    bool m_bIsStartCalendar = true;
    bool m_bOnlySameMonth = false;
    NxCalendar::DisplayType_e m_eDisplayType = NxCalendar::DisplayDay;
    int m_nQuickType = 0;
};

// Day cells of the shown month carry this role (true); cells of the neighbouring
// months do not, whatever flags the week highlight gives them.
constexpr int kShownMonthRole = Qt::UserRole + 1;

} // namespace NXGUI
