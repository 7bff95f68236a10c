#pragma once

// How much work a compressed picture asks of its decoder, read from its bytes
// before it is decoded: a decoder's picture is outside input, and its header
// alone does not bound that work. A JPEG decoder goes over the whole picture
// once per scan, however few bytes a scan takes; a PNG's data may inflate to
// far more than its pixels, all of it inflated before the picture is done.

#include <QByteArray>

namespace WallSettings {

// A JPEG stream of that many pixels within the decoder's bounds: its scans
// (each a pass over the picture) at most 12 of an 8K UHD picture (a
// progressive JPEG takes about ten), never more than 256; and a progressive
// one (decoded whole, every coefficient kept, before it is scaled) of a 4K
// UHD picture's pixels at most.
bool JpegWorkBounded(const char* data, int size, long long pixels);

// A PNG's image data, inflated until it has given the bytes its header
// declares (rows, filter bytes and interlace passes): false when more would
// come, when there are more data bytes than that takes, or when the header
// declares a picture beyond the panel's bounds. *readable takes the bytes a
// reader is given: the same bytes, or (when the picture carries compressed
// text or colour-profile chunks, each inflated by the reader too) a copy
// without them.
bool PngDataBounded(const char* data, int size, QByteArray* readable);

} // namespace WallSettings
