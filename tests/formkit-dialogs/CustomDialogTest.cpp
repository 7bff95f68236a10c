/*
 * Pins down how NxCustomDialog builds its button bar, holds its content and ends. Tests of layout
 * show the dialog or just look up its children by object name. Tests of closing call exec(), which
 * blocks, so they first hand WhenModal a callback that clicks or sends keys once the dialog is
 * modal, and read signal counts and the result after exec() returns. OK and Other only emit
 * signals, Cancel also rejects, and Escape and Return act on the dialog once CancelOnEscape and
 * PressOnReturn are installed.
 */
#include "ModalDriver.h"

#include <formkit/dialogs/EscapeCancels.h>
#include <formkit/dialogs/NxCustomDialog.h>
#include <formkit/dialogs/ReturnPresses.h>
#include <formkit/inputs/NxPushButton.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <ostream>

#include <gtest/gtest.h>

using NXGUI::NxCustomDialog;
using NXGUI::NxDialog;

namespace {

// Lists the bar as "name:text" entries, such as "OkButton:OK". The title bar's pCloseBtn is no
// NxPushButton and does not turn up.
QStringList barButtons(NxCustomDialog& dialog)
{
    // Left to right as laid out.
    QList<NXGUI::NxPushButton*> buttons = dialog.findChildren<NXGUI::NxPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QStringList names;
    for (auto* button : buttons)
        names.append(button->objectName() + QLatin1Char(':') + button->text());
    return names;
}

} // namespace

TEST(CustomDialog, ButtonValuesFollowConventions)
{
    // Each value is a bit of its own, so they combine as a set: Ok | Cancel is 0x400400.
    EXPECT_EQ(int(NxCustomDialog::Ok), 0x400);
    EXPECT_EQ(int(NxCustomDialog::Other), 0x2000);
    EXPECT_EQ(int(NxCustomDialog::Cancel), 0x400000);
}

TEST(CustomDialog, OkCancelBarOrderFocusLineAndCloseOnly)
{
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, nullptr, NxDialog::CloseButtonHint);
    dialog.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(barButtons(dialog), QStringList({"OkButton:OK", "CancelButton:Cancel"}));
    // Asks for the dialog's own focus child, which is known even while the window is not active.
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QWidget*>(QStringLiteral("OkButton")));
    // GetCentralWidget() gives the content frame; the line is its sibling, so it is sought among
    // the direct children of their common parent.
    auto* line = dialog.GetCentralWidget()->parentWidget()->findChild<QFrame*>(QStringLiteral("line"),
                                                                               Qt::FindDirectChildrenOnly);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_NE(dialog.findChild<QWidget*>(QStringLiteral("pCloseBtn")), nullptr);
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("pMinBtn")), nullptr);
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("pMaxBtn")), nullptr);
    // OK and Cancel sit at the right end of the bar, Cancel last.
    auto* cancel = dialog.findChild<QWidget*>(QStringLiteral("CancelButton"));
    // One past the button's last column, in dialog coordinates: in a dialog 400 wide it would be
    // 381, leaving 19.
    const QPoint cancelRight = cancel->mapTo(&dialog, QPoint(cancel->width(), 0));
    EXPECT_EQ(dialog.width() - cancelRight.x(), 19);
    dialog.SetCloseAnimaEnable(false);
    dialog.reject();
}

TEST(CustomDialog, OkAndOtherSignalCancelRejects)
{
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel | NxCustomDialog::Other, nullptr,
                          NxDialog::CloseButtonHint);
    EXPECT_EQ(barButtons(dialog).size(), 3);
    QSignalSpy ok(&dialog, &NxCustomDialog::SignalOkButtonClicked);
    QSignalSpy other(&dialog, &NxCustomDialog::SignalOtherButtonClicked);
    QSignalSpy cancel(&dialog, &NxCustomDialog::SignalCancelButtonClicked);
    QSignalSpy finished(&dialog, &QDialog::finished);

    // Must be set up before exec(), which returns only when the Cancel click in the callback
    // rejects the dialog.
    ModalDriver::WhenModal([&](QWidget* modal) {
        ModalDriver::ClickChild(modal, QStringLiteral("OkButton"));
        ModalDriver::ClickChild(modal, QStringLiteral("OtherButton"));
        // Neither OK nor Other ends the dialog.
        EXPECT_TRUE(modal->isVisible());
        // A dialog in its closing animation can still be visible, so both are asked.
        EXPECT_FALSE(static_cast<NxDialog*>(modal)->isClosing());
        ModalDriver::ClickChild(modal, QStringLiteral("CancelButton"));
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(other.count(), 1);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(CustomDialog, OwnerAcceptsOnOk)
{
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, nullptr, NxDialog::CloseButtonHint);
    // OK by itself only signals, so without this connection the click would not end exec().
    QObject::connect(&dialog, &NxCustomDialog::SignalOkButtonClicked, &dialog, &QDialog::accept);
    ModalDriver::WhenModal([](QWidget* modal) { ModalDriver::ClickChild(modal, QStringLiteral("OkButton")); });
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
}

TEST(CustomDialog, EscapeAndReturnOnTheDialogDoNothing)
{
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, nullptr, NxDialog::CloseButtonHint);
    QSignalSpy ok(&dialog, &NxCustomDialog::SignalOkButtonClicked);
    QSignalSpy cancel(&dialog, &NxCustomDialog::SignalCancelButtonClicked);
    bool stillOpen = false;
    bool stillOpenAfterFocusedEscape = false;
    ModalDriver::WhenModal([&](QWidget* modal) {
        // Sent to the dialog itself, past the focused button, to try the dialog's own key
        // handling.
        for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Select)}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(modal, &press);
        }
        // Lets a close that was only queued take effect before the state is read.
        QCoreApplication::processEvents();
        stillOpen = modal->isVisible() && !static_cast<NxDialog*>(modal)->isClosing();
        // A real key goes to the focused OK button first, which passes Escape on to the dialog.
        QWidget* focus = modal->focusWidget();
        // Not an ASSERT: leaving the callback early would skip the click on pCloseBtn below, and
        // exec() would go on waiting.
        EXPECT_EQ(focus, modal->findChild<QWidget*>(QStringLiteral("OkButton")));
        if (focus) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &escape);
        }
        QCoreApplication::processEvents();
        stillOpenAfterFocusedEscape = modal->isVisible() && !static_cast<NxDialog*>(modal)->isClosing();
        ModalDriver::ClickChild(modal, QStringLiteral("pCloseBtn"));
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(stillOpenAfterFocusedEscape);
    EXPECT_EQ(ok.count(), 0);
    // The title-bar close is no Cancel press.
    EXPECT_EQ(cancel.count(), 0);
}

TEST(CustomDialog, NoButtonsNoLineButBarMargins)
{
    NxCustomDialog dialog;
    EXPECT_TRUE(barButtons(dialog).isEmpty());
    EXPECT_EQ(dialog.GetCentralWidget()->parentWidget()->findChild<QFrame*>(QStringLiteral("line"),
                                                                            Qt::FindDirectChildrenOnly),
              nullptr);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(ModalDriver::WaitFor([&] { return dialog.isVisible(); }));
    QWidget* frame = dialog.GetCentralWidget();
    QWidget* outer = frame->parentWidget();
    // bottom() is the last row inside the frame, hence the further 1: with an outer height of 160
    // and a frame over rows 0 to 139, 160 - 139 - 1 = 20.
    EXPECT_EQ(outer->height() - frame->geometry().bottom() - 1, 8 + 12);
    dialog.SetCloseAnimaEnable(false);
    dialog.close();
}

TEST(CustomDialog, ButtonOperationsNameOnlyExistingButtons)
{
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel);
    // The argument is a set: both buttons take the text, while Other, which this dialog lacks, is
    // passed over.
    dialog.SetButtonText(NxCustomDialog::Ok | NxCustomDialog::Cancel, QStringLiteral("Apply"));
    dialog.SetButtonText(NxCustomDialog::Other, QStringLiteral("Nothing"));
    EXPECT_EQ(barButtons(dialog), QStringList({"OkButton:Apply", "CancelButton:Apply"}));
    dialog.SetButtonEnable(NxCustomDialog::Ok, false);
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("OkButton"))->isEnabled());
    dialog.SetButtonVisible(NxCustomDialog::Cancel, false);
    // isHidden() tells of the button's own flag; isVisible() would be false for any child here, as
    // the dialog is not shown.
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("CancelButton"))->isHidden());

    // 0x2000 is Other here, never Cancel.
    NxCustomDialog other(NxCustomDialog::StandardButtons(0x2000));
    EXPECT_EQ(barButtons(other), QStringList({"OtherButton:Other"}));
    EXPECT_EQ(other.findChild<QWidget*>(QStringLiteral("CancelButton")), nullptr);
}

TEST(CustomDialog, CentralWidgetGoesIntoContentFrame)
{
    NxCustomDialog dialog(NxCustomDialog::Ok);
    EXPECT_EQ(dialog.GetAddedCentralWidget(), nullptr);
    dialog.AddCentralWidget(nullptr);
    EXPECT_EQ(dialog.GetAddedCentralWidget(), nullptr);
    auto* label = new QLabel(QStringLiteral("content"));
    // The label has no parent until here; the content frame becomes its parent and so will delete
    // it.
    dialog.AddCentralWidget(label);
    EXPECT_EQ(dialog.GetAddedCentralWidget(), label);
    EXPECT_EQ(label->parentWidget(), dialog.GetCentralWidget());
    // GetCentralWidget() is chosen by the static type, not virtually, so the cast below reaches
    // the base's frame.
    EXPECT_EQ(dialog.GetCentralWidget()->objectName(), QStringLiteral("CentralFrame"));
    // Through the base class the dialog's own central frame is meant.
    EXPECT_EQ(static_cast<NxDialog&>(dialog).GetCentralWidget()->objectName(), QStringLiteral("pCentralFrame"));
}

namespace {

// Where the keys are and what the operator presses, in a dialog that takes
// Escape and Return through the kit's helpers.
struct HelperKeysCase {
    // Also ends the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* focus; // object name of the widget holding the keys
    Qt::Key key;
    bool okEnabled;
    int okPresses;
    int cancelPresses;
    // Whether the key itself ended the dialog; exec() gives Rejected in either case.
    bool rejected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failure would print raw bytes.
void PrintTo(const HelperKeysCase& c, std::ostream* os)
{
    *os << c.name;
}

class CustomDialogHelperKeys : public ::testing::TestWithParam<HelperKeysCase> {};

} // namespace

TEST_P(CustomDialogHelperKeys, EscapeCancelsAndReturnPressesOk)
{
    const HelperKeysCase& c = GetParam();
    NxCustomDialog dialog(NxCustomDialog::Ok | NxCustomDialog::Cancel, nullptr, NxDialog::CloseButtonHint);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    auto* field = new QLineEdit(form);
    field->setObjectName("field");
    auto* box = new QCheckBox("box", form);
    box->setObjectName("box");
    layout->addWidget(field);
    layout->addWidget(box);
    dialog.AddCentralWidget(form);
    dialog.Button(NxCustomDialog::Ok)->setEnabled(c.okEnabled);
    NXGUI::CancelOnEscape(&dialog);
    NXGUI::PressOnReturn(&dialog, dialog.Button(NxCustomDialog::Ok));
    QSignalSpy ok(&dialog, &NxCustomDialog::SignalOkButtonClicked);
    QSignalSpy cancel(&dialog, &NxCustomDialog::SignalCancelButtonClicked);
    bool open = false;
    ModalDriver::WhenModal([&](QWidget* modal) {
        // setFocus() gives a widget the keys only in the active window, so the window is activated
        // first.
        QApplication::setActiveWindow(modal);
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        QWidget* target = modal->findChild<QWidget*>(c.focus);
        ASSERT_NE(target, nullptr) << c.focus;
        target->setFocus();
        QTest::keyClick(target, c.key);
        QCoreApplication::processEvents();
        // Read before the click below, which closes the dialog too: ReturnInAField gives true,
        // EscapeInAField false.
        open = modal->isVisible() && !static_cast<NxDialog*>(modal)->isClosing();
        // When the key left the dialog open, something must still end exec(); pCloseBtn does so
        // without counting as Cancel.
        if (open)
            ModalDriver::ClickChild(modal, QStringLiteral("pCloseBtn"));
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(ok.count(), c.okPresses);
    EXPECT_EQ(cancel.count(), c.cancelPresses);
    // OK only signals here: the dialog stays unless a key rejected it.
    EXPECT_EQ(!open, c.rejected);
}

// The columns after the key are okEnabled, OK presses, Cancel presses and rejected. Escape rejects
// without a Cancel signal (0, true), while Return on the Cancel button clicks it (1, true).
INSTANTIATE_TEST_SUITE_P(
    Keys, CustomDialogHelperKeys,
    ::testing::Values(HelperKeysCase{"EscapeInAField", "field", Qt::Key_Escape, true, 0, 0, true},
                      HelperKeysCase{"EscapeOnOk", "OkButton", Qt::Key_Escape, true, 0, 0, true},
                      HelperKeysCase{"ReturnInAField", "field", Qt::Key_Return, true, 1, 0, false},
                      HelperKeysCase{"EnterInAField", "field", Qt::Key_Enter, true, 1, 0, false},
                      HelperKeysCase{"ReturnOnACheckBox", "box", Qt::Key_Return, true, 1, 0, false},
                      HelperKeysCase{"ReturnWhileOkIsDisabled", "field", Qt::Key_Return, false, 0, 0, false},
                      // A focused button takes Return itself: Cancel cancels, never OK.
                      HelperKeysCase{"ReturnOnCancel", "CancelButton", Qt::Key_Return, true, 0, 1, true}),
    [](const ::testing::TestParamInfo<HelperKeysCase>& info) { return std::string(info.param.name); });
