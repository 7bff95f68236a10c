// The date-time range button and its two-month pop-up: the start never lies
// after the end, each side hears of the other, year/month changes are reported
// once, the button's text, and the button unchecked however the pop-up closes.
#include "CalendarDriver.h"

#include <formkit/calendars/NxCalendar.h>
#include <formkit/calendars/NxDateTimeCalendar.h>

#include <QDateTimeEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace CalendarDriver;
using NXGUI::NxCalendar;
using NXGUI::NxDateTimeCalendar;

// Sets ranges on the button from code or by clicks in its two calendars, and reads back the range,
// the text, the checked state and the signals. The fixture finds the pop-up and both calendars
// below the button by object name; Open() shows the pop-up with a click and Range() returns the
// current pair. A second fixture derives from this one and runs a single test over a table of ways
// to close the pop-up. The members are public because the functions in that table work on the
// fixture from outside.
class RangePicker : public ControlInWindow<NxDateTimeCalendar> {
public:
    void SetUp() override
    {
        ControlInWindow::SetUp();
        button = control;
        popup = button->findChild<QWidget*>("NxCalendarEx");
        start = button->findChild<NxCalendar*>("m_pCalendarStart");
        end = button->findChild<NxCalendar*>("m_pCalendarEnd");
        // The lookups depend on the object names given in the pop-up, so a renamed calendar ends
        // the test here and not with a null pointer later.
        ASSERT_TRUE(popup && start && end);
    }

    // Call this with the pop-up closed, since a click on the button while it is open closes it.
    void Open()
    {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(popup->isVisible());
        ASSERT_TRUE(button->isChecked());
    }

    std::pair<QDateTime, QDateTime> Range()
    {
        QDateTime s, e;
        button->DateTimeRange(s, e);
        return {s, e};
    }

    NxDateTimeCalendar* button = nullptr;
    QWidget* popup = nullptr;
    NxCalendar* start = nullptr;
    NxCalendar* end = nullptr;
};

TEST_F(RangePicker, SetSelDateShowsTheRangeWithoutSignal)
{
    // Watches the whole test: setting a range, a restriction or the time edits' visibility from
    // code sends no change signal.
    QSignalSpy changed(button, &NxDateTimeCalendar::SgnDateTimeChanged);
    EXPECT_TRUE(button->text().isEmpty());
    button->SetRestrcitDateRange(31);
    button->SetSelDate(At(2017, 9, 20), At(2017, 9, 20, 23, 59, 59));
    EXPECT_EQ(button->text(), "09/20 00:00-09/20 23:59");
    EXPECT_EQ(Range(), std::make_pair(At(2017, 9, 20), At(2017, 9, 20, 23, 59, 59)));
    // The end offers the 31 days from the start.
    EXPECT_EQ(EnabledDays(end), "20-30");

    // Without time edits the next text shows whole dates.
    button->SetTimeEditVisible(false);
    EXPECT_EQ(button->text(), "09/20 00:00-09/20 23:59") << "changes only with the next range";
    button->SetSelDate(At(2024, 3, 1), At(2024, 3, 31, 23, 59, 59));
    EXPECT_EQ(button->text(), "2024/03/01-2024/03/31");
    EXPECT_TRUE(Edit(start)->isHidden());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(RangePicker, TextGoesThroughTheVirtualFormat)
{
    // Overrides the conversion to show that SetSelDate gets its text through the virtual call. The
    // object lives on the stack with the window as parent; it is destroyed before the window and
    // removes itself from it, so it is not deleted twice.
    struct Plain : NxDateTimeCalendar {
        using NxDateTimeCalendar::NxDateTimeCalendar;
        QString DtConvToString(const QDateTime& s, const QDateTime& e) override
        {
            return s.toString("d.M") + " to " + e.toString("d.M");
        }
    } plain(&window);
    plain.SetSelDate(At(2017, 9, 1), At(2017, 9, 30));
    EXPECT_EQ(plain.text(), "1.9 to 30.9");
}

TEST_F(RangePicker, StartAfterTheEndTakesTheEndAlong)
{
    button->SetSelDate(At(2017, 9, 5), At(2017, 9, 10, 23, 59, 59));
    Open();
    // Attached after the range is set and the pop-up is open, so that it records only what the
    // click causes.
    QSignalSpy changed(button, &NxDateTimeCalendar::SgnDateTimeChanged);
    ClickDay(start, 15);
    // The end moves to the last second of the new start day, never before the start.
    const auto range = Range();
    EXPECT_EQ(range.first, At(2017, 9, 15));
    EXPECT_EQ(range.second, At(2017, 9, 15, 23, 59, 59));
    // The number of signals is left open, because both sides change. What counts is that the last
    // one carries the final pair.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toDateTime(), range.first);
    EXPECT_EQ(changed.last().at(1).toDateTime(), range.second);
    EXPECT_EQ(button->text(), "09/15 00:00-09/15 23:59");
    // The end calendar has been told the new start, which it needs to mark the span.
    EXPECT_EQ(end->GetDateStart(), QDate(2017, 9, 15));
}

TEST_F(RangePicker, EndBeforeTheStartPullsTheStart)
{
    button->SetSelDate(At(2017, 9, 10), At(2017, 9, 20, 23, 59, 59));
    Open();
    QSignalSpy changed(button, &NxDateTimeCalendar::SgnDateTimeChanged);
    // Without a restriction every day of the end calendar can be chosen.
    EXPECT_EQ(EnabledDays(end), "1-30");
    ClickDay(end, 5);
    const auto range = Range();
    // The click changes only the day; the end keeps its time of 23:59:59.
    EXPECT_EQ(range.second, At(2017, 9, 5, 23, 59, 59));
    // The two directions differ: an end that is taken along goes to the end of the day, while a
    // start that is pulled also takes over the time, so both are 2017-09-05 23:59:59.
    EXPECT_EQ(range.first, range.second) << "the start is pulled to exactly the end";
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toDateTime(), range.first);
    EXPECT_EQ(start->GetDateEnd(), QDate(2017, 9, 5));
}

TEST_F(RangePicker, BothSidesMarkTheSpan)
{
    button->SetSelDateWithUpdateEndTime(At(2017, 9, 10), At(2017, 9, 20, 23, 59, 59));
    Open();
    ClickDay(end, 14); // the start calendar hears of the end; today (20) keeps its mark
    // The range is now the 10th to the 14th. Each calendar marks the span without its own selected
    // day: the start side leaves out the 10th, the end side the 14th.
    EXPECT_EQ(PicturedDays(start), "11-14 20");
    EXPECT_EQ(PicturedDays(end), "10-13 20");
}

TEST_F(RangePicker, YearMonthSignalsOncePerChange)
{
    // One list for both sides, so that the order of their signals is checked too.
    QList<QString> log;
    QObject::connect(button, &NxDateTimeCalendar::SgnStartYearMonthChanged,
                     [&](int y, int m) { log << QStringLiteral("start %1-%2").arg(y).arg(m); });
    QObject::connect(button, &NxDateTimeCalendar::SgnEndYearMonthChanged,
                     [&](int y, int m) { log << QStringLiteral("end %1-%2").arg(y).arg(m); });
    button->SetSelDate(At(2017, 9, 5), At(2017, 9, 10, 23, 59, 59));
    Open();
    ClickDay(start, 6); // within the month: no year/month signal
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    ClickButton(start, "m_NextBtn");
    // The start moves to October and passes the end of 10 September, so the end is taken along and
    // reports first.
    EXPECT_EQ(log, QList<QString>({"end 2017-10", "start 2017-10"}));
    log.clear();
    ClickButton(end, "m_NextBtn");
    // The end moves on to November while the start can stay in October, so one signal is enough.
    EXPECT_EQ(log, QList<QString>({"end 2017-11"}));
}

TEST_F(RangePicker, FirstChoiceWithoutARangeReportsItsMonth)
{
    QSignalSpy startMonth(button, &NxDateTimeCalendar::SgnStartYearMonthChanged);
    Open();
    ClickDay(start, 22);
    // The calendar already stands in September, yet the month is reported, because no range was
    // set before this click.
    EXPECT_EQ(startMonth.count(), 1);
}

TEST_F(RangePicker, OnlyTheStartCalendarKeepsTheWidth)
{
    button->OnlyShowStartCalendar();
    Open();
    // The same width as with both calendars, although the end calendar is hidden.
    EXPECT_EQ(popup->width(), 452);
    EXPECT_FALSE(end->isVisible());
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(start->findChild<QWidget*>("lbName")->property("text").toString().isEmpty());
}

// Every way the pop-up closes leaves the button unchecked.
struct CloseWay {
    const char* name;
    std::function<void(RangePicker&)> close;
};

void PrintTo(const CloseWay& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. RangePicker already brings in the GoogleTest base
// class, and TestWithParam would bring in a second one.
class RangePickerCloses : public RangePicker, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(RangePickerCloses, LeavesTheButtonUnchecked)
{
    button->SetSelDate(At(2017, 9, 5), At(2017, 9, 10, 23, 59, 59));
    // Attached before opening, so it sees the hide signal whichever way the pop-up closes; at
    // least one is required.
    QSignalSpy hidden(button, &NxDateTimeCalendar::SgnCalendarHide);
    Open();
    GetParam().close(*this);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(button->isChecked());
    EXPECT_GE(hidden.count(), 1);
    // It opens again after every way of closing.
    Open();
}

// The first two rows press at window positions beside the button and on it, while the last one
// sends its click straight to the button. Escape goes to the pop-up itself and Enter to a time
// edit inside it.
const CloseWay kCloseWays[] = {
    {"PressOutside", [](RangePicker& f) { f.PressOnWindow(QPoint(390, 90)); }},
    {"PressOnTheButton",
     [](RangePicker& f) {
         f.PressOnWindow(QPoint(30, 30));
         // The press that closed it is not replayed to the button (which would reopen it).
         EXPECT_TRUE(f.popup->testAttribute(Qt::WA_NoMouseReplay));
     }},
    {"Escape", [](RangePicker& f) { QTest::keyClick(f.popup, Qt::Key_Escape); }},
    {"EnterInAnEdit", [](RangePicker& f) { QTest::keyClick(Edit(f.end), Qt::Key_Enter); }},
    {"DoubleClickOnADay", [](RangePicker& f) { DoubleClickDay(f.start, 7); }},
    {"ButtonPressedAgain", [](RangePicker& f) { QTest::mouseClick(f.button, Qt::LeftButton); }},
};

// The row's name becomes part of the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Ways, RangePickerCloses, ::testing::ValuesIn(kCloseWays),
                         [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

} // namespace
