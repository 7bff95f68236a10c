// One table of month-calendar cases: each row sets up a calendar (today, display
// type, selection, or an end calendar's window), drives it with real clicks and
// keys, and checks what it shows and which signals it sent, in order.
#include "CalendarDriver.h"

#include <formkit/calendars/NxCalendar.h>

#include <QDateTimeEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace CalendarDriver;
using NXGUI::NxCalendar;

using Step = std::function<void(NxCalendar*)>;

// Steps are built with the static table, before a calendar exists, so each factory only stores its
// argument and the click happens when the test passes in its calendar.
Step Click(int day)
{
    return [day](NxCalendar* c) { ClickDay(c, day); };
}
Step DoubleClick(int day)
{
    return [day](NxCalendar* c) { DoubleClickDay(c, day); };
}
// The step keeps the bare pointer and converts it to a QString only when it runs, so the text must
// outlive the table. String literals such as "Feb" do.
Step Pick(const char* text)
{
    return [text](NxCalendar* c) { ClickListCell(c, QString::fromUtf8(text)); };
}
// As in Pick, only the pointer is kept, so pass a literal.
Step Press(const char* button)
{
    return [button](NxCalendar* c) { ClickButton(c, button); };
}
// These shared steps are objects built at start-up in the order they are written. They must stay
// above kCases, whose rows copy them; an empty std::function copied too early would throw when
// called.
const Step Next = Press("m_NextBtn");
const Step Prev = Press("m_PreviewBtn");
const Step MonthYear = Press("m_MonthYearBtn");
const Step QuickLast = Press("BtnLast");
const Step QuickCur = Press("BtnCur");
// Qt::Key_Enter is the keypad's Enter; the main keyboard's key is Qt::Key_Return, which this step
// does not send.
const Step EnterInEdit = [](NxCalendar* c) { QTest::keyClick(Edit(c), Qt::Key_Enter); };

// What is checked after some steps; what is left unset is not checked.
struct Stage {
    // Run in order before the stage's checks. An empty list checks the state as the setup, or the
    // stage before, left it.
    std::vector<Step> steps;
    // A default QDate is invalid, which stands for "not checked".
    QDate selected;
    // A null string means "not checked", while an empty one is a real expectation: Pictured("")
    // demands that no day is pictured. Test these with isNull, not isEmpty, or such checks would
    // silently vanish.
    QString caption, firstRow, lastRow, enabled, pictured, selectedCells, listCells, listSelected, arrows, quick;
    // Checked together, and only when weekFirst is valid.
    QDate weekFirst, weekLast;
    // Compared only if checkSignals is set; an empty log then means that no signal may have been
    // sent.
    QString signalLog;
    // Set by the first check written for the stage; Do reads it to decide whether its steps belong
    // here or to a new stage.
    bool checked = false;
    bool checkSignals = false;
};

struct CalendarCase {
    // One stage exists from the start, so stages.back() is valid for a row that checks without any
    // steps.
    explicit CalendarCase(std::string caseName) : name(std::move(caseName)), stages(1) {}

    std::string name;
    // Rows that don't call Today share this date, which is why the September 2017 rows expect the
    // 20th to be pictured.
    QDate today{2017, 9, 20};
    NxCalendar::DisplayType_e type = NxCalendar::DisplayDay;
    // Left invalid, no selection is made and the calendar keeps the one it has after the rest of
    // the setup.
    QDateTime select;
    bool end = false;
    // Used only for an end calendar, as is windowFrom.
    int restriction = 0;
    QDate windowFrom;
    std::vector<Stage> stages;

    // Today, Type, Select and EndWindow only store values that the test applies before the first
    // step. Their order in a row makes no difference, and written after Do they still affect the
    // whole case, not the next stage.
    CalendarCase& Today(int y, int m, int d)
    {
        today = QDate(y, m, d);
        return *this;
    }
    CalendarCase& Type(NxCalendar::DisplayType_e t)
    {
        type = t;
        return *this;
    }
    CalendarCase& Select(int y, int m, int d)
    {
        // The time is handed to the calendar along with the date, but the checks compare dates
        // only.
        select = QDateTime(QDate(y, m, d), QTime(8, 30));
        return *this;
    }
    // The start day counts as the first of the days: 7 from 27 September leaves 27-30 September
    // and 1-3 October.
    CalendarCase& EndWindow(int days, int y, int m, int d)
    {
        end = true;
        restriction = days;
        windowFrom = QDate(y, m, d);
        return *this;
    }
    // Steps after a stage's checks open the next stage.
    CalendarCase& Do(std::vector<Step> s)
    {
        // Do({Next}).Pictured("").Do({Prev}).Pictured("20") thus gives two stages, each with one
        // step and one check. Two Do calls with no check between them add to the same stage.
        if (stages.back().checked)
            stages.emplace_back();
        for (Step& step : s)
            stages.back().steps.push_back(std::move(step));
        return *this;
    }
    // Every check setter goes through here, so that a following Do sees the stage as finished. Use
    // the reference at once: a later Do may grow the vector and leave it dangling.
    Stage& Check()
    {
        stages.back().checked = true;
        return stages.back();
    }
    CalendarCase& Selected(int y, int m, int d)
    {
        Check().selected = QDate(y, m, d);
        return *this;
    }
    CalendarCase& Caption(const char* t)
    {
        Check().caption = t;
        return *this;
    }
    // The first and the sixth row of the day grid, neighbouring months' days included. September
    // 2017 starts on a Friday, so its sixth row is already "1 2 3 4 5 6 7" of October.
    CalendarCase& Rows(const char* first, const char* last)
    {
        Check().firstRow = first;
        Check().lastRow = last;
        return *this;
    }
    // Runs of days are written as ranges, as in "27-30", and a single day as "5".
    CalendarCase& Enabled(const char* t)
    {
        Check().enabled = t;
        return *this;
    }
    CalendarCase& Pictured(const char* t)
    {
        Check().pictured = t;
        return *this;
    }
    CalendarCase& SelectedCells(const char* t)
    {
        Check().selectedCells = t;
        return *this;
    }
    // All twelve cells in order, with "_" for one without a year: the page from 2031 ends in 2037
    // and so has five of them. An empty sel expects no cell to be selected, as on a year page that
    // lacks the selected year.
    CalendarCase& List(const char* cells, const char* sel)
    {
        Check().listCells = cells;
        Check().listSelected = sel;
        return *this;
    }
    CalendarCase& Arrows(const char* t)
    {
        Check().arrows = t;
        return *this;
    }
    // The captions of both quick buttons, the "last" one first, joined by a slash.
    CalendarCase& Quick(const char* t)
    {
        Check().quick = t;
        return *this;
    }
    // Both days belong to the week, so they lie six days apart: Sunday the 10th and Saturday the
    // 16th for Wednesday 13 September 2017.
    CalendarCase& Week(QDate first, QDate last)
    {
        Check().weekFirst = first;
        Check().weekLast = last;
        return *this;
    }
    // Names separated by spaces, in the order sent. The flag is what turns the check on, so
    // Signals("") asserts silence.
    CalendarCase& Signals(const char* t)
    {
        Check().signalLog = t;
        Check().checkSignals = true;
        return *this;
    }
};

// GoogleTest finds this overload by argument type and prints the row's name in its messages
// instead of a dump of the object's bytes.
void PrintTo(const CalendarCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state: each row gets its own calendar in the test body, so nothing carries over through
// the fixture.
class CalendarCases : public ::testing::TestWithParam<CalendarCase> {};

// Uses EXPECT rather than ASSERT throughout, so one run reports all the differences of a stage,
// and later stages still run.
void ExpectStage(NxCalendar& calendar, const Stage& s, const QString& signalLog)
{
    if (s.selected.isValid()) {
        EXPECT_EQ(calendar.GetSelectDate().date(), s.selected);
        EXPECT_EQ(Edit(&calendar)->date(), s.selected); // the edit shows the selection too
    }
    if (!s.caption.isNull()) {
        EXPECT_EQ(Caption(&calendar), s.caption);
    }
    // Rows sets both strings, so the first one stands for the pair.
    if (!s.firstRow.isNull()) {
        EXPECT_EQ(Row(&calendar, 0), s.firstRow);
        EXPECT_EQ(Row(&calendar, 5), s.lastRow);
    }
    if (!s.enabled.isNull()) {
        EXPECT_EQ(EnabledDays(&calendar), s.enabled);
    }
    if (!s.pictured.isNull()) {
        EXPECT_EQ(PicturedDays(&calendar), s.pictured);
    }
    if (!s.selectedCells.isNull()) {
        EXPECT_EQ(SelectedCells(&calendar), s.selectedCells);
    }
    // The selection is compared even when it is empty; only listCells decides whether the list is
    // looked at.
    if (!s.listCells.isNull()) {
        EXPECT_EQ(ListCells(&calendar), s.listCells);
        EXPECT_EQ(ListSelected(&calendar), s.listSelected);
    }
    if (!s.arrows.isNull()) {
        EXPECT_EQ(CalendarDriver::Arrows(&calendar), s.arrows);
    }
    if (!s.quick.isNull()) {
        EXPECT_EQ(QuickCaptions(&calendar), s.quick);
    }
    if (s.weekFirst.isValid()) {
        QDate first, last;
        calendar.GetSelectWeekDate(first, last);
        EXPECT_EQ(first, s.weekFirst);
        EXPECT_EQ(last, s.weekLast);
    }
    if (s.checkSignals) {
        EXPECT_EQ(signalLog, s.signalLog);
    }
}

TEST_P(CalendarCases, ShowsAndSignals)
{
    const CalendarCase& c = GetParam();
    // Comes before the calendar is built, because a row without Select relies on the calendar
    // opening on the fixed today: DoubleClickChoosesThenHides clicks 8 and expects 8 September
    // 2017.
    SetToday(c.today);
    NxCalendar calendar;
    // The quick buttons must be on show for QuickLast and QuickCur to click them.
    calendar.SetLastCurBtnVisible(true);
    calendar.ChangeDisplayType(c.type);
    // The calendar is made an end calendar and given its number of days before it hears of the
    // start. Rows without Select then expect the start day itself to be selected.
    if (c.end) {
        calendar.SetStartCalendar(false);
        calendar.SetRestrcitDateRange(c.restriction);
        calendar.OnStartDateTimeChanged(c.windowFrom);
    }
    if (c.select.isValid()) {
        const QDate d = c.select.date();
        calendar.SetSelDate(d.year(), d.month(), d.day(), c.select.time().hour(), c.select.time().minute(), 0);
    }
    calendar.show();
    // The steps are real clicks and keys, which need a window on the screen; without one the test
    // stops here rather than report misleading differences.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    // Made after the setup, so signals sent by SetSelDate or the end window are not in the log.
    // That is what lets a row with a Select expect Signals("").
    SignalLog log(&calendar);
    // All stages use the same calendar, so each one starts from the page and selection the last
    // one left.
    for (size_t i = 0; i < c.stages.size(); ++i) {
        SCOPED_TRACE("stage " + std::to_string(i + 1));
        for (const Step& step : c.stages[i].steps)
            step(&calendar);
        // The log is taken once for each stage, whether or not the stage checks its signals.
        ExpectStage(calendar, c.stages[i], log.Take());
    }
}

using C = CalendarCase;
const NxCalendar::DisplayType_e Day = NxCalendar::DisplayDay;
const NxCalendar::DisplayType_e WeekType = NxCalendar::DisplayWeek;
const NxCalendar::DisplayType_e MonthType = NxCalendar::DisplayMonth;
const NxCalendar::DisplayType_e YearType = NxCalendar::DisplayYear;

// The rows pin down date rules that are easy to break. On the day grid Next selects the 1st (31
// January to 1 February), while Prev keeps the day or lowers it (31 March to 28 February). Year
// pages hold twelve years counted from 1971: 2017 is 46 years on, so its page starts at 1971 + 36
// = 2007. A window of 31 days from 5 September takes 26 days there and ends on 5 October. In
// EndWindowMarksTheSpan, 20 is today and 27-29 run from the start to the day before the chosen
// 30th.
const CalendarCase kCases[] = {
    // Month layouts: weeks run Sunday to Saturday.
    C("February2015StartsOnSunday")
        .Select(2015, 2, 10)
        .Caption("Feb 2015")
        .Rows("1 2 3 4 5 6 7", "8 9 10 11 12 13 14")
        .Enabled("1-28")
        .SelectedCells("10"),
    C("September2017StartsOnFriday")
        .Select(2017, 9, 13)
        .Caption("Sep 2017")
        .Rows("27 28 29 30 31 1 2", "1 2 3 4 5 6 7")
        .Enabled("1-30"),
    C("February2016IsALeapMonth")
        .Select(2016, 2, 29)
        .Caption("Feb 2016")
        .Rows("31 1 2 3 4 5 6", "6 7 8 9 10 11 12")
        .Enabled("1-29")
        .SelectedCells("29"),
    C("February2000IsALeapMonth").Select(2000, 2, 1).Rows("30 31 1 2 3 4 5", "5 6 7 8 9 10 11").Enabled("1-29"),
    C("February2017HasTwentyEightDays").Select(2017, 2, 1).Rows("29 30 31 1 2 3 4", "5 6 7 8 9 10 11").Enabled("1-28"),
    C("TodayIsMarkedInItsMonthOnly").Select(2017, 9, 5).Pictured("20"),
    // A start calendar marks only days after its own up to the end it heard of: never the 1st before it.
    C("StartCalendarMarksNothingBeforeItsDay").Select(2017, 10, 15).Pictured(""),

    // Arrows on the day grid.
    C("NextFromTheLastDayOfJanuary")
        .Select(2017, 1, 31)
        .Do({Next})
        .Selected(2017, 2, 1)
        .Caption("Feb 2017")
        .Signals("changed"),
    C("PreviousLowersTheDay").Select(2017, 3, 31).Do({Prev}).Selected(2017, 2, 28).Signals("changed"),
    C("NextAcrossTheYearEnd").Select(2016, 12, 15).Do({Next}).Selected(2017, 1, 1).Caption("Jan 2017"),
    C("PreviousAcrossTheYearEnd").Select(2017, 1, 31).Do({Prev}).Selected(2016, 12, 31).Caption("Dec 2016"),
    C("NextStopsAtDecember2037")
        .Select(2037, 12, 10)
        .Do({Next})
        .Selected(2037, 12, 10)
        .Arrows("next- prev+")
        .Signals(""),
    C("PreviousStopsAtJanuary1971")
        .Select(1971, 1, 10)
        .Do({Prev})
        .Selected(1971, 1, 10)
        .Arrows("next+ prev-")
        .Signals(""),
    C("TodayMarkLeavesWithTheMonth").Select(2017, 9, 5).Do({Next}).Pictured("").Do({Prev}).Pictured("20"),

    // Month and year pages.
    C("MonthYearButtonShowsTheMonths")
        .Select(2017, 9, 13)
        .Do({MonthYear})
        .Caption("2017")
        .List("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", "Sep")
        .Quick("Last month/This month")
        .Signals(""),
    C("SecondPressShowsTheYears")
        .Select(2017, 9, 13)
        .Do({MonthYear, MonthYear})
        .Caption("2007-2018")
        .List("2007 2008 2009 2010 2011 2012 2013 2014 2015 2016 2017 2018", "2017")
        .Quick("Last year/This year")
        .Arrows("next+ prev+"),
    C("LastYearPageEndsIn2037")
        .Type(YearType)
        .Select(2031, 5, 5)
        .Caption("2031-2037")
        .List("2031 2032 2033 2034 2035 2036 2037 _ _ _ _ _", "2031")
        .Arrows("next- prev+"),
    C("YearPagesTurnAndStopAt1971")
        .Type(YearType)
        .Select(1990, 5, 5)
        .Do({Prev, Prev, Prev})
        .Caption("1971-1982")
        .Arrows("next+ prev-")
        .Selected(1990, 5, 5)
        .Signals(""),
    C("YearPagesTurnForward")
        .Type(YearType)
        .Select(2017, 5, 5)
        .Do({Next})
        .Caption("2019-2030")
        .List("2019 2020 2021 2022 2023 2024 2025 2026 2027 2028 2029 2030", ""),
    C("MonthListArrowsChangeTheYear")
        .Type(MonthType)
        .Select(2016, 2, 29)
        .Do({Next})
        .Selected(2017, 2, 28)
        .Caption("2017")
        .Signals("changed"),
    C("MonthListStopsAt2037")
        .Type(MonthType)
        .Select(2037, 3, 3)
        .Do({Next})
        .Selected(2037, 3, 3)
        .Arrows("next- prev+")
        .Signals(""),
    C("PickedMonthOpensItsDays")
        .Select(2017, 1, 31)
        .Do({MonthYear, Pick("Feb")})
        .Selected(2017, 2, 28)
        .Caption("Feb 2017")
        .Enabled("1-28")
        .Quick("Yesterday/Today")
        .Signals("changed"),
    C("PickedYearOpensItsMonths")
        .Select(2016, 2, 29)
        .Do({MonthYear, MonthYear, Pick("2017")})
        .Selected(2017, 2, 28)
        .Caption("2017")
        .List("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", "Feb")
        .Signals("changed"),
    C("MonthDisplayStaysOnTheList")
        .Type(MonthType)
        .Select(2017, 9, 13)
        .Do({Pick("Mar")})
        .Selected(2017, 3, 13)
        .Caption("2017")
        .List("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", "Mar"),

    // Week display.
    C("WeekOfAWednesday")
        .Type(WeekType)
        .Select(2017, 9, 13)
        .SelectedCells("10 11 12 13 14 15 16")
        .Week(QDate(2017, 9, 10), QDate(2017, 9, 16))
        .Quick("Last week/This week"),
    C("WeekStartingOnSunday").Type(WeekType).Select(2017, 9, 17).Week(QDate(2017, 9, 17), QDate(2017, 9, 23)),
    C("WeekAcrossTheMonthStart")
        .Type(WeekType)
        .Select(2017, 9, 1)
        .SelectedCells("27 28 29 30 31 1 2")
        .Week(QDate(2017, 8, 27), QDate(2017, 9, 2)),
    C("ClickedDayMovesTheWeek")
        .Type(WeekType)
        .Select(2017, 9, 13)
        .Do({Click(25)})
        .Week(QDate(2017, 9, 24), QDate(2017, 9, 30))
        .Signals("changed"),
    // The neighbouring month's days in the highlighted week are not days of this month.
    C("NeighbourDayInTheWeekIsIgnored")
        .Type(WeekType)
        .Select(2017, 9, 1)
        .Do({[](NxCalendar* c) { ClickCell(Grid(c), Grid(c)->item(0, 0)); }})
        .Selected(2017, 9, 1)
        .Signals(""),
    C("PickedMonthMovesTheWeek")
        .Type(WeekType)
        .Select(2017, 9, 13)
        .Do({MonthYear, Pick("Oct")})
        .Week(QDate(2017, 10, 8), QDate(2017, 10, 14)),

    // Quick choices, per display type, from a fixed today.
    C("DayYesterday").Today(2018, 3, 1).Do({QuickLast}).Selected(2018, 2, 28).Signals("changed"),
    C("DayToday").Today(2018, 3, 1).Select(2011, 5, 5).Do({QuickCur}).Selected(2018, 3, 1).Caption("Mar 2018"),
    C("WeekLastWeek")
        .Today(2018, 3, 31)
        .Type(WeekType)
        .Do({QuickLast})
        .Selected(2018, 3, 24)
        .Week(QDate(2018, 3, 18), QDate(2018, 3, 24)),
    C("WeekThisWeek")
        .Today(2018, 3, 31)
        .Type(WeekType)
        .Select(2018, 1, 2)
        .Do({QuickCur})
        .Selected(2018, 3, 31)
        .Week(QDate(2018, 3, 25), QDate(2018, 3, 31)),
    C("MonthLastMonthOfThe31st").Today(2018, 3, 31).Type(MonthType).Do({QuickLast}).Selected(2018, 2, 28),
    C("MonthThisMonthLowersThe31st")
        .Today(2018, 4, 15)
        .Type(MonthType)
        .Select(2018, 1, 31)
        .Do({QuickCur})
        .Selected(2018, 4, 30)
        .Signals("changed"),
    C("YearLastYearIntoAShortMonth")
        .Today(2018, 3, 31)
        .Type(YearType)
        .Select(2018, 9, 1)
        .Do({QuickLast})
        .Selected(2017, 9, 30),
    C("YearLastYearFrom29February")
        .Today(2016, 2, 29)
        .Type(YearType)
        .Select(2016, 2, 29)
        .Do({QuickLast})
        .Selected(2015, 2, 28),
    C("YearThisYearKeepsMonthAndDay")
        .Today(2017, 5, 10)
        .Type(YearType)
        .Select(2016, 2, 29)
        .Do({QuickCur})
        .Selected(2017, 2, 28),
    C("QuickChoicesFollowThePage")
        .Do({MonthYear})
        .Quick("Last month/This month")
        .Do({MonthYear})
        .Quick("Last year/This year"),

    // End calendars: a window of days from the start they were told.
    C("EndWindowOfSevenInSeptember")
        .EndWindow(7, 2017, 9, 27)
        .Selected(2017, 9, 27)
        .Enabled("27-30")
        .Arrows("next+ prev-"),
    C("EndWindowOfSevenInOctober")
        .EndWindow(7, 2017, 9, 27)
        .Do({Next})
        .Caption("Oct 2017")
        .Enabled("1-3")
        .Arrows("next- prev+"),
    C("EndWindowRefusesADayOutside").EndWindow(7, 2017, 9, 27).Do({Click(12)}).Selected(2017, 9, 27).Signals("changed"),
    C("EndWindowMarksTheSpan").EndWindow(7, 2017, 9, 27).Do({Click(30)}).Selected(2017, 9, 30).Pictured("20 27-29"),
    C("EndWindowOf31").EndWindow(31, 2017, 9, 5).Enabled("5-30").Do({Next}).Enabled("1-5").Arrows("next- prev+"),
    C("EndWindowOfOneDay")
        .EndWindow(1, 2017, 9, 5)
        .Enabled("5")
        .Arrows("next- prev-")
        .Do({Click(6)})
        .Selected(2017, 9, 5),
    // 0 means no window: every day can be chosen, and it stays chosen.
    C("EndWithoutWindow")
        .EndWindow(0, 2017, 9, 27)
        .Selected(2017, 9, 27)
        .Enabled("1-30")
        .Arrows("next+ prev+")
        .Do({Click(5)})
        .Selected(2017, 9, 5)
        .Signals("changed"),
    C("EndWithoutWindowLeavesTheMonth")
        .EndWindow(0, 2017, 9, 27)
        .Do({Next, Next})
        .Caption("Nov 2017")
        .Selected(2017, 11, 1)
        .Enabled("1-30"),
    C("EndYearListDoesNotTurn").Type(YearType).EndWindow(0, 2017, 9, 27).Do({Next}).Caption("2007-2018"),

    // Signals of the hide paths, in order.
    C("DoubleClickChoosesThenHides").Do({DoubleClick(8)}).Selected(2017, 9, 8).Signals("changed hide double"),
    C("EnterInTheEditHides").Do({EnterInEdit}).Signals("hide"),
};

// GoogleTest accepts only letters, digits and underscores here, and no name twice, so a new row
// needs a unique name without spaces or dashes.
std::string CaseName(const ::testing::TestParamInfo<CalendarCase>& info)
{
    return info.param.name;
}

// Each row becomes a test of its own, such as Table/CalendarCases.ShowsAndSignals/DayYesterday,
// which can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(Table, CalendarCases, ::testing::ValuesIn(kCases), CaseName);

} // namespace
