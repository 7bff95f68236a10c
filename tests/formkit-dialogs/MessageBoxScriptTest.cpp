// The message-box script of the page tests: it presses what the operator
// presses on the box really shown, so a page gets what that box returns.
#include <MessageBoxScript.h>

#include <formkit/dialogs/NxMessageBox.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using NXGUI::NxMessageBox;
using Box = TestSupport::MessageBoxScript;

namespace {

const NxMessageBox::StandardButtons kOkCancel = NxMessageBox::Ok | NxMessageBox::Cancel;
const NxMessageBox::StandardButtons kYesNo = NxMessageBox::Yes | NxMessageBox::No;

int question()
{
    return NxMessageBox::ShowQuestion(nullptr, "Tour", "Stop the tour?");
}

int fourArguments()
{
    return NxMessageBox::ShowInformation(nullptr, "Device", "Delete it?", kOkCancel);
}

// Yes and No asked for, with the caller's own words on the buttons.
int ownTexts()
{
    return NxMessageBox::ShowInformation(nullptr, NxMessageBox::Prompt, "Tips", "Empty the wall?", kYesNo, "Yes", "No");
}

int notice()
{
    return NxMessageBox::ShowInformation(nullptr, "Saved", "Done", NxMessageBox::Yes);
}

} // namespace

TEST(MessageBoxScript, EachPressReturnsWhatThatButtonOfThatBoxReturns)
{
    const struct {
        const char* name;
        std::function<int()> show;
        QList<Box::Button> presses;
        int expected;
    } cases[] = {
        {"question, first", question, {Box::First}, NxMessageBox::Yes},
        {"question, second", question, {Box::Second}, NxMessageBox::No},
        {"question, title close", question, {Box::TitleClose}, 0},
        {"four arguments, first", fourArguments, {Box::First}, NxMessageBox::Ok},
        {"four arguments, second", fourArguments, {Box::Second}, NxMessageBox::Cancel},
        // A box with its own button texts answers Ok and Cancel, even when asked for Yes and No.
        {"own texts, first", ownTexts, {Box::First}, NxMessageBox::Ok},
        {"own texts, second", ownTexts, {Box::Second}, NxMessageBox::Cancel},
        {"own texts, title close", ownTexts, {Box::TitleClose}, 0},
        {"notice, first", notice, {Box::First}, NxMessageBox::Yes},
        // Escape ends no box of the kit: it waits for the next press.
        {"question, Escape then second", question, {Box::Escape, Box::Second}, NxMessageBox::No},
        {"own texts, Escape then first", ownTexts, {Box::Escape, Box::First}, NxMessageBox::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Box script;
        for (Box::Button press : c.presses)
            script.Press(press);
        EXPECT_EQ(c.show(), c.expected);
        EXPECT_EQ(script.PendingPresses(), 0);
        EXPECT_EQ(script.Boxes().size(), 1);
    }
    EXPECT_EQ(NXGUI::NxDialog::RunningExecCount(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageBoxScript, RecordsWhatTheOperatorSawAndClosesUnscriptedBoxes)
{
    Box script;
    script.Press(Box::First);
    EXPECT_EQ(ownTexts(), NxMessageBox::Ok);
    // Nothing queued: closed from the title bar, so no test hangs on a box.
    EXPECT_EQ(question(), 0);
    script.PressByDefault(Box::First);
    EXPECT_EQ(notice(), NxMessageBox::Yes);

    ASSERT_EQ(script.Boxes().size(), 3);
    EXPECT_EQ(script.Boxes()[0].title, "Tips");
    EXPECT_EQ(script.Boxes()[0].text, "Empty the wall?");
    EXPECT_EQ(script.Boxes()[0].buttonTexts, QStringList({"Yes", "No"}));
    EXPECT_EQ(script.Boxes()[0].buttonNames, QStringList({"MsgBtnOk", "MsgBtnCancel"}));
    EXPECT_EQ(script.Boxes()[2].buttonTexts, QStringList({"Yes"}));
    EXPECT_EQ(script.Texts(), QStringList({"Empty the wall?", "Stop the tour?", "Done"}));

    // A box a caller builds and runs itself is pressed too.
    script.Press(Box::Second);
    NxMessageBox own("Velmora", "Velmora is running.", kOkCancel);
    EXPECT_EQ(own.exec(), int(QDialog::Rejected));
    EXPECT_EQ(own.recordedResult(), int(NxMessageBox::Cancel));
    EXPECT_EQ(script.Texts().last(), "Velmora is running.");
}

TEST(MessageBoxScript, APressTheBoxDoesNotOfferFailsTheTest)
{
    int answer = -1;
    auto pressSecondOfNotice = [&answer] {
        Box script;
        script.Press(Box::Second);
        answer = notice();
    };
    EXPECT_NONFATAL_FAILURE(pressSecondOfNotice(), "message box \"Saved\" (\"Done\") with [Yes] has no second button");
    EXPECT_EQ(answer, 0) << "the box is closed without a button";

    // A box built without a title-bar close button (the short constructor).
    auto closeBare = [] {
        Box script;
        script.Press(Box::TitleClose);
        NxMessageBox bare;
        bare.exec();
    };
    EXPECT_NONFATAL_FAILURE(closeBare(), "with no button has no title bar's close button");

    // A press no box took: the box the test expected never came.
    auto unused = [] {
        Box script;
        script.Press(Box::First);
        script.Press(Box::Second);
        question();
    };
    EXPECT_NONFATAL_FAILURE(unused(), "1 scripted press(es) no message box took: second button");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageBoxScript, ScriptsNestTheInnerOneAnswers)
{
    Box outer;
    outer.Press(Box::Second);
    {
        Box inner;
        inner.Press(Box::First);
        EXPECT_EQ(question(), NxMessageBox::Yes);
        EXPECT_EQ(inner.Boxes().size(), 1);
    }
    EXPECT_TRUE(outer.Boxes().isEmpty());
    EXPECT_EQ(question(), NxMessageBox::No);
    EXPECT_EQ(outer.Boxes().size(), 1);
}

TEST(MessageBoxScript, WhatHappensWhileTheBoxShowsComesBeforeThePress)
{
    // Something else ends the box's parent while the operator reads it: the
    // box goes too, the call returns as if closed without a button.
    Box script;
    auto* page = new QWidget;
    QString seenText;
    script.WhileShown([&](const TestSupport::SeenMessageBox& box) {
        seenText = box.text;
        delete page;
    });
    EXPECT_EQ(int(NxMessageBox::ShowQuestion(page, "Wall", "Apply the plan?")), 0);
    EXPECT_EQ(seenText, "Apply the plan?");

    // Otherwise the press follows.
    QStringList order;
    script.WhileShown([&](const TestSupport::SeenMessageBox&) { order << "shown"; });
    script.Press(Box::First);
    const int answer = question();
    order << "answered";
    EXPECT_EQ(answer, NxMessageBox::Yes);
    EXPECT_EQ(order, QStringList({"shown", "answered"}));
}
