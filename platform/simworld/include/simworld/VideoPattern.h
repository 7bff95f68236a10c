#pragma once
// The picture every simulated camera sends: seven colour bars over the top
// two thirds, and below them, on black, the channel number and the frame
// counter as large block digits (3 x 5 cells each). The layout is a pure
// function of the picture size, so a reader of a decoded picture finds the
// bars and digits where the encoder drew them.

#include <simworld/SimWorldExport.h>

#include <cstdint>

namespace velmora {
namespace sim {

struct SIMWORLD_API SimVideo {
    int width = 1280;
    int height = 720;
    int fps = 25;
};

struct VideoRgb {
    uint8_t r, g, b;
};

constexpr int kPatternBars = 7;
// 75% bars: white, yellow, cyan, green, magenta, red, blue.
constexpr VideoRgb kPatternBarColours[kPatternBars] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                                       {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};

constexpr int kChannelDigits = 3;
constexpr int kCounterDigits = 4;
constexpr int kGlyphColumns = 3;
constexpr int kGlyphRows = 5;

// Rows of each digit's glyph, top first; bit 2 is the left column.
constexpr uint8_t kDigitGlyphs[10][kGlyphRows] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                                  {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                                  {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

inline bool glyphCellOn(int digit, int row, int column)
{
    return (kDigitGlyphs[digit][row] >> (kGlyphColumns - 1 - column)) & 1;
}

struct PatternLayout {
    int barsBottom = 0;  // bars cover rows [0, barsBottom)
    int cell = 0;        // side of one glyph cell in pixels
    int digitsTop = 0;   // top row of the digits
    int channelLeft = 0; // left of the first channel digit
    int counterLeft = 0; // left of the first counter digit

    int barLeft(int bar, int width) const { return bar * width / kPatternBars; }
    // Left of digit i of a group starting at groupLeft (one cell between digits).
    int digitLeft(int groupLeft, int i) const { return groupLeft + i * (kGlyphColumns + 1) * cell; }
};

// Fits both digit groups into the bottom third: 3 + 4 digits of 4 cells, a
// gap of 2 cells and a margin of 1 cell on each side.
inline PatternLayout patternLayout(int width, int height)
{
    PatternLayout l;
    l.barsBottom = height * 2 / 3;
    const int band = height - l.barsBottom;
    const int byHeight = band / (kGlyphRows + 2);
    const int byWidth = width / ((kChannelDigits + kCounterDigits) * (kGlyphColumns + 1) + 4);
    l.cell = byHeight < byWidth ? byHeight : byWidth;
    l.digitsTop = l.barsBottom + (band - kGlyphRows * l.cell) / 2;
    l.channelLeft = l.cell;
    l.counterLeft = width - l.cell - (kCounterDigits * (kGlyphColumns + 1) - 1) * l.cell;
    return l;
}

// Frames in one loop of a camera's clip, and frames per closed group of
// pictures (one key frame a second).
inline int clipFrames(const SimVideo& v)
{
    return v.fps * 10;
}
inline int gopFrames(const SimVideo& v)
{
    return v.fps;
}

} // namespace sim
} // namespace velmora
