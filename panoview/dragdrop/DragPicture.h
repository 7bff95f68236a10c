#pragma once

// The picture under the cursor while a source is dragged to the wall: its
// 16 x 16 icon and its name, in the skin's text colour.

#include <QFont>
#include <QPixmap>
#include <QString>

namespace Panoview {

QPixmap DragPicture(const QPixmap& icon, const QString& text, const QFont& font);

} // namespace Panoview
