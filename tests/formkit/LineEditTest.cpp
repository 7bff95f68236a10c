// The validating line edit: lengths in three counting modes, full-match
// patterns, the error property and hint, cutting of long pastes.
#include <gtest/gtest.h>

#include <formkit/feedback/NxTipLabel.h>
#include <formkit/inputs/NxLineEdit.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QTextEdit>

namespace {

using NXGUI::NxLineEdit;

// One character that takes 3 bytes in UTF-8 and 2 in GBK; the lengths in the tables below are
// worked out from it.
const QString kZh = QString::fromUtf8("中");

class LineEditTest : public ::testing::Test {
protected:
    // The tip label is one object shared by all fields and outlives the test. Hiding it lets the
    // next test start without a visible hint.
    void TearDown() override { NXGUI::NxTipLabel::Instance()->hide(); }
    QWidget page;
    // The page owns the field and deletes it. The page must stay declared first, because it has to
    // exist when this pointer is initialised.
    NxLineEdit* edit = new NxLineEdit(&page);
};

TEST_F(LineEditTest, LengthCountsInEachMode)
{
    struct Case {
        NxLineEdit::CharByteNumType type;
        QString text;
        int length;
    };
    // Mixed counting takes 2 for an ASCII character and 3 for a Chinese one: "abcde" is 10 and "a"
    // with one Chinese character is 2 + 3 = 5. The other two modes count real bytes, which agree
    // as long as the local code page is UTF-8: five Chinese characters are 15.
    const Case cases[] = {
        {NxLineEdit::ByteLocal8Bit, "abcdefghij", 10},
        {NxLineEdit::ByteLocal8Bit, kZh.repeated(5), 15}, // UTF-8 is the local code page
        {NxLineEdit::ByteMixed, "abcde", 10},
        {NxLineEdit::ByteMixed, "abcdef", 12},
        {NxLineEdit::ByteMixed, kZh.repeated(2), 6},
        {NxLineEdit::ByteMixed, "a" + kZh, 5},
        {NxLineEdit::ByteUtf8, kZh.repeated(3), 9},
        {NxLineEdit::ByteUtf8, kZh.repeated(4), 12},
        {NxLineEdit::ByteUtf8, "ab" + kZh, 5},
        {static_cast<NxLineEdit::CharByteNumType>(7), kZh + "a", 4}, // unknown modes count as local 8-bit
    };
    for (const Case& c : cases) {
        edit->setCodeType(c.type);
        // The text is passed in and the field itself stays empty: the length depends on the
        // counting mode, not on the content of the field.
        EXPECT_EQ(edit->TextLength(c.text), c.length) << int(c.type) << " " << c.text.toStdString();
    }
}

// Restores UTF-8 as the local code page when a test ends.
struct LocalCodePage {
    // The locale codec is global to the process, so it is restored by the destructor, which also
    // runs when a test is left early.
    explicit LocalCodePage(const char* name) { QTextCodec::setCodecForLocale(QTextCodec::codecForName(name)); }
    ~LocalCodePage() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }
};

TEST_F(LineEditTest, LocalCountFollowsATwoByteLocalCodePage)
{
    LocalCodePage gbk("GBK");
    edit->setLimitText(10, "too long");
    struct Case {
        QString text;
        bool passes;
    };
    // With 2 bytes each, five characters fill the limit of 10 exactly and pass; six need 12, and a
    // letter in front of five makes 11. Counted as UTF-8 the five would already be 15 and fail.
    const Case cases[] = {
        {"abcdefghij", true},
        {kZh.repeated(5), true}, // 10 bytes
        {kZh.repeated(6), false},
        {"a" + kZh.repeated(5), false},
    };
    for (const Case& c : cases) {
        edit->setText(c.text);
        EXPECT_EQ(edit->JudgeErrorState(), c.passes) << c.text.toStdString();
    }
    edit->setExceedMaxStopInput(true);
    edit->setText(kZh.repeated(8));
    // Cutting uses the same count as checking: of 16 bytes, 10 are kept, which is five whole
    // characters.
    EXPECT_EQ(edit->text(), kZh.repeated(5));
}

TEST_F(LineEditTest, FinalCheckAgainstLimitsInEachMode)
{
    struct Case {
        NxLineEdit::CharByteNumType type;
        QString text;
        bool passes;
    };
    // The limit itself is allowed. Against 10, three Chinese characters count 9 and four count 12
    // in UTF-8, while in mixed mode five letters count 10 and six count 12.
    const Case cases[] = {
        {NxLineEdit::ByteLocal8Bit, "abcdefghij", true},
        {NxLineEdit::ByteLocal8Bit, "abcdefghijk", false},
        {NxLineEdit::ByteLocal8Bit, kZh.repeated(3), true},
        {NxLineEdit::ByteLocal8Bit, kZh.repeated(4), false},
        {NxLineEdit::ByteMixed, "abcde", true},
        {NxLineEdit::ByteMixed, "abcdef", false},
        {NxLineEdit::ByteUtf8, kZh.repeated(3), true},
        {NxLineEdit::ByteUtf8, kZh.repeated(4), false},
    };
    edit->setLimitText(10, "too long");
    for (const Case& c : cases) {
        edit->setCodeType(c.type);
        edit->setText(c.text);
        // Mind the opposite senses: JudgeErrorState() returns true when the text passes, while
        // errorState() and the "error" property are true when it fails. The property is what a
        // style sheet can select on.
        EXPECT_EQ(edit->JudgeErrorState(), c.passes) << c.text.toStdString();
        EXPECT_EQ(edit->errorState(), !c.passes);
        EXPECT_EQ(edit->property("error").toBool(), !c.passes);
        if (!c.passes) {
            EXPECT_TRUE(NXGUI::NxTipLabel::Instance()->isVisible());
            EXPECT_EQ(NXGUI::NxTipLabel::Instance()->TextBox()->toPlainText(), "too long");
        }
    }
}

TEST_F(LineEditTest, PatternMustMatchTheWholeText)
{
    edit->setRegExpValidator(L"[0-9]+", "digits only");
    struct Case {
        const char* text;
        bool passes;
    };
    // Parts that match are not enough, at the start or at the end. The empty text fails too, since
    // the pattern asks for at least one digit.
    const Case cases[] = {{"123", true}, {"12a", false}, {"a12", false}, {"", false}, {"0", true}};
    for (const Case& c : cases) {
        edit->setText(c.text);
        EXPECT_EQ(edit->JudgeErrorState(), c.passes) << c.text;
        if (!c.passes) {
            EXPECT_EQ(NXGUI::NxTipLabel::Instance()->TextBox()->toPlainText(), "digits only");
        }
    }
    // An alternation is anchored as a whole.
    edit->setRegExpValidator(L"ab|cd", "x");
    // Anchors put around the bare pattern would give ^ab|cd$, whose first half accepts "abd". The
    // text is refused only if the alternation is grouped first.
    edit->setText("abd");
    EXPECT_FALSE(edit->JudgeErrorState());
    edit->setText("cd");
    EXPECT_TRUE(edit->JudgeErrorState());
}

// "abcd" breaks both rules, so the message in the hint tells which check came first.
TEST_F(LineEditTest, LimitIsCheckedBeforeThePattern)
{
    edit->setRegExpValidator(L"[0-9]+", "digits only");
    edit->setLimitText(3, "too long");
    edit->setText("abcd");
    EXPECT_FALSE(edit->JudgeErrorState());
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->TextBox()->toPlainText(), "too long");
}

TEST_F(LineEditTest, EmptyPatternAfterAPatternPasses)
{
    edit->setRegExpValidator(L"[0-9]+", "digits only");
    edit->setText("abc");
    EXPECT_FALSE(edit->JudgeErrorState());
    // An empty pattern switches the check off. The text has not changed since the failure above,
    // so JudgeErrorState() must judge it anew and not repeat a stored result.
    edit->setRegExpValidator(L"", "ignored");
    EXPECT_TRUE(edit->JudgeErrorState());
    edit->setText("");
    EXPECT_TRUE(edit->JudgeErrorState());
}

// A pattern that does not compile must not block the user: it counts as no pattern, so any text
// passes until a valid one is set.
TEST_F(LineEditTest, InvalidPatternIsRefusedAndTheFieldKeepsWorking)
{
    edit->setRegExpValidator(L"([0-9", "broken");
    EXPECT_FALSE(edit->HasValidPattern());
    edit->setText("anything");
    EXPECT_TRUE(edit->JudgeErrorState());
    EXPECT_FALSE(edit->errorState());
    // A valid pattern set afterwards applies.
    edit->setRegExpValidator(L"[a-z]+", "letters");
    edit->setText("abc1");
    EXPECT_FALSE(edit->JudgeErrorState());
}

// Zero and negative limits are dropped together with their messages: both the limit of 3 and the
// text "too long" must survive the two later calls.
TEST_F(LineEditTest, NonPositiveLimitsAreIgnored)
{
    edit->setLimitText(3, "too long");
    edit->setLimitText(0, "zero");
    edit->setLimitText(-4, "negative");
    edit->setText("abcd");
    EXPECT_FALSE(edit->JudgeErrorState());
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->TextBox()->toPlainText(), "too long");
}

// Without the stop flag the field only reports. Nobody calls JudgeErrorState() here: changing the
// text is enough to run the check.
TEST_F(LineEditTest, TypingOverTheLimitShowsTheHintAndKeepsTheText)
{
    edit->setLimitText(3, "too long");
    edit->setText("abcd");
    EXPECT_EQ(edit->text(), "abcd");
    EXPECT_TRUE(edit->errorState());
    EXPECT_TRUE(NXGUI::NxTipLabel::Instance()->isVisible());
}

TEST_F(LineEditTest, ClearingNeverShowsAnError)
{
    edit->setRegExpValidator(L"[0-9]+", "digits only");
    edit->setText("");
    EXPECT_FALSE(edit->errorState());
}

TEST_F(LineEditTest, StopInputCutsAPasteToTheLimitWithoutAHint)
{
    edit->setLimitText(5, "too long");
    edit->setExceedMaxStopInput(true);
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    // insert() puts text in at the cursor as a paste does, so the field sees the whole long text
    // once before it can cut it.
    edit->insert("abcdefgh");
    EXPECT_EQ(edit->text(), "abcde");
    EXPECT_FALSE(edit->errorState());
    EXPECT_FALSE(NXGUI::NxTipLabel::Instance()->isVisible());
    EXPECT_EQ(changes.count(), 2); // the paste and the one cut
}

// In UTF-8 the first Chinese character would end at byte 5, past the limit of 4, so it is dropped
// whole and one byte of room stays unused.
TEST_F(LineEditTest, StopInputCutsOnCharacterBoundaries)
{
    edit->setLimitText(4, "too long");
    edit->setExceedMaxStopInput(true);
    edit->setText("ab" + kZh + kZh);
    EXPECT_EQ(edit->text(), "ab");
    edit->setCodeType(NxLineEdit::ByteMixed);
    // In mixed mode each half of the surrogate pair counts 3, and the pair is kept or dropped as
    // one.
    edit->setText(QString::fromUtf8("a\xF0\x9F\x98\x80")); // 2 + 3 + 3 > 4
    EXPECT_EQ(edit->text(), "a");
}

// The pattern sees the text after the cut: "1a2" fits the limit but holds a letter, so the hint
// speaks of digits and not of length.
TEST_F(LineEditTest, CutTextIsStillCheckedAgainstThePattern)
{
    edit->setLimitText(3, "too long");
    edit->setExceedMaxStopInput(true);
    edit->setRegExpValidator(L"[0-9]+", "digits only");
    edit->setText("1a2345");
    EXPECT_EQ(edit->text(), "1a2");
    EXPECT_TRUE(edit->errorState());
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->TextBox()->toPlainText(), "digits only");
}

TEST_F(LineEditTest, LongestPasteIsCutInOneStep)
{
    edit->setLimitText(10, "too long");
    edit->setExceedMaxStopInput(true);
    // 32767 characters is the default maximum length of a QLineEdit, so no longer text can reach
    // the check.
    const QString paste(32767, QChar('x'));
    edit->setText(paste);
    EXPECT_EQ(edit->text(), QString(10, QChar('x')));

    // The same paste without the stop flag keeps the text and reports it.
    NxLineEdit other(&page);
    // A field with its own limit but without the stop flag: the flag belongs to the single field
    // and is not shared.
    other.setLimitText(10, "too long");
    other.setText(paste);
    EXPECT_EQ(other.text().size(), 32767);
    EXPECT_TRUE(other.errorState());
}

TEST_F(LineEditTest, HintPositionOutsideTheRangeBecomesAbove)
{
    // A value outside the enumeration must not reach the label: 5 is replaced by the position
    // above the field, which the label reports as direction 2. Right is direction 0.
    edit->setShowErrorHintPosition(static_cast<NxLineEdit::ErrorHintDisplayPosition>(5));
    edit->showErrorHint(true, "x");
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->Direction(), 2);
    edit->setShowErrorHintPosition(NxLineEdit::HintRight);
    edit->showErrorHint(true, "x");
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->Direction(), 0);
}

TEST_F(LineEditTest, ShowingAndHidingTheHintFollowsTheErrorState)
{
    edit->setText("value");
    edit->showErrorHint(true, "bad value");
    EXPECT_TRUE(edit->errorState());
    // Showing an error also selects the whole text, so the user's next key replaces the bad value.
    EXPECT_EQ(edit->selectedText(), "value");
    EXPECT_TRUE(NXGUI::NxTipLabel::Instance()->isVisible());
    // Hiding resets the error state and the label together; the message passed along is not used.
    edit->showErrorHint(false, "ignored");
    EXPECT_FALSE(edit->errorState());
    EXPECT_FALSE(NXGUI::NxTipLabel::Instance()->isVisible());

    // Setting the flag directly changes nothing else.
    edit->setErrorState(true);
    EXPECT_TRUE(edit->errorState());
    EXPECT_FALSE(NXGUI::NxTipLabel::Instance()->isVisible());
}

TEST_F(LineEditTest, ErrorLookComesFromTheStyleSheet)
{
    // Qt style sheets write the namespace separator as two hyphens. The second rule matches the
    // "error" property by its text form.
    page.setStyleSheet("NXGUI--NxLineEdit { background: rgb(255,255,255); border: none; }"
                       "NXGUI--NxLineEdit[error=\"true\"] { background: rgb(255,0,0); }");
    edit->resize(100, 24);
    page.show();
    auto centre = [&] { return edit->grab().toImage().pixelColor(90, 20); };
    EXPECT_EQ(centre(), QColor(255, 255, 255));
    edit->showErrorHint(true, "bad");
    // Qt does not re-evaluate property selectors by itself when a property changes. The new colour
    // shows that showErrorHint() refreshes the style, which setting the property alone would not
    // do.
    EXPECT_EQ(centre(), QColor(255, 0, 0));
    edit->showErrorHint(false, "");
    EXPECT_EQ(centre(), QColor(255, 255, 255));
}

TEST_F(LineEditTest, UserEditClearsTheErrorBeforeTheNewCheck)
{
    page.show();
    edit->setRegExpValidator(L"[0-9]+", "digits only");
    edit->setText("1x");
    EXPECT_TRUE(edit->errorState());
    // "1" is valid, yet the error stays: setText() emits textChanged but not textEdited, and only
    // an edit by the user clears the state.
    edit->setText("1");
    edit->setCursorPosition(1);
    EXPECT_TRUE(edit->errorState()); // a programmatic change does not clear it
    // The key goes in behind the "1". The old error is cleared first and "12" then passes; after
    // the "b" the fresh check sets the error again.
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_FALSE(edit->errorState());
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_TRUE(edit->errorState());
}

TEST_F(LineEditTest, OnlyTheLeftButtonClicks)
{
    // The page has to be visible for the simulated mouse clicks to reach the field.
    page.show();
    QSignalSpy clicks(edit, &NxLineEdit::clicked);
    QTest::mouseClick(edit, Qt::RightButton);
    QTest::mouseClick(edit, Qt::MiddleButton);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(LineEditTest, ClickIsSignalledBeforeTheFieldMovesItsCursor)
{
    page.resize(300, 60);
    edit->setGeometry(10, 10, 200, 24);
    page.show();
    edit->setText("abcdef");
    edit->setCursorPosition(0);
    int cursorAtClick = -1;
    // Records the cursor while the signal is being delivered; reading it after the click would
    // only show the final position.
    QObject::connect(edit, &NxLineEdit::clicked, [&] { cursorAtClick = edit->cursorPosition(); });
    // x 190 lies far to the right of six letters, so Qt's own handling moves the cursor to the
    // end, position 6. The slot must still see 0.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(190, 12));
    EXPECT_EQ(cursorAtClick, 0);
    EXPECT_EQ(edit->cursorPosition(), 6); // Qt's own handling ran afterwards
}

TEST_F(LineEditTest, HintTimeIsSharedByEveryField)
{
    NxLineEdit other(&page);
    edit->setShowErrorHintTime(5000);
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->ShowTime(), 5000);
    other.setShowErrorHintTime(200);
    // The call with 200 leaves the time at 5000.
    EXPECT_EQ(NXGUI::NxTipLabel::Instance()->ShowTime(), 5000);
    // The time is kept in the shared label and TearDown only hides it, so a changed value would
    // carry over into later tests.
    edit->setShowErrorHintTime(3000);
}

} // namespace
