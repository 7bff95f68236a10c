/*
 * Turns a decoded picture into a complete bitmap file image in memory. bitmapSize gives the byte
 * count the caller must provide; writeBitmap converts the pixels behind the header space, flips
 * the rows in place and fills in the header last. The conversion context belongs to the caller and
 * is reused from call to call.
 */
#include "Bitmap.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cstring>

namespace vqplay {

namespace {
// Bitmap header fields are little-endian; writing byte by byte keeps that true on any host.
void put16(uint8_t* p, uint16_t v)
{
    p[0] = v & 0xff;
    p[1] = v >> 8;
}
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}
} // namespace

int bitmapSize(int width, int height)
{
    // Computed in 64 bits so that the limit test itself cannot overflow: 2 x 2 gives 70, while
    // 30000 x 30000 needs about 3.6 billion bytes and gives -1.
    const long long bytes = static_cast<long long>(width) * height * 4 + kBitmapHeaderSize;
    return width > 0 && height > 0 && bytes <= INT_MAX ? static_cast<int>(bytes) : -1;
}

bool writeBitmap(const AVFrame* picture, uint8_t* out, SwsContext** scaler)
{
    const int w = picture->width, h = picture->height;
    const int size = bitmapSize(w, h);
    if (size < 0)
        return false;
    *scaler = sws_getCachedContext(*scaler, w, h, static_cast<AVPixelFormat>(picture->format), w, h, AV_PIX_FMT_BGRA,
                                   SWS_POINT, nullptr, nullptr, nullptr);
    if (!*scaler)
        return false;
    uint8_t* pixels = out + kBitmapHeaderSize;
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    // Rows are packed without padding; at four bytes a pixel they already meet the bitmap's
    // four-byte row alignment.
    const int stride[4] = {w * 4, 0, 0, 0};
    sws_scale(*scaler, picture->data, picture->linesize, 0, h, dst, stride);
    // Bitmaps keep their bottom row first.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<size_t>(top) * w * 4, pixels + static_cast<size_t>(top + 1) * w * 4,
                         pixels + static_cast<size_t>(bottom) * w * 4);

    uint8_t* p = out;
    std::memset(p, 0, kBitmapHeaderSize);
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<uint32_t>(size));
    put32(p + 10, kBitmapHeaderSize); // where the pixels begin
    put32(p + 14, 40);                // information header size
    put32(p + 18, static_cast<uint32_t>(w));
    put32(p + 22, static_cast<uint32_t>(h));
    put16(p + 26, 1);  // planes
    put16(p + 28, 32); // bits per pixel
    put32(p + 30, 0);  // uncompressed
    put32(p + 34, static_cast<uint32_t>(size - kBitmapHeaderSize));
    put32(p + 38, 2835); // 72 dpi
    put32(p + 42, 2835);
    return true;
}

} // namespace vqplay
