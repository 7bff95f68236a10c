/*
 * Computes where up to five pictures sit in a cell, as plain arithmetic that keeps no state. A
 * caller fills a Pictures, cuts the cell with CellRect, then asks Place for the rectangles or
 * Strip for the room that text has to leave. The left layout goes by the set flags, the other
 * layouts and Strip by the present flags.
 */
#include "NxPictureLayout.h"

#include <QAbstractItemView>
#include <QStyleOptionViewItem>

namespace NXGUI {
namespace PictureLayout {

namespace {

QRect At(int left, const QRect& cell, const QSize& size)
{
    return QRect(left, cell.top() + (cell.height() - size.height()) / 2, size.width(), size.height());
}

// Pictures 5, 4 and 3 are separated by the margin, 2 and 1 by the spacing,
// when the right layout looks for its start.
int GapBefore(int i, int space, int margin)
{
    return i >= 2 ? margin : space;
}

// Left edges run on from the previous right edge plus the spacing.
void PlaceFrom(int x, const Pictures& pictures, const QRect& cell, int space, std::array<QRect, kCount>& out)
{
    for (int i = 0; i < kCount; ++i) {
        if (!pictures.present[i])
            continue;
        out[i] = At(x, cell, pictures.size[i]);
        // QRect::right() is left + width - 1, so pictures 16 wide with spacing 4 start 19 apart:
        // at 100, then at 119.
        x = out[i].right() + space;
    }
}

} // namespace

QRect CellRect(const QStyleOptionViewItem& option)
{
    QRect cell = option.rect;
    if (auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        cell.setRight(qMin(cell.right(), view->viewport()->rect().right()));
    return cell;
}

std::array<QRect, kCount> Place(const Pictures& pictures, const QRect& cell, Qt::Alignment alignment, int space,
                                int margin)
{
    std::array<QRect, kCount> out{};
    if (alignment & Qt::AlignLeft) {
        int x = cell.left();
        for (int i = 0; i < kCount; ++i) {
            if (!pictures.set[i])
                continue;
            // With margin 15 and spacing 4 in a cell starting at 0, a first picture 16 wide covers
            // 15 to 30 and the second starts at 34.
            out[i] = At(x + (i == 0 ? margin : space), cell, pictures.size[i]);
            x = out[i].right();
        }
        return out;
    }
    if (alignment & Qt::AlignRight) {
        int x = cell.right();
        for (int i = kCount - 1; i >= 0; --i) {
            if (pictures.present[i])
                x -= pictures.size[i].width() + GapBefore(i, space, margin);
        }
        // For a right edge of 199, spacing 4 and pictures 1 and 2 each 16 wide, x is 199 - 40 =
        // 159; they start at 159 and 178.
        PlaceFrom(x, pictures, cell, space, out);
        return out;
    }
    int count = 0, widths = 0;
    for (int i = 0; i < kCount; ++i) {
        if (pictures.present[i]) {
            ++count;
            widths += pictures.size[i].width();
        }
    }
    const int total = (count - 1) * space + widths + 2 * margin;
    PlaceFrom(cell.left() + (cell.width() - total) / 2, pictures, cell, space, out);
    return out;
}

QRect Strip(const Pictures& pictures, const QRect& cell, Qt::Alignment alignment, int space)
{
    if ((alignment & Qt::AlignLeft) || !(alignment & Qt::AlignRight))
        return QRect();
    int x = cell.right();
    for (int i = 0; i < kCount; ++i) {
        if (pictures.present[i])
            x -= pictures.size[i].width() + space;
    }
    // Pictures wider than the cell would otherwise push the strip's start past the cell's left
    // edge.
    x = qMax(x, cell.left() + space);
    return QRect(QPoint(x, cell.top()), QPoint(cell.right(), cell.top() + cell.height() - 1));
}

} // namespace PictureLayout
} // namespace NXGUI
