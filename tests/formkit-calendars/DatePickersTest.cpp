// The single-date button: its text in each display type, its formats, and its
// calendar pop-up.
#include "CalendarDriver.h"

#include <formkit/calendars/NxCalendar.h>
#include <formkit/calendars/NxDateCalendar.h>
#include <formkit/calendars/NxDateTimeCalendar.h>
#include <formkit/calendars/NxDateTimeEdit.h>

#include <QDateTimeEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace CalendarDriver;
using NXGUI::NxCalendar;
using NXGUI::NxDateCalendar;

// Drives one date button through setter calls and clicks, then reads back its text, its date and
// its change signal. The fixture looks up the calendar that the button holds as a child, so a test
// can act in the pop-up and check what arrives at the button. The lifetime test at the end uses no
// fixture: it builds each of the three date controls in a window of its own and deletes that
// window while counting signals.
class DateButton : public ControlInWindow<NxDateCalendar> {
protected:
    void SetUp() override
    {
        ControlInWindow::SetUp();
        button = control;
        calendar = button->findChild<NxCalendar*>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use calendar
        // without checking it for null.
        ASSERT_TRUE(calendar);
    }

    NxDateCalendar* button = nullptr;
    NxCalendar* calendar = nullptr;
};

TEST_F(DateButton, StartsOnTheYearListWithoutTimeOrText)
{
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->isCheckable());
    EXPECT_EQ(calendar->GetDisplayType(), NxCalendar::DisplayYear);
    // isHidden() asks for the edit's own state; isVisible() would be false for every child while
    // the pop-up is closed.
    EXPECT_TRUE(Edit(calendar)->isHidden());
    EXPECT_TRUE(calendar->isWindow());
}

TEST_F(DateButton, TextFollowsTheDateAndItsFormat)
{
    // The spy is attached before the first date, so its count runs on through the test: one for
    // the date, one for the new format, none for the invalid date.
    QSignalSpy changed(button, &NxDateCalendar::SgnDateTimeChanged);
    QDateTime day(QDate(2017, 9, 13), QTime(8, 0));
    button->InitDate(day);
    EXPECT_EQ(button->text(), "2017-09-13");
    EXPECT_EQ(button->GetDateTime(), day);
    EXPECT_EQ(changed.count(), 1);
    button->SetFormat("dd.MM.yyyy");
    EXPECT_EQ(button->text(), "13.09.2017") << "re-rendered at once";
    EXPECT_EQ(changed.count(), 2);

    // A default-constructed QDateTime is invalid. InitDate ignores it: the old date stays and no
    // signal is sent.
    QDateTime impossible;
    button->InitDate(impossible);
    EXPECT_EQ(button->GetDateTime(), day);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DateButton, WeekDisplayShowsTheWeek)
{
    button->ChangeDisplayType(NxCalendar::DisplayWeek);
    QDateTime day(QDate(2017, 9, 13), QTime(0, 0));
    button->InitDate(day);
    // 13 September 2017 is a Wednesday, and the week runs from Sunday the 10th to Saturday the
    // 16th.
    EXPECT_EQ(button->text(), "2017/09/10-2017/09/16");
    QDate first, last;
    button->GetWeekDate(first, last);
    EXPECT_EQ(first, QDate(2017, 9, 10));
    EXPECT_EQ(last, QDate(2017, 9, 16));

    // A month picked in the pop-up moves the week the button shows.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(calendar->isVisible());
    ClickButton(calendar, "m_MonthYearBtn");
    ClickListCell(calendar, "Oct");
    // 13 October 2017, the same day one month later, is a Friday and lies in the week from Sunday
    // the 8th to Saturday the 14th.
    EXPECT_EQ(button->text(), "2017/10/08-2017/10/14");
}

TEST_F(DateButton, YearPickedInThePopUp)
{
    QDateTime day(QDate(2017, 9, 13), QTime(0, 0));
    button->InitDate(day);
    // Created after InitDate, which sends the signal too, so that only the choice in the pop-up is
    // counted.
    QSignalSpy changed(button, &NxDateCalendar::SgnDateTimeChanged);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(Caption(calendar), "2007-2018") << "the pop-up opens on its display type's page";
    ClickListCell(calendar, "2015");
    EXPECT_EQ(button->text(), "2015-09-13");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Caption(calendar), "2007-2018") << "a year display stays on the years";
}

TEST_F(DateButton, QuickChoicesOnRequest)
{
    button->SetLastCurEnable();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(calendar->findChild<QWidget*>("widget_BtnCurLast")->isVisible());
    ClickButton(calendar, "BtnLast");
    // No date was set before, so the choice counts from the fixture's today, 2017-09-20, and in
    // the year display it goes back one year.
    EXPECT_EQ(button->text(), "2016-09-20");
}

TEST_F(DateButton, PressesToggleThePopUp)
{
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(calendar->isVisible());
    // This point lies on the button and (390, 90) further down lies beside it, both in window
    // coordinates. Qt replays a press that closes a pop-up to the widget under it unless
    // WA_NoMouseReplay is set; on the button the replay would open the pop-up again at once.
    PressOnWindow(QPoint(30, 30));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(calendar->testAttribute(Qt::WA_NoMouseReplay)) << "closing press not replayed to the button";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(calendar->isVisible());
    PressOnWindow(QPoint(390, 90));
    EXPECT_FALSE(calendar->isVisible());
    // The attribute was set by the first closing press, so this also checks that it does not stick
    // for later ones.
    EXPECT_FALSE(calendar->testAttribute(Qt::WA_NoMouseReplay)) << "a press elsewhere reaches its widget";
}

// A control destroyed while its pop-up is open: the pop-up hides its calendars
// as it dies, and none of that reaches the half-destroyed control.
TEST(DateControlsLifetime, DieQuietlyWithThePopUpOpen)
{
    SetToday(QDate(2017, 9, 20));
    FakeScreens screens{{QRect(0, 0, 1920, 1040)}};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        auto* window = new QWidget;
        window->setGeometry(100, 600, 400, 100);
        QWidget* control = nullptr;
        int signalsAfterDeath = 0;
        bool dying = false;
        // Counts only once dying is set, so signals sent while the pop-up opens do not matter. The
        // lambda takes no arguments, which lets it connect to signals with different parameters,
        // and the locals it refers to outlive the window.
        const auto count = [&] { signalsAfterDeath += dying ? 1 : 0; };
        if (kind == 0) {
            auto* range = new NXGUI::NxDateTimeCalendar(window);
            QObject::connect(range, &NXGUI::NxDateTimeCalendar::SgnCalendarHide, count);
            QObject::connect(range, &NXGUI::NxDateTimeCalendar::SgnDateTimeChanged, count);
            control = range;
        } else if (kind == 1) {
            auto* single = new NxDateCalendar(window);
            QObject::connect(single, &NxDateCalendar::SgnDateTimeChanged, count);
            control = single;
        } else {
            auto* edit = new NXGUI::NxDateTimeEdit(window);
            // The edit opens its calendar only when this is switched on; the two buttons need no
            // such call.
            edit->setCalendarPopup(true);
            QObject::connect(edit, &NXGUI::NxDateTimeEdit::SgnStartDateChanged, count);
            QObject::connect(edit, &NXGUI::NxDateTimeEdit::dateTimeChanged, count);
            control = edit;
        }
        control->setGeometry(10, 10, 200, 28);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::mouseClick(control, Qt::LeftButton);
        dying = true;
        // Deleting the window deletes the control as its child, and the pop-up with it, so the
        // signals to be ruled out would come during this line.
        delete window;
        EXPECT_EQ(signalsAfterDeath, 0);
    }
}

} // namespace
