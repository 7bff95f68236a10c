#pragma once

// Kit-internal: where the table delegates put the up to five pictures of a
// cell. Both delegates read the roles their own way (pixmaps or SVG sizes)
// and share this arithmetic.
#include <QRect>
#include <QSize>
#include <Qt>

#include <array>

class QStyleOptionViewItem;

namespace NXGUI {
namespace PictureLayout {

constexpr int kCount = 5;

struct Pictures {
    std::array<bool, kCount> set{};     // the role holds a valid value
    std::array<bool, kCount> present{}; // takes room in the right and centred layouts
    std::array<QSize, kCount> size{};
};

// The option's rectangle, its right edge cut at the viewport's right edge when
// the option comes from an item view.
QRect CellRect(const QStyleOptionViewItem& option);

// Rectangles of pictures 1..5 (index 0..4); an empty QRect for a picture not placed.
std::array<QRect, kCount> Place(const Pictures& pictures, const QRect& cell, Qt::Alignment alignment, int space,
                                int margin);

// The part of the cell that right-aligned pictures occupy; empty for other alignments.
QRect Strip(const Pictures& pictures, const QRect& cell, Qt::Alignment alignment, int space);

} // namespace PictureLayout
} // namespace NXGUI
