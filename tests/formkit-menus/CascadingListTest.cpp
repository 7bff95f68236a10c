// The cascading list box: groups in one list, the hovered group's members in a
// second one beside it, a group or a member chosen by a click.
#include "MenuTestKit.h"

#include <gtest/gtest.h>

#include <formkit/menus/NxCascadingListComBox.h>
#include <formkit/menus/NxCascadingListWidget.h>
#include <formkit/views/NxListWidget.h>

#include <PointerParking.h>

#include <QApplication>
#include <QCursor>
#include <QTest>

namespace {

using Sub = QMap<int, QMap<int, QString>>;

// A combo box of known size and place together with its pop-up and the two lists in it. The first
// map gives each group's text by key, the second gives each group's members by the group's key. By
// default group A has the members 10 and 11, and group B has none. The constructor uses EXPECT
// because gtest's ASSERT macros return from the function and cannot be used in a constructor.
struct Cascade {
    explicit Cascade(const QMap<int, QString>& main = {{1, "A"}, {2, "B"}},
                     const Sub& sub = {{1, {{10, "a1"}, {11, "a2"}}}})
    {
        box.resize(150, 28);
        box.move(100, 100);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        // The pop-up container does not exist before this call, so it can only be fetched
        // afterwards.
        box.InitDate(main, sub);
        popup = qobject_cast<NXGUI::NxCascadingListWidget*>(box.GetPopupContainer());
        // The two lists are told apart by mouse tracking: the main list has it on, since it must
        // react to hovering without a pressed button.
        for (auto* list : popup->findChildren<NXGUI::NxListWidget*>())
            (list->hasMouseTracking() ? mainList : subList) = list;
    }
    // A failed ASSERT leaves only this method, and the calling test goes on.
    void Open()
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        ASSERT_TRUE(popup->isVisible());
    }
    // Gives the middle of the row in viewport coordinates, so events must go to the viewport and
    // not to the list. The text has to be in the list, as no match yields a null item.
    QPoint Row(QListWidget* list, const QString& text) const
    {
        return list->visualItemRect(list->findItems(text, Qt::MatchExactly).value(0)).center();
    }
    void Hover(const QString& text) const
    {
        const QPoint at = Row(mainList, text);
        // Moving onto the point the pointer is at sends nothing: park it first.
        if (QCursor::pos() == mainList->viewport()->mapToGlobal(at))
            TestSupport::ParkPointerOffEveryWindow();
        QTest::mouseMove(mainList->viewport(), at);
        // Lets the effects of the move finish, so that the caller can check the sub list at once.
        QApplication::processEvents();
    }
    void Click(QListWidget* list, const QString& text)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, Row(list, text));
    }
    QVector<int> Chosen()
    {
        QVector<int> keys;
        box.GetCurrentChosenItem(keys);
        return keys;
    }
    // Measures the first row, so the main list must not be empty.
    int RowHeight() const { return mainList->visualItemRect(mainList->item(0)).height(); }

    NXGUI::NxCascadingListComBox box;
    NXGUI::NxCascadingListWidget* popup = nullptr;
    NXGUI::NxListWidget* mainList = nullptr;
    NXGUI::NxListWidget* subList = nullptr;
};

TEST(CascadingList, GroupsMembersAndChoices)
{
    Cascade c;
    ASSERT_NE(c.popup, nullptr);
    ASSERT_NE(c.mainList, nullptr);
    ASSERT_NE(c.subList, nullptr);
    EXPECT_TRUE(c.Chosen().isEmpty());
    EXPECT_EQ(c.box.currentText(), QString());
    // A main row carries its group key under UserRole + 1; a member row carries its own key under
    // UserRole + 2.
    EXPECT_EQ(c.mainList->item(0)->data(Qt::UserRole + 1).toInt(), 1);

    c.Open();
    EXPECT_EQ(c.popup->width(), 150);
    EXPECT_EQ(c.popup->height(), 2 * c.RowHeight());
    EXPECT_FALSE(c.subList->isVisible());

    c.Hover("A");
    ASSERT_TRUE(c.subList->isVisible());
    EXPECT_EQ(c.subList->count(), 2);
    EXPECT_EQ(c.subList->item(1)->text(), "a2");
    EXPECT_EQ(c.subList->item(1)->data(Qt::UserRole + 2).toInt(), 11);
    // Both lists are as wide as the box, so 150 becomes 300 while the members show and drops back
    // over B, which has none.
    EXPECT_EQ(c.popup->width(), 300);
    c.Hover("B");
    EXPECT_FALSE(c.subList->isVisible());
    EXPECT_EQ(c.popup->width(), 150);

    c.Click(c.mainList, "A");
    EXPECT_FALSE(c.popup->isVisible());
    EXPECT_EQ(c.box.currentText(), "A");
    EXPECT_EQ(c.box.count(), 1);
    // Choosing a group means choosing all its members, so the keys are 10 and 11 and not the
    // group's key 1.
    EXPECT_EQ(c.Chosen(), (QVector<int>{10, 11}));

    c.Open();
    c.Hover("A");
    c.Click(c.subList, "a2");
    EXPECT_FALSE(c.popup->isVisible());
    EXPECT_EQ(c.box.currentText(), "a2");
    EXPECT_EQ(c.Chosen(), QVector<int>{11});

    c.Open();
    c.Click(c.mainList, "B");
    EXPECT_EQ(c.box.currentText(), "B");
    // B is shown as the current text, yet it has no members and therefore yields no keys.
    EXPECT_TRUE(c.Chosen().isEmpty());
}

TEST(CascadingList, ClosingWithoutAClickKeepsTheChoice)
{
    Cascade c;
    c.Open();
    c.Hover("A");
    c.Click(c.subList, "a1");
    c.Open();
    QTest::keyClick(&c.box, Qt::Key_Escape);
    EXPECT_FALSE(c.popup->isVisible());
    c.Open();
    QWindow* window = c.box.windowHandle();
    // The screen point (700, 550) is far from the box at (100, 100) and from its lists. Mapped
    // into the window's coordinates, it is a click outside the open pop-up.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(QPoint(700, 550)));
    EXPECT_FALSE(c.popup->isVisible());
    EXPECT_EQ(c.box.currentText(), "a1");
    EXPECT_EQ(c.Chosen(), QVector<int>{10});
}

TEST(CascadingList, OnlyTheFirstInitCounts)
{
    Cascade c;
    // The second call is ignored as a whole: the two groups stay, and the pop-up is still the same
    // object, so pointers to it remain valid.
    c.box.InitDate({{5, "E"}}, {});
    EXPECT_EQ(c.mainList->count(), 2);
    EXPECT_EQ(c.box.GetPopupContainer(), c.popup);
}

TEST(CascadingList, EmptyEntriesGiveAnEmptyPopup)
{
    Cascade c({}, {});
    c.Open();
    EXPECT_EQ(c.popup->height(), 0);
    NXGUI::NxCascadingListComBox bare;
    bare.showPopup(); // nothing to open before the first InitDate
    EXPECT_EQ(bare.GetPopupContainer(), nullptr);
}

// Heights are measured before the sub list shows: the first hover sizes the
// pop-up to the main rows; moving to another group with the list open grows it.
TEST(CascadingList, MoreMembersThanGroups)
{
    Cascade c({{1, "A"}, {2, "B"}},
              {{1, {{10, "a1"}, {11, "a2"}, {12, "a3"}}}, {2, {{20, "b1"}, {21, "b2"}, {22, "b3"}}}});
    c.Open();
    const int row = c.RowHeight();
    c.Hover("A");
    // A has three members, but the sub list was still hidden when the heights were taken, so only
    // the two group rows count.
    EXPECT_EQ(c.popup->height(), 2 * row);
    EXPECT_EQ(c.subList->height(), 2 * row) << "rows past the main list's height are cut off";
    c.Hover("B");
    // The sub list is already open now, so its three rows count and the main list is stretched to
    // match.
    EXPECT_EQ(c.popup->height(), 3 * row);
    EXPECT_EQ(c.mainList->height(), 3 * row);
    EXPECT_EQ(c.subList->height(), 3 * row);
}

} // namespace
