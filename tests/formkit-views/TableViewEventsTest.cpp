// The view's click signals and their order, the bridge to the delegate, the
// pressed flag, the column fit, and a page connected by signature string.
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <formkit/views/NxTableViewItemDelegate.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using NXGUI::struTreeViewData;
using ViewTest::Table;

// A delegate of the family that counts what the view hands it.
class CountingDelegate : public NXGUI::NxTableViewItemDelegate {
    Q_OBJECT
public:
    using NxTableViewItemDelegate::NxTableViewItemDelegate;
    // Filled before the base class runs, in the order the events arrive.
    QList<QEvent::Type> mouseTypes;
    QList<QEvent::Type> hoverTypes;
    // True only if the index is valid and the rectangle is not empty, so one flag covers both
    // arguments.
    QList<bool> hoverIndexValid;

public slots:
    void hoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView, const QStyleOptionViewItem& optionItem,
                    const QModelIndex& miItem)
    {
        hoverTypes << pHoverEvent->type();
        hoverIndexValid << (miItem.isValid() && !optionItem.rect.isEmpty());
        // Passed on so that the base delegate's own hover handling still takes place.
        NxTableViewItemDelegate::hoverEvent(pHoverEvent, pView, optionItem, miItem);
    }
    // The result type written as the family writes it.
    struTreeViewData::NxItemDataRole mouseEvent(QMouseEvent* pMouseEvent, QAbstractItemView* pView,
                                                const QStyleOptionViewItem& optionItem, const QModelIndex& miItem)
    {
        mouseTypes << pMouseEvent->type();
        // The base's answer goes back to the view, which needs the role to tell which picture was
        // hit.
        return NxTableViewItemDelegate::mouseEvent(pMouseEvent, pView, optionItem, miItem);
    }
};

// Its result type spelt otherwise: the view cannot invoke it.
class MisspeltDelegate : public NXGUI::NxTableViewItemDelegate {
    Q_OBJECT
public:
    using NxTableViewItemDelegate::NxTableViewItemDelegate;
    int calls = 0;

public slots:
    NXGUI::struTreeViewData::NxItemDataRole mouseEvent(QMouseEvent*, QAbstractItemView*, const QStyleOptionViewItem&,
                                                       const QModelIndex&)
    {
        ++calls;
        // If this were called, the role would show up as a picture entry in the log, so the plain
        // clicks expected of this delegate would fail as well.
        return struTreeViewData::PixmapRole1;
    }
};

// Records the view's signals in the order they come.
struct SignalLog {
    explicit SignalLog(NXGUI::NxBaseView* view)
    {
        // SignalClicked has two overloads; qOverload picks one for each connection, and both are
        // logged to fix their order.
        QObject::connect(view, qOverload<const QModelIndex&>(&NXGUI::NxBaseView::SignalClicked),
                         [this](const QModelIndex& index) { entries << QString("clicked %1").arg(Where(index)); });
        QObject::connect(view, qOverload<const QModelIndex&, int>(&NXGUI::NxBaseView::SignalClicked),
                         [this](const QModelIndex& index, int button) {
                             entries << QString("clicked %1 button %2").arg(Where(index)).arg(button);
                         });
        QObject::connect(view, &NXGUI::NxBaseView::SignalPixmapClicked,
                         [this](const QModelIndex& index, struTreeViewData::NxItemDataRole role) {
                             entries << QString("picture %1 role %2").arg(Where(index)).arg(int(role));
                         });
    }
    static QString Where(const QModelIndex& index)
    {
        // Clicks on empty space carry an invalid index, which would otherwise read as "-1,-1".
        return index.isValid() ? QString("%1,%2").arg(index.row()).arg(index.column()) : QString("none");
    }
    QStringList entries;
};

// Table with picture 1 and 2 in cell (1, 1), left-aligned.
struct PictureTable : Table {
    PictureTable() : Table(3, 3)
    {
        QStandardItem* cell = model.item(1, 1);
        // Picture 1 has all three states, picture 2 only the normal one. No alignment role is set,
        // so the left layout applies.
        cell->setData(QVariant::fromValue(ViewTest::Picture(ViewTest::kNormal, ViewTest::kHover, ViewTest::kPressed)),
                      struTreeViewData::PixmapRole1);
        cell->setData(QVariant::fromValue(ViewTest::Picture(ViewTest::kNormal)), struTreeViewData::PixmapRole2);
    }
    QPoint Picture(int n) const
    {
        const QRect cell = Cell(1, 1);
        // 15 is the default margin and 8 half of a 16-pixel picture. The real step is 19, not 20,
        // but picture 2 covers 34 to 49 from the cell's left and the point at 43 is well inside
        // it.
        return QPoint(cell.left() + 15 + 8 + (n - 1) * 20, cell.center().y());
    }
    // Twenty pixels under the last row, where no index exists.
    QPoint Below() const { return QPoint(50, Cell(2, 0).bottom() + 20); }
};

struct ClickCase {
    const char* name;
    Qt::MouseButton button;
    int where; // 1, 2: on that picture; 0: on the cell's text; -1: below the rows
    QStringList expected;
};

void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClickSignals : public ::testing::TestWithParam<ClickCase> {};

// One press and release must give the plain signal first, then the one with the button, and the
// picture signal last and only when a picture was hit.
TEST_P(ClickSignals, ComeInOrder)
{
    const ClickCase& c = GetParam();
    PictureTable table;
    SignalLog log(table.view.get());
    // The text point lies 5 pixels from the cell's right end, far from the two left-aligned
    // pictures.
    const QPoint point = c.where > 0    ? table.Picture(c.where)
                         : c.where == 0 ? QPoint(table.Cell(1, 1).right() - 5, table.Cell(1, 1).center().y())
                                        : table.Below();
    QTest::mouseClick(table.Viewport(), c.button, Qt::NoModifier, point);
    EXPECT_EQ(log.entries, c.expected);
}

// Buttons appear as their Qt values, 1 for left and 2 for right. Roles 436 and 437 belong to
// pictures 1 and 2. Below the rows both click signals still come, with an invalid index.
INSTANTIATE_TEST_SUITE_P(
    Releases, ClickSignals,
    ::testing::Values(
        ClickCase{"LeftOnPicture", Qt::LeftButton, 1, {"clicked 1,1", "clicked 1,1 button 1", "picture 1,1 role 436"}},
        ClickCase{
            "LeftOnSecondPicture", Qt::LeftButton, 2, {"clicked 1,1", "clicked 1,1 button 1", "picture 1,1 role 437"}},
        ClickCase{
            "RightOnPicture", Qt::RightButton, 1, {"clicked 1,1", "clicked 1,1 button 2", "picture 1,1 role 436"}},
        ClickCase{"LeftOnText", Qt::LeftButton, 0, {"clicked 1,1", "clicked 1,1 button 1"}},
        ClickCase{"BelowTheRows", Qt::LeftButton, -1, {"clicked none", "clicked none button 1"}}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// The signals belong to the release: after a press and a double click the log is still empty, and
// the release then adds all three entries.
TEST(ViewBridge, PressAndDoubleClickReachTheDelegateButSignalNothing)
{
    PictureTable table;
    // The view does not take ownership in setItemDelegate(), so it is made the parent.
    auto* delegate = new CountingDelegate(table.view.get());
    table.view->setItemDelegate(delegate);
    SignalLog log(table.view.get());
    QTest::mousePress(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    QTest::mouseDClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(delegate->mouseTypes, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}));
    EXPECT_TRUE(log.entries.isEmpty());
    QTest::mouseRelease(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(log.entries.size(), 3);
}

TEST(ViewBridge, DisabledViewSignalsNothing)
{
    PictureTable table;
    auto* delegate = new CountingDelegate(table.view.get());
    table.view->setItemDelegate(delegate);
    SignalLog log(table.view.get());
    table.view->setEnabled(false);
    QTest::mouseClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_TRUE(log.entries.isEmpty());
    // The same click is repeated on the enabled view, which shows that the silence before came
    // from the disabled state and not from a wrong point or delegate.
    table.view->setEnabled(true);
    QTest::mouseClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(log.entries.size(), 3);
}

// Walks the pointer over picture 1, picture 2, empty space and out of the window, and checks the
// first and last event the delegate got.
TEST(ViewBridge, HoverEnterMoveAndLeaveReachTheDelegate)
{
    PictureTable table;
    auto* delegate = new CountingDelegate(table.view.get());
    table.view->setItemDelegate(delegate);
    ViewTest::HoverTo(table.Viewport(), table.Picture(1));
    ViewTest::HoverTo(table.Viewport(), table.Picture(2));
    ViewTest::HoverTo(table.Viewport(), table.Below());
    ViewTest::HoverTo(table.Viewport(), QPoint(-300, -300)); // off the window
    // first() and last() below need a list that is not empty, so this stops the test instead of
    // only noting a failure.
    ASSERT_GE(delegate->hoverTypes.size(), 4);
    EXPECT_EQ(delegate->hoverTypes.first(), QEvent::HoverEnter);
    EXPECT_TRUE(delegate->hoverTypes.contains(QEvent::HoverMove));
    EXPECT_EQ(delegate->hoverTypes.last(), QEvent::HoverLeave);
    // Over empty space the index is invalid and the rectangle empty.
    EXPECT_FALSE(delegate->hoverIndexValid.last());
}

// A delegate without the slot and one whose slot cannot be matched are treated alike: the two
// click signals come, the picture signal does not, and the click is not lost.
TEST(ViewBridge, DelegatesThatCannotAnswerGivePlainClicks)
{
    PictureTable table;
    table.view->setItemDelegate(new QStyledItemDelegate(table.view.get()));
    SignalLog log(table.view.get());
    QTest::mouseClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(log.entries, (QStringList{"clicked 1,1", "clicked 1,1 button 1"}));

    auto* misspelt = new MisspeltDelegate(table.view.get());
    table.view->setItemDelegate(misspelt);
    // Starts afresh, since the log stays connected while the delegates change.
    log.entries.clear();
    QTest::mouseClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(log.entries, (QStringList{"clicked 1,1", "clicked 1,1 button 1"}));
    EXPECT_EQ(misspelt->calls, 0);
}

// A page of the program connects by signature strings, also queued.
class Page : public QObject {
    Q_OBJECT
public:
    // One entry for each call with a valid index, so a doubled or missing delivery shows in the
    // list.
    QList<int> roles;
public slots:
    // SIGNAL and SLOT compare the argument types as text, so the enum has to be written with its
    // full scope here and in the connect calls.
    void OnOperateBtnClicked(const QModelIndex& miItem, NXGUI::struTreeViewData::NxItemDataRole enumItemRole)
    {
        if (miItem.isValid())
            roles << int(enumItemRole);
    }
};

// Connects the same signal twice, once direct and once queued.
TEST(ViewBridge, PageConnectsBySignatureString)
{
    PictureTable table;
    Page direct, queued;
    ASSERT_TRUE(QObject::connect(
        table.view.get(), SIGNAL(SignalPixmapClicked(const QModelIndex&, NXGUI::struTreeViewData::NxItemDataRole)),
        &direct, SLOT(OnOperateBtnClicked(const QModelIndex&, NXGUI::struTreeViewData::NxItemDataRole))));
    // A queued connection has to copy the arguments, which works only if Qt knows the enum as a
    // meta-type. If it did not, connect() would fail here.
    ASSERT_TRUE(QObject::connect(
        table.view.get(), SIGNAL(SignalPixmapClicked(const QModelIndex&, NXGUI::struTreeViewData::NxItemDataRole)),
        &queued, SLOT(OnOperateBtnClicked(const QModelIndex&, NXGUI::struTreeViewData::NxItemDataRole)),
        Qt::QueuedConnection));
    QTest::mouseClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(2));
    // The direct slot has already run when the click returns; the queued one needs the event loop
    // below.
    EXPECT_EQ(direct.roles, QList<int>{437});
    QCoreApplication::processEvents();
    EXPECT_EQ(queued.roles, QList<int>{437});
}

// Ten text changes in a row must lead to a single resize after a short delay, not to ten.
TEST(ColumnFit, BurstOfChangesFitsOnce)
{
    Table table(3, 3);
    table.view->setColumnWidth(1, 60);
    // Created after the width was set to 60, so that change is not counted.
    QSignalSpy resized(table.view->header(), &QHeaderView::sectionResized);
    table.view->SetColumnResizeToContents(1);
    // -1 keeps column 1 in force.
    table.view->SetColumnResizeToContents(-1);
    for (int i = 0; i < 10; ++i)
        table.model.item(0, 1)->setText(QString(20 + i, 'W'));
    // No events have been processed yet, so a fit at this point could only have run directly
    // inside setText().
    EXPECT_EQ(table.view->columnWidth(1), 60) << "fitted before the debounce ran out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return resized.count() > 0; }, 2000));
    // Leaves time for a second, unwanted fit to show up before the count is checked.
    QTest::qWait(120);
    EXPECT_EQ(resized.count(), 1);
    EXPECT_GT(table.view->columnWidth(1), 100);
}

TEST(ColumnFit, EmptyModelFitsNothingThenAnInsertedRowIsFitted)
{
    QStandardItemModel model(0, 3);
    NXGUI::NxTableView view;
    view.setModel(&model);
    // Column 2 is the last one. If it were stretched, its width would follow the view and not the
    // fit.
    view.header()->setStretchLastSection(false);
    view.setColumnWidth(2, 60);
    view.show();
    view.SetColumnResizeToContents(2);
    // Gives the requested fit time to run; with no rows it must leave the 60 alone.
    QTest::qWait(120);
    EXPECT_EQ(view.columnWidth(2), 60);
    model.appendRow({new QStandardItem("a"), new QStandardItem("b"), new QStandardItem(QString(40, 'W'))});
    // No second request is made: the inserted row alone sets off the fit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.columnWidth(2) > 100; }, 2000));
}

// A single left press opens the editor only where the stored flags include editable. The clicks
// that must open nothing come first, while the count is still 0.
TEST(EditOnPress, EditableCellOpensOnTheFirstLeftPress)
{
    Table table(2, 2);
    // An item's default flags already include editable, so the OR changes no bit. What counts is
    // that setFlags() stores them with the item.
    table.model.item(0, 0)->setFlags(table.model.item(0, 0)->flags() | Qt::ItemIsEditable);
    table.model.item(1, 0)->setFlags(table.model.item(1, 0)->flags() & ~Qt::ItemIsEditable);
    auto editors = [&] { return table.view->findChildren<QLineEdit*>().size(); };

    QTest::mouseClick(table.Viewport(), Qt::RightButton, Qt::NoModifier, table.Cell(0, 0).center());
    EXPECT_EQ(editors(), 0);
    QTest::mouseClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Cell(1, 0).center());
    EXPECT_EQ(editors(), 0);
    QTest::mouseClick(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Cell(0, 0).center());
    EXPECT_EQ(editors(), 1);
    EXPECT_EQ(table.view->findChild<QLineEdit*>()->text(), "r0c0");

    // Flags never set are not stored with the item: such a cell opens on a double click.
    Table plain(2, 2);
    QTest::mouseClick(plain.Viewport(), Qt::LeftButton, Qt::NoModifier, plain.Cell(0, 0).center());
    EXPECT_EQ(plain.view->findChildren<QLineEdit*>().size(), 0);
    // The double click goes through Qt's normal edit triggers, which work from the default flags.
    QTest::mouseDClick(plain.Viewport(), Qt::LeftButton, Qt::NoModifier, plain.Cell(0, 0).center());
    EXPECT_EQ(plain.view->findChildren<QLineEdit*>().size(), 1);

    // Without edit triggers nothing opens, as the pages set it.
    Table fixed(2, 2);
    fixed.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QTest::mouseClick(fixed.Viewport(), Qt::LeftButton, Qt::NoModifier, fixed.Cell(0, 0).center());
    EXPECT_EQ(fixed.view->findChildren<QLineEdit*>().size(), 0);
}

} // namespace

#include "TableViewEventsTest.moc"
