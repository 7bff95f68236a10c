/*
 * Plays a list of steps on a dialog through QTest key and mouse events, so the widgets' own
 * handlers run as they do for a user. The window is activated once, then each target is looked up
 * by object name when its turn comes, and a missing one ends the run with the later steps not
 * played. The two readers at the end change nothing and report the dialog's error state as it
 * stands when they are called.
 */
#include "DialogSteps.h"

#include <formkit/feedback/NxTipLabel.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {

// The paste way overwrites the application's clipboard and does not restore it.
void ReplaceText(QLineEdit* field, const QString& text, bool paste)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing no keys would leave the selected text in place, so an empty text needs a Delete of
    // its own.
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    if (paste) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(field, text);
    }
}

} // namespace

bool RunDialogSteps(QWidget* dialog, const std::vector<DialogStep>& steps)
{
    // Keys go where the focus is, and the focus only lives in the active window.
    QApplication::setActiveWindow(dialog->window());
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
    for (const DialogStep& step : steps) {
        QWidget* target = dialog->findChild<QWidget*>(step.target);
        EXPECT_NE(target, nullptr) << step.target;
        if (!target)
            return false;
        switch (step.kind) {
        case DialogStep::Type:
        case DialogStep::Paste:
            // Both kinds need a QLineEdit as target, since the cast gives null for another widget.
            ReplaceText(qobject_cast<QLineEdit*>(target), step.text, step.kind == DialogStep::Paste);
            break;
        case DialogStep::Address: {
            // Ctrl+A reaches just the part it is sent to, so all four are emptied first; otherwise
            // old digits would mix with the typed ones.
            for (int k = 0; k < 4; ++k) {
                QLineEdit* part = target->findChild<QLineEdit*>(QString("ipPart%1").arg(k));
                part->setFocus();
                QTest::keyClick(part, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(part, Qt::Key_Delete);
            }
            target->findChild<QLineEdit*>("ipPart0")->setFocus();
            // The focus is asked for again at each key because the editor moves it between parts
            // while the address is typed.
            for (QChar c : step.text)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            break;
        }
        case DialogStep::Kind: {
            QComboBox* combo = qobject_cast<QComboBox*>(target);
            combo->setFocus();
            // Home gives a known start at the first item, so index 2 takes two Downs whatever was
            // chosen before.
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < step.index; ++i)
                QTest::keyClick(combo, Qt::Key_Down);
            EXPECT_EQ(combo->currentIndex(), step.index);
            break;
        }
        case DialogStep::Return:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case DialogStep::Escape:
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case DialogStep::Click:
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
            break;
        }
    }
    return true;
}

QString MarkedField(QWidget* dialog)
{
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        // A field that never had the property reads as false, and the first marked field found is
        // the one returned.
        if (field->property("error").toBool())
            return field->objectName();
    }
    return QString();
}

QString ErrorHintText()
{
    NXGUI::NxTipLabel* tip = NXGUI::NxTipLabel::Instance();
    return tip->isVisible() ? tip->TextBox()->toPlainText() : QString();
}
