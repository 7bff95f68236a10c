#pragma once
// Reading the simulated cameras' test pattern back out of a picture (decoded,
// or grabbed from the screen): the seven colour bars and the channel number
// and frame counter in block digits.

#include <simworld/VideoPattern.h>

#include <cstdlib>
#include <functional>

namespace videotest {

struct Rgb {
    int r, g, b;
};

// What a picture shows: whether the seven bars have their colours, and the
// channel number and counter when every digit reads as a digit (else -1).
struct PatternReading {
    bool barsMatch = false;
    int channel = -1;
    int counter = -1;
};

// Whether the glyph of those rows (bit 2 the left column) stands with its
// top left at (left, top) in cells of that side.
inline bool glyphAt(const std::function<Rgb(int, int)>& at, int left, int top, int cell, const uint8_t* rows)
{
    using namespace velmora::sim;
    for (int row = 0; row < kGlyphRows; ++row)
        for (int col = 0; col < kGlyphColumns; ++col) {
            const Rgb c = at(left + col * cell + cell / 2, top + row * cell + cell / 2);
            const bool on = c.r + c.g + c.b > 3 * 128;
            if (on != (((rows[row] >> (kGlyphColumns - 1 - col)) & 1) != 0))
                return false;
        }
    return true;
}

// The digit at (left, top), or -1.
inline int digitAt(const std::function<Rgb(int, int)>& at, int left, int top, int cell)
{
    for (int digit = 0; digit < 10; ++digit)
        if (glyphAt(at, left, top, cell, velmora::sim::kDigitGlyphs[digit]))
            return digit;
    return -1;
}

inline int readDigits(const std::function<Rgb(int, int)>& at, const velmora::sim::PatternLayout& l, int left,
                      int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const int found = digitAt(at, l.digitLeft(left, i), l.digitsTop, l.cell);
        if (found < 0)
            return -1;
        value = value * 10 + found;
    }
    return value;
}

inline PatternReading readPattern(int width, int height, const std::function<Rgb(int, int)>& at)
{
    using namespace velmora::sim;
    const PatternLayout l = patternLayout(width, height);
    PatternReading out;
    out.barsMatch = true;
    for (int bar = 0; bar < kPatternBars; ++bar) {
        const Rgb c = at((l.barLeft(bar, width) + l.barLeft(bar + 1, width)) / 2, l.barsBottom / 2);
        const VideoRgb want = kPatternBarColours[bar];
        if (std::abs(c.r - want.r) > 24 || std::abs(c.g - want.g) > 24 || std::abs(c.b - want.b) > 24)
            out.barsMatch = false;
    }
    out.channel = readDigits(at, l, l.channelLeft, kChannelDigits);
    out.counter = readDigits(at, l, l.counterLeft, kCounterDigits);
    return out;
}

// Where a camera away from home says it looks (its top left corner); shown
// is false when the corner says nothing readable.
struct ViewReading {
    bool shown = false;
    velmora::sim::ViewCaption values;
};

inline ViewReading readViewCaption(int width, int height, const std::function<Rgb(int, int)>& at)
{
    using namespace velmora::sim;
    const ViewCaptionLayout c = viewCaptionLayout(patternLayout(width, height));
    int digits[kViewCaptionChars];
    int sign = 0;
    for (int i = 0; i < kViewCaptionChars; ++i) {
        if (i == 3) {
            sign = glyphAt(at, c.charLeft(i), c.top, c.cell, kSignGlyphs[0])   ? -1
                   : glyphAt(at, c.charLeft(i), c.top, c.cell, kSignGlyphs[1]) ? 1
                                                                               : 0;
            if (sign == 0)
                return ViewReading();
            continue;
        }
        digits[i] = digitAt(at, c.charLeft(i), c.top, c.cell);
        if (digits[i] < 0)
            return ViewReading();
    }
    ViewReading out;
    out.shown = true;
    out.values.pan = digits[0] * 100 + digits[1] * 10 + digits[2];
    out.values.tilt = sign * (digits[4] * 10 + digits[5]);
    out.values.zoom = digits[6] * 100 + digits[7] * 10 + digits[8];
    return out;
}

// Whether the bars band shows the scene of that view: every point of a grid
// whose neighbourhood is of one colour in the scene has that colour (the
// corner's caption left out). compared: how many points were.
inline bool sceneShown(const velmora::sim::SimView& view, int width, int height,
                       const std::function<Rgb(int, int)>& at, int* compared)
{
    using namespace velmora::sim;
    const PatternLayout l = patternLayout(width, height);
    const ViewCaptionLayout caption = viewCaptionLayout(l);
    auto same = [](VideoRgb a, VideoRgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    constexpr int kMargin = 4;
    *compared = 0;
    for (int y = kMargin; y < l.barsBottom - kMargin; y += 7)
        for (int x = kMargin; x < width - kMargin; x += 7) {
            if (x <= caption.right() + 2 * caption.cell && y <= caption.bottom() + 2 * caption.cell)
                continue;
            const VideoRgb want = sceneColour(view, l, width, x, y);
            if (!same(want, sceneColour(view, l, width, x - kMargin, y)) ||
                !same(want, sceneColour(view, l, width, x + kMargin, y)) ||
                !same(want, sceneColour(view, l, width, x, y - kMargin)) ||
                !same(want, sceneColour(view, l, width, x, y + kMargin)))
                continue;
            const Rgb c = at(x, y);
            if (std::abs(c.r - want.r) > 24 || std::abs(c.g - want.g) > 24 || std::abs(c.b - want.b) > 24)
                return false;
            ++*compared;
        }
    return true;
}

// Where the channel number's digits lie in a picture of that size (right and
// bottom exclusive): a reader can tell whether something stands over them.
struct PatternBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

inline PatternBox channelDigitsBox(int width, int height)
{
    using namespace velmora::sim;
    const PatternLayout l = patternLayout(width, height);
    return PatternBox{l.channelLeft, l.digitsTop, l.digitLeft(l.channelLeft, kChannelDigits),
                      l.digitsTop + kGlyphRows * l.cell};
}

} // namespace videotest
