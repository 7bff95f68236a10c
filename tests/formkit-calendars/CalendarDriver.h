#pragma once

// Drives a month calendar the way an operator does (real clicks and keys on its
// named children) and reads back what it shows. Also sets the kit's clock.
#include <formkit/calendars/NxCalendar.h>

#include <QDate>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>

#include <formkit/base/NxHelpers.h>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

class QDateTimeEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

#include <ostream>

// Readable values in failure messages.
void PrintTo(const QDate& date, std::ostream* os);
void PrintTo(const QDateTime& dt, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);

namespace CalendarDriver {

// From now on the kit's clock answers this moment.
void SetToday(const QDate& day, const QTime& time = QTime(10, 0));

QDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

QTableWidget* Grid(NXGUI::NxCalendar* calendar);
QTableWidget* List(NXGUI::NxCalendar* calendar);
QPushButton* Button(NXGUI::NxCalendar* calendar, const char* objectName);
QDateTimeEdit* Edit(NXGUI::NxCalendar* calendar);

// The cell of a day of the shown month; null when there is none.
QTableWidgetItem* DayItem(NXGUI::NxCalendar* calendar, int day);
// The cells of the shown month: between the grid's first "1" and the next one.
QList<QTableWidgetItem*> ShownMonth(NXGUI::NxCalendar* calendar);

void ClickCell(QTableWidget* table, QTableWidgetItem* item);
void ClickDay(NXGUI::NxCalendar* calendar, int day);
void DoubleClickDay(NXGUI::NxCalendar* calendar, int day);
void ClickListCell(NXGUI::NxCalendar* calendar, const QString& text);
void ClickButton(NXGUI::NxCalendar* calendar, const char* objectName);

// "27 28 29 30 31 1 2": the numbers of one grid row.
QString Row(NXGUI::NxCalendar* calendar, int row);
// Days of the shown month as ranges ("1-30", "5", "27-30"): those that can be
// chosen, those with a picture behind them, and every selected grid cell.
QString EnabledDays(NXGUI::NxCalendar* calendar);
QString PicturedDays(NXGUI::NxCalendar* calendar);
QString SelectedCells(NXGUI::NxCalendar* calendar);
// The twelve list cells ("_" for an empty one) and the selected one.
QString ListCells(NXGUI::NxCalendar* calendar);
QString ListSelected(NXGUI::NxCalendar* calendar);
// "next+ prev-": which arrows are enabled.
QString Arrows(NXGUI::NxCalendar* calendar);
QString Caption(NXGUI::NxCalendar* calendar);
QString QuickCaptions(NXGUI::NxCalendar* calendar);

// Records a calendar's signals in the order they come: "changed", "hide", "ok", "double".
class SignalLog : public QObject {
public:
    explicit SignalLog(NXGUI::NxCalendar* calendar);
    QString Take();

private:
    QStringList m_names;
};

// Screens of the test's choosing, installed for the object's lifetime.
class FakeScreens : public NXGUI::NxScreenProvider {
public:
    explicit FakeScreens(QList<QRect> areas);
    ~FakeScreens() override;
    QList<QRect> AvailableGeometries() const override { return m_areas; }

private:
    QList<QRect> m_areas;
};

// A date control in a shown window on one large screen; today is 2017-09-20.
template <class Control>
class ControlInWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        SetToday(QDate(2017, 9, 20));
        window.setGeometry(100, 600, 400, 100);
        control = new Control(&window);
        control->setGeometry(20, 20, 230, 28);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A press given to the window under the mouse, as the platform delivers it.
    void PressOnWindow(QPoint at)
    {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    FakeScreens screens{{QRect(0, 0, 1920, 1040)}};
    QWidget window;
    Control* control = nullptr;
};

} // namespace CalendarDriver
