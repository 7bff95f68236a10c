// The menu combo box: a two-level menu built from two maps, choices made with
// keys while the menu runs, dismissal, rebuilds, and a box that goes away
// while its menu is open or while its choice is being reported.
#include "MenuTestKit.h"

#include <gtest/gtest.h>

#include <formkit/menus/NxMenu.h>
#include <formkit/menus/NxMenuCustomCombox.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

using MenuTest::Script;

// Written out of order on purpose: QMap iterates by key, so the menu must read 1, 2, 3.
QMap<int, QString> Main()
{
    return {{2, "Wall 2"}, {1, "Wall 1"}, {3, "Wall 3"}};
}

// The outer key is the main entry the sub-menu belongs to. Entry 2 has none and can be chosen
// itself; key 9 matches no main entry and must not appear.
QMap<int, QMap<int, QString>> Subs()
{
    return {{1, {{11, "Screen 1-1"}, {12, "Screen 1-2"}}}, {3, {{31, "Screen 3-1"}}}, {9, {{91, "never shown"}}}};
}

struct MenuBox {
    MenuBox() : box(new NXGUI::NxMenuCustomCombox(nullptr))
    {
        box->resize(180, 28);
        box->move(100, 100);
        box->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.data()));
        auto main = Main();
        auto subs = Subs();
        box->InitMenu(main, subs);
    }
    // Some tests delete the box themselves; the QPointer is then null and deleting it does
    // nothing.
    ~MenuBox() { delete box.data(); }
    // Direct children only, because the sub-menus hang below this menu and a recursive search
    // would find them as well.
    NXGUI::NxMenu* Menu() const { return box->findChild<NXGUI::NxMenu*>(QString(), Qt::FindDirectChildrenOnly); }
    QVector<int> Chosen() const
    {
        QVector<int> keys;
        box->GetCurrentChosenItem(keys);
        return keys;
    }
    // Keys pressed into whichever menu is open, one after the other, then the box opened.
    void Choose(QList<Qt::Key> keys)
    {
        QList<std::function<void(QWidget*)>> steps;
        for (Qt::Key key : keys)
            steps << [key](QWidget* popup) {
                // An earlier key may already have closed the menu, which leaves no pop-up to type
                // into.
                if (popup)
                    QTest::keyClick(popup, key);
            };
        // Queued before the click: the click opens the menu, whose own event loop then runs these
        // steps.
        Script(steps);
        QTest::mouseClick(box.data(), Qt::LeftButton);
    }

    QPointer<NXGUI::NxMenuCustomCombox> box;
};

TEST(MenuCombo, BuildsEntriesInKeyOrderWithTheirKeys)
{
    MenuBox m;
    NXGUI::NxMenu* menu = m.Menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Wall 1");
    EXPECT_EQ(actions[0]->data().toInt(), 1);
    EXPECT_EQ(actions[1]->menu(), nullptr);
    ASSERT_NE(actions[0]->menu(), nullptr);
    EXPECT_NE(qobject_cast<NXGUI::NxMenu*>(actions[0]->menu()), nullptr);
    EXPECT_EQ(actions[0]->menu()->actions().value(1)->data().toInt(), 12);
    // Building the menu chooses nothing by itself.
    EXPECT_TRUE(m.Chosen().isEmpty());
}

TEST(MenuCombo, ChoosesASubEntryWithKeys)
{
    MenuBox m;
    QSignalSpy changed(m.box.data(), &NXGUI::NxMenuCustomCombox::SignalItemChange);
    // Down reaches Wall 1 and Right opens its sub-menu, which becomes the active pop-up and gets
    // the remaining keys. Down there moves on to Screen 1-2 and Return picks it, so the signal
    // carries 1 and 12.
    m.Choose({Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changed.at(0).at(1).toInt(), 12);
    EXPECT_EQ(m.box->currentText(), "Screen 1-2");
    // The box holds the chosen text as its single item; the other entries exist only in the menu.
    EXPECT_EQ(m.box->count(), 1);
    EXPECT_EQ(m.Chosen(), QVector<int>{12});
    EXPECT_FALSE(m.Menu()->isVisible());
    EXPECT_EQ(m.Menu()->width(), m.box->width());
}

TEST(MenuCombo, ChoosesAMainEntryWithoutSubMenu)
{
    MenuBox m;
    QSignalSpy changed(m.box.data(), &NXGUI::NxMenuCustomCombox::SignalItemChange);
    m.Choose({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    // An entry without a sub-menu reports its own key in both places.
    EXPECT_EQ(changed.at(0).at(1).toInt(), 2);
    EXPECT_EQ(m.box->currentText(), "Wall 2");
    EXPECT_EQ(m.Chosen(), QVector<int>{2});
}

TEST(MenuCombo, DismissalKeepsTheChoice)
{
    MenuBox m;
    m.Choose({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    // Created after the first choice, so it counts only what the dismissal reports.
    QSignalSpy changed(m.box.data(), &NXGUI::NxMenuCustomCombox::SignalItemChange);
    m.Choose({Qt::Key_Down, Qt::Key_Escape});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m.box->currentText(), "Wall 2");
    EXPECT_EQ(m.Chosen(), QVector<int>{2});
}

TEST(MenuCombo, EmptyMapsLeaveNothingToChoose)
{
    MenuBox m;
    m.Choose({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    QMap<int, QString> none;
    QMap<int, QMap<int, QString>> noSubs;
    m.box->InitMenu(none, noSubs);
    EXPECT_TRUE(m.Menu()->actions().isEmpty());
    // Return has no entry to pick here, and Escape closes the menu if it is still open.
    m.Choose({Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape});
    EXPECT_EQ(m.box->currentText(), "Wall 2");
    EXPECT_EQ(m.Chosen(), QVector<int>{2}) << "the choice survives a rebuild";
}

TEST(MenuCombo, RebuildsDoNotPileUpSubMenus)
{
    MenuBox m;
    auto main = Main();
    auto subs = Subs();
    // With the build in MenuBox this makes six. No event loop runs before the counts, so sub-menus
    // merely scheduled for deletion would still be found.
    for (int i = 0; i < 5; ++i)
        m.box->InitMenu(main, subs);
    // Wall 1 and Wall 3 have sub-menus; nothing from earlier builds is left.
    EXPECT_EQ(m.Menu()->findChildren<QMenu*>().size(), 2);
    EXPECT_EQ(m.box->findChildren<NXGUI::NxMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(MenuCombo, BoxDeletedWhileItsMenuIsOpen)
{
    MenuBox m;
    QPointer<NXGUI::NxMenu> menu = m.Menu();
    // Runs inside the menu's event loop, so the box and its menu die while showPopup is still on
    // the stack.
    Script({[&m](QWidget*) { delete m.box.data(); }});
    m.box->showPopup(); // returns once the menu, a child of the box, is gone
    EXPECT_TRUE(m.box.isNull());
    EXPECT_TRUE(menu.isNull());
}

TEST(MenuCombo, BoxDeletedByTheReceiverOfItsChoice)
{
    MenuBox m;
    // The box is deleted in the middle of its own signal, so showPopup must not touch its members
    // after emitting. With the box as context object, the connection ends with it.
    QObject::connect(m.box.data(), &NXGUI::NxMenuCustomCombox::SignalItemChange, m.box.data(),
                     [&m](int, int) { delete m.box.data(); });
    // Two Downs and Return pick Wall 2, which has no sub-menu, so the choice is reported straight
    // from the main menu.
    Script({[](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Down); },
            [](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Down); },
            [](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Return); }});
    m.box->showPopup();
    EXPECT_TRUE(m.box.isNull());
}

TEST(MenuCombo, ClosingKeysAndTheArrowCloseTheMenu)
{
    MenuBox m;
    QSignalSpy changed(m.box.data(), &NXGUI::NxMenuCustomCombox::SignalItemChange);
    bool wasOpen = false;
    Script({[&](QWidget* popup) {
        // Noted while the menu is open, as it is closed again by the time showPopup returns.
        wasOpen = popup == m.Menu();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the box, not to the menu, so it is the box that has to close its menu.
        QApplication::sendEvent(m.box.data(), &escape);
    }});
    m.box->showPopup();
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(m.Menu()->isVisible());
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
