#pragma once

// How much work a compressed picture asks of its decoder, read from its bytes
// before it is decoded: a decoder's picture is outside input, and its header
// alone does not bound that work. A JPEG decoder goes over the whole picture
// once per scan, however few bytes a scan takes; a PNG's data may inflate to
// far more than its pixels, all of it inflated before the picture is done.

#include <QByteArray>

namespace WallSettings {

// What a picture decoded whole at its own size may have (a PNG, a bitmap the
// reader decodes): a 4K UHD picture's pixels, a tenth of a second's work.
constexpr long long kMaxWholePixels = 3840LL * 2160;

// How a PNG's image data ends, read before the reader is given it.
enum class PngData {
    Bounded, // the rows' bytes, and no more
    TooMuch, // more than the rows take, or beyond the bounds: refused
    Broken,  // cut short or not inflatable: no picture
};

// A JPEG stream within the decoder's bounds. Its decoder goes over every
// block of a scan's components once per scan: the blocks of all its scans
// together (each component's blocks from the frame's size and sampling) at
// most those of one 8K UHD picture with full colour (three components of
// 8 x 8 blocks, 1,555,200 in all), and a progressive picture (decoded whole,
// every coefficient kept, before it is scaled) of a 4K UHD picture's pixels
// at most. Arithmetic coding (slower per block, and sent by no decoder) and
// a frame of more than four components are refused. pixels: the frame's, as
// the reader tells them.
bool JpegWorkBounded(const char* data, int size, long long pixels);

// A PNG's image data, inflated until it has given the bytes its header
// declares (rows, filter bytes and interlace passes): TooMuch when more would
// come, when there are more data bytes than that takes, or when the header
// declares a picture beyond the panel's bounds (a PNG is decoded whole, so at
// most kMaxWholePixels); Broken when the data give fewer bytes or cannot be
// inflated (the reader would fill the whole picture's rows before it found
// that out). With Bounded, *readable takes the bytes a
// reader is given: the same bytes, or (when the picture carries compressed
// text or colour-profile chunks, each inflated by the reader too) a copy
// without them.
PngData PngDataBounded(const char* data, int size, QByteArray* readable);

} // namespace WallSettings
