// The three cell editors: which opens, what it starts with, and the roles it
// writes back on commit, driven by real presses and keys.
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <formkit/calendars/NxDateTimeEdit.h>
#include <formkit/inputs/NxLineEdit.h>
#include <formkit/menus/NxComboBox.h>
#include <formkit/views/NxTableViewItemDelegate.h>

#include <QDateTimeEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace {

using NXGUI::NxVariantMap;
using NXGUI::struTreeViewData;
using ViewTest::Table;

// A carries an icon and user data, B only its text. The difference shows which roles a commit
// copies and which it leaves alone when the entry lacks them.
QList<NxVariantMap> Entries()
{
    NxVariantMap a{{Qt::DisplayRole, "A"}, {Qt::DecorationRole, QIcon(ViewTest::Solid(Qt::red))}, {Qt::UserRole, 7}};
    NxVariantMap b{{Qt::DisplayRole, "B"}};
    return {a, b};
}

// Return commits through a queued call of the delegate; the closed editor goes later.
void PressReturn(QWidget* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    // Runs the queued commit. Before this call the model still holds the old data.
    QCoreApplication::processEvents();
    // processEvents() does not carry out deferred deletes here, so they are sent by hand.
    // Otherwise a later findChild() could return the closed editor instead of the new one. The
    // editor pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A table whose cell (0, 1) is editable and opens its editor on a single left click. Tests choose
// the kind of editor by the roles they set before Open().
struct EditorTable : Table {
    EditorTable() : Table(2, 2)
    {
        // Flags set on the item are kept under Qt::UserRole - 1, where the view looks.
        Cell01()->setFlags(Cell01()->flags() | Qt::ItemIsEditable);
        // The cast gives null if the view's delegate is not of this family, and the signal spies
        // need a real object.
        delegate = qobject_cast<NXGUI::NxTableViewItemDelegate*>(view->itemDelegate());
    }
    QStandardItem* Cell01() { return model.item(0, 1); }
    QVariant Data(int role) { return Index(0, 1).data(role); }
    // Clicks the middle of the cell and looks for the editor among all descendants of the view.
    // The result is null if none of that type opened, so callers assert on it first.
    template <typename Editor>
    Editor* Open()
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, Cell(0, 1).center());
        return view->findChild<Editor*>();
    }
    NXGUI::NxTableViewItemDelegate* delegate;
};

// Opens the combo twice: first the cell's text picks the entry, as role 378 is not yet set, then
// the index written by the first commit does.
TEST(ComboEditor, OpensOnTheDisplayedEntryAndWritesTheChoice)
{
    EditorTable table;
    table.Cell01()->setData(true, struTreeViewData::ComboBoxEditorRole);
    table.Cell01()->setData(QVariant::fromValue(Entries()), struTreeViewData::ComboBoxItemsRole);
    table.Cell01()->setText("B");
    QSignalSpy committed(table.delegate, &NXGUI::NxTableViewItemDelegate::SignalEditorDataChanged);

    auto* combo = table.Open<NXGUI::NxComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // The text "B" matches the second entry, hence 1.
    EXPECT_EQ(combo->currentIndex(), 1);
    // The combo covers the whole cell.
    EXPECT_EQ(combo->size(), table.Cell(0, 1).size());
    // Moves from entry 1 to entry 0, so the commit below has a real change to write.
    QTest::keyClick(combo, Qt::Key_Up);
    PressReturn(combo);

    // One commit writes the index, the text, the icon and the user data of entry A.
    EXPECT_EQ(table.Data(struTreeViewData::ComboBoxCurrentIndexRole), 0);
    EXPECT_EQ(table.Data(Qt::EditRole), "A");
    EXPECT_FALSE(qvariant_cast<QIcon>(table.Data(Qt::DecorationRole)).isNull());
    EXPECT_EQ(table.Data(Qt::UserRole), 7);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.at(0).at(0).toModelIndex(), table.Index(0, 1));

    // Entry B has no user data: the cell keeps its own.
    table.Cell01()->setData("kept", Qt::UserRole);
    combo = table.Open<NXGUI::NxComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0) << "role 378 chooses the entry";
    QTest::keyClick(combo, Qt::Key_Down);
    PressReturn(combo);
    EXPECT_EQ(table.Data(Qt::EditRole), "B");
    EXPECT_EQ(table.Data(Qt::UserRole), "kept");
}

// Each case leads to a combo with no current entry, either because nothing matches or because
// there are no entries.
struct NoChoiceCase {
    const char* name;
    QString text;
    QVariant current; // role 378
    QVariant entries; // role 377
};

void PrintTo(const NoChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComboWithoutChoice : public ::testing::TestWithParam<NoChoiceCase> {};

// Committed with no entry chosen, the cell keeps its text; the signal still comes.
TEST_P(ComboWithoutChoice, WritesNothing)
{
    const NoChoiceCase& c = GetParam();
    EditorTable table;
    table.Cell01()->setData(true, struTreeViewData::ComboBoxEditorRole);
    table.Cell01()->setData(c.entries, struTreeViewData::ComboBoxItemsRole);
    // Left unset when invalid, so the check after the commit can tell whether the delegate wrote
    // an index of its own.
    if (c.current.isValid())
        table.Cell01()->setData(c.current, struTreeViewData::ComboBoxCurrentIndexRole);
    table.Cell01()->setText(c.text);
    table.Cell01()->setData("user", Qt::UserRole);
    QSignalSpy committed(table.delegate, &NXGUI::NxTableViewItemDelegate::SignalEditorDataChanged);

    auto* combo = table.Open<NXGUI::NxComboBox>();
    ASSERT_NE(combo, nullptr);
    // In the out-of-range case the text "A" would match entry 0, yet 99 still gives -1: once role
    // 378 is set, the text is not used as a fallback. Matching by text respects case, so "b" does
    // not find "B".
    EXPECT_EQ(combo->currentIndex(), -1);
    PressReturn(combo);
    EXPECT_EQ(table.Data(Qt::DisplayRole), c.text);
    EXPECT_EQ(table.Data(Qt::UserRole), "user");
    // Stays 99, or invalid where it was never set; the -1 of the combo is not written back.
    EXPECT_EQ(table.Data(struTreeViewData::ComboBoxCurrentIndexRole), c.current);
    EXPECT_EQ(committed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComboWithoutChoice,
                         ::testing::Values(NoChoiceCase{"TextMatchesNoEntry", "b", {}, QVariant::fromValue(Entries())},
                                           NoChoiceCase{"IndexOutOfRange", "A", 99, QVariant::fromValue(Entries())},
                                           NoChoiceCase{"EntriesOfAnotherType", "A", {}, QString("A,B")},
                                           NoChoiceCase{"NoEntries", "A", {}, {}}),
                         [](const ::testing::TestParamInfo<NoChoiceCase>& info) {
                             return std::string(info.param.name);
                         });

// One role both selects the date editor and holds its value. The commit writes the new QDateTime
// there and the formatted text to the edit role.
TEST(DateTimeEditor, WritesTheValueAndItsText)
{
    EditorTable table;
    table.Cell01()->setData(QDateTime(QDate(2024, 5, 6), QTime(7, 8)), struTreeViewData::DateTimeEditorRole);
    table.Cell01()->setData("yyyy-MM-dd HH:mm", struTreeViewData::DateTimeFormatRole);
    QSignalSpy committed(table.delegate, &NXGUI::NxTableViewItemDelegate::SignalEditorDataChanged);
    auto* edit = table.Open<NXGUI::NxDateTimeEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->displayFormat(), "yyyy-MM-dd HH:mm");
    EXPECT_EQ(edit->dateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8)));
    // The key steps the section under the cursor, which is the first one of the format. With
    // another format it would change a different part of the date.
    QTest::keyClick(edit, Qt::Key_Up); // the year
    PressReturn(edit);
    EXPECT_EQ(table.Data(struTreeViewData::DateTimeEditorRole).toDateTime(), QDateTime(QDate(2025, 5, 6), QTime(7, 8)));
    EXPECT_EQ(table.Data(Qt::EditRole), "2025-05-06 07:08");
    EXPECT_EQ(committed.count(), 1);
}

// With neither the combo nor the date role set, the cell gets a plain line edit.
TEST(LineEditor, StartsWithTheTextAndCommitsThroughTheStandardDelegate)
{
    EditorTable table;
    QSignalSpy committed(table.delegate, &NXGUI::NxTableViewItemDelegate::SignalEditorDataChanged);
    auto* edit = table.Open<NXGUI::NxLineEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "r0c1");
    // The typed text has to replace "r0c1" and not be inserted into it.
    edit->selectAll();
    QTest::keyClicks(edit, "renamed");
    PressReturn(edit);
    EXPECT_EQ(table.Data(Qt::DisplayRole), "renamed");
    EXPECT_EQ(committed.count(), 1);
}

// The editor starts to the right of the check box, so the box can still be seen and clicked while
// the text is edited.
TEST(LineEditor, LeavesTheCheckBoxOfACheckableCellVisible)
{
    EditorTable table;
    table.Cell01()->setCheckable(true);
    auto* edit = table.Open<NXGUI::NxLineEdit>();
    ASSERT_NE(edit, nullptr);
    // A view without an icon size of its own has an invalid iconSize(), and the style's small icon
    // metric stands in. With a metric of 16 the editor starts 20 pixels into the cell.
    const int icon = table.view->iconSize().isValid()
                         ? table.view->iconSize().width()
                         : table.view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, table.view.get());
    EXPECT_EQ(edit->geometry().left(), table.Cell(0, 1).left() + icon + 4);
}

// The view never asks for this, but a direct call must give null and leave no widget in the
// parent.
TEST(Editors, NoEditorForAnInvalidIndex)
{
    NXGUI::NxTableViewItemDelegate delegate;
    QWidget parent;
    EXPECT_EQ(delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()), nullptr);
}

} // namespace
