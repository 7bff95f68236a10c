// The wall settings' own widgets without a service: the style-sheet slider,
// the time edit, the caption editor, the caption panel's default caption and
// the background panel's file-type test.
#include "RefusingTvWall.h"

#include "settings/ImageManageWidget.h"
#include "settings/QScreenInfoWidget.h"
#include "settings/QScreenSwitchWidget.h"
#include "settings/SignalAdjustWidget.h"
#include "settings/QMultiEdit.h"
#include "settings/QPartLineEdit.h"
#include "settings/MovableContainer.h"
#include "settings/SliderEx.h"
#include "settings/SubTitleManageWidget.h"
#include "settings/SubTitleSettingWidget.h"

#include <formkit/feedback/NxFeedbackScript.h>
#include <formkit/inputs/ColorSelector.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- SliderEx

struct SliderFixture {
    // The sizes go in before the range and the show, so the geometry tests see the finished
    // layout. With a 30 pixel handle on a 250 pixel slider the handle's x runs from 0 to 220, and
    // those 220 pixels stand for the 440 steps between 40 and 480. The wait uses EXPECT because
    // googletest's ASSERT macros return from the function, which a constructor does not allow.
    SliderFixture()
    {
        slider.setHandleSize(QSize(30, 30));
        slider.setGrooveEndSize(QSize(10, 10));
        slider.resize(250, 30);
        slider.setRange(40, 480);
        slider.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&slider));
    }
    // Presses the handle, moves the mouse to x (slider coordinates) and releases.
    void Drag(int x)
    {
        QPushButton* handle = slider.handle();
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        // The event is built by hand so that it states the left button as held, which is what
        // separates a drag from a mere hover. sendEvent delivers it at once, so the new value can
        // be read as soon as Drag returns.
        QMouseEvent move(QEvent::MouseMove, handle->mapFromParent(QPoint(x, 15)),
                         slider.mapToGlobal(QPoint(x, 15)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        // The point is mapped again because the move has shifted the handle meanwhile: after
        // Drag(5000) from the minimum the handle stands at 220, so slider x 5000 is 4780 in its
        // coordinates and no longer 5000.
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromParent(QPoint(x, 15)));
    }
    SliderEx slider;
};

TEST(SliderExTest, RangeAndValueAreBoundedAndSignalOnlyChanges)
{
    SliderFixture f;
    QSignalSpy changed(&f.slider, &SliderEx::valueChanged);
    EXPECT_EQ(f.slider.value(), 40);
    EXPECT_EQ(changed.count(), 0) << "setRange moves the value silently";
    // The -1 can mark silence because the range starts at 40, so no stored value is negative.
    struct Case {
        int set;
        int stored;
        int emitted; // -1: nothing emitted
    };
    // The order matters, as each case starts from the value the one before left. 500 is cut to 480
    // and told as 480, so 480 again is no change; -3 is raised to 40, so 40 again is silent too.
    const Case cases[] = {{500, 480, 480}, {480, 480, -1}, {-3, 40, 40}, {40, 40, -1}, {100, 100, 100}};
    for (const Case& c : cases) {
        changed.clear();
        f.slider.setValue(c.set);
        EXPECT_EQ(f.slider.value(), c.stored) << c.set;
        if (c.emitted < 0) {
            EXPECT_EQ(changed.count(), 0) << c.set;
        } else {
            // ASSERT rather than EXPECT, since the next line reads the first recorded signal and
            // there must be one.
            ASSERT_EQ(changed.count(), 1) << c.set;
            EXPECT_EQ(changed.at(0).at(0).toInt(), c.emitted);
        }
    }
}

TEST(SliderExTest, AtTheMinimumTheCoverIsTheGroovesEnd)
{
    SliderFixture f;
    // handle 30, groove end 10: the groove starts at 10, the cover is 5 wide.
    EXPECT_EQ(f.slider.groove()->x(), 10);
    EXPECT_EQ(f.slider.grooveCover()->x(), 10);
    // The 5 pixels reach from the groove's start at 10 to the middle of the handle at 15, so the
    // end of the cover stays hidden under the handle.
    EXPECT_EQ(f.slider.grooveCover()->width(), 5);
    EXPECT_EQ(f.slider.handle()->x(), 0);
    f.slider.setValue(480);
    // QRect::right() is the last pixel inside the rectangle, hence the - 1: at the maximum the
    // handle covers 220 to 249 of the 250 pixels.
    EXPECT_EQ(f.slider.handle()->geometry().right(), f.slider.width() - 1);
}

TEST(SliderExTest, DragsEndAtTheEndsAndAStillClickOnlyReleases)
{
    SliderFixture f;
    QSignalSpy changed(&f.slider, &SliderEx::valueChanged);
    QSignalSpy released(&f.slider, &SliderEx::sliderReleased);
    // Both targets lie far outside the 250 pixel slider, so the value has to stop at the ends of
    // the range however far the mouse goes on.
    f.Drag(5000);
    EXPECT_EQ(f.slider.value(), 480);
    f.Drag(-5000);
    EXPECT_EQ(f.slider.value(), 40);
    EXPECT_EQ(released.count(), 2);

    changed.clear();
    released.clear();
    // A press and a release without a move between them: the release is told, but the value stays
    // and valueChanged is silent.
    QTest::mouseClick(f.slider.handle(), Qt::LeftButton);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(changed.count(), 0);

    // A move with no button held between press and release (Qt sends one to
    // the pressed widget when something shows under the cursor) is no drag.
    changed.clear();
    released.clear();
    // A value well inside the range, so that a hover to x = -400 wrongly taken for a drag would
    // show by pulling it down to 40.
    f.slider.setValue(200);
    QPushButton* handle = f.slider.handle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    QMouseEvent hover(QEvent::MouseMove, handle->mapFromParent(QPoint(-400, 15)), f.slider.mapToGlobal(QPoint(-400, 15)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &hover);
    EXPECT_EQ(f.slider.value(), 200);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    EXPECT_EQ(released.count(), 1);
    // Back to the minimum, so that the drag to the right below would have room to change the
    // value. This call emits a change itself, which is why the spy is cleared after it.
    f.slider.setValue(40);
    changed.clear();

    // Disabled: the handle is too, no drag starts.
    f.slider.setEnabled(false);
    // Qt passes the disabled state on to child widgets, and a disabled widget ignores mouse
    // events, so Drag's press does not reach the handle's own code.
    EXPECT_FALSE(f.slider.handle()->isEnabled());
    f.Drag(5000);
    EXPECT_EQ(f.slider.value(), 40);
    EXPECT_EQ(changed.count(), 0);
}

// ---------------------------------------------------------------- region frame

// The region frame follows moves with the button held only; one without it
// between press and release leaves the frame where it is.
TEST(MovableContainerTest, OnlyMovesWithTheButtonHeldDragTheFrame)
{
    QWidget display;
    display.resize(256, 144);
    // The display lives on the stack and the frame is placed in its coordinates; the positions
    // checked below are therefore relative to the display and do not depend on where the window
    // appears.
    auto* frame = new MovableContainer(new QWidget(), &display);
    frame->setGeometry(50, 30, 100, 60);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    const QPoint inside = frame->rect().center();
    auto moveTo = [frame](const QPoint& local, Qt::MouseButtons buttons) {
        // For a move, Qt reports NoButton as the button that caused the event and puts the held
        // ones into the buttons argument, so only the latter varies here. The global point is
        // worked out at the time of the call, from where the frame stands then.
        QMouseEvent move(QEvent::MouseMove, local, frame->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(frame, &move);
    };
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, inside);
    moveTo(inside + QPoint(40, 20), Qt::NoButton);
    EXPECT_EQ(frame->pos(), QPoint(50, 30));
    // The offset counts from the press point: 50 + 10 and 30 + 5 give (60, 35). The ignored move
    // must not have become the new reference, because seen from there this point would be a step
    // of (-30, -15).
    moveTo(inside + QPoint(10, 5), Qt::LeftButton);
    EXPECT_EQ(frame->pos(), QPoint(60, 35));
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, inside);
}

// ---------------------------------------------------------------- time edit

class TimeEditTest : public ::testing::Test {
public:
    // The members are public because the lambdas in the typing test reach them through a
    // TimeEditTest reference, and protected access through a base reference is refused in the
    // class TEST_F derives.
    void SetUp() override
    {
        m_window.resize(300, 60);
        // The edit is created before the other field, and Qt's tab order follows creation. The
        // other field is thus last in the window, and Tab from it wraps round to the hour part,
        // which one of the typing cases relies on.
        m_edit = new QMultiEdit(&m_window);
        m_edit->setGeometry(10, 10, 140, 26);
        m_other = new QLineEdit(&m_window);
        m_other->setGeometry(160, 10, 100, 26);
        m_window.show();
        m_window.activateWindow();
        // QApplication::focusWidget() returns a widget only while one of the application's windows
        // is active, so the focus checks mean nothing before this. A fatal failure in SetUp makes
        // googletest skip the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }

    // The window owns both fields as its children and deletes them with itself, so the two raw
    // pointers need no cleanup.
    QWidget m_window;
    QMultiEdit* m_edit = nullptr;
    QLineEdit* m_other = nullptr;
};

TEST_F(TimeEditTest, SetTextFillsThePartsAndMovesNoFocus)
{
    // The focus is parked outside the edit, so that a setText which walks through the parts by
    // focus would be noticed.
    m_other->setFocus();
    const struct {
        const char* set;
        const char* hour;
        const char* minute;
        const char* second;
        const char* text;
    } cases[] = {{"08:05:30", "08", "05", "30", "08:05:30"}, {"8", "8", "", "", "8::"}};
    // The second case shows that missing parts end up empty and that text() still writes both
    // colons, "8::". The single 8 gets no leading zero, because that is added on leaving a part
    // and the focus was never there.
    for (const auto& c : cases) {
        m_edit->setText(c.set);
        EXPECT_EQ(m_edit->hourPart()->text(), c.hour) << c.set;
        EXPECT_EQ(m_edit->minutePart()->text(), c.minute) << c.set;
        EXPECT_EQ(m_edit->secondPart()->text(), c.second) << c.set;
        EXPECT_EQ(m_edit->text(), c.text) << c.set;
        EXPECT_EQ(Focused(), m_other) << c.set;
    }
}

TEST_F(TimeEditTest, TypingRunsFromPartToPart)
{
    // Two bare colons empty all three parts. Two digits then make the hour full, and that is what
    // moves the focus on to the minute.
    m_edit->setText("::");
    m_edit->hourPart()->setFocus();
    QTest::keyClicks(m_edit->hourPart(), "12");
    EXPECT_EQ(Focused(), m_edit->minutePart());
    EXPECT_EQ(m_edit->hourPart()->text(), "12");

    // 24 is no hour: the 4 is refused.
    m_edit->hourPart()->setFocus();
    m_edit->hourPart()->clear();
    // The 2 is taken, as it can still become 20 to 23. With the 4 refused the part holds one
    // digit, is not full, and so keeps the focus.
    QTest::keyClicks(m_edit->hourPart(), "24");
    EXPECT_EQ(m_edit->hourPart()->text(), "2");
    EXPECT_EQ(Focused(), m_edit->hourPart());

    // A period after one digit goes on without being written.
    QTest::keyClick(m_edit->hourPart(), Qt::Key_Period);
    EXPECT_EQ(m_edit->hourPart()->text(), "02") << "left with one digit: a leading zero";
    EXPECT_EQ(Focused(), m_edit->minutePart());
    EXPECT_FALSE(m_edit->text().contains('.'));

    // Backspace in an empty part goes back; in the empty hour part it stays.
    m_edit->setText("::");
    m_edit->secondPart()->setFocus();
    QTest::keyClick(m_edit->secondPart(), Qt::Key_Backspace);
    EXPECT_EQ(Focused(), m_edit->minutePart());
    m_edit->hourPart()->setFocus();
    m_edit->hourPart()->clear();
    QTest::keyClick(m_edit->hourPart(), Qt::Key_Backspace);
    EXPECT_EQ(Focused(), m_edit->hourPart());
}

// The operator clicks a part or reaches it with Tab and types over what it
// shows: the digits typed replace the full part, wherever its cursor stood.
TEST_F(TimeEditTest, TypingOverAPartReplacesItsTextWhereverTheFocusCameFrom)
{
    // The order matches the order in text(), since the index also gives the position of the part
    // in the expected string below.
    QPartLineEdit* parts[] = {m_edit->hourPart(), m_edit->minutePart(), m_edit->secondPart()};
    const struct {
        const char* how;
        int part;
        void (*reach)(TimeEditTest& t, QPartLineEdit* part);
    } cases[] = {
        {"click in the middle", 1, [](TimeEditTest&, QPartLineEdit* p) { QTest::mouseClick(p, Qt::LeftButton); }},
        {"click at the end", 2,
         [](TimeEditTest&, QPartLineEdit* p) {
             // Two pixels from the right edge, which is past the digits, so the click itself would
             // put the cursor behind them.
             QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(p->width() - 2, p->height() / 2));
         }},
        {"click on the hour", 0, [](TimeEditTest&, QPartLineEdit* p) { QTest::mouseClick(p, Qt::LeftButton); }},
        {"Tab from the field before", 0,
         [](TimeEditTest& t, QPartLineEdit*) {
             t.m_other->setFocus();
             QTest::keyClick(t.m_other, Qt::Key_Tab);
         }},
        {"Tab from the hour", 1,
         [](TimeEditTest& t, QPartLineEdit*) {
             t.m_edit->hourPart()->setFocus();
             QTest::keyClick(t.m_edit->hourPart(), Qt::Key_Tab);
         }},
        {"Shift+Tab from the second", 1,
         [](TimeEditTest& t, QPartLineEdit*) {
             t.m_edit->secondPart()->setFocus();
             // Qt reports Shift+Tab as its own key, Key_Backtab, together with the Shift modifier;
             // Key_Tab with Shift would not be what the widget gets from a keyboard.
             QTest::keyClick(t.m_edit->secondPart(), Qt::Key_Backtab, Qt::ShiftModifier);
         }},
        // The part already has the focus: the click only moves its cursor.
        {"click in the part two typed hour digits moved on to", 1,
         [](TimeEditTest& t, QPartLineEdit* p) {
             t.m_edit->hourPart()->setFocus();
             // The two digits fill the hour, so the focus is in the minute part before the click
             // arrives and no focus change accompanies the click.
             QTest::keyClicks(t.m_edit->hourPart(), "00");
             QTest::mouseClick(p, Qt::LeftButton);
         }},
        {"click before the digits of the part that has the focus", 2,
         [](TimeEditTest&, QPartLineEdit* p) {
             p->setFocus();
             QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(1, p->height() / 2));
         }},
    };
    for (const auto& c : cases) {
        // The focus leaves the parts before the text is reset: leaving a part can rewrite it with
        // a leading zero, and that must not touch the fresh 00:00:00.
        m_other->setFocus();
        m_edit->setText("00:00:00");
        c.reach(*this, parts[c.part]);
        ASSERT_EQ(Focused(), parts[c.part]) << c.how;
        // One digit has to replace both zeros. If the cursor position counted, or the full part
        // refused more input, the text would not be "1".
        QTest::keyClicks(parts[c.part], "1");
        EXPECT_EQ(parts[c.part]->text(), "1") << c.how;
        // The second digit has to be added to the first. A part that selected its text again after
        // every key would end up with "5" instead of "15".
        QTest::keyClicks(parts[c.part], "5");
        EXPECT_EQ(parts[c.part]->text(), "15") << c.how;
        QString expected = "00:00:00";
        // A part is two digits followed by a colon, so part n starts at character 3n: for the
        // minute, n = 1, characters 3 and 4 are replaced and the result is "00:15:00".
        expected.replace(c.part * 3, 2, "15");
        EXPECT_EQ(m_edit->text(), expected) << c.how;
    }
}

// A drag over a part's digits keeps what the hand selected.
TEST_F(TimeEditTest, ADragOverAPartSelectsWhatTheHandCovered)
{
    m_edit->setText("12:34:56");
    QPartLineEdit* minute = m_edit->minutePart();
    // The drag runs from the middle of the part to its right edge, so replacing the hand's
    // selection by the whole text, as a plain click does for typing over, would show as two
    // digits.
    const QPoint from(minute->width() / 2, minute->height() / 2);
    const QPoint to(minute->width() - 1, from.y());
    QTest::mousePress(minute, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(minute, &move);
    QTest::mouseRelease(minute, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Focused(), minute);
    // One of the two digits, as far as the hand went; not the whole text.
    EXPECT_EQ(minute->selectedText().size(), 1) << minute->selectedText().toStdString();
}

TEST_F(TimeEditTest, TheLeadingZeroMovesNoFocusAndEveryKeyTellsTheWholeText)
{
    m_edit->setText(":30:00");
    // The spy is made after setText, so it counts typed keys only. One key gives one signal, and
    // that signal carries the whole time, with the hour still a bare 7 because the part has not
    // been left yet.
    QSignalSpy edited(m_edit, &QMultiEdit::textedited);
    m_edit->hourPart()->setFocus();
    QTest::keyClicks(m_edit->hourPart(), "7");
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), "7:30:00");

    // Leaving with one digit: the zero is put in front, the focus goes where the operator sent it.
    m_other->setFocus();
    EXPECT_EQ(m_edit->hourPart()->text(), "07");
    EXPECT_EQ(Focused(), m_other);
    EXPECT_EQ(m_edit->text(), "07:30:00");
}

// ---------------------------------------------------------------- caption editor

DeviceMgr::tagDecoderAbility Ability(int maxAlpha = 128, int defaultAlpha = 0)
{
    // What is offered here is what the fallback test counts on: scrolling right and left but not
    // up, and two fonts. The two alpha values are parameters because a maximum of 1 stands for a
    // decoder that knows two states, while 128 stands for the full scale.
    DeviceMgr::tagDecoderAbility a;
    a.supportTimeOSD = true;
    a.supportScrollOSD = true;
    a.supportScrollRight = true;
    a.supportScrollLeft = true;
    // The order matters: a caption with an unknown font falls back to the first entry.
    a.fontTypes = {"simSun", "simHei"};
    a.maxOSDAlpha = maxAlpha;
    a.defaultOSDAlpha = defaultAlpha;
    return a;
}

Panolink::OSDInfo_t Caption(const std::string& text = "Notice")
{
    Panolink::OSDInfo_t c;
    c.enable = true;
    c.text = text;
    // Left, top, right and bottom in units of 8192 to the full side of the block, whatever its
    // pixels. This is the right half of the width and the second quarter of the height, which on
    // 1920 x 1080 is x 960, y 270, width 960 and height 270.
    c.backRect = {4096, 2048, 8192, 4096};
    c.fontRect = c.backRect;
    c.fontSize = 40;
    // The second font on offer, so that an editor which merely fell back to the first would not
    // look as if it had kept this one.
    c.fontType = "simHei";
    c.fontSpacing = 2;
    return c;
}

PanelScreen_t Screen(int width, int height)
{
    // The block has no outputs; a test that needs one adds it itself.
    PanelScreen_t s;
    s.screen.compositeId = "hall-top";
    s.screen.name = "Top";
    s.width = width;
    s.height = height;
    return s;
}

struct Editor {
    explicit Editor(const Panolink::OSDInfo_t& caption, const DeviceMgr::tagDecoderAbility& ability = Ability(),
                    int width = 1920, int height = 1080)
    {
        // The caption goes in before the block's pixel size is known, so the positions have to
        // come out right when the screens follow.
        widget.setOSDInfo(caption, false, ability);
        widget.setScreens({Screen(width, height)});
    }
    QStringList Position() const
    {
        // The last two are a width and a height, whereas the caption itself stores the right and
        // bottom edges.
        return {widget.XEdit()->text(), widget.YEdit()->text(), widget.WidthEdit()->text(),
                widget.HeightEdit()->text()};
    }
    SubTitleSettingWidget widget;
};

TEST(CaptionEditorTest, PositionsAreShownInTheBlocksPixelsAndReadBackInUnits)
{
    // The same caption on twice the pixels shows twice the numbers. For the first case 4096 / 8192
    // * 1920 = 960 and 2048 / 8192 * 1080 = 270.
    const struct {
        int width;
        int height;
        QStringList shown;
    } cases[] = {{1920, 1080, {"960", "270", "960", "270"}}, {3840, 2160, {"1920", "540", "1920", "540"}}};
    for (const auto& c : cases) {
        Editor e(Caption(), Ability(), c.width, c.height);
        EXPECT_EQ(e.Position(), c.shown) << c.width;
        // Nothing was edited, so the way through pixels and back must be exact: 960 + 960 = 1920
        // pixels is the right edge again, 8192 units.
        const Panolink::OSDInfo_t back = e.widget.getOSDInfo();
        for (const Panolink::TVWallRect_t& r : {back.backRect, back.fontRect}) {
            EXPECT_EQ(r.left, 4096);
            EXPECT_EQ(r.top, 2048);
            EXPECT_EQ(r.right, 8192);
            EXPECT_EQ(r.bottom, 4096);
        }
        EXPECT_EQ(e.widget.currentCompositeId(), "hall-top");
    }
}

TEST(CaptionEditorTest, EditsStayWithinTheBlock)
{
    Editor e(Caption());
    // The steps build on each other, and the field just written wins while its partner gives way.
    // With width 100, x = 1900 would end at 2000, so the width shrinks to the 20 pixels left
    // before 1920.
    e.widget.WidthEdit()->setText("100");
    e.widget.XEdit()->setText("1900");
    EXPECT_EQ(e.widget.WidthEdit()->text(), "20");
    // The width itself is capped at the block's 1920, and as it then fills the block, x has to go
    // back from 1900 to 0.
    e.widget.WidthEdit()->setText("2500");
    EXPECT_EQ(e.widget.WidthEdit()->text(), "1920");
    EXPECT_EQ(e.widget.XEdit()->text(), "0");
    // The same rule downwards: y stops at 1080, which leaves no room for the height, so that
    // becomes 0.
    e.widget.YEdit()->setText("5000");
    EXPECT_EQ(e.widget.YEdit()->text(), "1080");
    EXPECT_EQ(e.widget.HeightEdit()->text(), "0");
    e.widget.FontSizeEdit()->setText("150");
    EXPECT_EQ(e.widget.FontSizeEdit()->text(), "100");
}

TEST(CaptionEditorTest, AlphaOfTwoStateAndFullDecoders)
{
    // With a maximum of 1 the shown state is the reverse of the stored one: a stored 100 shows as
    // 0, a stored 0 as 1, and typing 1 stores 0. With a maximum of 128 the number passes through
    // unchanged both ways.
    const struct {
        int maxAlpha;
        int backAlpha;
        const char* shown;
        const char* typed;
        int readBack;
    } cases[] = {{1, 100, "0", "1", 0}, {1, 0, "1", "0", 100}, {128, 77, "77", "128", 128}, {128, 0, "0", "5", 5}};
    for (const auto& c : cases) {
        Panolink::OSDInfo_t caption = Caption();
        caption.backColor[3] = c.backAlpha;
        Editor e(caption, Ability(c.maxAlpha, 100));
        EXPECT_EQ(e.widget.AlphaEdit()->text(), c.shown) << c.maxAlpha << "/" << c.backAlpha;
        EXPECT_EQ(e.widget.AlphaSlider()->value(), QString(c.shown).toInt());
        // Writing to the edit has to move the slider too; both controls show one value, and
        // getOSDInfo turns it back into the stored form.
        e.widget.AlphaEdit()->setText(c.typed);
        EXPECT_EQ(e.widget.AlphaSlider()->value(), QString(c.typed).toInt());
        EXPECT_EQ(e.widget.getOSDInfo().backColor[3], c.readBack) << c.maxAlpha << "/" << c.backAlpha;
    }
}

TEST(CaptionEditorTest, WritingDirectionAndTimeCaptions)
{
    Editor e(Caption("ABC"));
    e.widget.VerticalRadio()->click();
    EXPECT_EQ(e.widget.TextEdit()->toPlainText(), "A\nB\nC");
    // Choosing the direction already in force must change nothing; a second conversion would break
    // up the text again and add more line ends.
    e.widget.VerticalRadio()->click();
    EXPECT_EQ(e.widget.TextEdit()->toPlainText(), "A\nB\nC");
    e.widget.HorizontalRadio()->click();
    EXPECT_EQ(e.widget.TextEdit()->toPlainText(), "ABC");

    // A time caption: "Time", the text, direction and scroll controls off.
    const struct {
        // A decoder without time captions does not offer the type, so the combo has no selection
        // and its index is -1.
        bool supportTime;
        int index;
    } cases[] = {{true, 1}, {false, -1}};
    for (const auto& c : cases) {
        Panolink::OSDInfo_t caption = Caption();
        caption.type = 2;
        DeviceMgr::tagDecoderAbility ability = Ability();
        ability.supportTimeOSD = c.supportTime;
        Editor t(caption, ability);
        EXPECT_EQ(t.widget.TypeCombo()->currentIndex(), c.index);
        EXPECT_EQ(t.widget.TextEdit()->toPlainText(), SubTitleSettingWidget::tr("Time"));
        // The list's type is spelled out because the controls are of different classes, from which
        // the compiler could not deduce a common element type.
        for (QWidget* w : std::initializer_list<QWidget*>{t.widget.TextEdit(), t.widget.ScrollSpeedEdit(),
                                                          t.widget.ScrollSpeedSlider(), t.widget.ScrollTypeCombo(),
                                                          t.widget.VerticalRadio(), t.widget.HorizontalRadio()})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The type has to survive even when the combo shows no selection, so that opening and
        // saving a time caption does not turn it into another kind.
        EXPECT_EQ(t.widget.getOSDInfo().type, 2) << c.supportTime;
    }
}

TEST(CaptionEditorTest, UnofferedChoicesFallBack)
{
    Panolink::OSDInfo_t caption = Caption();
    caption.fontType = "Monaco";
    caption.fontSpacing = 10;
    caption.rollType = 3; // up: not offered
    // Whether the caption rolls follows from the speed when it is read back: 3 gives rolling, and
    // the 0 typed at the end stops it and takes the slider along.
    caption.rollSpeed = 3;
    Editor e(caption);
    const Panolink::OSDInfo_t back = e.widget.getOSDInfo();
    EXPECT_EQ(back.fontType, "simSun");
    EXPECT_FLOAT_EQ(back.fontSpacing, 0.0f);
    EXPECT_EQ(back.rollType, 0);
    EXPECT_TRUE(back.rolling);
    e.widget.ScrollSpeedEdit()->setText("0");
    EXPECT_FALSE(e.widget.getOSDInfo().rolling);
    EXPECT_EQ(e.widget.ScrollSpeedSlider()->value(), 0);
}

TEST(CaptionEditorTest, OkRefusesAnEmptyTextAndABlockWithoutSize)
{
    // The recorder is shared by all cases and keeps collecting, which is why each case compares
    // with the count taken before its own click.
    NXGUI::NxToastRecorder toasts;
    const struct {
        // Spaces alone count as empty, but a lone line end is accepted. The case with width 0 has
        // a proper text, so its toast can only come from the size.
        const char* text;
        int width;
        const char* toast; // null: accepted
    } cases[] = {{"", 1920, "Caption can't be empty"},
                 {"   ", 1920, "Caption can't be empty"},
                 {"\n", 1920, nullptr},
                 {"Notice", 0, "The screen's size in pixels is unknown: the caption cannot be placed."},
                 {"Notice", 1920, nullptr}};
    for (const auto& c : cases) {
        Editor e(Caption(c.text), Ability(), c.width, c.width ? 1080 : 0);
        QSignalSpy closed(&e.widget, &SubTitleSettingWidget::sgClose);
        const int before = toasts.Toasts().size();
        // The slot is called directly. Accepting shows as one sgClose and no toast; refusing shows
        // as one toast and no sgClose, so the editor stays open with what was typed.
        e.widget.sltOKBtnClicked();
        if (c.toast) {
            EXPECT_EQ(closed.count(), 0) << c.text;
            ASSERT_EQ(toasts.Toasts().size(), before + 1) << c.text;
            EXPECT_EQ(toasts.Toasts().last().first, c.toast);
            EXPECT_EQ(toasts.Toasts().last().second, 1);
        } else {
            EXPECT_EQ(closed.count(), 1) << c.text;
            EXPECT_EQ(toasts.Toasts().size(), before);
        }
    }
}

TEST(CaptionEditorTest, ALongPasteIsCutOnceOnACharacterBoundary)
{
    Editor e(Caption());
    QSignalSpy changes(e.widget.TextEdit(), &QTextEdit::textChanged);
    const struct {
        // The limit is 259 bytes in the local encoding. The Chinese character takes 3 bytes in
        // UTF-8, so 86 of them make 258 and one more would need 261; a plain cut at 259 would
        // split it. The last case fits exactly and is kept whole.
        QString pasted;
        int bytes; // of the text kept
    } cases[] = {{QString(100000, 'x'), 259}, {QString(2000, QChar(0x4e2d)), 258}, {QString(259, 'y'), 259}};
    for (const auto& c : cases) {
        changes.clear();
        e.widget.TextEdit()->setPlainText(c.pasted);
        const QString kept = e.widget.TextEdit()->toPlainText();
        EXPECT_EQ(kept.toLocal8Bit().size(), c.bytes);
        // What is kept must be the beginning of the paste, so the cut is made at the end only.
        EXPECT_TRUE(c.pasted.startsWith(kept));
        // One change is the paste and one the cut. Trimming the 100000 characters one at a time
        // would give nearly as many signals.
        EXPECT_LE(changes.count(), 2) << "one cut, not one per character";
    }
}

TEST(CaptionPanelTest, ANewCaptionStartsFromTheBlocksFirstOutput)
{
    PanelScreen_t block = Screen(3840, 2160);
    // The output's two state values serve as its width and height. It covers half the block each
    // way, 4096 of 8192 units; the expected right edge 2048 is half of that width and the bottom
    // edge 1024 a quarter of that height.
    Panolink::TVWallOutput_t output;
    output.stateValue1 = 1920;
    output.stateValue2 = 1080;
    block.screen.outputs.push_back(output);
    // Without an output there is nothing to measure by, so the same fixed rectangles are expected
    // as for no block at all, the null case below.
    const PanelScreen_t bare = Screen(3840, 2160);
    // An output wider than 262,143 pixels: its width times 8192 is beyond an int.
    PanelScreen_t wide = Screen(600000, 2160);
    Panolink::TVWallOutput_t wideOutput;
    // 300000 * 8192 is 2457600000, above the largest 32 bit int, 2147483647. As this output is
    // again half its block, the expected rectangle is the same as for the ordinary one.
    wideOutput.stateValue1 = 300000;
    wideOutput.stateValue2 = 1080;
    wide.screen.outputs.push_back(wideOutput);
    const struct {
        const PanelScreen_t* screen;
        int maxAlpha;
        Panolink::TVWallRect_t font;
        Panolink::TVWallRect_t back;
        int alpha;
    } cases[] = {{&block, 1, {0, 0, 2048, 1024}, {0, 0, 2048, 1024}, 100},
                 {&bare, 128, {0, 0, 800, 200}, {0, 0, 3000, 1000}, 0},
                 {&wide, 128, {0, 0, 2048, 1024}, {0, 0, 2048, 1024}, 0},
                 {nullptr, 128, {0, 0, 800, 200}, {0, 0, 3000, 1000}, 0}};
    for (const auto& c : cases) {
        // The ability offers a default alpha of 100 in every case, yet only the caption for the
        // two-state decoder is expected to start with it; with a maximum of 128 it starts with 0.
        const Panolink::OSDInfo_t caption = SubTitleManageWidget::DefaultCaption(c.screen, Ability(c.maxAlpha, 100));
        EXPECT_EQ(caption.fontRect.right, c.font.right);
        EXPECT_EQ(caption.fontRect.bottom, c.font.bottom);
        EXPECT_EQ(caption.backRect.right, c.back.right);
        EXPECT_EQ(caption.backRect.bottom, c.back.bottom);
        EXPECT_EQ(caption.backColor[3], c.alpha);
        EXPECT_TRUE(caption.enable);
    }
}

// ---------------------------------------------------------------- signal adjust

// The two calls of the panel, recorded; the service itself reaches no decoder with them.
class AdjustRecorder : public RefusingTvWall {
public:
    // The read is noted and answered with 0, but no values are handed over, so the panel has only
    // its own defaults to show.
    int getSignalAdjust(long, const char* compositeId, int windowId) override
    {
        reads.push_back(std::string(compositeId) + "/" + std::to_string(windowId));
        return 0;
    }
    int setSignalAdjust(long, const char*, int, const Panolink::SignalAdjust_t* values) override
    {
        // The values are copied, so the record does not depend on how long the caller keeps its
        // structure.
        sent.push_back(*values);
        return 0;
    }
    std::vector<std::string> reads;
    std::vector<Panolink::SignalAdjust_t> sent;
};

struct AdjustPanel {
    AdjustPanel() : bus(&recorder), svr(bus.Context()), panel(&svr)
    {
        panel.init(7, "hall-top", 1);
        panel.show();
    }
    // Members are built in this order, and each one is handed to the next: recorder, bus, service,
    // panel. They are destroyed in reverse, so the panel goes before the service it points to.
    // Reordering them would break both.
    AdjustRecorder recorder;
    StandInTvWallBus bus;
    Panolink::SDKTvWallSvr svr;
    SignalAdjustWidget panel;
};

TEST(SignalAdjustTest, OpensOnTheDefaultsAndSendsNothing)
{
    AdjustPanel p;
    EXPECT_EQ(p.recorder.reads, std::vector<std::string>{"hall-top/1"});
    EXPECT_TRUE(p.recorder.sent.empty());
    // One entry for each row, in the order of the Row enum. The loop runs to RowCount, so a new
    // row needs a new entry here.
    const char* shown[] = {"50", "50", "50", "0", "0", "0", "0"};
    for (int row = 0; row < SignalAdjustWidget::RowCount; ++row)
        EXPECT_EQ(p.panel.Edit(static_cast<SignalAdjustWidget::Row>(row))->text(), shown[row]) << row;
}

TEST(SignalAdjustTest, ASliderSendsOnReleaseAndAnEditOnEveryKey)
{
    AdjustPanel p;
    QSlider* brightness = p.panel.Slider(SignalAdjustWidget::Brightness);
    // This puts the slider into the state of a handle held by the mouse. While it lasts, the seven
    // values from 60 to 120 reach the edit but not the service.
    brightness->setSliderDown(true);
    for (int value = 60; value <= 120; value += 10) {
        brightness->setValue(value);
        EXPECT_EQ(p.panel.Edit(SignalAdjustWidget::Brightness)->text(), QString::number(value));
    }
    EXPECT_TRUE(p.recorder.sent.empty());
    // Letting go sends a single message with the last value. It carries the other settings as
    // well, so they must hold what the panel shows and not be left unset.
    brightness->setSliderDown(false);
    ASSERT_EQ(p.recorder.sent.size(), 1u);
    const Panolink::SignalAdjust_t& once = p.recorder.sent[0];
    EXPECT_EQ(once.brightness, 120);
    EXPECT_EQ(once.contrast, 50);
    EXPECT_EQ(once.saturation, 50);
    EXPECT_EQ(once.top, 0);
    EXPECT_EQ(once.left, 0);

    p.recorder.sent.clear();
    QLineEdit* contrast = p.panel.Edit(SignalAdjustWidget::Contrast);
    contrast->clear();
    // Emptying the edit may send something itself; the record is cleared again so that only the
    // two keys count. They send 3 and then 30, with the brightness of 120 still in the message.
    p.recorder.sent.clear();
    QTest::keyClicks(contrast, "30");
    ASSERT_EQ(p.recorder.sent.size(), 2u);
    EXPECT_EQ(p.recorder.sent[0].contrast, 3);
    EXPECT_EQ(p.recorder.sent[1].contrast, 30);
    EXPECT_EQ(p.recorder.sent[1].brightness, 120);
}

TEST(SignalAdjustTest, EachOpeningKeepsOneValidatorPerEdit)
{
    AdjustPanel p;
    for (int i = 0; i < 5; ++i)
        p.panel.init(7, "hall-top", i);
    for (int row = 0; row < SignalAdjustWidget::RowCount; ++row) {
        QLineEdit* edit = p.panel.Edit(static_cast<SignalAdjustWidget::Row>(row));
        // The validators are looked up as children of the edit, so one left over from an earlier
        // init would be counted even if it were no longer in use.
        EXPECT_EQ(edit->findChildren<QValidator*>().size(), 1) << row;
        EXPECT_TRUE(edit->validator()) << row;
    }
}

TEST(SignalAdjustTest, EditsAndSlidersStayInTheirRanges)
{
    AdjustPanel p;
    // Too low and too high end differently. In "-60" the last key is refused and "-6" stays, while
    // 51 becomes the limit 50 and not 5. In "2555" the fourth digit changes nothing.
    const struct {
        SignalAdjustWidget::Row row;
        const char* typed;
        const char* kept;
    } cases[] = {{SignalAdjustWidget::TopMargin, "-60", "-6"},
                 {SignalAdjustWidget::LeftMargin, "-50", "-50"},
                 {SignalAdjustWidget::RightMargin, "51", "50"},
                 {SignalAdjustWidget::Saturation, "2555", "255"}};
    for (const auto& c : cases) {
        QLineEdit* edit = p.panel.Edit(c.row);
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.kept) << c.typed;
        QSlider* slider = p.panel.Slider(c.row);
        EXPECT_GE(slider->value(), slider->minimum());
        EXPECT_LE(slider->value(), slider->maximum());
    }
}

// ---------------------------------------------------------------- screen power

// Power calls, recorded: (block, unit, on).
class PowerRecorder : public RefusingTvWall {
public:
    int setScreenPower(long, const char* compositeId, int, int unit, bool on) override
    {
        // The entry has the form block:unit:state, so "grid:1:off" is unit 1 of the block grid
        // switched off.
        calls.push_back(std::string(compositeId) + ":" + std::to_string(unit) + (on ? ":on" : ":off"));
        return 0;
    }
    std::vector<std::string> calls;
};

TEST(ScreenPowerTest, TilesOfABlockSendTheirUnits)
{
    PowerRecorder recorder;
    StandInTvWallBus bus(&recorder);
    Panolink::SDKTvWallSvr svr(bus.Context());
    QScreenSwitchWidget panel(&svr);
    Panolink::TVWallScreen_t empty;
    empty.compositeId = "none";
    empty.name = "Empty";
    // The rectangle is given as inclusive cell numbers. Left 1 lies beyond right 0, so it holds no
    // cell, whereas {0, 0, 2, 1} below holds columns 0 to 2 and rows 0 to 1, six cells.
    empty.rect = {1, 0, 0, 0};
    Panolink::TVWallScreen_t grid;
    grid.compositeId = "grid";
    grid.name = "Grid";
    grid.rect = {0, 0, 2, 1}; // two rows of three
    panel.init(7, {empty, grid}, 0, 1);
    panel.show();
    // The blocks start at index 1 of the combo, so index 1 is the empty block and index 2 the
    // grid.
    panel.WallCombo()->setCurrentIndex(1);
    EXPECT_TRUE(panel.Tiles().empty()) << "a block without grid cells gets no tiles";
    QTest::mouseClick(panel.OffButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.calls.empty());
    panel.WallCombo()->setCurrentIndex(2);
    ASSERT_EQ(panel.Tiles().size(), 6u);

    struct Case {
        std::vector<int> tiles; // clicked, by index (row-major)
        std::vector<std::string> calls;
    };
    // A partial choice makes one call for each tile, with the tile's index as the unit. All six
    // together make a single call with unit -1 in place of six calls.
    const Case cases[] = {{{}, {}},
                          {{1, 3}, {"grid:1:off", "grid:3:off"}},
                          {{0, 1, 2, 3, 4, 5}, {"grid:-1:off"}}};
    for (const Case& c : cases) {
        recorder.calls.clear();
        // A click on a chosen tile takes it out of the choice, which clears what the round before
        // left. The state is asked again for every tile because one click can change the others
        // too when all were chosen.
        for (QScreenInfoWidget* tile : panel.Tiles())
            if (tile->isSelected())
                QTest::mouseClick(tile, Qt::LeftButton);
        for (int tile : c.tiles)
            QTest::mouseClick(panel.Tiles()[tile], Qt::LeftButton);
        QTest::mouseClick(panel.OffButton(), Qt::LeftButton);
        EXPECT_EQ(recorder.calls, c.calls) << c.tiles.size();
        // Without a pool the calls are made at once; their ends still come queued.
        EXPECT_TRUE(QTest::qWaitFor([&panel] { return !panel.IsSwitching(); }, 2000)) << c.tiles.size();
    }
    // The last round left all six tiles chosen, and the box must have followed the single clicks.
    // The check after it starts from the same state, so the order of the cases matters here.
    EXPECT_EQ(panel.AllTilesBox()->checkState(), Qt::Checked);
    QTest::mouseClick(panel.Tiles()[2], Qt::LeftButton);
    for (QScreenInfoWidget* tile : panel.Tiles())
        EXPECT_FALSE(tile->isSelected()) << "a click while all are chosen leaves none";

    // Platform walls (classes 11, 12) offer no schedule.
    for (int deviceClass : {11, 12, 1}) {
        panel.init(7, {grid}, 0, deviceClass);
        // isVisibleTo asks whether the button would show along with the panel, so the answer does
        // not depend on the panel's own window being on the screen.
        EXPECT_EQ(panel.TimerButton()->isVisibleTo(&panel), deviceClass == 1) << deviceClass;
    }
}

// ---------------------------------------------------------------- picture types

TEST(BackgroundPanelTest, SuffixesMatchTheFiltersPatternsAsWritten)
{
    // The patterns are taken letter by letter: jpg and JPG are listed, Jpg is not. The refused
    // "mag" and "ages" are pieces of the word "Images", which must not count as a pattern, and
    // "jp" is only the start of one. In "/tmp/.jpg" the suffix counts although no name stands
    // before the dot.
    const QString filter = "Images (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP)";
    const struct {
        const char* file;
        bool accepted;
    } cases[] = {{"/tmp/a.jpg", true},   {"/tmp/a.JPG", true},  {"/tmp/a.Jpg", false}, {"/tmp/a.mag", false},
                 {"/tmp/a.ages", false}, {"/tmp/a.bmp", true},  {"/tmp/a", false},     {"/tmp/a.", false},
                 {"/tmp/a.png", false},  {"/tmp/.jpg", true},   {"/tmp/a.jp", false},  {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageManageWidget::SuffixAccepted(filter, c.file), c.accepted) << c.file;
}

} // namespace
