#pragma once

// The region panel's still preview: the decode SDK's picture (a bitmap file
// image) turned into what the display label shows.
//
// A decoder's answer is outside input: the picture's size is read before
// anything is decoded, and a picture beyond what the panel can show (an
// 8K UHD frame: 8192 pixels either way and 7680 x 4320 pixels in all) is
// refused unread, as is one that asks more work of its decoder than its size
// says (PictureWork.h). What is decoded is decoded straight to the display's
// size where the format allows (JPEG); a picture decoded whole at its own
// size (PNG, a bitmap other than the plain form) has a 4K UHD picture's
// pixels at most. So even the largest picture accepted costs a few hundred
// MiB at most, and a fraction of a second.

#include <QImage>
#include <QSize>

namespace WallSettings {

constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 7680LL * 4320;

// True for a picture size the panel decodes.
bool PictureSizeShown(int width, int height);

struct PreviewPicture {
    enum Result {
        NoPicture, // the bytes hold no picture the panel reads
        TooLarge,  // a picture beyond the bounds above (size or work), not decoded
        Shown,
    };
    Result result = NoPicture;
    QImage image; // Shown: display-sized and upright
};

// The picture in size bytes of a capture: a plain 24- or 32-bit bitmap file
// image (the decode SDK's form, read in place, either row order), or a BMP,
// PNG or JPEG image. The
// image is scaled to the display's size, ignoring the aspect ratio, smoothly.
PreviewPicture PreviewFromCapture(const char* data, int size, const QSize& display);

} // namespace WallSettings
