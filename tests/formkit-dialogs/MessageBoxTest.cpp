/*
 * Opens real modal message boxes and answers them from inside, then checks the returned number,
 * the buttons, focus, picture, size and cleanup. A Show call blocks until its box ends, so a test
 * first hands ModalDriver a callback, then makes the call; the callback runs on the waiting box
 * and presses something. What a test wants to know about the box is copied into its own locals
 * during that callback and compared after the call returns. The simple cases go through
 * answerWith, while tests that inspect or destroy the box arm the driver themselves.
 */
#include "ModalDriver.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/inputs/NxPushButton.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using NXGUI::NxMessageBox;

namespace {

// Wrapping the call delays opening the box until the driver has been armed. The int return lets a
// table hold calls to different Show functions side by side.
typedef std::function<int()> ShowCall;

// Presses the named button (empty name: the title-bar close) of the next modal box
// and returns what the Show call answered.
int answerWith(const QString& buttonName, const ShowCall& show, QStringList* seenButtons = nullptr,
               QString* seenFocus = nullptr)
{
    // Armed before show() runs, because show() does not return until the box has ended. The
    // captures are copies, but the two pointers still lead to the caller's variables, which must
    // outlive the call.
    ModalDriver::WhenModal([=](QWidget* modal) {
        // Read before the press, while the box is still whole. Name and text are joined into one
        // string, so "MsgBtnOk:Yes" checks both at once and an unnamed button shows up as
        // ":Close".
        if (seenButtons) {
            for (auto* button : modal->findChildren<NXGUI::NxPushButton*>())
                seenButtons->append(button->objectName() + QLatin1Char(':') + button->text());
        }
        // With no focus widget the caller's string stays untouched, so clear it before reusing it.
        // The text is read as a property because focusWidget() returns a plain QWidget, which has
        // no text().
        if (seenFocus && modal->focusWidget())
            *seenFocus = modal->focusWidget()->objectName() + QLatin1Char(':') +
                         modal->focusWidget()->property("text").toString();
        if (buttonName.isEmpty()) {
            ModalDriver::ClickChild(modal, QStringLiteral("pCloseBtn"));
        } else if (buttonName.startsWith(QLatin1Char('='))) {
            // Pick by text for the unnamed Close button.
            for (auto* button : modal->findChildren<NXGUI::NxPushButton*>()) {
                // mid(1) drops the marker, so "=Close" looks for the text "Close".
                if (button->text() == buttonName.mid(1))
                    button->click();
            }
        } else {
            ModalDriver::ClickChild(modal, buttonName);
        }
    });
    // Blocks here; the callback above presses the button in the meantime, and the box's answer
    // comes back as the result.
    return show();
}

// One row of the answer table: the call that opens a box, what to press in answerWith's notation,
// and the number the call must then return.
struct AnswerCase {
    const char* name;
    ShowCall show;
    QString press;
    int expected;
};

} // namespace

// Expected answers are written as numbers, not enumerators, so a changed enumerator value fails
// here: Ok 0x400, Cancel 0x2000, Yes 0x4000, No 0x10000, Close 0x200000. Zero means the box was
// closed from its title bar.
TEST(MessageBox, AnswersEveryButtonKindAndTitleBarClose)
{
    // The calls in the table capture these by reference, so they must stay in scope until the last
    // case has run.
    const QString t = QStringLiteral("Title"), x = QStringLiteral("Text");
    const NxMessageBox::StandardButtons okCancel = NxMessageBox::Ok | NxMessageBox::Cancel;
    const NxMessageBox::StandardButtons yesNo = NxMessageBox::Yes | NxMessageBox::No;
    // The button pressed does not alone decide the answer. MsgBtnOk gives 0x4000 when the box
    // asked for Yes, 0x400 when it asked for Ok, and 0x400 again when it asked for Yes but came
    // with its own texts.
    const AnswerCase cases[] = {
        {"information yes", [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x)); }, "MsgBtnOk", 0x4000},
        {"warning yes", [&] { return int(NxMessageBox::ShowWarning(nullptr, t, x)); }, "MsgBtnOk", 0x4000},
        {"error yes", [&] { return int(NxMessageBox::ShowError(nullptr, t, x)); }, "MsgBtnOk", 0x4000},
        {"success yes", [&] { return int(NxMessageBox::ShowSuccess(nullptr, t, x)); }, "MsgBtnOk", 0x4000},
        {"question yes", [&] { return int(NxMessageBox::ShowQuestion(nullptr, t, x)); }, "MsgBtnOk", 0x4000},
        {"question no", [&] { return int(NxMessageBox::ShowQuestion(nullptr, t, x)); }, "MsgBtnCancel", 0x10000},
        {"four-arg ok", [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x, okCancel)); }, "MsgBtnOk", 0x400},
        {"four-arg cancel", [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x, okCancel)); }, "MsgBtnCancel",
         0x2000},
        {"four-arg close button",
         [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x, NxMessageBox::Close)); }, "=Close", 0x200000},
        {"custom texts first",
         [&] { return int(NxMessageBox::ShowInformation(nullptr, NxMessageBox::Question, t, x, yesNo, "Go", "Stay")); },
         "MsgBtnOk", 0x400},
        {"custom texts second",
         [&] { return int(NxMessageBox::ShowInformation(nullptr, NxMessageBox::Question, t, x, yesNo, "Go", "Stay")); },
         "MsgBtnCancel", 0x2000},
        {"seven-arg without texts yes",
         [&] {
             // Two null texts count as no texts: the same seven-argument call now answers with the
             // kinds asked for, 0x4000 and 0x10000.
             return int(
                 NxMessageBox::ShowInformation(nullptr, NxMessageBox::Question, t, x, yesNo, QString(), QString()));
         },
         "MsgBtnOk", 0x4000},
        {"seven-arg without texts no",
         [&] {
             return int(
                 NxMessageBox::ShowInformation(nullptr, NxMessageBox::Question, t, x, yesNo, QString(), QString()));
         },
         "MsgBtnCancel", 0x10000},
        {"only second text keeps Ok",
         [&] {
             // One text is enough to switch the answers: the first button has none of its own
             // here, yet it returns 0x400 and not the 0x4000 of Yes.
             return int(NxMessageBox::ShowInformation(nullptr, NxMessageBox::Question, t, x, yesNo, QString(), "Stay"));
         },
         "MsgBtnOk", 0x400},
        {"information title close", [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x)); }, QString(), 0},
        {"question title close", [&] { return int(NxMessageBox::ShowQuestion(nullptr, t, x)); }, QString(), 0},
        {"four-arg title close", [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x, okCancel)); }, QString(),
         0},
        {"seven-arg title close",
         [&] { return int(NxMessageBox::ShowInformation(nullptr, NxMessageBox::Question, t, x, yesNo, "Go", "Stay")); },
         QString(), 0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerWith(c.press, c.show), c.expected);
    }
    // Every box above has returned, so no exec may still be counted as running, whichever way its
    // box was closed.
    EXPECT_EQ(NXGUI::NxDialog::RunningExecCount(), 0);
}

TEST(MessageBox, ButtonRowsOrderTextsAndFocus)
{
    QStringList buttons;
    QString focus;
    answerWith(
        QStringLiteral("MsgBtnOk"),
        [] { return int(NxMessageBox::ShowQuestion(nullptr, QStringLiteral("t"), QStringLiteral("q"))); }, &buttons,
        &focus);
    EXPECT_EQ(buttons, QStringList({"MsgBtnOk:Yes", "MsgBtnCancel:No"}));
    EXPECT_EQ(focus, QStringLiteral("MsgBtnOk:Yes"));

    // answerWith appends, so without this the first box's two buttons would still head the list.
    buttons.clear();
    answerWith(
        QStringLiteral("MsgBtnOk"),
        [] {
            return int(NxMessageBox::ShowInformation(nullptr, NxMessageBox::Question, QStringLiteral("t"),
                                                     QStringLiteral("q"), NxMessageBox::Yes | NxMessageBox::No,
                                                     QStringLiteral("Go"), QStringLiteral("Stay")));
        },
        &buttons);
    EXPECT_EQ(buttons, QStringList({"MsgBtnOk:Go", "MsgBtnCancel:Stay"}));

    // Every kind at once: five buttons, the focus ends on Close.
    buttons.clear();
    // Still holds the first box's focus, since the second call passed no string for it.
    focus.clear();
    // Picked by text because names cannot tell these buttons apart: Ok and Yes are both MsgBtnOk,
    // Cancel and No are both MsgBtnCancel, and Close has no name.
    const int all = answerWith(
        QStringLiteral("=Close"),
        [] {
            return int(NxMessageBox::ShowInformation(nullptr, QStringLiteral("t"), QStringLiteral("q"),
                                                     NxMessageBox::Ok | NxMessageBox::Cancel | NxMessageBox::Yes |
                                                         NxMessageBox::No | NxMessageBox::Close));
        },
        &buttons, &focus);
    EXPECT_EQ(all, 0x200000);
    // The flags are or-ed into one value, which loses the order they were written in; this order
    // is the box's own.
    EXPECT_EQ(buttons,
              QStringList({"MsgBtnOk:OK", "MsgBtnCancel:Cancel", "MsgBtnOk:Yes", "MsgBtnCancel:No", ":Close"}));
    EXPECT_EQ(focus, QStringLiteral(":Close"));
}

TEST(MessageBox, ButtonSignalsTheValueItRecords)
{
    // Close, the one button without an object name: the signal carries its value,
    // after the box was told to end.
    QList<int> signalled;
    bool endingWhenSignalled = false;
    ModalDriver::WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<NxMessageBox*>(modal);
        // ASSERT_NE returns from the callback only, not from the test, and it guards the uses of
        // box below.
        ASSERT_NE(box, nullptr);
        // The box pointer is captured by copy because it is a local of the callback. Using the box
        // as context object also ends the connection when the box is destroyed.
        QObject::connect(box, &NxMessageBox::SignalButtonClicked, box, [&, box](NxMessageBox::StandardButton b) {
            signalled.append(int(b));
            endingWhenSignalled = box->isClosing();
        });
        for (auto* button : box->findChildren<NXGUI::NxPushButton*>()) {
            // Only Close matches: the Yes button is named MsgBtnOk.
            if (button->objectName().isEmpty())
                button->click();
        }
    });
    EXPECT_EQ(int(NxMessageBox::ShowInformation(nullptr, QStringLiteral("t"), QStringLiteral("q"),
                                                NxMessageBox::Yes | NxMessageBox::Close)),
              0x200000);
    // Comparing the whole list also catches a signal sent twice for one click.
    EXPECT_EQ(signalled, QList<int>({0x200000}));
    EXPECT_TRUE(endingWhenSignalled);
}

TEST(MessageBox, BoxLayoutSizeAndFlagsIgnored)
{
    // Asks for minimize and maximize buttons, which the checks below expect to be missing. The box
    // is never run here, so they see what the constructor built.
    NxMessageBox box(QStringLiteral("t"), QStringLiteral("x"), NxMessageBox::Ok, nullptr,
                     NXGUI::NxDialog::MinMaxButtonsHint);
    EXPECT_NE(box.findChild<QWidget*>(QStringLiteral("pCloseBtn")), nullptr);
    EXPECT_EQ(box.findChild<QWidget*>(QStringLiteral("pMinBtn")), nullptr);
    EXPECT_EQ(box.findChild<QWidget*>(QStringLiteral("pMaxBtn")), nullptr);
    EXPECT_TRUE(box.findChild<QWidget*>(QStringLiteral("line"))->isHidden());
    EXPECT_EQ(box.textLabel()->objectName(), QStringLiteral("msgbox_label"));
    EXPECT_TRUE(box.textLabel()->wordWrap());

    // Empty flags give a box without push buttons; no default button is added.
    NxMessageBox empty(QStringLiteral("t"), QStringLiteral("x"), NxMessageBox::StandardButtons());
    EXPECT_TRUE(empty.findChildren<NXGUI::NxPushButton*>().isEmpty());

    // A null picture after a valid one leaves the valid one on screen.
    QPixmap red(8, 8);
    red.fill(Qt::red);
    box.SetIconImage(red);
    box.SetIconImage(QPixmap());
    EXPECT_FALSE(box.iconLabel()->pixmap(Qt::ReturnByValue).isNull());
}

TEST(MessageBox, IconPathsFollowTypeAndSkin)
{
    // The paths are relative, so loading the pictures below depends on the directory the tests are
    // run from.
    EXPECT_EQ(NxMessageBox::IconPath(0), QStringLiteral("./Skin/DustyBlue/NxGui/MessageBox/Warning.png"));
    EXPECT_EQ(NxMessageBox::IconPath(1), QStringLiteral("./Skin/DustyBlue/NxGui/MessageBox/Prompt.png"));
    EXPECT_EQ(NxMessageBox::IconPath(2), QStringLiteral("./Skin/DustyBlue/NxGui/MessageBox/Error.png"));
    EXPECT_EQ(NxMessageBox::IconPath(3), QStringLiteral("./Skin/DustyBlue/NxGui/MessageBox/Question.png"));
    EXPECT_EQ(NxMessageBox::IconPath(4), QStringLiteral("./Skin/DustyBlue/NxGui/MessageBox/Success.png"));
    // Numbers outside 0 to 4, above or below, fall back to the picture of type 0, Warning.
    EXPECT_EQ(NxMessageBox::IconPath(5), NxMessageBox::IconPath(0));
    EXPECT_EQ(NxMessageBox::IconPath(-1), NxMessageBox::IconPath(0));
    // The skin ships every picture, so no box opens without its icon.
    for (int type = 0; type <= 4; ++type)
        EXPECT_FALSE(QPixmap(NxMessageBox::IconPath(type)).isNull()) << type;
}

// Each Show function shows its own picture of the skin.
TEST(MessageBox, ShowFunctionsShowTheirPicture)
{
    const QString t = QStringLiteral("Title"), x = QStringLiteral("Text");
    const struct {
        const char* name;
        ShowCall show;
        // Also the number given to IconPath to find the expected picture. The function's name does
        // not settle it: ShowInformation shows Prompt with three arguments, Warning with four, and
        // the icon it is given with seven.
        NxMessageBox::IconType icon;
    } cases[] = {
        {"information", [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x)); }, NxMessageBox::Prompt},
        {"warning", [&] { return int(NxMessageBox::ShowWarning(nullptr, t, x)); }, NxMessageBox::Warning},
        {"error", [&] { return int(NxMessageBox::ShowError(nullptr, t, x)); }, NxMessageBox::Error},
        {"question", [&] { return int(NxMessageBox::ShowQuestion(nullptr, t, x)); }, NxMessageBox::Question},
        {"success", [&] { return int(NxMessageBox::ShowSuccess(nullptr, t, x)); }, NxMessageBox::Success},
        {"four-arg",
         [&] { return int(NxMessageBox::ShowInformation(nullptr, t, x, NxMessageBox::Ok | NxMessageBox::Cancel)); },
         NxMessageBox::Warning},
        {"seven-arg error",
         [&] {
             return int(
                 NxMessageBox::ShowInformation(nullptr, NxMessageBox::Error, t, x, NxMessageBox::Yes, "Go", QString()));
         },
         NxMessageBox::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage shown;
        ModalDriver::WhenModal([&](QWidget* modal) {
            // Copied while the box is open, as the label cannot be relied on once the Show call
            // has returned.
            shown = qobject_cast<NxMessageBox*>(modal)->iconLabel()->pixmap(Qt::ReturnByValue).toImage();
            ModalDriver::ClickChild(modal, QStringLiteral("pCloseBtn"));
        });
        EXPECT_EQ(c.show(), 0);
        const QImage expected = QPixmap(NxMessageBox::IconPath(c.icon)).toImage();
        // Two null images compare equal, so without this check a missing picture file could pass
        // as a match.
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(shown == expected);
    }
}

// A Show function's box keeps its size for a short text and grows for a long
// one (wider first, then taller): every line shows above the buttons, and a
// word too long to break fits across.
TEST(MessageBox, TheBoxGrowsToItsText)
{
    const NxMessageBox::StandardButtons okCancel = NxMessageBox::Ok | NxMessageBox::Cancel;
    const QString longPath = QStringLiteral("/opt/velmora/application/documentation/operators-manual-2024.pdf");
    const struct {
        const char* name;
        QString text;
        bool fourArguments;
        bool grows;
    } cases[] = {
        {"short", QStringLiteral("Delete it?"), true, false},
        {"three-argument short", QStringLiteral("Saved."), false, false},
        {"sentence", QStringLiteral("The current configuration has been modified. Do you want to discard saving "
                                    "the configuration?"),
         true, true},
        {"path", QStringLiteral("The manual %1 cannot be found.").arg(longPath), true, true},
        {"chinese", QString::fromUtf8("当前配置已修改，确定放弃保存当前配置吗？放弃后本次对电视墙所做的修改将不会保存。"),
         true, true},
        {"three-argument long", QString::fromUtf8("登录失败：设备拒绝了密码，请检查用户名和密码后重试。") + longPath,
         false, true},
        {"one long word", QString(90, QLatin1Char('x')), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting size depends on the overload: 230 by 125 for the four-argument call, 300 by
        // 164 for the three-argument one.
        const QSize least = c.fourArguments ? QSize(230, 125) : QSize(300, 164);
        // Filled in by the callback while the box is on screen, and checked after the call has
        // returned.
        QSize size;
        QSize smallest;
        QRect text;
        int needed = 0;
        int buttonsTop = 0;
        int widestWord = 0;
        ModalDriver::WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<NxMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            QLabel* label = box->textLabel();
            size = box->size();
            smallest = box->minimumSize();
            // The label's position is relative to its own parent; mapping it to the box lets it be
            // compared with the buttons and the box's edges.
            text = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
            // The height the wrapped text needs at the width the label really got. A label lower
            // than this would cut lines.
            needed = label->heightForWidth(label->width());
            // Starts at the bottom edge and moves up to the highest button, so the result is the
            // top of the button row.
            buttonsTop = box->height();
            for (auto* button : box->findChildren<NXGUI::NxPushButton*>())
                buttonsTop = qMin(buttonsTop, button->mapTo(box, QPoint(0, 0)).y());
            // Words are split at spaces only, so a path or a Chinese sentence counts as one word
            // although it may wrap. That is why the width check below is kept to the case of 90
            // x's.
            const QFontMetrics metrics(label->font());
            for (const QString& word : label->text().split(QLatin1Char(' ')))
                widestWord = qMax(widestWord, metrics.horizontalAdvance(word));
            ModalDriver::ClickChild(modal, QStringLiteral("pCloseBtn"));
        });
        const int answer = c.fourArguments ? int(NxMessageBox::ShowInformation(nullptr, "Prompt", c.text, okCancel))
                                           : int(NxMessageBox::ShowWarning(nullptr, "Prompt", c.text));
        EXPECT_EQ(answer, 0);
        // expandedTo takes the larger value in each direction: 230 by 125 against a minimum of 200
        // by 140 would give 230 by 140.
        if (!c.grows) {
            // The asked size, unless the layout needs more for the icon and the buttons.
            EXPECT_EQ(size, least.expandedTo(smallest));
        } else {
            EXPECT_GE(size.width(), least.width());
            EXPECT_GE(size.height(), least.height());
            // Together with the two checks above: neither side may shrink, and at least one must
            // have grown.
            EXPECT_NE(size, least);
        }
        EXPECT_GE(text.height(), needed) << "lines cut";
        // QRect::bottom() is top plus height minus one, so a label that ends right where the
        // buttons begin still passes.
        EXPECT_LE(text.bottom(), buttonsTop) << "the text runs under the buttons";
        EXPECT_LE(text.right(), size.width()) << "the text runs out of the box";
        if (QString(c.name) == "one long word") {
            EXPECT_GE(text.width(), widestWord);
        }
    }
}

TEST(MessageBox, HundredBoxesLeaveNoTopLevelWindow)
{
    // Let earlier tests' deferred deletions settle first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Compared with a starting count, not with zero, because other top-level windows may already
    // exist.
    const int before = ModalDriver::TopLevelCount();
    for (int i = 0; i < 100; ++i) {
        // Alternates the two ways out: even rounds close from the title bar and expect 0, odd
        // rounds press Ok and expect 0x400.
        const int answer = answerWith(i % 2 ? QStringLiteral("MsgBtnOk") : QString(), [] {
            return int(
                NxMessageBox::ShowInformation(nullptr, QStringLiteral("t"), QStringLiteral("x"), NxMessageBox::Ok));
        });
        ASSERT_EQ(answer, i % 2 ? 0x400 : 0) << i;
    }
    // Deletions put off with deleteLater wait for the event loop; they are carried out now so that
    // such boxes are not counted as left over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ModalDriver::TopLevelCount(), before);
}

TEST(MessageBox, ParentDeletedWhileTheBoxWaits)
{
    // A slot of the page deletes the box's parent while the operator has not answered:
    // the box dies with it and the Show call ends as if closed without a button.
    auto* page = new QWidget;
    ModalDriver::WhenModal([page](QWidget* modal) {
        EXPECT_EQ(modal->parentWidget(), page);
        // Deleting the page also deletes the box, its child, while the Show call is still waiting
        // on it. Nothing was pressed, so the call has only 0 to return.
        delete page;
    });
    EXPECT_EQ(int(NxMessageBox::ShowQuestion(page, QStringLiteral("t"), QStringLiteral("q"))), 0);

    // Pressed, then the parent goes during the closing animation: the answer stands.
    auto* page2 = new QWidget;
    ModalDriver::WhenModal([page2](QWidget* modal) {
        // The press must come before the delete: it settles the answer as No, 0x10000, which the
        // call still returns although the box is destroyed before it has finished closing.
        ModalDriver::ClickChild(modal, QStringLiteral("MsgBtnCancel"));
        delete page2;
    });
    EXPECT_EQ(int(NxMessageBox::ShowQuestion(page2, QStringLiteral("t"), QStringLiteral("q"))), 0x10000);
    // Boxes destroyed in the middle of their exec must leave the running count balanced too.
    EXPECT_EQ(NXGUI::NxDialog::RunningExecCount(), 0);
}
