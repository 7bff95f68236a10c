// The kit's combo box and the pop-up container: Qt's list drawn by the kit's
// view and delegate, and how a press closes a container.
#include "MenuTestKit.h"

#include <gtest/gtest.h>

#include <formkit/menus/NxComboBox.h>
#include <formkit/menus/NxComboBoxPopupContainer.h>
#include <formkit/menus/NxCustomComboBox.h>
#include <formkit/views/NxBaseViewItemDelegate.h>
#include <formkit/views/NxListView.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(NxComboBox, QtsListDrawnByTheKitsViewAndDelegate)
{
    NXGUI::NxComboBox box;
    box.addItems({"Wall 1", "Wall 2", "Wall 3"});
    EXPECT_NE(qobject_cast<NXGUI::NxListView*>(box.view()), nullptr);
    EXPECT_NE(qobject_cast<NXGUI::NxBaseViewItemDelegate*>(box.itemDelegate()), nullptr);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // qOverload names the int signature so that the right activated signal is spied on.
    QSignalSpy activated(&box, qOverload<int>(&QComboBox::activated));
    QTest::mouseClick(&box, Qt::LeftButton);
    ASSERT_TRUE(MenuTest::WaitFor([&] { return box.view()->isVisible(); }));
    // Filling the empty box made row 0 current, so one Down moves to row 1 and Return commits it:
    // index 1, reported once.
    QTest::keyClick(box.view(), Qt::Key_Down);
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_TRUE(MenuTest::WaitFor([&] { return !box.view()->isVisible(); }));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(activated.count(), 1);
}

// A box with a container holding a list, on screen.
struct OpenContainer {
    explicit OpenContainer(bool editable = false)
    {
        box.setEditable(editable);
        box.resize(200, 30);
        box.move(100, 100);
        box.show();
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        container = new NXGUI::NxComboBoxPopupContainer;
        auto* layout = new QVBoxLayout(container);
        list = new QListWidget(container);
        list->addItems({"one", "two"});
        layout->addWidget(list);
        container->resize(200, 120);
        box.SetPopupContainer(container);
        box.showPopup();
        EXPECT_TRUE(MenuTest::WaitFor([&] { return container->isVisible(); }));
    }
    // The result is in the box's own coordinates: map it to global for PressAt, pass it as it is
    // when an event goes straight to the box. The option carries the editable state because a
    // style may lay out an editable box differently.
    QPoint Arrow() const
    {
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.editable = box.isEditable();
        option.subControls = QStyle::SC_All;
        return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box).center();
    }
    // A press as the window system delivers it: while a pop-up is open, Qt hands it to the pop-up.
    void PressAt(const QPoint& global)
    {
        // The press goes to the box's window, not to a widget, so that Qt's own routing to an open
        // pop-up takes part. The mapped point may lie outside that window.
        QWindow* window = box.window()->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(global));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(global));
        QApplication::processEvents();
    }

    NXGUI::NxCustomComboBox box;
    NXGUI::NxComboBoxPopupContainer* container = nullptr;
    QListWidget* list = nullptr;
};

TEST(PopupContainer, PressOutsideClosesAPressOnAChildDoesNot)
{
    OpenContainer open;
    // An item view takes its clicks on the viewport, and visualItemRect is in viewport coordinates
    // too.
    QTest::mouseClick(open.list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      open.list->visualItemRect(open.list->item(1)).center());
    EXPECT_TRUE(open.container->isVisible());
    EXPECT_EQ(open.list->currentRow(), 1);
    // The box covers x 100 to 299 and y 100 to 129, with the 200 x 120 container against it, so
    // (600, 500) is outside both.
    open.PressAt(QPoint(600, 500));
    EXPECT_FALSE(open.container->isVisible());
}

TEST(PopupContainer, ArrowPressClosesWithoutReopening)
{
    OpenContainer open;
    open.PressAt(open.box.mapToGlobal(open.Arrow()));
    EXPECT_FALSE(open.container->isVisible());
    // Qt normally replays the press that closed a pop-up to the widget under it. Here that is the
    // arrow, and the replay would open the container again; this attribute prevents it.
    EXPECT_TRUE(open.container->testAttribute(Qt::WA_NoMouseReplay));
    // Time for a late replay to arrive, which would reopen the container.
    QTest::qWait(50);
    EXPECT_FALSE(open.container->isVisible());

    // A press that does reach the box while the container is open closes it too.
    open.box.showPopup();
    ASSERT_TRUE(open.container->isVisible());
    QTest::mousePress(&open.box, Qt::LeftButton, Qt::NoModifier, open.Arrow());
    EXPECT_FALSE(open.container->isVisible());
    // The release is checked apart from the press, as a box acting on release would reopen here.
    QTest::mouseRelease(&open.box, Qt::LeftButton, Qt::NoModifier, open.Arrow());
    EXPECT_FALSE(open.container->isVisible());
}

TEST(PopupContainer, EditableOwnerHoldsBackOnlyTheArrow)
{
    OpenContainer open(true);
    const QPoint text = open.box.lineEdit()->geometry().center();
    open.PressAt(open.box.mapToGlobal(text));
    EXPECT_FALSE(open.container->isVisible());
    // A press on the text is left to be replayed, so it can still reach the line edit. The arrow
    // press below sets the attribute on the same container, so it is decided press by press.
    EXPECT_FALSE(open.container->testAttribute(Qt::WA_NoMouseReplay));
    open.box.showPopup();
    ASSERT_TRUE(open.container->isVisible());
    open.PressAt(open.box.mapToGlobal(open.Arrow()));
    EXPECT_FALSE(open.container->isVisible());
    EXPECT_TRUE(open.container->testAttribute(Qt::WA_NoMouseReplay));
}

TEST(PopupContainer, WithoutAComboBoxParentItStaysOpen)
{
    QWidget owner;
    owner.resize(100, 100);
    owner.show();
    auto* container = new NXGUI::NxComboBoxPopupContainer(&owner);
    // Qt::Popup is made of several bits, among them the plain window bit, so the masked value is
    // compared with the whole of it.
    EXPECT_EQ(container->windowFlags() & Qt::Popup, Qt::Popup);
    container->setGeometry(150, 150, 100, 80);
    container->show();
    ASSERT_TRUE(MenuTest::WaitFor([&] { return container->isVisible(); }));
    QWindow* window = container->windowHandle();
    // The point is relative to the 100 x 80 container, so (300, 300) lies well outside it.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_TRUE(container->isVisible());
    container->hide();
}

} // namespace
