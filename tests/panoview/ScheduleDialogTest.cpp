// The weekly power schedule dialog of the hall wall's blocks: times typed key
// by key, the checks of the day on display, and what reaches the decoder.
#include "PageFixture.h"

#include "canvas/QTvWallOperateWidget.h"
#include "popups/QTvMenuButton.h"
#include "settings/QMultiEdit.h"
#include "settings/QPartLineEdit.h"
#include "settings/QScreenSwitchWidget.h"
#include "settings/QScreenTimerWidget.h"

#include <GateOpener.h>
#include <formkit/feedback/NxBusySpinner.h>
#include <simworld/SimControl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

using velmora::sim::SimControl;

namespace {

constexpr int kRefused = 0x80000017;

class ScheduleDialogTest : public PageFixture {
public:
    // The hall's blocks: hall-top, hall-bl, hall-br. With `answered`, once the
    // opening's reads are in.
    std::unique_ptr<QScreenTimerWidget> Open(bool answered = true)
    {
        std::vector<Panolink::TVWallScreen_t> screens;
        Canvas()->GetScreens(screens);
        auto dialog = std::make_unique<QScreenTimerWidget>(m_hall, m_page->GetSDKTvWallSvr(), screens,
                                                           m_page->ShownWallId(), m_page, m_bus->GetContext()->pTaskPool);
        dialog->show();
        if (answered) {
            EXPECT_TRUE(Answered(dialog.get()));
        }
        return dialog;
    }
    bool Answered(QScreenTimerWidget* dialog)
    {
        return WaitFor([dialog] {
            const auto* busy = dialog->findChild<NXGUI::NxBusySpinner*>("busySchedule");
            return !busy || !busy->isVisible();
        });
    }
    // Types a time into an edit part by part, as the operator's keys do.
    static void Type(QMultiEdit* edit, const QString& time)
    {
        const QStringList fields = time.split(':');
        QPartLineEdit* parts[] = {edit->hourPart(), edit->minutePart(), edit->secondPart()};
        for (int i = 0; i < 3; ++i) {
            parts[i]->selectAll();
            QTest::keyClicks(parts[i], fields.value(i));
        }
    }
    void SetRange(QScreenTimerWidget* dialog, int range, const QString& begin, const QString& end, bool on = true)
    {
        if (dialog->RangeBox(range)->isChecked() != on)
            QTest::mouseClick(dialog->RangeBox(range), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        Type(dialog->BeginEdit(range), begin);
        Type(dialog->EndEdit(range), end);
    }
    // The block's ranges of a day on the decoder: [enable, h, m, s, h, m, s] each.
    QJsonArray Day(const char* blockId, int day)
    {
        return HallBlock(blockId).value("schedule").toArray().at(day).toArray();
    }
    QString Said() const { return m_boxes.Texts().isEmpty() ? QString() : m_boxes.Texts().last(); }
};

TEST_F(ScheduleDialogTest, TheDayOnDisplayIsCheckedBeforeAnythingIsWritten)
{
    OpenHall();
    struct Range {
        int range;
        const char* begin;
        const char* end;
        bool on;
    };
    struct Case {
        std::vector<Range> ranges;
        const char* said; // null: written and closed
    };
    const Case cases[] = {
        {{{0, "08:00:00", "12:00:00", true}, {1, "12:00:00", "18:00:00", true}},
         "time range not correct!\nRanges 1 and 2 overlap: a range must begin after the second the other one ends."},
        {{{1, "10:00:00", "09:00:00", true}}, "the[2]begin time less than end time!"},
        {{{2, "06:00:00", "06:00:00", true}}, "the[3]begin time equals end time!"},
        {{{0, "08:00:00", "12:00:00", true}, {1, "11:00:00", "13:00:00", false}},
         "time range not correct!\nRanges 1 and 2 overlap: a range must begin after the second the other one ends."},
        {{{0, "00:00:00", "00:00:00", false},
          {1, "00:00:00", "00:00:00", false},
          {2, "08:00:00", "12:00:00", true},
          {4, "07:00:00", "08:00:00", true}},
         "time range not correct!\nRanges 3 and 5 overlap: a range must begin after the second the other one ends."},
        {{{0, "00:00:00", "00:00:00", true}, {1, "07:05:30", "09:00:00", true}, {2, "09:00:01", "23:59:59", true}},
         nullptr},
    };
    for (const Case& c : cases) {
        const QJsonArray before = Day("hall-top", 0);
        std::unique_ptr<QScreenTimerWidget> dialog = Open();
        ASSERT_EQ(dialog->WallCombo()->count(), 3);
        ASSERT_EQ(dialog->WeekCombo()->count(), 7);
        for (const Range& r : c.ranges)
            SetRange(dialog.get(), r.range, r.begin, r.end, r.on);
        const int said = m_boxes.Texts().size();
        emit dialog->SignalOkButtonClicked();
        if (c.said) {
            ASSERT_EQ(m_boxes.Texts().size(), said + 1) << c.said;
            EXPECT_EQ(Said(), c.said);
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(Day("hall-top", 0), before) << c.said;
        } else {
            EXPECT_EQ(m_boxes.Texts().size(), said);
            EXPECT_TRUE(WaitFor([&] { return dialog->result() == QDialog::Accepted; }, 3000));
            const QJsonArray day = Day("hall-top", 0);
            EXPECT_EQ(day.at(1).toArray(), (QJsonArray{1, 7, 5, 30, 9, 0, 0}));
            EXPECT_EQ(day.at(2).toArray(), (QJsonArray{1, 9, 0, 1, 23, 59, 59}));
        }
    }
}

TEST_F(ScheduleDialogTest, DaysKeepTheirEditsUntilAnotherBlockIsChosen)
{
    OpenHall();
    std::unique_ptr<QScreenTimerWidget> dialog = Open();
    dialog->WeekCombo()->setCurrentIndex(1); // Monday
    Type(dialog->BeginEdit(0), "07:05:30");
    Type(dialog->EndEdit(0), "08:00:00");
    dialog->WeekCombo()->setCurrentIndex(2);
    dialog->WeekCombo()->setCurrentIndex(1);
    EXPECT_EQ(dialog->BeginEdit(0)->text(), "07:05:30");
    EXPECT_EQ(dialog->Schedule(0).days[1][0][1], 7);
    // Another block and back: read again, the edit is gone.
    dialog->WallCombo()->setCurrentIndex(1);
    dialog->WallCombo()->setCurrentIndex(0);
    ASSERT_TRUE(Answered(dialog.get()));
    EXPECT_NE(dialog->BeginEdit(0)->text(), "07:05:30");
}

TEST_F(ScheduleDialogTest, BlocksNeverReadAreNotWritten)
{
    OpenHall();
    // The reads fail as the dialog opens: the first block's stops the reading, nothing is shown.
    SimControl::failCall("VQNET_GetWallPowerSchedule", kRefused, -1);
    std::unique_ptr<QScreenTimerWidget> dialog = Open();
    SimControl::clearFaults();
    EXPECT_EQ(dialog->WallCombo()->count(), 1);
    EXPECT_EQ(dialog->WeekCombo()->count(), 0);
    const QJsonArray top = Day("hall-top", 3);
    const QJsonArray bottom = Day("hall-br", 3);
    emit dialog->SignalOkButtonClicked();
    EXPECT_TRUE(WaitFor([&] { return dialog->result() == QDialog::Accepted; }, 3000));
    EXPECT_EQ(Day("hall-top", 3), top);
    EXPECT_EQ(Day("hall-br", 3), bottom);

    // Refused writes name their blocks, every block is still tried, the dialog stays.
    std::unique_ptr<QScreenTimerWidget> second = Open();
    ASSERT_EQ(second->WallCombo()->count(), 3);
    SimControl::failCall("VQNET_SetWallPowerSchedule", kRefused, -1);
    const int said = m_boxes.Texts().size();
    emit second->SignalOkButtonClicked();
    ASSERT_TRUE(Answered(second.get()));
    SimControl::clearFaults();
    ASSERT_EQ(m_boxes.Texts().size(), said + 3);
    EXPECT_EQ(m_boxes.Texts().mid(said), (QStringList{"set Wall[Top] failed!", "set Wall[Bottom left] failed!",
                                                      "set Wall[Bottom right] failed!"}));
    EXPECT_NE(second->result(), QDialog::Accepted);
}

// Lets the next `calls` calls of that name through and refuses the one after.
void RefuseAfter(const char* call, int calls)
{
    if (calls > 0)
        SimControl::delayCall(call, 0, calls);
    SimControl::failCall(call, kRefused, 1);
}

TEST_F(ScheduleDialogTest, TheMiddleBlockFailing)
{
    OpenHall();
    // Opening reads each block once, in order: block 1's read fails, the list
    // ends with it.
    RefuseAfter("VQNET_GetWallPowerSchedule", 1);
    std::unique_ptr<QScreenTimerWidget> opened = Open();
    SimControl::clearFaults();
    EXPECT_EQ(opened->WallCombo()->count(), 2);
    EXPECT_EQ(opened->WeekCombo()->count(), 0);
    opened.reset();

    // Writing: the middle block's write fails, the third block is still written
    // and the dialog stays open.
    std::unique_ptr<QScreenTimerWidget> dialog = Open();
    ASSERT_EQ(dialog->WallCombo()->count(), 3);
    dialog->WallCombo()->setCurrentIndex(2);
    ASSERT_TRUE(Answered(dialog.get()));
    SetRange(dialog.get(), 0, "01:02:03", "04:05:06");
    RefuseAfter("VQNET_SetWallPowerSchedule", 1);
    const int said = m_boxes.Texts().size();
    emit dialog->SignalOkButtonClicked();
    ASSERT_TRUE(Answered(dialog.get()));
    SimControl::clearFaults();
    EXPECT_EQ(m_boxes.Texts().mid(said), QStringList{"set Wall[Bottom left] failed!"});
    EXPECT_EQ(Day("hall-br", 0).at(0).toArray(), (QJsonArray{1, 1, 2, 3, 4, 5, 6}));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

// The decoder holding its schedule calls holds neither the window nor the
// dialog: it shows at once with its wait, the window's timers keep firing,
// the controls take the schedules as they come; a write waits the same way,
// a second OK meanwhile sends nothing, and a refused block is named.
TEST_F(ScheduleDialogTest, TheDecoderTakingItsTimeHoldsNothing)
{
    OpenHall();
    {
        std::unique_ptr<QScreenTimerWidget> first = Open();
        SetRange(first.get(), 0, "07:05:30", "09:00:00");
        emit first->SignalOkButtonClicked();
        ASSERT_TRUE(WaitFor([&] { return first->result() == QDialog::Accepted; }));
    }
    // The longest the window went without a 10 ms beat.
    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer beat;
    beat.setInterval(10);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceBeat.restart());
    });
    sinceBeat.start();
    beat.start();

    SimControl::holdCalls("VQNET_GetWallPowerSchedule");
    GateOpener reads("VQNET_GetWallPowerSchedule", 3000);
    std::unique_ptr<QScreenTimerWidget> dialog = Open(false);
    EXPECT_TRUE(WaitHeld("VQNET_GetWallPowerSchedule"));
    // OK while the reads are out writes nothing.
    emit dialog->SignalOkButtonClicked();
    QTest::qWait(100);
    EXPECT_LT(longestGap, 500) << "the window waited for the decoder";
    auto* busy = dialog->findChild<NXGUI::NxBusySpinner*>("busySchedule");
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->isSpinning());
    EXPECT_EQ(dialog->WeekCombo()->count(), 0);
    SimControl::releaseCalls("VQNET_GetWallPowerSchedule");
    reads.Stop();
    ASSERT_TRUE(Answered(dialog.get()));
    ASSERT_EQ(dialog->WallCombo()->count(), 3);
    ASSERT_EQ(dialog->WeekCombo()->count(), 7);
    EXPECT_TRUE(dialog->RangeBox(0)->isChecked());
    EXPECT_EQ(dialog->BeginEdit(0)->text(), "07:05:30");
    EXPECT_EQ(dialog->EndEdit(0)->text(), "09:00:00");
    const QJsonArray bottomRight = Day("hall-br", 0).at(1).toArray();
    for (int field = 0; field < 7; ++field)
        EXPECT_EQ(dialog->Schedule(2).days[0][1][field], bottomRight.at(field).toInt()) << field;

    SetRange(dialog.get(), 0, "01:02:03", "04:05:06");
    dialog->WallCombo()->setCurrentIndex(2);
    ASSERT_TRUE(Answered(dialog.get()));
    SetRange(dialog.get(), 0, "10:00:00", "11:00:00");
    SimControl::holdCalls("VQNET_SetWallPowerSchedule");
    GateOpener writes("VQNET_SetWallPowerSchedule", 3000);
    RefuseAfter("VQNET_SetWallPowerSchedule", 1);
    const int said = m_boxes.Texts().size();
    emit dialog->SignalOkButtonClicked();
    EXPECT_TRUE(WaitHeld("VQNET_SetWallPowerSchedule"));
    EXPECT_TRUE(busy->isVisible());
    emit dialog->SignalOkButtonClicked();
    EXPECT_FALSE(SimControl::waitForHeldCalls("VQNET_SetWallPowerSchedule", 2, 200)) << "a second write began";
    SimControl::releaseCalls("VQNET_SetWallPowerSchedule");
    writes.Stop();
    ASSERT_TRUE(Answered(dialog.get()));
    SimControl::clearFaults();
    EXPECT_LT(longestGap, 500) << "the window waited for the decoder";
    EXPECT_EQ(m_boxes.Texts().mid(said), QStringList{"set Wall[Bottom left] failed!"});
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Day("hall-top", 0).at(0).toArray(), (QJsonArray{1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Day("hall-br", 0).at(0).toArray(), (QJsonArray{1, 10, 0, 0, 11, 0, 0}));
}

// Answers that come after the dialog closed are dropped: nothing is told
// and closing does not wait for them.
TEST_F(ScheduleDialogTest, AnswersAfterTheDialogClosedAreDropped)
{
    OpenHall();
    SimControl::holdCalls("VQNET_SetWallPowerSchedule");
    GateOpener writes("VQNET_SetWallPowerSchedule", 3000);
    std::unique_ptr<QScreenTimerWidget> dialog = Open();
    SimControl::failCall("VQNET_SetWallPowerSchedule", kRefused, -1);
    const int said = m_boxes.Texts().size();
    emit dialog->SignalOkButtonClicked();
    EXPECT_TRUE(WaitHeld("VQNET_SetWallPowerSchedule"));
    dialog->reject();
    dialog.reset();
    SimControl::releaseCalls("VQNET_SetWallPowerSchedule");
    writes.Stop();
    QTest::qWait(100);
    SimControl::clearFaults();
    EXPECT_EQ(m_boxes.Texts().size(), said);
}

// The keys alone: Return in a time writes as OK does (and says why not when
// the day does not hold), Escape leaves as Cancel does, writing nothing.
TEST_F(ScheduleDialogTest, ReturnWritesAndEscapeLeaves)
{
    OpenHall();
    struct Case {
        const char* name;
        Qt::Key key;
        const char* end;  // of range 2, begun at 07:05:30; each write its own
        const char* said; // null: nothing told
        int result;       // what the dialog ended with; -1: still open
        bool written;
    };
    const Case cases[] = {
        {"Return writes", Qt::Key_Return, "09:00:00", nullptr, QDialog::Accepted, true},
        {"Enter writes", Qt::Key_Enter, "10:00:00", nullptr, QDialog::Accepted, true},
        {"Return says why not", Qt::Key_Return, "06:00:00", "the[2]begin time less than end time!", -1, false},
        {"Escape leaves", Qt::Key_Escape, "11:00:00", nullptr, QDialog::Rejected, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonArray before = Day("hall-top", 0);
        std::unique_ptr<QScreenTimerWidget> dialog = Open();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // Only range 2 on the day, so that nothing else decides the checks.
        for (int r = 0; r < QScreenTimerWidget::kRanges; ++r)
            if (r != 1)
                SetRange(dialog.get(), r, "00:00:00", "00:00:00", false);
        SetRange(dialog.get(), 1, "07:05:30", c.end);
        QWidget* field = dialog->EndEdit(1)->secondPart();
        field->setFocus();
        const int said = m_boxes.Texts().size();
        QTest::keyClick(field, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (c.result >= 0) {
            EXPECT_TRUE(WaitFor([&] { return !dialog->isVisible(); }, 3000)) << "the dialog stayed";
            EXPECT_EQ(dialog->result(), c.result);
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(dialog->isVisible() && !dialog->isClosing());
        }
        EXPECT_EQ(m_boxes.Texts().mid(said), c.said ? QStringList{c.said} : QStringList());
        if (c.written)
            EXPECT_EQ(Day("hall-top", 0).at(1).toArray(),
                      (QJsonArray{1, 7, 5, 30, QString(c.end).left(2).toInt(), 0, 0}));
        else
            EXPECT_EQ(Day("hall-top", 0), before);
        dialog->reject();
    }
}

TEST_F(ScheduleDialogTest, TheTimerButtonOpensTheDialogOnTheWall)
{
    OpenHall();
    m_host->resize(1900, 900);
    m_page->ToolButton("ScreenSwitch")->click();
    QScreenSwitchWidget* panel = m_page->ScreenSwitchPanel();
    ASSERT_NE(panel, nullptr);
    bool seen = false;
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QScreenTimerWidget*>(QApplication::activeModalWidget());
        seen = dialog && dialog->WallCombo()->count() == 3 && dialog->WeekCombo()->currentIndex() == 0;
        if (dialog)
            dialog->reject();
    });
    QTest::mouseClick(panel->TimerButton(), Qt::LeftButton);
    EXPECT_TRUE(seen);
}

} // namespace
