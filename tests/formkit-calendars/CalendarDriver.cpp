/*
 * Sends mouse events to a calendar's named child widgets and turns what those widgets show into
 * short strings that a test can compare. The helpers that work by day go through ShownMonth, which
 * finds the month's cells from the displayed numbers alone, so that index 0 is day 1. Time comes
 * from one file-level moment that SetToday replaces and the kit reads through FixedNow. SignalLog
 * gathers signal names until Take empties it, and FakeScreens replaces the kit's screen provider
 * for as long as it lives.
 */
#include "CalendarDriver.h"

#include <formkit/base/NxKitTime.h>

#include <QDateTimeEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

// gtest finds PrintTo through the namespace of the argument's type. The Qt types are global, so
// these overloads must stay outside CalendarDriver.
void PrintTo(const QDate& date, std::ostream* os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

void PrintTo(const QDateTime& dt, std::ostream* os)
{
    *os << dt.toString(Qt::ISODate).toStdString();
}

// The quotes make an empty string or a stray space visible in a failure message.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace CalendarDriver {

namespace {

// FixedNow takes no arguments, so the moment it answers is kept here. It is a null QDateTime until
// SetToday runs.
QDateTime g_now;

QDateTime FixedNow()
{
    return g_now;
}

// "1-3 5 7-9" from ascending numbers.
QString Ranges(const QList<int>& days)
{
    QStringList parts;
    // Each pass handles one run: i marks its start and j moves on while the next number is exactly
    // one higher. For 1 2 3 5, j stops at index 2 and gives "1-3", then i = 3 gives "5". Two
    // neighbours also form a range, "1-2", and an empty list gives an empty string.
    for (int i = 0; i < days.size();) {
        int j = i;
        while (j + 1 < days.size() && days[j + 1] == days[j] + 1)
            ++j;
        parts << (i == j ? QString::number(days[i]) : QStringLiteral("%1-%2").arg(days[i]).arg(days[j]));
        i = j + 1;
    }
    return parts.join(' ');
}

bool IsPicture(const QTableWidgetItem* item)
{
    // Only a pixmap stored directly under the background role counts. A cell with a plain brush or
    // colour holds another type and is not a picture.
    return item->data(Qt::BackgroundRole).userType() == QMetaType::QPixmap;
}

} // namespace

void SetToday(const QDate& day, const QTime& time)
{
    g_now = QDateTime(day, time);
    NXGUI::SetKitClock(FixedNow);
}

QDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

QTableWidget* Grid(NXGUI::NxCalendar* calendar)
{
    return calendar->findChild<QTableWidget*>("m_tabCalendar");
}

QTableWidget* List(NXGUI::NxCalendar* calendar)
{
    return calendar->findChild<QTableWidget*>("m_tabYearMonth");
}

QPushButton* Button(NXGUI::NxCalendar* calendar, const char* objectName)
{
    return calendar->findChild<QPushButton*>(objectName);
}

QDateTimeEdit* Edit(NXGUI::NxCalendar* calendar)
{
    return calendar->findChild<QDateTimeEdit*>("m_dateTimeEdit");
}

QList<QTableWidgetItem*> ShownMonth(NXGUI::NxCalendar* calendar)
{
    QTableWidget* grid = Grid(calendar);
    QList<QTableWidgetItem*> cells;
    // The six rows of seven cells are read in order. For September 2017 with Sunday first, cells 0
    // to 4 show 27 to 31 and are skipped, cell 5 starts the list, cell 34 holds 30, and the next 1
    // at cell 35 ends it.
    for (int cell = 0; cell < 42; ++cell) {
        QTableWidgetItem* item = grid->item(cell / 7, cell % 7);
        const int day = item->data(Qt::DisplayRole).toInt();
        // This check must come before the append, or the following month's 1 would be taken as one
        // more day.
        if (day == 1 && !cells.isEmpty())
            break;
        if (day == 1 || !cells.isEmpty())
            cells << item;
    }
    return cells;
}

QTableWidgetItem* DayItem(NXGUI::NxCalendar* calendar, int day)
{
    const QList<QTableWidgetItem*> cells = ShownMonth(calendar);
    // Day 0, or day 31 in a month of 30 cells, gives null instead of an index outside the list.
    return day >= 1 && day <= cells.size() ? cells[day - 1] : nullptr;
}

void ClickCell(QTableWidget* table, QTableWidgetItem* item)
{
    // The event goes to the viewport because visualItemRect answers in viewport coordinates.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(item).center());
}

void ClickDay(NXGUI::NxCalendar* calendar, int day)
{
    QTableWidgetItem* item = DayItem(calendar, day);
    // A fatal assertion in a helper returns from the helper only, so the calling test continues
    // with the failure recorded.
    ASSERT_TRUE(item) << "no day " << day;
    ClickCell(Grid(calendar), item);
}

void DoubleClickDay(NXGUI::NxCalendar* calendar, int day)
{
    QTableWidgetItem* item = DayItem(calendar, day);
    ASSERT_TRUE(item) << "no day " << day;
    QTableWidget* grid = Grid(calendar);
    // As a mouse sends it: a click, then the second press arrives as a double click.
    const QPoint at = grid->visualItemRect(item).center();
    // Both events use the point computed beforehand, so they land on the same spot whatever the
    // first click changes.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void ClickListCell(NXGUI::NxCalendar* calendar, const QString& text)
{
    QTableWidget* list = List(calendar);
    // The match is exact because one caption can be part of another, as "1月" is of "11月".
    const QList<QTableWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    ClickCell(list, found.first());
}

void ClickButton(NXGUI::NxCalendar* calendar, const char* objectName)
{
    QPushButton* button = Button(calendar, objectName);
    ASSERT_TRUE(button) << objectName;
    QTest::mouseClick(button, Qt::LeftButton);
}

QString Row(NXGUI::NxCalendar* calendar, int row)
{
    QStringList numbers;
    for (int column = 0; column < 7; ++column)
        numbers << Grid(calendar)->item(row, column)->data(Qt::DisplayRole).toString();
    return numbers.join(' ');
}

QString EnabledDays(NXGUI::NxCalendar* calendar)
{
    QList<int> days;
    const QList<QTableWidgetItem*> cells = ShownMonth(calendar);
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i]->flags() & Qt::ItemIsEnabled)
            days << i + 1;
    }
    return Ranges(days);
}

QString PicturedDays(NXGUI::NxCalendar* calendar)
{
    QList<int> days;
    const QList<QTableWidgetItem*> cells = ShownMonth(calendar);
    for (int i = 0; i < cells.size(); ++i) {
        if (IsPicture(cells[i]))
            days << i + 1;
    }
    // Neighbouring months never carry a picture.
    for (int cell = 0; cell < 42; ++cell) {
        QTableWidgetItem* item = Grid(calendar)->item(cell / 7, cell % 7);
        // This text can never equal a list of day ranges, so a comparison fails and its message
        // says why.
        if (!cells.contains(item) && IsPicture(item))
            return QStringLiteral("picture outside the month");
    }
    return Ranges(days);
}

QString SelectedCells(NXGUI::NxCalendar* calendar)
{
    QStringList numbers;
    QTableWidget* grid = Grid(calendar);
    // The whole grid is searched, so selected days of neighbouring months count too. Plain numbers
    // are joined instead of ranges because a week such as 27 28 29 30 31 1 2 does not ascend
    // throughout.
    for (int cell = 0; cell < 42; ++cell) {
        QTableWidgetItem* item = grid->item(cell / 7, cell % 7);
        if (item->isSelected())
            numbers << item->data(Qt::DisplayRole).toString();
    }
    return numbers.join(' ');
}

QString ListCells(NXGUI::NxCalendar* calendar)
{
    QStringList texts;
    for (int cell = 0; cell < 12; ++cell) {
        const QString text = List(calendar)->item(cell / 4, cell % 4)->text();
        texts << (text.isEmpty() ? QStringLiteral("_") : text);
    }
    return texts.join(' ');
}

QString ListSelected(NXGUI::NxCalendar* calendar)
{
    QStringList texts;
    for (QTableWidgetItem* item : List(calendar)->selectedItems())
        texts << item->text();
    return texts.join(' ');
}

QString Arrows(NXGUI::NxCalendar* calendar)
{
    return QStringLiteral("next%1 prev%2")
        .arg(Button(calendar, "m_NextBtn")->isEnabled() ? '+' : '-')
        .arg(Button(calendar, "m_PreviewBtn")->isEnabled() ? '+' : '-');
}

QString Caption(NXGUI::NxCalendar* calendar)
{
    return Button(calendar, "m_MonthYearBtn")->text();
}

QString QuickCaptions(NXGUI::NxCalendar* calendar)
{
    return Button(calendar, "BtnLast")->text() + '/' + Button(calendar, "BtnCur")->text();
}

// The calendar is the parent, so a log on the stack must be declared after it and be destroyed
// first. Signals sent before construction are not recorded.
SignalLog::SignalLog(NXGUI::NxCalendar* calendar) : QObject(calendar)
{
    connect(calendar, &NXGUI::NxCalendar::SgnDateTimeChanged, this, [this] { m_names << "changed"; });
    connect(calendar, &NXGUI::NxCalendar::SgnCalendarHide, this, [this] { m_names << "hide"; });
    connect(calendar, &NXGUI::NxCalendar::SgnBtnOKClicked, this, [this] { m_names << "ok"; });
    connect(calendar, &NXGUI::NxCalendar::SgnCellDoubleClicked, this, [this] { m_names << "double"; });
}

QString SignalLog::Take()
{
    const QString log = m_names.join(' ');
    // Clearing makes the next Take report only the signals that came after this one.
    m_names.clear();
    return log;
}

FakeScreens::FakeScreens(QList<QRect> areas) : m_areas(std::move(areas))
{
    NXGUI::NxScreenProvider::SetCurrent(this);
}

FakeScreens::~FakeScreens()
{
    // The destructor sets null and does not bring back an earlier provider, so two of these
    // objects should not overlap.
    NXGUI::NxScreenProvider::SetCurrent(nullptr);
}

} // namespace CalendarDriver
