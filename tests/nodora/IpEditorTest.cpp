// The IPv4 editor under real key presses: the texts and the focus that
// typing, dots and Backspace leave, and setText taking pieces as they stand.
#include "QIpAddrEdit.h"
#include "QIpPartLineEdit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// In these texts an empty part still keeps its dots, so an empty editor reads "..." and "30" in
// part 0 reads "30...".
struct KeyCase {
    const char* name;
    const char* start; // setText before typing
    int startPart;     // part that has the focus before typing
    const char* keys;  // '\b' is Backspace
    const char* text;  // text() afterwards
    int focusPart;     // part with the focus afterwards
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case gets a new editor in an active window. Without the activation no part would hold the
// focus, and both the typing and the focus checks depend on it.
class IpEditorTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override
    {
        m_editor.reset(new QIpAddrEdit());
        m_editor->show();
        QApplication::setActiveWindow(m_editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_editor.get()));
    }

    int FocusPart() const
    {
        for (int k = 0; k < 4; ++k) {
            if (m_editor->Part(k)->hasFocus())
                return k;
        }
        // No part has this number, so a lost focus shows up as a mismatch in the comparison.
        return -1;
    }

    std::unique_ptr<QIpAddrEdit> m_editor;
};

TEST_P(IpEditorTest, KeysGiveTextAndFocus)
{
    const KeyCase& c = GetParam();
    m_editor->setText(c.start);
    m_editor->Part(c.startPart)->setFocus();
    // If the start part did not take the focus, the keys would land elsewhere and the case would
    // test something else, so it stops here.
    ASSERT_EQ(FocusPart(), c.startPart);
    for (const char* key = c.keys; *key; ++key) {
        // Looked up for every key, because a digit or dot may have moved the focus to another
        // part. It is null once the window is no longer active.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (*key == '\b')
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClick(target, *key);
    }
    EXPECT_EQ(m_editor->text().toStdString(), c.text);
    EXPECT_EQ(FocusPart(), c.focusPart);
}

// A part hands on the focus when no further digit could fit: 30 would become at least 300, while
// 25 can still become 250 to 255. In WholeAddress the third digit of 192 already moves on, so the
// dot after it arrives in an empty part and does nothing; the same happens after 168. The part
// holding 1 still has room, so there the dot itself moves on, and the 5 lands in part 3.
INSTANTIATE_TEST_SUITE_P(Keys, IpEditorTest,
                         ::testing::Values(KeyCase{"WholeAddress", "", 0, "192.168.1.5", "192.168.1.5", 3},
                                           KeyCase{"ThirtyMovesOn", "", 0, "30", "30...", 1},
                                           KeyCase{"TwentyFiveStays", "", 0, "25", "25...", 0},
                                           KeyCase{"TwoFiftyFiveMovesOn", "", 0, "255", "255...", 1},
                                           KeyCase{"AboveTwoFiftyFiveBecomesIt", "", 0, "256", "255...", 1},
                                           KeyCase{"LeadingZeroDropped", "", 0, "07", "7...", 0},
                                           KeyCase{"DoubleZero", "", 0, "00", "0...", 0},
                                           KeyCase{"DotInEmptyPartStays", "", 1, ".", "...", 1},
                                           KeyCase{"DotAfterTextMovesOn", "", 0, "1.", "1...", 1},
                                           KeyCase{"LastPartHasNoNext", "1.2.3.", 3, "255", "1.2.3.255", 3},
                                           KeyCase{"BackspaceInEmptyPartGoesBack", "1.2..", 2, "\b", "1.2..", 1},
                                           KeyCase{"BackspaceInFirstPartStays", "", 0, "\b", "...", 0},
                                           KeyCase{"LettersRefused", "", 0, "a-b", "...", 0}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct SetTextCase {
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const SetTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class IpEditorSetTextTest : public ::testing::TestWithParam<SetTextCase> {};

TEST_P(IpEditorSetTextTest, PiecesAsTheyStand)
{
    QIpAddrEdit editor;
    // The spy has to be connected before setText, or the signals sent during it would be missed.
    QSignalSpy changed(&editor, &QIpAddrEdit::textchanged);
    editor.setText(GetParam().text);
    EXPECT_EQ(editor.text().toStdString(), GetParam().expected);
    // Every part set reports the whole address; nothing is corrected on the way.
    ASSERT_FALSE(changed.isEmpty());
    // Just the last signal is compared, as earlier ones can carry an address that is only partly
    // set.
    EXPECT_EQ(changed.last().at(0).toString().toStdString(), GetParam().expected);
}

// Unlike typing, where "07" becomes "7", setText keeps the zeros of "001". Three pieces leave part
// 3 empty, which gives "10.0.0." with a dot at the end, and a fifth piece has no part to go to.
INSTANTIATE_TEST_SUITE_P(Texts, IpEditorSetTextTest,
                         ::testing::Values(SetTextCase{"Whole", "10.1.0.7", "10.1.0.7"},
                                           SetTextCase{"ThreeParts", "10.0.0", "10.0.0."},
                                           SetTextCase{"LeadingZerosKept", "192.168.001.5", "192.168.001.5"},
                                           SetTextCase{"FifthPieceIgnored", "1.2.3.4.5", "1.2.3.4"},
                                           SetTextCase{"EmptyParts", "1..3.", "1..3."}),
                         [](const ::testing::TestParamInfo<SetTextCase>& info) {
                             // GoogleTest builds the test's name from this, so case names must be
                             // unique and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST(IpEditorLayout, FourPartsBetweenThreeDots)
{
    QIpAddrEdit editor;
    EXPECT_EQ(editor.width(), 200);
    // Each part has a 50-pixel column and fills 48 of it from the second pixel on: the parts start
    // at 1, 51, 101 and 151, which leaves two pixels between neighbours.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(editor.Part(k)->geometry(), QRect(k * 50 + 1, 1, 48, 24)) << k;
    EXPECT_EQ(editor.text(), "...");
    editor.ShowWord("Local");
    // The editor itself is never shown here, so isVisible() would be false in both checks;
    // isVisibleTo tells whether the part was hidden within it. The word hides the parts, and
    // setting an address brings them back.
    EXPECT_FALSE(editor.Part(0)->isVisibleTo(&editor));
    editor.setText("1.2.3.4");
    EXPECT_TRUE(editor.Part(0)->isVisibleTo(&editor));
    EXPECT_EQ(editor.text(), "1.2.3.4");
}

} // namespace
