// The month calendar's form, its record marks, the limits on what it takes and
// the signals of its buttons and edit.
#include "CalendarDriver.h"

#include <formkit/calendars/NxCalendar.h>

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace CalendarDriver;
using NXGUI::NxCalendar;

class CalendarTest : public ::testing::Test {
protected:
    // Today is fixed before any calendar exists, because a new calendar selects the current day. A
    // test that needs another day calls SetToday again before it builds one.
    void SetUp() override { SetToday(QDate(2017, 9, 20)); }
};

TEST_F(CalendarTest, FormKeepsItsSizes)
{
    NxCalendar calendar;
    EXPECT_EQ(calendar.size(), QSize(210, 270));
    QWidget* okRow = calendar.findChild<QWidget*>("widget_4");
    QWidget* quickRow = calendar.findChild<QWidget*>("widget_BtnCurLast");
    // The calendar has not been shown yet, so isVisible would be false for every child. isHidden
    // tells whether the row itself was hidden.
    EXPECT_TRUE(okRow->isHidden());
    EXPECT_TRUE(quickRow->isHidden());
    calendar.SetBtnVisible(true);
    // The OK row adds 37 pixels of height, and hiding it must give back exactly those.
    EXPECT_EQ(calendar.size(), QSize(210, 307));
    calendar.SetBtnVisible(false);
    EXPECT_EQ(calendar.size(), QSize(210, 270));

    QTableWidget* grid = Grid(&calendar);
    EXPECT_EQ(grid->size(), QSize(192, 150));
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->columnCount(), 7);
    // Seven columns of 27 take 189 of the 192 pixels in width, and six rows of 25 fill the height
    // of 150 exactly.
    EXPECT_EQ(grid->columnWidth(3), 27);
    EXPECT_EQ(grid->rowHeight(3), 25);
    EXPECT_FALSE(grid->showGrid());
    EXPECT_TRUE(grid->horizontalHeader()->isHidden());
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::MultiSelection);
    QTableWidget* list = List(&calendar);
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->columnWidth(0), 40);
    EXPECT_EQ(list->rowHeight(0), 40);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(Edit(&calendar)->displayFormat(), "yyyy-MM-dd hh:mm:ss");
    EXPECT_EQ(Edit(&calendar)->minimumDate(), QDate(1971, 1, 1));
    EXPECT_EQ(Edit(&calendar)->maximumDate(), QDate(2037, 12, 31));

    // Both rows: Cancel at the right end, OK left of it; "last" left of "current".
    calendar.SetBtnVisible(true);
    calendar.SetLastCurBtnVisible(true);
    // Positions inside a layout are settled only once the window is shown, so the order of the
    // buttons is compared after that.
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    EXPECT_LT(Button(&calendar, "BtnOK")->x(), Button(&calendar, "BtnCancel")->x());
    EXPECT_LT(Button(&calendar, "BtnLast")->x(), Button(&calendar, "BtnCur")->x());
    EXPECT_EQ(Button(&calendar, "BtnOK")->size(), QSize(70, 22));
}

TEST_F(CalendarTest, FreshCalendarSelectsTodayAtMidnight)
{
    // The clock says 15:40 so that the test can tell a selection at midnight from one that copies
    // the current time.
    SetToday(QDate(2019, 4, 2), QTime(15, 40));
    NxCalendar calendar;
    EXPECT_EQ(calendar.GetSelectDate(), QDateTime(QDate(2019, 4, 2), QTime(0, 0)));
    EXPECT_EQ(calendar.GetDateStart(), QDate(2019, 4, 2));
    EXPECT_TRUE(calendar.GetDateEnd().isNull());
    EXPECT_EQ(Caption(&calendar), "Apr 2019");
    EXPECT_EQ(Edit(&calendar)->text(), "2019-04-02 00:00:00");
}

TEST_F(CalendarTest, RecordMarksSitOnDaysOfTheShownMonth)
{
    NxCalendar calendar;
    // In the week display row 0 runs from 27 August to 2 September, so the number 27 appears twice
    // in the grid. A mark placed by number alone could land on the wrong one.
    calendar.ChangeDisplayType(NxCalendar::DisplayWeek);
    calendar.SetSelDate(2017, 9, 1, 0, 0, 0); // the week row also shows 27 .. 31 August
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    QTableWidget* grid = Grid(&calendar);

    calendar.SetRecordDate(2017, 9, 5, true);
    calendar.SetRecordDate(2017, 9, 27, true);
    calendar.SetRecordDate(2017, 8, 28, true); // August is not shown: nothing
    QTableWidgetItem* fifth = DayItem(&calendar, 5);
    auto* mark = qobject_cast<QLabel*>(grid->cellWidget(fifth->row(), fifth->column()));
    ASSERT_TRUE(mark);
    // The name joins year, month and day without padding, so 5 September 2017 ends in 201795. The
    // style sheet selects the label by this same name, so the two must agree.
    EXPECT_EQ(mark->objectName(), "picRecord201795");
    EXPECT_EQ(mark->styleSheet(), "QLabel#picRecord201795{image:url(./Skin/DustyBlue/NxGui/Calendar/RecordBg.svg);}");
    int marks = 0;
    for (int cell = 0; cell < 42; ++cell)
        marks += grid->cellWidget(cell / 7, cell % 7) ? 1 : 0;
    EXPECT_EQ(marks, 2) << "only 5 and 27 September";
    EXPECT_FALSE(grid->cellWidget(0, 0)) << "27 August carries no mark of 27 September";

    // A marked day is still chosen by a click on it.
    ClickDay(&calendar, 5);
    EXPECT_EQ(calendar.GetSelectDate().date(), QDate(2017, 9, 5));

    // Passing false removes the mark of one day; ClearCellWidget then removes the mark still left
    // on the 27th.
    calendar.SetRecordDate(2017, 9, 5, false);
    EXPECT_FALSE(grid->cellWidget(fifth->row(), fifth->column()));
    calendar.ClearCellWidget();
    EXPECT_FALSE(grid->cellWidget(DayItem(&calendar, 27)->row(), DayItem(&calendar, 27)->column()));
}

TEST_F(CalendarTest, EditChangesTheSelectionAndDropsTheOldMonthsMarks)
{
    NxCalendar calendar;
    calendar.SetRecordDate(2017, 9, 12, true);
    // The log is created after the setup calls, so it holds only what the edit causes.
    SignalLog log(&calendar);
    Edit(&calendar)->setDateTime(QDateTime(QDate(2017, 9, 21), QTime(7, 5, 9)));
    EXPECT_EQ(log.Take(), "changed");
    EXPECT_EQ(calendar.GetSelectDate(), QDateTime(QDate(2017, 9, 21), QTime(7, 5, 9)));
    // The cell is looked up after the edit, since a changed selection may lay out the grid anew.
    QTableWidgetItem* twelfth = DayItem(&calendar, 12);
    EXPECT_TRUE(Grid(&calendar)->cellWidget(twelfth->row(), twelfth->column())) << "same month: mark stays";

    // Only the date differs from the previous value, so the lost marks come from the change of
    // month and not of time.
    Edit(&calendar)->setDateTime(QDateTime(QDate(2017, 10, 3), QTime(7, 5, 9)));
    EXPECT_EQ(log.Take(), "changed");
    EXPECT_EQ(Caption(&calendar), "Oct 2017");
    // All 42 cells are checked, because a leftover mark would sit at its old row and column and
    // not on a particular October day.
    for (int cell = 0; cell < 42; ++cell)
        EXPECT_FALSE(Grid(&calendar)->cellWidget(cell / 7, cell % 7));
}

// One case is an action and the complete log it must leave. The log is compared as a whole, so an
// additional or repeated signal fails the case too.
struct ButtonSignal {
    const char* name;
    std::function<void(NxCalendar*)> act;
    const char* signalLog;
};

void PrintTo(const ButtonSignal& c, std::ostream* os)
{
    *os << c.name;
}

class CalendarButtons : public ::testing::TestWithParam<ButtonSignal> {};

TEST_P(CalendarButtons, SignalWhatTheOwnerDoes)
{
    // This suite does not derive from CalendarTest, so it has to fix the day itself.
    SetToday(QDate(2017, 9, 20));
    NxCalendar calendar;
    calendar.SetBtnVisible(true);
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    // Showing the calendar and its buttons comes first, so signals from that setup cannot enter
    // the log.
    SignalLog log(&calendar);
    GetParam().act(&calendar);
    EXPECT_EQ(log.Take(), GetParam().signalLog);
    EXPECT_TRUE(calendar.isVisible()) << "the calendar never hides itself";
}

// Return in the edit and hiding the edit both ask the owner to hide the calendar and send no "ok";
// only the OK button does that.
const ButtonSignal kButtons[] = {
    {"Ok", [](NxCalendar* c) { ClickButton(c, "BtnOK"); }, "ok"},
    {"Cancel", [](NxCalendar* c) { ClickButton(c, "BtnCancel"); }, "hide"},
    {"Return", [](NxCalendar* c) { QTest::keyClick(Edit(c), Qt::Key_Return); }, "hide"},
    {"HiddenEdit", [](NxCalendar* c) { c->SetTimeEditVisible(false); }, "hide"},
};

INSTANTIATE_TEST_SUITE_P(Buttons, CalendarButtons, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<ButtonSignal>& info) {
                             // gtest builds the test name from this string, so case names must be
                             // unique and made of letters, digits or underscores, without spaces.
                             return std::string(info.param.name);
                         });

// What SetSelDate and SetDateTime make of any numbers: the kit's range, and no
// change at all for a date that cannot be.
struct Limit {
    const char* name;
    int year, month, day, hour;
    QDate expected; // null: unchanged
};

void PrintTo(const Limit& c, std::ostream* os)
{
    *os << c.name;
}

class CalendarLimits : public ::testing::TestWithParam<Limit> {};

TEST_P(CalendarLimits, KeepTheSelectionInsideTheKitsRange)
{
    const Limit& l = GetParam();
    SetToday(QDate(2017, 9, 20));
    // A rejected date leaves a fresh calendar on today, so a null expectation is replaced by the
    // day set above.
    const QDate expected = l.expected.isNull() ? QDate(2017, 9, 20) : l.expected;
    for (bool viaDateTime : {false, true}) {
        SCOPED_TRACE(viaDateTime ? "SetDateTime" : "SetSelDate");
        // Each pass gets a new calendar, so the second setter starts from today and not from the
        // result of the first.
        NxCalendar calendar;
        if (viaDateTime) {
            // QDateTime cannot hold an impossible date or time: those cases are SetSelDate's.
            if (!QDate::isValid(l.year, l.month, l.day) || !QTime::isValid(l.hour, 0, 0))
                continue;
            const QDateTime dt(QDate(l.year, l.month, l.day), QTime(l.hour, 0));
            calendar.SetDateTime(dt);
        } else {
            calendar.SetSelDate(l.year, l.month, l.day, l.hour, 0, 0);
        }
        EXPECT_EQ(calendar.GetSelectDate().date(), expected);
        EXPECT_EQ(Edit(&calendar)->date(), expected) << "the edit follows the selection";
        // The year list always has the selected year on its page.
        calendar.ChangeDisplayType(NxCalendar::DisplayYear);
        // The selected texts are joined by spaces, so this also fails when no year or more than
        // one is selected.
        EXPECT_EQ(ListSelected(&calendar), QString::number(expected.year()));
        calendar.ChangeDisplayType(NxCalendar::DisplayMonth);
        // English short month names have three letters. No selection would give length 0, and two
        // months would give 7.
        EXPECT_EQ(ListSelected(&calendar).size(), 3);
    }
}

// Two outcomes are covered. A value outside the range or past the month's end moves to the nearest
// allowed day: 1960-05-05 becomes 1971-01-01, and 31 September becomes the 30th. A day or month of
// zero, month 13 or hour 25 rejects the whole call, so even the valid date 5 May is not taken
// over. The first four cases run through both setters, the other six through SetSelDate alone.
const Limit kLimits[] = {
    {"BeforeTheRange", 1960, 5, 5, 0, QDate(1971, 1, 1)},
    {"AfterTheRange", 2050, 1, 1, 0, QDate(2037, 12, 31)},
    {"FirstDay", 1971, 1, 1, 0, QDate(1971, 1, 1)},
    {"LastDay", 2037, 12, 31, 23, QDate(2037, 12, 31)},
    {"DayPastTheMonthsEnd", 2017, 9, 31, 0, QDate(2017, 9, 30)},
    {"TwentyNinthInAShortFebruary", 2017, 2, 29, 0, QDate(2017, 2, 28)},
    {"DayZero", 2017, 2, 0, 0, QDate()},
    {"MonthThirteen", 2017, 13, 1, 0, QDate()},
    {"MonthZero", 2017, 0, 1, 0, QDate()},
    {"HourTwentyFive", 2017, 5, 5, 25, QDate()},
};

INSTANTIATE_TEST_SUITE_P(Limits, CalendarLimits, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<Limit>& info) { return std::string(info.param.name); });

TEST_F(CalendarTest, BackgroundsClearToThePalette)
{
    NxCalendar calendar;
    // The picture on today must be there first, otherwise the empty result after clearing would
    // prove nothing.
    ASSERT_EQ(PicturedDays(&calendar), "20");
    calendar.ClearBackground();
    EXPECT_EQ(PicturedDays(&calendar), "");
    // An empty picture list alone would also allow some other colour, so the cell is compared with
    // the grid's own window colour.
    EXPECT_EQ(DayItem(&calendar, 20)->background().color(), Grid(&calendar)->palette().color(QPalette::Window));
}

} // namespace
