// The date controls with the Chinese translation installed and a Chinese
// locale: translated words, unchanged digits and formats, Sunday first.
#include "CalendarDriver.h"

#include <formkit/calendars/NxCalendar.h>
#include <formkit/calendars/NxDateCalendar.h>
#include <formkit/calendars/NxDateTimeCalendar.h>

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using namespace CalendarDriver;
using NXGUI::NxCalendar;

// The translator and the saved locale are members because both must last from SetUp to TearDown.
// QCoreApplication keeps only a pointer to an installed translator, so the object has to outlive
// its installation.
class ChineseCalendar : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetToday(QDate(2017, 9, 20));
        const QString appDir = qEnvironmentVariable("VELMORA_APP_DIR");
        // A failed assertion leaves SetUp at once, but gtest still runs TearDown. That works
        // without the later steps: removing a translator that was not installed does nothing, and
        // a default-constructed QLocale already holds the current default.
        ASSERT_FALSE(appDir.isEmpty());
        ASSERT_TRUE(translator.load(appDir + "/Languages/Language_zh/formkit_zh.qm"));
        QCoreApplication::installTranslator(&translator);
        previous = QLocale();
        // The default locale has to change before a test builds its widgets, because a QLocale
        // takes its value from the default when it is constructed.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(previous);
    }

    QTranslator translator;
    QLocale previous;
};

QString Text(QWidget* parent, const char* name)
{
    return parent->findChild<QLabel*>(name)->text();
}

TEST_F(ChineseCalendar, WordsAreChineseAndDatesKeepTheirDigits)
{
    NxCalendar calendar;
    calendar.SetSelDate(2017, 9, 13, 8, 5, 0);
    calendar.ChangeDisplayType(NxCalendar::DisplayDay); // the quick captions come with a display type
    EXPECT_EQ(Caption(&calendar), QString::fromUtf8("9月 2017"));
    EXPECT_EQ(QuickCaptions(&calendar), QString::fromUtf8("昨天/今天"));
    EXPECT_EQ(Text(&calendar, "lbSun"), QString::fromUtf8("日"));
    EXPECT_EQ(Text(&calendar, "lbSat"), QString::fromUtf8("六"));
    EXPECT_EQ(Edit(&calendar)->text(), "2017-09-13 08:05:00");
    // Weeks still start on Sunday: 1 September 2017, a Friday, in column 5.
    EXPECT_EQ(Row(&calendar, 0), "27 28 29 30 31 1 2");

    calendar.ChangeDisplayType(NxCalendar::DisplayWeek);
    EXPECT_EQ(QuickCaptions(&calendar), QString::fromUtf8("上周/本周"));
    calendar.ChangeDisplayType(NxCalendar::DisplayMonth);
    EXPECT_EQ(QuickCaptions(&calendar), QString::fromUtf8("上月/本月"));
    EXPECT_EQ(ListCells(&calendar), QString::fromUtf8("1月 2月 3月 4月 5月 6月 7月 8月 9月 10月 11月 12月"));
    calendar.ChangeDisplayType(NxCalendar::DisplayYear);
    EXPECT_EQ(QuickCaptions(&calendar), QString::fromUtf8("去年/今年"));
    // One page of the year list holds twelve years, so 2007 to 2018 contains the selected 2017 as
    // its eleventh entry.
    EXPECT_EQ(Caption(&calendar), "2007-2018");
}

TEST_F(ChineseCalendar, ButtonsKeepTheirFormats)
{
    QWidget window;
    // The control is a child of window but lives on the stack, so it is declared after window. It
    // is then destroyed first and leaves the parent's child list before the parent deletes what
    // remains.
    NXGUI::NxDateTimeCalendar range(&window);
    range.SetSelDate(QDateTime(QDate(2017, 9, 1), QTime(0, 0)), QDateTime(QDate(2017, 9, 30), QTime(23, 59, 59)));
    // The range caption drops the year and the seconds, so 23:59:59 reads 23:59.
    EXPECT_EQ(range.text(), "09/01 00:00-09/30 23:59");
    EXPECT_EQ(Text(range.findChild<NxCalendar*>("m_pCalendarStart"), "lbName"), QString::fromUtf8("开始"));
    EXPECT_EQ(Text(range.findChild<NxCalendar*>("m_pCalendarEnd"), "lbName"), QString::fromUtf8("结束"));

    NXGUI::NxDateCalendar single(&window);
    QDateTime day(QDate(2017, 9, 13), QTime(0, 0));
    single.InitDate(day);
    EXPECT_EQ(single.text(), "2017-09-13");
    single.ChangeDisplayType(NxCalendar::DisplayWeek);
    single.InitWeekDate();
    // 13 September 2017 is a Wednesday, so its Sunday-first week runs from the 10th to the 16th.
    EXPECT_EQ(single.text(), "2017/09/10-2017/09/16");
}

} // namespace
