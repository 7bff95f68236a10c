// Where the delegates put a cell's pictures: left, right and centred layouts,
// missing pictures, spacing and margin, the strip beside right-aligned text,
// SVG sizes, and a cell that runs past the viewport.
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <formkit/views/NxTableViewItemDelegateSvg.h>

#include <QHeaderView>
#include <QStandardItemModel>

#include <array>
#include <climits>

namespace {

using NXGUI::ItemPixmapValue;
using NXGUI::struTreeViewData;
using ViewTest::Solid;

// The using lines put the base's geometry and hit-test methods in a public section, so a test can
// ask for a rectangle directly, with nothing but an option and an index.
class PixmapProbe : public NXGUI::NxTableViewItemDelegate {
public:
    using NxTableViewItemDelegate::CheckMouse;
    using NxTableViewItemDelegate::GetAllItemPixmapRect;
    using NxTableViewItemDelegate::GetItemPixmapRect;
};

class SvgProbe : public NXGUI::NxTableViewItemDelegateSvg {
public:
    using NxTableViewItemDelegateSvg::GetAllItemPixmapRect;
    using NxTableViewItemDelegateSvg::GetItemPixmapRect;
};

// An absent role differs from a role that holds a null picture: in the left layout the absent
// picture gives an empty rectangle, while the null one still gets a position.
constexpr int kNotSet = -1;
constexpr int kText = -2;      // the role holds a text instead of a picture
// A small negative number could be a real coordinate, so the marker for an empty rectangle is a
// value no layout here comes near.
constexpr int kNone = INT_MIN; // the picture takes no place: an empty QRect

struct Case {
    const char* name;
    QRect cell;
    QVariant alignment;        // role 426; invalid: not set
    std::array<int, 5> widths; // square pictures; kNotSet: role absent; 0: role set, null pixmap
    // 0 counts as a setting of its own, because the setters are called for values from 0 up.
    int space;                 // -1: the default
    int margin;
    // In a centred cell 100 wide, one picture of 16 starts at 27. A second one adds 16 + 4 = 20 to
    // the row, which moves the start left by half of that to 17; the second picture then follows
    // at 32 + 4 = 36.
    std::array<int, 5> lefts; // expected left edges, kNone for an empty rectangle
};

// GoogleTest finds PrintTo by the argument's namespace, so it has to stay beside Case. Without it
// a failure would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// QRect::right() is left + width - 1, so it is 299 here and not 300; the right-aligned cases count
// back from 299.
const QRect kCell(100, 10, 200, 30); // x 100..299

// With the default margin 15 and spacing 4, the left layout starts at 100 + 15 = 115, and each
// later picture starts at the previous right() + 4: 130 + 4 = 134, 149 + 4 = 153. If picture 1 is
// absent, the next present one starts at 100 + 4 = 104; if it is null, its right() is 114 and
// picture 2 lands at 118. Right-aligned, picture 1 takes width plus spacing and the fifth width
// plus margin: with spacing 10 and margin 5 that is 26 + 21 = 47, so they start at 252 and 267 +
// 10 = 277.
const Case kCases[] = {
    {"LeftDefaultsThree", kCell, {}, {16, 16, 16, kNotSet, kNotSet}, -1, -1, {115, 134, 153, kNone, kNone}},
    {"LeftOnlySecond", kCell, {}, {kNotSet, 16, kNotSet, kNotSet, kNotSet}, -1, -1, {kNone, 104, kNone, kNone, kNone}},
    {"LeftThirdAloneStartsAfterASpacing",
     kCell,
     int(Qt::AlignLeft),
     {kNotSet, kNotSet, 16, kNotSet, kNotSet},
     -1,
     -1,
     {kNone, kNone, 104, kNone, kNone}},
    {"LeftNullFirstStillTakesItsPlace",
     kCell,
     {},
     {0, 16, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {115, 118, kNone, kNone, kNone}},
    {"LeftPictureOfAnotherTypeTakesNoWidth",
     kCell,
     {},
     {kText, 16, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {115, 118, kNone, kNone, kNone}},
    {"RightPictureOfAnotherTypeIsAbsent",
     kCell,
     int(Qt::AlignRight),
     {16, kText, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {279, kNone, kNone, kNone, kNone}},
    {"LeftWithVerticalBits",
     kCell,
     int(Qt::AlignLeft | Qt::AlignBottom),
     {24, kNotSet, kNotSet, kNotSet, 16},
     -1,
     -1,
     {115, kNone, kNone, kNone, 142}},
    {"RightFirstAndSecond",
     kCell,
     int(Qt::AlignRight),
     {16, 16, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {259, 278, kNone, kNone, kNone}},
    {"RightOnlyFifthUsesTheMargin",
     kCell,
     int(Qt::AlignRight),
     {kNotSet, kNotSet, kNotSet, kNotSet, 16},
     -1,
     -1,
     {kNone, kNone, kNone, kNone, 268}},
    {"RightNullPictureIsAbsent",
     kCell,
     int(Qt::AlignRight | Qt::AlignVCenter),
     {0, 16, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {kNone, 279, kNone, kNone, kNone}},
    {"CentredOne",
     QRect(0, 0, 100, 30),
     int(Qt::AlignHCenter),
     {16, kNotSet, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {27, kNone, kNone, kNone, kNone}},
    {"CentredTwo",
     QRect(0, 0, 100, 30),
     int(Qt::AlignHCenter),
     {16, kNotSet, 16, kNotSet, kNotSet},
     -1,
     -1,
     {17, kNone, 36, kNone, kNone}},
    {"ZeroAlignmentCentres",
     QRect(0, 0, 100, 30),
     0,
     {16, kNotSet, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {27, kNone, kNone, kNone, kNone}},
    {"AlignmentOfAnotherTypeCentres",
     QRect(0, 0, 100, 30),
     QString("left"),
     {16, kNotSet, kNotSet, kNotSet, kNotSet},
     -1,
     -1,
     {27, kNone, kNone, kNone, kNone}},
    {"LeftCustomSpacingAndMargin", kCell, {}, {16, 16, 16, kNotSet, kNotSet}, 10, 5, {105, 130, 155, kNone, kNone}},
    {"RightCustomSpacingAndMargin",
     kCell,
     int(Qt::AlignRight),
     {16, kNotSet, kNotSet, kNotSet, 16},
     10,
     5,
     {252, kNone, kNone, kNone, 277}},
};

// Builds a one-cell model from the case and returns the index of that cell, which stays usable
// until the model is filled again.
QModelIndex FillCell(QStandardItemModel& model, const Case& c)
{
    // Deletes the items of an earlier fill, so roles left from another case cannot leak into this
    // one.
    model.clear();
    auto* item = new QStandardItem("cell");
    // The model owns the item from here on; the pointer is good for the setData calls below.
    model.appendRow(item);
    // An alignment of 0 is a valid QVariant and is stored. Only an invalid one leaves the role
    // out, and the two differ: 0 centres, an absent role aligns left.
    if (c.alignment.isValid())
        item->setData(c.alignment, struTreeViewData::PixmapAlignmentRole);
    for (int n = 1; n <= 5; ++n) {
        const int w = c.widths[n - 1];
        if (w == kNotSet)
            continue;
        // The role is present but holds no ItemPixmapValue. The left layout then keeps a
        // zero-width place for it, while the right layout treats it as absent.
        if (w == kText) {
            item->setData(QString("picture.png"), struTreeViewData::PixmapRole(n));
            continue;
        }
        ItemPixmapValue value;
        // A width of 0 still inserts an entry, so the map is not empty and only the pixmap in it
        // is null.
        value.insert(ItemPixmapValue::PixmapNormal, w > 0 ? Solid(Qt::red, QSize(w, w)) : QPixmap());
        item->setData(QVariant::fromValue(value), struTreeViewData::PixmapRole(n));
    }
    return model.index(0, 0);
}

class PixmapPlacement : public ::testing::TestWithParam<Case> {};

// Compares all five rectangles of each case, including those of absent pictures, and then checks
// that the hit test answers with the same geometry.
TEST_P(PixmapPlacement, Rectangles)
{
    const Case& c = GetParam();
    QStandardItemModel model;
    const QModelIndex index = FillCell(model, c);
    PixmapProbe probe;
    if (c.space >= 0)
        probe.SetPixmapSpace(c.space);
    if (c.margin >= 0)
        probe.SetPixmapMargin(c.margin);
    QStyleOptionViewItem option;
    option.rect = c.cell;
    // Text such as "left" converts to 0, the same as an explicit 0, and both expect the centred
    // layout. Only an unset role falls back to AlignLeft.
    const Qt::Alignment alignment =
        c.alignment.isValid() ? Qt::Alignment(int(c.alignment.toUInt())) : Qt::Alignment(Qt::AlignLeft);
    for (int n = 1; n <= 5; ++n) {
        const QRect r = probe.GetItemPixmapRect(struTreeViewData::PixmapRole(n), option, index, alignment);
        // The negative markers become 0, so a null or wrongly typed picture in the left layout is
        // expected as QRect(115, 25, 0, 0), which is not equal to QRect().
        const int w = qMax(c.widths[n - 1], 0);
        // Pictures are centred vertically whatever the alignment's vertical bits say: 16 high in
        // kCell gives 10 + (30 - 16) / 2 = 17, and AlignBottom changes nothing.
        const QRect expected =
            c.lefts[n - 1] == kNone ? QRect() : QRect(c.lefts[n - 1], c.cell.top() + (c.cell.height() - w) / 2, w, w);
        EXPECT_EQ(r, expected) << "picture " << n;
        // The hit test agrees at both corners of a picture.
        if (w > 0 && c.lefts[n - 1] != kNone) {
            // CheckMouse gets no alignment argument, so it can only agree with the rectangle above
            // if it takes the alignment from the index's own data.
            EXPECT_EQ(probe.CheckMouse(r.topLeft(), option, index), struTreeViewData::PixmapRole(n));
            // bottomRight() is the last pixel inside the rectangle, so a hit test that left out
            // the far edge would fail here.
            EXPECT_EQ(probe.CheckMouse(r.bottomRight(), option, index), struTreeViewData::PixmapRole(n));
        }
    }
    EXPECT_EQ(probe.GetItemPixmapRect(struTreeViewData::NoPixmapRole, option, index, alignment), QRect());
    // No case places a picture over the cell's top left corner, so this point must miss in every
    // layout.
    EXPECT_EQ(probe.CheckMouse(QPoint(c.cell.left(), c.cell.top()), option, index), struTreeViewData::NoPixmapRole);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PixmapPlacement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The strip runs from the first picture to the cell's last pixel. Two pictures take 2 * (16 + 4) =
// 40, so it starts at 299 - 40 = 259, and counting both ends it is 41 wide.
TEST(PictureStrip, RightAlignedPicturesOccupyTheCellsEnd)
{
    QStandardItemModel model;
    PixmapProbe probe;
    QStyleOptionViewItem option;
    option.rect = kCell;
    // Only the alignment and the widths matter here; the name and the expected edges are not read.
    const Case two{"", kCell, int(Qt::AlignRight), {16, 16, kNotSet, kNotSet, kNotSet}, -1, -1, {}};
    const QModelIndex index = FillCell(model, two);
    EXPECT_EQ(probe.GetAllItemPixmapRect(option, index, Qt::AlignRight), QRect(QPoint(259, 10), QPoint(299, 39)));
    EXPECT_EQ(probe.GetAllItemPixmapRect(option, index, Qt::AlignRight).width(), 41);
    // The left bit wins, and centred pictures have no strip.
    EXPECT_EQ(probe.GetAllItemPixmapRect(option, index, Qt::AlignLeft | Qt::AlignRight), QRect());
    EXPECT_EQ(probe.GetAllItemPixmapRect(option, index, Qt::AlignHCenter), QRect());
    // Never more than the cell minus one spacing.
    option.rect = QRect(0, 0, 30, 30);
    // The pictures would need 40 pixels but the cell has 30, so the strip starts one spacing of 4
    // inside the cell.
    EXPECT_EQ(probe.GetAllItemPixmapRect(option, index, Qt::AlignRight).left(), 4);
}

struct SvgCase {
    const char* name;
    QRect cell;
    QVariant alignment;
    // QSize() is (-1, -1), so "absent" needs a different invalid size to be told apart from "set
    // without a size".
    std::array<QSize, 5> sizes; // QSize(-2, -2): role absent; QSize(): set without a size
    std::array<QRect, 5> rects;
};

void PrintTo(const SvgCase& c, std::ostream* os)
{
    *os << c.name;
}

const QSize kAbsent(-2, -2);

// These cases use the same margin 15 and spacing 4. Right-aligned, 20 + 4 and 20 + 15 make 59, so
// the first starts at 240 and the fifth at 259 + 4 = 263, which is 299 - 36. A picture without a
// size keeps -1 by -1 in the left layout: its top is (40 + 1) / 2 = 20 and its right() is 113, so
// the next one starts at 117.
const SvgCase kSvgCases[] = {
    {"ScaledToTheGivenSize",
     QRect(100, 0, 200, 40),
     {},
     {QSize(24, 24), kAbsent, kAbsent, kAbsent, kAbsent},
     {QRect(115, 8, 24, 24), QRect(), QRect(), QRect(), QRect()}},
    {"RightFirstAndFifth",
     QRect(100, 0, 200, 40),
     int(Qt::AlignRight),
     {QSize(20, 20), kAbsent, kAbsent, kAbsent, QSize(20, 20)},
     {QRect(299 - 59, 10, 20, 20), QRect(), QRect(), QRect(), QRect(299 - 36, 10, 20, 20)}},
    {"LeftWithoutSizeIsNeverHit",
     QRect(100, 0, 200, 40),
     {},
     {QSize(), QSize(16, 16), kAbsent, kAbsent, kAbsent},
     {QRect(115, 20, -1, -1), QRect(117, 12, 16, 16), QRect(), QRect(), QRect()}},
    {"RightWithoutSizeIsAbsent",
     QRect(100, 0, 200, 40),
     int(Qt::AlignRight),
     {QSize(), QSize(16, 16), kAbsent, kAbsent, kAbsent},
     {QRect(), QRect(279, 12, 16, 16), QRect(), QRect(), QRect()}},
};

class SvgPlacement : public ::testing::TestWithParam<SvgCase> {};

TEST_P(SvgPlacement, Rectangles)
{
    const SvgCase& c = GetParam();
    QStandardItemModel model;
    auto* item = new QStandardItem("cell");
    model.appendRow(item);
    if (c.alignment.isValid())
        item->setData(c.alignment, struTreeViewData::PixmapAlignmentRole);
    for (int n = 1; n <= 5; ++n) {
        if (c.sizes[n - 1] == kAbsent)
            continue;
        ItemPixmapValue value;
        // The value is a path and not a pixmap; the expected rectangles follow from PixmapSize
        // alone.
        value.insert(ItemPixmapValue::PixmapNormal, QString("missing.svg"));
        // Leaving the key out, instead of storing an invalid size, is what makes the "without a
        // size" cases.
        if (c.sizes[n - 1].isValid())
            value.insert(ItemPixmapValue::PixmapSize, c.sizes[n - 1]);
        item->setData(QVariant::fromValue(value), struTreeViewData::PixmapRole(n));
    }
    SvgProbe probe;
    QStyleOptionViewItem option;
    option.rect = c.cell;
    const Qt::Alignment alignment =
        c.alignment.isValid() ? Qt::Alignment(int(c.alignment.toUInt())) : Qt::Alignment(Qt::AlignLeft);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(probe.GetItemPixmapRect(struTreeViewData::PixmapRole(n), option, model.index(0, 0), alignment),
                  c.rects[n - 1])
            << "picture " << n;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SvgPlacement, ::testing::ValuesIn(kSvgCases),
                         [](const ::testing::TestParamInfo<SvgCase>& info) { return std::string(info.param.name); });

// Right alignment counts back from the visible edge when the cell runs past it; otherwise the
// pictures of a wide last column would be placed out of sight.
TEST(PictureLayoutInAView, RightAlignedPicturesEndAtTheViewportEdge)
{
    ViewTest::Table table(2, 2);
    table.view->setColumnWidth(1, 1000);
    auto* item = table.model.item(0, 1);
    item->setData(int(Qt::AlignRight), struTreeViewData::PixmapAlignmentRole);
    item->setData(QVariant::fromValue(ViewTest::Picture(ViewTest::kNormal)), struTreeViewData::PixmapRole1);
    PixmapProbe probe;
    QStyleOptionViewItem option;
    option.rect = table.Cell(0, 1);
    // The tests above leave the widget unset, so there the cell rectangle alone decides. Here the
    // delegate can reach the view and its viewport.
    option.widget = table.view.get();
    // If the cell fitted into the viewport, both edges would give the same kind of result and the
    // test would prove nothing.
    ASSERT_GT(option.rect.right(), table.Viewport()->rect().right());
    const QRect r = probe.GetItemPixmapRect(struTreeViewData::PixmapRole1, option, table.Index(0, 1), Qt::AlignRight);
    // 20 is a picture of 16 plus the spacing of 4, as in the right-aligned cases above, but taken
    // from the viewport's right edge.
    EXPECT_EQ(r.left(), table.Viewport()->rect().right() - 20);
    // Painted there, inside the visible part of the cell.
    EXPECT_EQ(table.PixelAt(r.center()), ViewTest::kNormal);
}

} // namespace
