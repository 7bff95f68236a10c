#pragma once
// A picture as a bitmap file image: the 14-byte file header and 40-byte
// information header, then 32-bit pixels (blue, green, red, 255), rows bottom
// first.

#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace vqplay {

constexpr int kBitmapHeaderSize = 54;

// Size of the image of a width x height picture; -1 when it exceeds an int.
int bitmapSize(int width, int height);
// Writes the image into out, which holds bitmapSize() bytes. scaler is the
// caller's cached conversion context.
bool writeBitmap(const AVFrame* picture, uint8_t* out, SwsContext** scaler);

} // namespace vqplay
