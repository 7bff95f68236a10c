// What the table paints, read off grabs: hover, pressed and disabled forms,
// the cursor, SVG pictures, grid lines, row heights and tool tips.
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <formkit/views/NxTableViewItemDelegateSvg.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace {

using NXGUI::ItemPixmapValue;
using NXGUI::struTreeViewData;
using ViewTest::kDisabled;
using ViewTest::kHover;
using ViewTest::kNormal;
using ViewTest::kPressed;
using ViewTest::Table;

// Cell (0, 1) holds picture 1 (all four forms), picture 2 (normal and hover
// only) and picture 3 (normal only), left-aligned.
struct FormsTable : Table {
    // The pictures filled in here are pixmaps, so they go in for the normal delegate alone. With
    // the SVG kind the cell starts without pictures, and the test stores file paths through Set
    // itself.
    FormsTable(NXGUI::NxTableView::ItemDelegateEnum kind = NXGUI::NxTableView::NormalDelegateKind) : Table(3, 3, kind)
    {
        if (kind == NXGUI::NxTableView::NormalDelegateKind) {
            Set(1, ViewTest::Picture(kNormal, kHover, kPressed, kDisabled));
            Set(2, ViewTest::Picture(kNormal, kHover));
            Set(3, ViewTest::Picture(kNormal));
        }
    }
    void Set(int n, const ItemPixmapValue& value)
    {
        model.item(0, 1)->setData(QVariant::fromValue(value), struTreeViewData::PixmapRole(n));
    }
    // Centre of picture n: a 15-pixel margin, half of the 16-pixel width, and a step of 20 (16
    // plus a gap of 4). Picture 1 is sampled at left + 23 and picture 3 at left + 63, still inside
    // the 100-pixel column.
    QPoint Picture(int n) const { return QPoint(Cell(0, 1).left() + 15 + 8 + (n - 1) * 20, Cell(0, 1).center().y()); }
    QColor Colour(int n) const { return PixelAt(Picture(n)); }
    void HoverPicture(int n) const { ViewTest::HoverTo(Viewport(), Picture(n)); }
    // A point 30 pixels below the last row, where the viewport has no cell, so no picture or row
    // is hovered.
    void HoverAway() const { ViewTest::HoverTo(Viewport(), QPoint(Cell(2, 0).center().x(), Cell(2, 0).bottom() + 30)); }
};

TEST(PictureForms, HoverAndPressedFollowTheMouse)
{
    FormsTable table;
    // The real cursor may rest anywhere when the table appears, so it is moved off the rows before
    // the normal form is expected.
    table.HoverAway();
    EXPECT_EQ(table.Colour(1), kNormal);
    table.HoverPicture(1);
    EXPECT_EQ(table.Colour(1), kHover);
    EXPECT_EQ(table.Colour(2), kNormal) << "only the picture under the mouse changes";
    EXPECT_EQ(table.view->cursor().shape(), Qt::PointingHandCursor);

    QTest::mousePress(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(table.Colour(1), kPressed);
    // The release leaves the pointer on the picture, so the form falls back to hover and not to
    // normal.
    QTest::mouseRelease(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(table.Colour(1), kHover);

    // A picture without a pressed form keeps its hover form while pressed.
    table.HoverPicture(2);
    QTest::mousePress(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(2));
    EXPECT_EQ(table.Colour(2), kHover);
    QTest::mouseRelease(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(2));

    // A picture without a hover form never changes.
    table.HoverPicture(3);
    EXPECT_EQ(table.Colour(3), kNormal);
}

TEST(PictureForms, ReleaseOverEmptySpaceEndsThePress)
{
    FormsTable table;
    table.HoverPicture(1);
    QTest::mousePress(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(table.Colour(1), kPressed);
    table.HoverAway();
    // The release arrives where there is no cell and no picture. The press has to end all the
    // same, or picture 1 would still be drawn pressed when the pointer returns.
    QTest::mouseRelease(table.Viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(table.Cell(2, 0).center().x(), table.Cell(2, 0).bottom() + 30));
    // Back over the picture with no button held: the hover form, not the pressed one.
    table.HoverPicture(1);
    EXPECT_EQ(table.Colour(1), kHover);
}

TEST(PictureForms, EnabledRolesAndTheDisabledView)
{
    FormsTable table;
    // Picture 2 marked inactive: no hand, and its disabled form (absent: nothing drawn).
    table.model.item(0, 1)->setData(false, struTreeViewData::PixmapEnabledRole2);
    // The role is set before the pointer moves, because the cursor shape is worked out when a
    // mouse event arrives and not when the data changes.
    table.HoverPicture(2);
    EXPECT_EQ(table.view->cursor().shape(), Qt::ArrowCursor);
    EXPECT_NE(table.Colour(2), kNormal);
    EXPECT_NE(table.Colour(2), kHover);
    // Picture 1 has no enabled role at all, and an unset role counts as enabled, so the hand comes
    // back.
    table.HoverPicture(1);
    EXPECT_EQ(table.view->cursor().shape(), Qt::PointingHandCursor);

    // The whole cell asks for the hand.
    table.model.item(0, 1)->setData(true, struTreeViewData::HandCursorRole);
    // The three pictures end at left + 71, and this point is at left + 96 in a 100-pixel cell, so
    // the hand here is owed to the cell's role and not to a picture.
    ViewTest::HoverTo(table.Viewport(), QPoint(table.Cell(0, 1).right() - 3, table.Cell(0, 1).center().y()));
    EXPECT_EQ(table.view->cursor().shape(), Qt::PointingHandCursor);
    ViewTest::HoverTo(table.Viewport(), table.Cell(0, 0).center());
    EXPECT_EQ(table.view->cursor().shape(), Qt::ArrowCursor);

    // An invalid variant clears the role, so picture 2 counts as enabled again and what follows
    // comes from the disabled view alone.
    table.model.item(0, 1)->setData(QVariant(), struTreeViewData::PixmapEnabledRole2);
    table.view->setEnabled(false);
    EXPECT_EQ(table.Colour(1), kDisabled);
    EXPECT_NE(table.Colour(2), kNormal) << "a hover form without a disabled form draws nothing";
    EXPECT_EQ(table.Colour(3), kNormal) << "without a hover form the normal form stays";
}

QString WriteSvg(const QTemporaryDir& dir, const QString& name, const QColor& colour)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A non-fatal check, since gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Drawn at 8x8 on its own; the delegate scales it to the picture's size.
    file.write(QString("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                       "<rect width='8' height='8' fill='%1'/></svg>")
                   .arg(colour.name())
                   .toUtf8());
    // The QFile is closed and flushed as it goes out of scope here, so the caller gets the path of
    // a complete file.
    return path;
}

TEST(SvgPictures, DrawnScaledInTheirFormsAndMissingFilesDrawNothing)
{
    // Declared before the table and so destroyed after it: the directory deletes its files when it
    // goes, and the table may still paint from them until then.
    QTemporaryDir dir;
    FormsTable table(NXGUI::NxTableView::SvgDelegateKind);
    ItemPixmapValue first;
    first.insert(ItemPixmapValue::PixmapNormal, WriteSvg(dir, "n.svg", kNormal));
    first.insert(ItemPixmapValue::PixmapHover, WriteSvg(dir, "h.svg", kHover));
    first.insert(ItemPixmapValue::PixmapPressed, WriteSvg(dir, "p.svg", kPressed));
    first.insert(ItemPixmapValue::PixmapDisabled, WriteSvg(dir, "d.svg", kDisabled));
    first.insert(ItemPixmapValue::PixmapSize, QSize(16, 16));
    table.Set(1, first);
    ItemPixmapValue missing;
    // This path is never written, so loading it has to fail without leaving a mark in the cell.
    missing.insert(ItemPixmapValue::PixmapNormal, dir.filePath("none.svg"));
    missing.insert(ItemPixmapValue::PixmapSize, QSize(16, 16));
    table.Set(2, missing);
    ItemPixmapValue garbage;
    QFile bad(dir.filePath("bad.svg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<svg not really");
    // Closed by hand because the object lives until the end of the test, and its buffered text
    // must be on disk before the table paints.
    bad.close();
    garbage.insert(ItemPixmapValue::PixmapNormal, bad.fileName());
    garbage.insert(ItemPixmapValue::PixmapSize, QSize(16, 16));
    table.Set(3, garbage);

    table.HoverAway();
    // Sampled near the cell's top right corner, clear of the pictures, and with the pointer away
    // from the rows. The failed pictures are compared with it in that same hover state.
    const QColor background = table.PixelAt(QPoint(table.Cell(0, 1).right() - 2, table.Cell(0, 1).top() + 2));
    EXPECT_EQ(table.Colour(1), kNormal);
    // Scaled to 16x16: the picture's far corner is painted too.
    const QRect r(table.Cell(0, 1).left() + 15, table.Cell(0, 1).top() + (table.Cell(0, 1).height() - 16) / 2, 16, 16);
    // QRect's bottomRight is the last pixel inside, so this is offset 14 of 0 to 15. An unscaled
    // 8x8 drawing in the top left corner would end at offset 7, and a centred one would miss the
    // top left sample below.
    EXPECT_EQ(table.PixelAt(r.bottomRight() - QPoint(1, 1)), kNormal);
    EXPECT_EQ(table.PixelAt(r.topLeft() + QPoint(1, 1)), kNormal);
    EXPECT_EQ(table.Colour(2), background);
    EXPECT_EQ(table.Colour(3), background);

    table.HoverPicture(1);
    EXPECT_EQ(table.Colour(1), kHover);
    QTest::mousePress(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));
    EXPECT_EQ(table.Colour(1), kPressed);
    QTest::mouseRelease(table.Viewport(), Qt::LeftButton, Qt::NoModifier, table.Picture(1));

    // The enabled roles do not change SVG forms; the disabled view does.
    table.model.item(0, 1)->setData(false, struTreeViewData::PixmapEnabledRole1);
    EXPECT_EQ(table.Colour(1), kHover);
    EXPECT_EQ(table.view->cursor().shape(), Qt::PointingHandCursor) << "cursor as before the role changed";
    // The pointer is already on this point, so HoverTo parks it elsewhere and brings it back.
    // Without that no mouse event would arrive and the hand would stay.
    table.HoverPicture(1);
    EXPECT_EQ(table.view->cursor().shape(), Qt::ArrowCursor);
    table.view->setEnabled(false);
    EXPECT_EQ(table.Colour(1), kDisabled);
}

TEST(SvgPictures, SvgTableViewUsesTheSvgDelegate)
{
    NXGUI::NxTableViewSvg view;
    // qobject_cast gives null when the object is not of the class asked for, so these checks tell
    // which delegate the view built for itself.
    EXPECT_NE(qobject_cast<NXGUI::NxTableViewItemDelegateSvg*>(view.itemDelegate()), nullptr);
    NXGUI::NxTableView plain;
    EXPECT_EQ(qobject_cast<NXGUI::NxTableViewItemDelegateSvg*>(plain.itemDelegate()), nullptr);
    EXPECT_NE(qobject_cast<NXGUI::NxTableViewItemDelegate*>(plain.itemDelegate()), nullptr);
    // A number cast to the enum must not end up selecting the SVG delegate.
    NXGUI::NxTableView other(NXGUI::NxTableView::ItemDelegateEnum(7), nullptr);
    EXPECT_EQ(qobject_cast<NXGUI::NxTableViewItemDelegateSvg*>(other.itemDelegate()), nullptr);
    // These are tree view properties: the table is a tree underneath, and without indentation,
    // branch marks and expanding it looks and behaves flat.
    EXPECT_EQ(plain.indentation(), 0);
    EXPECT_FALSE(plain.rootIsDecorated());
    EXPECT_FALSE(plain.expandsOnDoubleClick());
}

// Dark pixels of the text in the picture strip (pictures are red, not dark).
int TextPixelsInStrip(Table& table, Qt::Alignment alignment)
{
    QStandardItem* cell = table.model.item(0, 1);
    // Stored as a plain int, so the delegate sees the exact flag value and can tell AlignRight
    // alone from AlignRight with AlignVCenter.
    cell->setData(int(alignment), struTreeViewData::PixmapAlignmentRole);
    const QRect c = table.Cell(0, 1);
    // One grab serves the whole strip; PixelAt would repaint the viewport for each pixel read.
    const QImage shot = table.Viewport()->grab().toImage();
    int dark = 0;
    // The strip is the last 41 pixel columns of the cell, room for two pictures. The limit of 100
    // separates text from pictures: kNormal is (220, 30, 30), whose lightness is (220 + 30) / 2 =
    // 125, so it isn't counted.
    for (int x = c.right() - 40; x <= c.right(); ++x)
        for (int y = c.top(); y <= c.bottom(); ++y)
            dark += shot.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    return dark;
}

TEST(RightAlignedText, ExactlyRightStopsTheTextBeforeThePictures)
{
    Table table(1, 2);
    QStandardItem* cell = table.model.item(0, 1);
    cell->setText(QString(40, QChar(0x2588))); // full blocks: solid text colour
    cell->setData(QVariant::fromValue(ViewTest::Picture(kNormal)), struTreeViewData::PixmapRole1);
    cell->setData(QVariant::fromValue(ViewTest::Picture(kNormal)), struTreeViewData::PixmapRole2);
    // The same text and pictures are measured twice. Right combined with vertical centring lets
    // the text run on into the strip, while the bare right flag cuts it off before the pictures.
    EXPECT_GT(TextPixelsInStrip(table, Qt::AlignRight | Qt::AlignVCenter), 20);
    EXPECT_EQ(TextPixelsInStrip(table, Qt::AlignRight), 0);
    // The cell still has the bare right alignment from the last call. The pictures, 16 pixels
    // wide, begin at right - 40 and right - 21, and the added 8 samples their middles.
    const QRect c = table.Cell(0, 1);
    EXPECT_EQ(table.PixelAt(QPoint(c.right() - 40 + 8, c.center().y())), kNormal);
    EXPECT_EQ(table.PixelAt(QPoint(c.right() - 21 + 8, c.center().y())), kNormal);
}

TEST(GridLines, DrawnPerRowAndColumn)
{
    Table table(3, 3);
    table.view->setSelectionMode(QAbstractItemView::NoSelection);
    QStyleOptionViewItem option;
    option.initFrom(table.view.get());
    // The style hint is an int holding an RGB value. fromRgb ignores its alpha and gives an opaque
    // colour, which can be compared directly with a grabbed pixel.
    const QColor grid = QColor::fromRgb(
        QRgb(table.view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, table.view.get())));
    const QRect c = table.Cell(1, 1);
    // The vertical line takes the last pixel of its column: with 100-pixel columns, column 2
    // starts at 200 and the line is at 199. The horizontal line likewise takes the bottom pixel of
    // its row.
    const QPoint vertical(table.view->columnViewportPosition(2) - 1, c.center().y());
    const QPoint horizontal(c.center().x(), c.bottom());
    EXPECT_EQ(table.PixelAt(vertical), grid);
    EXPECT_EQ(table.PixelAt(horizontal), grid);
    // None below the last row.
    EXPECT_NE(table.PixelAt(QPoint(vertical.x(), table.Cell(2, 1).bottom() + 10)), grid);

    table.view->SetHorizontalGridVisible(false);
    table.view->viewport()->update();
    // The two switches are independent: hiding the horizontal lines must leave the vertical ones
    // in place.
    EXPECT_NE(table.PixelAt(horizontal), grid);
    EXPECT_EQ(table.PixelAt(vertical), grid);
    table.view->SetVerizontalGridVisible(false);
    table.view->viewport()->update();
    EXPECT_NE(table.PixelAt(vertical), grid);
}

// Scaled, the lines are drawn as cosmetic lines still: two device pixels
// thick at two device pixels per pixel, centred on the pixel's edge.
TEST(GridLines, AtTwoDevicePixelsPerPixelTheyAreCosmeticLines)
{
    Table table(3, 3);
    table.view->setSelectionMode(QAbstractItemView::NoSelection);
    QStyleOptionViewItem option;
    option.initFrom(table.view.get());
    const QRgb grid = QColor::fromRgb(QRgb(table.view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option,
                                                                          table.view.get())))
                          .rgb();
    QWidget* viewport = table.Viewport();
    QImage image(viewport->size() * 2, QImage::Format_ARGB32_Premultiplied);
    // With this ratio the view paints in its usual coordinates while the image holds two device
    // pixels for each of them, so positions are doubled when pixels are read.
    image.setDevicePixelRatio(2);
    // A new QImage has undefined content, so it is filled before anything is compared.
    image.fill(Qt::white);
    viewport->render(&image);
    const QRect c = table.Cell(1, 1);
    const int x = table.view->columnViewportPosition(2) - 1;
    // Device pixels from 2 before to 3 after the line's own pixel.
    QString across, down;
    // The line's own pixel covers d = 0 and d = 1. The expected marks are at d = -1 and d = 0: for
    // x = 199 those are device pixels 397 and 398, on either side of the pixel's leading edge at
    // 398. The match is exact, so a blended pixel counts as a dot.
    for (int d = -2; d <= 3; ++d) {
        down += image.pixel(2 * c.center().x(), 2 * c.bottom() + d) == grid ? '#' : '.';
        across += image.pixel(2 * x + d, 2 * c.center().y()) == grid ? '#' : '.';
    }
    EXPECT_EQ(down, ".##...");
    EXPECT_EQ(across, ".##...");
}

TEST(RowHeight, RoleAboveZeroGivesTheHeightOfEveryRow)
{
    Table table(3, 2);
    const int normal = table.Cell(1, 0).height();
    // Asks the delegate directly, so rows can be told apart even though the view gives them a
    // common height.
    auto hint = [&](int row) {
        return table.view->itemDelegate()->sizeHint(QStyleOptionViewItem(), table.Index(row, 1)).height();
    };
    // Neither a negative number nor text that isn't a number is a height above zero, so both rows
    // keep the hint of row 0, which has no role yet.
    table.model.item(1, 1)->setData(-3, struTreeViewData::RowHeightRole);
    table.model.item(2, 1)->setData(QString("tall"), struTreeViewData::RowHeightRole);
    EXPECT_EQ(hint(1), hint(0));
    EXPECT_EQ(hint(2), hint(0));
    table.model.item(0, 1)->setData(40, struTreeViewData::RowHeightRole);
    EXPECT_EQ(hint(0), 40);
    // The table's rows share the first row's height.
    EXPECT_EQ(table.Cell(0, 0).height(), 40);
    EXPECT_EQ(table.Cell(2, 0).height(), 40);
    // Zero switches the fixed height off again, and the view has to go back to the height measured
    // before any role was set.
    table.model.item(0, 1)->setData(0, struTreeViewData::RowHeightRole);
    EXPECT_EQ(table.Cell(2, 0).height(), normal);
}

// Qt sends the viewport a tool-tip event after the mouse rests; sent here at once.
QString ToolTipAt(Table& table, const QPoint& point)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, table.Viewport()->mapToGlobal(point));
    // sendEvent returns after the event is handled, so the tip can be read on the next line
    // without waiting.
    QApplication::sendEvent(table.Viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(ToolTips, PictureTipsThenTheWrappedCellTip)
{
    Table table(2, 2);
    table.view->setColumnWidth(1, 300);
    QStandardItem* cell = table.model.item(0, 1);
    // In a 40-pixel row a 16-pixel picture starts 12 pixels down, so a point at top + 2 is above
    // it.
    cell->setData(40, struTreeViewData::RowHeightRole);
    cell->setData(QVariant::fromValue(ViewTest::Picture(kNormal)), struTreeViewData::PixmapRole1);
    cell->setData(QVariant::fromValue(ViewTest::Picture(kNormal)), struTreeViewData::PixmapRole2);
    cell->setData("Modify", struTreeViewData::PixmapToolTipRole1);
    // This makes 399 characters, far more than fit in 300 pixels, so the cell cannot show its
    // whole text.
    const QString longText = QString("word ").repeated(80).trimmed();
    cell->setText(longText);
    const QRect c = table.Cell(0, 1);
    ASSERT_EQ(c.height(), 40);

    // Above the picture but within its horizontal span.
    EXPECT_EQ(ToolTipAt(table, QPoint(c.left() + 15 + 8, c.top() + 2)), "Modify");
    // Picture 2 has no tip; nor has the text: the display text, wrapped.
    const QString wrapped = ToolTipAt(table, QPoint(c.left() + 15 + 8 + 20, c.center().y()));
    EXPECT_TRUE(wrapped.contains('\n'));
    // Turning the line breaks back into spaces must restore the text exactly, so wrapping may
    // break between words but not lose or split one.
    EXPECT_EQ(QString(wrapped).replace('\n', ' ').simplified(), longText);
    // The item's own tip takes the place of the display text. It is asked for near the right edge,
    // away from both pictures.
    cell->setToolTip("own tip");
    EXPECT_EQ(ToolTipAt(table, QPoint(c.right() - 5, c.center().y())), "own tip");
    QToolTip::hideText();
}

} // namespace
