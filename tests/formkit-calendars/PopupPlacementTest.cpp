// Where each date control opens its pop-up, for button positions across one or
// two screens. The rules test the available area's edges, so a control on a
// second screen opens its pop-up as it would on the first.
#include "CalendarDriver.h"

#include <formkit/calendars/NxCalendar.h>
#include <formkit/calendars/NxDateCalendar.h>
#include <formkit/calendars/NxDateTimeCalendar.h>
#include <formkit/calendars/NxDateTimeEdit.h>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace CalendarDriver;

// Opens the pop-up of one date control for each row of a table and compares its global rectangle
// with the expected one. A row names the kind of control, the screens to fake and the control's
// place; the test builds the control from these, clicks it and searches its children for the
// window that appeared. A new position needs only a new row, while a new kind of control also
// needs an enumerator and a case in the switch.
enum class Control {
    RangeButton,
    DateButton,
    DateTimeEdit
};

struct Placement {
    // Also serves as the test's name, so it must be unique and may hold only letters, digits and
    // underscores.
    const char* name;
    Control control;
    QList<QRect> screens;
    QRect at;       // the control, in global coordinates
    // The range pop-up has small offsets of its own. For a button at (100, 500) of 230 x 28 it
    // starts at 100 + 230 - 10 = 320, and its top is 500 + 28 - 292 + 7 = 243.
    QRect expected; // its pop-up
};

void PrintTo(const Placement& p, std::ostream* os)
{
    *os << p.name;
}

class PopupPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(PopupPlacement, OpensBesideTheControl)
{
    const Placement& p = GetParam();
    SetToday(QDate(2017, 9, 20));
    // Declared before the window and so destroyed after it: the faked screens stay in force as
    // long as the window and its pop-up exist.
    FakeScreens screens(p.screens);
    QWidget window;
    // The window gets the control's own rectangle and the control fills it from (0, 0), so the
    // control ends up at the global place given in the row.
    window.setGeometry(p.at);
    QWidget* control = nullptr;
    switch (p.control) {
    case Control::RangeButton:
        control = new NXGUI::NxDateTimeCalendar(&window);
        break;
    case Control::DateButton:
        control = new NXGUI::NxDateCalendar(&window);
        break;
    case Control::DateTimeEdit: {
        auto* edit = new NXGUI::NxDateTimeEdit(&window);
        edit->setCalendarPopup(true);
        control = edit;
        break;
    }
    }
    control->setGeometry(0, 0, p.at.width(), p.at.height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // If the platform put the window elsewhere, each expected rectangle would be off by the same
    // amount, so the test stops here instead.
    ASSERT_EQ(control->mapToGlobal(QPoint(0, 0)), p.at.topLeft());

    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QWidget* popup = nullptr;
    // The pop-up is a child of the control but a window of its own. isWindow() leaves out the
    // visible widgets inside it, which this recursive search returns as well.
    for (QWidget* child : control->findChildren<QWidget*>()) {
        if (child->isWindow() && child->isVisible())
            popup = child;
    }
    ASSERT_TRUE(popup);
    // A date button at (100, 500) of 120 x 28 has its pop-up start at its right edge, 100 + 120 =
    // 220, and end level with its bottom, 500 + 28 - 270 = 258. At x = 1750 that would reach 1870
    // + 210 = 2080, past the edge at 1920, so the pop-up opens above the button at 500 - 270 =
    // 230.
    EXPECT_EQ(popup->geometry(), p.expected);
}

// The screen lists must stay above kPlacements: objects in one file are initialized in the order
// of their definition, and the table copies these lists.
const QList<QRect> kOne{QRect(0, 0, 1920, 1040)};
// A second screen right of the first, and one below it (whose top is not 0).
const QList<QRect> kRight{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1040)};
// The lower area starts at 1080. An edit at y = 1150 would have its pop-up at 1150 + 26 - 270 =
// 906, on the upper screen, so it is held at 1080, just as it is held at 0 on a single screen.
const QList<QRect> kBelow{QRect(0, 0, 1920, 1080), QRect(0, 1080, 1920, 1040)};

// Range pop-up 452 x 292; calendar 210 x 270.
const Placement kPlacements[] = {
    {"RangeRightAndLevel", Control::RangeButton, kOne, QRect(100, 500, 230, 28), QRect(320, 243, 452, 292)},
    {"RangeNearTheRightEdge", Control::RangeButton, kOne, QRect(1600, 500, 230, 28), QRect(1398, 216, 452, 292)},
    {"RangeNearTheRightAndTop", Control::RangeButton, kOne, QRect(1600, 10, 230, 28), QRect(1398, 28, 452, 292)},
    {"RangeNearTheTopLeft", Control::RangeButton, kOne, QRect(100, 10, 180, 28), QRect(90, 28, 452, 292)},
    {"RangeNearTheTop", Control::RangeButton, kOne, QRect(400, 10, 230, 28), QRect(198, 28, 452, 292)},
    {"RangeShrunkToTheArea",
     Control::RangeButton,
     {QRect(0, 0, 445, 1040)},
     QRect(10, 500, 100, 28),
     QRect(-315, 216, 445, 292)},
    {"RangeOnASecondScreen", Control::RangeButton, kRight, QRect(2020, 500, 230, 28), QRect(2240, 243, 452, 292)},
    {"RangeNearTheTopOfALowerScreen", Control::RangeButton, kBelow, QRect(100, 1150, 230, 28),
     QRect(90, 1168, 452, 292)},

    {"DateRightAndLevel", Control::DateButton, kOne, QRect(100, 500, 120, 28), QRect(220, 258, 210, 270)},
    {"DateNearTheRightEdge", Control::DateButton, kOne, QRect(1750, 500, 120, 28), QRect(1750, 230, 210, 270)},
    {"DateNearTheTop", Control::DateButton, kOne, QRect(100, 10, 120, 28), QRect(220, 10, 210, 270)},
    {"DateNearTheRightAndTop", Control::DateButton, kOne, QRect(1750, 10, 120, 28), QRect(1750, 38, 210, 270)},
    {"DateOnASecondScreen", Control::DateButton, kRight, QRect(2000, 500, 120, 28), QRect(2120, 258, 210, 270)},
    {"DateNearTheTopOfALowerScreen", Control::DateButton, kBelow, QRect(100, 1150, 120, 28),
     QRect(220, 1150, 210, 270)},

    {"EditRightAndLevel", Control::DateTimeEdit, kOne, QRect(100, 500, 180, 26), QRect(280, 256, 210, 270)},
    {"EditNearTheRightEdge", Control::DateTimeEdit, kOne, QRect(1800, 500, 100, 26), QRect(1800, 230, 210, 270)},
    {"EditNearTheTop", Control::DateTimeEdit, kOne, QRect(100, 100, 180, 26), QRect(280, 0, 210, 270)},
    {"EditOnASecondScreen", Control::DateTimeEdit, kRight, QRect(2000, 500, 180, 26), QRect(2180, 256, 210, 270)},
    {"EditNearTheTopOfALowerScreen", Control::DateTimeEdit, kBelow, QRect(100, 1150, 180, 26),
     QRect(280, 1080, 210, 270)},
};

INSTANTIATE_TEST_SUITE_P(Table, PopupPlacement, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

} // namespace
