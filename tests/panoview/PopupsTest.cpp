// The small pop-ups of the page: the window-number dialog, the overflow list,
// the menu row's label and the tool button.
#include "popups/EllipsisBtnList.h"
#include "popups/MenuItem.h"
#include "popups/OpenWidgetDialog.h"
#include "popups/QTvMenuButton.h"

#include <formkit/feedback/NxFeedbackScript.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(WindowNumberDialog, TwentyOneCannotBeTyped)
{
    OpenWidgetDialog dialog;
    QLineEdit* rows = dialog.RowEdit();
    rows->clear();
    // The limit is on the value, not the length: after "2" the keystroke "1" would make 21 and is
    // refused, so "2" stays, while "20" below goes in whole.
    QTest::keyClicks(rows, "21");
    EXPECT_EQ(rows->text(), "2");
    rows->clear();
    QTest::keyClicks(rows, "20");
    EXPECT_EQ(rows->text(), "20");
}

TEST(WindowNumberDialog, EmptyRowsKeepTheDialogOpenWithAToast)
{
    NXGUI::NxToastRecorder toasts;
    OpenWidgetDialog dialog;
    // Neither start value can pass for an answer, so the 3 and 4 checked at the end must have been
    // written by the dialog.
    int rows = -1;
    int cols = -1;
    // GetWindowNumber returns only once the dialog has closed, so the clicks are queued beforehand
    // and run from the dialog's own event loop. The first Ok, on an empty row field, must leave it
    // open; the second closes it.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.RowEdit()->clear();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        dialog.RowEdit()->setText("3");
        dialog.ColumnEdit()->setText("4");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.GetWindowNumber(rows, cols), QDialog::Accepted);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 4);
    ASSERT_EQ(toasts.Toasts().size(), 1);
    EXPECT_EQ(toasts.Toasts().first().first, "The row number must be between 1 and 20.");
    EXPECT_EQ(toasts.Toasts().first().second, 1);
}

TEST(OverflowList, ContentSizeFollowsTheButtons)
{
    EllipsisBtnList list;
    // A one-pixel edge surrounds the 160 x 36 entries, so n buttons need 36n + 2 in height: 2 when
    // empty, 110 for three, 74 for two.
    EXPECT_EQ(list.Content()->size(), QSize(162, 2));
    QAbstractButton* first = list.AddButton("One", "one");
    list.AddButton("Two", "two");
    // An id already in the list returns its existing button and adds no row.
    EXPECT_EQ(list.AddButton("Again", "one"), first);
    // The last argument, false, puts the entry at the front, which moves "one" down to y = 1 + 36
    // = 37.
    list.AddButton("Zero", "zero", false);
    EXPECT_EQ(list.Content()->size(), QSize(162, 110));
    EXPECT_EQ(list.Buttons().first()->property("id").toString(), "zero");
    EXPECT_EQ(list.Buttons()[1]->geometry(), QRect(1, 37, 160, 36));
    list.RemoveButton("two");
    EXPECT_EQ(list.Content()->size(), QSize(162, 74));
    list.ClearButtons();
    EXPECT_EQ(list.Content()->size(), QSize(162, 2));
}

TEST(OverflowList, ExclusiveEntriesAndUnknownIds)
{
    EllipsisBtnList list;
    QAbstractButton* a = list.AddButton("A", "a");
    QAbstractButton* b = list.AddButton("B", "b");
    a->setCheckable(true);
    b->setCheckable(true);
    a->setChecked(true);
    b->setChecked(true);
    list.SetExclusive("a");
    // An unknown id must neither fail nor displace "a": the uncheck that follows still clears "a"
    // and leaves "b", which was never made exclusive.
    list.SetExclusive("not in the list");
    list.UncheckExclusive();
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
}

TEST(OverflowList, AClickAnnouncesTheToolKey)
{
    EllipsisBtnList list;
    QAbstractButton* entry = list.AddButton(QString::fromUtf8("刷新"), "Refresh");
    QSignalSpy clicked(&list, &EllipsisBtnList::sgBtnClicked);
    entry->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().at(0).toString(), "Refresh");
    // The announced point is measured in the coordinates of the entry's parent, 9 pixels right of
    // the entry's top left corner.
    EXPECT_EQ(clicked.first().at(1).toPoint(), entry->geometry().topLeft() + QPoint(9, 0));
}

TEST(MenuRow, DisabledLabelKeepsItsColour)
{
    CustomLabel label;
    label.SetEnable(false);
    const QString disabled = label.styleSheet();
    EXPECT_EQ(disabled, "color:#b2b2b2");
    QEvent enter(QEvent::Enter);
    // Qt still delivers Enter and Leave to a disabled widget, so the label's own hover handling
    // has to leave the grey alone.
    QApplication::sendEvent(&label, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(label.styleSheet(), disabled);
    EXPECT_FALSE(label.isEnabled());
}

TEST(ToolButton, LookByObjectName)
{
    QTvMenuButton button(nullptr, "Lock", false);
    // Both arguments are joined into the object name, which style sheets can select by; the tool
    // id given at construction stays "Lock".
    button.SetLook("pLockBtn", "_S");
    EXPECT_EQ(button.objectName(), "pLockBtn_S");
    EXPECT_EQ(button.GetToolId(), "Lock");
    EXPECT_FALSE(button.IsFixed());
    EXPECT_TRUE(button.IsAvailable());
}
