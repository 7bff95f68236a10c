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

inline int readDigits(const std::function<Rgb(int, int)>& at, const velmora::sim::PatternLayout& l, int left,
                      int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const int x0 = l.digitLeft(left, i);
        int found = -1;
        for (int digit = 0; digit < 10 && found < 0; ++digit) {
            bool same = true;
            for (int row = 0; row < velmora::sim::kGlyphRows && same; ++row)
                for (int col = 0; col < velmora::sim::kGlyphColumns && same; ++col) {
                    const Rgb c = at(x0 + col * l.cell + l.cell / 2, l.digitsTop + row * l.cell + l.cell / 2);
                    const bool on = c.r + c.g + c.b > 3 * 128;
                    same = on == velmora::sim::glyphCellOn(digit, row, col);
                }
            if (same)
                found = digit;
        }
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
