// The date-time edit with the kit's calendar as its pop-up, and start/end pairs.
#include "CalendarDriver.h"

#include <formkit/calendars/NxCalendar.h>
#include <formkit/calendars/NxDateEdit.h>
#include <formkit/calendars/NxDateTimeEdit.h>
#include <formkit/calendars/NxTimeEdit.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace CalendarDriver;
using NXGUI::NxCalendar;
using NXGUI::NxDateTimeEdit;

// Checks that a value travels both ways between the date-time edit and its pop-up calendar: the
// edit's value goes into the calendar on opening, and a chosen day comes back into the edit
// together with its signals. The parameterized pair test then connects two editors, so that the
// date announced by the start editor sets the end editor and bounds what it accepts. Each row of
// its table gives a number of days and the results expected for it.
class DateTimeEdit : public ControlInWindow<NxDateTimeEdit> {
protected:
    void SetUp() override
    {
        ControlInWindow::SetUp();
        edit = control;
        calendar = edit->findChild<NxCalendar*>();
        ASSERT_TRUE(calendar);
    }

    NxDateTimeEdit* edit = nullptr;
    NxCalendar* calendar = nullptr;
};

TEST_F(DateTimeEdit, StartsAtMidnightToday)
{
    EXPECT_EQ(edit->text(), "2017-09-20 00:00:00");
    EXPECT_FALSE(edit->calendarPopup());
    EXPECT_FALSE(calendar->isVisible());
}

TEST_F(DateTimeEdit, PopUpOnlyWhenSwitchedOnAndEnabled)
{
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(170, 13));
    EXPECT_FALSE(calendar->isVisible()) << "pop-up off: a plain spin box";

    // Switched on before the edit is disabled, so that only the disabled state can keep the
    // calendar closed in this step.
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(170, 13));
    EXPECT_FALSE(calendar->isVisible()) << "disabled";

    edit->setEnabled(true);
    edit->setDateTime(At(2017, 3, 4, 5, 6, 7));
    // A press on the text opens it too, and is not handed on to the text.
    QTest::mouseClick(edit->findChild<QLineEdit*>(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->GetSelectDate(), At(2017, 3, 4, 5, 6, 7)) << "the pop-up shows the editor's value";
}

TEST_F(DateTimeEdit, ChosenDaysComeBackWithTheirSignals)
{
    edit->setCalendarPopup(true);
    // Both signals write to one list, so the checks cover their order as well as their number.
    QStringList log;
    QObject::connect(edit, &NxDateTimeEdit::SgnYearMonthChanged,
                     [&](int y, int m) { log << QStringLiteral("month %1-%2").arg(y).arg(m); });
    QObject::connect(edit, &NxDateTimeEdit::SgnStartDateChanged,
                     [&](QDate d) { log << "date " + d.toString(Qt::ISODate); });
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(calendar->isVisible());

    ClickDay(calendar, 25);
    EXPECT_EQ(edit->dateTime(), At(2017, 9, 25));
    // The day changes within September, so the date is announced without a month signal.
    EXPECT_EQ(log, QStringList({"date 2017-09-25"}));
    log.clear();

    calendar->SetRecordDate(2017, 9, 26, true);
    ClickButton(calendar, "m_NextBtn");
    // The month is announced before the date. The step to the next month selects its first day,
    // not the 25th again.
    EXPECT_EQ(log, QStringList({"month 2017-10", "date 2017-10-01"}));
    EXPECT_EQ(edit->dateTime(), At(2017, 10, 1));

    // Enter in the pop-up's own edit closes it.
    QTest::keyClick(Edit(calendar), Qt::Key_Enter);
    EXPECT_FALSE(calendar->isVisible());
}

TEST_F(DateTimeEdit, SetCurTimeAnnouncesTheDateOnly)
{
    QSignalSpy month(edit, &NxDateTimeEdit::SgnYearMonthChanged);
    QSignalSpy date(edit, &NxDateTimeEdit::SgnStartDateChanged);
    edit->SetCurTime(At(2018, 1, 2, 3, 4, 5));
    EXPECT_EQ(edit->dateTime(), At(2018, 1, 2, 3, 4, 5));
    // No month signal is sent even though the value moves from September 2017 to January 2018.
    EXPECT_EQ(month.count(), 0);
    ASSERT_EQ(date.count(), 1);
    EXPECT_EQ(date.first().at(0).toDate(), QDate(2018, 1, 2));
}

// A start and an end editor, the end limited to a number of days from the start.
struct Pair {
    // Counts the start day itself: 31 days from 5 September end on 5 October, 1 day is the start
    // day alone, and 0 means no limit.
    int days;
    QDate lastAccepted; // null: no limit
    // The days of September that the end editor's calendar offers, written as EnabledDays returns
    // them.
    const char* endEnabled;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter instead
// of its raw bytes.
void PrintTo(const Pair& c, std::ostream* os)
{
    *os << c.days << " days";
}

class DateTimeEditPair : public ::testing::TestWithParam<Pair> {};

TEST_P(DateTimeEditPair, EndFollowsTheStart)
{
    const Pair& p = GetParam();
    // Has to come before the editors are built, since a new editor starts at today's date.
    SetToday(QDate(2017, 9, 20));
    NxDateTimeEdit startEdit;
    NxDateTimeEdit endEdit;
    // Makes this the end editor. The other one keeps the default and acts as the start.
    endEdit.SetStartCalendar(false);
    endEdit.SetRestrcitDateRange(p.days);
    startEdit.SetRestrcitDateRange(p.days); // a start editor never limits itself
    QObject::connect(&startEdit, &NxDateTimeEdit::SgnStartDateChanged, &endEdit,
                     &NxDateTimeEdit::OnStartDateTimeChanged);

    // A restriction set before any start date limits nothing.
    endEdit.setDateTime(At(2017, 1, 1));
    EXPECT_EQ(endEdit.dateTime(), At(2017, 1, 1));

    startEdit.SetCurTime(At(2017, 9, 5, 8, 0));
    // The signal carries a date without a time, so the start's 08:00 does not arrive here; the end
    // goes to the last second of the start day.
    EXPECT_EQ(endEdit.dateTime(), At(2017, 9, 5, 23, 59, 59));
    endEdit.setDateTime(At(2017, 12, 25));
    // A date past the limit is pulled back to the last day allowed. With 31 days, 25 December
    // becomes 5 October.
    EXPECT_EQ(endEdit.date(), p.lastAccepted.isNull() ? QDate(2017, 12, 25) : p.lastAccepted);
    endEdit.setDateTime(At(2017, 9, 1));
    // With a limit, a date before the start is raised to the start day. Without one even an end
    // before the start is accepted.
    EXPECT_EQ(endEdit.date(), p.lastAccepted.isNull() ? QDate(2017, 9, 1) : QDate(2017, 9, 5));
    // Unlike SetCurTime, this does not reach the end editor: the days it offers further down still
    // begin at 5 September.
    startEdit.setDateTime(At(2016, 1, 1));
    EXPECT_EQ(startEdit.date(), QDate(2016, 1, 1));

    // The end's pop-up offers the same days, and a click keeps the day it takes.
    endEdit.setDateTime(At(2017, 9, 5, 23, 59, 59));
    endEdit.setCalendarPopup(true);
    endEdit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&endEdit));
    QTest::mouseClick(&endEdit, Qt::LeftButton);
    NxCalendar* calendar = endEdit.findChild<NxCalendar*>();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(EnabledDays(calendar), p.endEnabled);
    ClickDay(calendar, 17);
    // With one day allowed, the 17th is disabled and the click on it leaves the 5th in place.
    EXPECT_EQ(endEdit.date(), p.days == 1 ? QDate(2017, 9, 5) : QDate(2017, 9, 17));
}

const Pair kPairs[] = {
    {31, QDate(2017, 10, 5), "5-30"},
    {1, QDate(2017, 9, 5), "5"},
    {0, QDate(), "1-30"},
};

INSTANTIATE_TEST_SUITE_P(Restrictions, DateTimeEditPair, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             // The days make up the test name, and GoogleTest requires unique
                             // names, so a second row with the same number of days would need
                             // another name.
                             return "Days" + std::to_string(info.param.days);
                         });

TEST(DateAndTimeEdits, CarryTheKitsClassNames)
{
    NXGUI::NxDateEdit date;
    NXGUI::NxTimeEdit time;
    // A class without its own Q_OBJECT macro would report the name of its Qt base here, and style
    // sheet rules for the kit's class would not match.
    EXPECT_STREQ(date.metaObject()->className(), "NXGUI::NxDateEdit");
    EXPECT_STREQ(time.metaObject()->className(), "NXGUI::NxTimeEdit");
    // Compared with a fresh QDateEdit and not with a fixed string, because Qt's default format
    // depends on the locale.
    EXPECT_TRUE(date.displayFormat() == QDateEdit().displayFormat());
}

} // namespace
