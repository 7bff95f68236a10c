// The window list on its own: rows, header and row buttons, the check box,
// hover, and the texts of sources the list can tell without a device.
#include "windowlist/QWndMgrWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Panolink::TVWallScreen_t Screen(const char* id, const char* name)
{
    Panolink::TVWallScreen_t screen;
    screen.compositeId = id;
    screen.name = name;
    return screen;
}

// One lock state for all windows of the scene, carried in flag1. The source is left at its
// default, which the list shows as "No Signal".
Panolink::TVWallScene_t Scene(const char* id, std::vector<int> windowIds, bool locked = false)
{
    Panolink::TVWallScene_t scene;
    scene.compositeId = id;
    for (int windowId : windowIds) {
        Panolink::WindowInfo_t window;
        window.windowId = windowId;
        window.flag1 = locked;
        scene.windows.push_back(window);
    }
    return scene;
}

class WindowListTest : public ::testing::Test {
public:
    // Wall 7 with three screens: a has four open windows, b one locked window, c no scene at all.
    // The window ids start at 10 so that they cannot be mistaken for row indexes or for the row
    // numbers shown.
    void Fill(bool lockUnsupported = false)
    {
        list.SetTvWallInfo(7, 0, lockUnsupported, {Screen("a", "Screen A"), Screen("b", "Screen B"), Screen("c", "C")},
                           {Scene("a", {10, 11, 12, 13}), Scene("b", {20}, true)}, nullptr);
    }
    QTableWidget* Table() { return list.Table(); }
    // Ticks the item from code, which emits no cellClicked. A test that needs the click's effect
    // calls the slot itself.
    void Check(int row) { Table()->item(row, 0)->setCheckState(Qt::Checked); }
    // The first column holds both the row number and the tick.
    QString Number(int row) { return Table()->item(row, 0)->text(); }

    QWndMgrWidget list{nullptr};
};

// The numbers shown count from 1 and are not window ids. The chooser keeps the screen id as item
// data beside the visible name.
TEST_F(WindowListTest, ShowsTheFirstScreensWindowsAsRows)
{
    Fill();
    EXPECT_EQ(list.ScreenChooser()->count(), 3);
    EXPECT_EQ(list.ScreenChooser()->itemText(1), "Screen B");
    EXPECT_EQ(list.ScreenChooser()->itemData(1).toString(), "b");
    ASSERT_EQ(Table()->rowCount(), 4);
    EXPECT_EQ(Number(0), "1");
    EXPECT_EQ(Number(3), "4");
    // Invalid sources read "No Signal".
    EXPECT_EQ(Table()->item(0, 1)->text(), "No Signal");
    EXPECT_EQ(Table()->item(0, 1)->toolTip(), "No Signal");
    // A row carries the button named after its present state: btnUnlock on an open window, btnLock
    // on a locked one. RowButton gives null for the other name.
    EXPECT_NE(list.RowButton(0, "btnUnlock"), nullptr);
    EXPECT_NE(list.RowButton(0, "btnDel"), nullptr);
}

TEST_F(WindowListTest, AScreenWithoutASceneShowsAnEmptyTable)
{
    Fill();
    list.ScreenChooser()->setCurrentIndex(2);
    EXPECT_EQ(Table()->rowCount(), 0);
    list.ScreenChooser()->setCurrentIndex(1);
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_NE(list.RowButton(0, "btnLock"), nullptr); // a locked window
}

// The tick serves as a marker: rebuilt rows would come back unticked.
TEST_F(WindowListTest, ChoosingTheShownScreenDoesNotRebuildTheTable)
{
    Fill();
    Check(1);
    list.sltScreenChanged(0);
    EXPECT_EQ(Table()->item(1, 0)->checkState(), Qt::Checked);
}

// Rows one and three are indexes 0 and 2, windows 10 and 12. Removing row 0 shifts the others up,
// so the second signal carrying 12 shows that the right window was still hit. Windows 11 and 13
// remain, numbered 1 and 2. In the signal, argument 1 is the screen id and argument 2 the window
// id.
TEST_F(WindowListTest, ClosingRowsOneAndThreeOfFourSendsTwoAndRenumbers)
{
    Fill();
    QSignalSpy closed(&list, &QWndMgrWidget::sngDelWindow);
    Check(0);
    Check(2);
    QTest::mouseClick(list.HeaderButton("CloseBtn"), Qt::LeftButton);
    ASSERT_EQ(closed.count(), 2);
    EXPECT_EQ(closed.at(0).at(2).toInt(), 10);
    EXPECT_EQ(closed.at(1).at(2).toInt(), 12);
    EXPECT_EQ(closed.at(0).at(1).toString(), "a");
    ASSERT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(Number(0), "1");
    EXPECT_EQ(Number(1), "2");
    ASSERT_EQ(list.ShownScene().windows.size(), 2u);
    EXPECT_EQ(list.ShownScene().windows[1].windowId, 13);
    EXPECT_EQ(list.CheckAll()->checkState(), Qt::Unchecked);
}

// No row is ticked here: the button acts on its own row, index 1, window 11.
TEST_F(WindowListTest, ARowsCloseButtonRemovesOnlyThatRow)
{
    Fill();
    QSignalSpy closed(&list, &QWndMgrWidget::sngDelWindow);
    QTest::mouseClick(list.RowButton(1, "btnDel"), Qt::LeftButton);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(2).toInt(), 11);
    ASSERT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(Number(2), "3");
}

// Clicking btnUnlock on an open window asks for a lock, so argument 3 is true. The button changes
// with no answer from a decoder. The header's unlock then sends one signal per ticked row, also
// for row 0, which was never locked: 1 + 2 = 3.
TEST_F(WindowListTest, LockButtonsSendAndTurnAtOnce)
{
    Fill();
    QSignalSpy locks(&list, &QWndMgrWidget::sngLockWindow);
    QTest::mouseClick(list.RowButton(2, "btnUnlock"), Qt::LeftButton);
    ASSERT_EQ(locks.count(), 1);
    EXPECT_EQ(locks.at(0).at(2).toInt(), 12);
    EXPECT_TRUE(locks.at(0).at(3).toBool());
    EXPECT_NE(list.RowButton(2, "btnLock"), nullptr);
    Check(0);
    Check(2);
    QTest::mouseClick(list.HeaderButton("UnlockBtn"), Qt::LeftButton);
    ASSERT_EQ(locks.count(), 3);
    EXPECT_FALSE(locks.at(2).at(3).toBool());
    EXPECT_NE(list.RowButton(2, "btnUnlock"), nullptr);
}

// isHidden is used because the list is never shown, and isVisible would be false for every button.
TEST_F(WindowListTest, WithoutWindowLockThereAreNoLockButtons)
{
    Fill(true);
    EXPECT_TRUE(list.HeaderButton("LockBtn")->isHidden());
    EXPECT_TRUE(list.HeaderButton("UnlockBtn")->isHidden());
    EXPECT_FALSE(list.HeaderButton("CloseBtn")->isHidden());
    for (int row = 0; row < Table()->rowCount(); ++row) {
        EXPECT_EQ(list.RowButton(row, "btnLock"), nullptr);
        EXPECT_EQ(list.RowButton(row, "btnUnlock"), nullptr);
        EXPECT_NE(list.RowButton(row, "btnDel"), nullptr);
    }
}

TEST_F(WindowListTest, TheCheckBoxFollowsTheRowsAndAPartlyCheckedClickChecksAll)
{
    Fill();
    Check(1);
    // Stands in for the user's click on row 1, since Check() alone does not emit one.
    list.sltTableWidget2CellClicked(1, 0);
    EXPECT_EQ(list.CheckAll()->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(list.CheckAll(), Qt::LeftButton);
    EXPECT_EQ(list.CheckAll()->checkState(), Qt::Checked);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Table()->item(row, 0)->checkState(), Qt::Checked);
    // From fully checked the next click clears all rows; it does not stop at the partial state.
    QTest::mouseClick(list.CheckAll(), Qt::LeftButton);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Table()->item(row, 0)->checkState(), Qt::Unchecked);
}

// The slot is called directly, so no mouse movement is needed. Row 3 holds window 13, and argument
// 0 is the wall id. The hover colour is checked on the entered row, the normal one on row 0.
TEST_F(WindowListTest, AHoveredRowAsksForItsWindow)
{
    Fill();
    QSignalSpy select(&list, &QWndMgrWidget::sngWindowSelect);
    list.on_wndTable_cellEntered(3, 1);
    ASSERT_EQ(select.count(), 1);
    EXPECT_EQ(select.at(0).at(0).toLongLong(), 7);
    EXPECT_EQ(select.at(0).at(2).toInt(), 13);
    EXPECT_EQ(list.HoverRow(), 3);
    EXPECT_EQ(Table()->item(3, 1)->background().color(), list.RowColors().hover);
    EXPECT_EQ(Table()->item(0, 1)->background().color(), list.RowColors().normal);
}

} // namespace
