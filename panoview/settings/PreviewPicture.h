#pragma once

// The region panel's still preview: the decode SDK's picture (a bitmap file
// image) turned into what the display label shows.

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace WallSettings {

// The picture in a bitmap file image of size bytes. A plain 32-bit bitmap
// (the decode SDK's form) is read in place, without copying its pixels: the
// image is valid while data is and shows the rows as stored (bottom-up rows
// upside down, see *bottomUp). Any other picture format is decoded by Qt.
// A null image when the data holds no picture.
QImage PictureFromBitmap(const char* data, int size, bool* bottomUp);

// The picture scaled to the display's size, ignoring its aspect, smoothly;
// upright when it was stored bottom-up.
QPixmap ScaledForDisplay(const QImage& picture, bool bottomUp, const QSize& size);

} // namespace WallSettings
