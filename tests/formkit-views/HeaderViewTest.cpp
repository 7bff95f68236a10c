// The check-box header: the box follows the rows (also after a reset), a
// click on the box sets them, a release beside it sorts.
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <formkit/views/NxHeaderView.h>

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace {

using NXGUI::struTreeViewData;

// Checks the header's box in both directions: changes to the rows set the box, and a click on the
// box sets the rows. Both states live in the model, the rows' in column 0 and the box's in the
// header data of section 0, so the tests write and read them there. HeaderTable builds the model
// and view, adds rows and works out where to click. Signal spies count the reactions, since an
// update too many is as wrong as a missing one.
constexpr int kNoState = -1;

// A model whose rows can be replaced in one reset.
class ResettableModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // Replaces the states of existing rows so that the header can learn of it from the reset
    // alone. There must be at least as many rows as states, because item() returns null for a
    // missing row.
    void ReplaceStates(const QList<int>& states)
    {
        beginResetModel();
        // Blocking silences the change signals of the single items. It starts after
        // beginResetModel, so the announcement of the reset still goes out.
        blockSignals(true);
        for (int row = 0; row < states.size(); ++row)
            item(row, 0)->setData(states[row], Qt::CheckStateRole);
        // Signals have to be on again before endResetModel, or the reset itself would go unheard.
        blockSignals(false);
        endResetModel();
    }
};

struct HeaderTable {
    explicit HeaderTable(int headerState = Qt::Unchecked) : model(0, 3)
    {
        // QSignalSpy can record the arguments of headerDataChanged only when their types are
        // registered.
        qRegisterMetaType<Qt::Orientation>();
        model.setHorizontalHeaderLabels({"Name", "IP", "Type"});
        model.setHeaderData(0, Qt::Horizontal, headerState, Qt::CheckStateRole);
        model.setHeaderData(0, Qt::Horizontal, true, struTreeViewData::HeaderCheckableRole);
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        header = qobject_cast<NXGUI::NxHeaderView*>(view.header());
    }
    void AddRow(int state)
    {
        auto* first = new QStandardItem("row");
        first->setCheckable(true);
        // setCheckable(true) gives an item without a state the state unchecked, so a row that is
        // to have none needs it cleared again.
        if (state != kNoState)
            first->setData(state, Qt::CheckStateRole);
        else
            first->setData(QVariant(), Qt::CheckStateRole);
        // The items are complete before they are appended, so the header sees one inserted row and
        // no separate state changes. The model takes ownership of them.
        model.appendRow({first, new QStandardItem("10.0.0.1"), new QStandardItem("decoder")});
    }
    int BoxState() const { return model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(); }
    QList<int> RowStates() const
    {
        QList<int> states;
        for (int row = 0; row < model.rowCount(); ++row)
            states << model.index(row, 0).data(Qt::CheckStateRole).toInt();
        return states;
    }
    // Where the style puts the box: 12 pixels into section 0, as the header draws it.
    QPoint Box() const
    {
        // The style is asked for the indicator's rectangle with the same features, text and offset
        // as the painted section. If the header's drawing changes, this has to follow, or the
        // clicks miss the box.
        QStyleOptionViewItem option;
        option.initFrom(header);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = "Name";
        option.rect =
            QRect(header->sectionViewportPosition(0) + 12, 0, header->sectionSize(0), header->viewport()->height());
        return header->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, header).center();
    }
    void ClickBox() { QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, Box()); }

    // The model is declared before the view, so it is destroyed after it and the view never
    // outlives its model.
    ResettableModel model;
    NXGUI::NxTableView view;
    NXGUI::NxHeaderView* header = nullptr;
};

struct StateCase {
    const char* name;
    QList<int> rows;
    // The number of checked rows that counts as all. Left invalid, the role is not set. With the
    // rows {2, 2, 0} a value of 2 gives a checked box and 3 a partial one.
    QVariant enough; // role 368
    int box;
    int start = Qt::PartiallyChecked; // the box before the first row
};

void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoxFollowsRows : public ::testing::TestWithParam<StateCase> {};

TEST_P(BoxFollowsRows, AsRowsAreAdded)
{
    const StateCase& c = GetParam();
    HeaderTable table(c.start);
    if (c.enough.isValid())
        table.model.setHeaderData(0, Qt::Horizontal, c.enough, struTreeViewData::HeaderCheckedCountRole);
    // The spy comes after the set-up, because setHeaderData itself sends headerDataChanged.
    QSignalSpy headerSignals(&table.model, &QAbstractItemModel::headerDataChanged);
    for (int state : c.rows)
        table.AddRow(state);
    // A model that never had a row sends no row signals, so the empty case adds one and removes it
    // to make the header count again.
    if (c.rows.isEmpty()) {
        table.AddRow(Qt::Checked);
        table.model.removeRow(0);
    }
    EXPECT_EQ(table.BoxState(), c.box);
    EXPECT_EQ(headerSignals.count(), 0) << "other views hear nothing of the box";
}

// The numbers are Qt's check states: 0 unchecked, 1 partial, 2 checked. A partial row does not
// count as checked, so {2, 1} gives 1 but {0, 1, 0} gives 0.
INSTANTIATE_TEST_SUITE_P(
    States, BoxFollowsRows,
    ::testing::Values(StateCase{"CheckedCheckedUnchecked", {2, 2, 0}, {}, 1},
                      StateCase{"EnoughCheckedCountsAsAll", {2, 2, 0}, 2, 2},
                      StateCase{"EnoughNotReached", {2, 2, 0}, 3, 1}, StateCase{"AllChecked", {2, 2, 2}, {}, 2},
                      StateCase{"PartialRowIsNotChecked", {2, 1}, {}, 1}, StateCase{"NoneChecked", {0, 1, 0}, {}, 0},
                      StateCase{"RowWithoutStateIsUnchecked", {2, kNoState}, {}, 1}, StateCase{"EmptyModel", {}, {}, 0},
                      // From an unchecked box, unchecked rows are not counted again.
                      StateCase{"UncheckedBoxKeptByUncheckedRows", {0, 1, kNoState}, {}, 0, Qt::Unchecked},
                      StateCase{"UncheckedBoxFollowsACheckedRow", {0, 2, 0}, {}, 1, Qt::Unchecked},
                      StateCase{"UncheckedBoxFollowsAllChecked", {2, 2}, {}, 2, Qt::Unchecked}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST(HeaderBox, SignalsOnlyRealChanges)
{
    HeaderTable table;
    QSignalSpy changed(table.header, &NXGUI::NxHeaderView::SignalCheckStateChanged);
    table.AddRow(Qt::Unchecked);
    EXPECT_EQ(changed.count(), 0) << "already unchecked";
    // The rows are now {0, 2}, so the box turns partial. Checking the first row gives {2, 2} and a
    // checked box: two signals in all.
    table.AddRow(Qt::Checked);
    table.model.item(0, 0)->setCheckState(Qt::Checked);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
    EXPECT_EQ(changed.at(1).at(0).value<Qt::CheckState>(), Qt::Checked);
    // A new unchecked row makes a checked box partial; removing it makes it checked again.
    table.AddRow(Qt::Unchecked);
    EXPECT_EQ(table.BoxState(), Qt::PartiallyChecked);
    table.model.removeRow(2);
    EXPECT_EQ(table.BoxState(), Qt::Checked);
}

TEST(HeaderBox, ChangesThatTouchNoCheckStateAreIgnored)
{
    HeaderTable table;
    table.AddRow(Qt::Unchecked);
    // The page writes a wrong box state itself; a text change does not correct it.
    table.model.setHeaderData(0, Qt::Horizontal, int(Qt::Checked), Qt::CheckStateRole);
    table.model.item(0, 1)->setText("10.0.0.2");
    EXPECT_EQ(table.BoxState(), Qt::Checked);
    // A changed check state makes the header count anew. The only row is partial, so no row is
    // checked and the box written by hand falls back to unchecked.
    table.model.item(0, 0)->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(table.BoxState(), Qt::Unchecked);
}

TEST(HeaderBox, FollowsAModelReset)
{
    HeaderTable table;
    for (int i = 0; i < 3; ++i)
        table.AddRow(Qt::Unchecked);
    ASSERT_EQ(table.BoxState(), Qt::Unchecked);
    table.model.ReplaceStates({2, 2, 2});
    EXPECT_EQ(table.BoxState(), Qt::Checked);
    // The number of rows is the same before and after, so the header has to read the states again
    // and not just compare counts.
    table.model.ReplaceStates({2, 0, 2});
    EXPECT_EQ(table.BoxState(), Qt::PartiallyChecked);
}

TEST(HeaderBox, StatesStoredAsOtherTypesCountByTheirNumber)
{
    HeaderTable table;
    for (int i = 0; i < 3; ++i)
        table.AddRow(Qt::Unchecked);
    QStandardItemModel& model = table.model;
    // An unsigned number, a string and the enum all convert to 2, so the three rows count as
    // checked. With "0" in the second row two of three remain, and the box is partial.
    model.item(0, 0)->setData(QVariant(2u), Qt::CheckStateRole);
    model.item(1, 0)->setData(QString("2"), Qt::CheckStateRole);
    model.item(2, 0)->setData(QVariant::fromValue(Qt::Checked), Qt::CheckStateRole);
    EXPECT_EQ(table.BoxState(), Qt::Checked);
    model.item(1, 0)->setData(QString("0"), Qt::CheckStateRole);
    EXPECT_EQ(table.BoxState(), Qt::PartiallyChecked);
}

struct HeaderClickCase {
    const char* name;
    QList<int> rows;
    // The state the click asks for, expected in the signal, in the rows and in the change signal
    // alike.
    int requested;
};

void PrintTo(const HeaderClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoxClick : public ::testing::TestWithParam<HeaderClickCase> {};

TEST_P(BoxClick, SetsEveryRowAndUpdatesOnce)
{
    const HeaderClickCase& c = GetParam();
    HeaderTable table;
    for (int state : c.rows)
        table.AddRow(state);
    table.view.setSortingEnabled(true);
    // Sorting by column 1 first makes a stray sort visible: if the click on the box also counted
    // as a section click, the indicator would move to section 0.
    table.view.sortByColumn(1, Qt::AscendingOrder);
    QSignalSpy clicked(table.header, &NXGUI::NxHeaderView::SignalHeadClicked);
    QSignalSpy changed(table.header, &NXGUI::NxHeaderView::SignalCheckStateChanged);
    QSignalSpy sections(table.header, &QHeaderView::sectionClicked);
    table.ClickBox();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<Qt::CheckState>(), c.requested);
    EXPECT_EQ(table.RowStates(), QVector<int>(c.rows.size(), c.requested).toList());
    // Following the rows one by one would take the box from unchecked over partial to checked for
    // {0, 0}, which is two signals. One click must give one.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<Qt::CheckState>(), c.requested);
    EXPECT_EQ(sections.count(), 0);
    EXPECT_EQ(table.header->sortIndicatorSection(), 1);
}

// A partial box asks for checked, as an unchecked one does. Only a fully checked box asks for
// unchecked.
INSTANTIATE_TEST_SUITE_P(From, BoxClick,
                         ::testing::Values(HeaderClickCase{"UncheckedAsksForChecked", {0, 0}, 2},
                                           HeaderClickCase{"PartialAsksForChecked", {2, 0}, 2},
                                           HeaderClickCase{"CheckedAsksForUnchecked", {2, 2}, 0}),
                         [](const ::testing::TestParamInfo<HeaderClickCase>& info) { return std::string(info.param.name); });

TEST(HeaderBox, WithoutAutomaticChangeOnlyTheSignalComes)
{
    HeaderTable table;
    table.AddRow(Qt::Unchecked);
    // From here on a click on the box changes neither the rows nor the box. Whoever receives the
    // signal has to set the rows.
    table.header->SetAutoChangeCheckbox(false);
    QSignalSpy clicked(table.header, &NXGUI::NxHeaderView::SignalHeadClicked);
    table.ClickBox();
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(table.RowStates(), QList<int>{0});
    EXPECT_EQ(table.BoxState(), Qt::Unchecked);
    // The owner sets the rows; the box follows.
    table.model.item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(table.BoxState(), Qt::Checked);
}

TEST(HeaderBox, ReleaseBesideTheBoxSortsAndUncheckableBoxFallsThrough)
{
    HeaderTable table;
    table.AddRow(Qt::Unchecked);
    table.view.setSortingEnabled(true);
    table.view.sortByColumn(1, Qt::AscendingOrder);
    QSignalSpy clicked(table.header, &NXGUI::NxHeaderView::SignalHeadClicked);
    QSignalSpy sections(table.header, &QHeaderView::sectionClicked);
    // The point is at the height of the box but 10 pixels from the right end of section 0, so the
    // same section is hit beside the box.
    QTest::mouseClick(table.header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(table.header->sectionSize(0) - 10, table.Box().y()));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(sections.count(), 1);
    EXPECT_EQ(table.header->sortIndicatorSection(), 0);

    // With the box not checkable, a click on its place is a plain section click. The count of 2
    // includes the click before.
    table.model.setHeaderData(0, Qt::Horizontal, false, struTreeViewData::HeaderCheckableRole);
    table.ClickBox();
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(sections.count(), 2);
    EXPECT_EQ(table.RowStates(), QList<int>{0});
}

TEST(HeaderModel, WidthsFromTheModelAndTheSameModelSetTwice)
{
    QStandardItemModel model(1, 3);
    model.setHeaderData(0, Qt::Horizontal, 0, Qt::CheckStateRole);
    model.setHeaderData(1, Qt::Horizontal, 150u, struTreeViewData::SectionWidthRole);
    model.setItem(0, 0, new QStandardItem("a"));
    model.item(0, 0)->setCheckable(true);
    NXGUI::NxTableView view;
    view.setModel(&model);
    EXPECT_EQ(view.header()->sectionSize(1), 150);
    // The width 80 is a marker: if setting the same model again applied the model's widths once
    // more, it would go back to 150.
    view.header()->resizeSection(1, 80);
    auto* header = qobject_cast<NXGUI::NxHeaderView*>(view.header());
    QSignalSpy changed(header, &NXGUI::NxHeaderView::SignalCheckStateChanged);
    header->setModel(&model);
    EXPECT_EQ(view.header()->sectionSize(1), 80) << "no second sizing";
    model.item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(changed.count(), 1) << "no second connection";

    // Another model: the old one is no longer followed.
    QStandardItemModel other(0, 3);
    view.setModel(&other);
    // This would turn the box from checked to unchecked and send a second signal if the header
    // still listened to the first model.
    model.item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(changed.count(), 1);
}

TEST(HeaderPaint, BoxShowsItsState)
{
    HeaderTable table;
    table.AddRow(Qt::Unchecked);
    // Six pixels to each side of the centre pixel make 13 × 13. The layout is the same for both
    // pictures, so one rectangle serves for both.
    const QRect box(table.Box() - QPoint(6, 6), QSize(13, 13));
    const QImage off = table.header->viewport()->grab().toImage();
    table.model.item(0, 0)->setCheckState(Qt::Checked);
    const QImage on = table.header->viewport()->grab().toImage();
    EXPECT_NE(off.copy(box), on.copy(box));
    // A section without a box paints as a plain header.
    EXPECT_EQ(off.pixelColor(QPoint(table.header->sectionViewportPosition(2) + 30, 2)),
              on.pixelColor(QPoint(table.header->sectionViewportPosition(2) + 30, 2)));
}

} // namespace
